#include "statements/statement_stops.hpp"

#include "core/termination.hpp"

namespace vz::statements {

void stop(std::string_view routine, std::string_view message, std::int32_t code, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, message, code);
  throw abandoned{};
}

void stop(std::string_view routine, std::string_view message, std::int32_t code) {
  termination::error_stop(routine, message, code);
  throw abandoned{};
}

void abandon() { throw abandoned{}; }

}  // namespace vz::statements
