// The main program's own stops: the message into the error buffer and the fatal stop with the
// routine name "KVPROG". Nothing in the start-up makes such a stop return; should an error
// context ever do so, the run ends there all the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

[[noreturn]] void stop_program(std::string_view message, std::int32_t code, vz::errmes_t& errmes,
                               std::optional<std::int32_t> status = std::nullopt);

}  // namespace kvprog
