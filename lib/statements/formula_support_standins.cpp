#include "statements/formula_support_standins.hpp"

#include "core/state.hpp"

namespace aritherror {
namespace {
const bool registered = vz::state::register_reset(&reset);
}  // namespace

void reset() { currentigtp = ""; }
}  // namespace aritherror
