#include "equations/kvmnz.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace kvmnz {

namespace {

std::int32_t len_of(std::int64_t n) { return static_cast<std::int32_t>(n); }

// Resizes a 1-based array to n entries, keeping the first entries in place.
template <class T>
void grow(vz::farray<T>& a, std::int32_t n) {
  std::vector<T> v = std::move(a.storage());
  v.resize(static_cast<std::size_t>(n), T{});
  a.deallocate();
  a.allocate({vz::fdim(n)});
  a.storage() = std::move(v);
}

// Tries to make every selected array at least n long; false when memory runs out.
bool try_grow(bool all3, std::int32_t n) {
  try {
    grow(eqcoef, std::max(n, len_eqcoef()));
    grow(eqrow, std::max(n, len_eqrow()));
    if (all3) grow(eqcol, std::max(n, len_eqcol()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

std::int32_t len_eqcoef() { return eqcoef.allocated() ? len_of(eqcoef.size()) : 0; }
std::int32_t len_eqrow() { return eqrow.allocated() ? len_of(eqrow.size()) : 0; }
std::int32_t len_eqcol() { return eqcol.allocated() ? len_of(eqcol.size()) : 0; }

void kvsvramnz(std::string_view caller, std::string_view dowhich, bool trymore,
               std::int32_t newminvalue, bool& reallocnotdone, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSVRAMNZ");
  reallocnotdone = false;
  bool all3 = false;
  if (dowhich == "3") {
    all3 = true;
  } else if (dowhich != "fr") {
    errmes = "E-Unexpected DOWHICH: " + std::string(dowhich);
    termination::error_stop("KVSVRAMNZ", errmes, termination::prog_err_id);
    return;
  }
  if (newminvalue <= 0) {
    errmes = "E-Negative NewMinValue, TestVal=" + std::to_string(newminvalue);
    termination::error_stop("KVSVRAMNZ", errmes, termination::prog_err_id);
    return;
  }
  std::int32_t testval = std::min(len_eqcoef(), len_eqrow());
  if (all3) testval = std::min(testval, len_eqcol());
  if (newminvalue <= testval) {
    errmes = "E-NewMinValue not bigger than TESTVAL";
    termination::error_stop("KVSVRAMNZ", errmes, termination::prog_err_id);
    return;
  }
  (void)caller;

  // Growth factors of the chosen rate, largest first.
  static constexpr double medium[] = {1.2, 1.1, 1.05, 1.0};
  static constexpr double fast[] = {1.3, 1.2, 1.1, 1.0};
  static constexpr double veryfast[] = {1.5, 1.35, 1.15, 1.0};
  static constexpr double slow[] = {1.0, 1.0, 1.0, 1.0};
  const double* f = medium;
  const std::string_view rate = increasemmnzratema48.trimmed();
  if (!trymore || rate == "slow") f = slow;
  else if (rate == "fast") f = fast;
  else if (rate == "veryfast") f = veryfast;
  constexpr double big = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (f != slow && static_cast<double>(newminvalue) * f[0] > 0.9 * big) {
    f = (f == medium) ? slow : medium;
    increasemmnzratema48 = (f == slow) ? "slow" : "medium";
    vz_output::vz_to_out_1('t', 0, m_str::str(" [Lowering the growth rate of MMNZ to ") +
                                       m_str::str(increasemmnzratema48.trimmed()) + "]");
  }
  for (int t = 0; t < 4; ++t) {
    const double want = std::min(big, std::floor(static_cast<double>(newminvalue) * f[t]));
    const auto n = static_cast<std::int32_t>(std::max(want, static_cast<double>(newminvalue)));
    if (try_grow(all3, n)) return;
    ++numtry1fails;
    if (t < 3)
      vz_output::vz_to_out_1('t', 0, m_str::str("[Trying ") + m_str::str_from_int(n) +
                                         " failed. Trying smaller values.]");
  }
  ++numtry2fails;
  vz_output::vz_to_out_1('t', 0, "** Reallocation failed.");
  errmes = "E-Reallocation failed";
  termination::error_stop("KVSVRAMNZ", errmes, termination::alloc_err_id);
}

void reset() {
  eqcoef.deallocate();
  eqrow.deallocate();
  eqcol.deallocate();
  mmnz48 = 0;
  numtry1fails = 0;
  numtry2fails = 0;
  numnwalnz = 0;
  increasemmnzratema48 = "medium";
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace kvmnz
