// The step-solution listing on the XAC file: the 15-column number form, a wholly and a partly
// retained variable, and the multi-step solutions of the cumulative slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multistep_fixture.hpp"
#include "simulation/step_listing.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using lines = std::vector<std::string>;

TEST(ListingValue, FifteenColumns) {
  struct row {
    float v;
    const char* text;
  };
  const row rows[] = {
      {0.0F, "    0.00000    "},       {12.5F, "    12.5000    "},     {0.1F, "   0.100000    "},
      {-3.25F, "   -3.25000    "},     {999999.0F, "    999999.    "}, {1234567.0F, "   1.234567E+06"},
      {-0.05F, "  -5.000000E-02"},     {999999.7F, "   9.999997E+05"}, {-12345678.0F, "  -1.234568E+07"},
  };
  for (const row& r : rows) EXPECT_EQ(listing_value(r.v), r.text) << r.v;
}

// V1 wholly retained, V2 components 2 and 4 only.
class StepListing : public MultistepTest {
 protected:
  void SetUp() override {
    MultistepTest::SetUp();
    prepare();
  }
  void prepare() {
    subtotals = true;
    set_up_run("euler", {2});
    write_cnd_work_file({nx, ny}, {}, {nx, 2}, {2, 4});
    vzuni2("new", xac, "SLXUN", e);
    open_text(xac, "run.xac");
    for (i32 j = 1; j <= ncomp; ++j) {
      dxinc5::fulsol(j) = static_cast<float>(j);
      for (i32 s = 1; s <= nx + 1; ++s) dxinc5::mstsol(j, s, 1) = static_cast<float>(10 * s + j);
    }
  }
  i32 xac = 0;
  static std::string v(float x) { return listing_value(x); }
};

TEST_F(StepListing, CumulativeSlot) {
  kvesl(xac, 1, 2, 1, 1, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  const lines got = file_lines(xac, "run.xac");
  const std::string heading = "  ------> KSTEP =   1 NSTEP =   2";
  const lines want{"", heading, "", "  FULSOL", "   --> variable 'V1'", " " + v(1) + " " + v(2) + " " + v(3),
                   "   --> variable 'V2'", "          2  " + v(5), "          4  " + v(7), "", "  MSTSOL", heading,
                   "   --> variable 'V1'", " " + v(11) + " " + v(12) + " " + v(13), " " + v(21) + " " + v(22) + " " + v(23),
                   " " + v(31) + " " + v(32) + " " + v(33), " " + v(41) + " " + v(42) + " " + v(43),
                   "   --> variable 'V2'", "          2  " + v(15) + " " + v(25) + " " + v(35) + " " + v(45),
                   "          4  " + v(17) + " " + v(27) + " " + v(37) + " " + v(47)};
  EXPECT_EQ(got, want);
}

TEST_F(StepListing, SubtotalSlotAndNothingRetained) {
  kvesl(xac, 2, 2, 3, 1, e);
  const lines got = file_lines(xac, "run.xac");
  ASSERT_EQ(got.size(), 9U);
  EXPECT_EQ(got[1], "  ------> KSTEP =   2 NSTEP =   2 SUBTOTAL =   2");
  // Nothing retained: the headings alone.
  write_cnd_work_file({nx, ny}, {}, {0, 0}, {});
  open_text(xac, "run2.xac");
  kvesl(xac, 1, 2, 1, 1, e);
  EXPECT_EQ(file_lines(xac, "run2.xac"), (lines{"", "  ------> KSTEP =   1 NSTEP =   2", "", "  FULSOL", "", "  MSTSOL",
                                                "  ------> KSTEP =   1 NSTEP =   2"}));
}

// Five values to a line: a first reported variable of six components, wholly retained.
TEST_F(StepListing, FiveToALine) {
  dxinc1::bvcncp(1) = ncomp - 1;
  dxinc1::bvcncp(2) = 1;
  write_cnd_work_file({ncomp - 1, 1}, {}, {ncomp - 1, 0}, {});
  kvesl(xac, 1, 1, 2, 1, e);
  const lines got = file_lines(xac, "run.xac");
  ASSERT_EQ(got.size(), 7U);
  EXPECT_EQ(got[5], " " + v(1) + " " + v(2) + " " + v(3) + " " + v(4) + " " + v(5));
  EXPECT_EQ(got[6], " " + v(6));
}

TEST_F(StepListing, Failures) {
  dxinc5::tsxlst = 3;
  EXPECT_EQ(model_stop_code([&] { kvesl(xac, 1, 2, 1, 1, e); }), 4);
  EXPECT_TRUE(said("E-FoundTSXLSTValue problem [1]"));
  prepare();
  dxinc5::mbncol = ncomp + 2;
  EXPECT_EQ(model_stop_code([&] { kvesl(xac, 1, 2, 1, 1, e); }), 4);
  EXPECT_TRUE(said("N1=7, MBNCOL=9"));
  EXPECT_TRUE(said("E-Expect N1=MBNCOL-1 [1]"));
  prepare();
  kvmemwf::slxoncndwk = false;
  EXPECT_EQ(model_stop_code([&] { kvesl(xac, 1, 2, 1, 1, e); }), 4);
  EXPECT_TRUE(said("E-Expect SLXONCNDWK to be true"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
