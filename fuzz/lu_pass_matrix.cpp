// The reader of lu_check and the LU benchmark that takes a program's left-hand side from an
// Equations file and the closure of a Command file. The input's first two bytes give the length
// of the Command file's text (little end first, at most the rest of the input), which follows;
// the rest is the Equations file. A refusal always says why; a matrix it returns has its entries
// inside its rows and columns.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "tools/lu_equations_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  std::size_t n = ch.take();
  n |= static_cast<std::size_t>(ch.take()) << 8;
  if (n > ch.size) n = ch.size;
  vz::fuzz::write_input("in.cmf", ch.data, n);
  vz::fuzz::write_input("in.eq4", ch.data + n, ch.size - n);
  vz::fuzz::run([&] {
    vz::lutool::coo_matrix a;
    std::string err;
    if (!vz::lutool::read_lhs_or_matrix("in.eq4", "in.cmf", a, err)) {
      if (err.empty()) std::abort();
      return;
    }
    if (a.row.size() != a.val.size() || a.col.size() != a.val.size()) std::abort();
    for (std::size_t k = 0; k < a.val.size(); ++k)
      if (a.row[k] < 1 || a.row[k] > a.nrows || a.col[k] < 1 || a.col[k] > a.ncols) std::abort();
  });
  return 0;
}
