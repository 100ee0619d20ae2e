#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "command/option_settings.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48c.hpp"
#include "lu/new_entry_position.hpp"
#include "lu/pivot_records.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu_support_factors.hpp"
#include "lu_support_model.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;
using entries = std::map<std::pair<i32, i32>, float>;  // (row, column) -> value

constexpr i32 T = 6;

// Three diagonal blocks of the permuted matrix: equations and variables 1, 2 (a full 2 x 2 block),
// 3 (a single entry) and 4, 5, 6 (a cycle 4 -> 5 -> 6 -> 4). Equation 1 uses variable 3, equation
// 3 variable 4 and equation 2 variable 6, so the blocks stand in the order {1,2}, {3}, {4,5,6} and
// those entries lie above the diagonal blocks.
entries first_lhs() {
  return {{{1, 1}, 4.0f},  {{1, 2}, 1.0f},  {{2, 1}, -1.0f}, {{2, 2}, 3.0f}, {{3, 3}, 2.5f},
          {{4, 4}, 5.0f},  {{4, 5}, 1.0f},  {{5, 5}, 4.0f},  {{5, 6}, -2.0f}, {{6, 4}, 1.5f},
          {{6, 6}, 6.0f},  {{1, 3}, 0.5f},  {{3, 4}, -1.0f}, {{2, 6}, 2.0f}};
}

// The classic solve path of one pass, as its driver runs it: the reuse decision, the analysis or the
// read-back of the stored pivot information, the factorisation, the pivot group written back, and
// the solve.
class PivotReuse : public vz::test::VzTest {
 protected:
  static constexpr i32 pwkun = 64;
  i32 la = 400;
  pivot_reuse p;
  classic_analysis_step s;
  vz::farray<float> cntl{vz::fdim(5)}, w{vz::fdim(4 * T)};
  vz::farray<i32> icntl{vz::fdim(9)}, info{vz::fdim(12)}, iwf{vz::fdim(4 * T)};
  i32 job = 0;

  void SetUp() override {
    VzTest::SetUp();
    prepare();
  }
  // The run's arrays, model tables and pivot work file, from a reset process.
  void prepare() {
    p = pivot_reuse{};
    s = classic_analysis_step{};
    lu_test::install_one_block(T);
    vz::errmes_t e;
    kvmnz::allmnz("p", la, la, e);
    dxinc5::colptr.allocate({vz::fdim(T + 1)}, 0);
    dxinc5::dkeep1 = 10 * T + 7;
    dxinc5::ikeep1.allocate({vz::fdim(dxinc5::dkeep1)}, 0);
    dxinc5::iww.allocate({vz::fdim(9 * T)}, 0);
    ma48i(cntl.view(), icntl.view());
    vz::io::open_spec how;
    how.file = "pivots.wk";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(pwkun, how), 0);
    p.pwkun = pwkun;
    s.pwkun = pwkun;
    s.totrow = T;
    s.ikeep1 = dxinc5::ikeep1.view();
    s.cntl = cntl.view();
    s.icntl = icntl.view();
    s.info = info.view();
    s.iww = dxinc5::iww.view();
    s.dkeep1 = dxinc5::dkeep1;
  }

  // This step's left-hand side in column order in the nonzero arrays.
  void put(const entries& a) {
    ivec count(T + 2, 0);
    for (const auto& [rc, v] : a) ++count[static_cast<std::size_t>(rc.second)];
    dxinc5::colptr(1) = 1;
    for (i32 c = 1; c <= T; ++c) dxinc5::colptr(c + 1) = dxinc5::colptr(c) + count[static_cast<std::size_t>(c)];
    i32 k = 0;
    for (i32 c = 1; c <= T; ++c)
      for (const auto& [rc, v] : a)
        if (rc.second == c) {
          ++k;
          kvmnz::eqcoef(k) = v;
          kvmnz::eqrow(k) = rc.first;
          kvmnz::eqcol(k) = c;
        }
    p.lhsnz = k;
  }

  // One pass with left-hand side a; returns its solution of a.x = b.
  fvec pass(const entries& a, const fvec& b, i32 kstepa) {
    vz::errmes_t e;
    put(a);
    p.kstepa = kstepa;
    p.canupv = kstepa > 1;
    kvsim3(p, e);
    s.nd48a = p.nd48a;
    s.lhsnz = p.lhsnz;
    s.kstepa = kstepa;
    s.job = 1;
    s.pivath = p.pivath;
    s.modifypivotinfo = p.modifypivotinfo;
    s.ikeep1read = p.ikeep1read;
    kvsim5(s, e);
    // The factorisation's JOB as the driver chooses it.
    job = p.nd48a ? 1 : (p.modifypivotinfo && !p.modifypivotinfoallabove ? 81 : 2);
    i32 j = job;
    float rinfo = 0.0f;
    ma48bg(T, T, p.lhsnz, j, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl.view(), icntl.view(), w.view(),
           iwf.view(), info.view(), rinfo, kvdebg::mmdebg, kvdebg::debg.view(), e);
    EXPECT_EQ(info(1), 0) << "factorisation with JOB " << job;
    if (p.nd48a || p.modifypivotinfo) write_pivot_group(kstepa);
    fvec rhs = b, x(T, 0.0f), err(3, 0.0f), wsolve(4 * T, 0.0f);
    ivec iwsolve(T, 0), infos(12, 0);
    ma48c(T, T, false, 1, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), dxinc5::ikeep1.view(), cntl.view(),
          icntl.view(), lu_test_view(rhs), lu_test_view(x), lu_test_view(err), lu_test_view(wsolve),
          lu_test_view(iwsolve), lu_test_view(infos));
    return x;
  }
  template <class V>
  static vz::fview<typename V::value_type> lu_test_view(V& v) {
    return vz::fview<typename V::value_type>(v.data(), {static_cast<std::int64_t>(v.size())});
  }

  // The driver's pivot group behind "PIV1" or "PIV2": the structure and factor pattern, the entry
  // map, the keep array, and after a first step the record "LH2 ".
  void write_pivot_group(i32 kstepa) {
    vz::errmes_t e;
    vz::ftext<4> temp;
    const std::string piv = kstepa == 1 ? "PIV1" : "PIV2";
    vzrew(pwkun, e);
    posfil(pwkun, piv, temp, e);
    pivot_records::write_name(pwkun, "TEST", "MA48", e);
    wr1i1b(pwkun, kvmnz::mmnz48, kvmnz::eqrow.data(), 1, info(4), 8000, "    ", e);
    wr1i1b(pwkun, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, p.lhsnz, 8000, "    ", e);
    pivot_records::write_name(pwkun, "TEST", kstepa == 1 ? "IKP1" : "IKP2", e);
    const i32 nkeep1 = 6 * T + 2 + 3 * dxinc5::ikeep1(6 * T + 5);
    wr1i1b(pwkun, dxinc5::dkeep1, dxinc5::ikeep1.data(), 1, nkeep1, 8000, "    ", e);
    p.pivath = piv;
    if (kstepa == 1) pivot_records::write_name(pwkun, "TEST", "LH2 ", e);
    vz::io::flush(pwkun);
  }
};

// x with a.x = b, in double precision.
std::vector<double> reference(const entries& a, const fvec& b) {
  lu_test::coo m;
  m.n = T;
  for (const auto& [rc, v] : a) m.add(rc.first, rc.second, v);
  return lu_test::reference_solve(m, std::vector<double>(b.begin(), b.end()));
}

void expect_solution(const fvec& x, const std::vector<double>& want, const std::string& what) {
  for (i32 i = 0; i < T; ++i)
    EXPECT_NEAR(x[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)],
                2e-5 * (1.0 + std::fabs(want[static_cast<std::size_t>(i)])))
        << what << " component " << i + 1;
}

TEST_F(PivotReuse, NewEntriesAboveInAndBelowTheDiagonalBlocks) {
  const fvec b{1.0f, -2.0f, 3.0f, 0.5f, 2.0f, -1.0f};
  struct Case {
    const char* name;
    entries added;             // new positions (and their values)
    const char* modify;        // the answer of "pivots modify MA48"
    bool keepadding;
    bool reused;               // nd48a false: the stored pivots are used
    bool modified, allabove;
    const char* said;          // a line the decision prints ("" none)
  } cases[] = {
      {"the same pattern", {}, "yes", false, true, false, false, ""},
      {"two entries above the blocks", {{{1, 6}, 0.75f}, {{3, 5}, 1.25f}}, "yes", false, true, true, true,
       "Are 2 \"new\" entries above the diagonal blocks."},
      {"an entry in the cyclic block", {{{4, 6}, -0.5f}}, "yes", false, true, true, false,
       "Are 1 \"new\" entries in the diagonal blocks."},
      {"entries in and above the blocks", {{{4, 6}, -0.5f}, {{1, 5}, 0.3f}}, "yes", false, true, true, false,
       "Are 1 \"new\" entries above the diagonal blocks."},
      {"an entry below the blocks", {{{4, 1}, 0.8f}}, "yes", false, false, false, false,
       "(Unable to reuse pivots - more LHS entries this time)"},
      // Under "above" an entry in a block gives up, as one below would; kept for the next analysis,
      // it is counted and reported.
      {"an entry in a block when only above may be modified", {{{4, 6}, -0.5f}}, "above", true, false, false, false,
       "[Not reusing pivots since are \"new\" entries in"},
      {"below, with the new entries kept for the next analysis", {{{4, 1}, 0.8f}, {{2, 5}, 0.1f}}, "yes", true, false,
       false, false, "(Unable to reuse pivots - more LHS entries this time)"},
      {"more entries and no modification", {{{1, 6}, 0.75f}}, "no", false, false, false, false,
       "(Unable to reuse pivots - more LHS entries this time)"},
  };
  // Variants: the block-wise modification with its permutation check; the entry-by-entry one;
  // nonzero arrays that must grow on the way.
  struct Variant {
    const char* name;
    i32 debg, length;
  } variants[] = {{"block-wise", 94, 400}, {"entry by entry", 108, 400}, {"short arrays", 0, 30}};
  for (const auto& v : variants)
  for (const auto& c : cases) {
    SCOPED_TRACE(v.name);
    vz::state::reset_all();
    clear_output();
    la = v.length;
    prepare();
    if (v.debg != 0) kvdebg::debg(v.debg) = 1;
    p.modifypivotinfocmffile = c.modify;
    p.keepadding = c.keepadding;
    const entries a1 = first_lhs();
    const fvec x1 = pass(a1, b, 1);
    expect_solution(x1, reference(a1, b), std::string(c.name) + ", first step");
    // The next step: new values everywhere, and the new positions.
    entries a2;
    for (const auto& [rc, v] : a1) a2[rc] = v * 1.1f + 0.05f;
    for (const auto& [rc, v] : c.added) a2[rc] = v;
    clear_output();
    const fvec x2 = pass(a2, b, 2);
    EXPECT_EQ(!p.nd48a, c.reused) << c.name << "\n" << out();
    EXPECT_EQ(p.modifypivotinfo, c.modified) << c.name;
    EXPECT_EQ(p.modifypivotinfoallabove, c.allabove) << c.name;
    if (*c.said) { EXPECT_NE(out().find(c.said), std::string::npos) << c.name << "\n" << out(); }
    if (c.modified && v.debg == 94) {
      EXPECT_NE(out().find("Checking new EQCOL values are a permutation"), std::string::npos);
      EXPECT_EQ(out().find("maps onto"), std::string::npos);
    }
    expect_solution(x2, reference(a2, b), std::string(c.name) + ", second step");
    // And a third step with the pattern of the second: the stored pivots now cover it.
    entries a3;
    for (const auto& [rc, v] : a2) a3[rc] = v - 0.2f;
    clear_output();
    const fvec x3 = pass(a3, b, 3);
    EXPECT_FALSE(p.nd48a) << c.name << " third step\n" << out();
    EXPECT_FALSE(p.modifypivotinfo) << c.name;
    expect_solution(x3, reference(a3, b), std::string(c.name) + ", third step");
    // A fresh analysis of the second step's matrix gives its solution too.
    const fvec fresh = pass(a2, b, 1);
    EXPECT_TRUE(p.nd48a);
    for (i32 i = 0; i < T; ++i)
      EXPECT_NEAR(x2[static_cast<std::size_t>(i)], fresh[static_cast<std::size_t>(i)],
                  1e-5 * (1.0 + std::fabs(fresh[static_cast<std::size_t>(i)])))
          << c.name << " against a fresh analysis, component " << i + 1;
  }
}

TEST_F(PivotReuse, TheKeptFactorStructureGetsRoomBeforeItMoves) {
  // With every new entry above the blocks the factor pattern behind the structure is kept, moved up
  // by the new entries; here the row-index array must grow for it first.
  const fvec b{1.0f, -2.0f, 3.0f, 0.5f, 2.0f, -1.0f};
  const entries a1 = first_lhs();
  pass(a1, b, 1);
  const i32 kept = info(4);  // structure and factor pattern of the first step
  entries a2 = a1;
  a2[{1, 6}] = 0.75f;
  a2[{3, 5}] = 1.25f;
  // Room for the two LHS copies and the new entries only.
  const i32 room = 14 + 16 + 2;
  ASSERT_LT(room, kept + 2);
  vz::errmes_t e;
  kvmnz::allmnz("d", room, room, e);
  clear_output();
  const fvec x2 = pass(a2, b, 2);
  EXPECT_NE(out().find("[Increasing size of EQROW to at least " + std::to_string(kept + 2) + ".]"), std::string::npos)
      << out();
  EXPECT_TRUE(p.modifypivotinfo);
  EXPECT_TRUE(p.modifypivotinfoallabove);
  EXPECT_GE(kvmnz::mmnz, kept + 2);
  expect_solution(x2, reference(a2, b), "second step");
}

// ---- The pivot groups read back, and the analysis asking for more room ----

class PivotGroup : public PivotReuse {
 protected:
  // A pivot group for an LHS of order 2 with one block: the keep array has 6*2 + 2 + 3 = 17 values.
  void group(std::string_view thead, std::string_view ikp, i32 ncol, i32 nkeep, bool damaged = false) {
    vz::errmes_t e;
    vz::io::rewind(pwkun);
    pivot_records::write_name(pwkun, "TEST", "PIV1", e);
    pivot_records::write_name(pwkun, "TEST", thead, e);
    const ivec rows{1, 2, 2}, cols{1, 2, 3, 3};
    wr1i1b(pwkun, 3, rows.data(), 1, 3, 8000, "    ", e);
    wr1i1b(pwkun, 4, cols.data(), 1, ncol, 8000, "    ", e);
    pivot_records::write_name(pwkun, "TEST", ikp, e);
    // Row and column permutations, the block pointers of the two columns, one block of size 2,
    // and the number of blocks at 6T + 5.
    ivec keep{1, 2, 1, 2, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 2, -1, 1, 0, 0, 0};
    if (damaged) keep[3] = 1;  // the column permutation names column 1 twice
    wr1i1b(pwkun, 20, keep.data(), 1, nkeep, 8000, "    ", e);
    vz::io::flush(pwkun);
  }
  int read(i32& nkeep1, i32& nblocks, i32& nrows) {
    vz::errmes_t e;
    return exit_code_of([&] {
      kvsim5a(pwkun, 2, 3, false, "PIV1", false, nkeep1, nblocks, nrows, e);
      throw vz::ProcessExit{0};
    });
  }
};

TEST_F(PivotGroup, CountsAndRecordNamesAreChecked) {
  struct Case {
    const char* name;
    const char* thead;
    const char* ikp;
    i32 ncol, nkeep;
    int exit;
    const char* said;
  } cases[] = {
      {"a whole group", "MA48", "IKP1", 3, 17, 0, ""},
      {"one keep value more", "MA48", "IKP1", 3, 18, 1, "E-nkeep1 /= n1"},
      {"one keep value fewer: the count of blocks missing", "MA48", "IKP1", 3, 16, 4, "E-N1 problem"},
      {"a group of MA28 factors", "MA28", "IKP1", 3, 17, 4, "E-THEAD should be MA48"},
      {"the keep record of the other slot", "MA48", "IKP2", 3, 17, 4, "E-THEAD should be IKP1"},
      {"column indices for another LHS", "MA48", "IKP1", 4, 17, 1, "E-lhsnz /= n1"},
      {"a keep array that is no permutation", "MA48", "IKP1", 3, 17, 1,
       "E-The keep array on the pivot work file is damaged"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    prepare();
    clear_output();
    group(c.thead, c.ikp, c.ncol, c.nkeep, std::string_view(c.name).find("no permutation") != std::string_view::npos);
    i32 nkeep1 = 0, nblocks = 0, nrows = 0;
    EXPECT_EQ(read(nkeep1, nblocks, nrows), c.exit) << c.name << "\n" << out();
    if (c.exit == 0) {
      EXPECT_EQ(nkeep1, 17);
      EXPECT_EQ(nblocks, 1);
      EXPECT_EQ(nrows, 3);
      EXPECT_EQ(kvmnz::eqcol(3), 3);
    } else {
      EXPECT_NE(out().find(c.said), std::string::npos) << c.name << "\n" << out();
    }
  }
}

TEST_F(PivotReuse, ThePlainAnalysisAsksForLargerArrays) {
  kv48or::use48orig = true;
  vz::errmes_t e;
  kvmnz::allmnz("d", 15, 15, e);
  put(first_lhs());
  s.nd48a = true;
  s.lhsnz = p.lhsnz;
  kvsim5(s, e);
  EXPECT_TRUE(s.realnz);
  EXPECT_GT(s.nwmnz, 15);
  EXPECT_EQ(s.nwmnz, s.nwmnz1);
  EXPECT_NE(out().find(" [Calling MA48A.]"), std::string::npos);
  EXPECT_EQ(out().find("CPU time for MA48A"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
