// The data action of one instruction group (kvdorwd), which the updated-data writer calls to carry
// out the WRITE statements of the updated files. It belongs to the formula support, above this
// layer, which sets this hook when the program starts; a test may put its own in its place (and
// restores it after).
#pragma once

#include <cstdint>
#include <functional>

#include "core/errmes.hpp"

namespace data_action_hook {
inline std::function<void(std::int32_t igno, vz::errmes_t& errmes)> kvdorwd;
}  // namespace data_action_hook
