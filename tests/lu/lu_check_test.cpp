#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <umfpack.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "lu/ma50flo.hpp"
#include "lu_classic_path.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "support/vz_test.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vz::lutool::coo_matrix;

class LuCheck : public vz::test::VzTest {};

// Double-precision reference solution and reciprocal condition estimate from UMFPACK.
bool umfpack_solve(const coo_matrix& a, const std::vector<double>& b, std::vector<double>& x,
                   double& rcond) {
  const int n = a.nrows;
  const int nz = a.nnz();
  std::vector<int> ti(static_cast<std::size_t>(nz)), tj(static_cast<std::size_t>(nz));
  for (int k = 0; k < nz; ++k) {
    ti[static_cast<std::size_t>(k)] = a.row[static_cast<std::size_t>(k)] - 1;
    tj[static_cast<std::size_t>(k)] = a.col[static_cast<std::size_t>(k)] - 1;
  }
  std::vector<int> ap(static_cast<std::size_t>(n) + 1), ai(static_cast<std::size_t>(nz));
  std::vector<double> ax(static_cast<std::size_t>(nz));
  if (umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), a.val.data(), ap.data(), ai.data(),
                                ax.data(), nullptr) != UMFPACK_OK)
    return false;
  void* sym = nullptr;
  void* num = nullptr;
  double info[UMFPACK_INFO];
  if (umfpack_di_symbolic(n, n, ap.data(), ai.data(), ax.data(), &sym, nullptr, info) != UMFPACK_OK) return false;
  const int st = umfpack_di_numeric(ap.data(), ai.data(), ax.data(), sym, &num, nullptr, info);
  umfpack_di_free_symbolic(&sym);
  if (st != UMFPACK_OK) {
    if (num) umfpack_di_free_numeric(&num);
    return false;
  }
  rcond = info[UMFPACK_RCOND];
  x.assign(static_cast<std::size_t>(n), 0.0);
  const int ss = umfpack_di_solve(UMFPACK_A, ap.data(), ai.data(), ax.data(), x.data(), b.data(), num, nullptr, info);
  umfpack_di_free_numeric(&num);
  return ss == UMFPACK_OK;
}

// A matrix as the text of a Matrix Market file.
std::string matrix_text(const coo_matrix& a) {
  std::string text = "%%MatrixMarket matrix coordinate real general\n" + std::to_string(a.nrows) + " " +
                     std::to_string(a.ncols) + " " + std::to_string(a.nnz()) + "\n";
  char buf[96];
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    std::snprintf(buf, sizeof buf, "%d %d %.17g\n", a.row[k], a.col[k], a.val[k]);
    text += buf;
  }
  return text;
}

// The tool's own right-hand side for a matrix (b = A xt) and UMFPACK's double-precision solution
// of it, with that solution's relative residual and its error against xt.
struct tool_reference {
  std::vector<double> xt, b, xr;
  double rcond = 0.0, resid = 0.0, error = 0.0;
};
bool reference_of(const coo_matrix& a, tool_reference& r) {
  r.xt = vz::lutool::tool_solution(static_cast<std::size_t>(a.nrows));
  r.b = vz::lutool::multiply(a, r.xt);
  if (!umfpack_solve(a, r.b, r.xr, r.rcond)) return false;
  r.resid = vz::lutool::relative_residual(a, r.xr, r.b);
  r.error = vz::lutool::relative_difference(r.xr, r.xt);
  return true;
}

// Agreement with the reference. The forward error of a single-precision solve is bounded only by
// the condition number times its backward error (which the callers check), and the condition
// number of several shared matrices is beyond single precision (hangGlider_2's is about 1e11, far
// above what UMFPACK's reciprocal estimate, a ratio of pivots, suggests): there no digit of x is
// determined, and which ones come out right depends on the order of the sums in the dense
// kernels, so on the number of BLAS threads. What the factors must give is the reference's
// solution once the solve is refined in double precision with them (the refinement lu_check
// reports): wherever the reference keeps more than six figures of the true solution xt, the
// refined solution is within 100 times the reference's own error of xt and of the reference. Where
// it does not (nnc1374, condition number about 1e15), the refinement only has to leave the
// residual no larger than the solve's.
template <class Solve>
void expect_agreement(const coo_matrix& a, const std::vector<double>& b, const std::vector<double>& x,
                      const std::vector<double>& xt, const std::vector<double>& xr, Solve&& solve) {
  std::vector<double> refined = x;
  const vz::lutool::refinement_count steps = vz::lutool::refine_to_floor(a, b, refined, solve);
  SCOPED_TRACE(testing::Message() << "refinement steps " << steps.steps << " krylov " << steps.cycles);
  EXPECT_LE(vz::lutool::relative_residual(a, refined, b), vz::lutool::relative_residual(a, x, b));
  const double ref_error = vz::lutool::relative_difference(xr, xt);
  if (ref_error <= 1e-6) {
    const double allowed = 100.0 * std::max(ref_error, 1e-15);
    EXPECT_LE(vz::lutool::relative_difference(refined, xt), allowed) << "reference error " << ref_error;
    EXPECT_LE(vz::lutool::relative_difference(refined, xr), allowed) << "reference error " << ref_error;
  }
}

std::vector<fs::path> shared_matrices() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_MATRIX_DIR)))
    if (e.path().extension() == ".mtx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the built lu_check on one file (with an optional path option); returns its exit status
// and what it printed.
int run_lu_check(const std::string& file, std::string& out, std::string& err,
                 const std::string& option = "") {
  const std::string prog = std::string(VZ_TOOLS_DIR) + "/lu_check";
  const std::string of = (fs::current_path() / "lu_check.out").string();
  const std::string ef = (fs::current_path() / "lu_check.err").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, of.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, ef.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv = {const_cast<char*>(prog.c_str())};
  if (!option.empty()) argv.push_back(const_cast<char*>(option.c_str()));
  argv.push_back(const_cast<char*>(file.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  out = slurp(of);
  err = slurp(ef);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The default path puts each value it is given into A(1..NE) as the value times its row's and
// its column's factor, rounded once to single: in runs of a fixed length and a shorter rest,
// with values that come out zero (an exact zero, one far below its row's largest) among them.
TEST_F(LuCheck, DefaultPathStoresEachValueTimesItsFactors) {
  struct store : vz::lutool::default_lu {
    using default_lu::default_lu;
    using ma48_store::put_values;
  };
  coo_matrix a;
  a.nrows = a.ncols = 48;  // every entry: 2,304 of them, four whole runs and a rest
  for (std::int32_t j = 1; j <= a.ncols; ++j)
    for (std::int32_t i = 1; i <= a.nrows; ++i) {
      double v = (1.0 + ((i * 31 + j * 17) % 97) / 97.0) * std::ldexp(1.0, (i * 13 + j * 7) % 121 - 60);
      if ((i + 2 * j) % 37 == 0) v = 0.0;
      if ((3 * i + j) % 41 == 0) v = -std::ldexp(1.0, -300);
      a.row.push_back(i);
      a.col.push_back(j);
      a.val.push_back(v);
    }
  const std::size_t ne = a.row.size();
  const vz::lutool::equilibration eq = vz::lutool::pow2_equilibration(a);
  std::size_t zeros = 0, given_zeros = 0;
  std::vector<float> expected(ne);
  for (std::size_t k = 0; k < ne; ++k) {
    expected[k] = static_cast<float>(a.val[k] * eq.row[static_cast<std::size_t>(a.row[k] - 1)] *
                                     eq.col[static_cast<std::size_t>(a.col[k] - 1)]);
    zeros += expected[k] == 0.0f ? 1 : 0;
    given_zeros += a.val[k] == 0.0 ? 1 : 0;
  }
  ASSERT_GT(given_zeros, 0u);
  ASSERT_GT(zeros, given_zeros);  // the small ones come out zero too
  store s(a);
  kvmnz::eqcoef.allocate({static_cast<std::int64_t>(ne)}, 7.0f);
  s.put_values(a.val);
  for (std::size_t k = 0; k < ne; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kvmnz::eqcoef.data()[k]), std::bit_cast<std::uint32_t>(expected[k]));
  }
}

TEST_F(LuCheck, EverySharedMatrixIsSolvedAndAgreesWithTheReference) {
  const auto files = shared_matrices();
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, err)) << err;
    std::vector<double> xt(static_cast<std::size_t>(a.nrows));
    for (std::size_t i = 0; i < xt.size(); ++i) xt[i] = 1.0 + static_cast<double>(i % 5) / 5.0;
    const std::vector<double> b = vz::lutool::multiply(a, xt);
    m_ma50flo::attempt_reuse = false;
    vz::lutool::default_lu lu(a);
    ASSERT_GE(lu.analyse(a.val), 0);
    ASSERT_GE(lu.factorise(), 0);
    std::vector<double> x;
    lu.solve(b, x);
    const double resid = vz::lutool::relative_residual(a, x, b);
    EXPECT_LE(resid, 1e-5);
    std::vector<double> xr;
    double rcond = 0.0;
    ASSERT_TRUE(umfpack_solve(a, b, xr, rcond));
    expect_agreement(a, b, x, xt, xr, [&](const std::vector<double>& r, std::vector<double>& d) { lu.solve(r, d); });
  }
}

// Every path of the tool on every shared matrix: one line, full rank, and after refinement in
// double precision with its single-precision factors the residual and the error of a
// double-precision solver (UMFPACK on the tool's right-hand side: within 10 times its residual
// and 100 times its error) wherever that solver itself keeps more than six figures. Where it does
// not (nnc1374, whose condition number is about 1e14), single-precision factors cannot be
// refined to it, and the refinement only has to leave the residual no larger than it found it.
TEST_F(LuCheck, ToolPrintsOneLineForEachSharedMatrix) {
  for (const auto& f : shared_matrices()) {
    SCOPED_TRACE(f.filename().string());
    coo_matrix a;
    std::string why;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.string(), a, why)) << why;
    tool_reference ref;
    ASSERT_TRUE(reference_of(a, ref));
    const double ref_resid = ref.resid, ref_error = ref.error;
    for (const std::string option : {"", "--classic", "--ma28"}) {
      SCOPED_TRACE(option);
      std::string out, err;
      EXPECT_EQ(run_lu_check(f.string(), out, err, option), 0) << f << err;
      ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
      double resid = 1.0;
      int order = 0, entries = 0, rank = 0;
      ASSERT_EQ(std::sscanf(out.c_str(), "order %d entries %d rank %d residual %lf", &order, &entries, &rank, &resid), 4) << out;
      EXPECT_GT(order, 0);
      EXPECT_EQ(rank, order);
      EXPECT_LE(resid, option == "--ma28" ? 1e-2 : 1e-5) << f;  // MA28's solve does not refine
      EXPECT_NE(out.find("refactorise"), std::string::npos);
      const std::size_t at = out.find("refined residual");
      ASSERT_NE(at, std::string::npos) << out;
      double refined_resid = 1.0, refined_error = 1.0;
      ASSERT_EQ(std::sscanf(out.c_str() + at, "refined residual %lf error %lf", &refined_resid, &refined_error), 2) << out;
      EXPECT_LE(refined_resid, resid) << out;
      if (ref_error <= 1e-6) {
        EXPECT_LE(refined_resid, 10.0 * std::max(ref_resid, 1e-16)) << out << "reference " << ref_resid;
        EXPECT_LE(refined_error, 100.0 * std::max(ref_error, 1e-15)) << out << "reference " << ref_error;
      }
    }
  }
}

// --pivots: one line of five digests, the same for the same matrix on every run, other digests
// for the transposed matrix (whose pivots are others), and the digests of the default path's
// fresh analysis and of its reuse on the first values again equal when the changed values kept
// the pivots (a triangular matrix has no pivot search to change).
TEST_F(LuCheck, PivotDigestsNameThePivotSequences) {
  const fs::path west = fs::path(VZ_MATRIX_DIR) / "west0479.mtx";
  coo_matrix a;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_matrix_market(west.string(), a, err)) << err;
  coo_matrix t = a;
  t.row.swap(t.col);
  coo_matrix tri;  // upper bidiagonal
  tri.nrows = tri.ncols = 50;
  for (std::int32_t j = 1; j <= 50; ++j) {
    tri.row.push_back(j), tri.col.push_back(j), tri.val.push_back(2.0 + j % 3);
    if (j > 1) tri.row.push_back(j - 1), tri.col.push_back(j), tri.val.push_back(-1.0);
  }
  const std::string tfile = (dir() / write_file("t.mtx", matrix_text(t))).string();
  const std::string trifile = (dir() / write_file("tri.mtx", matrix_text(tri))).string();
  auto digests = [](const std::string& file) {
    std::string out, err2;
    EXPECT_EQ(run_lu_check(file, out, err2, "--pivots"), 0) << err2;
    std::vector<std::string> d(5);
    char buf[5][32];
    EXPECT_EQ(std::sscanf(out.c_str(), "pivots default %31s reuse-changed %31s reuse-same %31s classic %31s ma28 %31s",
                          buf[0], buf[1], buf[2], buf[3], buf[4]), 5) << out;
    for (int k = 0; k < 5; ++k) d[static_cast<std::size_t>(k)] = buf[k];
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    return d;
  };
  const auto first = digests(west.string()), again = digests(west.string()), transposed = digests(tfile);
  EXPECT_EQ(first, again);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(first[k].size(), 16u);
    EXPECT_NE(first[k], transposed[k]) << k;
  }
  const auto triangular = digests(trifile);
  EXPECT_EQ(triangular[0], triangular[1]);
  EXPECT_EQ(triangular[0], triangular[2]);
}

// The products and residuals of the refinement are formed in vectors the caller already holds,
// whatever those held before (longer, shorter, other values): A x, b - A x with its largest
// entry (not a number when an entry is not finite) and the normwise relative residual are those
// of a plain dense evaluation. The entries are small integers, so every sum is exact; the
// matrix repeats the one place of its second row (the two values add).
TEST_F(LuCheck, ProductsAndResidualsAreFormedInTheCallersVector) {
  coo_matrix a;
  a.nrows = a.ncols = 4;
  a.row = {1, 1, 2, 3, 2, 4, 4, 1, 3};
  a.col = {1, 3, 2, 4, 2, 1, 4, 4, 3};
  a.val = {2.0, -1.0, 3.0, 5.0, 1.0, -4.0, 6.0, 7.0, -2.0};
  double dense[4][4] = {};
  for (std::size_t k = 0; k < a.row.size(); ++k)
    dense[a.row[k] - 1][a.col[k] - 1] += a.val[k];
  const std::vector<double> b = {1.0, -2.0, 3.0, 4.0};
  struct case_ {
    std::vector<double> x;
    std::vector<double> held;  // the caller's vector before the call
  };
  const std::vector<case_> cases = {
      {{1.0, 2.0, 3.0, 4.0}, {}},
      {{1.0, 2.0, 3.0, 4.0}, {9.0, 9.0, 9.0, 9.0, 9.0, 9.0}},
      {{-3.0, 0.0, 1.0, 2.0}, {5.0, -5.0}},
      {{0.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 3.0, 4.0}},
  };
  for (const case_& c : cases) {
    double ax[4] = {}, rmax = 0.0, an = 0.0, xn = 0.0, bn = 0.0;
    for (int i = 0; i < 4; ++i) {
      double rowsum = 0.0;
      for (int j = 0; j < 4; ++j) {
        ax[i] += dense[i][j] * c.x[static_cast<std::size_t>(j)];
        rowsum += std::fabs(dense[i][j]);
      }
      rmax = std::max(rmax, std::fabs(b[static_cast<std::size_t>(i)] - ax[i]));
      an = std::max(an, rowsum);
      xn = std::max(xn, std::fabs(c.x[static_cast<std::size_t>(i)]));
      bn = std::max(bn, std::fabs(b[static_cast<std::size_t>(i)]));
    }
    std::vector<double> y = c.held;
    vz::lutool::multiply_into(a, c.x, y);
    ASSERT_EQ(y.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(y[i], ax[i]) << "row " << i + 1;
    EXPECT_EQ(vz::lutool::multiply(a, c.x), y);
    std::vector<double> r = c.held;
    EXPECT_EQ(vz::lutool::residual_into(a, b, c.x, r), rmax);
    ASSERT_EQ(r.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r[i], b[i] - ax[i]) << "row " << i + 1;
    EXPECT_EQ(vz::lutool::relative_residual(a, c.x, b), rmax / (an * xn + bn));
  }
  // One entry of x not finite: the largest residual is not a number, though std::max of the
  // others would pass over it.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    std::vector<double> r = {1.0};
    EXPECT_TRUE(std::isnan(vz::lutool::residual_into(a, b, {1.0, bad, 0.0, 0.0}, r)));
  }
}

// The refinement in double precision goes on while it makes progress, also when a correction
// does not halve the residual: corrections that remove only 30 % of the error each (an exact
// solve scaled by 0.3, the slow convergence of factors of an ill-conditioned system) bring the
// residual down by 0.7 per step, to within 1e-4 of where it started in 30 steps. Corrections
// that make the residual larger are not kept: the refinement ends at the best point it met.
TEST_F(LuCheck, RefinementInDoubleGoesOnWhileItMakesProgress) {
  const fs::path file = fs::path(VZ_MATRIX_DIR) / "west0479.mtx";
  coo_matrix a;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_matrix_market(file.string(), a, err)) << err;
  tool_reference ref;
  ASSERT_TRUE(reference_of(a, ref));
  const std::vector<double>& xt = ref.xt;
  const std::vector<double>& b = ref.b;
  const std::vector<double>& xr = ref.xr;
  // The exact correction A^-1 r, from the reference solution: A^-1 r = xr - x.
  std::vector<double> x(xt.size(), 0.0);
  const double start = vz::lutool::relative_residual(a, x, b);
  std::vector<double> current = x;
  int steps = vz::lutool::refine_in_double(
      a, b, x, [&](const std::vector<double>& r, std::vector<double>& d) {
        (void)r;
        d.resize(current.size());
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = 0.3 * (xr[i] - current[i]);
        for (std::size_t i = 0; i < d.size(); ++i) current[i] += d[i];
      });
  EXPECT_GE(steps, 25);
  EXPECT_LE(vz::lutool::relative_residual(a, x, b), 1e-4 * start);
  // Corrections that double the error: nothing is kept.
  x.assign(xt.size(), 0.0);
  current = x;
  steps = vz::lutool::refine_in_double(
      a, b, x, [&](const std::vector<double>& r, std::vector<double>& d) {
        (void)r;
        d.resize(current.size());
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = -2.0 * (xr[i] - current[i]);
        for (std::size_t i = 0; i < d.size(); ++i) current[i] += d[i];
      });
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(x, std::vector<double>(xt.size(), 0.0));
}

// A block-diagonal matrix of 2 x 2 blocks [[1, b], [c, bc + g]], one of them (rows 15-16) within
// g = 2e-7 of singular, with b and c that single precision cannot hold: its single-precision
// factors give corrections that remove only a few per cent of the residual at each step, with
// the rounding of each making the residual go up and down on its way.
coo_matrix slowly_refined_matrix() {
  coo_matrix a;
  a.nrows = a.ncols = 40;
  auto put = [&a](std::int32_t i, std::int32_t j, double v) {
    a.row.push_back(i), a.col.push_back(j), a.val.push_back(v);
  };
  for (std::int32_t k = 0; k < 20; ++k) {
    const std::int32_t i = 2 * k + 1;
    if (k == 7) {
      put(i, i, 1.0);
      put(i, i + 1, 1.5914617826693993);
      put(i + 1, i, 0.99622658020661259);
      put(i + 1, i + 1, 1.5854567292782549);
      continue;
    }
    const double b = 0.5 + 0.075 * k, c = 2.0 - 0.07 * k, g = 0.3 + 0.035 * k;
    put(i, i, 1.0);
    put(i, i + 1, b);
    put(i + 1, i, c);
    put(i + 1, i + 1, b * c + g);
  }
  return a;
}

// ||b - A x|| / (||A|| ||x|| + ||b||), infinity norms, summed in long double.
long double residual_ld(const coo_matrix& a, const std::vector<double>& x, const std::vector<double>& b) {
  std::vector<long double> r(b.begin(), b.end()), rowsum(b.size(), 0.0L);
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    const auto i = static_cast<std::size_t>(a.row[k] - 1);
    r[i] -= static_cast<long double>(a.val[k]) * x[static_cast<std::size_t>(a.col[k] - 1)];
    rowsum[i] += std::fabs(static_cast<long double>(a.val[k]));
  }
  long double rn = 0, an = 0, xn = 0, bn = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    rn = std::max(rn, std::fabs(r[i]));
    an = std::max(an, rowsum[i]);
    bn = std::max(bn, std::fabs(static_cast<long double>(b[i])));
  }
  for (const double v : x) xn = std::max(xn, std::fabs(static_cast<long double>(v)));
  return rn / (an * xn + bn);
}

// On that matrix both paths' refinement in double goes on past the steps that each remove less
// than a tenth of the residual, to the residual a double-precision evaluation allows (about
// 1e-16, measured in long double), and the default path's to the classic path's.
TEST_F(LuCheck, RefinementInDoubleReachesTheFloorWhenItConvergesSlowly) {
  const coo_matrix a = slowly_refined_matrix();
  const std::vector<double> xt = vz::lutool::tool_solution(40);
  const std::vector<double> b = vz::lutool::multiply(a, xt);
  vz::lutool::default_lu dlu(a);
  ASSERT_GE(dlu.analyse(a.val), 0);
  ASSERT_GE(dlu.factorise(), 0);
  std::vector<double> xd;
  dlu.solve(b, xd);
  const long double start = residual_ld(a, xd, b);
  const int dsteps = vz::lutool::refine_in_double(
      a, b, xd, [&dlu](const std::vector<double>& r, std::vector<double>& d) { dlu.solve(r, d, 1); });
  const long double dres = residual_ld(a, xd, b);
  vz::lutool::classic_lu clu(a, false);
  ASSERT_GE(clu.analyse(), 0);
  ASSERT_GE(clu.factorise(), 0);
  std::vector<double> xc;
  clu.solve(b, xc);
  vz::lutool::refine_in_double(
      a, b, xc, [&clu](const std::vector<double>& r, std::vector<double>& d) { clu.solve(r, d, 1); });
  const long double cres = residual_ld(a, xc, b);
  std::printf("default path: residual %.3Le, refined %.3Le in %d steps; classic path refined %.3Le\n", start,
              dres, dsteps, cres);
  EXPECT_GT(start, 1e-9L);
  EXPECT_GT(dsteps, 10);
  EXPECT_LE(dres, 1e-15L);
  EXPECT_LE(cres, 1e-15L);
  EXPECT_LE(dres, 4.0L * std::max(cres, 1e-17L));
}

// The refinement ends on a matrix or a solve that cannot be refined: corrections that are not
// numbers (a singular factor's) end it at once, corrections that make the residual grow after
// `refine_patience` of them, and on a badly scaled matrix (rows scaled by 2^-60 to 2^60) it ends
// within its bound, no worse than it started. x is left at the best point met.
TEST_F(LuCheck, RefinementInDoubleEndsOnWhatCannotBeRefined) {
  const coo_matrix a = slowly_refined_matrix();
  std::vector<double> xt(40, 1.0);
  const std::vector<double> b = vz::lutool::multiply(a, xt);
  struct bad {
    const char* what;
    double factor;  // the correction is factor times the exact one
    bool nan;
    int most_calls;
  };
  const bad cases[] = {{"not a number", 1.0, true, 1},
                       {"growing", -2.0, false, vz::lutool::refine_patience},
                       {"no change", 0.0, false, vz::lutool::refine_patience}};
  for (const bad& k : cases) {
    std::vector<double> x(40, 0.0);
    int calls = 0;
    const int steps = vz::lutool::refine_in_double(a, b, x, [&](const std::vector<double>& r, std::vector<double>& d) {
      (void)r;
      ++calls;
      d.resize(x.size());
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = k.nan ? std::nan("") : k.factor * (xt[i] - x[i]);
    });
    EXPECT_EQ(steps, 0) << k.what;
    EXPECT_EQ(calls, k.most_calls) << k.what;
    EXPECT_EQ(x, std::vector<double>(40, 0.0)) << k.what;
  }
  coo_matrix s = a;
  for (std::size_t q = 0; q < s.row.size(); ++q) s.val[q] = std::ldexp(s.val[q], 6 * (s.row[q] % 21) - 60);
  const std::vector<double> bs = vz::lutool::multiply(s, xt);
  vz::lutool::default_lu lu(s);
  ASSERT_GE(lu.analyse(s.val), 0);
  ASSERT_GE(lu.factorise(), 0);
  std::vector<double> x;
  lu.solve(bs, x);
  const long double before = residual_ld(s, x, bs);
  int calls = 0;
  const int steps = vz::lutool::refine_in_double(s, bs, x, [&](const std::vector<double>& r, std::vector<double>& d) {
    ++calls;
    lu.solve(r, d, 1);
  }, 200);
  EXPECT_LE(calls, 200);
  EXPECT_LE(steps, calls);
  EXPECT_LE(residual_ld(s, x, bs), before);
}

// A matrix of 2 x 2 blocks [[1, b], [c, bc + g]] (as above, all well conditioned) and a last
// row and column of its own with the diagonal 1e-8, and a solve that is exact (the blocks
// solved in long double) except along that last variable, where it gives `factor` times the
// exact correction. The error in that variable changes by 1 - factor at every correction and
// shows in the residual only at 1e-8 of its size. Factor -1.4 (the error grows by 2.4 at each
// correction, as single-precision factors of a system beyond single precision can do in a few
// directions): the corrections of refine_in_double end after the first one, which has taken
// the residual of every other equation to the floor, with the error in the last variable where
// that correction left it; Krylov cycles with the same solve end at the floor with the error of
// a double-precision solve. Factor 0.1 (the error shrinks by 0.9 at each correction): the
// residual reaches the floor of the other equations while that error is still above 1e-8, and
// the corrections stop making progress there; the first Krylov cycle takes it out. Factor 1
// (an exact solve): the corrections end at the floor with the exact solution, and the Krylov
// cycle after them is only the rounding of a point there, which is not kept.
struct hidden_error_system {
  coo_matrix a;
  std::vector<double> b, exact;  // exact: the solution of A x = b, worked out in long double
};
hidden_error_system hidden_error_matrix() {
  hidden_error_system s;
  coo_matrix& a = s.a;
  a.nrows = a.ncols = 41;
  auto put = [&a](std::int32_t i, std::int32_t j, double v) {
    a.row.push_back(i), a.col.push_back(j), a.val.push_back(v);
  };
  for (std::int32_t k = 0; k < 20; ++k) {
    const std::int32_t i = 2 * k + 1;
    const double b = 0.5 + 0.075 * k, c = 2.0 - 0.07 * k, g = 0.3 + 0.035 * k;
    put(i, i, 1.0);
    put(i, i + 1, b);
    put(i + 1, i, c);
    put(i + 1, i + 1, b * c + g);
  }
  put(41, 41, 1e-8);
  const std::vector<double> xt = vz::lutool::tool_solution(41);
  s.b = vz::lutool::multiply(a, xt);
  s.exact.resize(41);
  for (std::size_t i = 0; i < 40; i += 2) {
    const std::size_t q = 2 * i;  // the block's four entries, by rows
    const long double a11 = a.val[q], a12 = a.val[q + 1], a21 = a.val[q + 2], a22 = a.val[q + 3];
    const long double det = a11 * a22 - a12 * a21, b1 = s.b[i], b2 = s.b[i + 1];
    s.exact[i] = static_cast<double>((b1 * a22 - a12 * b2) / det);
    s.exact[i + 1] = static_cast<double>((a11 * b2 - a21 * b1) / det);
  }
  s.exact[40] = static_cast<double>(static_cast<long double>(s.b[40]) / 1e-8L);
  return s;
}

TEST_F(LuCheck, KrylovCyclesTakeOutTheErrorTheCorrectionsLeave) {
  const hidden_error_system s = hidden_error_matrix();
  const coo_matrix& a = s.a;
  struct Case {
    double factor;
    double corrections_error;  // the error refine_in_double leaves is at least this
    int cycles;                // Krylov cycles kept
  } cases[] = {{-1.4, 1.0, 1}, {0.1, 1e-8, 1}, {1.0, 0.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("factor " + std::to_string(c.factor));
    auto solve = [&](const std::vector<double>& r, std::vector<double>& d) {
      d.assign(r.size(), 0.0);
      for (std::size_t i = 0; i < 40; i += 2) {
        const std::size_t q = 2 * i;
        const long double a11 = a.val[q], a12 = a.val[q + 1], a21 = a.val[q + 2], a22 = a.val[q + 3];
        const long double det = a11 * a22 - a12 * a21;
        d[i] = static_cast<double>((r[i] * a22 - a12 * r[i + 1]) / det);
        d[i + 1] = static_cast<double>((a11 * r[i + 1] - a21 * r[i]) / det);
      }
      d[40] = c.factor * r[40] / 1e-8;
    };
    std::vector<double> x(41, 0.0);
    const int steps = vz::lutool::refine_in_double(a, s.b, x, solve);
    const double corrections_error = vz::lutool::relative_difference(x, s.exact);
    EXPECT_GE(corrections_error, c.corrections_error);
    std::vector<double> y(41, 0.0);
    const vz::lutool::refinement_count n = vz::lutool::refine_to_floor(a, s.b, y, solve);
    EXPECT_EQ(n.steps, steps);
    EXPECT_EQ(n.cycles, c.cycles);
    EXPECT_LE(vz::lutool::relative_residual(a, y, s.b), vz::lutool::refined_floor);
    EXPECT_LE(vz::lutool::relative_difference(y, s.exact), 1e-14);
    if (c.cycles == 0) {
      EXPECT_EQ(y, x);
    }
  }
}

// A regional system (aggregate rows, global variables), written as a file: every path of the
// tool solves it, and refinement in double precision with its single-precision factors brings
// the residual and the error to within ten times those of a double-precision solver.
TEST_F(LuCheck, ToolRefinesEveryPathToTheAccuracyOfADoubleSolver) {
  vz::lutool::econ_shape shape;
  shape.order = 1200;
  const coo_matrix a = vz::lutool::econ_matrix(shape);
  const std::string file = (dir() / write_file("regional.mtx", matrix_text(a))).string();
  // The reference: the tool's own right-hand side, solved in double precision.
  tool_reference ref;
  ASSERT_TRUE(reference_of(a, ref));
  const double ref_resid = ref.resid, ref_error = ref.error;
  for (const std::string option : {"", "--classic", "--ma28"}) {
    SCOPED_TRACE(option);
    std::string out, err;
    ASSERT_EQ(run_lu_check(file, out, err, option), 0) << err;
    double resid = 1.0, error = 1.0, refined_resid = 1.0, refined_error = 1.0;
    int steps = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "order %*d entries %*d rank %*d residual %lf error %lf", &resid, &error), 2) << out;
    const std::size_t at = out.find("refined residual");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "refined residual %lf error %lf steps %d", &refined_resid, &refined_error, &steps), 3) << out;
    EXPECT_LE(resid, option == "--ma28" ? 1e-2 : 1e-5);  // MA28's solve does not refine
    EXPECT_GT(steps, 0);
    EXPECT_LE(refined_resid, resid);
    EXPECT_LE(refined_resid, 10.0 * std::max(ref_resid, 1e-16)) << ref_resid;
    EXPECT_LE(refined_error, 10.0 * std::max(ref_error, 1e-16)) << ref_error;
  }
}

// Every path of the tool ends a malformed or singular input with exit 1 and a message that says
// what was wrong: the line, entry and reason of a refused line, or the rank found.
TEST_F(LuCheck, ToolRefusesMalformedAndSingularInputOnEveryPath) {
  const std::string head = "%%MatrixMarket matrix coordinate real general\n";
  struct Case {
    const char* name;
    std::string text;
    const char* err_has;       // every path
    const char* ma28_err_has;  // the MA28 path, where it differs
  } cases[] = {
      {"empty_file", "", "empty file", nullptr},
      {"no_banner", "3 3 1\n1 1 1\n", "line 1: not a Matrix Market banner", nullptr},
      {"short_banner", "%%MatrixMarket matrix coordinate real\n1 1 1\n1 1 1\n", "line 1: the banner needs 4 words", nullptr},
      {"complex", "%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 0\n", "complex matrices are not supported", nullptr},
      {"bad_symmetry", "%%MatrixMarket matrix coordinate real upper\n1 1 1\n1 1 1\n", "symmetry 'upper' is not", nullptr},
      {"no_size", head + "% only a comment\n", "file ends before the size line", nullptr},
      {"bad_size", head + "3 x 3\n", "line 2: number of columns 'x' is not a non-negative integer", nullptr},
      {"negative_size", head + "3 3 -1\n", "line 2: number of entries '-1' is not a non-negative integer", nullptr},
      {"size_words", head + "3 3\n", "line 2: the size line needs 3 integers", nullptr},
      {"nan", head + "2 2 2\n1 1 1\n2 2 nan\n", "line 4, entry 2: value 'nan' is not a finite number", nullptr},
      {"infinity", head + "2 2 2\n1 1 1\n2 2 inf\n", "line 4, entry 2: value 'inf' is not a finite number", nullptr},
      {"overflow", head + "2 2 2\n1 1 1\n2 2 1e999\n", "line 4, entry 2: value '1e999' is out of the range", nullptr},
      {"word_value", head + "2 2 2\n1 1 1\n2 2 one\n", "line 4, entry 2: value 'one' is not a number", nullptr},
      {"float_index", head + "2 2 2\n1 1 1\n2.5 2 1\n", "line 4, entry 2: row index '2.5' is not an integer", nullptr},
      {"float_column", head + "2 2 2\n1 1 1\n2 2.0 1\n", "line 4, entry 2: column index '2.0' is not an integer", nullptr},
      {"comment_inside", head + "2 2 2\n1 1 1\n% between\n2 2 1\n", "line 4, entry 2: comment line between entries", nullptr},
      {"row_range", head + "2 2 2\n1 1 1\n3 2 1\n", "line 4, entry 2: row index 3 out of range 1..2", nullptr},
      {"column_range", head + "2 2 2\n1 1 1\n2 0 1\n", "line 4, entry 2: column index 0 out of range 1..2", nullptr},
      {"missing_value", head + "2 2 2\n1 1 1\n2 2\n", "line 4, entry 2: value missing", nullptr},
      {"extra_word", head + "2 2 2\n1 1 1\n2 2 1 7\n", "line 4, entry 2: unexpected text '7' after the entry", nullptr},
      {"too_few", head + "3 3 4\n1 1 1.0\n", "file ends before entry 2 of the 4 declared", nullptr},
      {"too_many", head + "1 1 1\n1 1 1\n1 1 2\n", "line 4: more entries than the 1 declared", nullptr},
      {"integer_field", "%%MatrixMarket matrix coordinate integer general\n1 1 1\n1 1 1.5\n", "line 3, entry 1: value '1.5' is not an integer", nullptr},
      {"symmetric_upper", "%%MatrixMarket matrix coordinate real symmetric\n2 2 2\n1 1 1\n1 2 1\n", "line 4, entry 2: entry above the diagonal in symmetric storage", nullptr},
      {"skew_diagonal", "%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n1 1 1\n", "line 3, entry 1: diagonal entry in skew-symmetric storage", nullptr},
      {"symmetric_rectangular", "%%MatrixMarket matrix coordinate real symmetric\n2 3 0\n", "line 2: symmetric storage needs a square matrix", nullptr},
      {"not_square", head + "2 3 2\n1 1 1\n2 2 1\n", "matrix is not square (2 x 3)", nullptr},
      {"order_too_large", head + "3000000000 3000000000 1\n1 1 1\n", "line 2: the order exceeds 2147483647", nullptr},
      // Singular input: structurally from the entries, numerically from the factorisation.
      {"no_entries", head + "3 3 0\n", "structurally singular, structural rank 0 of order 3", nullptr},
      {"empty_column", head + "3 3 3\n1 1 1.0\n2 1 2.0\n3 3 1.0\n", "structurally singular, structural rank 2 of order 3", nullptr},
      {"declared_huge", head + "2000000000 2000000000 3\n1 1 1\n2 2 1\n3 3 1\n",
       "structurally singular, structural rank 3 of order 2000000000", nullptr},
      {"declared_1e8", head + "100000000 100000000 3\n1 1 1\n2 2 1\n3 3 1\n",
       "structurally singular, structural rank 3 of order 100000000", nullptr},
      {"all_zero", head + "3 3 3\n1 1 0\n2 2 0\n3 3 0\n", "numerically singular, rank 0 of order 3",
       "numerically singular, rank at most 2 of order 3"},
      {"cancelling_duplicates", head + "2 2 4\n1 1 1\n2 2 1\n2 2 -1\n1 2 3\n", "numerically singular, rank 1 of order 2",
       "numerically singular, rank at most 1 of order 2"},
      {"equal_rows_in_single", head + "3 3 7\n1 1 1\n1 2 2\n2 1 1\n2 2 2.0000001\n3 3 1\n1 3 1\n2 3 1\n",
       "numerically singular, rank 2 of order 3", "numerically singular, rank at most 2 of order 3"},
  };
  for (const std::string option : {"", "--classic", "--ma28"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(option + " " + c.name);
      const std::string file = write_file(std::string(c.name) + ".mtx", c.text);
      std::string out, err;
      const auto t0 = std::chrono::steady_clock::now();
      EXPECT_EQ(run_lu_check((dir() / file).string(), out, err, option), 1) << err;
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);
      const char* want = (option == "--ma28" && c.ma28_err_has) ? c.ma28_err_has : c.err_has;
      EXPECT_NE(err.find(want), std::string::npos) << err;
      EXPECT_EQ(out, "");
      EXPECT_EQ(err.find("internal program error"), std::string::npos) << err;
    }
  }
}

TEST_F(LuCheck, ToolSolvesWhatItAccepts) {
  struct Case {
    const char* name;
    const char* text;
    const char* out_has;
  } cases[] = {
      {"empty.mtx", "%%MatrixMarket matrix coordinate real general\n0 0 0\n", "order 0 entries 0 rank 0"},
      {"pattern.mtx", "%%MatrixMarket matrix coordinate pattern general\n2 2 3\n1 1\n2 2\n1 2\n", "order 2 entries 3 rank 2"},
      {"duplicates.mtx", "%%MatrixMarket matrix coordinate real general\n3 3 5\n1 1 1.0\n2 2 2.0\n3 3 3.0\n1 1 1.5\n2 1 0.5\n",
       "order 3 entries 5 rank 3"},
      {"symmetric.mtx", "%%MatrixMarket matrix coordinate real symmetric\n% lower triangle\n3 3 4\n1 1 4\n2 1 1\n\n2 2 4\n3 3 4\n",
       "order 3 entries 5 rank 3"},
      {"skew.mtx", "%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n2 1 3\n", "order 2 entries 2 rank 2"},
      {"array.mtx", "%%MatrixMarket matrix array real general\n2 2\n1\n0\n2\n4\n", "order 2 entries 3 rank 2"},
      {"crlf.mtx", "%%MatrixMarket matrix coordinate real general\r\n2 2 2\r\n1 1 +1.5\r\n2 2 -2e0\r\n", "order 2 entries 2 rank 2"},
  };
  for (const std::string option : {"", "--classic", "--ma28"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(option + " " + c.name);
      const std::string file = write_file(c.name, c.text);
      std::string out, err;
      EXPECT_EQ(run_lu_check((dir() / file).string(), out, err, option), 0) << err;
      EXPECT_EQ(out.rfind(c.out_has, 0), 0u) << out;
    }
  }
}

// Symmetric and skew-symmetric storage expand to both triangles; array storage is read column
// by column, its zeros are not entries.
TEST_F(LuCheck, ReaderExpandsSymmetricAndArrayStorage) {
  auto triples = [](const coo_matrix& a) {
    std::vector<std::tuple<int, int, double>> t;
    for (std::size_t k = 0; k < a.row.size(); ++k) t.emplace_back(a.row[k], a.col[k], a.val[k]);
    std::sort(t.begin(), t.end());
    return t;
  };
  using T = std::vector<std::tuple<int, int, double>>;
  struct Case {
    const char* text;
    T want;
  } cases[] = {
      {"%%MatrixMarket matrix coordinate real symmetric\n3 3 3\n1 1 4\n3 1 -1\n2 2 5\n",
       {{1, 1, 4}, {1, 3, -1}, {2, 2, 5}, {3, 1, -1}}},
      {"%%MatrixMarket matrix coordinate real skew-symmetric\n3 3 2\n2 1 2\n3 2 -7\n",
       {{1, 2, -2}, {2, 1, 2}, {2, 3, 7}, {3, 2, -7}}},
      {"%%MatrixMarket matrix array real general\n2 3\n1\n2\n0\n4\n5\n6\n",
       {{1, 1, 1}, {1, 3, 5}, {2, 1, 2}, {2, 2, 4}, {2, 3, 6}}},
      {"%%MatrixMarket matrix array real symmetric\n2 2\n1\n2\n3\n", {{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 3}}},
      {"%%MatrixMarket matrix array real skew-symmetric\n3 3\n1\n2\n3\n", {{1, 2, -1}, {1, 3, -2}, {2, 1, 1}, {2, 3, -3}, {3, 1, 2}, {3, 2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::parse_matrix_market(c.text, a, err)) << err;
    EXPECT_EQ(triples(a), c.want);
  }
  // The shared file stored symmetric (7834 entries of the lower triangle, 914 of them on the
  // diagonal): read as both triangles, the matrix equals its transpose.
  coo_matrix a;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_matrix_market((fs::path(VZ_MATRIX_DIR) / "hangGlider_2.mtx").string(), a, err)) << err;
  std::size_t diagonal = 0;
  for (std::size_t k = 0; k < a.row.size(); ++k) diagonal += a.row[k] == a.col[k] ? 1 : 0;
  EXPECT_EQ(diagonal, 914u);
  EXPECT_EQ(a.nnz(), 2 * 7834 - 914);
  coo_matrix t = a;
  t.row.swap(t.col);
  EXPECT_EQ(triples(t), triples(a));
}

// The MA28 path starts from arrays too small for the factors of a generated system and grows
// them at least as the classic driver does, doubling them at least, so the restarts are few;
// the result is the one of arrays large from the start.
TEST_F(LuCheck, Ma28PathGrowsItsArraysAsTheDriverDoes) {
  const auto shape = vz::lutool::model_shape_for_order(2000);
  const coo_matrix a = vz::lutool::model_matrix(shape);
  vz::lutool::ma28_lu small(a, 1), large(a, 40);
  const std::int32_t start = small.licn();
  ASSERT_EQ(large.analyse_factorise(), 0);
  ASSERT_EQ(small.analyse_factorise(), 0);
  EXPECT_GT(small.regrowths(), 0);
  EXPECT_LE(small.regrowths(), 1 + static_cast<int>(std::ceil(std::log2(static_cast<double>(small.licn()) / start))));
  EXPECT_EQ(large.regrowths(), 0);
  EXPECT_EQ(small.rank(), a.nrows);
  std::vector<std::int32_t> ks(small.ikeep().data(), small.ikeep().data() + small.ikeep().size());
  std::vector<std::int32_t> kl(large.ikeep().data(), large.ikeep().data() + large.ikeep().size());
  EXPECT_EQ(ks, kl);
  std::vector<double> xt(static_cast<std::size_t>(a.nrows), 1.0), x;
  const std::vector<double> b = vz::lutool::multiply(a, xt);
  small.solve(b, x, 3);
  EXPECT_LE(vz::lutool::relative_residual(a, x, b), 1e-10);
}

TEST_F(LuCheck, PivotsAreReusedForNewValuesOnTheSamePattern) {
  for (const char* name : {"west0479.mtx", "rajat19.mtx", "olm500.mtx"}) {
    SCOPED_TRACE(name);
    coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market((fs::path(VZ_MATRIX_DIR) / name).string(), a, err));
    m_ma50flo::attempt_reuse = false;
    vz::lutool::default_lu lu(a);
    ASSERT_GE(lu.analyse(a.val), 0);
    ASSERT_GE(lu.factorise(), 0);
    // New values of the same pattern: every entry scaled by its own factor in [0.9, 1.1].
    coo_matrix a2 = a;
    for (std::size_t k = 0; k < a2.val.size(); ++k) a2.val[k] *= 0.9 + 0.2 * static_cast<double>((k * 7919) % 101) / 100.0;
    clear_output();
    ASSERT_GE(lu.analyse(a2.val), 0);
    EXPECT_NE(out().find(" Reusing strong connect permutations"), std::string::npos) << out();
    ASSERT_GE(lu.factorise(), 0);
    std::vector<double> xt(static_cast<std::size_t>(a2.nrows), 1.0);
    const std::vector<double> b = vz::lutool::multiply(a2, xt);
    std::vector<double> x;
    lu.solve(b, x);
    EXPECT_LE(vz::lutool::relative_residual(a2, x, b), 1e-5);
    std::vector<double> xr;
    double rcond = 0.0;
    ASSERT_TRUE(umfpack_solve(a2, b, xr, rcond));
    expect_agreement(a2, b, x, xt, xr, [&](const std::vector<double>& r, std::vector<double>& d) { lu.solve(r, d); });
  }
}

// The MA28 path reports the growth of its pivots: none on a diagonal matrix; on [1 1; 1 -1]
// every pivot leaves the other entry at magnitude 2, and the multipliers are 1, so the growth is
// exactly 2 whichever pivot the search takes; MA28's bound is never below it.
TEST_F(LuCheck, Ma28ReportsTheGrowthOfItsPivots) {
  const std::string head = "%%MatrixMarket matrix coordinate real general\n";
  struct Case {
    const char* name;
    std::string text;
    double growth;
  } cases[] = {
      {"diagonal", head + "3 3 3\n1 1 2\n2 2 -1\n3 3 0.5\n", 1.0},
      {"two_by_two", head + "2 2 4\n1 1 1\n2 1 1\n1 2 1\n2 2 -1\n", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir() / (std::string(c.name) + ".mtx");
    std::ofstream(file, std::ios::binary) << c.text;
    std::string out, err;
    ASSERT_EQ(run_lu_check(file.string(), out, err, "--ma28"), 0) << err;
    const std::size_t at = out.find(" growth ");
    ASSERT_NE(at, std::string::npos) << out;
    double growth = 0.0, bound = 0.0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, " growth %lf bound %lf", &growth, &bound), 2) << out;
    EXPECT_NEAR(growth, c.growth, 1e-6 * c.growth);
    EXPECT_GE(bound, growth * (1.0 - 1e-6));
    EXPECT_EQ(out.find("threshold pivots"), std::string::npos) << out;  // the residual is small here
  }
}

}  // namespace
