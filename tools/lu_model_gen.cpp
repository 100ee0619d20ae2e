// lu_model_gen [--econ] ORDER FILE.mtx [PASS [SEED]]: writes a generated model-like sparse system
// of about ORDER rows (the values of the given pass on the pattern of the given seed) as a Matrix
// Market file, for lu_check and for comparisons with other solvers. --econ takes the regional
// family with aggregate rows and global variables (exactly ORDER rows).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lu_model_matrix.hpp"
#include "tool_version.hpp"

namespace {

bool parse_count(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || end == s || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (vz::tools::answered_version(argc, argv, "lu_model_gen")) return 0;
  long long order = 0, pass = 0, seed = 1;
  const bool econ = argc > 1 && std::string(argv[1]) == "--econ";
  if (econ) {
    ++argv;
    --argc;
  }
  if (argc < 3 || argc > 5 || !parse_count(argv[1], 7, 100000000, order) ||
      (argc > 3 && !parse_count(argv[3], 0, 1000000, pass)) ||
      (argc > 4 && !parse_count(argv[4], 0, 1LL << 62, seed))) {
    std::fprintf(stderr, "usage: lu_model_gen [--econ] ORDER FILE.mtx [PASS [SEED]]  (ORDER 7 to 10^8) | --version\n");
    return 1;
  }
  const auto shape = vz::lutool::model_shape_for_order(order, static_cast<std::uint64_t>(seed));
  vz::lutool::econ_shape eshape;
  eshape.order = static_cast<std::int32_t>(order);
  eshape.seed = static_cast<std::uint64_t>(seed);
  const vz::lutool::coo_matrix a =
      econ ? vz::lutool::econ_matrix(eshape) : vz::lutool::model_matrix(shape);
  const std::vector<double> v =
      vz::lutool::pass_values(static_cast<std::uint64_t>(seed), a, static_cast<std::int32_t>(pass));
  std::FILE* f = std::fopen(argv[2], "w");
  if (!f) {
    std::fprintf(stderr, "lu_model_gen: cannot open %s\n", argv[2]);
    return 1;
  }
  std::fprintf(f, "%%%%MatrixMarket matrix coordinate real general\n");
  if (econ)
    std::fprintf(f, "%% regional model-like system: order %lld, seed %lld, pass %lld\n", order, seed,
                 pass);
  else
    std::fprintf(f, "%% model-like system: %d regions, %d sectors, seed %lld, pass %lld\n",
                 shape.regions, shape.sectors, seed, pass);
  std::fprintf(f, "%d %d %d\n", a.nrows, a.ncols, a.nnz());
  for (std::size_t k = 0; k < a.row.size(); ++k)
    std::fprintf(f, "%d %d %.17g\n", a.row[k], a.col[k], v[k]);
  const bool ok = std::fclose(f) == 0;
  if (!ok) {
    std::fprintf(stderr, "lu_model_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
