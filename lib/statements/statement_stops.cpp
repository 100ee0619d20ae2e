#include "statements/statement_stops.hpp"

#include "core/termination.hpp"

namespace vz::statements {

void stop_and_abandon(std::string_view routine, std::string_view message, std::int32_t code, vz::errmes_t& errmes) {
  termination::stop(routine, message, code, errmes);
  throw abandoned{};
}

void stop_and_abandon(std::string_view routine, std::string_view message, std::int32_t code) {
  termination::error_stop(routine, message, code);
  throw abandoned{};
}

void abandon() { throw abandoned{}; }

}  // namespace vz::statements
