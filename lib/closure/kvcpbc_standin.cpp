// STAND-IN for subsystem 30 (complementarity), see kvcpbc_standin.hpp.
#include "closure/kvcpbc_standin.hpp"

#include <algorithm>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

void kvcpbc(std::int32_t, const vz::text_array&, const vz::text_array&, std::int32_t numcvc, const vz::text_array&,
            std::span<const std::int32_t> cvcncp, std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp,
            std::int32_t dsset, std::int32_t sksset, std::span<char> subset, bool, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPBC");
  std::int64_t ncol = 0;
  for (std::int32_t i = 1; i <= numcvc; ++i) ncol += cvcncp[static_cast<std::size_t>(i - 1)];
  if (dsset < sksset + ncol || static_cast<std::int64_t>(subset.size()) < sksset + ncol) {
    errmes = "E-DSSET not large enough";
    termination::error_stop("KVCPBC", errmes.view(), termination::prog_err_id);
    return;
  }
  std::fill_n(subset.begin() + sksset, ncol, 'u');
  for (std::int32_t i = 1; i <= numcvc; ++i) {
    excmp[static_cast<std::size_t>(i - 1)] = 0;
    endcmp[static_cast<std::size_t>(i - 1)] = 0;
  }
}
