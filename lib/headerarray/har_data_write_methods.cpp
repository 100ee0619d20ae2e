#include "headerarray/har_data_write_methods.hpp"

#include <algorithm>

#include "core/termination.hpp"

namespace har_data_write_methods {

void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                               std::int64_t maxwrt, std::vector<std::int32_t>& st_end_pos,
                               std::vector<std::int32_t>& nwrites, std::int32_t& nrec) {
  const std::int32_t d = std::max(acdim, 0);
  const std::int32_t dd = std::max(d, 1);  // with no dimensions, the one size given
  std::vector<std::int64_t> n(static_cast<std::size_t>(dd) + 1, 1);
  for (std::int32_t k = 1; k <= dd; ++k) n[static_cast<std::size_t>(k)] = numtousearray[static_cast<std::size_t>(k - 1)];
  std::vector<std::int64_t> p(static_cast<std::size_t>(dd) + 1, 1);  // cumulative sizes
  std::vector<std::int64_t> s(static_cast<std::size_t>(dd) + 1, 1);  // strides
  for (std::int32_t k = 1; k <= dd; ++k) {
    p[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k - 1)] * n[static_cast<std::size_t>(k)];
    s[static_cast<std::size_t>(k)] = k == 1 ? 1 : p[static_cast<std::size_t>(k - 1)];
  }
  const std::int64_t w = std::max<std::int64_t>(maxwrt, 1);
  std::int32_t c = dd;
  for (std::int32_t k = 1; k <= dd; ++k) {
    if (p[static_cast<std::size_t>(k)] >= w) {
      c = k;
      break;
    }
  }
  const auto ci = static_cast<std::size_t>(c);
  const std::int64_t istep = std::max<std::int64_t>(w / s[ci], 1);
  const std::int64_t ncyc = std::max<std::int64_t>((n[ci] + istep - 1) / istep, 1);
  std::int64_t u = 1;
  for (std::int32_t k = c + 1; k <= dd; ++k) u *= n[static_cast<std::size_t>(k)];
  if (u <= 0) u = 1;
  nrec = static_cast<std::int32_t>(ncyc * u);
  nwrites.assign(static_cast<std::size_t>(nrec), 0);
  st_end_pos.assign(static_cast<std::size_t>(nrec) * 14, 1);
  std::int64_t a = 0;  // 0-based offset of the slice's first value
  for (std::int32_t r = 0; r < nrec; ++r) {
    const std::int64_t cyc = r % ncyc;
    const std::int64_t vals = (cyc < ncyc - 1 ? istep : n[ci] - (ncyc - 1) * istep) * s[ci];
    nwrites[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(vals);
    const std::int64_t b = a + vals - 1;
    for (std::int32_t k = 1; k <= d; ++k) {
      const auto ki = static_cast<std::size_t>(k);
      const std::size_t at = static_cast<std::size_t>(r) * 14 + 2 * (ki - 1);
      st_end_pos[at] = static_cast<std::int32_t>((a % p[ki]) / s[ki] + 1);
      st_end_pos[at + 1] = static_cast<std::int32_t>((std::max<std::int64_t>(b, 0) % p[ki]) / s[ki] + 1);
    }
    a += vals;
  }
}

std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray,
                                    std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray) {
  std::int32_t k = 0;
  while (k < acdim) {
    const auto i = static_cast<std::size_t>(k);
    if (numtousearray[i] != dimarray[i] || nssmap[i] != 0 || stposarray[i] != 1) break;
    ++k;
  }
  return k;
}

namespace {

constexpr const char* copy_routine = "copy_Header_r_r";

bool first_two_checks(std::int32_t acdim, std::span<const std::int32_t> nssmap,
                      std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                      std::span<const std::int64_t> numtousearray) {
  bool ok = true;
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (nssmap[i] > 0 && stposarray[i] != 1) {
      termination::error_stop(copy_routine, "no mapping allowed with CStPos/=1",
                              termination::prog_err_id);
      ok = false;
      break;
    }
  }
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (stposarray[i] + numtousearray[i] - 1 > dimarray[i]) {
      termination::error_stop(copy_routine, "Out of Range input Carray", termination::prog_err_id);
      ok = false;
      break;
    }
  }
  return ok;
}

}  // namespace

bool test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimoutarray, std::int64_t stposoutarray,
                     std::int64_t sizeoutarray) {
  bool ok = first_two_checks(acdim, nssmap, stposarray, dimarray, numtousearray);
  std::int64_t used = 1;
  for (std::int32_t d = 0; d < acdim; ++d) used *= numtousearray[static_cast<std::size_t>(d)];
  std::int64_t need = used;
  if (copywithgaps) {
    for (std::int32_t d = 0; d < acdim; ++d) {
      const auto i = static_cast<std::size_t>(d);
      if (dimoutarray[i] < numtousearray[i]) {
        termination::error_stop(copy_routine, "Out of range COutarray", termination::prog_err_id);
        ok = false;
        break;
      }
    }
    for (std::int32_t d = 0; d < acdim; ++d) {
      const auto i = static_cast<std::size_t>(d);
      if (numtousearray[i] > 1 && dimoutarray[i] > dimarray[i]) {
        termination::error_stop(copy_routine, "OutArray larger than CInArray in 'gaps'",
                                termination::prog_err_id);
        ok = false;
        break;
      }
    }
    need = 1;
    for (std::int32_t d = 0; d < acdim; ++d) need *= dimoutarray[static_cast<std::size_t>(d)];
  }
  if (used > 0 && stposoutarray + need - 1 > sizeoutarray) {
    termination::error_stop(copy_routine, "OutArray to small for Ccopy", termination::prog_err_id);
    ok = false;
  }
  return ok;
}

bool test_write_input(std::span<const std::int64_t> stposarray,
                      std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim) {
  return first_two_checks(acdim, nssmap, stposarray, dimarray, numtousearray);
}

}  // namespace har_data_write_methods
