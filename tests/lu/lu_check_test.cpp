#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <umfpack.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lu/ma50flo.hpp"
#include "lu_default_path.hpp"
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

// Agreement to single-precision accuracy: the forward difference within what the condition
// number allows in single precision. Where that bound exceeds 1 no digit is determined in single
// precision, and the backward error checked by the caller is the whole test.
void expect_agreement(const std::vector<double>& x, const std::vector<double>& xr, double rcond) {
  const double allowed = std::max(1e-4, 100.0 * FLT_EPSILON / std::max(rcond, 1e-300));
  if (allowed < 1.0) {
    EXPECT_LE(vz::lutool::relative_difference(x, xr), allowed) << "rcond " << rcond;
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
    expect_agreement(x, xr, rcond);
  }
}

TEST_F(LuCheck, ToolPrintsOneLineForEachSharedMatrix) {
  for (const auto& f : shared_matrices())
    for (const std::string option : {"", "--classic", "--ma28"}) {
    SCOPED_TRACE(option);
    std::string out, err;
    EXPECT_EQ(run_lu_check(f.string(), out, err, option), 0) << f << err;
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    double resid = 1.0;
    int order = 0, entries = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "order %d entries %d residual %lf", &order, &entries, &resid), 3) << out;
    EXPECT_GT(order, 0);
    EXPECT_LE(resid, 1e-5) << f;
    EXPECT_NE(out.find("refactorise"), std::string::npos);
    }
}

TEST_F(LuCheck, ToolReportsBadInputInsteadOfCrashing) {
  struct Case {
    const char* name;
    const char* text;
    int status;
    const char* out_has;
    const char* err_has;
  } cases[] = {
      {"singular.mtx", "%%MatrixMarket matrix coordinate real general\n3 3 3\n1 1 1.0\n2 1 2.0\n3 3 1.0\n", 1,
       nullptr, "structurally singular, structural rank 2 of order 3"},
      {"empty.mtx", "%%MatrixMarket matrix coordinate real general\n0 0 0\n", 0, "order 0 entries 0", nullptr},
      {"pattern.mtx", "%%MatrixMarket matrix coordinate pattern general\n2 2 3\n1 1\n2 2\n1 2\n", 0,
       "order 2 entries 3", nullptr},
      {"short.mtx", "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 1.0\n", 1, nullptr, "ends before"},
      {"symmetric.mtx", "%%MatrixMarket matrix coordinate real symmetric\n1 1 1\n1 1 2.0\n", 1, nullptr,
       "only real or pattern general"},
  };
  for (const auto& c : cases) {
    const std::string file = write_file(c.name, c.text);
    std::string out, err;
    EXPECT_EQ(run_lu_check((dir() / file).string(), out, err), c.status) << c.name << err;
    if (c.out_has) {
      EXPECT_NE(out.find(c.out_has), std::string::npos) << c.name << ": " << out;
    }
    if (c.err_has) {
      EXPECT_NE(err.find(c.err_has), std::string::npos) << c.name << ": " << err;
    }
  }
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
    expect_agreement(x, xr, rcond);
  }
}

}  // namespace
