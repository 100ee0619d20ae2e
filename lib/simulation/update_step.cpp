#include "simulation/update_step.hpp"

#include <cmath>
#include <new>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/array_sizes.hpp"
#include "memory/argument_queries.hpp"
#include "output/updated_values.hpp"
#include "simulation/record_helpers.hpp"

namespace {


bool leapfrog_method(std::string_view method) {
  const std::string_view m = vz::trim_right(method);
  return m == "gragg" || m == "midpt";
}

// The previous step's values of the coefficient, read from its block (single or double values).
template <class T>
void read_block(std::int32_t dwkun, std::int64_t dwkpos, std::int64_t n, std::vector<T>& px, vz::errmes_t& errmes) {
  double unused_double = 0.0;
  float unused_single = 0.0F;
  if constexpr (sizeof(T) == 4) {
    rdvda(dwkun, dwkpos, n, true, n, px.data(), false, 1, &unused_double, errmes);
  } else {
    rdvda(dwkun, dwkpos, n, false, 1, &unused_single, true, n, px.data(), errmes);
  }
}

template <class T>
void update_step(std::string_view routine, std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep,
                 std::int32_t nstep, std::string_view method, std::int64_t n, const T* cx, T* ux, bool pcshm,
                 std::string_view udtype, vz::errmes_t& errmes) {
  VZ_ROUTINE(routine);
  if (!pcshm) return termination::stop(routine, "E-Expect PCSHM true", termination::prog_err_id, errmes);
  const update_rule rule = update_rule_of(kstep, nstep, method);
  std::vector<T> px;
  if (rule != update_rule::euler) {
    try {
      px.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      return termination::stop(routine, "E-Unable to allocate the previous step's values", termination::alloc_err_id, errmes);
    }
    read_block(dwkun, dwkpos, n, px, errmes);
    if (vz::is_error(errmes)) return;
  }
  const bool guard = kvdebg::debg(11) != 0 && vz::trim_right(udtype) == "p";
  const T zero = 0;
  if (rule == update_rule::euler && !guard) {
    // The first step's rule without the guard: the sum alone, in one loop the compiler can widen.
    for (std::int64_t i = 0; i < n; ++i) ux[i] = cx[i] + ux[i];
    return;
  }
  for (std::int64_t i = 0; i < n; ++i) {
    ux[i] = updated_value<T>(rule, cx[i], px.empty() ? zero : px[static_cast<std::size_t>(i)], ux[i], guard);
  }
}

}  // namespace

update_rule update_rule_of(std::int32_t kstep, std::int32_t nstep, std::string_view method) {
  if (kstep <= 1 || !leapfrog_method(method)) return update_rule::euler;
  return kstep <= nstep ? update_rule::leapfrog : update_rule::average;
}

template <class T>
T updated_value(update_rule rule, T cx, T px, T ux, bool guard) {
  const T two = 2;
  const T half = static_cast<T>(0.5);
  const T hundred = 100;
  T value = 0;
  T test = 0;
  switch (rule) {
    case update_rule::euler:
      value = cx + ux;
      test = value;
      break;
    case update_rule::leapfrog:
      value = px + two * ux;
      test = px + ux;
      break;
    case update_rule::average:
      value = (cx + px + ux) * half;
      test = value;
      break;
  }
  // A NaN test value fails the test.
  if (guard && !(test >= 0)) return cx / hundred;
  return value;
}

template float updated_value<float>(update_rule, float, float, float, bool);
template double updated_value<double>(update_rule, double, double, double, bool);

void kvuda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
            std::int64_t totalsizecoeff, const float* cx, float* ux, bool pcshm, std::string_view udtype,
            vz::errmes_t& errmes) {
  update_step<float>("KVUDA2", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}

void kvuda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, const double* cx, double* ux, bool pcshm,
               std::string_view udtype, vz::errmes_t& errmes) {
  update_step<double>("KVUDA2DBL", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype,
                      errmes);
}

void kvwdwk(std::int32_t dwkun, bool pcshm, std::int32_t, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (dxinc1::echo1) {
    vz_output::vz_to_out('t', 0,
                         pcshm ? "\\\\n (Writing the Data Work file.)"
                               : "\\\\n (Storing coefficient values for update at next step.)");
  }
  if (!pcshm) return termination::stop("KVWDWK", "E-Expect PCSHM to be true", termination::prog_err_id, errmes);
  for (std::int32_t n = 1; n <= numcs; ++n) {
    if (dwkpos(n) < 1) continue;
    if (csow(n)) return termination::stop("KVWDWK", "E-Expect CSOW false", termination::prog_err_id, errmes);
    std::int32_t ptrdim = 0;
    const vz::fview<float> values = coefficient_values(n, ptrdim, errmes);
    std::int64_t size = 0;
    kvcvsizi8("cs", n, size, errmes);
    if (vz::is_error(errmes)) return;
    if (ptrdim > 11) return termination::stop("KVWDWK", "E-Not implemented for PointerDim > 11", termination::prog_err_id, errmes);
    const double untouched = 0.0;
    wrvda(dwkun, dwkpos(n), size, true, values.size(), values.data(), false, 1, &untouched, errmes);
    if (vz::is_error(errmes)) return;
  }
}
