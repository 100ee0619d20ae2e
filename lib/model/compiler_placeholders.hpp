// Routines of the model compiler that the statement parser, tokenizer and expression compiler
// (shared with the model compiler) call on paths a model program never takes. Each one reports
// that it should not have been called, leaves "E-Routine should not be called" in the error
// buffer (its last argument) and returns; it changes none of its other arguments. They take
// whatever arguments their callers pass.
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/errmes.hpp"

namespace vz {

// The report of a placeholder named name (six characters, blank-padded).
void compiler_routine_called(std::string_view name, vz::errmes_t& errmes);

template <class... A>
vz::errmes_t& last_argument(A&... args) {
  auto all = std::tie(args...);
  auto& last = std::get<sizeof...(A) - 1>(all);
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(last)>, vz::errmes_t>,
                "the last argument is the error buffer");
  return last;
}

}  // namespace vz

#define VZ_COMPILER_PLACEHOLDER(routine, name)                         \
  template <class... A>                                                \
  void routine(A&&... args) {                                          \
    vz::compiler_routine_called(name, vz::last_argument(args...));     \
  }

VZ_COMPILER_PLACEHOLDER(kxcdfa, "KXCDFA")
VZ_COMPILER_PLACEHOLDER(kxcdsc, "KXCDSC")
VZ_COMPILER_PLACEHOLDER(kxsaor, "KXSAOR")
VZ_COMPILER_PLACEHOLDER(kxscvi, "KXSCVI")
VZ_COMPILER_PLACEHOLDER(kxsel, "KXSEL ")
VZ_COMPILER_PLACEHOLDER(kxsesc, "KXSESC")
VZ_COMPILER_PLACEHOLDER(kxsgnl, "KXSGNL")
VZ_COMPILER_PLACEHOLDER(kxsgnt, "KXSGNT")
VZ_COMPILER_PLACEHOLDER(kxsgsc, "KXSGSC")
VZ_COMPILER_PLACEHOLDER(kxsme, "KXSME ")
VZ_COMPILER_PLACEHOLDER(kxsse, "KXSSE ")
VZ_COMPILER_PLACEHOLDER(kxssnm, "KXSSNM")
VZ_COMPILER_PLACEHOLDER(kxttk9, "KXTTK9")
VZ_COMPILER_PLACEHOLDER(kxcnsi, "KXCNSI")
VZ_COMPILER_PLACEHOLDER(kxincp, "KXINCP")
VZ_COMPILER_PLACEHOLDER(kxtmo, "KXTMO ")

#undef VZ_COMPILER_PLACEHOLDER
