#include "output/array_positions.hpp"

#include "core/vz_callinfo.hpp"

namespace {

template <class Int>
Int position(std::int32_t acdim, std::span<const Int> argarray, std::span<const Int> dimarray) {
  if (acdim <= 0) return 1;
  Int pos = argarray[0] - 1;
  Int mult = 1;
  for (std::int32_t k = 2; k <= acdim; ++k) {
    mult = static_cast<Int>(mult * dimarray[static_cast<std::size_t>(k - 2)]);
    pos = static_cast<Int>(pos + mult * (argarray[static_cast<std::size_t>(k - 1)] - 1));
  }
  return static_cast<Int>(pos + 1);
}

}  // namespace

std::int64_t vzarrposi8(std::int32_t acdim, std::int32_t, std::span<const std::int64_t> argarray,
                        std::span<const std::int64_t> dimarray, vz::errmes_t&) {
  return position(acdim, argarray, dimarray);
}

std::int32_t vzarrposi4(std::int32_t acdim, std::int32_t, std::span<const std::int32_t> argarray,
                        std::span<const std::int32_t> dimarray, vz::errmes_t&) {
  return position(acdim, argarray, dimarray);
}

void vzcmultarr(std::int32_t acdim, const std::array<std::int64_t, 15>& dimarray, std::array<std::int64_t, 15>& multarray,
                vz::errmes_t&) {
  VZ_ROUTINE("VZCMultArr");
  multarray.fill(1);
  for (std::int32_t k = 2; k <= acdim && k <= 15; ++k)
    multarray[static_cast<std::size_t>(k - 1)] = multarray[static_cast<std::size_t>(k - 2)] * dimarray[static_cast<std::size_t>(k - 2)];
}

void vzcbpbase(std::int32_t thisdim, std::int32_t acdim, const std::array<std::int64_t, 15>& aposarray,
               const std::array<std::int64_t, 15>& multarray, std::array<std::int64_t, 16>& bigposbase,
               vz::errmes_t&) {
  if (thisdim < 1 || thisdim > acdim || thisdim > 15) return;
  const auto k = static_cast<std::size_t>(thisdim - 1);
  bigposbase[k] = (aposarray[k] - 1) * multarray[k] + bigposbase[k + 1];
}
