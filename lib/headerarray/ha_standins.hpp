// STAND-IN for the run-control service that the Header Array call-level routines ask for their
// echo setting (owned by run start-up; replace with the real one when it is on main).
#pragma once

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace ha_standin {
// 'y' echo on, 'n' off, 'l' local.
inline char echo_flag = 'y';
// The Header Array echo setting: "on", "off" or "local", blank-padded to 5 characters.
inline void vzeha(vz::ftext<5>& eha, vz::errmes_t&) {
  eha = echo_flag == 'n' ? "off" : (echo_flag == 'l' ? "local" : "on");
}
}  // namespace ha_standin
