#include "command/kvsim_vz.hpp"

namespace kvsim_vz {

void reset() { usevzlu = true; }

}  // namespace kvsim_vz
