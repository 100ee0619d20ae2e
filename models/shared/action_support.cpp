#include "models/shared/action_support.hpp"

#include <algorithm>

#include "core/arith_checks.hpp"
#include "formulas/arithmetic_error_report.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "statements/current_action.hpp"

namespace vz::generated {

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

bool action_timing() { return dxinc1::echo1 && kvrun1::rcpueachact; }

void record_action(std::string_view what, std::string_view where, std::int32_t ig, std::string_view type,
                   std::int32_t number1, std::int32_t number2) {
  aritherror::currentaction = what;
  aritherror::currentaction2 = where;
  aritherror::currentigno = ig;
  aritherror::currentigtp = type;
  aritherror::currentactno1 = number1;
  aritherror::currentactno2 = number2;
}

void record_indices(const index_list& names, std::initializer_list<std::int32_t> at) {
  using namespace aritherror;
  const std::int32_t n = std::min<std::int32_t>(names.n, static_cast<std::int32_t>(at.size()));
  numactiveind = n;
  auto value = at.begin();
  for (std::int32_t k = 1; k <= n; ++k, ++value) {
    const index_name& x = names.v[static_cast<std::size_t>(k - 1)];
    errorindname(k) = x.name;
    errorindsetno(k) = x.set;
    errorindval(k) = *value;
  }
}

void report_arithmetic_error(std::int32_t ier, std::int32_t axtun, vz::errmes_t& errmes) {
  if (vz::arith_hooks::arithmetic_error_report != nullptr) {
    vz::arith_hooks::arithmetic_error_report(ier, axtun, errmes);
  } else {
    kvier(ier, axtun, errmes);
  }
}

}  // namespace vz::generated
