#include "equations/component_selection.hpp"

#include <algorithm>

#include "core/consistency_checks.hpp"
#include "core/termination.hpp"

void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t mmlist, std::int32_t totinl,
           std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> setval,
           vz::errmes_t& /*errmes*/) {
  const auto marks = std::min<std::int64_t>(ntot, static_cast<std::int64_t>(setval.size()));
  if (nset == ntot) {
    std::fill(setval.begin(), setval.begin() + marks, value);
    return;
  }
  if (nset > ntot) return;
  if (nset >= 1) {
    const std::int64_t listed = std::min<std::int64_t>({totinl, mmlist, static_cast<std::int64_t>(list.size())});
    for (std::int64_t k = std::int64_t{nlistu} + 1; k <= std::int64_t{nlistu} + nset; ++k) {
      if (k < 1 || k > listed) continue;
      const std::int32_t c = list[static_cast<std::size_t>(k - 1)];
      if (c >= 1 && c <= marks) setval[static_cast<std::size_t>(c - 1)] = value;
    }
  }
  nlistu += nset;
}

void sbset(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> bignum,
           std::int32_t mmlist, std::int32_t lenbig, std::span<const std::int32_t> biglis,
           std::span<const std::int32_t> subnum, std::int32_t tsubli, std::span<const std::int32_t> sublis,
           std::int32_t maxfun, std::int32_t dmwork, std::span<std::int32_t> fun, std::int32_t& nflags,
           std::int32_t& tsubse, std::span<std::int32_t> workin, vz::errmes_t& errmes) {
  auto failed = [&] {
    if (!vz::is_error(errmes)) return false;
    termination::error_stop("SBSET", errmes.view(), termination::user_err_id);
    return true;
  };
  nflags = 0;
  tsubse = 0;
  std::int32_t atbig = 0, atsub = 0;
  const auto room = std::min<std::int64_t>(dmwork, static_cast<std::int64_t>(workin.size()));
  const auto funroom = std::min<std::int64_t>(maxfun, static_cast<std::int64_t>(fun.size()));
  for (std::int32_t k = 1; k <= number; ++k) {
    const auto kk = static_cast<std::size_t>(k - 1);
    if (bignum[kk] == 0) continue;
    const std::int32_t n = maxnum[kk];
    tstlei(n, static_cast<std::int32_t>(room), "E 3 110", errmes);
    if (failed()) return;
    const std::span<std::int32_t> work = workin.first(static_cast<std::size_t>(std::max(n, 0)));
    std::fill(work.begin(), work.end(), 0);
    vlset(n, bignum[kk], -1, mmlist, lenbig, biglis, atbig, work, errmes);
    vlset(n, subnum[kk], 1, mmlist, tsubli, sublis, atsub, work, errmes);
    for (const std::int32_t mark : work) {
      if (mark == 0) continue;
      ++nflags;
      tstlei(nflags, static_cast<std::int32_t>(funroom), "E 3 120", errmes);
      if (failed()) return;
      fun[static_cast<std::size_t>(nflags - 1)] = mark > 0 ? 1 : 0;
      if (mark > 0) ++tsubse;
    }
  }
}
