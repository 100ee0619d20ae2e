// The omit hook's file "<root>.omt" (debug switch 39): a count of positions and the positions of
// the entries of the classic driver's left-hand side to leave out. The input is the file; the
// left-hand side is a 3 x 3 matrix of seven entries in column order, made the hook's target.
#include <cstdint>

#include "core/errmes.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/vzbas1_variables.hpp"
#include "fuzz_support.hpp"
#include "lu/classic_debug_aids.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("case.omt", data, size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    dxinc1::totrow = 3;
    kvmnz::eqcoef.allocate({7});
    kvmnz::eqrow.allocate({7});
    kvmnz::eqcol.allocate({7});
    const std::int32_t rows[] = {1, 2, 3, 2, 3, 1, 3}, cols[] = {1, 1, 1, 2, 2, 3, 3}, starts[] = {1, 4, 6, 8};
    for (std::int32_t k = 1; k <= 7; ++k) {
      kvmnz::eqcoef(k) = static_cast<float>(k);
      kvmnz::eqrow(k) = rows[k - 1];
      kvmnz::eqcol(k) = cols[k - 1];
    }
    dxinc5::colptr.allocate({4});
    for (std::int32_t j = 1; j <= 4; ++j) dxinc5::colptr(j) = starts[j - 1];
    dxinc5::iww.allocate({3});
    vzbas1_variables::cmdfil = "case.cmf";
    vz::classic_debug::omit_lhs_size = 7;
    kvdebg::debg(39) = 1;
    std::int32_t lhsnz = 7;
    vz::classic_debug::omit_entries(lhsnz, 1, 1, e);
    // Whatever the file lists, the entries kept are in the matrix, and the columns end where they
    // began or earlier.
    if (lhsnz < 0 || lhsnz > 7 || dxinc5::colptr(4) != lhsnz + 1) std::abort();
  });
  return 0;
}
