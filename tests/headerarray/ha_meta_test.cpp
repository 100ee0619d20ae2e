// Header metadata queries and records, the general writer and reader, echo lines and the header
// search on sequential files.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_data_write.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

class HaMeta : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 66;
  vz::errmes_t e;
  vz::ftext<70> ln;
  // A file with a 3 x 4 real, 10 strings of 12, an empty real, a double vector of 3 and a real
  // coefficient VAL(REG, COM) with REG fixed at its second element in a second header.
  void make(const std::string& path) {
    open_har(u, path);
    std::vector<float> r(12, 1.0f);
    putrm(u, "REAL", r.data(), 3, 4, 3, 4, "reals", e);
    const std::string s(120, 'n');
    putcv(u, "STRS", vz::text_array(s.data(), 12, 10), 10, 1, 10, 12, "strings", e);
    putrm(u, "EMPT", r.data(), 3, 4, 0, 4, "", e);
    std::vector<double> d{1, 2, 3};
    std::array<std::int64_t, 15> dims{};
    dims.fill(1);
    dims[0] = 3;
    putv3dv(u, "DBLE", 1, dims, 3, d.data(), std::array<std::int64_t, 15>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
            dims, "doubles", false, e);
    for (const char* h : {"COEF", "FIXD"}) {
      create_header_methods::data_args a;
      a.rdat = hview<float>{r.data(), 6, 1};
      a.data_dim = std::vector<std::int32_t>{h[0] == 'C' ? 2 : 1, 3};
      create_header_methods::set_header_data_obj(u, h, 'r', std::nullopt, a);
      std::string sub;
      create_header_methods::set_header_sname_via_hname(u, h, "VAL", sub);
      create_header_methods::add_header_friend(u, h, "DATA", sub);
      const std::vector<std::int32_t> addr{1, 3};
      const std::vector<std::int32_t> dd{2, 3};
      const std::vector<std::int32_t> nums{2, 0};
      create_header_methods::set_header_setel_info_via_hname(u, h, {"REG", "COM"}, {h[0] == 'C' ? "k" : "e", "k"},
                                                             "usa eu  a   b   c   ", 4, addr, dd, nums, sub);
      create_header_methods::add_header_friend(u, h, "DATA", sub);
      har_data_write::write_header_to_file(u, h);
    }
    close_har(u);
    open_har(u, path, true);
  }
};

TEST_F(HaMeta, NumbersOfValuesAndTypes) {
  make("m.har");
  struct row {
    const char* header;
    std::int32_t ndata;
  };
  for (const row r : {row{"REAL", 12}, row{"STRS", 10}, row{"EMPT", 0}, row{"DBLE", 3}}) {
    std::int32_t n = -1;
    hahmd1(u, r.header, n, e);
    EXPECT_EQ(n, r.ndata) << r.header;
  }
  char t = ' ';
  std::int32_t nd = 0;
  std::array<std::int32_t, 15> d4{};
  std::int32_t tot = 0;
  hahmd7(u, "DBLE", false, false, false, '?', t, nd, d4, tot, e);
  EXPECT_EQ(t, 'r');
  std::array<std::int64_t, 15> d8{};
  std::int64_t t8 = 0;
  tphabasicinfo b;
  std::int32_t ls = 0;
  hahmdv3(u, "DBLE", false, false, true, 'r', t, nd, d8, t8, b, ls, e);
  EXPECT_EQ(t, 'd');
  hahmdv3(u, "STRS", false, false, false, '?', t, nd, d8, t8, b, ls, e);
  EXPECT_EQ(ls, 12);
  EXPECT_EQ(std::string(b.datatype.view()), "1C");
  EXPECT_EQ(exit_code_of([&] { hahmdv3(u, "REAL", false, false, true, 'i', t, nd, d8, t8, b, ls, e); }), 1);
  EXPECT_NE(out().find("E-Unexpected data type"), std::string::npos);
}

// A header whose argument at one element spans two positions of its array (which the writer lets
// through): the file is damaged, the user's to replace, and the header and the file are named.
TEST_F(HaMeta, AnArgumentAtOneElementOverSeveralPositionsIsADamagedFile) {
  open_har(u, "bad.har");
  std::vector<float> r(6, 1.0f);
  create_header_methods::data_args a;
  a.rdat = hview<float>{r.data(), 6, 1};
  a.data_dim = std::vector<std::int32_t>{2, 3};
  create_header_methods::set_header_data_obj(u, "BADE", 'r', std::nullopt, a);
  std::string sub;
  create_header_methods::set_header_setel_info_via_hname(u, "BADE", {"REG", "COM"}, {"e", "k"}, "usa eu  a   b   c   ",
                                                         4, std::vector<std::int32_t>{1, 3},
                                                         std::vector<std::int32_t>{2, 3},
                                                         std::vector<std::int32_t>{2, 0}, sub);
  create_header_methods::add_header_friend(u, "BADE", "DATA", sub);
  har_data_write::write_header_to_file(u, "BADE");
  close_har(u);
  open_har(u, "bad.har", true);
  tphabasicinfo b;
  tphasetandeltinfo s;
  EXPECT_EQ(exit_code_of([&] { vz_header_interface::translate_header_info(u, "BADE", std::nullopt, &b, &s); }), 1);
  EXPECT_NE(out().find(" %% Header 'BADE' on file '"), std::string::npos) << out();
  EXPECT_NE(out().find("bad.har' is damaged: an argument at one element has more than one."), std::string::npos);
  EXPECT_NE(out().find("(Element Index with dim /= 1)"), std::string::npos);
}

TEST_F(HaMeta, SetAndElementRecords) {
  make("s.har");
  tphabasicinfo b;
  tphasetandeltinfo s;
  vz_header_interface::translate_header_info(u, "COEF", std::nullopt, &b, &s);
  EXPECT_EQ(std::string(b.datatype.view()), "RE");
  EXPECT_TRUE(b.knownumsetandelt);
  EXPECT_EQ(b.numdims, 2);
  EXPECT_EQ(b.numseteltherei8, 5);
  EXPECT_EQ(s.coeffdim, 2);
  EXPECT_EQ(std::string(s.coeffplusargsasstring.trimmed()), "VAL(REG,COM)");
  EXPECT_EQ(std::string(s.stel.begin(), s.stel.end()), "usaeu a  b  c  ");
  vz_header_interface::translate_header_info(u, "FIXD", std::nullopt, &b, &s);
  EXPECT_EQ(s.argstatus[0], 'e');
  EXPECT_EQ(s.argelno[0], 2);
  EXPECT_EQ(std::string(s.coeffplusargsasstring.trimmed()), "VAL(\" \":REG,COM)");
  vz_header_interface::translate_header_info(u, "REAL", std::nullopt, &b, &s);
  EXPECT_FALSE(s.coeffdimknown);
  EXPECT_EQ(std::string(s.coeffplusargsasstring.trimmed()), "");
  EXPECT_FALSE(b.knownumsetandelt);

  vz_header_interface::translate_header_info(u, "COEF", std::nullopt, &b, &s);
  bool acdmkn = false;
  std::int32_t acdim = 0;
  vz::ftext<12> cs;
  bool stknow = false;
  std::vector<vz::ftext<12>> rdstnm(15);
  std::vector<std::int32_t> stno(15), elno(15), rdelad(15);
  std::vector<char> rdelst(15);
  std::vector<vz::ftext<12>> stel(5);
  std::vector<vz::ftext<40>> argel(15);
  convhaseteltinfotooldbits(b, s, 15, acdmkn, acdim, cs, stknow, rdstnm, stno.data(), rdelst.data(), elno.data(),
                            rdelad.data(), true, 5, "MMEL", stel, argel, e);
  EXPECT_EQ(acdim, 2);
  EXPECT_EQ(std::string(rdstnm[1].trimmed()), "COM");
  EXPECT_EQ(stno[14], 15);
  EXPECT_EQ(rdelad[1], 3);
  EXPECT_EQ(std::string(stel[4].trimmed()), "c");
  std::vector<vz::ftext<12>> small(4);
  EXPECT_EQ(exit_code_of([&] {
              convhaseteltinfotooldbits(b, s, 15, acdmkn, acdim, cs, stknow, rdstnm, stno.data(), rdelst.data(),
                                        elno.data(), rdelad.data(), true, 4, "MMEL", small, argel, e);
            }),
            4);
  EXPECT_NE(out().find("BadSizeConvToOld"), std::string::npos);
}

TEST_F(HaMeta, GeneralReaderPlacesTheHeaderInAFlatTarget) {
  open_har(u, "g.har");
  std::vector<float> four{1, 2, 3, 4};
  putrv(u, "FOUR", four.data(), 4, 1, 4, 1, "", e);
  close_har(u);
  open_har(u, "g.har", true);
  ha_selection sel;
  sel.dimarray[0] = 10;
  sel.stposarray[0] = 3;
  sel.hmtoarray[0] = 4;
  sel.hmtoarray[1] = 1;
  ha_arrays t;
  std::vector<double> flat(40, 0.0);
  t.use_double = true;
  t.sizedoublearray = 40;
  t.doublearr = flat.data();
  t.doublearrstpos = 21;
  std::int32_t nd = 0;
  tphasetandeltinfo s;
  tphabasicinfo b;
  getv3hace(u, "FOUR", sel, t, true, ln, nd, s, b, e);
  EXPECT_EQ(nd, 2);
  std::vector<double> want(40, 0.0);
  for (int k = 0; k < 4; ++k) want[static_cast<std::size_t>(22 + k)] = k + 1;
  EXPECT_EQ(flat, want);
  EXPECT_NE(out().find("(Read real array, size 4, header \"FOUR\".)"), std::string::npos);
  t.use_single = true;
  EXPECT_EQ(exit_code_of([&] { getv3hace(u, "FOUR", sel, t, false, ln, nd, s, b, e); }), 4);
  EXPECT_NE(out().find("E-Problem with ReadInto logicals"), std::string::npos);
  t.use_single = false;
  t.doublearrstpos = 38;
  const std::size_t before = out().size();
  EXPECT_NE(exit_code_of([&] { getv3hace(u, "FOUR", sel, t, false, ln, nd, s, b, e); }), 0);
  EXPECT_NE(out().find("Mismatch between on file dimensions and coefficient dimensions", before), std::string::npos);
}

TEST_F(HaMeta, EchoLines) {
  struct row {
    const char* act;
    const char* type;
    std::vector<std::int64_t> sizes;
    std::string line;
  };
  const std::vector<row> rows{
      {"r", "r", {3, 4}, "(Read real array, size 3x4, header \"ABCD\".)"},
      {"w", "d", {5}, "(Written real (double) array, size 5, header \"ABCD\".)"},
      {"w", "c", {2, 1, 1}, "(Written array of strings, each of length 12, size 2, header \"ABCD\".)"},
  };
  for (const auto& r : rows) {
    rprwhsv3(r.act, r.type, static_cast<std::int32_t>(r.sizes.size()), r.sizes, 12, true, "ABCD", 78, e);
    EXPECT_NE(out().find(r.line), std::string::npos) << r.line;
  }
  EXPECT_EQ(exit_code_of([&] { rprwhsv3("x", "r", 1, rows[0].sizes, 1, true, "ABCD", 78, e); }), 4);
  vzrun::vzrcon.at(13) = 'n';
  const std::size_t before = out().size();
  rprwhsv3("x", "?", 1, rows[0].sizes, 1, true, "ABCD", 78, e);
  EXPECT_EQ(out().size(), before);
}

TEST_F(HaMeta, SequentialSearchAndArrayCounters) {
  vz::io::open_spec how;
  how.file = "q.dat";
  how.status = vz::io::status_t::replace;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  ASSERT_EQ(vz::io::open(u, how), 0);
  std::vector<std::int32_t> a(10);
  std::iota(a.begin(), a.end(), 1);
  for (const char* h : {"ABCD", "EFGH"}) {
    vz::io::write_record(u, h, 4);
    wr1i1b(u, 10, a.data(), 1, 10, 8, "    ", e);  // 3 records of 4, 4, 2
  }
  vz::io::rewind(u);
  vz::ftext<4> tmp;
  posfil(u, "EFGH", tmp, e);
  std::int32_t n = 0;
  rhmd1v2(u, true, true, n, e);
  EXPECT_EQ(n, 10);
  rhmd1(u, true, n, e);
  EXPECT_EQ(n, 10);
  posfil(u, "ABCD", tmp, e);  // before the current position: found after the rewind
  rhmd1(u, true, n, e);
  bool found = false;
  psfils(u, "EFGH", tmp, found, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(exit_code_of([&] { posfil(u, "NONE", tmp, e); }), 1);
  EXPECT_NE(out().find("unable to find header 'NONE'."), std::string::npos);
  vz::io::close(u);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

TEST_F(HaMeta, SevenDimensionalWriters) {
  open_har(u, "p.har");
  std::vector<float> a(12);
  std::iota(a.begin(), a.end(), 1.0f);
  const std::array<std::int64_t, 7> dims{3, 4, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 7> ones{1, 1, 1, 1, 1, 1, 1};
  put7r(u, "P7R ", a.data(), dims, ones, dims, "", true, e);
  const std::vector<vz::ftext<12>> sets{"REG", "COM"};
  const std::vector<vz::ftext<12>> els{"a", "b", "c", "w", "x", "y", "z"};
  const std::int32_t elno[2] = {0, 0};
  const std::int32_t elad[2] = {1, 4};
  put7re(u, "P7RE", a.data(), dims, ones, dims, true, 2, "VAL", true, sets, "kk", elno, elad, els, "with sets", true, e);
  close_har(u);
  EXPECT_EQ(std::count(out().begin(), out().end(), '\n') >= 2, true);
  EXPECT_NE(out().find("(Written real array, size 3x4, header \"P7R\".)"), std::string::npos);
  open_har(u, "p.har", true);
  tphabasicinfo b;
  tphasetandeltinfo s;
  vz_header_interface::translate_header_info(u, "P7R", std::nullopt, &b, &s);
  EXPECT_EQ(std::string(b.datatype.view()), "RL");
  EXPECT_EQ(b.sizearrayi8[1], 4);
  vz_header_interface::translate_header_info(u, "P7RE", std::nullopt, &b, &s);
  EXPECT_EQ(std::string(b.datatype.view()), "RE");
  EXPECT_EQ(std::string(s.coeffplusargsasstring.trimmed()), "VAL(REG,COM)");
  EXPECT_EQ(std::string(b.longname.trimmed()), "with sets");
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

TEST_F(HaMeta, GeneralWriterCopiesInsteadOfWriting) {
  open_har(u, "c.har");
  std::vector<std::int32_t> src(12);
  std::iota(src.begin(), src.end(), 1);
  ha_selection sel;
  sel.numdims = 2;
  sel.dimarray[0] = 4;
  sel.dimarray[1] = 3;
  sel.stposarray[0] = 2;
  sel.hmtoarray[0] = 2;
  sel.hmtoarray[1] = 3;
  ha_arrays s;
  s.use_int = true;
  s.sizeintarray = 12;
  s.intarr = src.data();
  ha_copy_target c;
  std::vector<double> copied(6, 0.0);
  c.out.use_double = true;
  c.out.sizedoublearray = 6;
  c.out.doublearr = copied.data();
  c.copystyle = "nogaps";
  c.outarraydims[0] = 2;
  c.outarraydims[1] = 3;
  tphasetandeltinfo none;
  putv3haess(u, "COPY", sel, s, false, false, none, "", true, e, &c);
  EXPECT_EQ(copied, (std::vector<double>{2, 3, 6, 7, 10, 11}));
  EXPECT_FALSE(har_files::file_has_header(u, "COPY"));
  EXPECT_EQ(vz::ha::unit_file_size(u), 0);
  struct row {
    const char* what;
    ha_arrays source;
    bool to_int;
    std::string message;
  };
  ha_arrays none_src;
  ha_arrays real_src;
  real_src.use_single = true;
  const std::vector<row> rows{{"no source", none_src, false, "Multiple From arguments:"},
                              {"real into integers", real_src, true, "no real to int or char"}};
  for (const auto& r : rows) {
    ha_copy_target t;
    t.out.use_int = r.to_int;
    t.out.use_double = !r.to_int;
    EXPECT_EQ(exit_code_of([&] { putv3haess(u, "COPY", sel, r.source, false, false, none, "", false, e, &t); }), 4)
        << r.what;
    EXPECT_NE(out().find(r.message), std::string::npos) << r.what;
  }
}

TEST_F(HaMeta, DoubleDataWrittenAsRealOrDouble) {
  struct row {
    char v3char;
    bool writeassingle;
    std::int32_t numdims;
    std::string datatype;
  };
  std::vector<double> d(24, 2.5);
  for (const row& r : {row{'y', true, 3, "RL"}, row{'y', false, 1, "dl"}, row{'n', false, 1, "2R"}}) {
    vzbas1_variables::writehav3char = r.v3char;
    open_har(u, "d.har");
    ha_selection sel;
    sel.numdims = r.numdims;
    for (std::int32_t k = 0; k < r.numdims; ++k) sel.dimarray[static_cast<std::size_t>(k)] = sel.hmtoarray[static_cast<std::size_t>(k)] = k == 0 ? (r.numdims == 1 ? 24 : 2) : (k == 1 ? 3 : 4);
    ha_arrays s;
    s.use_double = true;
    s.sizedoublearray = 24;
    s.doublearr = d.data();
    tphasetandeltinfo none;
    putv3haess(u, "DBL", sel, s, r.writeassingle, false, none, "", false, e);
    tphabasicinfo b;
    vz_header_interface::translate_header_info(u, "DBL", std::nullopt, &b, nullptr);
    EXPECT_EQ(std::string(b.datatype.view()), r.datatype) << r.v3char << r.writeassingle;
    std::vector<double> back(24, 0.0);
    std::array<std::int64_t, 15> dims{};
    dims.fill(1);
    for (std::int32_t k = 0; k < r.numdims; ++k) dims[static_cast<std::size_t>(k)] = sel.dimarray[static_cast<std::size_t>(k)];
    getv3dvc(u, "DBL", dims, 24, back.data(), 1, std::array<std::int64_t, 15>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
             dims, false, ln, e);
    EXPECT_EQ(back, d) << r.v3char << r.writeassingle;
    close_har(u);
  }
  vzbas1_variables::writehav3char = 'y';
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

TEST_F(HaMeta, CharacterTargetAndElementNamesOfSets) {
  open_har(u, "v.har");
  const std::string four = "abcdefgh";
  putcv(u, "CH4 ", vz::text_array(four.data(), 4, 2), 2, 1, 2, 4, "", e);
  close_har(u);
  open_har(u, "v.har", true);
  std::string mem(24, '#');
  std::array<std::int64_t, 15> dims{};
  dims.fill(1);
  dims[0] = 2;
  getv3cvc(u, "CH4", dims, 2, 1, 12, 4, std::array<std::int64_t, 15>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, dims,
           false, ln, e, mem.data());
  EXPECT_EQ(mem, "abcd########efgh########");
  close_har(u);
  // An older-layout file without "STEL" but with the statuses after "ELST".
  vz::io::open_spec how;
  how.file = "el.dat";
  how.status = vz::io::status_t::replace;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  ASSERT_EQ(vz::io::open(u, how), 0);
  vz::io::write_record(u, "ELST", 4);
  wr1c1b(u, 3, "kuk", 1, 1, 3, 100, "    ", e);
  vz::io::rewind(u);
  bool av = false;
  std::string st(5, ' ');
  std::int32_t size = -1;
  const std::int32_t ssz[3] = {4, 7, 2};
  vzhmel(u, "4b", 5, 3, ssz, av, st.data(), size, e);
  EXPECT_TRUE(av);
  EXPECT_EQ(size, 6);
  vz::io::rewind(u);
  EXPECT_EQ(exit_code_of([&] { vzhmel(u, "4b", 5, 2, ssz, av, st.data(), size, e); }), 4);
  EXPECT_NE(out().find("E-NUMST problem"), std::string::npos);
  vz::io::close(u);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
