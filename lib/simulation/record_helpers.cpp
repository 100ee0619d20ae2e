#include "simulation/record_helpers.hpp"

#include <cstdio>

#include "core/vzrun.hpp"

namespace vz::records {

void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes, std::int32_t code) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
}

std::string coefficient_header(std::int32_t csno) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(csno));
  return text;
}

echo_off::echo_off(vz::errmes_t& errmes) {
  vzeha(saved_, errmes);
  vzseha("off", errmes);
}

echo_off::~echo_off() { vzseha(saved_.trimmed(), own_); }

}  // namespace vz::records
