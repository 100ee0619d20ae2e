// Small pieces that the record files of a run share: the header name of a coefficient's values,
// and the Header Array echo switched off for the length of a routine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"

namespace vz::records {

// Sets errmes to the message and stops the run in the name of the routine (code 15300 unless
// another is given).
void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes,
          std::int32_t code = termination::prog_err_id);

// The coefficient number as four digits with leading zeros ("0007"); numbers up to 9999.
std::string coefficient_header(std::int32_t csno);

// Saves the Header Array echo setting and switches the echo off; the destructor restores the
// saved setting, on every way out of the scope.
class echo_off {
 public:
  explicit echo_off(vz::errmes_t& errmes);
  ~echo_off();
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  vz::ftext<5> saved_;
  vz::errmes_t own_;
};

}  // namespace vz::records
