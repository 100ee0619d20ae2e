// lu_check [--classic|--ma28] FILE.mtx: factorises a Matrix Market matrix on the default sparse
// LU path (or the classic analysis, or the MA28 family), solves for a known solution and prints
// one line: order, entries, relative residual, relative error, and the analyse, factorise,
// refactorise (pivots reused) and solve times in seconds.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/clocks.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "lu_classic_path.hpp"
#include "lu_default_path.hpp"

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void print_line(std::int32_t n, std::int32_t nnz, double resid, double ferr, double ta, double tf,
                double tr, double ts, const char* note) {
  std::printf("order %d entries %d residual %.3e error %.3e analyse %.6f factorise %.6f "
              "refactorise %.6f solve %.6f%s\n",
              n, nnz, resid, ferr, ta, tf, tr, ts, note);
}

// The classic analysis (analysis and factorisation timed apart) or the MA28 family (one call
// analyses and factorises; the refactorisation reuses its pivots).
int run_other_path(bool ma28, const char* file, const vz::lutool::coo_matrix& a,
                   const std::vector<double>& xtrue, const std::vector<double>& b) {
  const std::int32_t n = a.nrows;
  std::vector<double> x;
  double t0 = now_seconds(), ta = 0, tf = 0, tr = 0, ts = 0;
  if (ma28) {
    vz::lutool::ma28_lu lu(a);
    std::int32_t iflag = lu.analyse_factorise();
    ta = now_seconds() - t0;
    if (iflag < 0 && iflag != -14) {
      std::fprintf(stderr, "lu_check: %s: analysis failed, IFLAG = %d\n", file, iflag);
      return 1;
    }
    t0 = now_seconds();
    iflag = lu.refactorise();
    tr = now_seconds() - t0;
    if (iflag < 0 && iflag != -14) {
      std::fprintf(stderr, "lu_check: %s: refactorisation failed, IFLAG = %d\n", file, iflag);
      return 1;
    }
    t0 = now_seconds();
    lu.solve(b, x);
    ts = now_seconds() - t0;
  } else {
    vz::lutool::classic_lu lu(a, false);
    std::int32_t info = lu.analyse();
    ta = now_seconds() - t0;
    if (info < 0) {
      std::fprintf(stderr, "lu_check: %s: analysis failed, INFO(1) = %d\n", file, info);
      return 1;
    }
    t0 = now_seconds();
    info = lu.factorise();
    tf = now_seconds() - t0;
    if (info < 0) {
      std::fprintf(stderr, "lu_check: %s: factorisation failed, INFO(1) = %d\n", file, info);
      return 1;
    }
    t0 = now_seconds();
    info = lu.factorise(2);
    tr = now_seconds() - t0;
    if (info < 0) {
      std::fprintf(stderr, "lu_check: %s: refactorisation failed, INFO(1) = %d\n", file, info);
      return 1;
    }
    t0 = now_seconds();
    const std::int32_t sinfo = lu.solve(b, x);
    ts = now_seconds() - t0;
    if (sinfo != 0) {
      print_line(n, a.nnz(), vz::lutool::relative_residual(a, x, b),
                 vz::lutool::relative_difference(x, xtrue), ta, tf, tr, ts,
                 " (refinement did not converge)");
      return 0;
    }
  }
  print_line(n, a.nnz(), vz::lutool::relative_residual(a, x, b),
             vz::lutool::relative_difference(x, xtrue), ta, tf, tr, ts, "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vz::state::reset_all();  // the library's start state (run-control switches, module data)
  vz::record_run_start();  // a stop of the library reports the time since
  std::string_view path_option;
  if (argc == 3 && (std::string_view(argv[1]) == "--classic" || std::string_view(argv[1]) == "--ma28")) {
    path_option = argv[1];
    ++argv;
    --argc;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: lu_check [--classic|--ma28] FILE.mtx\n");
    return 1;
  }
  vz::lutool::coo_matrix a;
  std::string err;
  if (!vz::lutool::read_matrix_market(argv[1], a, err)) {
    std::fprintf(stderr, "lu_check: %s: %s\n", argv[1], err.c_str());
    return 1;
  }
  if (a.nrows != a.ncols) {
    std::fprintf(stderr, "lu_check: %s: matrix is not square (%d x %d)\n", argv[1], a.nrows, a.ncols);
    return 1;
  }
  const std::int32_t n = a.nrows;
  if (n == 0) {
    std::printf("order 0 entries 0 residual 0 error 0 analyse 0 factorise 0 refactorise 0 solve 0\n");
    return 0;
  }
  // The library's own messages (pivot reuse, refinement counts, errors) go to standard error,
  // so that standard output holds the one result line.
  auto& term = vz::os::current();
  const auto real_write = term.write_terminal;
  term.write_terminal = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); };

  std::vector<double> xtrue(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) xtrue[static_cast<std::size_t>(i)] = 1.0 + static_cast<double>(i % 7) / 7.0;
  const std::vector<double> b = vz::lutool::multiply(a, xtrue);
  if (!path_option.empty()) {
    const int rc = run_other_path(path_option == "--ma28", argv[1], a, xtrue, b);
    term.write_terminal = real_write;
    return rc;
  }

  vz::lutool::default_lu lu(a);
  double t0 = now_seconds();
  std::int32_t info = lu.analyse(a.val);
  const double t_analyse = now_seconds() - t0;
  if (info == -4) {
    std::fprintf(stderr, "lu_check: %s: structurally singular, structural rank %d of order %d\n",
                 argv[1], lu.structural_rank(), n);
    return 1;
  }
  if (info < 0) {
    std::fprintf(stderr, "lu_check: %s: analysis failed, INFO(1) = %d\n", argv[1], info);
    return 1;
  }
  t0 = now_seconds();
  info = lu.factorise();
  const double t_factorise = now_seconds() - t0;
  if (info < 0) {
    std::fprintf(stderr, "lu_check: %s: factorisation failed, INFO(1) = %d\n", argv[1], info);
    return 1;
  }
  // Refactorisation with the pivots of the first analysis reused.
  t0 = now_seconds();
  info = lu.analyse(a.val);
  if (info >= 0) info = lu.factorise();
  const double t_refactorise = now_seconds() - t0;
  if (info < 0) {
    std::fprintf(stderr, "lu_check: %s: refactorisation failed, INFO(1) = %d\n", argv[1], info);
    return 1;
  }
  std::vector<double> x;
  t0 = now_seconds();
  const std::int32_t sinfo = lu.solve(b, x);
  const double t_solve = now_seconds() - t0;
  term.write_terminal = real_write;
  const double resid = vz::lutool::relative_residual(a, x, b);
  const double ferr = vz::lutool::relative_difference(x, xtrue);
  std::printf("order %d entries %d residual %.3e error %.3e analyse %.6f factorise %.6f "
              "refactorise %.6f solve %.6f%s\n",
              n, a.nnz(), resid, ferr, t_analyse, t_factorise, t_refactorise, t_solve,
              sinfo == 0 ? "" : " (refinement did not converge)");
  return 0;
}
