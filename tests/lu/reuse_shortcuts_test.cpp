// The shortcuts of the reusing analysis must give exactly what the full analysis gives: the
// same analysis record, structure, saved pivots, messages and solution. Two of them: saved
// pivots replayed on plain column lists (whether every pivot passes or the reuse breaks off
// part way), and the block form copied from the last reusing call when the entry pattern and
// the reused orders are unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/state.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50_factorise.hpp"
#include "lu/ma50flo.hpp"
#include "lu/ma50flo_types.hpp"
#include "lu/pivot_replay.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "memory/kvmnz.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::lutool::coo_matrix;

// Everything an analysis, factorisation and solve leave behind.
struct outcome {
  std::vector<float> assembled;      // the values as the analysis assembled them behind the entries,
                                     // where anything after it reads them (readable_form)
  std::vector<std::uint32_t> stored;  // the bits of A(1..NE) after the factorisation
  std::vector<std::int32_t> analysis_info;  // INFO as the analysis left it
  std::vector<std::int32_t> info, keep, irn, jcn, pivots;
  std::vector<double> x;
  std::string messages;
  bool operator==(const outcome&) const = default;
};

// The outcomes of one sequence of calls against those of another, call by call (`what` names
// a call in the trace).
void expect_call_by_call(const std::vector<outcome>& got, const std::vector<outcome>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(std::string(what) + " " + std::to_string(k + 1));
    EXPECT_EQ(got[k], want[k]);
  }
}

// Values with a reproducible relative scatter; every zero_every-th value (if any) set to 0.
std::vector<double> scattered(const std::vector<double>& val, double scatter, std::uint32_t seed,
                              int zero_every = 0) {
  std::vector<double> out = val;
  for (std::size_t k = 0; k < out.size(); ++k) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    const double r = static_cast<double>(seed % 20001u) / 10000.0 - 1.0;
    out[k] *= 1.0 + scatter * r;
    if (zero_every > 0 && k % static_cast<std::size_t>(zero_every) == 0) out[k] = 0.0;
  }
  return out;
}

std::vector<fs::path> shared_matrices() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_MATRIX_DIR)))
    if (e.path().extension() == ".mtx") files.push_back(e.path());
  return files;
}

// Every shared matrix, read; a matrix that cannot be read is a failure of the calling test.
std::vector<coo_matrix> read_shared_matrices() {
  std::vector<coo_matrix> mats;
  for (const fs::path& f : shared_matrices()) {
    coo_matrix a;
    std::string err;
    if (!vz::lutool::read_matrix_market(f.string(), a, err)) {
      ADD_FAILURE() << f << ": " << err;
      return {};
    }
    mats.push_back(std::move(a));
  }
  return mats;
}

// The block form the analysis left in A(NE+1..2NE), where anything after it reads it: the
// factorisation that follows a reusing call takes its values from it (ma48mod::place_values)
// only where each position of the structure takes one entry and at most a quarter of them lie
// in the non-triangular blocks or off the diagonal blocks, and otherwise writes A(NE+1..2NE)
// over before it reads it; nothing else reads it. Then the form counts at the non-triangular
// blocks only, which the block analyses of the call itself read. Where it takes them, it takes
// those of the part off the diagonal blocks from the entries themselves: the form counts at
// the diagonal blocks' part, A(NE+1..NE+NZD).
std::vector<float> readable_form(const vz::farray<std::int32_t>& keep, std::int32_t n, std::int32_t ne) {
  const vz::ma48_keep_offsets off(n, n);
  const std::int32_t nzd = keep(off.iptrd + n + 1) - 1, nz = keep(off.iptro + n + 1) - 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> general;  // positions first .. end-1 of each
  std::int64_t moving = nz - nzd;
  for (std::int32_t jb = 1, j1 = 1; jb <= keep(off.kblock + 3); ++jb) {
    const std::int32_t nc = keep(off.nblock + 3 * jb);
    if (keep(off.mblock + 3 * jb) >= 0) {
      general.emplace_back(keep(off.iptrd + j1), keep(off.iptrd + j1 + nc));
      moving += general.back().second - general.back().first;
    }
    j1 += nc;
  }
  std::vector<float> form;
  if (nz == ne && 4 * moving <= ne) {
    for (std::int32_t q = ne + 1; q <= ne + nzd; ++q) form.push_back(kvmnz::eqcoef(q));
  } else {
    for (const auto& [first, end] : general)
      for (std::int32_t p = first; p < end; ++p) form.push_back(kvmnz::eqcoef(ne + p));
  }
  return form;
}

class ReuseShortcuts : public vz::test::VzTest {
 protected:
  // A clean library state, with the block form of a call that keeps its pattern copied from the
  // last call's (`copied`) or built again.
  static void clean_state(bool copied) {
    vz::state::reset_all();
    ma48mod::copy_unchanged_form = copied;
  }
  // Two calls on one pattern, then `write_over` (what a caller may write over between calls),
  // then the third call, whose outcome is returned: the block form copied from the last call
  // where it may be (`built` false) or always built. (Defined below, after open_lu.)
  template <class Write>
  outcome third_call_after(const coo_matrix& a, bool built, Write& write_over);
  // The same third call with the block form copied where it may be, then always built.
  template <class Write>
  std::array<outcome, 2> copied_and_built(const coo_matrix& a, Write&& write_over) {
    return {third_call_after(a, false, write_over), third_call_after(a, true, write_over)};
  }
  // Analyses (with the reuse flag as the earlier calls left it), factorises and solves.
  outcome step(vz::lutool::default_lu& lu, const coo_matrix& a, const std::vector<double>& values) {
    clear_output();
    outcome o;
    const std::int32_t status = lu.analyse(values);
    for (std::int32_t k = 1; k <= 12; ++k) o.analysis_info.push_back(lu.info()(k));
    if (status >= 0) o.assembled = readable_form(lu.keep(), a.nrows, a.nnz());
    if (status >= 0 && lu.factorise() >= 0) {
      for (std::int32_t k = 1; k <= a.nnz(); ++k) o.stored.push_back(std::bit_cast<std::uint32_t>(kvmnz::eqcoef(k)));
      std::vector<double> ones(static_cast<std::size_t>(a.nrows), 1.0);
      lu.solve(vz::lutool::multiply(a, ones), o.x, 1);
    }
    o.messages = out();
    for (std::int32_t k = 1; k <= 12; ++k) o.info.push_back(lu.info()(k));
    for (std::int32_t k = 1; k <= lu.keep().size(); ++k) o.keep.push_back(lu.keep()(k));
    for (std::int32_t k = 1; k <= a.nnz(); ++k) {
      o.irn.push_back(kvmnz::eqrow(k));
      o.jcn.push_back(kvmnz::eqcol(k));
    }
    for (std::int32_t b = 1; m_ma50flo::pivs.allocated() && b <= m_ma50flo::pivs.size(); ++b) {
      const m_ma50flo::pivot_save& ps = m_ma50flo::pivs(b);
      o.pivots.push_back(ps.nselect);
      for (std::int32_t k = 1; k <= ps.nselect; ++k) {
        o.pivots.push_back(ps.ipiv(k));
        o.pivots.push_back(ps.jpiv(k));
      }
    }
    return o;
  }
};

// Changes of the values between the first analysis and the reusing one, and the controls of
// the reusing one.
struct variant {
  const char* name;
  double scatter;      // relative random change of every value
  int zero_every;      // every k-th value becomes an explicit zero (0: none)
  float reuse_u;       // stability threshold of a reused pivot (negative: from the analysis)
  float eps_col;       // density threshold of the dense-column screening
  std::int32_t max_dense;
};

const variant variants[] = {
    {"same values", 0.0, 0, -1.0f, 0.05f, 45000},
    {"tiny change", 1e-6, 0, -1.0f, 0.05f, 45000},
    {"large change", 0.5, 0, -1.0f, 0.05f, 45000},
    {"explicit zeros", 0.0, 7, -1.0f, 0.05f, 45000},
    {"strict reuse threshold", 0.01, 0, 0.7f, 0.05f, 45000},
    {"reuse threshold 0.3", 0.05, 0, 0.3f, 0.05f, 45000},
    {"reuse threshold 0.5", 0.05, 0, 0.5f, 0.05f, 45000},
    {"reuse threshold 0.9", 0.05, 0, 0.9f, 0.05f, 45000},
    {"reuse threshold 0.97", 0.001, 0, 0.97f, 0.05f, 45000},
    {"eager dense screening", 1e-4, 0, -1.0f, 0.004f, 45000},
    {"dense screening limit", 0.0, 0, -1.0f, 0.004f, 2},
};

TEST_F(ReuseShortcuts, ReplayedPivotsGiveTheFullAnalysisResult) {
  const auto files = shared_matrices();
  ASSERT_FALSE(files.empty());
  int complete = 0, partial = 0;
  for (const fs::path& f : files) {
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    for (const variant& v : variants) {
      SCOPED_TRACE(f.filename().string() + ": " + v.name);
      outcome result[2];
      for (int replay = 0; replay < 2; ++replay) {
        vz::state::reset_all();
        m_ma50flo::lu_eps_col = v.eps_col;
        m_ma50flo::lu_max_col_dense = v.max_dense;
        m_ma50flo::replay_saved_pivots_first = replay == 1;
        vz::lutool::default_lu lu(a);
        m_ma50flo::attempt_reuse = false;
        EXPECT_GE(lu.analyse(a.val), 0);
        if (v.reuse_u >= 0.0f) m_ma50flo::lu_reuse_u = v.reuse_u;
        result[replay] = step(lu, a, scattered(a.val, v.scatter, 2463534242u, v.zero_every));
      }
      EXPECT_EQ(result[1], result[0]);
      if (result[0].messages.find(" ReUse of pivots successful") != std::string::npos) ++complete;
      if (result[0].messages.find(" Only part of previous pivots have been reused") != std::string::npos)
        ++partial;
    }
  }
  // Both ways through the replay were taken: to the end, and back to the full analysis.
  EXPECT_GT(complete, 0);
  EXPECT_GT(partial, 0);
}

// The same matrix with its entries in reverse order, or with one entry given twice (its value
// split).
coo_matrix reordered(const coo_matrix& a) {
  coo_matrix b = a;
  std::reverse(b.row.begin(), b.row.end());
  std::reverse(b.col.begin(), b.col.end());
  std::reverse(b.val.begin(), b.val.end());
  return b;
}
coo_matrix with_duplicate(const coo_matrix& a) {
  coo_matrix b = a;
  b.val[0] *= 0.25;
  b.row.push_back(a.row[0]);
  b.col.push_back(a.col[0]);
  b.val.push_back(a.val[0] * 0.75);
  return b;
}

TEST_F(ReuseShortcuts, CopiedBlockFormGivesTheBuiltOne) {
  const auto files = shared_matrices();
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    const coo_matrix forms[] = {a, reordered(a), with_duplicate(a)};
    // A run of steps: a fresh analysis, then reusing calls with new values, the pattern
    // changing now and then; a fresh analysis in the middle; two steps per pattern so that
    // the second can copy the form of the first.
    struct plan_step {
      int form;
      double scatter;
      bool fresh;
    };
    const plan_step plan[] = {{0, 0.0, true},   {0, 1e-3, false}, {0, 0.3, false},
                              {2, 1e-3, false}, {2, 1e-3, false}, {2, 0.5, false},
                              {0, 0.0, true},   {0, 1e-3, false}, {0, 1e-2, false},
                              {1, 1e-3, false}, {1, 0.0, false},  {0, 1e-3, false}};
    // Runs: the form always built; copied; copied, with every third analysis told that no
    // call follows (it keeps nothing, so the next call builds the form again).
    std::vector<outcome> runs[3];
    for (int variant = 0; variant < 3; ++variant) {
      vz::state::reset_all();
      ma48mod::copy_unchanged_form = variant >= 1;
      std::vector<vz::lutool::default_lu> lus;
      for (const coo_matrix& b : forms) lus.emplace_back(b);
      std::uint32_t seed = 88172645u;
      int k = 0;
      for (const plan_step& s : plan) {
        const coo_matrix& b = forms[s.form];
        if (s.fresh) m_ma50flo::attempt_reuse = false;
        ma48mod::keep_for_next_call = variant < 2 || ++k % 3 != 0;
        runs[variant].push_back(step(lus[static_cast<std::size_t>(s.form)], b,
                                     scattered(b.val, s.scatter, seed += 7919u)));
      }
    }
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
      SCOPED_TRACE(f.filename().string() + ", step " + std::to_string(k + 1));
      EXPECT_EQ(runs[1][k], runs[0][k]);
      EXPECT_EQ(runs[2][k], runs[0][k]);
    }
  }
}

// The same matrix with its entries in column order (their order within a column kept), and the
// same again with one entry given twice, the second right after the first.
coo_matrix column_ordered(const coo_matrix& a) {
  std::vector<std::size_t> at(a.row.size());
  for (std::size_t k = 0; k < at.size(); ++k) at[k] = k;
  std::stable_sort(at.begin(), at.end(), [&a](std::size_t x, std::size_t y) { return a.col[x] < a.col[y]; });
  coo_matrix b = a;
  for (std::size_t k = 0; k < at.size(); ++k) {
    b.row[k] = a.row[at[k]];
    b.col[k] = a.col[at[k]];
    b.val[k] = a.val[at[k]];
  }
  return b;
}
coo_matrix column_ordered_with_duplicate(const coo_matrix& a) {
  coo_matrix b = column_ordered(a);
  const std::size_t k = b.row.size() / 2;
  b.val[k] *= 0.25;
  b.row.insert(b.row.begin() + static_cast<std::ptrdiff_t>(k) + 1, b.row[k]);
  b.col.insert(b.col.begin() + static_cast<std::ptrdiff_t>(k) + 1, b.col[k]);
  b.val.insert(b.val.begin() + static_cast<std::ptrdiff_t>(k) + 1, b.val[k] * 3.0);
  return b;
}

// The same in column order with the last entry of the first column of two or more entries
// moved to the next column: the same rows, the same number of entries, other columns.
coo_matrix column_ordered_with_entry_moved(const coo_matrix& a) {
  coo_matrix b = column_ordered(a);
  for (std::size_t k = 1; k + 1 < b.col.size(); ++k) {
    if (b.col[k] == b.col[k - 1] && b.col[k + 1] == b.col[k] + 1) {
      b.col[k] = b.col[k + 1];
      break;
    }
  }
  return b;
}

// Entries given in column order are read as the column lists themselves, and kept as the starts
// of the columns for the next call's comparison: the analyses, the reusing ones and the
// factorisations and solves after them are those of the lists built, for entries in column order
// with and without a duplicate, with an entry moved to another column after the pattern it came
// from (which the next call must not take for it), and for others (which build the lists).
TEST_F(ReuseShortcuts, ColumnOrderedEntriesGiveWhatTheBuiltListsGive) {
  const auto files = shared_matrices();
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    const coo_matrix forms[] = {column_ordered(a), column_ordered_with_entry_moved(a), column_ordered(a),
                                column_ordered_with_duplicate(a), reordered(a)};
    ASSERT_NE(forms[1].col, forms[0].col);
    std::vector<outcome> runs[2];
    for (int variant = 0; variant < 2; ++variant) {
      vz::state::reset_all();
      ma48mod::lists_from_column_order = variant == 1;
      std::uint32_t seed = 2463534242u;
      std::vector<vz::lutool::default_lu> lus;
      for (const coo_matrix& b : forms) lus.emplace_back(b);
      m_ma50flo::attempt_reuse = false;
      for (std::size_t q = 0; q < lus.size(); ++q) {
        // The first step reuses what the last step of the form before kept, where it fits.
        const coo_matrix& b = forms[q];
        runs[variant].push_back(step(lus[q], b, b.val));
        runs[variant].push_back(step(lus[q], b, scattered(b.val, 1e-3, seed += 7919u)));
        m_ma50flo::attempt_reuse = false;
        runs[variant].push_back(step(lus[q], b, scattered(b.val, 0.3, seed += 7919u)));
      }
    }
    ma48mod::lists_from_column_order = true;
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
      SCOPED_TRACE(f.filename().string() + ", step " + std::to_string(k + 1));
      EXPECT_EQ(runs[1][k], runs[0][k]);
    }
  }
}

// A matrix of order n in column order: column j holds rows j, j+1, .., j+per_column-1 (those up
// to n), its diagonal dominant.
coo_matrix banded_in_column_order(std::int32_t n, std::int32_t per_column) {
  coo_matrix a;
  a.nrows = a.ncols = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = j; i < j + per_column && i <= n; ++i) {
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(i == j ? 4.0 * per_column : 1.0 / (1 + i - j));
    }
  }
  return a;
}

// The same with the last entry of the first column that ends before `from` and is followed by
// another of its own moved to column `to` (still in column order: no entry lies between).
coo_matrix last_entry_moved(const coo_matrix& a, std::int32_t from, std::int32_t to) {
  coo_matrix b = a;
  for (std::size_t k = b.col.size() - 1; k >= 1; --k) {
    if (b.col[k] < from && b.col[k - 1] == b.col[k] && (k + 1 == b.col.size() || b.col[k + 1] >= to)) {
      b.col[k] = to;
      break;
    }
  }
  return b;
}

// The columns of entries in column order are kept compactly when they allow it (a few entries
// per column) and as their columns' starts otherwise: in both forms, a call on the same rows with an entry moved to another column must not take the
// kept pattern, and one on the same pattern must. Each sequence of calls gives what it gives
// with the column lists built and the columns kept whole.
TEST_F(ReuseShortcuts, KeptColumnsOfEntriesInColumnOrderTellAMovedEntry) {
  struct pattern_case {
    const char* name;
    coo_matrix a, moved;
  };
  const coo_matrix sparse = banded_in_column_order(60, 3);
  const coo_matrix dense = banded_in_column_order(14, 9);
  const pattern_case cases[] = {
      {"few entries per column, to the next column", sparse, last_entry_moved(sparse, 30, 30)},
      {"few entries per column, to the last column", sparse, last_entry_moved(sparse, 61, 60)},
      {"many entries per column", dense, last_entry_moved(dense, 7, 7)},
      {"many entries per column, to the last column", dense, last_entry_moved(dense, 15, 14)},
  };
  for (const pattern_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.moved.col, c.a.col);
    ASSERT_TRUE(std::is_sorted(c.moved.col.begin(), c.moved.col.end()));
    std::vector<outcome> runs[2];
    for (int kept_whole = 0; kept_whole < 2; ++kept_whole) {
      vz::state::reset_all();
      ma48mod::lists_from_column_order = kept_whole == 0;
      vz::lutool::default_lu lu(c.a), lu_moved(c.moved);
      m_ma50flo::attempt_reuse = false;
      runs[kept_whole].push_back(step(lu, c.a, c.a.val));
      runs[kept_whole].push_back(step(lu, c.a, scattered(c.a.val, 1e-3, 2463534242u)));
      runs[kept_whole].push_back(step(lu_moved, c.moved, c.moved.val));
      runs[kept_whole].push_back(step(lu_moved, c.moved, scattered(c.moved.val, 1e-3, 88172645u)));
      runs[kept_whole].push_back(step(lu, c.a, c.a.val));
    }
    ma48mod::lists_from_column_order = true;
    // The same pattern again reuses the orders.
    EXPECT_NE(runs[0][1].messages.find(" Reusing strong connect permutations"), std::string::npos);
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
      SCOPED_TRACE("call " + std::to_string(k + 1));
      EXPECT_EQ(runs[0][k], runs[1][k]);
    }
  }
}

// The columns of entries in column order are kept as the steps from one entry's column to the
// next's, a byte each: a call whose columns take a step a whole byte longer (an entry 256 columns
// on, out of column order, and the step after it as much shorter) must not take the kept pattern.
// Its calls give what they give with the columns kept whole.
TEST_F(ReuseShortcuts, EntryAWholeByteOfColumnsOnIsNotTakenForTheKeptOne) {
  const coo_matrix a = banded_in_column_order(300, 3);
  coo_matrix moved = a;
  // The last entry of column 20, (22, 20), to column 276, which has rows 276 .. 278 only; it
  // stays between the rest of column 20 and column 21, so that the steps around it, 0 and 1,
  // become 256 and 1 - 256.
  std::size_t k = 0;
  while (!(moved.col[k] == 20 && moved.row[k] == 22)) ++k;
  moved.col[k] = 20 + 256;
  ASSERT_EQ(moved.col[k - 1], 20);
  ASSERT_EQ(moved.col[k + 1], 21);
  std::vector<outcome> runs[2];
  for (int kept_whole = 0; kept_whole < 2; ++kept_whole) {
    vz::state::reset_all();
    ma48mod::lists_from_column_order = kept_whole == 0;
    vz::lutool::default_lu lu(a), lu_moved(moved);
    m_ma50flo::attempt_reuse = false;
    runs[kept_whole].push_back(step(lu, a, a.val));
    runs[kept_whole].push_back(step(lu, a, scattered(a.val, 1e-3, 2463534242u)));
    runs[kept_whole].push_back(step(lu_moved, moved, moved.val));
    runs[kept_whole].push_back(step(lu, a, a.val));
  }
  ma48mod::lists_from_column_order = true;
  EXPECT_NE(runs[0][1].messages.find(" Reusing strong connect permutations"), std::string::npos);
  expect_call_by_call(runs[0], runs[1], "call");
}

// The replay keeps its work space between calls: blocks of every size one after another, and
// replays broken off part way, must leave nothing behind that changes a later call. One run
// over all matrices without a reset between them, alternating breaking and passing changes,
// against the same run with every block through the full analysis.
TEST_F(ReuseShortcuts, ReplayWorkSpaceCarriesNothingBetweenCalls) {
  std::vector<coo_matrix> mats = read_shared_matrices();
  ASSERT_FALSE(mats.empty());
  const double scatters[] = {0.0, 0.5, 1e-4, 0.9, 0.0};
  std::vector<outcome> runs[2];
  int partial = 0;
  for (int replay = 0; replay < 2; ++replay) {
    vz::state::reset_all();
    m_ma50flo::replay_saved_pivots_first = replay == 1;
    m_ma50flo::lu_reuse_u = 0.5f;
    std::uint32_t seed = 362436069u;
    for (int round = 0; round < 2; ++round) {
      for (const coo_matrix& a : mats) {
        vz::lutool::default_lu lu(a);
        m_ma50flo::attempt_reuse = false;
        runs[replay].push_back(step(lu, a, a.val));
        for (double s : scatters) {
          runs[replay].push_back(step(lu, a, scattered(a.val, s, seed += 104729u)));
          if (runs[replay].back().messages.find(" Only part of previous pivots have been reused") !=
              std::string::npos)
            ++partial;
        }
      }
    }
  }
  EXPECT_GT(partial, 0);
  expect_call_by_call(runs[1], runs[0], "step");
}

// A reusing call takes the final structure and the permutations into the store even where
// something else wrote over the store after the last factorisation: one entry of IRN, of the
// entry map in JCN, of the row and column permutations or of the column pointers in KEEP,
// written over, and the analysis, factorisation and solve are those on the store as the last
// factorisation left it.
struct open_lu : vz::lutool::default_lu {
  using default_lu::default_lu;
  vz::farray<std::int32_t>& keep_store() { return keep_; }
  vz::farray<float>& controls() { return cntl_; }
};

TEST_F(ReuseShortcuts, StoreWrittenOverSinceTheLastCallIsWrittenAgain) {
  std::vector<coo_matrix> mats = read_shared_matrices();
  ASSERT_FALSE(mats.empty());
  // Where the store is written over: IRN(k) or JCN(k), or KEEP(k), for k = first + the
  // matrix's order times order_times (the permutations are KEEP(1..2N), the column pointers
  // KEEP(4N+1..6N+2): those of the diagonal blocks' part, then those of the part off them).
  // The value there is written over by another (1 by 2, anything else by 1), or, with `by`
  // set, raised by it: a pointer a whole byte on changes the steps of the kept pointers (one
  // byte each where they are short) by as much, the lowest byte of each not at all.
  struct place {
    const char* name;
    int array;  // 0 IRN, 1 JCN, 2 KEEP
    std::int32_t first, order_times;
    std::int32_t by = 0;
  };
  const place places[] = {{"IRN, first entry", 0, 1, 0},    {"JCN, first entry", 1, 1, 0},
                          {"row permutation", 2, 1, 0},     {"column permutation", 2, 0, 2},
                          {"column pointers", 2, 1, 4},     {"column pointer of the second column", 2, 2, 4},
                          {"last column pointer", 2, 2, 6},
                          {"column pointer of the second column, a whole byte on", 2, 2, 4, 256}};
  int reused = 0;
  for (const place& w : places) {
    for (const coo_matrix& a : mats) {
      SCOPED_TRACE(std::string(w.name) + ", order " + std::to_string(a.nrows));
      outcome runs[2];
      for (int over = 0; over < 2; ++over) {
        vz::state::reset_all();
        open_lu lu(a);
        m_ma50flo::attempt_reuse = false;
        step(lu, a, a.val);
        if (over == 1) {
          const std::int32_t k = w.first + a.nrows * w.order_times;
          std::int32_t& at = w.array == 0 ? kvmnz::eqrow(k) : w.array == 1 ? kvmnz::eqcol(k) : lu.keep_store()(k);
          at = w.by != 0 ? at + w.by : at == 1 ? 2 : 1;
        }
        runs[over] = step(lu, a, scattered(a.val, 1e-3, 521288629u));
      }
      if (runs[0].messages.find(" ReUse of pivots successful") != std::string::npos) ++reused;
      EXPECT_EQ(runs[1], runs[0]);
    }
  }
  EXPECT_GT(reused, 0);
}

// An arrow matrix of order n: the diagonal, the first row and the first column; one strong
// component, whose factors keep the long first row and column.
coo_matrix arrow(std::int32_t n) {
  coo_matrix a;
  a.nrows = a.ncols = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      if (i != j && i != 1 && j != 1) continue;
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(i == j ? (i == 1 ? 4.0 * n : 4.0) : 1.0 + 1.0 / (i + j));
    }
  }
  return a;
}

// A full matrix of order n, its diagonal dominant.
coo_matrix full(std::int32_t n) {
  coo_matrix a;
  a.nrows = a.ncols = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(i == j ? 2.0 * n : 1.0 / (i + 2 * j));
    }
  }
  return a;
}

// The column pointers of the final structure are kept for the next call's comparison, a long
// column's apart from the short ones', or, when most columns are long, all of them as they
// are: a change of the pointers from one with a long column before it on (the long column one
// longer, every later one the same) is written over again, as one where the column before it
// changes.
TEST_F(ReuseShortcuts, ColumnPointersChangedAfterALongColumnAreWrittenAgain) {
  const struct {
    const char* name;
    coo_matrix a;
  } cases[] = {{"one long column", arrow(300)}, {"a column of 700 entries", arrow(700)}, {"long columns only", full(270)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coo_matrix& a = c.a;
    const std::int32_t n = a.nrows;
    // KEEP(4N+1 .. 6N+2): the column pointers of the diagonal blocks' part and then those of
    // the part off them, which never fall.
    const std::int32_t first = 4 * n + 1, last = 6 * n + 2;
    std::int32_t long_at = 0;  // the k of a pointer 255 or more past the one before
    outcome runs[3];
    for (int over = 0; over < 3; ++over) {
      vz::state::reset_all();
      open_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      step(lu, a, a.val);
      vz::farray<std::int32_t>& keep = lu.keep_store();
      for (std::int32_t k = first + 1; k <= last && long_at == 0; ++k)
        if (keep(k) - keep(k - 1) >= 255) long_at = k;
      ASSERT_GT(long_at, 0);
      if (over == 1)
        for (std::int32_t k = long_at; k <= last; ++k) keep(k) += 1;
      if (over == 2) keep(long_at - 1) -= 1;
      runs[over] = step(lu, a, scattered(a.val, 1e-3, 2463534242u));
      ASSERT_NE(runs[over].messages.find(" ReUse of pivots successful"), std::string::npos);
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
  }
}

// A lower triangular matrix is one triangular block, whose diagonals the analysis counts among
// the pivots when they are not zero: a reusing call counts them on its new values, an entry
// given twice on a diagonal summed first, whether the form is copied or built.
TEST_F(ReuseShortcuts, ReusingCallCountsTheTriangularDiagonalsOnItsValues) {
  struct values_case {
    const char* name;
    bool twice;              // the entry (2,2) given twice
    double d22a, d22b, d33;  // the values of the entries (2,2) and of (3,3)
    std::int32_t nonzero_diagonals;
  };
  const values_case cases[] = {{"every diagonal nonzero", false, 0.5, 0.0, 4.0, 4},
                               {"a diagonal entry zero", false, 0.5, 0.0, 0.0, 3},
                               {"given twice", true, 0.5, 0.25, 4.0, 4},
                               {"given twice, cancelling", true, 0.5, -0.5, 4.0, 3},
                               {"given twice, cancelling, and a zero", true, 0.75, -0.75, 0.0, 2}};
  for (const values_case& c : cases) {
    // Order 4, lower triangular, the diagonal from the fifth entry on.
    coo_matrix a;
    a.nrows = a.ncols = 4;
    a.row = {1, 2, 3, 4, 2, 3, 4, 4};
    a.col = {1, 1, 2, 3, 2, 3, 4, 1};
    a.val = {2.0, 1.0, 1.0, 1.0, 0.5, 4.0, 8.0, 1.0};
    if (c.twice) {
      a.row.insert(a.row.begin() + 5, 2);
      a.col.insert(a.col.begin() + 5, 2);
      a.val.insert(a.val.begin() + 5, 0.25);
    }
    std::vector<double> v = a.val;
    v[4] = c.d22a;
    if (c.twice) v[5] = c.d22b;
    v[c.twice ? 6 : 5] = c.d33;
    std::int32_t counted[2] = {-1, -1};
    for (int copy = 0; copy < 2; ++copy) {
      SCOPED_TRACE(std::string(c.name) + (copy == 1 ? ", form copied" : ", form built"));
      clean_state(copy == 1);
      vz::lutool::default_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      ASSERT_GE(lu.analyse(a.val), 0);
      ASSERT_EQ(lu.info()(5), 4);
      ASSERT_GE(lu.factorise(), 0);
      clear_output();
      ASSERT_GE(lu.analyse(v), 0);
      EXPECT_NE(out().find(" Reusing strong connect permutations"), std::string::npos) << out();
      counted[copy] = lu.info()(5);
    }
    EXPECT_EQ(counted[0], c.nonzero_diagonals) << c.name;
    EXPECT_EQ(counted[1], c.nonzero_diagonals) << c.name;
  }
}

// The same on a long triangular run (a lower bidiagonal matrix of order 300, the diagonals in
// runs of many columns): zero diagonals start from 0.0, so that a diagonal given as -0.0 is held
// as +0.0 in the copied form as in the built one, and a zero or a NaN is not counted. The
// copied form's values are those of the built form bit for bit, and the counts those of the
// diagonals given.
TEST_F(ReuseShortcuts, LongTriangularRunTakesItsZeroAndNaNDiagonalsAsTheBuiltForm) {
  constexpr std::int32_t n = 300;
  coo_matrix a;
  a.nrows = a.ncols = n;
  std::vector<std::size_t> diagonal(n + 1);  // diagonal[j]: the entry (j, j)
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = j; i <= std::min(j + 1, n); ++i) {
      if (i == j) diagonal[static_cast<std::size_t>(j)] = a.row.size();
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(i == j ? 2.0 + 0.125 * j : 1.0 / (i + j));
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<std::pair<std::int32_t, double>> given;  // diagonal (j, j) given this value
  } cases[] = {{"every diagonal nonzero", {}},
               {"a zero inside the run", {{130, 0.0}}},
               {"a negative zero inside the run", {{130, -0.0}}},
               {"a NaN inside the run", {{130, nan}}},
               {"negative zeros at both ends", {{1, -0.0}, {n - 10, -0.0}}},
               {"a NaN near the end and a zero at the start", {{n - 2, nan}, {1, 0.0}}}};
  for (const auto& c : cases) {
    std::vector<double> v = scattered(a.val, 1e-3, 2463534242u);
    for (const auto& [j, x] : c.given) v[diagonal[static_cast<std::size_t>(j)]] = x;
    const std::int32_t nonzero = n - static_cast<std::int32_t>(c.given.size());
    outcome runs[2];
    std::vector<std::uint32_t> bits[2];
    for (int copy = 0; copy < 2; ++copy) {
      SCOPED_TRACE(std::string(c.name) + (copy == 1 ? ", form copied" : ", form built"));
      clean_state(copy == 1);
      vz::lutool::default_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      step(lu, a, a.val);
      // INFO(5) of the analysis (the factorisation sets its own).
      ASSERT_GE(lu.analyse(v), 0);
      EXPECT_EQ(lu.info()(5), nonzero);
      clean_state(copy == 1);
      vz::lutool::default_lu again(a);
      m_ma50flo::attempt_reuse = false;
      step(again, a, a.val);
      runs[copy] = step(again, a, v);
      for (const float x : runs[copy].assembled) bits[copy].push_back(std::bit_cast<std::uint32_t>(x));
    }
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runs[0].assembled.size(), static_cast<std::size_t>(a.nnz()));
    EXPECT_EQ(bits[1], bits[0]);
    EXPECT_EQ(runs[1].info, runs[0].info);
    EXPECT_EQ(runs[1].keep, runs[0].keep);
    EXPECT_EQ(runs[1].messages, runs[0].messages);
  }
  ma48mod::copy_unchanged_form = true;
}

// Small blocks keep their column buckets as linked lists and take the simple column scans and
// updates, and their factorisation reads the steps through the pivot and pointer arrays; large
// blocks use the slot arrays and keep the step spans. Every block forced through the small
// forms gives what it gives through the large ones (analysis, factors, solution, messages):
// fresh analyses, reusing ones that pass or break off part way (with and without the replay),
// explicit zeros, eager dense screening, on the shared matrices and a generated system.
TEST_F(ReuseShortcuts, SmallAndLargeBlockFormsGiveTheSameResult) {
  std::vector<coo_matrix> mats = read_shared_matrices();
  ASSERT_FALSE(mats.empty());
  mats.push_back(vz::lutool::model_matrix(vz::lutool::model_shape_for_order(1500)));
  struct setting {
    bool replay;
    float eps_col;
  } const settings[] = {{false, 0.05f}, {true, 0.05f}, {true, 0.004f}};
  struct change {
    double scatter;
    int zero_every;
  } const changes[] = {{0.0, 0}, {0.5, 0}, {1e-4, 0}, {0.0, 7}, {0.9, 0}};
  const std::int32_t saved_columns = ma50flo_types::plain_block_columns;
  const std::int32_t saved_linked = ma50flo_types::linked_block_columns;
  const std::int32_t saved_rows = ma50_span_block_rows;
  std::vector<outcome> runs[2];
  int partial = 0, complete = 0;
  for (int small = 0; small < 2; ++small) {
    ma50flo_types::plain_block_columns = small == 1 ? 2147483647 : 0;
    ma50flo_types::linked_block_columns = small == 1 ? 2147483647 : 0;
    ma50_span_block_rows = small == 1 ? 2147483647 : 0;
    for (const setting& st : settings) {
      vz::state::reset_all();
      m_ma50flo::replay_saved_pivots_first = st.replay;
      m_ma50flo::lu_eps_col = st.eps_col;
      m_ma50flo::lu_reuse_u = 0.5f;
      std::uint32_t seed = 521288629u;
      for (const coo_matrix& a : mats) {
        vz::lutool::default_lu lu(a);
        m_ma50flo::attempt_reuse = false;
        runs[small].push_back(step(lu, a, a.val));
        for (const change& c : changes) {
          runs[small].push_back(step(lu, a, scattered(a.val, c.scatter, seed += 104729u, c.zero_every)));
          const std::string& said = runs[small].back().messages;
          if (said.find(" Only part of previous pivots have been reused") != std::string::npos) ++partial;
          if (said.find(" ReUse of pivots successful") != std::string::npos) ++complete;
        }
      }
    }
  }
  ma50flo_types::plain_block_columns = saved_columns;
  ma50flo_types::linked_block_columns = saved_linked;
  ma50_span_block_rows = saved_rows;
  EXPECT_GT(partial, 0);
  EXPECT_GT(complete, 0);
  expect_call_by_call(runs[1], runs[0], "step");
}

// x with A x = b for the n x n matrix a (values by rows), by Gaussian elimination with partial
// pivoting in double precision.
std::vector<double> gauss(std::size_t n, std::vector<double> a, std::vector<double> b) {
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
    for (std::size_t j = 0; j < n; ++j) std::swap(a[c * n + j], a[p * n + j]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (std::size_t j = c; j < n; ++j) a[r * n + j] -= f * a[c * n + j];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t r = n; r-- > 0;) {
    double s = b[r];
    for (std::size_t j = r + 1; j < n; ++j) s -= a[r * n + j] * x[j];
    x[r] = s / a[r * n + r];
  }
  return x;
}

// A reusing call on the same entry pattern whose block analysis, on the new values, keeps the
// order of a block's rows but takes its columns in another order: the final structure kept from
// the last call belongs to the old column order, so the form is built again. Two matrices, each
// analysed on its first values and then, reusing, on its second (some entries a thousand times
// smaller, others changed); the keep array of the copied form against that of the built one, and
// the solution against Gaussian elimination in double precision.
TEST_F(ReuseShortcuts, OtherColumnOrderOfABlockIsNotTakenForTheKeptOne) {
  struct change {
    std::int32_t n;
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;  // (row, column)
    std::vector<double> first, second;
  };
  const change changes[] = {
      {4,
       {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 4}},
       {2, -9, 4, -2, 8, -2, 7, -6, 7, -8, 1, 4, -3, -9},
       {-3, 2, -5, -2, 3, -5, 7, -0.006, -1, -0.008, 0.001, -9, -8, -0.009}},
      {5,
       {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 2}, {2, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 1}, {4, 3},
        {4, 4}, {4, 5}, {5, 2}, {5, 4}, {5, 5}},
       {4, 9, -3, -7, -6, 7, -7, 9, -8, 9, -6, 1, 1, -1, -1, -3, -9, 8, -5},
       {-1, 3, -3, -7, -6, 0.007, -7, 9, -8, 1, -0.006, -2, 1, -8, -1, -3, -7, -3, -5}}};
  for (const change& c : changes) {
    SCOPED_TRACE(c.n);
    const auto n = static_cast<std::size_t>(c.n);
    coo_matrix a;
    a.nrows = a.ncols = c.n;
    std::vector<double> dense(n * n, 0.0), b(n);
    for (std::size_t k = 0; k < c.entries.size(); ++k) {
      a.row.push_back(c.entries[k].first);
      a.col.push_back(c.entries[k].second);
      dense[static_cast<std::size_t>(c.entries[k].first - 1) * n + static_cast<std::size_t>(c.entries[k].second - 1)] =
          c.second[k];
    }
    for (std::size_t i = 0; i < n; ++i) b[i] = 1.0 + static_cast<double>(i);
    const std::vector<double> exact = gauss(n, dense, b);
    std::vector<std::int32_t> keeps[2];
    for (int copy = 0; copy < 2; ++copy) {
      clean_state(copy == 1);
      a.val = c.first;
      vz::lutool::default_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      ASSERT_GE(lu.analyse(c.first), 0);
      ASSERT_GE(lu.factorise(), 0);
      ASSERT_GE(lu.analyse(c.second), 0);
      ASSERT_GE(lu.factorise(), 0);
      std::vector<double> x;
      ASSERT_GE(lu.solve(b, x, 1), 0);
      EXPECT_LT(vz::lutool::relative_difference(x, exact), 1e-5) << "copied form: " << copy;
      for (std::int32_t k = 1; k <= lu.keep().size(); ++k) keeps[copy].push_back(lu.keep()(k));
    }
    EXPECT_EQ(keeps[1], keeps[0]);
  }
}

// The analysis of a pattern held in the caller's arrays gives what the analysis of the same
// pattern in IRN/JCN(1..NE) gives, call after call: a whole analysis, reusing calls, and, after
// another pattern was analysed in between, a call that finds its pattern unlike the kept one and
// analyses it whole. The caller's hook runs before every whole analysis and before no reusing
// one.
TEST_F(ReuseShortcuts, PatternInTheCallersArraysGivesThePatternInTheStore) {
  const auto files = shared_matrices();
  ASSERT_FALSE(files.empty());
  int reused_throughout = 0;  // matrices whose other calls all reused
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    const coo_matrix other = reordered(a);
    const std::int32_t n = a.nrows, ne = a.nnz();
    const std::int32_t la = 2 * ne + 10 * n + 1000;  // room for the block analyses too
    struct result {
      std::vector<std::int32_t> info, keep, irn, jcn;
      std::vector<float> values;
      bool operator==(const result&) const = default;
    };
    // Steps: the matrix (values scattered), or the other pattern analysed in between.
    const int steps[] = {0, 0, 0, 1, 0, 0};
    std::vector<result> runs[2];
    int wholes = 0;
    std::vector<bool> whole_at;  // of the calls on the caller's arrays
    for (int given = 0; given < 2; ++given) {
      vz::state::reset_all();
      vz::farray<float> cntl({5}), av({la});
      vz::farray<std::int32_t> icntl({9}), info({12}), irn({la}), jcn({ne + 1}), lindepj;
      vz::farray<std::int32_t> keep({static_cast<std::int64_t>(vz::ma48_keep_length(n, n, n, false))});
      ma48i(cntl.view(), icntl.view());
      float rinfo = 0.0f;
      const std::function<void()> count_whole = [&wholes] { ++wholes; };
      std::uint32_t seed = 0;
      for (const int s : steps) {
        const coo_matrix& b = s == 0 ? a : other;
        // New values that keep every pivot (a common power of two), so that the reusing calls
        // reuse.
        const double factor = std::ldexp(1.0, static_cast<int>(seed++ % 4u) - 1);
        std::vector<double> v = b.val;
        for (double& x : v) x *= factor;
        for (std::int32_t k = 1; k <= ne; ++k) av(k) = static_cast<float>(v[static_cast<std::size_t>(k - 1)]);
        for (std::int32_t k = ne + 1; k <= la; ++k) av(k) = 0.0f;
        if (given == 1 && s == 0) {
          ma48mod::ma48a_clean_given(n, n, ne, 1, la, av.view(), irn.view(), jcn.view(), keep.view(), cntl.view(),
                                     icntl.view(), info.view(), rinfo, lindepj, b.row.data(), b.col.data(), count_whole);
          whole_at.push_back(wholes > 0);
          wholes = 0;
        } else {
          std::copy(b.row.begin(), b.row.end(), irn.data());
          std::copy(b.col.begin(), b.col.end(), jcn.data());
          ma48mod::ma48a_clean(n, n, ne, 1, la, av.view(), irn.view(), jcn.view(), keep.view(), cntl.view(),
                               icntl.view(), info.view(), rinfo, lindepj);
        }
        ASSERT_GE(info(1), 0);
        result r;
        for (std::int32_t k = 1; k <= 12; ++k) r.info.push_back(info(k));
        for (std::int32_t k = 1; k <= keep.size(); ++k) r.keep.push_back(keep(k));
        for (std::int32_t k = 1; k <= ne; ++k) {
          r.irn.push_back(irn(k));
          r.jcn.push_back(jcn(k));
        }
        for (std::int32_t k = ne + 1; k <= 2 * ne; ++k) r.values.push_back(av(k));
        runs[given].push_back(r);
      }
    }
    ASSERT_EQ(runs[1].size(), runs[0].size());
    for (std::size_t k = 0; k < runs[0].size(); ++k) EXPECT_TRUE(runs[1][k] == runs[0][k]) << "step " << k + 1;
    // The first call and the one after the other pattern analyse whole; the others may reuse.
    ASSERT_EQ(whole_at.size(), 5u);
    EXPECT_TRUE(whole_at[0]);
    EXPECT_TRUE(whole_at[3]);
    if (!whole_at[1] && !whole_at[2] && !whole_at[4]) ++reused_throughout;
  }
  EXPECT_GT(reused_throughout, 0);
}

// After a reusing call the values may be put in the structure's order from the block form the
// analysis left (ma48mod::place_values) instead of by the factorisation through the entry map:
// the stored matrix, bit for bit, and everything else are the same either way, with the values
// changed or not, explicit zeros, a diagonal entry given as -0.0 (which the block form holds as
// +0.0), the triangular blocks' diagonals all above a tolerance or one of them below it (its
// block then factorised as a general one), and entries given in another order or with one
// given twice (which the factorisation then adds), and large changes whose replays break off
// part way (the blocks then analysed afresh, and the values taken through the entry map). Some
// of the calls place the values (not all can).
// Lower bidiagonal of order n with a strong component of k columns from `at` on for each block:
// full when k <= 8, otherwise tridiagonal with a corner entry in each of its first and last rows.
coo_matrix bidiagonal_with_blocks(std::int32_t n, const std::vector<std::pair<std::int32_t, std::int32_t>>& blocks) {
  coo_matrix a;
  a.nrows = a.ncols = n;
  const auto block_of = [&](std::int32_t i) -> const std::pair<std::int32_t, std::int32_t>* {
    for (const auto& b : blocks)
      if (i >= b.first && i < b.first + b.second) return &b;
    return nullptr;
  };
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const auto* bi = block_of(i);
      bool in = i == j || i == j + 1;
      if (!in && bi != nullptr && bi == block_of(j)) {
        const std::int32_t first = bi->first, last = bi->first + bi->second - 1;
        in = bi->second <= 8 || i == j - 1 || (i == first && j == last) || (i == last && j == first);
      }
      if (!in) continue;
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(i == j ? 4.0 + 0.125 * j : 1.0 / (i + j));
    }
  }
  return a;
}

// A change of the values for the placing tests, and the controls of the call that takes them.
struct placing_case {
  const char* name;
  double scatter;
  int zero_every;
  double diagonal;  // the diagonal entries of rows 3, 10, 17, ... times this (1: as they are)
  float tol;        // CNTL(4): the diagonals of triangular blocks must lie above it
  float reuse_u;    // stability threshold of a reused pivot (negative: from the analysis)
};

// A test's own value cases, then those every placing test runs: explicit zeros, a diagonal of
// -0.0, the triangular blocks' diagonals above a tolerance and one of them below it; and with
// `strict`, replays that break off part way (their blocks analysed afresh).
std::vector<placing_case> placing_cases(std::initializer_list<placing_case> own, bool strict) {
  std::vector<placing_case> cases(own);
  cases.insert(cases.end(), {{"explicit zeros", 1e-3, 5, 1.0, 0.0f, -1.0f},
                             {"diagonal -0.0", 1e-3, 0, -0.0, 0.0f, -1.0f},
                             {"diagonals above the tolerance", 1e-3, 0, 1.0, 1e-3f, -1.0f},
                             {"a diagonal below the tolerance", 1e-3, 0, 1.0 / 65536, 1e-3f, -1.0f}});
  if (strict) cases.push_back({"large change, strict reuse", 0.9, 0, 1.0, 0.0f, 0.9f});
  return cases;
}

// What the placing runs counted: calls that took the shortcut (by default, the block form's
// values), those among them with a diagonal below the tolerance, and calls whose replay broke off.
struct placing_counts {
  std::int64_t placed = 0, placed_below = 0;
  int broken = 0;
};

// The matrices the placing tests take: the shared ones (none when they cannot be read), and
// bidiagonal ones with a block of four at the end, in the middle (triangular columns after it)
// and at the start.
std::vector<coo_matrix> placing_matrices() {
  std::vector<coo_matrix> mats = read_shared_matrices();
  for (const std::int32_t at : {117, 60, 1}) mats.push_back(bidiagonal_with_blocks(120, {{at, 4}}));
  return mats;
}

// Each matrix, as given, with its entries in another order and with one given twice, under each
// case: the analysis, factorisation and solve by `step` (after a first call on the matrix's own
// values when `after_first`), once with every value put in place through the entry map and once
// with the block form's values taken, give the same outcome and bits of A(1..NE). Or the same for
// another shortcut of the factorisation after the analysis: `shortcut` its switch (which a reset
// turns on), `taken` its count of the calls that took it.
template <class Step>
placing_counts expect_placing_as_putting(Step&& step, const std::vector<coo_matrix>& mats,
                                         std::span<const placing_case> cases, std::uint32_t seed,
                                         bool after_first, bool& shortcut = ma48mod::place_after_reuse,
                                         const std::int64_t& taken = ma48mod::values_placed) {
  placing_counts counts;
  for (const coo_matrix& m : mats) {
    const coo_matrix forms[] = {m, reordered(m), with_duplicate(m)};
    for (const coo_matrix& a : forms) {
      for (const placing_case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(a.nrows) + ", " +
                     std::to_string(a.nnz()) + " entries");
        std::vector<double> v = scattered(a.val, c.scatter, seed, c.zero_every);
        for (std::size_t k = 0; k < v.size(); ++k)
          if (a.row[k] == a.col[k] && a.row[k] % 7 == 3) v[k] *= c.diagonal;
        outcome runs[2];
        std::vector<std::uint32_t> values[2];  // the bits of A(1..NE) after the factorisation
        for (int place = 0; place < 2; ++place) {
          vz::state::reset_all();
          shortcut = place == 1;
          open_lu lu(a);
          lu.controls()(4) = c.tol;
          m_ma50flo::attempt_reuse = false;
          if (after_first) step(lu, a, a.val);
          if (c.reuse_u >= 0.0f) m_ma50flo::lu_reuse_u = c.reuse_u;
          const std::int64_t before = taken;
          runs[place] = step(lu, a, v);
          values[place].resize(static_cast<std::size_t>(a.nnz()));
          std::memcpy(values[place].data(), kvmnz::eqcoef.data(), sizeof(float) * values[place].size());
          if (place == 0) {
            EXPECT_EQ(taken, before);
          }
          counts.placed += taken - before;
          if (c.diagonal != 1.0 && c.tol > 0.0f) counts.placed_below += taken - before;
        }
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_EQ(values[1], values[0]);
        if (runs[0].messages.find(" Only part of previous pivots have been reused") != std::string::npos)
          ++counts.broken;
      }
    }
  }
  return counts;
}

TEST_F(ReuseShortcuts, ValuesPlacedFromTheBlockFormAreThoseTheEntryMapGives) {
  const std::vector<coo_matrix> mats = placing_matrices();
  ASSERT_GT(mats.size(), 3u);  // the shared matrices were read
  const std::vector<placing_case> cases =
      placing_cases({{"same values", 0.0, 0, 1.0, 0.0f, -1.0f}, {"changed values", 1e-3, 0, 1.0, 0.0f, -1.0f}}, true);
  const auto by_step = [this](vz::lutool::default_lu& lu, const coo_matrix& a, const std::vector<double>& v) {
    return step(lu, a, v);
  };
  const placing_counts counts = expect_placing_as_putting(by_step, mats, cases, 88675123u, true);
  EXPECT_GT(counts.placed, 0);
  EXPECT_GT(counts.placed_below, 0);
  EXPECT_GT(counts.broken, 0);
}

// A fresh analysis leaves the block form's values for the factorisation that follows, which
// takes them instead of putting every value in place through the entry map: what it stores and
// what it finds is what it stores and finds when it puts them in place itself, whether the
// triangular blocks' diagonals all lie above the tolerance or one of them is -0.0 or below it,
// and with entries given in another order or with one given twice.
TEST_F(ReuseShortcuts, FactorisationAfterAFreshAnalysisTakesTheBlockFormAsPlacingEveryValue) {
  const std::vector<coo_matrix> mats = placing_matrices();
  ASSERT_GT(mats.size(), 3u);  // the shared matrices were read
  const std::vector<placing_case> cases = placing_cases({{"as given", 1e-3, 0, 1.0, 0.0f, -1.0f}}, false);
  const auto by_step = [this](vz::lutool::default_lu& lu, const coo_matrix& a, const std::vector<double>& v) {
    return step(lu, a, v);
  };
  EXPECT_GT(expect_placing_as_putting(by_step, mats, cases, 362436069u, false).placed, 0);
}

// A factorisation that puts the values in place itself through the entry map after an analysis
// takes the analysis's count of the triangular blocks' diagonals above the tolerance instead of
// testing each of them again (ma48mod::diagonals_from_analysis): what it stores and finds is what
// it stores and finds when it tests them, after a fresh analysis and after a reusing one (whose
// replays may break off), with the values placed from the block form where they may be or never,
// whether the diagonals all lie above the tolerance or one of them is -0.0 or below it (its block
// then factorised as a general one), and with entries given in another order or with one given
// twice. Some calls take the count (not all can).
TEST_F(ReuseShortcuts, DiagonalsCountedByTheAnalysisAreThoseTheFactorisationTests) {
  const std::vector<coo_matrix> mats = placing_matrices();
  ASSERT_GT(mats.size(), 3u);  // the shared matrices were read
  const std::vector<placing_case> cases = placing_cases({{"changed values", 1e-3, 0, 1.0, 0.0f, -1.0f}}, true);
  for (const bool placing : {true, false}) {
    for (const bool after_first : {false, true}) {
      SCOPED_TRACE(std::string(placing ? "values placed where they may be" : "values never placed") +
                   (after_first ? ", reusing call" : ", fresh call"));
      const auto by_step = [this, placing](vz::lutool::default_lu& lu, const coo_matrix& a, const std::vector<double>& v) {
        ma48mod::place_after_reuse = placing;
        return step(lu, a, v);
      };
      const placing_counts counts = expect_placing_as_putting(by_step, mats, cases, 521288629u, after_first,
                                                              ma48mod::diagonals_from_analysis, ma48mod::diagonals_taken);
      EXPECT_GT(counts.placed, 0);
    }
  }
}

// What a reusing call and the factorisation after it read of the store behind the entries,
// A(NE+1..), they write first: the block form, where the values are placed from it, or where
// the block analyses read it at the non-triangular blocks, and the factorisation's own copy of
// the values. The store behind the entries written over with NaNs or with huge values before
// the call gives what the store as the last factorisation left it gives: analysis, stored
// matrix, factors, solution and messages. On matrices whose values may be placed from the form
// and on others with too many entries in non-triangular blocks for that (where the call puts
// the form in place at those blocks only), as given, in another order and with an entry given
// twice, under the placing tests' value cases (replays that break off among them).
TEST_F(ReuseShortcuts, StoreBehindTheEntriesIsWrittenBeforeAReusingCallReadsIt) {
  std::vector<coo_matrix> mats = placing_matrices();
  ASSERT_GT(mats.size(), 3u);  // the shared matrices were read
  // Blocks of 30 and 40 columns among triangular runs, and one of 60 at the start.
  mats.push_back(bidiagonal_with_blocks(160, {{20, 40}, {100, 30}}));
  mats.push_back(bidiagonal_with_blocks(160, {{1, 60}}));
  const std::vector<placing_case> cases = placing_cases({{"changed values", 1e-3, 0, 1.0, 0.0f, -1.0f}}, true);
  const float poisons[] = {std::numeric_limits<float>::quiet_NaN(), 1e30f};
  int whole = 0, in_part = 0;  // reusing calls that left the block form whole, and in part
  for (const coo_matrix& m : mats) {
    const coo_matrix forms[] = {m, reordered(m), with_duplicate(m)};
    for (const coo_matrix& a : forms) {
      for (const placing_case& c : cases) {
        for (const float poison : poisons) {
          SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(a.nrows) + ", " +
                       std::to_string(a.nnz()) + " entries, written over with " + std::to_string(poison));
          std::vector<double> v = scattered(a.val, c.scatter, 2147483647u, c.zero_every);
          for (std::size_t k = 0; k < v.size(); ++k)
            if (a.row[k] == a.col[k] && a.row[k] % 7 == 3) v[k] *= c.diagonal;
          outcome runs[2];
          for (int over = 0; over < 2; ++over) {
            vz::state::reset_all();
            open_lu lu(a);
            lu.controls()(4) = c.tol;
            m_ma50flo::attempt_reuse = false;
            step(lu, a, a.val);
            if (c.reuse_u >= 0.0f) m_ma50flo::lu_reuse_u = c.reuse_u;
            if (over == 1) std::fill(kvmnz::eqcoef.data() + a.nnz(), kvmnz::eqcoef.data() + kvmnz::len_eqcoef(), poison);
            runs[over] = step(lu, a, v);
            if (over == 1) ++(ma48mod::form_left_whole ? whole : in_part);
          }
          ASSERT_FALSE(runs[0].stored.empty());
          EXPECT_EQ(runs[1], runs[0]);
        }
      }
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(in_part, 0);
}

// The same matrix with its middle entry moved to the first row after its own (cyclically) that
// its column lacks: the same number of entries, another pattern.
coo_matrix middle_entry_moved_in_its_column(const coo_matrix& a) {
  coo_matrix b = a;
  const std::size_t k = b.row.size() / 2;
  const auto taken = [&b, k](std::int32_t i) {
    for (std::size_t q = 0; q < b.row.size(); ++q)
      if (b.col[q] == b.col[k] && b.row[q] == i) return true;
    return false;
  };
  std::int32_t i = b.row[k];
  do i = i % b.nrows + 1;
  while (taken(i) && i != b.row[k]);
  b.row[k] = i;
  return b;
}

// A call that may reuse the last analysis's structure gathers the block form's values before it
// checks the pattern; one whose pattern turns out to differ (an entry moved within its column,
// the same number of entries) assembles the form itself over what the gather wrote. Calls that
// go from one pattern to the other and back, with the store behind the entries written over with
// NaNs before each, give what they give with the form always built: analysis, stored matrix,
// factors, solution and messages. On matrices whose values may be placed (which the gather takes
// whole) and on others.
TEST_F(ReuseShortcuts, PatternRefusedAfterTheGatherGivesTheBuiltForm) {
  std::vector<coo_matrix> mats = placing_matrices();
  ASSERT_GT(mats.size(), 3u);  // the shared matrices were read
  int gathered_then_refused = 0;
  for (const coo_matrix& a : mats) {
    const coo_matrix moved = middle_entry_moved_in_its_column(a);
    ASSERT_NE(moved.row, a.row);
    ASSERT_EQ(moved.nnz(), a.nnz());
    SCOPED_TRACE("order " + std::to_string(a.nrows) + ", " + std::to_string(a.nnz()) + " entries");
    std::vector<outcome> runs[2];  // the block form copied where it may be; always built
    for (int built = 0; built < 2; ++built) {
      clean_state(built == 0);
      vz::lutool::default_lu lu(a), lu_moved(moved);
      m_ma50flo::attempt_reuse = false;
      runs[built].push_back(step(lu, a, a.val));
      std::uint32_t seed = 2463534242u;
      const std::pair<vz::lutool::default_lu*, const coo_matrix*> calls[] = {
          {&lu, &a}, {&lu_moved, &moved}, {&lu_moved, &moved}, {&lu, &a}};
      // The call before placed its values (so that this one gathers them whole), on the pattern
      // `before` (another one: this one refuses the kept pattern).
      bool placed_before = false;
      const coo_matrix* before = &a;
      for (const auto& [l, b] : calls) {
        std::fill(kvmnz::eqcoef.data() + b->nnz(), kvmnz::eqcoef.data() + kvmnz::len_eqcoef(),
                  std::numeric_limits<float>::quiet_NaN());
        const std::int64_t placed = ma48mod::values_placed;
        runs[built].push_back(step(*l, *b, scattered(b->val, 1e-3, seed += 7919u)));
        if (built == 0 && placed_before && b != before) ++gathered_then_refused;
        placed_before = ma48mod::values_placed > placed;
        before = b;
      }
    }
    ma48mod::copy_unchanged_form = true;
    expect_call_by_call(runs[0], runs[1], "call");
  }
  EXPECT_GT(gathered_then_refused, 0);
}

// A matching taken again on a pattern that has lost one of its matched entries and gives another
// one twice (whose second goes to the first's place, which leaves the place the lost one needs):
// the column that lost it keeps its place on the diagonal of a triangular block, which takes no
// entry and holds 0.0. The next call on that pattern, which copies the block form, gives what
// building it gives, whether the entry lost is in a triangular column before the block of four,
// after it, or in the first or last column.
TEST_F(ReuseShortcuts, DiagonalThatTakesNoEntryIsCopiedAsItIsBuilt) {
  const coo_matrix a = bidiagonal_with_blocks(64, {{30, 4}});
  for (const std::int32_t lost : {1, 12, 50, 64}) {
    SCOPED_TRACE("diagonal of column " + std::to_string(lost) + " lost");
    coo_matrix b;
    b.nrows = a.nrows, b.ncols = a.ncols;
    for (std::size_t k = 0; k < a.row.size(); ++k) {
      if (a.row[k] == lost && a.col[k] == lost) continue;
      b.row.push_back(a.row[k]);
      b.col.push_back(a.col[k]);
      b.val.push_back(a.val[k]);
      if (a.row[k] == 6 && a.col[k] == 5) {
        b.row.push_back(6);
        b.col.push_back(5);
        b.val.push_back(0.5);
      }
    }
    ASSERT_EQ(b.nnz(), a.nnz());
    std::vector<outcome> runs[2];  // the block form copied where it may be; always built
    for (int built = 0; built < 2; ++built) {
      vz::state::reset_all();
      ma48mod::copy_unchanged_form = built == 0;
      open_lu first(a), later(b);
      m_ma50flo::attempt_reuse = false;
      runs[built].push_back(step(first, a, a.val));
      runs[built].push_back(step(later, b, scattered(b.val, 1e-3, 2463534242u)));
      runs[built].push_back(step(later, b, scattered(b.val, 2e-3, 3141592653u)));
      // The second call took the first one's matching, which the pattern no longer holds.
      EXPECT_NE(runs[built][1].messages.find(" Reusing permutations for zero free diagonal"), std::string::npos);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t k = 0; k < runs[0].size(); ++k) EXPECT_EQ(runs[0][k], runs[1][k]) << "call " << k + 1;
  }
  ma48mod::copy_unchanged_form = true;
}

template <class Write>
outcome ReuseShortcuts::third_call_after(const coo_matrix& a, bool built, Write& write_over) {
  clean_state(!built);
  open_lu lu(a);
  m_ma50flo::attempt_reuse = false;
  step(lu, a, a.val);
  step(lu, a, scattered(a.val, 1e-3, 362436069u));
  write_over();
  return step(lu, a, scattered(a.val, 2e-3, 521288629u));
}

// The matching kept for the next call is compared with the one a caller may have written over
// since the last call. A change of the step from one row's column to the next's only (every
// later column moved by the same amount, which is no permutation: the next call makes a
// matching of its own), at a step that falls or is long or at a short one, or of the first
// row's column, is seen, and the call gives what one that builds its block form gives.
TEST_F(ReuseShortcuts, MatchingWrittenOverSinceTheLastCallIsNotTaken) {
  // Bidiagonal, with a block of four, and rows 10 and 40 swapped: the matching falls where
  // they are.
  coo_matrix a = bidiagonal_with_blocks(128, {{60, 4}});
  for (std::int32_t& i : a.row) i = i == 10 ? 40 : i == 40 ? 10 : i;
  const std::int32_t n = a.nrows;
  enum class change { none, step_set_aside, short_step, first };
  const struct {
    const char* name;
    change what;
  } cases[] = {{"nothing changed", change::none},
               {"a step that falls or is long", change::step_set_aside},
               {"a short step", change::short_step},
               {"the first row's column", change::first}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<outcome, 2> runs = copied_and_built(a, [&] {
      vz::farray<std::int32_t>& d = ma48mod::diag_perm;
      ASSERT_TRUE(d.allocated());
      ASSERT_EQ(d.size(), n);
      // From row `from` on, every column one further: the step into row `from` alone changes.
      std::int32_t from = 0, apart = 0;  // apart: the steps that fall or are long
      for (std::int32_t i = 2; i <= n; ++i) {
        const bool set_aside = d(i) < d(i - 1) || d(i) - d(i - 1) >= 255;
        apart += set_aside ? 1 : 0;
        if (from == 0 && set_aside == (c.what == change::step_set_aside)) from = i;
      }
      ASSERT_GT(apart, 0);
      if (c.what == change::first) from = 1;
      ASSERT_GT(from, 0);
      if (c.what != change::none)
        for (std::int32_t i = from; i <= n; ++i) d(i) += 1;
    });
    if (HasFatalFailure()) return;
    for (const outcome& r : runs) {
      const bool kept_taken = r.messages.find(" Reusing permutations for zero free diagonal") != std::string::npos;
      EXPECT_EQ(kept_taken, c.what == change::none);
    }
    EXPECT_EQ(runs[0], runs[1]);
  }
  ma48mod::copy_unchanged_form = true;
}

// The block form's order and its block starts kept for the next call are compared with those a
// caller may have written over since the last call, as the matching is: two places of the order
// swapped (the pattern then no longer fits the blocks, and the call says so), the first or the
// last block start that can move one place on, or every start from one in the middle on one
// place further (the step into it alone changes, from 1 to 2), is seen, and the call gives what
// one that builds its block form gives. Block forms of one column in most blocks (the starts
// kept by their steps that are not 1 alone), with the blocks of more in the first stretch of
// steps the copy counts at once or in later ones too, and one with blocks of two columns in
// every fourth place (too many steps of 2 for that: kept by the byte of each step); each has a
// block of more than one column at both ends, so that the starts moved stay inside the order.
TEST_F(ReuseShortcuts, BlockFormOrderWrittenOverSinceTheLastCallIsNotTaken) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (std::int32_t at = 1; at + 1 <= 128; at += 4) pairs.push_back({at, 2});
  pairs.push_back({127, 2});
  const struct {
    const char* name;
    coo_matrix a;
  } mats[] = {{"few blocks of more than one column", bidiagonal_with_blocks(128, {{1, 3}, {20, 3}, {60, 4}, {125, 4}})},
              {"such blocks far apart", bidiagonal_with_blocks(3000, {{1, 3}, {20, 3}, {1500, 4}, {2600, 3}, {2997, 4}})},
              {"a block of two columns in every fourth place", bidiagonal_with_blocks(128, pairs)}};
  enum class change { none, order_swapped, first_start_moved, last_start_moved, later_starts_moved };
  const struct {
    const char* name;
    change what;
  } cases[] = {{"nothing changed", change::none},
               {"the first and the last place of the order swapped", change::order_swapped},
               {"the first block start that can move one place on", change::first_start_moved},
               {"the last block start that can move one place on", change::last_start_moved},
               {"every start from one in the middle on one place further", change::later_starts_moved}};
  const char* const refused = " Failed reusing strong connect permutation";
  for (const auto& m : mats) {
    SCOPED_TRACE(m.name);
    const coo_matrix& a = m.a;
    const std::int32_t n = a.nrows;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::array<outcome, 2> runs = copied_and_built(a, [&] {
        vz::farray<std::int32_t>& order = ma48mod::strong_perm;
        vz::farray<std::int32_t>& starts = ma48mod::block_starts;
        ASSERT_TRUE(order.allocated());
        ASSERT_EQ(order.size(), n);
        ASSERT_TRUE(starts.allocated());
        if (c.what == change::order_swapped) std::swap(order(1), order(n));
        // A start that can move one place on and stay below the next one.
        const auto can_move = [&](std::int32_t b) { return starts(b) + 1 < starts(b + 1); };
        if (c.what == change::first_start_moved) {
          std::int32_t b = 2;
          while (b < starts.size() && !can_move(b)) ++b;
          ASSERT_LT(b, starts.size());
          starts(b) += 1;
        }
        if (c.what == change::last_start_moved) {
          std::int32_t b = starts.size() - 1;
          while (b > 1 && !can_move(b)) --b;
          ASSERT_GT(b, 1);
          starts(b) += 1;
        }
        if (c.what == change::later_starts_moved) {
          std::int32_t b = starts.size() / 2;
          while (b < starts.size() && starts(b) - starts(b - 1) != 1) ++b;
          ASSERT_LT(b, starts.size());
          ASSERT_LT(starts(starts.size()), n);
          for (std::int32_t q = b; q <= starts.size(); ++q) starts(q) += 1;
        }
      });
      if (HasFatalFailure()) return;
      if (c.what == change::none || c.what == change::order_swapped) {
        for (const outcome& r : runs) EXPECT_EQ(r.messages.find(refused) != std::string::npos, c.what == change::order_swapped);
      }
      EXPECT_EQ(runs[0], runs[1]);
    }
  }
  ma48mod::copy_unchanged_form = true;
}

// A reusing call whose values make a non-triangular block take other pivots goes on to the whole
// analysis, and then reuses that one: a cycle of eight columns (each column its diagonal and the
// row below it, the last column the first row) whose diagonal dominates first and whose other
// entries then do (so that no pivot of the one is stable in the other), before a column of a
// triangular block. Each call, the form copied, gives what it gives with the form always built,
// and the solution is the one the right-hand side was made from.
TEST_F(ReuseShortcuts, ReuseWhoseBlockOrdersChangeGivesTheBuiltForm) {
  constexpr std::int32_t cycle = 8;
  coo_matrix a;
  a.nrows = a.ncols = cycle + 1;
  for (std::int32_t j = 1; j <= cycle; ++j) {
    a.row.insert(a.row.end(), {j, j % cycle + 1});
    a.col.insert(a.col.end(), {j, j});
  }
  a.row.insert(a.row.end(), {1, cycle + 1});
  a.col.insert(a.col.end(), {cycle + 1, cycle + 1});
  const auto values = [](double diagonal, double off) {
    std::vector<double> v;
    for (std::int32_t j = 1; j <= cycle; ++j) v.insert(v.end(), {diagonal * (1.0 + 0.125 * j), off});
    v.insert(v.end(), {1.0, 3.0});
    return v;
  };
  const std::vector<double> diagonal_first = values(4.0, 1e-3), off_first = values(1e-3, 4.0);
  a.val = diagonal_first;
  // The values of each call after the first: the same dominance, the other one, that one again.
  const std::vector<double> calls[] = {values(4.5, 2e-3), off_first, values(2e-3, 4.5), diagonal_first};
  std::vector<outcome> runs[2];  // the form copied where it may be; always built
  for (int built = 0; built < 2; ++built) {
    clean_state(built == 0);
    vz::lutool::default_lu lu(a);
    m_ma50flo::attempt_reuse = false;
    runs[built].push_back(step(lu, a, a.val));
    for (const std::vector<double>& v : calls) {
      coo_matrix b = a;
      b.val = v;
      runs[built].push_back(step(lu, b, v));
      // The solve is of b x = b 1.
      ASSERT_EQ(runs[built].back().x.size(), static_cast<std::size_t>(cycle + 1));
      for (double x : runs[built].back().x) EXPECT_NEAR(x, 1.0, 1e-5);
    }
  }
  ASSERT_EQ(runs[1].size(), runs[0].size());
  for (std::size_t k = 0; k < runs[0].size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k + 1));
    EXPECT_EQ(runs[0][k], runs[1][k]);
  }
  // The block's pivots are those of the dominance of each call: the same for the first two, others
  // for the third and the fourth, the first again for the fifth.
  EXPECT_EQ(runs[0][1].pivots, runs[0][0].pivots);
  EXPECT_NE(runs[0][2].pivots, runs[0][1].pivots);
  EXPECT_EQ(runs[0][3].pivots, runs[0][2].pivots);
  EXPECT_NE(runs[0][4].pivots, runs[0][3].pivots);
  ma48mod::copy_unchanged_form = true;
}


// The replays' lists take their room past the entries: in the block form's rows outside the
// rows of the non-triangular blocks, which the replays still read, or in the values past the
// block form, where the last factorisation's factors lie. Blocks at the start of the form,
// between short triangular runs, a sparse block of 150 columns (whose lists are the longest),
// and a regional system whose one large block leaves the form no spare room but whose factors
// fill the store, over calls in a row whose replays run to the end or break off before it:
// each call gives what the full block analysis gives, and the lists lay in that room.
TEST_F(ReuseShortcuts, ReplaysWithTheirListsInTheBlockFormsRoomGiveTheFullAnalysisResult) {
  std::vector<coo_matrix> mats = read_shared_matrices();
  ASSERT_FALSE(mats.empty());
  mats.push_back(bidiagonal_with_blocks(120, {{3, 4}, {60, 4}}));
  mats.push_back(bidiagonal_with_blocks(4000, {{1, 150}}));
  mats.push_back(bidiagonal_with_blocks(4000, {{5, 150}, {3000, 4}}));
  mats.push_back(bidiagonal_with_blocks(4000, {{3, 4}, {2500, 150}}));
  mats.push_back(bidiagonal_with_blocks(4000, {{3851, 150}}));
  vz::lutool::econ_shape shape;
  shape.order = 3000;
  mats.push_back(vz::lutool::econ_matrix(shape));
  const double scatters[] = {1e-3, 0.0, 0.9, 1e-4, 0.5};
  std::vector<outcome> runs[2];  // the full block analyses; the replays
  int partial = 0;
  std::int64_t lent = 0, lent_regional = 0;
  for (int replay = 0; replay < 2; ++replay) {
    const std::int64_t lent_before = m_ma50flo::replays_in_lent_room();
    std::uint32_t seed = 521288629u;
    for (const coo_matrix& a : mats) {
      const std::int64_t lent_matrix = m_ma50flo::replays_in_lent_room();
      // Each matrix from a clean state: the replays' need of an earlier, larger one is not known.
      vz::state::reset_all();
      m_ma50flo::replay_saved_pivots_first = replay == 1;
      m_ma50flo::lu_reuse_u = 0.5f;
      vz::lutool::default_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      runs[replay].push_back(step(lu, a, a.val));
      for (double s : scatters) {
        runs[replay].push_back(step(lu, a, scattered(a.val, s, seed += 7919u)));
        if (runs[replay].back().messages.find(" Only part of previous pivots have been reused") != std::string::npos)
          ++partial;
      }
      if (&a == &mats.back()) lent_regional = m_ma50flo::replays_in_lent_room() - lent_matrix;
    }
    if (replay == 0) {
      EXPECT_EQ(m_ma50flo::replays_in_lent_room(), lent_before);
    }
    lent = m_ma50flo::replays_in_lent_room() - lent_before;
  }
  EXPECT_GT(partial, 0);
  EXPECT_GT(lent, 0);
  // Each call after the regional system's first replays its pivots, every time in that room
  // (not only the first replay, which does not yet know what its lists take).
  EXPECT_EQ(lent_regional, static_cast<std::int64_t>(std::size(scatters)));
  expect_call_by_call(runs[1], runs[0], "call");
}

}  // namespace VZ_TEST_FILE
}  // namespace
