#include "lu/factor_checks.hpp"

#include <cstdlib>
#include <vector>

namespace vz::lu_checks {

namespace {
using i32 = std::int32_t;

// a(1..count) lies in [lo, hi] and never falls.
bool rising_within(const i32* a, i32 count, std::int64_t lo, std::int64_t hi) {
  std::int64_t prev = lo;
  for (i32 i = 0; i < count; ++i) {
    if (a[i] < prev || a[i] > hi) return false;
    prev = a[i];
  }
  return true;
}

bool all_within(const i32* a, std::int64_t count, i32 lo, i32 hi) {
  for (std::int64_t k = 0; k < count; ++k)
    if (a[k] < lo || a[k] > hi) return false;
  return true;
}
}  // namespace

bool is_permutation(i32 n, const i32* v, bool absolute) {
  std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
  for (i32 i = 0; i < n; ++i) {
    const i32 x = absolute ? std::abs(v[i]) : v[i];
    if (x < 1 || x > n || seen[static_cast<std::size_t>(x)] != 0) return false;
    seen[static_cast<std::size_t>(x)] = 1;
  }
  return true;
}

bool ma48_factors_sound(i32 n, i32 lunz, const i32* keep, const i32* irn) {
  if (n < 1 || lunz < 0) return false;
  auto k = [&](std::int64_t pos) { return keep[pos - 1]; };  // 1-based
  const i32 nb = k(6LL * n + 5);
  if (nb < 1 || nb > n) return false;
  if (!is_permutation(n, keep) || !is_permutation(n, keep + n)) return false;
  std::int64_t covered = 0;
  for (i32 b = 1; b <= nb; ++b) {
    const i32 size = k(6LL * n + 3LL * b);
    if (size < 1) return false;
    covered += size;
  }
  if (covered != n) return false;
  // The factors of the non-triangular blocks start at keep(6n+2), one past the entries of the blocks
  // in block order (the analysis writes no other block's start).
  const std::int64_t end = static_cast<std::int64_t>(lunz) + 1;
  const i32 factors = k(6LL * n + 2);
  if (factors < 1 || factors > end) return false;
  if (!rising_within(keep + 4LL * n, n + 1, 1, end)) return false;  // diagonal-block entries
  if (!rising_within(keep + 5LL * n + 1, n + 1, 1, end)) return false;  // off-diagonal entries
  if (k(5LL * n + 1) > factors) return false;
  // Rows of the entries in block order; the factor records hold counts and positions among them,
  // never more than there are entries.
  return all_within(irn, factors - 1, 0, n) && all_within(irn + (factors - 1), end - factors, -lunz, lunz);
}

bool ma28_factors_sound(i32 n, const i32 idisp[2], const i32* icn, const i32* ikeep) {
  if (n < 1 || idisp[1] < 0 || idisp[0] < 1 || idisp[0] > idisp[1] + 1) return false;
  if (!all_within(icn, idisp[1], 1, n)) return false;
  const i32* lenr = ikeep;
  const i32* ip = ikeep + n;
  const i32* iq = ikeep + 2LL * n;
  const i32* lenrl = ikeep + 3LL * n;
  const i32* lenoff = ikeep + 4LL * n;
  if (!is_permutation(n, ip, true) || !is_permutation(n, iq, true)) return false;
  std::int64_t inblocks = 0;
  for (i32 i = 0; i < n; ++i) {
    if (lenr[i] < 0 || lenrl[i] < 0 || lenrl[i] > lenr[i]) return false;
    inblocks += lenr[i];
  }
  if (inblocks != static_cast<std::int64_t>(idisp[1]) - idisp[0] + 1) return false;
  if (lenoff[0] < 0) return lenoff[0] == -1 && idisp[0] == 1;
  std::int64_t offdiag = 0;
  for (i32 i = 0; i < n; ++i) {
    if (lenoff[i] < 0) return false;
    offdiag += lenoff[i];
  }
  return offdiag == static_cast<std::int64_t>(idisp[0]) - 1;
}

}  // namespace vz::lu_checks
