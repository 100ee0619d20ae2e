// The Matrix Market reader of lu_check: the input is the text of a matrix file. What the reader
// accepts is checked for structural singularity from its entries, and a small square matrix is
// then factorised and solved on the default path, on the classic path (duplicates summed) and
// by the MA28 family, as lu_check does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "tools/lu_check_structure.hpp"
#include "tools/lu_classic_path.hpp"
#include "tools/lu_default_path.hpp"

namespace {

void factorise_all_paths(const vz::lutool::coo_matrix& a) {
  const std::int32_t n = a.nrows;
  std::vector<double> xt(static_cast<std::size_t>(n), 1.0), x;
  const std::vector<double> b = vz::lutool::multiply(a, xt);
  {
    vz::lutool::default_lu lu(a);
    if (lu.analyse(a.val) >= 0 && lu.factorise() >= 0 && lu.info()(5) == n) {
      lu.analyse(a.val);
      if (lu.factorise() >= 0 && lu.info()(5) == n) lu.solve(b, x);
    }
  }
  vz::state::reset_all();
  {
    const vz::lutool::coo_matrix s = vz::lutool::summed_duplicates(a);
    vz::lutool::classic_lu lu(s, false);
    if (lu.analyse() >= 0 && lu.info()(10) == n && lu.factorise() >= 0 && lu.info()(5) == n) {
      lu.factorise(2);
      lu.solve(b, x);
    }
  }
  vz::state::reset_all();
  {
    vz::lutool::ma28_lu lu(a, 1);  // small arrays: the growth is used
    const std::int32_t iflag = lu.analyse_factorise();
    if ((iflag >= 0 || iflag == -14) && lu.rank() == n && lu.refactorise() >= 0) lu.solve(b, x);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vz::fuzz::run([&] {
    vz::lutool::coo_matrix a;
    std::string err;
    if (!vz::lutool::parse_matrix_market(text, a, err)) {
      if (err.empty()) std::abort();  // a refusal always says why
      return;
    }
    if (a.nrows != a.ncols || a.nrows == 0) return;
    if (vz::lutool::structural_rank_if_short(a) >= 0) return;
    if (a.nrows <= 60 && a.nnz() <= 600) factorise_all_paths(a);
  });
  return 0;
}
