// The collection of submatrix rows into the nonzero arrays and the Equations work file, with and
// without the closure applied, and the organisation of the left-hand side in memory afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "memory/dxinc5.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "memory/lhs_organise.hpp"
#include "memory/nonzero_collection.hpp"
#include "memory_test.hpp"
#include "model/dxinc1.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;
using triple = std::tuple<std::int32_t, std::int32_t, float>;  // row, column, value

class Collection : public MemoryTest {
 protected:
  static constexpr std::int32_t e2k = 61, ewk = 62;
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;

  void SetUp() override {
    MemoryTest::SetUp();
    open_new(e2k, "t.e2k");
    e2wk::e2kun = e2k;
    e2wk::use2un = e2wk::e2kop = true;
  }
  static void open_new(std::int32_t unit, const char* name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(unit, how), 0);
  }
  // One row handed over as a generated submatrix hands it, after 10 rows and 20 columns.
  void row(std::int32_t r, std::vector<float> ent, std::vector<std::int32_t> icn, std::int32_t kstep = 1,
           bool strhs = false, bool newton = false) {
    auto nz = static_cast<std::int32_t>(ent.size());
    kvanz2(static_cast<std::int32_t>(ent.size()), nz, r, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow,
           kvmnz::eqcol, 10, 20, kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, kstep, rhsnz, ewk, strhs, strhnz,
           newton, e);
    EXPECT_EQ(nz, 0);
  }
  static std::vector<triple> in_arrays(std::int32_t n) {
    std::vector<triple> v;
    for (std::int32_t k = 1; k <= n; ++k) v.emplace_back(kvmnz::eqrow(k), kvmnz::eqcol(k), kvmnz::eqcoef(k));
    return v;
  }
  static std::vector<triple> records(std::int32_t unit) {
    vz::io::rewind(unit);
    std::vector<triple> v;
    float x = 0.0F;
    std::int32_t r = 0, c = 0;
    while (vz::mem::get_nonzero(unit, x, r, c) == 0) v.emplace_back(r, c, x);
    return v;
  }
  // The closure arrays: 6 components (columns 21..26 of the full system), 2 subtotals, 3
  // multi-step calculations; components 21 and 22 on the left-hand side at columns 2 and 1,
  // 23 shocked in the whole shock and subtotal 2 only, 24 shocked everywhere, 25 exogenous
  // without a shock, 26 shocked with a zero shock.
  void closure_arrays() {
    dxinc5::mmsbt = 2;
    dxinc5::nsubto = 2;
    dxinc5::nmstsl = 3;
    dxinc5::allmnc(27, e);
    dxinc5::allmnr(20, e);
    dxinc5::all_mstsol(20, e);
    const char* codes[] = {"nnn", "nnn", "sns", "sss", "xxx", "sss"};
    for (std::int32_t c = 21; c <= 26; ++c)
      for (std::int32_t k = 1; k <= 3; ++k) dxinc5::shenv(c, k) = codes[c - 21][k - 1];
    dxinc5::lhsmap(21) = 2;
    dxinc5::lhsmap(22) = 1;
    const float shocks[] = {0, 0, 2.0F, 3.0F, 0, 0};
    for (std::int32_t c = 21; c <= 26; ++c) {
      dxinc5::xshock(c) = shocks[c - 21];
      dxinc5::xshoc2(c) = 10.0F * shocks[c - 21];
      dxinc5::xshoc3(c) = 100.0F * shocks[c - 21];
    }
    dxinc1::fmrhsc = true;
  }
};

TEST_F(Collection, RowsInOrderAndZeroEntries) {
  kvmnz::allmnz2("p", 10, 10, 10, e);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  row(1, {1.5F, 0.0F, -2.0F}, {1, 2, 3});
  EXPECT_EQ(kvmnz::eqnz, 2);
  EXPECT_EQ(smnz, 2);
  row(2, {0.0F, 0.0F}, {1, 2});  // nothing when every entry is zero
  EXPECT_EQ(kvmnz::eqnz, 2);
  dxinc1::kzc = true;
  row(3, {0.0F, -0.0F}, {4, 5});  // kept when zero entries are kept
  dxinc1::kzc = false;
  row(4, {nan}, {6});  // not a zero
  EXPECT_EQ(kvmnz::eqnz, 5);
  EXPECT_EQ(smnz, 5);
  const auto got = in_arrays(5);
  const std::vector<std::pair<std::int32_t, std::int32_t>> at{{11, 21}, {11, 23}, {13, 24}, {13, 25}, {14, 26}};
  for (std::size_t k = 0; k < at.size(); ++k) {
    EXPECT_EQ(std::get<0>(got[k]), at[k].first);
    EXPECT_EQ(std::get<1>(got[k]), at[k].second);
  }
  EXPECT_EQ(std::get<2>(got[0]), 1.5F);
  EXPECT_EQ(std::get<2>(got[1]), -2.0F);
  EXPECT_TRUE(std::isnan(std::get<2>(got[4])));
  EXPECT_TRUE(records(e2k).empty());
}

// Rows of more nonzeros beyond the capacity than the collection writes to the work file at a
// time, between shorter ones: every record on the file once, in the order of collection.
TEST_F(Collection, ManyNonzerosBeyondTheCapacityReachTheWorkFileInOrder) {
  kvmnz::allmnz2("p", 5, 5, 5, e);
  std::vector<triple> all;
  for (const std::int32_t n : {3, 1300, 2, 511, 513, 1}) {
    const auto r = static_cast<std::int32_t>(all.size() % 7) + 1;
    std::vector<float> ent;
    std::vector<std::int32_t> icn;
    for (std::int32_t k = 1; k <= n; ++k) {
      ent.push_back(static_cast<float>(all.size() + 1));
      icn.push_back(k);
      all.emplace_back(10 + r, 20 + k, static_cast<float>(all.size() + 1));
    }
    row(r, ent, icn);
  }
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(kvmnz::eqnz, static_cast<std::int32_t>(all.size()));
  EXPECT_EQ(in_arrays(5), std::vector<triple>(all.begin(), all.begin() + 5));
  EXPECT_EQ(records(e2k), std::vector<triple>(all.begin() + 5, all.end()));
}

// Capacity 5 and 8 nonzeros: the first 5 in the arrays, records 6 to 8 on the Equations work
// file in order; the organisation brings all 8 into the arrays.
TEST_F(Collection, OverflowGoesToTheWorkFileAndComesBack) {
  for (const bool aside_in_memory : {false, true}) {
    SCOPED_TRACE(aside_in_memory ? "in-memory nonzeros kept aside in memory" : "in-memory nonzeros after the records");
    vz::state::reset_all();
    SetUp();
    kvmnz::allmnz2("p", 5, 5, 5, e);
    std::vector<triple> all;
    for (std::int32_t r = 1; r <= 4; ++r) {
      row(r, {static_cast<float>(r), static_cast<float>(-r)}, {r, r + 1});
      all.emplace_back(10 + r, 20 + r, static_cast<float>(r));
      all.emplace_back(10 + r, 21 + r, static_cast<float>(-r));
    }
    EXPECT_EQ(kvmnz::eqnz, 8);
    EXPECT_EQ(in_arrays(5), std::vector<triple>(all.begin(), all.begin() + 5));
    EXPECT_EQ(records(e2k), std::vector<triple>(all.begin() + 5, all.end()));
    // The file stands after its last record, as the collection left it.
    vz::io::open_spec how;
    vz::io::close(e2k);
    how.file = "t.e2k";
    how.status = vz::io::status_t::old_file;
    how.form = vz::io::form_t::unformatted;
    how.position = vz::io::position_t::append;
    ASSERT_EQ(vz::io::open(e2k, how), 0);
    kvdebg::debg(125) = aside_in_memory ? 1 : 0;
    kvcmnz(true, false, false, 1, true, false, 3, e2k, 400, std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
    kvdebg::debg(125) = 0;
    EXPECT_TRUE(said("  [Organising LHS into memory - are 8 nonzeros.]")) << out();
    // Room for the factorisation: 2 x 8 + 3 rows with headroom.
    EXPECT_GE(kvmnz::minmmnz, 2 * 8 + 3);
    std::vector<triple> want = aside_in_memory
                                   ? all
                                   : std::vector<triple>(all.begin() + 5, all.end());
    if (!aside_in_memory) want.insert(want.end(), all.begin(), all.begin() + 5);
    EXPECT_EQ(in_arrays(8), want);
  }
}

// A second pass whose nonzeros do not fit either: the work file is rewound as the pass begins,
// so that the organisation reads the second pass's records, not those the first left on it.
TEST_F(Collection, ASecondPassBeyondTheCapacityReadsItsOwnRecords) {
  kvmnz::allmnz2("p", 5, 5, 5, e);
  const auto pass = [&](std::int32_t n, float base) {
    vz::mem::begin_collection(e);
    std::vector<triple> all;
    for (std::int32_t k = 1; k <= n; ++k) {
      row(k, {base + static_cast<float>(k)}, {k});
      all.emplace_back(10 + k, 20 + k, base + static_cast<float>(k));
    }
    EXPECT_EQ(kvmnz::eqnz, n);
    const std::int32_t fitted = kvmnz::minmmnz;
    kvcmnz(false, false, false, 1, true, false, n, e2k, 400, std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
    EXPECT_EQ(e.trimmed(), "");
    // The overflow records first, then the nonzeros that were in the arrays.
    std::vector<triple> want(all.begin() + fitted, all.end());
    want.insert(want.end(), all.begin(), all.begin() + fitted);
    EXPECT_EQ(in_arrays(n), want);
  };
  pass(8, 100.0F);   // 5 in the arrays, 3 on the file; the arrays become 8 long
  pass(12, 200.0F);  // 8 in the arrays, 4 on the file
}

TEST_F(Collection, ClosureAppliedWhileCollecting) {
  kvmnz::allmnz2("p", 20, 20, 20, e);
  closure_arrays();
  dxinc1::kzc = true;
  // Row 1 of the block (row 11 of the system): every component, in step 1.
  row(1, {1.0F, 2.0F, 5.0F, 7.0F, 11.0F, 13.0F, 0.0F}, {1, 2, 3, 4, 5, 6, 3});
  // Left-hand side: components 21 and 22 under their left-hand-side columns.
  EXPECT_EQ(in_arrays(kvmnz::eqnz), (std::vector<triple>{{11, 2, 1.0F}, {11, 1, 2.0F}}));
  EXPECT_EQ(smnz, 2);
  // Shock side: 23 (shock 2) and 24 (shock 3) and 26 (shock 0); the zero entry of 23 is ignored.
  EXPECT_EQ(rhsnz, 3);
  EXPECT_FLOAT_EQ(dxinc5::cumcol(11, 1), 5.0F * 2.0F + 7.0F * 3.0F);
  EXPECT_FLOAT_EQ(dxinc5::cumcol(11, 2), 7.0F * 3.0F);                   // 23 is not shocked in subtotal 1
  EXPECT_FLOAT_EQ(dxinc5::cumcol(11, 3), 5.0F * 2.0F + 7.0F * 3.0F);     // both in subtotal 2
  EXPECT_FLOAT_EQ(dxinc5::mstsol(11, 1, 2), 5.0F * 20.0F + 7.0F * 30.0F);  // step 1: calculations 2 and 3
  EXPECT_FLOAT_EQ(dxinc5::mstsol(11, 1, 3), 5.0F * 200.0F + 7.0F * 300.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(11, 3, 3), 5.0F * 200.0F + 7.0F * 300.0F);
  // In step 2 nothing goes to the other calculations.
  row(2, {5.0F}, {3}, 2);
  EXPECT_FLOAT_EQ(dxinc5::cumcol(12, 1), 10.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(12, 1, 2), 0.0F);
  // A shocked entry of value 0 is ignored even with zero entries kept; an exogenous component
  // without a shock contributes nothing.
  const std::int32_t before = rhsnz;
  row(3, {0.0F, 4.0F}, {4, 5});
  EXPECT_EQ(rhsnz, before);
  EXPECT_FLOAT_EQ(dxinc5::cumcol(13, 1), 0.0F);
  EXPECT_TRUE(records(e2k).empty());
}

TEST_F(Collection, ShockEntriesCopiedAndTheNewtonTerm) {
  kvmnz::allmnz2("p", 20, 20, 20, e);
  closure_arrays();
  dxinc5::all_newterr(30, e);
  open_new(ewk, "t.ewk");
  row(1, {5.0F, 1.0F}, {3, 1}, 1, true);
  EXPECT_EQ(strhnz, 1);
  EXPECT_EQ(records(ewk), (std::vector<triple>{{11, 23, 5.0F}}));
  row(2, {-4.5F}, {1}, 1, false, true);
  EXPECT_FLOAT_EQ(dxinc5::newterr(12), -4.5F);
  // Without the closure a shocked component's entry is kept in the arrays and copied too.
  dxinc1::fmrhsc = false;
  row(3, {6.0F}, {4}, 1, true);
  EXPECT_EQ(strhnz, 2);
  EXPECT_EQ(std::get<1>(in_arrays(kvmnz::eqnz).back()), 24);
}

TEST_F(Collection, CountsAndWritesThatFail) {
  kvmnz::allmnz2("p", 2, 2, 2, e);
  kvmnz::eqnz = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(exit_code_of([&] { row(1, {1.0F}, {1}); }), 1);
  EXPECT_TRUE(said("\n  %% It seems that there are more than 2147483647 nonzeros in the Equations Matrix.\n")) << out();
  EXPECT_TRUE(said("E-MMNZ too large")) << out();
  clear_output();
  kvmnz::eqnz = 2;
  vz::io::close(e2k);
  EXPECT_EQ(exit_code_of([&] { row(1, {1.0F}, {1}); }), 1);
  EXPECT_TRUE(said("At write error, TOTNZ=3 (may not be quite up-to-date)")) << out();
}

TEST_F(Collection, OrganisationWhenEverythingFits) {
  struct Case {
    const char* name;
    std::int32_t capacity, eqnz, totrow;
    bool pgdsim;
    std::int32_t length_after;  // of each array; -1: with headroom, at least 2 eqnz + totrow
  };
  const std::vector<Case> cases{
      {"no nonzeros, the arrays hold the rows", 10, 0, 5, true, 10},
      {"no nonzeros, the arrays shorter than the rows", 3, 0, 5, true, -1},
      {"room enough for the factorisation", 30, 10, 5, true, 30},
      {"too short for the factorisation", 12, 10, 5, true, -1},
      {"no simulation", 12, 10, 5, false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::state::reset_all();
    SetUp();
    kvmnz::allmnz2("p", c.capacity, c.capacity, c.capacity, e);
    for (std::int32_t k = 1; k <= c.eqnz; ++k) {
      kvmnz::eqrow(k) = k;
      kvmnz::eqcol(k) = 2 * k;
      kvmnz::eqcoef(k) = 0.25F * static_cast<float>(k);
    }
    kvmnz::eqnz = c.eqnz;
    const std::int32_t grown_before = kvmnz::numnwalnz;
    kvcmnz(c.pgdsim, false, false, 1, true, false, c.totrow, e2k, 400,
           std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
    if (c.length_after >= 0) {
      EXPECT_EQ(kvmnz::minmmnz, c.length_after);
      EXPECT_EQ(kvmnz::numnwalnz, grown_before);
    } else {
      EXPECT_GE(kvmnz::minmmnz, 2 * c.eqnz + c.totrow);
      EXPECT_EQ(kvmnz::numnwalnz, grown_before + 1);
    }
    for (std::int32_t k = 1; k <= c.eqnz; ++k) {
      ASSERT_EQ(kvmnz::eqrow(k), k);
      ASSERT_EQ(kvmnz::eqcol(k), 2 * k);
      ASSERT_EQ(kvmnz::eqcoef(k), 0.25F * static_cast<float>(k));
    }
  }
}

// Without a simulation the arrays end exactly as long as the nonzeros: the one overflow record
// first, then the nonzeros that were in memory.
TEST_F(Collection, WithoutASimulationTheArraysFitExactly) {
  kvmnz::allmnz2("p", 3, 3, 3, e);
  for (std::int32_t r = 1; r <= 4; ++r) row(r, {static_cast<float>(r)}, {r});
  kvcmnz(false, false, true, 1, true, false, 4, e2k, 400, std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
  EXPECT_TRUE(said("  [Organising the 4 nonzeros on Equations file into memory.]")) << out();
  EXPECT_EQ(kvmnz::mmnz, 4);
  EXPECT_EQ(kvmnz::mmnz1, 4);
  EXPECT_EQ(kvmnz::mmnz2, 4);
  EXPECT_EQ(in_arrays(4), (std::vector<triple>{{14, 24, 4.0F}, {11, 21, 1.0F}, {12, 22, 2.0F}, {13, 23, 3.0F}}));
}

// The memory report of the LU support follows a growth, with the new lengths.
TEST_F(Collection, MemoryReportAfterAGrowth) {
  static std::vector<vz::mem::memory_report_sizes> reports;
  reports.clear();
  vz::mem::memory_report = [](const vz::mem::memory_report_sizes& s, std::span<const std::int32_t>, vz::errmes_t&) {
    reports.push_back(s);
  };
  kvmnz::allmnz2("p", 2, 2, 2, e);
  for (std::int32_t r = 1; r <= 3; ++r) row(r, {1.0F}, {1});
  kvcmnz(true, true, false, 2, true, false, 7, e2k, 400, std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
  vz::mem::memory_report = nullptr;
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].mmnz, kvmnz::mmnz);
  EXPECT_EQ(reports[0].mmnz1, kvmnz::mmnz1);
  EXPECT_TRUE(reports[0].autacc);
  EXPECT_EQ(reports[0].nsint, 2);
  EXPECT_GE(kvmnz::mmnz, 2 * 3 + 7);
}

TEST_F(Collection, OrganisationFailures) {
  {
    SCOPED_TRACE("the factorisation's length passes the largest integer");
    kvmnz::allmnz2("p", 2, 2, 2, e);
    row(1, {1.0F, 2.0F, 3.0F}, {1, 2, 3});
    kvmnz::eqnz = 1100000000;
    EXPECT_EQ(exit_code_of([&] {
                kvcmnz(true, false, false, 1, true, false, 5, e2k, 400,
                       std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
              }),
              1);
    EXPECT_TRUE(said("  %% Integer overflow while calculating MMNZUSE.")) << out();
    EXPECT_TRUE(said("  [Must have 2*EQNZ+TOTROW <= 2^31-1, where ")) << out();
    EXPECT_TRUE(said("  EQNZ=1100000000 and TOTROW=5.]")) << out();
    EXPECT_TRUE(said("E-integer overflow")) << out();
  }
  {
    SCOPED_TRACE("the arrays cannot be had");
    vz::state::reset_all();
    SetUp();
    clear_output();
    kvmnz::allmnz2("p", 2, 2, 2, e);
    for (std::int32_t r = 1; r <= 3; ++r) row(r, {1.0F}, {1});
    vz::mem::budget_bytes = vz::mem::held_bytes() + 10;
    EXPECT_EQ(exit_code_of([&] {
                kvcmnz(true, false, false, 1, true, false, 5, e2k, 400,
                       std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
              }),
              1);
    vz::mem::budget_bytes = -1;
    EXPECT_TRUE(said("Unable to allocate sufficient memory.")) << out();
    // The arrays are known to be gone: nothing takes them for the nonzeros.
    EXPECT_EQ(kvmnz::minmmnz, 0);
  }
}

TEST_F(Collection, AdviceWhenTheNonzerosDoNotFit) {
  kxinz("eq", 0, false, 0, "dx", 100, "MMNZ", 100, false, e);
  EXPECT_EQ(out(), "");
  struct Case {
    const char* psect;
    const char* where;
    const char* advice;
  };
  const std::vector<Case> cases{
      {"dx", "  declared in DORVEX Include file DXINC from", "    (Use a text editor to edit Include file DXINC."},
      {"main", "  declared in the main program you are now running from",
       "  Either use a text editor to edit this KAVRO-generated program"},
      {"kvsub", "  declared in subroutine 'kvsub' (in the program you are now running) from",
       "  Either use a text editor to edit this KAVRO-generated program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.psect);
    clear_output();
    EXPECT_EQ(exit_code_of([&] { kxinz("eq", 0, false, 0, c.psect, 100, "MMNZ", 250, false, e); }), 1);
    const auto l = lines();
    const auto first = std::find(l.begin(), l.end(), " ** There are 250 nonzeros in the Equations file.");
    ASSERT_NE(first, l.end()) << out();
    EXPECT_EQ(first[1], " Not enough room in memory has been allocated for these nonzeros.");
    EXPECT_EQ(first[3], " To rectify this, you must change the PARAMETER 'MMNZ");
    EXPECT_EQ(first[4], c.where);
    EXPECT_EQ(first[5], "    its present value of 100 to at least 250.");
    EXPECT_NE(std::find(l.begin(), l.end(), c.advice), l.end()) << out();
    EXPECT_TRUE(said("E-Must increase MMNZ")) << out();
  }
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxinz("xx", 0, false, 0, "dx", 1, "MMNZ", 2, false, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected type")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
