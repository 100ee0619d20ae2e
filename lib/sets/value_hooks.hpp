// The current values of a coefficient or variable as the sets at run time read them (a ranked set
// orders its elements by them). The copy is the value writers' (above this layer), which register
// it at static initialisation.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace set_value_hooks {
// kvcuvtv: caller "kv" or "dx"; csvctp "cs" or "vc"; from outrealarraystartpos of outrealarray
// (the integer target for an integer coefficient).
using current_values_fn = void (*)(std::string_view caller, std::string_view csvctp, std::int32_t csvcno,
                                   bool copyupdatedvalues, std::int32_t dimoutrealarray, float* outrealarray,
                                   std::int32_t outrealarraystartpos, std::int32_t dimoutintarray,
                                   std::int32_t* outintarray, std::int32_t outintarraystartpos, vz::errmes_t& errmes);
inline current_values_fn current_values = nullptr;
}  // namespace set_value_hooks
