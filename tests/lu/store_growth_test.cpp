#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "lu_default_path.hpp"
#include "lu/ma48mod.hpp"
#include "lu_model_matrix.hpp"
#include "memory/kvmnz.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::lutool::coo_matrix;

class StoreGrowth : public vz::test::VzTest {};

// What one factorisation leaves behind: its codes, its factor layout and the solutions of
// two right-hand sides without refinement, which depend on every factor value.
struct outcome {
  std::int32_t analyse_info = 0;
  std::int32_t factorise_info = 0;
  std::vector<std::int32_t> keep;
  std::vector<double> x1, x2;
  std::int32_t growths = 0;  // enlargements of the store during the factorisation
  std::int32_t needed = 0;   // store length the factors need
  std::int64_t store = 0;    // store length after the factorisation
  std::int64_t sized = 0;    // store length the analysis asked for
};

// With `slow` growth every enlargement gives just the length asked for, and the store is not
// sized from the analysis beforehand, so a short store makes the block factorisation stop and
// resume as often as possible.
// With `unsized` (and the usual growth) the store is not sized from the analysis either.
outcome factorise_from(const coo_matrix& a, std::int32_t initial_store, bool slow, bool unsized = false) {
  vz::state::reset_all();
  if (slow) vzbas1_variables::increasemmnzratema48 = "slow";
  outcome o;
  vz::lutool::default_lu lu(a, initial_store);
  if (slow || unsized) lu.size_store_from_analysis(false);
  o.analyse_info = lu.analyse(a.val);
  if (o.analyse_info < 0) return o;
  const std::int32_t before = kvmnz::numnwalnz;
  o.sized = ma48mod::factor_space;
  o.factorise_info = lu.factorise();
  o.needed = lu.info()(4);
  o.store = std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow());
  o.growths = kvmnz::numnwalnz - before;
  for (std::int64_t i = 1; i <= lu.keep().size(); ++i) o.keep.push_back(lu.keep()(i));
  const std::vector<double> ones(static_cast<std::size_t>(a.ncols), 1.0);
  const std::vector<double> b1 = vz::lutool::multiply(a, ones);
  std::vector<double> b2(static_cast<std::size_t>(a.nrows));
  for (std::size_t i = 0; i < b2.size(); ++i) b2[i] = static_cast<double>(i % 7) - 3.0;
  if (o.factorise_info >= 0) {
    lu.solve(b1, o.x1, 1);
    lu.solve(b2, o.x2, 1);
  }
  return o;
}

// A factorisation that ends with a store of its need up to 5 % more than `need`, and with the
// factors and both solutions of `ref`.
void expect_same_factors_near_need(const outcome& o, const outcome& ref, double need) {
  EXPECT_GE(o.store, o.needed);
  EXPECT_LE(static_cast<double>(o.store), 1.05 * need);
  EXPECT_EQ(o.keep, ref.keep);
  EXPECT_EQ(o.x1, ref.x1);
  EXPECT_EQ(o.x2, ref.x2);
}

// A factorisation that starts from a store far too small for its factors runs short many
// times; each time the store is enlarged and the block factorisation resumes where it stopped.
// The factors must be exactly those of one call with a store large enough from the start.
TEST_F(StoreGrowth, ResumedFactorisationEqualsOneCallForEverySharedMatrix) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_MATRIX_DIR)))
    if (e.path().extension() == ".mtx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  std::int32_t total_growths = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    if (a.nrows != a.ncols) continue;
    const std::int32_t large = 60 * a.nnz() + 8 * a.nrows;
    const std::int32_t tiny_store = 2 * a.nnz();
    const outcome big = factorise_from(a, large, false);
    ASSERT_GE(big.analyse_info, 0);
    ASSERT_GE(big.factorise_info, 0);
    EXPECT_EQ(big.growths, 0) << "the large store must suffice in one call";
    // The default start of the tools, with its usual growth, and a tiny start with the
    // smallest growth steps.
    for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "tiny store, slow growth" : "default store");
    const outcome tiny = factorise_from(a, slow ? tiny_store : 0, slow);
    ASSERT_EQ(tiny.analyse_info, big.analyse_info);
    if (slow && big.needed > tiny_store) { EXPECT_GE(tiny.growths, 1) << "the tiny store must run short"; }
    total_growths += tiny.growths;
    EXPECT_EQ(tiny.factorise_info, big.factorise_info);
    EXPECT_EQ(tiny.keep, big.keep);
    EXPECT_EQ(tiny.x1, big.x1);
    EXPECT_EQ(tiny.x2, big.x2);
    }
    // The solution is a real one, not merely the same garbage twice.
    if (big.factorise_info == 0) {
      const std::vector<double> ones(static_cast<std::size_t>(a.ncols), 1.0);
      EXPECT_LT(vz::lutool::relative_residual(a, big.x1, vz::lutool::multiply(a, ones)), 1e-4);
    }
  }
  EXPECT_GT(total_growths, static_cast<std::int32_t>(10 * files.size()));
}

// Sized from the analysis, the store suffices: the factorisation never grows it, on the shared
// matrices and on regional systems whose blocks fill (into small full parts), and its length
// stays within a small multiple of what the factors need (the factorisation's own count,
// INFO(4)).
TEST_F(StoreGrowth, TheStoreSizedFromTheAnalysisNeedsNoGrowth) {
  std::vector<coo_matrix> mats;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_MATRIX_DIR))) {
    if (e.path().extension() != ".mtx") continue;
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(e.path().string(), a, err)) << err;
    if (a.nrows == a.ncols) mats.push_back(std::move(a));
  }
  for (std::int32_t order : {600, 2000}) {
    vz::lutool::econ_shape shape;
    shape.order = order;
    mats.push_back(vz::lutool::econ_matrix(shape));
  }
  ASSERT_GT(mats.size(), 2u);
  for (const coo_matrix& a : mats) {
    SCOPED_TRACE("order " + std::to_string(a.nrows) + ", " + std::to_string(a.nnz()) + " entries");
    const outcome sized = factorise_from(a, 0, false);
    ASSERT_GE(sized.factorise_info, 0);
    // One enlargement at most, before the factorisation, to the length the analysis found.
    EXPECT_LE(sized.growths, 1);
    EXPECT_EQ(sized.store, std::max<std::int64_t>(2 * a.nnz(), sized.sized));
    EXPECT_GE(sized.store, sized.needed);
    EXPECT_LE(sized.store, 3 * std::max(sized.needed, 2 * a.nnz()));
    const outcome big = factorise_from(a, 60 * a.nnz() + 8 * a.nrows, false);
    EXPECT_EQ(sized.keep, big.keep);
    EXPECT_EQ(sized.x1, big.x1);
  }
}

// A store short of what the factors need runs out where a block's full part is set up, or
// among the full part's columns, whose sparse parts come last. It then grows by what the block
// is seen to need, not by the growth rate (half as much again of the whole store): at the
// set-up, the room of the full part and the sparse parts of its columns as the last sparse
// columns project them, once; among the columns, what the columns done so far project for the
// rest. It ends within a few per cent of the need, with the same factors as one call with a
// large store.
TEST_F(StoreGrowth, AStoreShortAtOrInTheFullPartGrowsByItsProjectedNeed) {
  struct Case {
    std::int32_t order;
    double fraction;  // of the need, the store the factorisation starts with
    bool once;        // short only where the full part is set up: one enlargement
  } cases[] = {{2000, 0.99, false}, {2000, 0.97, false}, {5000, 0.99, false}, {5000, 0.95, false},
               {2000, 0.5, true},   {2000, 0.9, true},   {5000, 0.7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + ", store " + std::to_string(c.fraction) + " of the need");
    vz::lutool::econ_shape shape;
    shape.order = c.order;
    const coo_matrix a = vz::lutool::econ_matrix(shape);
    const outcome big = factorise_from(a, 60 * a.nnz() + 8 * a.nrows + a.nrows / 4 * a.nrows, false);
    ASSERT_EQ(big.factorise_info, 0);
    ASSERT_EQ(big.growths, 0);
    const auto start = static_cast<std::int32_t>(c.fraction * big.needed);
    ASSERT_GT(start, 2 * a.nnz());
    const outcome short_store = factorise_from(a, start, false, true);
    ASSERT_EQ(short_store.factorise_info, 0);
    if (c.once) {
      EXPECT_EQ(short_store.growths, 1);
    } else {
      EXPECT_GE(short_store.growths, 1);
    }
    expect_same_factors_near_need(short_store, big, big.needed);
  }
}

// A large full part is left out of the store sized from the analysis (the store would go
// through the work file whole should the sparse parts come out longer than counted): the
// factorisation takes room for it where it sets it up, once the sparse columns are in the
// store, and ends within a few per cent of its need, with the same factors as one call with
// a store large enough from the start. Started from a store of twice the entries, it doubles
// the store each time it runs short among the sparse columns (the growth rate would take a
// quarter more): here two stops there, and the one at the set-up.
TEST_F(StoreGrowth, ALargeFullPartTakesItsRoomWhereItIsSetUp) {
  vz::lutool::econ_shape shape;
  shape.order = 20000;
  const coo_matrix a = vz::lutool::econ_matrix(shape);
  const outcome sized = factorise_from(a, 0, false);
  ASSERT_EQ(sized.factorise_info, 0);
  EXPECT_LT(2 * sized.sized, sized.needed);
  const outcome big = factorise_from(a, static_cast<std::int32_t>(1.1 * sized.needed), false);
  ASSERT_EQ(big.factorise_info, 0);
  EXPECT_EQ(big.growths, 0);
  {
    SCOPED_TRACE("sized from the analysis");
    expect_same_factors_near_need(sized, big, sized.needed);
  }
  const outcome tiny = factorise_from(a, 2 * a.nnz(), false, true);
  ASSERT_EQ(tiny.factorise_info, 0);
  EXPECT_LE(tiny.growths, 3);
  SCOPED_TRACE("from twice the entries");
  expect_same_factors_near_need(tiny, big, tiny.needed);
}

}  // namespace VZ_TEST_FILE
}  // namespace
