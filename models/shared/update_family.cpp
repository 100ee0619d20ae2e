#include "models/shared/update_family.hpp"

#include <algorithm>
#include <string>

#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "formulas/action_cpu_times.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/action_support.hpp"
#include "simulation/update_step.hpp"

namespace vz::generated {

namespace {

// The number of elements of a member's coefficient: the product of its argument sets' sizes (a
// negative size counting as 0); 1 for a coefficient without arguments.
std::int64_t elements_of(const update_member& m) {
  std::int64_t n = 1;
  for (std::int32_t d = 0; d < m.rank; ++d)
    n *= std::max<std::int64_t>(kxkvcom1::ssz(m.sets[static_cast<std::size_t>(d)]), 0);
  return n;
}

// The values of array `number` of a family; an array of no values when it has none.
vz::fview<float> values_of(vz::storage::array_family& family, std::int32_t number) {
  const std::int32_t k = family.find(number);
  return k == 0 ? vz::fview<float>() : family.array(k).view<float>();
}

// The arrays of a member's computation do not hold its elements: the arrays were not allocated
// for the update phase (an internal error). False.
bool arrays_missing(const update_member& m, vz::errmes_t& errmes) {
  errmes = "E-Arrays of the update of " + std::string(m.name) + " not allocated";
  termination::error_stop("UPDATE", errmes.view(), termination::prog_err_id);
  return false;
}

// The change of member m into u (n elements), from the coefficient's values x and the arrays of its
// variables; false when an array or a mapping value does not allow it (the run has been stopped).
bool compute_change(const update_member& m, vz::storage::table_storage& arrays, float* u, std::int64_t n,
                    vz::errmes_t& errmes) {
  if (m.form == change_form::zero) {
    std::fill_n(u, n, 0.0F);
    return true;
  }
  const vz::fview<float> xv = arrays.coefficients().array(m.coefficient).view<float>();
  if (xv.size() < n) return arrays_missing(m, errmes);
  const float* x = xv.data();
  if (m.form == change_form::times_zero) {
    const float none = 0.0F;
    for (std::int64_t k = 0; k < n; ++k) u[k] = (x[k] * none) / 100.0F;
    return true;
  }
  const vz::fview<float> av = values_of(arrays.variables(), m.variables[0]);
  const float* a = av.data();
  switch (m.form) {
    case change_form::percent:
      if (av.size() < n) return arrays_missing(m, errmes);
      for (std::int64_t k = 0; k < n; ++k) u[k] = (x[k] * a[k]) / 100.0F;
      return true;
    case change_form::two_percents: {
      const vz::fview<float> bv = values_of(arrays.variables(), m.variables[1]);
      if (av.size() < n || bv.size() < n) return arrays_missing(m, errmes);
      const float* b = bv.data();
      for (std::int64_t k = 0; k < n; ++k) u[k] = x[k] * (a[k] / 100.0F + b[k] / 100.0F);
      return true;
    }
    case change_form::mapped: {
      // The first argument runs innermost; its element a takes the percentage change at map(a).
      const std::int64_t first = std::max<std::int64_t>(kxkvcom1::ssz(m.sets[0]), 0);
      if (n == 0) return true;
      const vz::fview<std::int32_t> map = arrays.coefficients().array(m.mapping).view<std::int32_t>();
      if (map.size() < first) return arrays_missing(m, errmes);
      if (!mapping_in_range(map.data(), first, m.mapping, av.size(), "UPDATE", errmes)) return false;
      for (std::int64_t k0 = 0; k0 < n; k0 += first)
        for (std::int64_t i = 0; i < first; ++i) u[k0 + i] = (x[k0 + i] * a[map.data()[i] - 1]) / 100.0F;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

std::string update_where(const update_member& m) {
  if (m.line <= 0) return "which is a levels variable...";
  return "at line " + std::to_string(m.line) + " in the KAV file";
}

bool mapping_in_range(const std::int32_t* values, std::int64_t n, std::int32_t csno, std::int64_t size,
                      std::string_view routine, vz::errmes_t& errmes) {
  for (std::int64_t k = 0; k < n; ++k) {
    const std::int32_t v = values[k];
    if (v >= 1 && v <= size) continue;
    const std::string name(kxkvcom1::csnam(csno).trimmed());
    vz_output::vz_to_out('t', 0, "\\\\n %% The value ", std::to_string(v), " in position ", std::to_string(k + 1),
                         " of set mapping '", name, "'\\\\n     is out of range.");
    vz_output::vz_to_out('t', 0, " (This value should be between 1 and ", std::to_string(size), ".)");
    errmes = "E-Set mapping goes out of range";
    termination::error_stop(routine, errmes.view(), termination::user_err_id);
    return false;
  }
  return true;
}

void run_update(const update_member& m, vz::storage::table_storage& arrays, const update_call& call) {
  double start = 0.0;
  if (action_timing()) kvicpu1act("ud", start, call.errmes);
  const vz::ftext<32> label("update " + std::string(m.name));
  VZ_ROUTINE(label.view());
  const std::string name = quoted(m.name);
  const std::string before = " before calculating update of coefficient " + name;
  vzaprw(before, " ", call.errmes);
  const vz::ftext<120> where(update_where(m));
  record_action("update of coefficient " + name, where.view(), m.ig, "ud", m.number, 0);
  vzaprw(before, where.trimmed(), call.errmes);

  const vz::fview<float> uv = values_of(arrays.updates(), m.coefficient);
  const std::int64_t n = elements_of(m);
  if (uv.size() < n) {
    arrays_missing(m, call.errmes);
    return;
  }
  if (!compute_change(m, arrays, uv.data(), n, call.errmes)) return;
  vzaprw2(true, call.axtun, false, 0, " while calculating update of coefficient " + name, where.trimmed(), call.errmes);

  const vz::fview<float> cx = arrays.coefficients().array(m.coefficient).view<float>();
  const std::int64_t size = kxkvcom1::cssize(m.coefficient);
  if (cx.size() < size || uv.size() < size) {
    arrays_missing(m, call.errmes);
    return;
  }
  kvuda2(call.dwkun, kxkvcom1::dwkpos(m.coefficient), call.kstep, call.nstep, dxinc1::method.view(), size, cx.data(),
         uv.data(), true, "p", call.errmes);
  if (action_timing()) kvcpu1act("ud", start, m.ig, 0, call.errmes);
  vzaprw2(true, call.axtun, true, m.coefficient, " while completing update of coefficient " + name, " ", call.errmes);
}

void run_update_sequencer(std::span<const update_member> members, vz::storage::table_storage& arrays,
                          const vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const update_call call{pass.axtun, pass.dwkun, pass.kstep, pass.nstep, errmes};
  for (const update_member& m : members) {
    if (dxinc1::echo1) vz_output::vz_to_out('t', 0, "Update of \"", m.name, "\"");
    run_update(m, arrays, call);
    kvchmemaftig(m.ig, errmes);
  }
}

}  // namespace vz::generated
