// The core value writer: Header Array headers (with and without set information), text and the
// terminal, the Display file, copies into caller arrays, blocks over subsets and fixed elements,
// updated values, variables; and its checks.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model_fixture.hpp"
#include "output/subset_steps.hpp"
#include "output/set_element_info.hpp"
#include "output/text_arrays.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;
using sets15 = std::array<std::int32_t, 15>;

class ValueWriter : public ModelTest {
 protected:
  static constexpr std::int32_t u = 55;
  std::int32_t har(const std::string& name, bool old) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    bool ok = false;
    opflpn(unit, name, old ? "old" : "new", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
  void write(std::string_view kind, std::int32_t no, std::string_view to, std::int32_t unit,
             std::string_view header = "HEAD", std::string_view layout = "row", bool usearginfo = false,
             sets15 sets = {}, sets15 elts = {}, const copy_targets& copy = {}) {
    kvwcvva(kind, no, false, to, unit, header, " ", false, layout, ',', false, copy, usearginfo, sets, elts, false,
            kxkvcom1::numss, e);
  }
  // Reads a real header of n1 x n2 values.
  std::vector<float> read_real(std::int32_t unit, std::string_view header, std::int64_t n1, std::int64_t n2,
                               vz::ftext<1024>* lname = nullptr, tphasetandeltinfo* setel = nullptr) {
    std::vector<float> got(static_cast<std::size_t>(n1 * n2), -1.0F);
    ha_selection sel;
    sel.numdims = 2;
    sel.dimarray[0] = sel.hmtoarray[0] = n1;
    sel.dimarray[1] = sel.hmtoarray[1] = n2;
    ha_arrays target;
    target.use_single = true;
    target.sizesinglearray = n1 * n2;
    target.singlearr = got.data();
    vz::ftext<1024> ln;
    std::int32_t numdim = 0;
    tphasetandeltinfo se;
    tphabasicinfo basic;
    getv3hace(unit, header, sel, target, false, lname != nullptr ? *lname : ln, numdim, setel != nullptr ? *setel : se,
              basic, e);
    return got;
  }
};

TEST_F(ValueWriter, HeaderArrayHeadersWithSetInformation) {
  const std::int32_t h = har("c.har", false);
  write("cs", 1, "har", h, "CONE");
  write("cs", 1, "han", h, "CTWO");
  kvdebg::debg(233) = 1;  // no set and element information
  write("cs", 1, "har", h, "CNOS");
  kvdebg::debg(233) = 0;
  write("cs", 4, "har", h, "SCAL");
  write("cs", 1, "har", h, "CSUB", "row", true, {3, 2}, {0, 0});  // rows of SUB (usa, eu)
  write("cs", 1, "har", h, "CELT", "row", true, {1, 2}, {2, 0});  // the row of usa
  clnwhf(h, "keep", e);
  const std::int32_t r = har("c.har", true);
  tphasetandeltinfo one, two, none;
  vz::ftext<1024> ln;
  EXPECT_EQ(read_real(r, "CONE", 3, 4, &ln, &one), c1);
  EXPECT_EQ(ln.trimmed(), "C1");
  EXPECT_EQ(read_real(r, "CTWO", 3, 4, nullptr, &two), c1);
  EXPECT_EQ(read_real(r, "CNOS", 3, 4, nullptr, &none), c1);
  EXPECT_TRUE(one.setinfoknown);
  EXPECT_EQ(one.setnames[0].trimmed(), "REG");
  EXPECT_EQ(two.setnames[1].trimmed(), "COM");
  EXPECT_FALSE(none.setinfoknown);
  EXPECT_EQ(read_real(r, "SCAL", 1, 1), std::vector<float>{42.0F});
  tphasetandeltinfo sub;
  EXPECT_EQ(read_real(r, "CSUB", 2, 4, nullptr, &sub), (std::vector<float>{21, 31, 22, 32, 23, 33, 24, 34}));
  EXPECT_EQ(sub.setnames[0].trimmed(), "SUB");
  EXPECT_EQ(read_real(r, "CELT", 1, 4), (std::vector<float>{21, 22, 23, 24}));
}

TEST_F(ValueWriter, VariablesAndTheirLongName) {
  const std::int32_t h = har("v.har", false);
  write("vc", 1, "har", h, "VONE");
  clnwhf(h, "keep", e);
  const std::int32_t r = har("v.har", true);
  vz::ftext<1024> ln;
  EXPECT_EQ(read_real(r, "VONE", 3, 1, &ln), v1);
  EXPECT_EQ(ln.trimmed(), "V1 #price#");
  EXPECT_EQ(model_stop_code([&] { write("vc", 2, "har", 0); }), 1);
  EXPECT_TRUE(said(" Variable V2 number 2 has been subbed out or omitted"));
  EXPECT_TRUE(said("    so cannot write its values."));
  EXPECT_TRUE(said("E-Cannot write subbed out variable"));
}

TEST_F(ValueWriter, TextAndTerminalWithLabelsReadBack) {
  open_text(u, "c.txt");
  kvwcvva("cs", 1, false, "txt", u, "", " ", true, "col", ',', false, copy_targets{}, false, {}, {}, false,
          kxkvcom1::numss, e);
  const auto lines = file_lines(u, "c.txt");
  ASSERT_GE(lines.size(), 11U);
  // The comment heading, then the array's own text.
  EXPECT_EQ(lines[2], " ! Values of C1(REG,COM) - a real array of size 3x4");
  EXPECT_EQ(lines[6], "! Coefficient C1(REG,COM)");
  EXPECT_EQ(lines[10], " 3 4  real col_order;");
  // The values come back from the file.
  open_old_text(u, "c.txt");
  std::vector<float> back(12, 0.0F);
  text_array_values v;
  v.usesingle = true;
  v.sizesingle = 12;
  v.single = back.data();
  text_array_shape s;
  s.csdim = 2;
  s.dimarray[0] = s.hmto[0] = 3;
  s.dimarray[1] = s.hmto[1] = 4;
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, true, false, false, s, v, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(back, c1);
  // "ter" writes to the terminal whatever the unit.
  clear_output();
  write("cs", 2, "ter", 99);
  EXPECT_TRUE(said("  7  -8  9"));
}

TEST_F(ValueWriter, BlockOverSubsets) {
  open_text(u, "s.txt");
  // Rows SUB (usa, eu) of C1, all columns.
  write("cs", 1, "txt", u, "", "sso", true, {3, 2}, {0, 0});
  const auto lines = file_lines(u, "s.txt");
  EXPECT_EQ(lines[1], "! Coefficient C1(SUB,COM)");
  EXPECT_EQ(lines[5], "21.000000,22.000000,23.000000,24.000000");
  EXPECT_EQ(lines[6], "31.000000,32.000000,33.000000,34.000000");
}

TEST_F(ValueWriter, DoublesThroughSubsetMapsKeepTheirPrecision) {
  // Rows SUB (usa, eu) of a 3 x 4 array of doubles, through subset relation 1.
  std::vector<double> d(12);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) d[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] = 10 * i + j + 0.123456789012345;
  subset_steps steps;
  parse_subsets(2, steps, false, kxkvcom1::numss, {}, {3, 2}, {1, 2}, e);
  text_array_shape shape;
  shape.csdim = 2;
  shape.dimarray[0] = 3;
  shape.dimarray[1] = 4;
  shape.hmto[0] = 2;
  shape.hmto[1] = 4;
  text_array_values v;
  v.usedouble = true;
  v.sizedouble = 12;
  v.dbl = d.data();
  vz::ftext<3> layout("row");
  bool doneok = false;
  open_text(u, "d.txt");
  rwrictxss("w", u, true, false, shape, v, layout, ',', false, 32000, steps, model_subset_maps(), text_array_labels{},
            false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_NE(read_file(dir() / "d.txt").find("21.123456789 "), std::string::npos) << read_file(dir() / "d.txt");
  // Read back through the same map into a fresh array: the rows of usa and eu, in full precision.
  open_old_text(u, "d.txt");
  std::vector<double> back(12, 0.0);
  v.dbl = back.data();
  doneok = false;
  rwrictxss("r", u, true, false, shape, v, layout, ',', false, 32000, steps, model_subset_maps(), text_array_labels{},
            false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(back[static_cast<std::size_t>(3 * (j - 1))], 0.0);
    for (int i = 2; i <= 3; ++i) {
      const auto k = static_cast<std::size_t>(i - 1 + 3 * (j - 1));
      EXPECT_NEAR(back[k], d[k], 1e-8) << i << "," << j;
      EXPECT_NE(static_cast<double>(static_cast<float>(back[k])), back[k]);  // more than single precision
    }
  }
}

TEST_F(ValueWriter, CopiesPackedOrInPlace) {
  // The block SUB x COM3 (2 x 3) of the 3 x 4 C1.
  std::vector<float> packed(8, 0.0F), gaps(12, 0.0F);
  copy_targets c;
  c.dimoutarray = 8;
  c.outarray = packed.data();
  c.outarraystartpos = 3;
  write("cs", 1, "arr-nogaps", 0, "", "row", true, {3, 4}, {0, 0}, c);
  EXPECT_EQ(packed, (std::vector<float>{0, 0, 21, 31, 22, 32, 23, 33}));
  c.dimoutarray = 12;
  c.outarray = gaps.data();
  c.outarraystartpos = 1;
  write("cs", 1, "arr-gaps", 0, "", "row", true, {3, 4}, {0, 0}, c);
  EXPECT_EQ(gaps, (std::vector<float>{0, 21, 31, 0, 22, 32, 0, 23, 33, 0, 0, 0}));
  // A fixed element (eu of REG) with all of COM into doubles.
  std::vector<double> dbl(4, 0.0);
  copy_targets d;
  d.copytooutarraydbl = true;
  d.dimoutarraydbl = 4;
  d.outarraydbl = dbl.data();
  write("cs", 1, "arr-nogaps", 0, "", "row", true, {1, 2}, {3, 0}, d);
  EXPECT_EQ(dbl, (std::vector<double>{31, 32, 33, 34}));
}

// Without the element names the set information holds the statuses, sets and fixed elements that it
// holds with them, no names, and the same checks stop it.
TEST_F(ValueWriter, SetInformationWithoutElementNames) {
  struct row {
    bool usearginfo;
    sets15 sets, elts;
    std::string statuses;
  };
  const std::vector<row> rows{
      {false, {}, {}, "kk"},             // C1 over REG x COM
      {true, {3, 4}, {0, 0}, "kk"},      // over SUB x COM3
      {true, {1, 2}, {2, 0}, "ek"},      // the row of usa
      {true, {5, 2}, {0, 3}, "ue"},      // a set of unknown elements, a fixed element of COM
  };
  for (const auto& r : rows) {
    tphasetandeltinfo with, without;
    kvhasecv("cs", 1, r.usearginfo, r.sets, r.elts, with, e, true);
    kvhasecv("cs", 1, r.usearginfo, r.sets, r.elts, without, e, false);
    ASSERT_FALSE(vz::is_error(e)) << r.statuses;
    EXPECT_EQ(std::string(without.argstatus.data(), 2), r.statuses);
    EXPECT_EQ(without.argstatus, with.argstatus);
    EXPECT_EQ(without.argelno, with.argelno);
    for (std::size_t k = 0; k < 15; ++k) EXPECT_EQ(without.setnames[k].view(), with.setnames[k].view()) << k;
    EXPECT_EQ(without.csname.view(), with.csname.view());
    EXPECT_EQ(without.coeffdim, 2);
    EXPECT_EQ(without.numsetargwitheltshere, with.numsetargwitheltshere);
    EXPECT_EQ(without.numargwhichareelements, with.numargwhichareelements);
    EXPECT_EQ(without.numstringsinstel, with.numstringsinstel);
    EXPECT_TRUE(without.stel.empty());
    EXPECT_FALSE(with.stel.empty());
  }
  // The element names of the usa row, as written with them: usa, then the four of COM (agr ... food).
  tphasetandeltinfo with;
  kvhasecv("cs", 1, true, {1, 2}, {2, 0}, with, e, true);
  const auto len = static_cast<std::size_t>(with.lenstringsinstel);
  ASSERT_EQ(with.stel.size(), 5 * len);
  EXPECT_EQ(vz::trim_right(std::string_view(with.stel.data(), len)), "usa");
  EXPECT_EQ(vz::trim_right(std::string_view(with.stel.data() + 4 * len, len)), "food");
  for (const bool names : {true, false}) {
    clear_output();
    tphasetandeltinfo info;
    EXPECT_EQ(model_stop_code([&] { kvhasecv("cs", 1, true, {1, 2}, {4, 0}, info, e, names); }), 4);
    EXPECT_TRUE(said("E-Element number out of range")) << out();
    clear_output();
    EXPECT_EQ(model_stop_code([&] { kvhasecv("cs", 1, true, {9, 2}, {0, 0}, info, e, names); }), 4);
    EXPECT_TRUE(said("E-Set number out of range")) << out();
  }
}

TEST_F(ValueWriter, UpdatedValuesAndTheDisplayFile) {
  const std::int32_t h = har("u.har", false);
  kvwcvva("cs", 6, true, "har", h, "UPDT", " ", false, "row", ',', false, copy_targets{}, false, {}, {}, false,
          kxkvcom1::numss, e);
  kvwcuvv("uc", 6, "har", h, "UPD2", " ", false, false, e);
  clnwhf(h, "keep", e);
  const std::int32_t r = har("u.har", true);
  EXPECT_EQ(read_real(r, "UPDT", 3, 1), cu_change);
  EXPECT_EQ(read_real(r, "UPD2", 3, 1), cu_change);
  // A real block goes to the Display writer; strings are written as text in row order instead.
  open_text(u, "d1.txt");
  write("cs", 1, "dsp", u);
  const auto shown = file_lines(u, "d1.txt");
  auto has = [&](const std::string& l) { return std::find(shown.begin(), shown.end(), l) != shown.end(); };
  EXPECT_TRUE(has("Display of (all of) 'C1(REG,COM)'.")) << shown.size();
  EXPECT_TRUE(has(" This coefficient is of size 3x4. real (single) data."));
  // Row eu holds 31 .. 34, and the row total is their sum.
  EXPECT_TRUE(has("   3 eu             31.000000    32.000000    33.000000    34.000000   130.000000"));
  open_text(u, "d.txt");
  write("cs", 3, "dsp", u);
  const auto lines = file_lines(u, "d.txt");
  EXPECT_EQ(lines[1], "! Coefficient CS(REG)");
  EXPECT_EQ(lines[4], "! The entries in column 1 of this matrix");
  EXPECT_EQ(lines[5], "wheat     !  aus");
  EXPECT_EQ(lines[7], "maize     !  eu");
}

TEST_F(ValueWriter, RefusedRequests) {
  struct row {
    std::function<void()> call;
    int code;
    std::string message;
  };
  std::vector<float> outv(4);
  copy_targets dbl;
  std::vector<double> d(4);
  dbl.copytooutarraydbl = true;
  dbl.outarraydbl = d.data();
  dbl.dimoutarraydbl = 4;
  copy_targets real;
  real.outarray = outv.data();
  real.dimoutarray = 4;
  const std::vector<row> rows{
      {[&] { write("cs", 7, "har", 0); }, 4, "E - csno out of range"},
      {[&] { write("vc", 3, "har", 0); }, 4, "E - vcno out of range"},
      {[&] { write("xx", 1, "har", 0); }, 4, "E - bad csvctp (cs/vc)"},
      {[&] { write("cs", 1, "paper", 0); }, 1, "E-Invalid WriteTo value:paper"},
      {[&] { write("cs", 1, "txt", 0, "", "row", false, {}, {}, dbl); }, 4,
       "E-Unexpected LocalWriteTo for copying to DBL: txt"},
      {[&] { write("cs", 1, "arr-nogaps", 0, "", "row", false, {}, {}, real); }, 4,
       "E-Expect UseArgInfo true in arr-nogaps case"},
      {[&] { write("cs", 2, "arr-gaps", 0, "", "row", false, {}, {}, real); }, 4,
       "E-Cannot copy to out array in integer case here"},
      {[&] { write("cs", 1, "har", 0, "H", "row", true, {0, 2}, {0, 0}); }, 4, "E-Invalid input ArgSetNo information"},
      {[&] { write("cs", 1, "har", 0, "H", "row", true, {0, 2}, {2, 0}); }, 4,
       "E-Invalid input ArgSet/EltNo information"},
      {[&] { write("cs", 1, "har", 0, "H", "row", true, {2, 2}, {0, 0}); }, 4, "E-Not a subset"},
      {[&] {
         kvwcvva("cs", 1, true, "har", 0, "H", " ", false, "row", ',', false, copy_targets{}, false, {}, {}, false, 2,
                 e);
       },
       4, "E-Write for updated without formula"},
      {[&] {
         kvwcvva("vc", 1, true, "har", 0, "H", " ", false, "row", ',', false, copy_targets{}, false, {}, {}, false, 2,
                 e);
       },
       4, "E-Impossible write for variable and update"},
      {[&] { kvwcuvv("cs", 1, "arr-gaps", 0, "H", " ", false, false, e); }, 4,
       "E-Invalid WriteTo value for KVWCUVV: arr-gaps"},
      {[&] { kvwcuvv("xc", 1, "har", 0, "H", " ", false, false, e); }, 4, "E-Unexpected CSVCTP: xc"},
  };
  for (const auto& r : rows) {
    clear_output();
    EXPECT_EQ(model_stop_code(r.call), r.code) << r.message;
    EXPECT_TRUE(said(r.message)) << r.message << "\n" << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
