// READs of coefficients of the writers' model (C1 real over REG x COM, CS strings over REG) from
// Header Array files written through the value writers, and from text files, over subsets and
// single elements.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "formulas/coefficient_read.hpp"
#include "headerarray/ha_close.hpp"
#include "output/model_fixture.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using args7 = std::array<std::int32_t, 7>;
constexpr std::int32_t reg = 1, com = 2, sub = 3, com3 = 4;

class CoefficientRead : public vz::output_test::ModelTest {
 protected:
  std::int32_t har(const std::string& name, bool old) {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, old ? "old" : "new", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
  void close(std::int32_t unit) {
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
  }
  // C1 over the sets and elements of the READ, written by the value writer under header C1RD of
  // the file c1.har, which is then open for reading.
  std::int32_t c1_written(const args7& sets, const args7& elts) {
    const std::int32_t u = har("c1.har", false);
    std::array<std::int32_t, 15> s{}, x{};
    std::copy(sets.begin(), sets.end(), s.begin());
    std::copy(elts.begin(), elts.end(), x.begin());
    kvwcvva("cs", 1, false, "har", u, "C1RD", " ", false, "row", ',', false, copy_targets{}, true, s, x, false, numss,
            e);
    close(u);
    return har("c1.har", true);
  }
  std::vector<float> c1_now() {
    const auto& a = storage->coefficients().array(storage->coefficients().find(1));
    const auto v = a.view<float>();
    return {v.data(), v.data() + v.size()};
  }
  void zero_c1() {
    std::fill(c1.begin(), c1.end(), 0.0F);
    to_storage();
  }
  std::int32_t text_with(const std::string& text) {
    write_file("c1.txt", text);
    std::int32_t u = 0;
    vzunit("new", u, e);
    open_old_text(u, "c1.txt");
    return u;
  }
};

// Element i of set s as a position of its declared set (REG or COM) through the subset maps.
std::int32_t big_position(std::int32_t s, std::int32_t i) { return s == sub || s == com3 ? static_cast<std::int32_t>(dxinc6::ssmp(ssmpst(s == sub ? 1 : 2) + i - 1)) : i; }

TEST_F(CoefficientRead, HeaderArrayOverSubsetsAndElements) {
  struct Case {
    const char* name;
    args7 sets, elts;
  };
  const std::vector<Case> cases{
      {"whole", {reg, com}, {}},
      {"both subsets", {sub, com3}, {}},
      {"subset and one element", {sub, com}, {0, 4}},
      {"one element and a subset", {reg, com3}, {2, 0}},
  };
  const std::vector<float> written = c1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c1 = written;
    to_storage();
    const std::int32_t u = c1_written(c.sets, c.elts);
    zero_c1();
    vz::ftext<3> txoo("xyz");
    kvrdpcu(u, 'h', "C1RD", "cs", 1, c.sets, c.elts, false, "fffn", false, txoo, e);
    EXPECT_EQ(std::string(txoo.view()), "   ");
    close(u);
    // The positions the READ names hold what was written, the others are left as they were (0).
    std::vector<float> expected(12, 0.0F);
    const auto span = [&](std::size_t k) { return c.elts[k] != 0 ? 1 : ssz(c.sets[k]); };
    for (std::int32_t a = 1; a <= span(0); ++a)
      for (std::int32_t b = 1; b <= span(1); ++b) {
        const std::int32_t i = c.elts[0] != 0 ? c.elts[0] : big_position(c.sets[0], a);
        const std::int32_t j = c.elts[1] != 0 ? c.elts[1] : big_position(c.sets[1], b);
        const auto at = static_cast<std::size_t>(i - 1 + 3 * (j - 1));
        expected[at] = written[at];
      }
    EXPECT_EQ(c1_now(), expected);
  }
}

TEST_F(CoefficientRead, NeverAllocatedIsAllocatedFirst) {
  const std::int32_t u = c1_written({reg, com}, {});
  kvda1c(1, e);
  ASSERT_FALSE(csisallocated(1));
  vz::ftext<3> txoo;
  kvrdpcu(u, 'h', "C1RD", "cs", 1, {reg, com}, {}, false, "fffn", false, txoo, e);
  EXPECT_TRUE(csisallocated(1));
  EXPECT_EQ(c1_now(), c1);
}

TEST_F(CoefficientRead, CheckOnReadFollowsTheRead) {
  const std::int32_t u = c1_written({reg, com}, {});
  csnam(1) = "C1NEW";
  vz::ftext<3> txoo;
  EXPECT_EQ(model_stop_code([&] { kvrdpcu(u, 'h', "C1RD", "cs", 1, {reg, com}, {}, false, "fffn", false, txoo, e); }), 1);
  EXPECT_TRUE(said("Coefficient name on file is 'C1' but expected 'C1NEW'.")) << out();
  EXPECT_TRUE(said("E:Check-on-read fatal error")) << out();
}

TEST_F(CoefficientRead, TextFileOverASubset) {
  zero_c1();
  const std::int32_t u = text_with("2 4 real row_order ;\n1 2 3 4\n5 6 7 8\n");
  vz::ftext<3> txoo;
  kvrdpcu(u, 't', "", "cs", 1, {sub, com}, {}, false, "fffn", false, txoo, e);
  EXPECT_EQ(std::string(txoo.view()), "row");
  const std::vector<float> expected{0, 1, 5, 0, 2, 6, 0, 3, 7, 0, 4, 8};
  EXPECT_EQ(c1_now(), expected);
}

// An intertemporal subset is placed in its declared set by its offset, not by a map of positions:
// SUB (2 elements) made an intertemporal subset of REG starting at REG's second element, its map
// of positions spoiled (3, 1) so that a read through the map would place the values elsewhere.
TEST_F(CoefficientRead, AnIntertemporalSubsetIsPlacedByItsOffset) {
  const std::vector<float> written = c1;
  const std::int32_t u = c1_written({sub, com}, {});  // REG positions 2 and 3 of every COM element
  sttp(reg) = "i";
  sttp(sub) = "i";
  ssios(1) = 1;
  dxinc6::ssmp(1) = 3;
  dxinc6::ssmp(2) = 1;
  std::vector<float> expected(12, 0.0F);
  for (std::int32_t j = 1; j <= 4; ++j)
    for (std::int32_t i = 2; i <= 3; ++i) expected[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] = written[static_cast<std::size_t>(i - 1 + 3 * (j - 1))];
  {
    SCOPED_TRACE("Header Array file");
    zero_c1();
    vz::ftext<3> txoo;
    kvrdpcu(u, 'h', "C1RD", "cs", 1, {sub, com}, {}, false, "fffn", false, txoo, e);
    close(u);
    EXPECT_EQ(c1_now(), expected);
  }
  {
    SCOPED_TRACE("text file");
    zero_c1();
    const std::int32_t t = text_with("2 4 real row_order ;\n1 2 3 4\n5 6 7 8\n");
    vz::ftext<3> txoo;
    kvrdpcu(t, 't', "", "cs", 1, {sub, com}, {}, false, "fffn", false, txoo, e);
    EXPECT_EQ(c1_now(), (std::vector<float>{0, 1, 5, 0, 2, 6, 0, 3, 7, 0, 4, 8}));
  }
}

// A NaN or an infinity among the values a READ puts in place stops the run naming the coefficient,
// the header and the first such element in the declared sets (the READ's subset walked up its
// map); a value that is not finite at a position the READ does not fill is not the READ's.
TEST_F(CoefficientRead, ANonfiniteValueReadStopsTheRun) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    args7 sets, elts;
    std::int32_t i, j;  // the bad value's position in REG x COM
    float value;
    const char* told;
  };
  const std::vector<Case> cases{
      {"whole, first value", {reg, com}, {}, 1, 1, inf, "   C1(\"aus\",\"agr\")=Infinity"},
      {"over a subset", {sub, com}, {}, 3, 3, nan, "   C1(\"eu\",\"svc\")=NaN"},
      {"an element and a subset", {reg, com3}, {2, 0}, 2, 2, -inf, "   C1(\"usa\",\"mfg\")=-Infinity"},
  };
  const std::vector<float> written = c1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    c1 = written;
    c1[static_cast<std::size_t>(c.i - 1 + 3 * (c.j - 1))] = c.value;
    to_storage();
    const std::int32_t u = c1_written(c.sets, c.elts);
    zero_c1();
    vz::ftext<3> txoo;
    EXPECT_EQ(model_stop_code([&] { kvrdpcu(u, 'h', "C1RD", "cs", 1, c.sets, c.elts, false, "fffn", false, txoo, e); }),
              1);
    EXPECT_TRUE(said("%% A value of coefficient C1 read from header \"C1RD\" of file \"c1.har\" is not a finite number:"))
        << out();
    EXPECT_TRUE(said(c.told)) << out();
    EXPECT_TRUE(said("E-Value of C1 read from header \"C1RD\" is not finite")) << out();
    // (the stop has closed every file and put the model back at its start)
  }
  // A text file.
  clear_output();
  const std::int32_t t = text_with("2 4 real row_order ;\n1 2 3 4\n5 6 inf 8\n");
  vz::ftext<3> text_order;
  EXPECT_EQ(model_stop_code([&] { kvrdpcu(t, 't', "", "cs", 1, {sub, com}, {}, false, "fffn", false, text_order, e); }),
            1);
  EXPECT_TRUE(said("   C1(\"eu\",\"svc\")=Infinity")) << out();
  EXPECT_TRUE(said("E-Value of C1 read is not finite")) << out();
  // Not read: SUB covers usa and eu; aus holds a NaN from before.
  clear_output();
  c1 = written;
  to_storage();
  const std::int32_t u = c1_written({sub, com}, {});
  c1 = written;
  c1[0] = nan;
  to_storage();
  vz::ftext<3> txoo;
  kvrdpcu(u, 'h', "C1RD", "cs", 1, {sub, com}, {}, false, "fffn", false, txoo, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view() << out();
  close(u);
}

TEST_F(CoefficientRead, TextFileOfStrings) {
  const std::int32_t u = text_with("3 strings length 8 ;\noats\nrye\nbarley\n");
  vz::ftext<3> txoo;
  kvrdpcu(u, 't', "", "cs", 3, {reg}, {}, false, "fffn", false, txoo, e);
  std::string got;
  for (std::int32_t k = 1; k <= 24; ++k) got += dxinc4::chcsmem(k);
  EXPECT_EQ(got, "oats    rye     barley  ");
}

TEST_F(CoefficientRead, Errors) {
  struct Case {
    const char* name;
    char filetype;
    const char* actp;
    args7 sets;
    const char* text;
    int exit;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"unknown file type", 'x', "cs", {reg, com}, "", 4, {"E-Unexpected FileType: x"}},
      {"unknown action", 't', "zz", {reg, com}, "", 4, {"E-Unexpected ACTP: zz"}},
      {"not a subset", 't', "cs", {com3, com}, "", 4,
       {"RDArgSetNo set is \"COM3\" 4, CS set is \"REG\" 1", "E-Expect subset"}},
      {"the text reader fails", 't', "cs", {reg, com}, "3 4 real row_order ;\n1 2 3\n", 1, {"E-Error from RWRI[C]TXSS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    const std::int32_t u = text_with(c.text);
    vz::ftext<3> txoo;
    EXPECT_EQ(model_stop_code([&] { kvrdpcu(u, c.filetype, "", c.actp, 1, c.sets, {}, false, "fffn", false, txoo, e); }),
              c.exit);
    for (const auto& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << out();
  }
}

TEST_F(CoefficientRead, EightArgumentsAreTooMany) {
  csnind(1) = 8;
  vz::ftext<3> txoo;
  EXPECT_EQ(model_stop_code([&] { kvrdpcu(0, 'h', "C1RD", "cs", 1, {reg, com}, {}, false, "fffn", false, txoo, e); }), 4);
  EXPECT_TRUE(said("E-MMCSARG too small")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
