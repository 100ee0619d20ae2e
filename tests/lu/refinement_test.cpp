#include <gtest/gtest.h>

#include <cblas.h>
#include <omp.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "memory/dxinc5.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "memory/kvmnz.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma28.hpp"
#include "lu/refinement.hpp"
#include "lu/residual_check.hpp"
#include "lu/residual_team.hpp"
#include "lu_check_reader.hpp"
#include "lu_support_factors.hpp"
#include "lu_support_model.hpp"
#include "model/kvbas1.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

using lu_test::view;

class Refinement : public vz::test::VzTest {
 protected:
  // The warning count of a category as the end of the run reports it.
  i32 warnings_of(std::string_view category) {
    const std::size_t before = out().size();
    vz::errmes_t e;
    exit_code_of([&] { termination::vzstop(e); });
    const std::string tail = out().substr(before);
    for (const std::string form : {" (There were ", " (There was "}) {
      const std::size_t p = tail.find(form);
      if (p == std::string::npos) continue;
      const std::size_t q = tail.find(' ', p + form.size());
      if (tail.substr(q + 1, category.size()) == category) return std::stoi(tail.substr(p + form.size(), q));
    }
    return 0;
  }
  std::size_t count_of(std::string_view what) const {
    std::size_t n = 0;
    for (std::size_t p = out().find(what); p != std::string::npos; p = out().find(what, p + 1)) ++n;
    return n;
  }
};

// The residual ratios of the Part's formula, evaluated in the test: terms in single precision,
// row sums in double, residuals stored in single precision.
struct ratio_sums {
  double sum = 0.0, max = 0.0;
};
ratio_sums ratios_of(const lu_test::coo& a, const fvec& rhs, const fvec& x) {
  const auto n = static_cast<std::size_t>(a.n);
  std::vector<double> val(n, 0.0);
  fvec abv(n, 0.0f), mxs(n, 0.0f);
  for (std::size_t k = 0; k < a.val.size(); ++k) {
    const auto i = static_cast<std::size_t>(a.row[k] - 1);
    const float xv = x[static_cast<std::size_t>(a.col[k] - 1)];
    const float t = a.val[k] * xv;
    val[i] += t;
    abv[i] += std::fabs(t);
    if (a.val[k] != 0.0f) mxs[i] = std::max(mxs[i], xv);
  }
  ratio_sums r;
  for (std::size_t i = 0; i < n; ++i) {
    if (rhs[i] == 0.0f && mxs[i] <= 1.0e-5f) continue;
    const float d = std::fabs(rhs[i]) + abv[i];
    const float e = std::fabs(static_cast<float>(static_cast<double>(rhs[i]) - val[i]));
    const double ratio = d >= 1.0e-5f ? static_cast<double>(e) / d : 0.0;
    r.sum += ratio;
    r.max = std::max(r.max, ratio);
  }
  return r;
}

// A shared matrix of tests/data/matrices with its values in single precision.
lu_test::coo shared_matrix(const std::string& name) {
  vz::lutool::coo_matrix m;
  std::string why;
  lu_test::coo a;
  if (!vz::lutool::read_matrix_market(VZ_MATRIX_DIR "/" + name + ".mtx", m, why)) {
    ADD_FAILURE() << why;
    return a;
  }
  a.n = m.nrows;
  for (i32 k = 0; k < m.nnz(); ++k)
    a.add(m.row[static_cast<std::size_t>(k)], m.col[static_cast<std::size_t>(k)],
          static_cast<float>(m.val[static_cast<std::size_t>(k)]));
  return a;
}

// A shared matrix in the model's one block, its default-path factors, and the solution 1, 2, .. 7
// repeated with its right-hand side (worked out in double): true when all of them are there.
struct factorised_system {
  lu_test::coo a;
  lu_test::ma48_factors f;
  std::vector<double> x, b;
  bool make(const char* matrix) {
    a = shared_matrix(matrix);
    if (a.n <= 0) return false;
    lu_test::install_one_block(a.n);
    f.factorise(a, false);
    x.resize(static_cast<std::size_t>(a.n));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + static_cast<double>(i % 7);
    b = a.times(x);
    return f.info(1) == 0;
  }
};

double forward_error(const fvec& x, const std::vector<double>& xr) {
  double num = 0.0, den = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    num = std::max(num, std::fabs(x[i] - xr[i]));
    den = std::max(den, std::fabs(xr[i]));
  }
  return num / den;
}

// One right-hand side solved with MA48 factors of the default path, with or without refinement.
struct ma48_solve {
  lu_test::ma48_factors& f;
  fvec r, w, y, abrd;
  std::vector<double> rd;
  ivec iww;
  fvec err = fvec(3, 0.0f);
  explicit ma48_solve(lu_test::ma48_factors& fa)
      : f(fa), r(fa.n), w(4 * fa.n), y(fa.n), abrd(fa.n), rd(fa.n), iww(fa.n) {}
  void run(fvec& rhs, fvec& x, bool itref, bool transposed = false) {
    vz::errmes_t e;
    i32 nz = f.ne;
    m4828i("kvdx", f.n, 1, nz, f.la, f.la, kvmnz::eqcoef.view(), kvmnz::eqcol.view(), f.la, kvmnz::eqrow.view(),
           f.keep.view(), view(rhs), view(x), view(r), view(w), view(y), view(rd), view(abrd), false, 0, true, "LIW ",
           "Cumulative solution", true, itref, true, f.la, view(iww), f.cntl.view(), f.icntl.view(), view(err),
           f.info.view(), transposed, e);
  }
};

TEST_F(Refinement, ImprovesTheForwardErrorOnAnIllConditionedSharedMatrix) {
  // nnc1374's condition (about 1e14) is far beyond single precision: whether refinement contracts
  // depends on the rounding of the dense part's factors, and so on how many threads the BLAS
  // multiply splits it over. One thread, whatever the machine, makes the factors those of every run.
  struct one_blas_thread {
    int before = openblas_get_num_threads();
    one_blas_thread() { openblas_set_num_threads(1); }
    ~one_blas_thread() { openblas_set_num_threads(before); }
  } pinned;
  const lu_test::coo a = shared_matrix("nnc1374");
  ASSERT_GT(a.n, 0);
  const auto n = static_cast<std::size_t>(a.n);
  lu_test::install_one_block(a.n);
  dxinc5::itrefaccwarnvalues.allocate({vz::fdim(a.n)}, 0.0f);
  std::vector<double> xtrue(n);
  for (std::size_t i = 0; i < n; ++i) xtrue[i] = 1.0 + static_cast<double>(i % 7) / 7.0;
  const auto bd = a.times(xtrue);
  fvec rhs(n);
  std::vector<double> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = rhs[i] = static_cast<float>(bd[i]);
  const auto xref = lu_test::reference_solve(a, b);

  {
    const bool transposed = false;
    lu_test::ma48_factors f;
    f.factorise(a, transposed);
    ASSERT_EQ(f.info(1), 0);
    ma48_solve s(f);
    fvec x0(n), x1(n);
    s.run(rhs, x0, false, transposed);
    EXPECT_EQ(ma28h::noiter, 0);
    s.run(rhs, x1, true, transposed);
    EXPECT_GE(ma28h::noiter, 1);
    const double e0 = forward_error(x0, xref), e1 = forward_error(x1, xref);
    // Unrefined the single-precision solve is off by about 100 (relative); refined it agrees to
    // a few parts in a thousand.
    EXPECT_LT(e1, 1e-2) << "unrefined " << e0 << ", refined " << e1;
    EXPECT_LT(e1, 1e-2 * e0) << "unrefined " << e0 << ", refined " << e1;

    // The residual check of the refined solution against the Part's formula evaluated here.
    i32 nz = f.ne;
    fvec resid(n), abv(n), mxs(n);
    std::vector<double> val(n);
    double srr = 0.0, mrr = 0.0;
    vz::errmes_t e;
    pzrsid(a.n, 1, nz, false, "Cumulative solution", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la,
           kvmnz::eqrow.view(), view(rhs), view(x1), view(resid), false, 0, true, "LIW ", view(val), view(abv),
           view(mxs), 0, true, 0, f.keep.view(), transposed, srr, mrr, e);
    const auto expect = ratios_of(a, rhs, x1);
    EXPECT_NEAR(srr, expect.sum, 1e-6 * expect.sum + 1e-12);
    EXPECT_NEAR(mrr, expect.max, 1e-6 * expect.max + 1e-12);
    const auto ax = a.times(std::vector<double>(x1.begin(), x1.end()));
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(resid[i], rhs[i] - ax[i], 4 * FLT_EPSILON * abv[i]) << i;
  }
}

// A check whose caller keeps the sums by permuted rows (equation_sums off) gives the same
// residuals, ratios and warnings, bit for bit, as the check that hands the sums back in equation
// order, and leaves the three sum arrays as they were; the ratios are those of the formula
// evaluated here. Solutions far from the system's and close to it, with and without warnings.
TEST_F(Refinement, SumsKeptByPermutedRowsGiveTheSameResidualsAndRatios) {
  struct Case {
    const char* matrix;
    float offset;  // added to every component of the solution 1, 2, .. 7
    bool warn;
  } cases[] = {{"west0479", 0.0f, true}, {"west0479", 0.5f, true}, {"nnc1374", 0.0f, false},
               {"bp_1200", 0.25f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.matrix) + " offset " + std::to_string(c.offset));
    factorised_system sys;
    ASSERT_TRUE(sys.make(c.matrix));
    const lu_test::coo& a = sys.a;
    lu_test::ma48_factors& f = sys.f;
    const auto n = static_cast<std::size_t>(a.n);
    const std::vector<double>& xd = sys.x;
    const std::vector<double>& bd = sys.b;
    fvec rhs(n), x(n);
    for (std::size_t i = 0; i < n; ++i) {
      rhs[i] = static_cast<float>(bd[i]);
      x[i] = static_cast<float>(xd[i]) + (i % 3 == 0 ? c.offset : 0.0f);
    }
    struct result {
      fvec resid, abv, mxs;
      std::vector<double> val;
      double srr = 0.0, mrr = 0.0;
      i32 warnings = 0;
    } res[2];
    for (int kept = 0; kept < 2; ++kept) {
      result& r = res[kept];
      const float unset = std::nanf("");
      r.resid.assign(n, unset);
      r.abv.assign(n, unset);
      r.mxs.assign(n, unset);
      r.val.assign(n, std::nan(""));
      pzrsid_work work;
      work.equation_sums = kept == 0;
      const i32 before = pzwens::nwens;
      i32 nz = f.ne;
      vz::errmes_t e;
      pzrsid(a.n, 1, nz, c.warn, "Cumulative solution", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la,
             kvmnz::eqrow.view(), view(rhs), view(x), view(r.resid), false, 0, true, "LIW ", view(r.val), view(r.abv),
             view(r.mxs), 0, true, 0, f.keep.view(), false, r.srr, r.mrr, e, &work);
      r.warnings = pzwens::nwens - before;
    }
    EXPECT_EQ(res[1].resid, res[0].resid);
    EXPECT_EQ(res[1].srr, res[0].srr);
    EXPECT_EQ(res[1].mrr, res[0].mrr);
    EXPECT_EQ(res[1].warnings, res[0].warnings);
    if (c.offset != 0.0f && c.warn) { EXPECT_GT(res[1].warnings, 0); }
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(std::isnan(res[1].val[i]) && std::isnan(res[1].abv[i]) && std::isnan(res[1].mxs[i])) << i;
      ASSERT_FALSE(std::isnan(res[0].val[i]) || std::isnan(res[0].abv[i]) || std::isnan(res[0].mxs[i])) << i;
    }
    const auto expect = ratios_of(a, rhs, x);
    EXPECT_NEAR(res[1].srr, expect.sum, 1e-6 * expect.sum + 1e-12);
    EXPECT_NEAR(res[1].mrr, expect.max, 1e-6 * expect.max + 1e-12);
  }
}

// A record kept over several checks with the same factors, as the refinement keeps it, gives for
// every solution the residuals and ratios, bit for bit, of a check that sums the terms column by
// column into equation order; on matrices whose factors have blocks off the diagonal, so that
// each equation gathers terms of both kinds. The ratios are also those of the formula evaluated
// here.
TEST_F(Refinement, OneRecordKeptOverSeveralChecksGivesEachCheckTheSameResiduals) {
  int blocked = 0;  // matrices whose factors have entries off the diagonal blocks
  for (const char* matrix : {"west0479", "bp_1200", "rajat19", "west0067"}) {
    SCOPED_TRACE(matrix);
    factorised_system sys;
    ASSERT_TRUE(sys.make(matrix));
    const lu_test::coo& a = sys.a;
    lu_test::ma48_factors& f = sys.f;
    const auto n = static_cast<std::size_t>(a.n);
    const i32 nn = a.n;
    const bool off_diagonal = f.keep(6 * nn + 2) > f.keep(5 * nn + 2);
    const std::vector<double>& xd = sys.x;
    const std::vector<double>& bd = sys.b;
    fvec rhs(n);
    for (std::size_t i = 0; i < n; ++i) rhs[i] = static_cast<float>(bd[i]);
    pzrsid_work kept;
    kept.equation_sums = false;
    for (const float offset : {0.0f, 0.5f, -3.0f, 1e-3f}) {
      SCOPED_TRACE(offset);
      fvec x(n);
      for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(xd[i]) + (i % 3 == 0 ? offset : 0.0f) - (i % 5 == 0 ? offset : 0.0f);
      struct result {
        fvec resid, abv, mxs;
        std::vector<double> val;
        double srr = 0.0, mrr = 0.0;
      } res[2];
      for (int k = 0; k < 2; ++k) {
        result& r = res[k];
        r.resid.assign(n, std::nanf(""));
        r.abv.assign(n, 0.0f);
        r.mxs.assign(n, 0.0f);
        r.val.assign(n, 0.0);
        pzrsid_work fresh;
        i32 nz = f.ne;
        vz::errmes_t e;
        pzrsid(a.n, 1, nz, false, "Cumulative solution", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la,
               kvmnz::eqrow.view(), view(rhs), view(x), view(r.resid), false, 0, true, "LIW ", view(r.val),
               view(r.abv), view(r.mxs), 0, true, 0, f.keep.view(), false, r.srr, r.mrr, e, k == 0 ? &fresh : &kept);
      }
      EXPECT_EQ(kept.start.size(), n + 1);
      EXPECT_EQ(res[1].resid, res[0].resid);
      EXPECT_EQ(res[1].srr, res[0].srr);
      EXPECT_EQ(res[1].mrr, res[0].mrr);
      const auto expect = ratios_of(a, rhs, x);
      EXPECT_NEAR(res[1].srr, expect.sum, 1e-6 * expect.sum + 1e-12);
      EXPECT_NEAR(res[1].mrr, expect.max, 1e-6 * expect.max + 1e-12);
      if (offset != 0.0f) {
        EXPECT_GT(res[1].mrr, 1e-6);
      }
    }
    blocked += off_diagonal ? 1 : 0;
  }
  EXPECT_GT(blocked, 0);
}

// A record kept over new factors (as the passes of a run keep it) gives, after new_factors(),
// the residuals and ratios of a fresh check bit for bit, and the same copy by equations term for
// term: with new values in the same pattern the copy is refreshed in place (no fresh copy), and
// with a changed pattern (an entry moved to another row with the same KEEP, or the factors of
// another matrix of the same order) it is taken afresh. The ratios are also those of the formula
// evaluated here on the matrix the factors hold.
TEST_F(Refinement, RecordKeptOverNewFactorsGivesTheChecksOfAFreshRecord) {
  for (const char* matrix : {"west0479", "bp_1200"}) {
    SCOPED_TRACE(matrix);
    factorised_system sys;
    ASSERT_TRUE(sys.make(matrix));
    lu_test::ma48_factors& f = sys.f;
    const i32 nn = sys.a.n;
    const auto n = static_cast<std::size_t>(nn);
    fvec rhs(n), x(n);
    for (std::size_t i = 0; i < n; ++i) {
      rhs[i] = static_cast<float>(sys.b[i]);
      x[i] = static_cast<float>(sys.x[i]) + (i % 4 == 0 ? 0.25f : 0.0f);
    }
    struct result {
      fvec resid;
      double srr = 0.0, mrr = 0.0;
    };
    const auto check = [&](pzrsid_work& w) {
      result r;
      r.resid.assign(n, std::nanf(""));
      fvec abv(n, 0.0f), mxs(n, 0.0f);
      std::vector<double> val(n, 0.0);
      i32 nz = f.ne;
      vz::errmes_t e;
      pzrsid(nn, 1, nz, false, "Cumulative solution", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la,
             kvmnz::eqrow.view(), view(rhs), view(x), view(r.resid), false, 0, true, "LIW ", view(val), view(abv),
             view(mxs), 0, true, 0, f.keep.view(), false, r.srr, r.mrr, e, &w);
      return r;
    };
    // The matrix the factor arrays hold, read back through KEEP: equation i's entries are those
    // in permuted row KEEP(i), variable KEEP(n+j) that of permuted column j.
    const auto held_matrix = [&] {
      ivec equation(n + 1, 0);
      for (i32 i = 1; i <= nn; ++i) equation[static_cast<std::size_t>(f.keep(i))] = i;
      lu_test::coo h;
      h.n = nn;
      for (i32 j = 1; j <= nn; ++j)
        for (const auto& [b, e] : {std::pair{4 * nn + j, 4 * nn + j + 1}, std::pair{5 * nn + 1 + j, 5 * nn + 2 + j}})
          for (i32 p = f.keep(b); p < f.keep(e); ++p)
            h.add(equation[static_cast<std::size_t>(kvmnz::eqrow(p))], f.keep(nn + j), kvmnz::eqcoef(p));
      return h;
    };
    pzrsid_work kept;
    kept.equation_sums = false;
    kept.keep_sources = true;
    struct step {
      const char* what;
      int copies;  // fresh copies the kept record has taken after the step
    };
    for (const step st : {step{"first factors", 1}, step{"new values", 1}, step{"entry moved", 2},
                          step{"new values again", 2}, step{"another matrix", 3}}) {
      SCOPED_TRACE(st.what);
      const std::string what = st.what;
      kept.new_factors();
      if (what == "new values" || what == "new values again") {
        for (i32 j = 1; j <= nn; ++j)
          for (i32 p = f.keep(4 * nn + j); p < f.keep(4 * nn + j + 1); ++p)
            kvmnz::eqcoef(p) *= 1.0f + 0.125f * static_cast<float>((p + j) % 5);
      } else if (what == "entry moved") {
        // The first entry of permuted column 1 goes to another permuted row; KEEP stays.
        const i32 p = f.keep(4 * nn + 1);
        kvmnz::eqrow(p) = kvmnz::eqrow(p) % nn + 1;
      } else if (what == "another matrix") {
        f.factorise(sys.a, true);  // the transposed matrix's factors, taken as not transposed
        ASSERT_EQ(f.info(1), 0);
      }
      const result k = check(kept);
      pzrsid_work fresh;
      fresh.equation_sums = false;
      const result r = check(fresh);
      EXPECT_EQ(kept.copies_taken, st.copies);
      EXPECT_EQ(k.resid, r.resid);
      EXPECT_EQ(k.srr, r.srr);
      EXPECT_EQ(k.mrr, r.mrr);
      ASSERT_EQ(kept.start, fresh.start);
      ASSERT_EQ(kept.terms.size(), fresh.terms.size());
      EXPECT_EQ(std::memcmp(kept.terms.data(), fresh.terms.data(), kept.terms.size() * sizeof(pzrsid_work::term)), 0);
      const auto expect = ratios_of(held_matrix(), rhs, x);
      EXPECT_GT(k.mrr, 1e-6);
      EXPECT_NEAR(k.srr, expect.sum, 1e-6 * expect.sum + 1e-12);
      EXPECT_NEAR(k.mrr, expect.max, 1e-6 * expect.max + 1e-12);
    }
  }
}

TEST_F(Refinement, TransposedFactorsGiveTheSameSumsWithOneThreadAndWithFour) {
  const lu_test::coo a = shared_matrix("west0479");
  ASSERT_GT(a.n, 0);
  lu_test::ma48_factors f;
  f.factorise(a, true);
  const auto n = static_cast<std::size_t>(a.n);
  lu_test::install_one_block(a.n);
  dxinc5::itrefaccwarnvalues.allocate({vz::fdim(a.n)}, 0.0f);
  fvec rhs(n, 1.0f), x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 0.5f + static_cast<float>(i % 5);
  struct result {
    fvec resid, abv, mxs;
    std::vector<double> val;
  } res[2];
  const int threads[2] = {1, 4};
  const std::int64_t saved_share = vz::lu_parallel::entries_per_thread;
  vz::lu_parallel::entries_per_thread = 1;  // a thread for every entry, up to the team size
  for (int t = 0; t < 2; ++t) {
    omp_set_num_threads(threads[t]);
    auto& r = res[t];
    r.resid.assign(n, 0.0f);
    r.abv.assign(n, 0.0f);
    r.mxs.assign(n, 0.0f);
    r.val.assign(n, 0.0);
    i32 nz = f.ne;
    double srr = 0.0, mrr = 0.0;
    vz::errmes_t e;
    pzrsid(a.n, 1, nz, false, " ", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la, kvmnz::eqrow.view(),
           view(rhs), view(x), view(r.resid), false, 0, true, "LIW ", view(r.val), view(r.abv), view(r.mxs), 0, true, 0,
           f.keep.view(), true, srr, mrr, e);
  }
  omp_set_num_threads(omp_get_num_procs());
  vz::lu_parallel::entries_per_thread = saved_share;
  // The refined solve with the transposed factors solves A.x = b itself.
  {
    ma48_solve s(f);
    fvec sol(n);
    s.run(rhs, sol, true, true);
    EXPECT_LT(ratios_of(a, rhs, sol).max, 1e-5);
  }
  EXPECT_EQ(res[0].val, res[1].val);
  EXPECT_EQ(res[0].abv, res[1].abv);
  EXPECT_EQ(res[0].mxs, res[1].mxs);
  EXPECT_EQ(res[0].resid, res[1].resid);
  const auto ax = a.times(std::vector<double>(x.begin(), x.end()));
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(res[0].val[i], ax[i], 1e-5 * (std::fabs(ax[i]) + 1.0)) << i;
}

// ---- The residual check's ratios, bands and warnings on a diagonal copy in memory ----

struct diagonal_copy {
  lu_test::coo a;
  fvec rhs, x, resid, abv, mxs;
  std::vector<double> val;
  double srr = 0.0, mrr = 0.0;
  // One row per (rhs, a, x).
  explicit diagonal_copy(const std::vector<std::array<float, 3>>& rows) {
    a.n = static_cast<i32>(rows.size());
    for (i32 i = 1; i <= a.n; ++i) {
      const auto& r = rows[static_cast<std::size_t>(i - 1)];
      a.add(i, i, r[1]);
      rhs.push_back(r[0]);
      x.push_back(r[2]);
    }
    resid.assign(rows.size(), 0.0f);
    abv = mxs = resid;
    val.assign(rows.size(), 0.0);
  }
  void check(bool warn, i32 debg10 = 0) {
    i32 nz = a.nnz();
    vz::errmes_t e;
    pzrsid(a.n, 1, nz, warn, "Subtotal number 2", nz, view(a.val), nz, view(a.col), nz, view(a.row), view(rhs),
           view(x), view(resid), false, 0, true, "LIW ", view(val), view(abv), view(mxs), debg10, false, 0,
           vz::fview<i32>(), false, srr, mrr, e);
  }
};

TEST_F(Refinement, ResidualRatiosBandsAndWarnings) {
  struct Case {
    const char* name;
    std::array<float, 3> row;  // rhs, coefficient, solution
    bool warned;
    int band;  // 0 none, 1..3
    double ratio;
  } cases[] = {
      {"D = 2, E = 0.05: band 1 warning", {1.025f, 1.0f, 0.975f}, true, 1, 0.025},
      {"D = 0.5, E = 0.04: no warning, band 2", {0.27f, 1.0f, 0.23f}, false, 2, 0.08},
      {"D = 0.005, E = 0.0012: band 3 warning", {0.0031f, 1.0f, 0.0019f}, true, 3, 0.24},
      {"D = 5e-6: no ratio", {2.5e-6f, 1.0f, 2.5e-6f}, false, 0, 0.0},
      {"rhs 0 with small negative solution: skipped", {0.0f, 1.0f, -3.0f}, false, 0, 0.0},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    lu_test::install_one_block(1);
    diagonal_copy d({c.row});
    d.check(true);
    EXPECT_NEAR(d.srr, c.ratio, 1e-5) << c.name;
    EXPECT_NEAR(d.mrr, c.ratio, 1e-5) << c.name;
    EXPECT_EQ(pzwens::nwens, c.warned ? 1 : 0) << c.name;
    EXPECT_EQ(out().find(" %%WARNING. Equation E(\"e1\") is not satisfied very accurately.") != std::string::npos,
              c.warned)
        << c.name << out();
    const float* whole[3] = {&kvbas1::maxresidrat1wholesim, &kvbas1::maxresidrat2wholesim,
                             &kvbas1::maxresidrat3wholesim};
    for (int b = 1; b <= 3; ++b) EXPECT_NEAR(*whole[b - 1], b == c.band ? c.ratio : 0.0, 1e-5) << c.name << b;
    if (c.warned) {
      EXPECT_NE(out().find("Subtotal number 2"), std::string::npos) << out();
      EXPECT_NE(out().find("(Sum of its terms is " + std::string(m_str::str_from_re(d.resid[0]).view())),
                std::string::npos)
          << out();
      EXPECT_NE(out().find("LHS matrix may"), std::string::npos);
    }
    // Without warnings: the same ratios, nothing written, nothing counted.
    vz::state::reset_all();
    clear_output();
    lu_test::install_one_block(1);
    diagonal_copy q({c.row});
    q.check(false);
    EXPECT_NEAR(q.srr, c.ratio, 1e-5) << c.name;
    EXPECT_EQ(out(), "") << c.name;
    EXPECT_EQ(pzwens::nwens, 0);
    EXPECT_EQ(kvbas1::maxresidrat1wholesim + kvbas1::maxresidrat2wholesim + kvbas1::maxresidrat3wholesim, 0.0f);
  }
}

TEST_F(Refinement, ElevenWarnedEquationsWriteTenAndCountEleven) {
  lu_test::install_one_block(11);
  diagonal_copy d(std::vector<std::array<float, 3>>(11, {1.025f, 1.0f, 0.975f}));
  pzwens::nwens = 4;
  d.check(true, 1);
  EXPECT_EQ(pzwens::nwens, 15);
  EXPECT_EQ(count_of("is not satisfied very accurately"), 10u) << out();
  EXPECT_NE(out().find(" (%% Another 1 such warnings for this RHS have been suppressed.)"), std::string::npos);
  EXPECT_EQ(count_of("Subtotal number 2"), 1u);
  // The statistics of the debug switch: 11 ratios of 0.025 each.
  EXPECT_NE(out().find("Number of residual ratios is 11."), std::string::npos) << out();
  EXPECT_EQ(warnings_of("accuracy"), 10);
}

TEST_F(Refinement, ResidualsFromTheWorkFileAndAMissingHeader) {
  lu_test::install_one_block(2);
  const i32 unit = 41;
  vz::io::open_spec how;
  how.file = "lhs.wk";
  how.status = vz::io::status_t::replace;
  how.form = vz::io::form_t::unformatted;
  ASSERT_EQ(vz::io::open(unit, how), 0);
  auto record = [&](auto... items) {
    vz::io::begin_write_record(unit);
    vz::io::write_item(unit, "    ", 4);
    (vz::io::write_item(unit, &items, sizeof(items)), ...);
    vz::io::end_write_record(unit);
  };
  vz::io::begin_write_record(unit);
  vz::io::write_item(unit, "LIW ", 4);
  vz::io::end_write_record(unit);
  record(i32{3});
  record(2.0f, i32{1}, i32{1});
  record(1.0f, i32{1}, i32{2});
  record(4.0f, i32{2}, i32{2});
  vz::io::rewind(unit);
  fvec rhs{4.0f, 8.0f}, x{1.0f, 2.0f}, resid(2), abv(2), mxs(2);
  std::vector<double> val(2);
  i32 lhsnz = 0;
  double srr = 0.0, mrr = 0.0;
  vz::errmes_t e;
  pzrsid(2, 1, lhsnz, false, " ", 0, vz::fview<float>(), 0, vz::fview<i32>(), 0, vz::fview<i32>(), view(rhs), view(x),
         view(resid), true, unit, true, "LIW ", view(val), view(abv), view(mxs), 0, false, 0, vz::fview<i32>(), false, srr,
         mrr, e);
  EXPECT_EQ(lhsnz, 3);
  EXPECT_EQ(val, (std::vector<double>{4.0, 8.0}));
  EXPECT_EQ(resid, (fvec{0.0f, 0.0f}));
  EXPECT_EQ(mxs, (fvec{2.0f, 2.0f}));
  EXPECT_EQ(exit_code_of([&] {
              pzrsid(2, 1, lhsnz, false, " ", 0, vz::fview<float>(), 0, vz::fview<i32>(), 0, vz::fview<i32>(),
                     view(rhs), view(x), view(resid), true, unit, true, "LIV ", view(val), view(abv), view(mxs), 0,
                     false, 0, vz::fview<i32>(), false, srr, mrr, e);
            }),
            1);
  // An entry outside the system stops the check before it is used.
  vz::io::rewind(unit);
  vz::io::begin_write_record(unit);
  vz::io::write_item(unit, "LIW ", 4);
  vz::io::end_write_record(unit);
  record(i32{1});
  record(2.0f, i32{3}, i32{1});
  vz::io::rewind(unit);
  clear_output();
  EXPECT_EQ(exit_code_of([&] {
              pzrsid(2, 1, lhsnz, false, " ", 0, vz::fview<float>(), 0, vz::fview<i32>(), 0, vz::fview<i32>(),
                     view(rhs), view(x), view(resid), true, unit, true, "LIW ", view(val), view(abv), view(mxs), 0,
                     false, 0, vz::fview<i32>(), false, srr, mrr, e);
            }),
            1);
  EXPECT_NE(out().find("E-Entry outside the LHS on the LHS work file"), std::string::npos) << out();
}

// ---- The refinement loop on MA28 factors of a diagonal system, from a given start ----

class RefinementLoop : public Refinement {
 protected:
  lu_test::coo a;
  lu_test::ma28_factors f;
  fvec r, w, y, abrd, err = fvec(3), cntl = fvec(5);
  std::vector<double> rd;
  ivec iww, icntl = ivec(9), info = ivec(12);

  // n rows 2 x(i) = rhs(i), variables of the given type.
  void prepare(i32 n, char type) {
    lu_test::install_one_block(n, type);
    dxinc5::itrefaccwarnvalues.allocate({vz::fdim(n)}, 0.0f);
    a = lu_test::coo();
    a.n = n;
    for (i32 i = 1; i <= n; ++i) a.add(i, i, 2.0f);
    f.factorise(a);
    r.assign(static_cast<std::size_t>(n), 0.0f);
    y = abrd = r;
    w.assign(static_cast<std::size_t>(4 * n), 0.0f);
    rd.assign(static_cast<std::size_t>(n), 0.0);
    iww.assign(static_cast<std::size_t>(n), 0);
  }
  // Solves from the start values in x (istart 1), or from the right-hand side.
  void solve(fvec& rhs, fvec& x, bool from_start, std::string_view caller = "kvdx", bool itref = true) {
    ma28h::istart = from_start ? 1 : 0;
    i32 nz = f.nz;
    vz::errmes_t e;
    m4828i(caller, a.n, f.lhsst, nz, f.licn, f.licn, f.a.view(), f.icn.view(), f.nz, f.rows.view(), f.ikeep.view(),
           view(rhs), view(x), view(r), view(w), view(y), view(rd), view(abrd), false, 0, true, "LIW ",
           "Cumulative solution", true, itref, false, 0, view(iww), view(cntl), view(icntl), view(err), view(info),
           false, e);
  }
};

// The cheap test before the logarithm of a component's ratio refuses no ratio whose logarithm
// is 3 or more, so that the warnings are the same as with the logarithm of every ratio: every
// float from 100 up to 999 (where a rounding of the logarithm would show first), one in 4099 of
// those below, and the values at the ends.
TEST(RefinementLossTest, ThePreTestRefusesNoRatioWhoseLogarithmReachesThree) {
  const auto decision = [](float q) { return std::log10(q) >= 3.0f; };
  const auto bits = [](float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const auto of_bits = [](std::uint32_t b) {
    float v = 0.0f;
    std::memcpy(&v, &b, sizeof v);
    return v;
  };
  const std::uint32_t low = bits(100.0f), limit = bits(999.0f);
  std::uint32_t refused_reaching = 0, checked = 0;
  for (std::uint32_t b = 0; b < limit; b += b < low ? 4099u : 1u) {
    const float q = of_bits(b);
    ++checked;
    if (!may_lose_three_figures(q) && decision(q)) ++refused_reaching;
  }
  EXPECT_EQ(refused_reaching, 0u);
  EXPECT_GT(checked, limit - low);
  // Below 999 every ratio is refused, from 999 on every one is let through to the logarithm.
  EXPECT_FALSE(may_lose_three_figures(std::nextafter(999.0f, 0.0f)));
  struct Case {
    float q;
    bool passes, reaches;
  } cases[] = {
      {999.0f, true, false},
      {1000.0f, true, true},
      {1.0e30f, true, true},
      {FLT_MAX, true, true},
      {INFINITY, true, true},
      {0.0f, false, false},
      {FLT_TRUE_MIN, false, false},
      {1.0f, false, false},
      {NAN, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_lose_three_figures(c.q), c.passes) << c.q;
    EXPECT_EQ(decision(c.q), c.reaches) << c.q;
    EXPECT_FALSE(!may_lose_three_figures(c.q) && decision(c.q)) << c.q;
  }
}

TEST_F(RefinementLoop, StartsStopsAndLossOfFigures) {
  struct Case {
    const char* name;
    char type;
    float start, truth;
    i32 maxit, debg229;
    float expect;
    i32 noiter;
    const char* loss;  // "" no warning
  } cases[] = {
      {"'c' from 1e4 to 5", 'c', 1.0e4f, 5.0f, 16, 0, 5.0f, 1, "[Lose 3 figs.]"},
      {"'c' ending at 4.9: below 5, no warning", 'c', 1.0e4f, 4.9f, 16, 0, 4.9f, -1, ""},
      {"'p' ending at 0.05: no warning", 'p', 1.0e3f, 0.05f, 16, 0, 0.05f, -1, ""},
      {"'p' ending at 0.5 from 1e3", 'p', 1.0e3f, 0.5f, 16, 0, 0.5f, 1, "[Lose 3 figs.]"},
      {"both ratios not improving: the first solution stays", 'c', 5.0e12f, 5.0f, 16, 0, 5.0e12f, 0, ""},
      {"T = 12 without the stop", 'c', 5.0e12f, 5.0f, 16, 1, 5.0f, 2, "[Lose at least 10 figs.]"},
      {"T = 10.5 without the stop", 'c', 1.5811388e11f, 5.0f, 16, 1, 5.0f, 2, "[Lose 10 figs.]"},
      {"maxit 1: one correction", 'c', 1.0e4f, 5.0f, 1, 0, 5.0f, 1, "[Lose 3 figs.]"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    prepare(1, c.type);
    kvdebg::debg(229) = c.debg229;
    fvec rhs{2.0f * c.truth}, x{c.start};
    ma28h::maxit = c.maxit;
    solve(rhs, x, true);
    EXPECT_NEAR(x[0], c.expect, 1e-5f * std::fabs(c.expect)) << c.name;
    if (c.noiter >= 0) { EXPECT_EQ(ma28h::noiter, c.noiter) << c.name; }
    if (*c.loss) {
      EXPECT_NE(out().find(c.loss), std::string::npos) << c.name << out();
      EXPECT_NE(out().find(" ITERATIVE REFINEMENT ACCURACY WARNINGS"), std::string::npos) << c.name;
      EXPECT_NE(out().find("x(\"e1\"). Result:"), std::string::npos) << c.name << out();
      EXPECT_NE(out().find(" [End of iterative refinement accuracy warnings for Cumulative solution]"),
                std::string::npos)
          << c.name;
    } else {
      EXPECT_EQ(out().find("ACCURACY WARNINGS"), std::string::npos) << c.name << out();
    }
  }
}

// The size of the first correction the refinement reports is the largest magnitude of its
// components, worked out here from the diagonal system, wherever it lies; a NaN among them is
// reported as it is, wherever it lies.
TEST_F(RefinementLoop, TheLargestCorrectionIsReportedAndANanWherePresent) {
  struct Case {
    i32 n, big_at, nan_at;  // nan_at -1: none
  } cases[] = {{1, 0, -1}, {11, 7, -1}, {11, 10, -1}, {19, 0, -1}, {11, 4, 0}, {11, 2, 10}, {19, 18, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " big at " << c.big_at << " NaN at " << c.nan_at);
    vz::state::reset_all();
    clear_output();
    prepare(c.n, 'c');
    const auto n = static_cast<std::size_t>(c.n);
    fvec rhs(n), x(n);
    float expect = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      rhs[i] = 10.0f + static_cast<float>(i);
      x[i] = static_cast<i32>(i) == c.big_at ? 1.0e4f : static_cast<float>(i % 4) - 1.5f;
      if (static_cast<i32>(i) == c.nan_at) x[i] = std::nanf("");
      expect = std::max(expect, std::fabs((rhs[i] - 2.0f * x[i]) / 2.0f));
    }
    ma28h::maxit = 1;
    solve(rhs, x, true);
    if (c.nan_at >= 0) {
      EXPECT_TRUE(std::isnan(ma28h::errmax)) << ma28h::errmax;
    } else {
      EXPECT_EQ(ma28h::errmax, expect);
      EXPECT_EQ(ma28h::noiter, 1);
    }
  }
}

TEST_F(RefinementLoop, AnExactFirstSolutionEndsAtOnce) {
  prepare(3, 'c');
  fvec rhs{2.0f, 4.0f, -6.0f}, x(3);
  solve(rhs, x, false);
  EXPECT_EQ(x, (fvec{1.0f, 2.0f, -3.0f}));
  EXPECT_EQ(ma28h::noiter, 0);
  EXPECT_EQ(out(), "");
  // Without refinement: one solve and the warning values untouched.
  dxinc5::itrefaccwarnvalues.fill(-7.0f);
  x.assign(3, 100.0f);
  solve(rhs, x, true, "kvdx", false);
  EXPECT_EQ(x, (fvec{100.0f, 100.0f, 100.0f}));
  EXPECT_EQ(dxinc5::itrefaccwarnvalues(1), -7.0f);
}

TEST_F(RefinementLoop, CallerPzWarnsOfNothingAndLeavesTheValues) {
  prepare(1, 'c');
  dxinc5::itrefaccwarnvalues.fill(-7.0f);
  fvec rhs{10.0f}, x{1.0e4f};
  solve(rhs, x, true, "pz");
  EXPECT_EQ(x[0], 5.0f);
  EXPECT_EQ(dxinc5::itrefaccwarnvalues(1), -7.0f);
  EXPECT_EQ(out().find("WARNINGS"), std::string::npos);
}

TEST_F(RefinementLoop, TwelveWarningsShowTenUnlessAllAreAsked) {
  for (i32 showall : {0, 1}) {
    vz::state::reset_all();
    clear_output();
    prepare(12, 'c');
    kvdebg::debg(42) = showall;
    fvec rhs(12, 10.0f), x(12, 1.0e4f);
    solve(rhs, x, true);
    EXPECT_EQ(x, fvec(12, 5.0f));
    EXPECT_EQ(count_of("[Lose 3 figs.]"), showall ? 12u : 10u) << out();
    EXPECT_EQ(out().find(" (%% Another 2 iterative refinement accurace warnings") != std::string::npos, !showall);
    EXPECT_EQ(count_of("[End of iterative refinement accuracy warnings"), 1u);
    EXPECT_EQ(warnings_of("accuracy"), showall ? 12 : 10);
  }
}

TEST_F(RefinementLoop, ColumnTablesThatDoNotMatchTheSystemStop) {
  prepare(2, 'c');
  dxinc1::endcmp(1) = 3;
  fvec rhs{10.0f, 10.0f}, x{1.0e4f, 1.0e4f};
  EXPECT_EQ(exit_code_of([&] { solve(rhs, x, true); }), 4);
  EXPECT_NE(out().find("E-numTested/N mismatch"), std::string::npos);
}

TEST_F(RefinementLoop, AnEmptySystemIsNotHandedToTheLu) {
  prepare(1, 'c');
  a.n = 0;
  fvec rhs, x;
  info.assign(12, 5);
  i32 nz = 0;
  vz::errmes_t e;
  m4828i("kvdx", 0, 1, nz, 10, 10, f.a.view(), f.icn.view(), 0, f.rows.view(), f.ikeep.view(), view(rhs), view(x),
         view(r), view(w), view(y), view(rd), view(abrd), false, 0, true, "LIW ", " ", true, true, true, 10, view(iww),
         view(cntl), view(icntl), view(err), view(info), false, e);
  EXPECT_EQ(info[0], 0);
  EXPECT_TRUE(e.blank()) << e.view();
}

}  // namespace VZ_TEST_FILE
}  // namespace
