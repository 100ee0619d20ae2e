// The updated data of a subinterval extrapolated over its calculations' UC files: values whose
// error falls exactly as the method's order says are extrapolated to their limit, judged, kept in
// the coefficient and on the UC8 file, and their accuracy state carried across subintervals.
#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "headerarray/ha_calls.hpp"
#include "lu/extrapolation_report.hpp"
#include "multistep_fixture.hpp"
#include "output/value_copy.hpp"
#include "command/run_areas.hpp"
#include "run/command_line.hpp"
#include "simulation/extrapolated_data.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using reals = std::vector<float>;

// Coefficient 6, CU (REG), is the one updated coefficient.
class ExtrapolatedData : public MultistepTest {
 protected:
  std::vector<i32> dsum = std::vector<i32>(18, -1), dnpfig = std::vector<i32>(21, -1);
  bool rtsiok = true, contsi = false;
  void SetUp() override {
    MultistepTest::SetUp();
    vzbas1_variables::cmdfil = (dir() / "sim.cmf").string();
  }
  std::string uc(i32 c, i32 ksint) const {
    return (dir() / ("sim-" + std::to_string(ksint) + (c <= 3 ? "-" + std::to_string(c) : "") + ".uc" +
                     std::to_string(c + 4)))
        .string();
  }
  // Calculation c of n steps ends with value(j, n) for CU's three values.
  template <class F>
  void write_uc_files(const std::string& method, std::vector<i32> steps, i32 ksint, F value) {
    set_up_run(method, steps);
    for (i32 c = 1; c <= static_cast<i32>(steps.size()); ++c) {
      i32 u = 0;
      vzuni2("new", u, "UCFILE", e);
      bool ok = false;
      opflpn(u, uc(c, ksint), "new", "header", ok, e);
      ASSERT_TRUE(ok);
      reals v;
      for (i32 j = 1; j <= 3; ++j) v.push_back(static_cast<float>(value(j, steps[static_cast<std::size_t>(c - 1)])));
      putrm(u, "0006", v.data(), 3, 1, 3, 1, "CU of one calculation", e);
      clnwhf(u, "keep", e);
      vzunit("end", u, e);
    }
  }
  reals updated() {
    reals v(3);
    kvcuvtv("kv", "cs", 6, true, 3, v.data(), 1, 0, nullptr, 0, e);
    return v;
  }
  // CU's three values on the UC8 file of subinterval 1, with their label; the file is deleted.
  reals uc8_values(vz::ftext<70>& label) {
    i32 u = 0;
    vzuni2("new", u, "UCFILE", e);
    bool ok = false;
    opflpn(u, uc(4, 1), "old", "header", ok, e);
    EXPECT_TRUE(ok);
    reals v(3);
    if (!ok) return v;
    i32 nr = 0, nc = 0;
    getrvn(u, "0006", v.data(), 3, 1, nr, nc, label, e);
    clseq(u, "delete", e);
    vzunit("end", u, e);
    return v;
  }
  // The limit of each value and its error after n Gragg steps (proportional to 1 / n^2).
  static double limit(i32 j) { return 1.5 + j; }
  static double gragg(i32 j, i32 n) { return limit(j) - 0.5 * j / (n * n); }
};

TEST_F(ExtrapolatedData, ThreeCalculationsReachTheLimit) {
  write_uc_files("gragg", {2, 4, 6}, 1, gragg);
  kvdebg::debg(6) = 1;  // keep the UC files to look at
  kvextdat(1, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_TRUE(contsi);
  const reals got = updated();
  for (i32 j = 1; j <= 3; ++j) EXPECT_NEAR(got[static_cast<std::size_t>(j - 1)], limit(j), 1e-5 * limit(j)) << j;
  // The three two-point estimates agree to machine accuracy: code 3, six figures.
  EXPECT_EQ(dnpfig[6], 3);
  EXPECT_EQ(dsum, std::vector<i32>(18, 0));
  EXPECT_TRUE(said(" NEXT SUMMARY IS FOR ALL UPDATED DATA"));
  EXPECT_TRUE(said("  3 results are judged accurate to 6 figures."));
  // The UC8 file holds the extrapolated values.
  vz::ftext<70> ln;
  EXPECT_EQ(uc8_values(ln), got);
  EXPECT_EQ(ln.trimmed(), "Updated CU end subint 1");
}

TEST_F(ExtrapolatedData, OneAndTwoCalculations) {
  write_uc_files("gragg", {4}, 1, gragg);
  kvextdat(1, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  EXPECT_EQ(updated(), (reals{static_cast<float>(gragg(1, 4)), static_cast<float>(gragg(2, 4)), static_cast<float>(gragg(3, 4))}));
  EXPECT_EQ(dnpfig, std::vector<i32>(21, 0));
  EXPECT_FALSE(said("NEXT SUMMARY"));
  EXPECT_FALSE(std::filesystem::exists(uc(1, 1)));  // deleted
  // Two: extrapolated from the two, without codes.
  write_uc_files("gragg", {2, 4}, 2, gragg);
  kvextdat(2, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  for (i32 j = 1; j <= 3; ++j) EXPECT_NEAR(updated()[static_cast<std::size_t>(j - 1)], limit(j), 1e-5 * limit(j));
  EXPECT_EQ(dnpfig, std::vector<i32>(21, 0));
  EXPECT_FALSE(said("NEXT SUMMARY"));
}

TEST_F(ExtrapolatedData, NothingUpdated) {
  set_up_run("gragg", {2, 4, 6});
  kxkvcom1::csiufm(6) = "n";
  kvextdat(1, dsum, dnpfig, true, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  EXPECT_TRUE(contsi);
  EXPECT_FALSE(said("NEXT SUMMARY"));
  EXPECT_FALSE(vz::is_error(e));
}

// A value whose two-point extrapolation overflows stops the run where kvtds judges it, with one
// report; the values before it are not reported.
TEST_F(ExtrapolatedData, AnExtrapolationBeyondTheRangeOfARealStops) {
  const double big = std::numeric_limits<float>::max();
  // The second value: -big, big, big (the first two-point estimate is 5/3 big).
  write_uc_files("gragg", {2, 4, 6}, 1, [&](i32 j, i32 n) { return j == 2 ? (n == 2 ? -big : big) : gragg(j, n); });
  EXPECT_EQ(model_stop_code([&] { kvextdat(1, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e); }), 4);
  EXPECT_TRUE(said("E-Arithmetic problems in KVNFA"));
  EXPECT_EQ(out().find("Has been arithmetic problems in KVNFA"), out().rfind("Has been arithmetic problems in KVNFA"))
      << out();
  EXPECT_FALSE(said("Have encountered the following arithmetic problem")) << out();
  std::feclearexcept(FE_ALL_EXCEPT);
}

// With several subintervals every value keeps the fewest figures and the combined code; a redone
// subinterval starts again from the state before it.
TEST_F(ExtrapolatedData, AccuracyStateAcrossSubintervals) {
  kvrun1::nsint = 3;
  write_uc_files("gragg", {2, 4, 6}, 1, gragg);
  dxinc5::alldatnfga(3, e);
  dxinc5::dimdatnfga = 3;
  kvextdat(1, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  EXPECT_EQ(dxinc5::datnfga(1).view(), "6633");
  // Subinterval 2: results 1.0, 1.5, 1.8 of Euler 1-2-4 steps: code 7, one figure.
  const auto euler = [](i32 j, i32 n) { return j * (n == 1 ? 1.0 : n == 2 ? 1.5 : 1.8); };
  write_uc_files("euler", {1, 2, 4}, 2, euler);
  kvrun1::nsint = 3;
  kvextdat(2, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  const char code7 = static_cast<char>('0' + combined_result(3, 7));
  EXPECT_EQ(dxinc5::datnfga(1).view(), std::string("61") + "3" + code7);
  // Redone: the previous state again, now with Gragg's exact limits (code 3).
  write_uc_files("gragg", {2, 4, 6}, 2, gragg);
  kvrun1::nsint = 3;
  kvextdat(2, dsum, dnpfig, false, 'n', 1.0, 1e-6F, 's', rtsiok, contsi, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_EQ(dxinc5::datnfga(1).view(), "6633");
}

// Extrapolated values are range-tested; with automatic accuracy one out of range has the
// subinterval redone. CU carries two restrictions, GE 0 and LE 3.
TEST_F(ExtrapolatedData, RangeTestOfExtrapolatedValues) {
  using namespace kxkvcom1;
  const std::string text = "GE0LE3";
  if (!csvrst.allocated()) csvrst.allocate({vz::fdim(16)});
  for (std::size_t k = 0; k < text.size(); ++k) csvrst(static_cast<i32>(k + 1)) = std::string(1, text[k]);
  tpcsvr = static_cast<i32>(text.size());
  csvrp(6) = -1;  // two restrictions from position 1
  cplog4::autac0 = true;
  kvrcw2::udrtst = 'e';
  write_uc_files("gragg", {2, 4, 6}, 1, gragg);
  dxinc5::alldatnfga(3, e);
  dxinc5::dimdatnfga = 3;
  kvextdat(1, dsum, dnpfig, true, 'e', 0.5, 1e-6F, 's', rtsiok, contsi, e);
  EXPECT_FALSE(contsi);
  EXPECT_TRUE(said("Test that extrapolated values of CU LE 3 fails since"));
  // Not tested when the setting leaves extrapolated values alone.
  clear_output();
  write_uc_files("gragg", {2, 4, 6}, 2, gragg);
  kvextdat(2, dsum, dnpfig, true, 'u', 0.5, 1e-6F, 's', rtsiok, contsi, e);
  EXPECT_TRUE(contsi);
  EXPECT_FALSE(said("fails since"));
}

// One calculation: its values are the updated values as they are, on the UC8 file too, and they
// are range-tested like extrapolated ones (CU LE 3 fails for the third value only).
TEST_F(ExtrapolatedData, OneCalculationIsKeptOnTheUc8FileAndRangeTested) {
  using namespace kxkvcom1;
  const std::string text = "GE0LE3";
  if (!csvrst.allocated()) csvrst.allocate({vz::fdim(16)});
  for (std::size_t k = 0; k < text.size(); ++k) csvrst(static_cast<i32>(k + 1)) = std::string(1, text[k]);
  tpcsvr = static_cast<i32>(text.size());
  csvrp(6) = -1;
  cplog4::autac0 = true;
  kvdebg::debg(6) = 1;  // keep the UC files to look at
  const auto value = [](i32 j, i32 n) { return 0.25 + j - 1.0 / (n * 8.0); };  // 1.21875, 2.21875, 3.21875
  struct one_case {
    char udrtst;
    bool contsi, tested;  // 'w' warns only
  };
  for (const one_case c : {one_case{'e', false, true}, one_case{'u', true, false}, one_case{'w', true, true}}) {
    SCOPED_TRACE(std::string(1, c.udrtst));
    clear_output();
    write_uc_files("euler", {4}, 1, value);
    kvrcw2::udrtst = c.udrtst;
    kvextdat(1, dsum, dnpfig, true, c.udrtst, 0.5, 1e-6F, 's', rtsiok, contsi, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    const reals want{static_cast<float>(value(1, 4)), static_cast<float>(value(2, 4)), static_cast<float>(value(3, 4))};
    EXPECT_EQ(updated(), want);
    EXPECT_EQ(contsi, c.contsi);
    EXPECT_EQ(said("Test that extrapolated values of CU LE 3 fails since"), c.tested) << out();
    vz::ftext<70> ln;
    EXPECT_EQ(uc8_values(ln), want);
    EXPECT_EQ(ln.trimmed(), "Updated CU end subint 1");
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
