// The left-hand-side nonzero arrays: their allocation with and without headroom, the per-thread
// copies, and their growth for the sparse LU through the MMNZ work file, with every failure path
// reached through the allocation budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/process_exit.hpp"
#include "core/vzbas1_variables.hpp"
#include "memory/allocation_budget.hpp"
#include "memory/kvmnz.hpp"
#include "memory/work_file_names.hpp"
#include "memory_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::MemoryTest;

class NonzeroArrays : public MemoryTest {
 protected:
  // The three arrays at length n, entry k holding (100 + k, k, 200 + k) as (row, value, column).
  void filled(std::int32_t n, std::int32_t ncol = -1) {
    kvmnz::allmnz2("p", n, n, ncol < 0 ? n : ncol, e);
    for (std::int32_t k = 1; k <= n; ++k) {
      kvmnz::eqcoef(k) = static_cast<float>(k);
      kvmnz::eqrow(k) = 100 + k;
    }
    for (std::int32_t k = 1; k <= kvmnz::mmnz2; ++k) kvmnz::eqcol(k) = 200 + k;
  }
  void expect_kept(std::int32_t n, bool col = true) {
    for (std::int32_t k = 1; k <= n; ++k) {
      ASSERT_EQ(kvmnz::eqcoef(k), static_cast<float>(k)) << k;
      ASSERT_EQ(kvmnz::eqrow(k), 100 + k) << k;
      if (col) { ASSERT_EQ(kvmnz::eqcol(k), 200 + k) << k; }
    }
  }
  // The bytes that n entries of each enlarged array take beside those held now.
  static std::int64_t bytes(std::int64_t entries_per_array, int arrays) { return entries_per_array * 4 * arrays; }
  static std::int32_t times(std::int32_t n, float f) { return static_cast<std::int32_t>(std::trunc(static_cast<float>(n) * f)); }
  std::vector<std::string> work_files() const {
    std::vector<std::string> v;
    for (const auto& f : fs::directory_iterator(dir()))
      if (f.path().extension() == ".w5k") v.push_back(f.path().filename().string());
    return v;
  }
};

TEST_F(NonzeroArrays, AllocationSizesAndStartValues) {
  struct Case {
    const char* name;
    const char* action;
    std::int32_t n1, n2, n3;
    std::int64_t budget;  // -1: no limit
    std::int32_t mmnz, mmnz1, mmnz2;
    std::vector<std::string> said, not_said;
  };
  // The headroom probes 1.2, 1.1 and 1.05 times the request and keeps half the margin.
  const std::int32_t k11 = times(1000, (1.0F + 1.2F) / 2.0F), k105 = times(1000, (1.0F + 1.1F) / 2.0F);
  const std::vector<Case> cases{
      {"headroom with ample memory", "e", 1000, 1000, 1000, -1, k11, k11, k11, {}, {"did not work"}},
      {"the 1.2 probe fails", "e", 1000, 1000, 1000, bytes(1150, 3), k105, k105, k105, {"(ALLMNZ2 - TRY 1 did not work)"}, {"TRY 2"}},
      {"exact lengths", "d", 1, 1, 1, -1, 1, 1, 1, {}, {}},
      {"three lengths", "p", 10, 20, 30, -1, 10, 20, 30, {}, {}},
      {"zero lengths", "p", 0, 0, 0, -1, 0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::state::reset_all();
    clear_output();
    if (std::string(c.action) != "p") kvmnz::allmnz2("p", 5, 5, 5, e);
    vz::mem::budget_bytes = c.budget;
    kvmnz::allmnz2(c.action, c.n1, c.n2, c.n3, e);
    vz::mem::budget_bytes = -1;
    EXPECT_EQ(kvmnz::mmnz, c.mmnz);
    EXPECT_EQ(kvmnz::mmnz1, c.mmnz1);
    EXPECT_EQ(kvmnz::mmnz2, c.mmnz2);
    EXPECT_EQ(kvmnz::len_eqrow(), c.mmnz);
    EXPECT_EQ(kvmnz::len_eqcoef(), c.mmnz1);
    EXPECT_EQ(kvmnz::len_eqcol(), c.mmnz2);
    EXPECT_EQ(kvmnz::mmnz48, std::min(c.mmnz, c.mmnz1));
    EXPECT_EQ(kvmnz::minmmnz, std::min({c.mmnz, c.mmnz1, c.mmnz2}));
    if (c.mmnz1 > 0) { EXPECT_FLOAT_EQ(kvmnz::eqcoef(kvmnz::mmnz1), -246.123F); }
    for (const auto& s : c.said) EXPECT_TRUE(said(s)) << out();
    for (const auto& s : c.not_said) EXPECT_FALSE(said(s)) << out();
  }
  // allmnz gives the column array the length of the value array.
  vz::state::reset_all();
  kvmnz::allmnz("p", 7, 9, e);
  EXPECT_EQ(kvmnz::mmnz2, 9);
  EXPECT_EQ(kvmnz::minmmnz, 7);
}

TEST_F(NonzeroArrays, RefusedRequests) {
  struct Case {
    const char* name;
    bool allocated_first;
    const char* action;
    std::int32_t n1, n2;
    int code;
    const char* message;
  };
  const std::vector<Case> cases{
      {"more rows than values", false, "p", 10, 5, 4, "E-MMNZ/MMNZ1 problem"},
      {"another action", false, "x", 10, 10, 4, "E-Unexpected ACTION"},
      {"freeing arrays never allocated", false, "d", 10, 10, 4, "(IOSTAT value is 1.)"},
      {"a first allocation of allocated arrays", true, "p", 10, 10, 1, "(IOSTAT value is 5014.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::state::reset_all();
    vzscmp(e);
    clear_output();
    if (c.allocated_first) kvmnz::allmnz2("p", 3, 3, 3, e);
    EXPECT_EQ(exit_code_of([&] { kvmnz::allmnz2(c.action, c.n1, c.n2, c.n2, e); }), c.code);
    EXPECT_TRUE(said(c.message)) << out();
  }
}

// Requests whose headroom products leave the integer range skip those tries silently; when no
// try finds the memory the run stops with the allocation error and the arrays are gone.
TEST_F(NonzeroArrays, HeadroomTriesUnderTheBudget) {
  kvmnz::allmnz2("p", 4, 4, 4, e);
  vz::mem::budget_bytes = 1000;
  const std::int32_t n = 1900000000;  // 1.2 n leaves the 4-byte range, 1.1 n does not
  EXPECT_EQ(exit_code_of([&] { kvmnz::allmnz2("e", n, n, n, e); }), 1);
  EXPECT_FALSE(said("TRY 1 did not work")) << out();
  EXPECT_TRUE(said("(ALLMNZ2 - TRY 2 did not work)")) << out();
  EXPECT_TRUE(said("(ALLMNZ2 - TRY 3 did not work)")) << out();
  EXPECT_TRUE(said("Unable to allocate sufficient memory.")) << out();
  EXPECT_EQ(kvmnz::minmmnz, 0);
  EXPECT_FALSE(kvmnz::eqcoef.allocated());
}

TEST_F(NonzeroArrays, ThreadArraysGrowKeepingTheirEntries) {
  kvmnz::all1eqnzth("p", 2, 4, e);
  EXPECT_EQ(kvmnz::mmnz_th2, 4);
  EXPECT_EQ(kvmnz::eqnz_th2, 0);
  for (std::int32_t k = 1; k <= 3; ++k) {
    kvmnz::eqcoef_th2(k) = 0.5F * static_cast<float>(k);
    kvmnz::eqrow_th2(k) = 10 + k;
    kvmnz::eqcol_th2(k) = 20 + k;
  }
  kvmnz::eqnz_th2 = 3;
  kvmnz::all1eqnzth("d", 2, 10, e);
  EXPECT_EQ(kvmnz::mmnz_th2, 10);
  EXPECT_EQ(kvmnz::eqnz_th2, 3);
  EXPECT_EQ(kvmnz::eqcoef_th2.size(), 10);
  for (std::int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(kvmnz::eqcoef_th2(k), 0.5F * static_cast<float>(k));
    EXPECT_EQ(kvmnz::eqrow_th2(k), 10 + k);
    EXPECT_EQ(kvmnz::eqcol_th2(k), 20 + k);
  }
  kvmnz::dall1eqnzth(0, e);  // below 1: nothing
  kvmnz::dall1eqnzth(2, e);
  EXPECT_EQ(kvmnz::mmnz_th2, 0);
  EXPECT_FALSE(kvmnz::eqrow_th2.allocated());
  struct Case {
    const char* name;
    std::function<void()> call;
    int code;
    const char* message;
  };
  const std::vector<Case> refused{
      {"thread 5", [&] { kvmnz::all1eqnzth("p", 5, 4, e); }, 4, "E-Unexpected ThreadNum"},
      {"free thread 5", [&] { kvmnz::dall1eqnzth(5, e); }, 4, "E-Unexpected ThreadNum"},
      {"another action", [&] { kvmnz::all1eqnzth("q", 1, 4, e); }, 4, "E-Unexpected ACTION: q"},
      {"free what is not there", [&] { kvmnz::dall1eqnzth(3, e); }, 4, "(IOSTAT value is 1.)"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    clear_output();
    EXPECT_EQ(exit_code_of(c.call), c.code);
    EXPECT_TRUE(said(c.message)) << out();
  }
}

// Growth at each rate: the kept length is the rate's kept factor of the first multiplier (every
// probe succeeds with ample memory), and every entry is where it was.
TEST_F(NonzeroArrays, GrowthByTheRateKeepsEveryEntry) {
  struct Case {
    const char* rate;
    bool trymore;
    std::int32_t kept;
  };
  const std::vector<Case> cases{
      {"medium", true, times(1000, (1.2F + 1.0F) / 2.0F)},
      {"fast", true, times(1000, (5.0F * 1.3F + 1.0F) / 6.0F)},
      {"veryfast", true, times(1000, 1.5F)},
      {"slow", true, 1000},
      {"veryfast", false, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + (c.trymore ? " with more tries" : " exactly"));
    vz::state::reset_all();
    vzbas1_variables::increasemmnzratema48 = c.rate;
    filled(10);
    bool notdone = true;
    kvmnz::kvsvramnz("ma48bg", "fr", c.trymore, 1000, notdone, e);
    EXPECT_FALSE(notdone);
    EXPECT_EQ(kvmnz::mmnz, c.kept);
    EXPECT_EQ(kvmnz::mmnz1, c.kept);
    EXPECT_EQ(kvmnz::mmnz2, 10);  // "fr" leaves the column array
    EXPECT_EQ(kvmnz::minmmnz, 10);
    EXPECT_EQ(kvmnz::numnwalnz, 1);
    expect_kept(10);
    EXPECT_FLOAT_EQ(kvmnz::eqcoef(11), -123.123F);
    EXPECT_FLOAT_EQ(kvmnz::eqcoef(c.kept), -123.123F);
    kvmnz::kvsvramnz("ma48ag", "3", false, c.kept + 5, notdone, e);
    EXPECT_EQ(kvmnz::mmnz2, c.kept + 5);
    expect_kept(10);
    EXPECT_TRUE(work_files().empty());
  }
}

TEST_F(NonzeroArrays, AnalysisTurnsOnCompressionAfterRepeatedGrowth) {
  filled(10);
  bool notdone = false;
  for (int t = 1; t <= 4; ++t) {
    kvmnz::kvsvramnz("ma48ag", "3", false, 10 + t, notdone, e);
    EXPECT_FALSE(notdone);
  }
  EXPECT_EQ(kvmnz::numnwalnz, 4);
  kvmnz::kvsvramnz("ma48ag", "3", false, 20, notdone, e);
  EXPECT_TRUE(notdone);
  EXPECT_EQ(kvmnz::len_eqcoef(), 14);
  EXPECT_EQ(vzbas1_variables::compressma48a.trimmed(), "yes");
  EXPECT_NE(out().find(" \n INFORMATION. Have increased MMNZ etc a few times before. So, \n"
                       "      instead of increasing MMNZ etc,\n"
                       "     are turning on compression within MA48AG and\n"
                       "      continuing with the same MMNZ etc values.\n"),
            std::string::npos)
      << out();
  EXPECT_EQ(out().find('\\'), std::string::npos) << out();
  // The factorisation is never declined.
  kvmnz::kvsvramnz("ma48bg", "fr", false, 20, notdone, e);
  EXPECT_FALSE(notdone);
  EXPECT_EQ(kvmnz::len_eqcoef(), 20);
  expect_kept(10);
}

TEST_F(NonzeroArrays, BadGrowthRequestsStopTheRun) {
  filled(10);
  bool notdone = false;
  struct Case {
    const char* dowhich;
    std::int32_t newmin;
    const char* message;
  };
  const std::vector<Case> cases{{"xx", 20, "E-Unexpected DOWHICH: xx"},
                                {"fr", 0, "E-Negative NewMinValue"},
                                {"fr", 10, "E-NewMinValue not bigger than TESTVAL"}};
  for (const Case& c : cases) {
    clear_output();
    EXPECT_EQ(exit_code_of([&] { kvmnz::kvsvramnz("ma48bg", c.dowhich, true, c.newmin, notdone, e); }), 4);
    EXPECT_TRUE(said(c.message)) << out();
  }
  vzbas1_variables::increasemmnzratema48 = "quick";
  EXPECT_EQ(exit_code_of([&] { kvmnz::kvsvramnz("ma48bg", "fr", true, 20, notdone, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected value of IncreaseMMNZRateMA48: quick")) << out();
  expect_kept(10);
}

// The failure paths of the growth, each reached by an allocation budget.
TEST_F(NonzeroArrays, GrowthFailuresUnderTheBudget) {
  // Held beside the two enlarged arrays: the column array of 10 entries.
  const std::int64_t col = bytes(10, 1);
  {
    SCOPED_TRACE("smaller sizes after the headroom tries fail");
    vzbas1_variables::increasemmnzratema48 = "medium";
    filled(10);
    vz::mem::budget_bytes = col + bytes(1020, 2);
    bool notdone = true;
    kvmnz::kvsvramnz("ma48bg", "fr", true, 1000, notdone, e);
    vz::mem::budget_bytes = -1;
    EXPECT_FALSE(notdone);
    // 1.2, 1.1 and 1.05 fail; the new series (2f + 1)/3, (f + 2)/3 with f = 1.05: the first fails,
    // the second fits and half its margin is kept.
    const float f = 1.05F, second = (f + 2.0F) / 3.0F;
    EXPECT_TRUE(said("(KVSVRAMNZ - TRY 1 did not work)")) << out();
    EXPECT_TRUE(said("(KVSVRAMNZ - TRY 2 did not work)")) << out();
    EXPECT_TRUE(said(" [Trying " + std::to_string(times(1000, f)) + " failed. Trying smaller values.]")) << out();
    EXPECT_EQ(kvmnz::mmnz1, times(1000, (second + 1.0F) / 2.0F));
    EXPECT_EQ(kvmnz::numtry1fails, 2);
    EXPECT_EQ(kvmnz::numtry2fails, 1);
    EXPECT_EQ(kvmnz::numnwalnz, 1);
    expect_kept(10);
  }
  {
    SCOPED_TRACE("the analysis compresses when no size can be had");
    vz::state::reset_all();
    clear_output();
    filled(10);
    vz::mem::budget_bytes = col + bytes(10, 2) + 100;
    bool notdone = false;
    kvmnz::kvsvramnz("ma48ag", "fr", true, 1000, notdone, e);
    vz::mem::budget_bytes = -1;
    EXPECT_TRUE(notdone);
    EXPECT_EQ(vzbas1_variables::compressma48a.trimmed(), "yes");
    const auto l = lines();
    const auto at = std::find(l.begin(), l.end(), " %%INFORMATION. Could not increase MMNZ etc because");
    ASSERT_NE(at, l.end()) << out();
    ASSERT_LT(at + 3, l.end());
    EXPECT_EQ(at[1], "     of insufficient memory.");
    EXPECT_EQ(kvmnz::mmnz1, 10);
    expect_kept(10);
    EXPECT_EQ(kvmnz::numnwalnz, 0);
  }
  {
    SCOPED_TRACE("another caller stops at the last failed try");
    vz::state::reset_all();
    vzscmp(e);
    clear_output();
    filled(10);
    vz::mem::budget_bytes = col + bytes(10, 2) + 100;
    bool notdone = false;
    EXPECT_EQ(exit_code_of([&] { kvmnz::kvsvramnz("ma48bg", "fr", true, 1000, notdone, e); }), 1);
    vz::mem::budget_bytes = -1;
    EXPECT_TRUE(said("Unable to allocate sufficient memory.")) << out();
    // The lengths say what is there: the freed arrays are not taken for arrays that hold entries.
    EXPECT_EQ(kvmnz::mmnz1, 0);
    EXPECT_EQ(kvmnz::minmmnz, 0);
    EXPECT_FALSE(kvmnz::eqcoef.allocated());
    EXPECT_TRUE(work_files().empty());
  }
  {
    SCOPED_TRACE("no try left when the minimum is the smallest size that failed");
    vz::state::reset_all();
    clear_output();
    vzbas1_variables::increasemmnzratema48 = "medium";
    kvmnz::allmnz2("p", 0, 0, 5, e);
    vz::mem::budget_bytes = vz::mem::held_bytes();
    bool notdone = false;
    kvmnz::kvsvramnz("ma48ag", "fr", true, 1, notdone, e);
    vz::mem::budget_bytes = -1;
    EXPECT_TRUE(notdone);
    EXPECT_TRUE(kvmnz::eqcoef.allocated());
    EXPECT_TRUE(kvmnz::eqrow.allocated());
    EXPECT_EQ(kvmnz::mmnz1, 0);
  }
}

// Near the largest integer the rate is lowered for the rest of the run; the budget makes the
// large tries fail without taking the memory.
TEST_F(NonzeroArrays, RateGuardNearTheLargestInteger) {
  const float limit = 0.98F * 2147483647.0F;
  struct Case {
    std::int32_t newmin;
    const char* lowered;
  };
  const std::vector<Case> cases{
      {static_cast<std::int32_t>(limit / 1.25F), "medium"},  // above 0.98 max / 1.3, not above 0.98 max / 1.2
      {static_cast<std::int32_t>(limit / 1.1F), "slow"},     // above 0.98 max / 1.2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowered);
    vz::state::reset_all();
    clear_output();
    filled(10);
    vz::mem::budget_bytes = vz::mem::held_bytes();
    bool notdone = false;
    kvmnz::kvsvramnz("ma48ag", "fr", true, c.newmin, notdone, e);
    vz::mem::budget_bytes = -1;
    EXPECT_EQ(vzbas1_variables::increasemmnzratema48.trimmed(), c.lowered);
    const auto l = lines();
    const auto at = std::find(l.begin(), l.end(), " Are setting INCREASE_MMNZ ");
    ASSERT_NE(at, l.end()) << out();
    ASSERT_LT(at + 2, l.end());
    EXPECT_EQ(at[1], "  to \"" + std::string(c.lowered) + "\" since new minimum value " + std::to_string(c.newmin) +
                         " for MMNZ");
    EXPECT_EQ(at[2], "   is close to the largest value 2147483647 allowed.");
    EXPECT_TRUE(notdone);  // the analysis compresses
    expect_kept(10);
    // "slow" tries the minimum only; "medium" tries its four sizes.
    EXPECT_EQ(said("(KVSVRAMNZ - TRY 1 did not work)"), std::string(c.lowered) == "medium") << out();
  }
}

// A stale file of the work file's name is never written over: another name is claimed, and no
// work file is left behind.
TEST_F(NonzeroArrays, GrowthLeavesAStaleWorkFileAlone) {
  write_file("vzxxx.w5k", "not ours");
  filled(10);
  bool notdone = false;
  kvmnz::kvsvramnz("ma48bg", "3", false, 50, notdone, e);
  EXPECT_EQ(kvmnz::minmmnz, 50);
  expect_kept(10);
  EXPECT_EQ(read_file(dir() / "vzxxx.w5k"), "not ours");
  EXPECT_EQ(work_files(), std::vector<std::string>{"vzxxx.w5k"});
}

// The memory work files of a run: a name of their own when the first is taken, and gone at the end
// of the run whichever way it ends (a stop included).
TEST_F(NonzeroArrays, WorkFilesOfTheirOwnRemovedAtTheEnd) {
  write_file("run.msk", "another run's");
  std::string first, second;
  ASSERT_TRUE(vz::mem::claim_work_file(81, "run.msk", ".msk", first));
  ASSERT_TRUE(vz::mem::claim_work_file(82, "run.smk", ".smk", second));
  EXPECT_NE(first, "run.msk");
  EXPECT_EQ(fs::path(first).extension(), ".msk");
  EXPECT_EQ(second, "run.smk");
  EXPECT_TRUE(fs::exists(dir() / first));
  vz::mem::release(82);  // closed and kept by the run itself
  EXPECT_EQ(exit_code_of([&] { vz::process_exit(1); }), 1);
  EXPECT_FALSE(fs::exists(dir() / first));
  EXPECT_TRUE(fs::exists(dir() / "run.smk"));
  EXPECT_EQ(read_file(dir() / "run.msk"), "another run's");
}

TEST_F(NonzeroArrays, ColumnArrayLowered) {
  filled(10, 20);
  kvmnz::kvsvraeqcol(12, e);
  EXPECT_EQ(kvmnz::mmnz2, 12);
  EXPECT_EQ(kvmnz::minmmnz, 10);
  for (std::int32_t k = 1; k <= 12; ++k) EXPECT_EQ(kvmnz::eqcol(k), 200 + k);
  EXPECT_TRUE(said("  [KVSVRAEQCOL. Reallocating MMNZ2 from 20 down to 12.]")) << out();
  kvmnz::kvsvraeqcol(12, e);  // the same length: rewritten unchanged
  for (std::int32_t k = 1; k <= 12; ++k) EXPECT_EQ(kvmnz::eqcol(k), 200 + k);
  EXPECT_EQ(exit_code_of([&] { kvmnz::kvsvraeqcol(13, e); }), 4);
  EXPECT_TRUE(said("E-NewValue,DimOrig problem")) << out();
  EXPECT_TRUE(work_files().empty());
}

}  // namespace VZ_TEST_FILE
}  // namespace
