// Small shared steps of the core routines: fill the error buffer and raise the fatal error,
// notice an error a called routine hands back, and read the named integer limits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::core_fatal {

// errmes = message (blank-padded or cut), then termination::error_stop(routine, errmes, code).
// Returns only where an error context hands the error back.
void raise(vz::errmes_t& errmes, std::string_view routine, std::string_view message, std::int32_t code);

// Notices an error that a called routine leaves in errmes after this point; a message that was
// already there and is left unchanged does not count.
class error_watch {
 public:
  explicit error_watch(const vz::errmes_t& errmes) : e_(errmes), before_(errmes) {}
  bool new_error() const { return vz::is_error(e_) && !(e_.view() == before_.view()); }

 private:
  const vz::errmes_t& e_;
  vz::errmes_t before_;
};

// The named integer limits "max int" and "min int": their text, and their value read as an
// integer (false when the text is not one).
std::string limit_text(std::string_view key, vz::errmes_t& errmes);
bool limit_value(std::string_view key, std::int64_t& value, vz::errmes_t& errmes);

}  // namespace vz::core_fatal
