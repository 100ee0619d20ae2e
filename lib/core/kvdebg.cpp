#include "core/kvdebg.hpp"

#include "core/state.hpp"

namespace kvdebg {

void reset() { debg.allocate({vz::fdim(mmdebg)}, 0); }

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace kvdebg
