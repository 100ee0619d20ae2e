// The replay of saved pivots must give exactly what the full block analysis gives with reuse
// on: the same analysis record, structure, saved pivots, messages and solution, whether every
// saved pivot passes or the reuse breaks off part way.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "equations/kvmnz.hpp"
#include "lu/ma50flo.hpp"
#include "lu/pivot_replay.hpp"
#include "lu_default_path.hpp"
#include "support/vz_test.hpp"

namespace {

namespace fs = std::filesystem;
using vz::lutool::coo_matrix;

// Everything a reusing analysis, factorisation and solve leave behind.
struct outcome {
  std::vector<std::int32_t> info, keep, irn, jcn, pivots;
  std::vector<double> x;
  std::string messages;
  bool operator==(const outcome&) const = default;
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
    {"eager dense screening", 1e-4, 0, -1.0f, 0.004f, 45000},
    {"dense screening limit", 0.0, 0, -1.0f, 0.004f, 2},
};

std::vector<double> changed_values(const coo_matrix& a, const variant& v) {
  std::vector<double> out = a.val;
  std::uint32_t seed = 2463534242u;
  for (std::size_t k = 0; k < out.size(); ++k) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    const double r = static_cast<double>(seed % 20001u) / 10000.0 - 1.0;
    out[k] *= 1.0 + v.scatter * r;
    if (v.zero_every > 0 && k % static_cast<std::size_t>(v.zero_every) == 0) out[k] = 0.0;
  }
  return out;
}

class PivotReplay : public vz::test::VzTest {
 protected:
  outcome run(const coo_matrix& a, const variant& v, bool replay);
};

outcome PivotReplay::run(const coo_matrix& a, const variant& v, bool replay) {
  vz::state::reset_all();
  m_ma50flo::lu_eps_col = v.eps_col;
  m_ma50flo::lu_max_col_dense = v.max_dense;
  m_ma50flo::replay_saved_pivots_first = replay;
  vz::lutool::default_lu lu(a);
  m_ma50flo::attempt_reuse = false;
  EXPECT_GE(lu.analyse(a.val), 0);
  if (v.reuse_u >= 0.0f) m_ma50flo::lu_reuse_u = v.reuse_u;
  clear_output();
  outcome o;
  const std::int32_t status = lu.analyse(changed_values(a, v));
  if (status >= 0 && lu.factorise() >= 0) {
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

TEST_F(PivotReplay, GivesTheFullAnalysisResultOnTheSharedMatrices) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_SHARED_DIR) / "matrices"))
    if (e.path().extension() == ".mtx") files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  int complete = 0, partial = 0;
  for (const fs::path& f : files) {
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    for (const variant& v : variants) {
      SCOPED_TRACE(f.filename().string() + ": " + v.name);
      const outcome full = run(a, v, false);
      const outcome replayed = run(a, v, true);
      EXPECT_EQ(replayed.info, full.info);
      EXPECT_EQ(replayed.keep, full.keep);
      EXPECT_EQ(replayed.irn, full.irn);
      EXPECT_EQ(replayed.jcn, full.jcn);
      EXPECT_EQ(replayed.pivots, full.pivots);
      EXPECT_EQ(replayed.x, full.x);
      EXPECT_EQ(replayed.messages, full.messages);
      if (full.messages.find(" ReUse of pivots successful") != std::string::npos) ++complete;
      if (full.messages.find(" Only part of previous pivots have been reused") != std::string::npos)
        ++partial;
    }
  }
  // Both ways through the replay were taken: to the end, and back to the full analysis.
  EXPECT_GT(complete, 0);
  EXPECT_GT(partial, 0);
}

}  // namespace
