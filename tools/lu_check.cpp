// lu_check [--classic|--ma28] FILE.mtx: factorises a Matrix Market matrix on the default sparse
// LU path (or the classic analysis, or the MA28 family), solves for a known solution and prints
// one line: order, entries, the rank the factorisation found, relative residual, relative
// error, the analyse, factorise, refactorise (pivots reused) and solve times in seconds (processor
// time of the process, so that a loaded machine changes them little; run with one BLAS thread), and
// the residual and error after refinement in double precision with the same factors (with the
// number of corrections, and of the Krylov cycles that follow them where the corrections stop
// short of the accuracy of double precision), which shows what the single-precision factors can
// reach.
//
// lu_check [--classic|--ma28] FILE.eq4 FILE.cmf does the same for the left-hand side of a pass: the
// matrix of an Equations file that a run wrote, restricted to the endogenous columns of the
// closure in that run's Command file (lu_equations_reader.hpp).
//
// lu_check --pivots FILE prints instead one line of digests (64-bit FNV-1a, in hexadecimal) of
// the pivot sequences every path chooses: the default path fresh, reusing its pivots on changed
// values and on the first values again, the classic analysis, and MA28 (row and column
// permutations and block table; MA28's IKEEP). Two builds that print the same line chose the
// same pivots on that matrix.
//
// A file it cannot read, a matrix that is not square, and a singular matrix end with a message
// on standard error and exit 1: the message names the line, entry and reason of a refused
// line, or the structural rank (found from the entries alone, before anything is allocated for
// the declared order) or the rank the factorisation found.
#include <cfloat>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/clocks.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "lu_check_structure.hpp"
#include "lu_classic_path.hpp"
#include "lu_default_path.hpp"
#include "lu_equations_reader.hpp"
#include "tool_version.hpp"
#include "lu/ma28.hpp"
#include "lu/ma48_controls.hpp"

namespace {

// Processor time of the process, in seconds.
double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct times {
  double analyse = 0, factorise = 0, refactorise = 0, solve = 0;
};

// The line of a solved matrix: the residual and error of the library's solve (x), then those
// after refinement in double precision with the same factors (refined, `steps.steps`
// corrections, then "krylov" and the number of Krylov cycles when there were any).
void print_line(const vz::lutool::coo_matrix& a, std::int32_t rank, const std::vector<double>& x,
                const std::vector<double>& b, const std::vector<double>& xtrue, const times& t,
                const std::vector<double>& refined, vz::lutool::refinement_count steps, const char* note) {
  char cycles[32] = "";
  if (steps.cycles > 0) std::snprintf(cycles, sizeof cycles, " krylov %d", steps.cycles);
  std::printf("order %d entries %d rank %d residual %.3e error %.3e analyse %.6f factorise %.6f "
              "refactorise %.6f solve %.6f refined residual %.3e error %.3e steps %d%s%s\n",
              a.nrows, a.nnz(), rank, vz::lutool::relative_residual(a, x, b),
              vz::lutool::relative_difference(x, xtrue), t.analyse, t.factorise, t.refactorise,
              t.solve, vz::lutool::relative_residual(a, refined, b),
              vz::lutool::relative_difference(refined, xtrue), steps.steps, cycles, note);
}

// Tells a singular result; returns the exit code.
int singular(const char* file, bool structural, std::int32_t rank, std::int32_t n) {
  std::fprintf(stderr, "lu_check: %s: %s singular, %srank %d of order %d\n", file,
               structural ? "structurally" : "numerically", structural ? "structural " : "", rank, n);
  return 1;
}

int failed(const char* file, const char* what, const char* code, std::int32_t value) {
  std::fprintf(stderr, "lu_check: %s: %s failed, %s = %d\n", file, what, code, value);
  return 1;
}

// The MA28 family: one call analyses and factorises (the store grows as the classic driver
// grows it); the refactorisation reuses its pivots. The line ends with the growth of MA28's
// threshold pivots: the largest entry the elimination met over the largest of the
// (equilibrated) matrix, and MA28's own bound of it. A solve with factors whose entries grew by
// g carries rounding of about g times the unit of single precision: when the residual before
// refinement is that large, the line says that these pivots set it and that the path's own
// solve cannot do better with them (the refinement in double precision here can).
int run_ma28(const char* file, const vz::lutool::coo_matrix& a, const std::vector<double>& xtrue,
             const std::vector<double>& b) {
  const std::int32_t n = a.nrows;
  times t;
  double t0 = now_seconds();
  vz::lutool::ma28_lu lu(a);
  std::int32_t iflag = lu.analyse_factorise();
  t.analyse = now_seconds() - t0;
  if (iflag == -1) return singular(file, true, lu.structural_rank(), n);
  if (iflag == -2) {  // MA28A stops at the first zero pivot
    std::fprintf(stderr, "lu_check: %s: numerically singular, rank at most %d of order %d\n", file,
                 lu.rank(), n);
    return 1;
  }
  if (iflag < 0 && iflag != -14) return failed(file, "analysis", "IFLAG", iflag);
  if (lu.rank() < n) return singular(file, false, lu.rank(), n);
  const double largest = ma28h::themax;
  const double growth = largest > 0.0 ? ma28h::big / largest : 1.0;
  const double bound = n > 1 && lu.w()(2) > 0.0f ? lu.w()(1) / lu.w()(2) : growth;
  t0 = now_seconds();
  iflag = lu.refactorise();
  t.refactorise = now_seconds() - t0;
  if (iflag < 0 && iflag != -14) return failed(file, "refactorisation", "IFLAG", iflag);
  std::vector<double> x;
  t0 = now_seconds();
  lu.solve(b, x);
  t.solve = now_seconds() - t0;
  std::vector<double> xr = x;
  const vz::lutool::refinement_count steps = vz::lutool::refine_to_floor(
      a, b, xr, [&lu](const std::vector<double>& r, std::vector<double>& d) { lu.solve(r, d); });
  constexpr double unit = FLT_EPSILON / 2.0;
  const double residual = vz::lutool::relative_residual(a, x, b);
  char note[400];
  std::snprintf(note, sizeof note, " growth %.3e bound %.3e%s", growth, bound,
                residual > 1e-6 && growth * unit > 1e-6
                    ? " (the residual comes from the threshold pivots: entries that grew by that much leave "
                      "about growth x 6e-8, and the path's own pivots cannot do better)"
                    : "");
  print_line(a, lu.rank(), x, b, xtrue, t, xr, steps, note);
  return 0;
}

// The classic analysis (analysis and factorisation timed apart) on the matrix with its
// duplicates summed, as the classic driver assembles it.
int run_classic(const char* file, const vz::lutool::coo_matrix& given,
                const std::vector<double>& xtrue, const std::vector<double>& b) {
  const vz::lutool::coo_matrix a = vz::lutool::summed_duplicates(given);
  if (a.nnz() < given.nnz())
    std::fprintf(stderr, "lu_check: %s: %d duplicate entries summed\n", file, given.nnz() - a.nnz());
  const std::int32_t n = a.nrows;
  times t;
  double t0 = now_seconds();
  vz::lutool::classic_lu lu(a, false);
  std::int32_t info = lu.analyse();
  t.analyse = now_seconds() - t0;
  if (info < 0) return failed(file, "analysis", "INFO(1)", info);
  if (lu.info()(10) < n) return singular(file, true, lu.info()(10), n);
  t0 = now_seconds();
  info = lu.factorise();
  t.factorise = now_seconds() - t0;
  if (info < 0) return failed(file, "factorisation", "INFO(1)", info);
  const std::int32_t rank = lu.info()(5);
  if (rank < n) return singular(file, false, rank, n);
  t0 = now_seconds();
  info = lu.factorise(2);
  t.refactorise = now_seconds() - t0;
  if (info < 0) return failed(file, "refactorisation", "INFO(1)", info);
  std::vector<double> x;
  t0 = now_seconds();
  const std::int32_t sinfo = lu.solve(b, x);
  t.solve = now_seconds() - t0;
  std::vector<double> xr = x;
  const vz::lutool::refinement_count steps = vz::lutool::refine_to_floor(
      given, b, xr, [&lu](const std::vector<double>& r, std::vector<double>& d) { lu.solve(r, d, 1); });
  print_line(given, rank, x, b, xtrue, t, xr, steps, sinfo == 0 ? "" : " (refinement did not converge)");
  return 0;
}

int run_default(const char* file, const vz::lutool::coo_matrix& a, const std::vector<double>& xtrue,
                const std::vector<double>& b) {
  const std::int32_t n = a.nrows;
  times t;
  vz::lutool::default_lu lu(a);
  double t0 = now_seconds();
  std::int32_t info = lu.analyse(a.val);
  t.analyse = now_seconds() - t0;
  if (info == -4) return singular(file, true, lu.structural_rank(), n);
  if (info < 0) return failed(file, "analysis", "INFO(1)", info);
  t0 = now_seconds();
  info = lu.factorise();
  t.factorise = now_seconds() - t0;
  if (info < 0) return failed(file, "factorisation", "INFO(1)", info);
  const std::int32_t rank = lu.info()(5);
  if (rank < n) return singular(file, false, rank, n);
  // Refactorisation with the pivots of the first analysis reused.
  t0 = now_seconds();
  info = lu.analyse(a.val);
  if (info >= 0) info = lu.factorise();
  t.refactorise = now_seconds() - t0;
  if (info < 0) return failed(file, "refactorisation", "INFO(1)", info);
  if (lu.info()(5) < n) return singular(file, false, lu.info()(5), n);
  std::vector<double> x;
  t0 = now_seconds();
  const std::int32_t sinfo = lu.solve(b, x);
  t.solve = now_seconds() - t0;
  std::vector<double> xr = x;
  const vz::lutool::refinement_count steps = vz::lutool::refine_to_floor(
      a, b, xr, [&lu](const std::vector<double>& r, std::vector<double>& d) { lu.solve(r, d, 1); });
  print_line(a, rank, x, b, xtrue, t, xr, steps, sinfo == 0 ? "" : " (refinement did not converge)");
  return 0;
}

// FNV-1a over 32-bit integers.
struct digest {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::int32_t v) {
    for (int b = 0; b < 4; ++b) {
      h ^= static_cast<std::uint64_t>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xffu);
      h *= 1099511628211ull;
    }
  }
};

// Row and column permutations and the block table of an MA48 analysis record.
std::uint64_t keep_digest(const vz::farray<std::int32_t>& keep, std::int32_t n) {
  digest d;
  for (std::int32_t k = 1; k <= 2 * n; ++k) d.add(keep(k));
  const vz::ma48_keep_offsets off(n, n);
  const std::int32_t nb = keep(off.kblock + 3);
  d.add(nb);
  for (std::int32_t jb = 1; jb <= nb; ++jb) {
    d.add(keep(off.nblock + 3 * jb));
    d.add(keep(off.mblock + 3 * jb));
  }
  return d.h;
}

void library_start() {
  auto& term = vz::os::current();
  const auto write = term.write_terminal;
  vz::state::reset_all();
  term.write_terminal = write;
}

int print_pivots(const vz::lutool::coo_matrix& a) {
  const std::int32_t n = a.nrows;
  std::uint64_t fresh = 0, changed = 0, same = 0, classic = 0, ma28 = 0;
  library_start();
  {
    vz::lutool::default_lu lu(a);
    if (lu.analyse(a.val) >= 0 && lu.factorise() >= 0) fresh = keep_digest(lu.keep(), n);
    std::vector<double> v = a.val;  // values changed by up to 30 %, the same pattern
    for (std::size_t k = 0; k < v.size(); ++k) v[k] *= 1.0 + 0.3 * static_cast<double>((k * 7919) % 11) / 11.0;
    if (lu.analyse(v) >= 0 && lu.factorise() >= 0) changed = keep_digest(lu.keep(), n);
    if (lu.analyse(a.val) >= 0 && lu.factorise() >= 0) same = keep_digest(lu.keep(), n);
  }
  library_start();
  {
    const vz::lutool::coo_matrix s = vz::lutool::summed_duplicates(a);
    vz::lutool::classic_lu lu(s, false);
    if (lu.analyse() >= 0 && lu.factorise() >= 0) classic = keep_digest(lu.keep(), n);
  }
  library_start();
  {
    vz::lutool::ma28_lu lu(a, 40);
    if (lu.analyse_factorise() > -3) {
      digest d;
      for (std::int32_t k = 1; k <= 5 * n; ++k) d.add(lu.ikeep()(k));
      ma28 = d.h;
    }
  }
  std::printf("pivots default %016llx reuse-changed %016llx reuse-same %016llx classic %016llx ma28 %016llx\n",
              static_cast<unsigned long long>(fresh), static_cast<unsigned long long>(changed),
              static_cast<unsigned long long>(same), static_cast<unsigned long long>(classic),
              static_cast<unsigned long long>(ma28));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (vz::tools::answered_version(argc, argv, "lu_check")) return 0;
  vz::state::reset_all();  // the library's start state (run-control switches, module data)
  vz::record_run_start();  // a stop of the library reports the time since
  constexpr const char* usage = "usage: lu_check [--classic|--ma28|--pivots] FILE.mtx | FILE.eq4 FILE.cmf | --version\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("%s", usage);
    return 0;
  }
  std::string_view path_option;
  if (argc >= 3 && (std::string_view(argv[1]) == "--classic" || std::string_view(argv[1]) == "--ma28" ||
                    std::string_view(argv[1]) == "--pivots")) {
    path_option = argv[1];
    ++argv;
    --argc;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "%s", usage);
    return 1;
  }
  // The library's own messages (file reading, pivot reuse, refinement counts, errors) go to
  // standard error, so that standard output holds the one result line.
  auto& term = vz::os::current();
  const auto real_write = term.write_terminal;
  term.write_terminal = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); };
  const char* file = argv[1];
  const std::string cmf = argc == 3 ? argv[2] : "";
  vz::lutool::coo_matrix a;
  std::string err;
  if (!vz::lutool::read_lhs_or_matrix(file, cmf, a, err)) {
    std::fprintf(stderr, "lu_check: %s: %s\n", file, err.c_str());
    return 1;
  }
  if (a.nrows != a.ncols) {
    std::fprintf(stderr, "lu_check: %s: matrix is not square (%d x %d)\n", file, a.nrows, a.ncols);
    return 1;
  }
  const std::int32_t n = a.nrows;
  if (n == 0) {
    std::printf("order 0 entries 0 rank 0 residual 0 error 0 analyse 0 factorise 0 refactorise 0 "
                "solve 0 refined residual 0 error 0 steps 0\n");
    return 0;
  }
  // A matrix whose entries leave a row or a column empty is structurally singular: its
  // structural rank comes from the entries alone, before anything of the declared order exists.
  const std::int32_t srank = vz::lutool::structural_rank_if_short(a);
  if (srank >= 0) return singular(file, true, srank, n);

  const std::vector<double> xtrue = vz::lutool::tool_solution(static_cast<std::size_t>(n));
  const std::vector<double> b = vz::lutool::multiply(a, xtrue);
  if (path_option == "--pivots") return print_pivots(a);
  int rc = 0;
  if (path_option == "--ma28") rc = run_ma28(file, a, xtrue, b);
  else if (path_option == "--classic") rc = run_classic(file, a, xtrue, b);
  else rc = run_default(file, a, xtrue, b);
  term.write_terminal = real_write;
  return rc;
}
