#include "equations/kvmnz.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "core/m_str.hpp"
#include "core/os_memory.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/kvdebg.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "manref/vzmanref.hpp"

namespace kvmnz {

namespace {

std::int32_t len_of(std::int64_t n) { return static_cast<std::int32_t>(n); }

// Resizes a 1-based array to n entries, keeping the first entries in place: one allocation of
// exactly n entries and one copy (the old array stays whole until the copy is made, so a failed
// allocation leaves it as it was). The new array is reserved first and advised onto large pages
// before it is filled: its first touch then costs a fraction of the page faults.
template <class T>
void grow(vz::farray<T>& a, std::int32_t n) {
  if (a.allocated() && static_cast<std::int64_t>(n) <= a.size()) return;
  vz::farray<T> bigger;
  bigger.storage().reserve(static_cast<std::size_t>(n));
  vz::os::advise_large_pages(bigger.storage().data(), sizeof(T) * static_cast<std::size_t>(n));
  bigger.allocate({vz::fdim(n)});
  const std::vector<T>& old = a.storage();
  std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(old.size(), static_cast<std::size_t>(n))),
            bigger.data());
  std::swap(a, bigger);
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
  using vzbas1_variables::compressma48a;
  using vzbas1_variables::increasemmnzratema48;
  const bool from_analysis = caller.substr(0, 6) == "ma48ag";
  if (from_analysis && kvdebg::debg(138) == 0 && compressma48a.trimmed() != "yes") {
    const char* reason = nullptr;
    if (numtry1fails + numtry2fails > 2) reason = "Looks like cannot increase MMNZ etc much more";
    else if (numnwalnz > 3) reason = "Have increased MMNZ etc a few times before";
    if (reason != nullptr) {
      compressma48a = "yes";
      vz_output::vz_to_out_1('t', 0, m_str::str("\\\\nINFORMATION. ") + reason +
                                         ". So, \\\\n     instead of increasing MMNZ etc,\\\\n " +
                                         "   are turning on compression within MA48AG and" +
                                         "\\\\n     continuing with the same MMNZ etc values.");
      reallocnotdone = true;
      return;
    }
  }

  // Growth factors of the chosen rate, largest first.
  static constexpr double medium[] = {1.2, 1.1, 1.05, 1.0};
  static constexpr double fast[] = {1.3, 1.2, 1.1, 1.0};
  static constexpr double veryfast[] = {1.5, 1.35, 1.15, 1.0};
  static constexpr double slow[] = {1.0, 1.0, 1.0, 1.0};
  constexpr double big = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  // Near the largest integer the rate is lowered for the rest of the run.
  std::string_view rate = increasemmnzratema48.trimmed();
  const char* lowered = nullptr;
  if (1.2 * newminvalue > 0.98 * big && rate != "slow") lowered = "slow";
  else if (1.3 * newminvalue > 0.98 * big && (rate == "fast" || rate == "veryfast")) lowered = "medium";
  if (lowered != nullptr) {
    increasemmnzratema48 = lowered;
    rate = increasemmnzratema48.trimmed();
    vz_output::vz_to_out_1('t', 0, m_str::str("\\\\n Are setting INCREASE_MMNZ \\\\n  to \"") + lowered +
                                       "\" since new minimum value " + m_str::str_from_int(newminvalue) +
                                       " for MMNZ\\\\n   is close to the largest value " +
                                       m_str::str_from_int(std::numeric_limits<std::int32_t>::max()) +
                                       " allowed.");
    vzmanref::manreftt("vzd5.5.2.2", "[See section 5.2.2 of VZD-5.]", errmes);
  }
  const double* f = medium;
  if (!trymore || rate == "slow") f = slow;
  else if (rate == "fast") f = fast;
  else if (rate == "veryfast") f = veryfast;
  for (int t = 0; t < 4; ++t) {
    const double want = std::min(big, std::floor(static_cast<double>(newminvalue) * f[t]));
    const auto n = static_cast<std::int32_t>(std::max(want, static_cast<double>(newminvalue)));
    if (try_grow(all3, n)) {
      ++numnwalnz;
      return;
    }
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
  minmmnz = eqnz = 0;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace kvmnz
