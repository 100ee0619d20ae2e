#include "core/m_ieee.hpp"

#include <cfenv>

#include "core/state.hpp"

namespace m_ieee {

void reset_ieee() { std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID); }

void testflag() {
  const int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  flags = {(raised & FE_OVERFLOW) != 0, (raised & FE_DIVBYZERO) != 0, (raised & FE_INVALID) != 0};
}

void reset() {
  reset_ieee();
  flags = {};
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace m_ieee
