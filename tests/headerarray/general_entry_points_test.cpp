// The entry points of the general reader and writer that later parts of the system call:
// getv3hacess, putv3haenossnc, grdivce and grdvc.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

std::array<std::int32_t, 15> sizes(std::vector<std::int32_t> d) {
  std::array<std::int32_t, 15> out{};
  out.fill(1);
  for (std::size_t k = 0; k < d.size(); ++k) out[k] = d[k];
  return out;
}

// A selection of n values along the first dimension of an array of `extent`, whose subset map
// (one subset, offset 2 in its superset) would shift it by two places where maps are used.
struct shifted_selection {
  std::vector<std::int32_t> ssdecn{1};
  std::vector<std::int64_t> ssios{0, 2};
  std::vector<std::int64_t> ssmpst{0, 0};
  ha_selection sel;
  shifted_selection(std::int64_t extent, std::int64_t n) {
    sel.numdims = 1;
    sel.dimarray[0] = extent;
    sel.hmtoarray[0] = n;
    sel.nssmap[0] = -1;
    sel.ssdecn = ssdecn;
    sel.ssios = ssios;
    sel.ssmpst = ssmpst;
  }
};

// VAL(REG, COM), REG = (a, b), COM = (x, y, z).
tphasetandeltinfo val_over_reg_com() {
  tphasetandeltinfo se;
  se.coeffdimknown = true;
  se.setinfoknown = true;
  se.coeffdim = 2;
  se.csname = "VAL";
  se.setnames[0] = "REG";
  se.setnames[1] = "COM";
  se.argstatus[0] = se.argstatus[1] = 'k';
  se.argelad[0] = 1;
  se.argelad[1] = 3;
  const std::string names = "abxyz";
  se.stel.assign(names.begin(), names.end());
  se.totalsizestel = 5;
  se.lenstringsinstel = 1;
  return se;
}

class EntryPoints : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 69;
  vz::errmes_t e;
  vz::ftext<70> ln;
  bool said(const std::string& text) const { return out().find(text) != std::string::npos; }
  // FOUR (1 2 3 4) and VAL(REG, COM) of 2 x 3 reals 1..6 with its set information.
  void make(const std::string& path) {
    open_har(u, path);
    std::vector<float> four{1, 2, 3, 4};
    putrv(u, "FOUR", four.data(), 4, 1, 4, 1, "four", e);
    std::vector<float> val{1, 2, 3, 4, 5, 6};
    ha_selection sel;
    sel.numdims = 2;
    sel.dimarray[0] = sel.hmtoarray[0] = 2;
    sel.dimarray[1] = sel.hmtoarray[1] = 3;
    ha_arrays s;
    s.use_single = true;
    s.sizesinglearray = 6;
    s.singlearr = val.data();
    putv3haenossnc(u, "VAL", sel, s, false, false, true, val_over_reg_com(), "values", false, e);
    close_har(u);
    open_har(u, path, true);
  }
};

TEST_F(EntryPoints, Getv3hacessUsesSubsetMapsAndGetv3haceDoesNot) {
  make("g.har");
  shifted_selection s(10, 4);
  s.sel.hmtoarray[1] = 1;  // the header is 4 x 1
  std::vector<double> flat(10, 0.0);
  ha_arrays t;
  t.use_double = true;
  t.sizedoublearray = 10;
  t.doublearr = flat.data();
  std::int32_t nd = 0;
  tphasetandeltinfo se;
  tphabasicinfo b;
  getv3hacess(u, "FOUR", s.sel, t, true, ln, nd, se, b, e);
  EXPECT_EQ(flat, (std::vector<double>{0, 0, 1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(nd, 2);
  EXPECT_EQ(std::string(b.datatype.view()), "2R");
  EXPECT_EQ(std::string(ln.trimmed()), "four");
  EXPECT_TRUE(said("(Read real array, size 4, header \"FOUR\".)"));
  std::fill(flat.begin(), flat.end(), 0.0);
  getv3hace(u, "FOUR", s.sel, t, false, ln, nd, se, b, e);
  EXPECT_EQ(flat, (std::vector<double>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EntryPoints, Getv3hacessGivesTheSetRecords) {
  make("s.har");
  std::vector<std::int32_t> ints(6, 0);
  ha_selection sel;
  sel.dimarray[0] = sel.hmtoarray[0] = 2;
  sel.dimarray[1] = sel.hmtoarray[1] = 3;
  ha_arrays t;
  t.use_int = true;
  t.sizeintarray = 6;
  t.intarr = ints.data();
  std::int32_t nd = 0;
  tphasetandeltinfo se;
  tphabasicinfo b;
  getv3hacess(u, "VAL", sel, t, false, ln, nd, se, b, e);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(std::string(se.coeffplusargsasstring.trimmed()), "VAL(REG,COM)");
  EXPECT_EQ(b.numseteltherei8, 5);
}

TEST_F(EntryPoints, Getv3hacessErrors) {
  make("e.har");
  std::vector<float> r(4);
  struct row {
    const char* what;
    std::function<void(ha_selection&, ha_arrays&)> change;
    const char* header;
    int code;
    std::vector<std::string> lines;
  };
  const std::vector<row> rows{
      {"two targets", [](ha_selection&, ha_arrays& t) { t.use_double = true; }, "FOUR", 4,
       {"E-Problem with ReadInto logicals"}},
      {"no target", [](ha_selection&, ha_arrays& t) { t.use_single = false; }, "FOUR", 4,
       {"E-Problem with ReadInto logicals"}},
      {"header not on the file", [](ha_selection&, ha_arrays&) {}, "NONE", 1,
       {"%% There is no header \"NONE\" on file 'e.har'.", "E-HEADER NOT FOUND"}},
      {"sizes other than the header's", [](ha_selection& s, ha_arrays&) { s.hmtoarray[0] = 3; }, "FOUR", 1,
       {"Mismatch between on file dimensions and coefficient dimensions"}},
  };
  for (const auto& r0 : rows) {
    ha_selection sel;
    sel.dimarray[0] = sel.hmtoarray[0] = 4;
    ha_arrays t;
    t.use_single = true;
    t.sizesinglearray = 4;
    t.singlearr = r.data();
    r0.change(sel, t);
    std::int32_t nd = 0;
    tphasetandeltinfo se;
    tphabasicinfo b;
    clear_output();
    vzbas1_variables::vzinternalerroroccurred = false;  // each row is a run of its own
    EXPECT_EQ(exit_code_of([&] { getv3hacess(u, r0.header, sel, t, false, ln, nd, se, b, e); }), r0.code) << r0.what;
    for (const auto& line : r0.lines) EXPECT_TRUE(said(line)) << r0.what << ": " << line;
  }
}

TEST_F(EntryPoints, Putv3haenossncWritesEverySourceWithoutSubsetMaps) {
  std::vector<float> single{1, 2, 3, 4, 5, 6};
  std::vector<double> dbl{1, 2, 3, 4, 5, 6};
  std::vector<std::int32_t> ints{1, 2, 3, 4, 5, 6};
  const std::string chars = "aaaa#bbbb#cccc#dddd#eeee#ffff#";
  struct row {
    const char* header;
    ha_arrays source;
    bool writeassingle;
    const char* type;  // as the header's basic record gives it
  };
  ha_arrays s;
  s.use_single = true;
  s.sizesinglearray = 6;
  s.singlearr = single.data();
  ha_arrays d;
  d.use_double = true;
  d.sizedoublearray = 6;
  d.doublearr = dbl.data();
  ha_arrays i;
  i.use_int = true;
  i.sizeintarray = 6;
  i.intarr = ints.data();
  ha_arrays c;
  c.use_char = true;
  c.sizechararray = 30;
  c.chararr = const_cast<char*>(chars.data());
  c.lenstringsinmemory = 5;
  c.lenstrings = 4;
  const std::vector<row> rows{
      {"SING", s, false, "2R"}, {"DOUB", d, false, "dl"}, {"DASR", d, true, "2R"}, {"INTS", i, false, "2I"},
      {"CHRS", c, false, "1C"}};
  open_har(u, "p.har");
  shifted_selection sel(6, 4);
  tphasetandeltinfo none;
  for (const auto& r : rows)
    putv3haenossnc(u, r.header, sel.sel, r.source, r.writeassingle, false, false, none, "", true, e);
  // The same selection through the writer that uses subset maps starts two places further on.
  putv3haess(u, "MAPD", sel.sel, s, false, false, none, "", false, e);
  close_har(u);
  EXPECT_TRUE(said("(Written real array, size 4, header \"SING\".)"));
  EXPECT_TRUE(said("(Written real (double) array, size 4, header \"DOUB\".)"));
  EXPECT_TRUE(said("(Written array of strings, each of length 4, size 4, header \"CHRS\".)"));

  open_har(u, "p.har", true);
  for (const auto& r : rows) {
    tphabasicinfo b;
    vz_header_interface::translate_header_info(u, r.header, std::nullopt, &b, nullptr);
    EXPECT_EQ(std::string(b.datatype.view()), r.type) << r.header;
  }
  for (const char* h : {"SING", "DOUB", "DASR", "MAPD"}) {
    std::vector<double> back(4, 0.0);
    getv3dvc(u, h, {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 4, back.data(), 1,
             {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, ln, e);
    EXPECT_EQ(back, h[0] == 'M' ? (std::vector<double>{3, 4, 5, 6}) : (std::vector<double>{1, 2, 3, 4})) << h;
  }
  std::vector<std::int32_t> iback(4, 0);
  getimc(u, "INTS", iback.data(), 4, 1, 0, 0, ln, e);
  EXPECT_EQ(iback, (std::vector<std::int32_t>{1, 2, 3, 4}));
  std::vector<vz::ftext<4>> cback(4);
  std::int32_t ns = 0;
  std::int32_t cl = 0;
  getcvn(u, "CHRS", cback, 4, 1, ns, cl, ln, e);
  EXPECT_EQ(std::string(cback[3].view()), "dddd");
  close_har(u);
}

TEST_F(EntryPoints, Putv3haenossncWithSetInformationAndErrors) {
  make("w.har");
  tphabasicinfo b;
  tphasetandeltinfo se;
  vz_header_interface::translate_header_info(u, "VAL", std::nullopt, &b, &se);
  EXPECT_EQ(std::string(b.datatype.view()), "RE");
  EXPECT_EQ(std::string(se.coeffplusargsasstring.trimmed()), "VAL(REG,COM)");
  EXPECT_EQ(std::string(b.longname.trimmed()), "values");
  close_har(u);

  open_har(u, "x.har");
  std::vector<float> r(4, 1.0f);
  std::vector<double> d(4, 1.0);
  ha_selection sel;
  sel.numdims = 1;
  sel.dimarray[0] = sel.hmtoarray[0] = 4;
  tphasetandeltinfo none;
  ha_arrays neither;
  EXPECT_EQ(exit_code_of([&] { putv3haenossnc(u, "NONE", sel, neither, false, false, false, none, "", false, e); }), 4);
  EXPECT_TRUE(said("(E-Multiple From arguments:)"));
  ha_arrays both;
  both.use_single = true;
  both.singlearr = r.data();
  both.sizesinglearray = 4;
  both.use_double = true;
  both.doublearr = d.data();
  both.sizedoublearray = 4;
  EXPECT_EQ(exit_code_of([&] { putv3haenossnc(u, "BOTH", sel, both, false, false, false, none, "", false, e); }), 4);
  EXPECT_TRUE(said("(E-Multiple From arguments: rd)"));
  close_har(u);
  EXPECT_EQ(file_bytes("x.har"), "");
}

TEST_F(EntryPoints, GrdivceReadsAVectorAndTheOlderSetArrays) {
  make("v.har");
  std::vector<float> vec(10, 0.0f);
  ha_arrays t;
  t.use_single = true;
  t.sizesinglearray = 10;
  t.singlearr = vec.data();
  t.singlearrstpos = 3;
  tphabasicinfo b;
  tphasetandeltinfo se;
  bool acdmkn = false;
  std::int32_t acdim = 0;
  vz::ftext<12> csname;
  bool stknow = false;
  std::vector<vz::ftext<12>> rdstnm(15);
  std::vector<std::int32_t> stno(15, 0);
  std::vector<char> rdelst(15, '?');
  std::vector<std::int32_t> elno(15, -1);
  std::vector<std::int32_t> rdelad(15, -1);
  std::vector<vz::ftext<12>> stel(5);
  std::vector<vz::ftext<12>> argel(15);
  auto read = [&](bool readse, std::int32_t mmel) {
    grdivce(u, "VAL", t, sizes({2, 3}), true, ln, b, se, readse, acdmkn, acdim, csname, stknow, rdstnm, stno.data(),
            rdelst.data(), elno.data(), rdelad.data(), mmel, "MMEL", stel, argel, e);
  };
  read(true, 5);
  EXPECT_EQ(vec, (std::vector<float>{0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(std::string(ln.trimmed()), "values");
  EXPECT_TRUE(said("(Read real array, size 2x3, header \"VAL\".)"));
  EXPECT_TRUE(acdmkn);
  EXPECT_TRUE(stknow);
  EXPECT_EQ(acdim, 2);
  EXPECT_EQ(std::string(csname.trimmed()), "VAL");
  EXPECT_EQ(std::string(rdstnm[0].trimmed()) + std::string(rdstnm[1].trimmed()), "REGCOM");
  EXPECT_EQ(std::string(rdelst.begin(), rdelst.begin() + 2), "kk");
  EXPECT_EQ(rdelad[0], 1);
  EXPECT_EQ(rdelad[1], 3);
  EXPECT_EQ(stno[14], 15);
  std::string names;
  for (const auto& s : stel) names += s.trimmed();
  EXPECT_EQ(names, "abxyz");

  // Without readse the older arrays stay as they are.
  acdim = -7;
  read(false, 5);
  EXPECT_EQ(acdim, -7);
  // Into doubles and integers.
  std::vector<double> dv(6, 0.0);
  t = ha_arrays{};
  t.use_double = true;
  t.sizedoublearray = 6;
  t.doublearr = dv.data();
  read(false, 0);
  EXPECT_EQ(dv, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  std::vector<std::int32_t> iv(6, 0);
  t = ha_arrays{};
  t.use_int = true;
  t.sizeintarray = 6;
  t.intarr = iv.data();
  read(false, 0);
  EXPECT_EQ(iv, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

  // Errors: not exactly one vector; more element names than mmel; sizes other than the header's.
  t.use_single = true;
  t.singlearr = vec.data();
  t.sizesinglearray = 10;
  EXPECT_EQ(exit_code_of([&] { read(false, 5); }), 4);
  EXPECT_TRUE(said("E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true"));
  t.use_single = t.use_int = false;
  EXPECT_EQ(exit_code_of([&] { read(false, 5); }), 4);
  t.use_int = true;
  EXPECT_EQ(exit_code_of([&] { read(true, 4); }), 4);
  EXPECT_TRUE(said("BadSizeConvToOld"));
  clear_output();
  vzbas1_variables::vzinternalerroroccurred = false;  // a run of its own
  EXPECT_EQ(exit_code_of([&] {
              grdivce(u, "VAL", t, sizes({3, 2}), false, ln, b, se, false, acdmkn, acdim, csname, stknow, rdstnm,
                      stno.data(), rdelst.data(), elno.data(), rdelad.data(), 5, "MMEL", stel, argel, e);
            }),
            1);
  EXPECT_TRUE(said("Mismatch between on file dimensions and coefficient dimensions"));
}

TEST_F(EntryPoints, GrdvcReadsSingleOrDoubleVectorsAndChecksTheirSizes) {
  make("c.har");
  std::vector<double> dv(8, 0.0);
  ha_arrays t;
  t.use_double = true;
  t.sizedoublearray = 8;
  t.doublearr = dv.data();
  t.doublearrstpos = 2;
  // The integer and character groups of the target are not grdvc's.
  std::vector<std::int32_t> iv(6, 0);
  t.use_int = true;
  t.intarr = iv.data();
  t.sizeintarray = 6;
  t.use_char = true;
  grdvc(u, "VAL", t, sizes({2, 3}), false, ln, e);
  EXPECT_EQ(dv, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(iv, std::vector<std::int32_t>(6, 0));
  std::vector<float> sv(4, 0.0f);
  ha_arrays s;
  s.use_single = true;
  s.sizesinglearray = 4;
  s.singlearr = sv.data();
  grdvc(u, "FOUR", s, sizes({4}), true, ln, e);
  EXPECT_EQ(sv, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_TRUE(said("(Read real array, size 4, header \"FOUR\".)"));

  struct row {
    const char* what;
    const char* header;
    std::array<std::int32_t, 15> expsize;
    bool single;
    bool dbl;
    int code;
    const char* message;
  };
  for (const row& r : {row{"sizes transposed", "VAL", sizes({3, 2}), false, true, 1,
                           "Mismatch between on file dimensions and coefficient dimensions"},
                       row{"fewer values", "FOUR", sizes({3}), true, false, 1,
                           "Mismatch between on file dimensions and coefficient dimensions"},
                       row{"no vector", "FOUR", sizes({4}), false, false, 4,
                           "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true"},
                       row{"two vectors", "FOUR", sizes({4}), true, true, 4,
                           "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true"},
                       row{"header not on the file", "NONE", sizes({4}), true, false, 1, "E-HEADER NOT FOUND"}}) {
    ha_arrays a;
    a.use_single = r.single;
    a.sizesinglearray = 4;
    a.singlearr = sv.data();
    a.use_double = r.dbl;
    a.sizedoublearray = 8;
    a.doublearr = dv.data();
    clear_output();
    vzbas1_variables::vzinternalerroroccurred = false;  // each row is a run of its own
    EXPECT_EQ(exit_code_of([&] { grdvc(u, r.header, a, r.expsize, false, ln, e); }), r.code) << r.what;
    EXPECT_TRUE(said(r.message)) << r.what;
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
