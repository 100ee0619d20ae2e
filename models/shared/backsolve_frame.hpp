// The frame of the backsolve routines of the model programs and their sequencer.
//
// A backsolve routine computes, after a step's solve, the step's values of one variable that was
// condensed out of the system, from the equation that defines it, and stores them in the variable's
// array. Every routine runs in the same frame: the timing of the action (when the pass echoes and
// each action is timed), its label "backsolve X" on the call-information stack, the action record
// (type "bs", the equation's and the variable's numbers), the check for floating-point problems
// left from before, then its formula, and the check after it. A routine gives its facts (a
// backsolve_site, built from the model description when the program is compiled) and its formula.
//
// The backsolve sequencer runs the routines in a fixed order: the echo line when the pass echoes,
// the routine, the memory hook after its statement; nothing else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vz_callinfo.hpp"
#include "driver/model_program.hpp"
#include "model/kxkvcom1.hpp"
#include "models/description_types.hpp"

namespace vz::generated {

namespace md = vz::model_desc;

// The facts of one backsolve routine.
struct backsolve_site {
  std::int32_t routine = 0;   // s00639: 639
  std::int32_t ig = 0;        // the instruction group of the equation's statement
  std::string_view variable;  // the variable computed, and its number
  std::int32_t variable_number = 0;
  std::string_view equation;  // the equation solved for it, and its number
  std::int32_t equation_number = 0;
};

// The site of backsolve routine `routine` of the model: its variable (backsolved) and equation (one
// that backsolves), the instruction group of the equation's statement.
consteval backsolve_site backsolve_site_of(const md::model& m, std::int32_t routine) {
  for (const md::backsolve_def& b : m.backsolves) {
    if (b.routine != routine) continue;
    if (b.variable < 1 || static_cast<std::size_t>(b.variable) > m.variables.size() || b.equation < 1 ||
        static_cast<std::size_t>(b.equation) > m.equations.size())
      throw "backsolve: no such variable or equation";
    const md::variable_def& v = m.variables[static_cast<std::size_t>(b.variable - 1)];
    const md::equation_def& e = m.equations[static_cast<std::size_t>(b.equation - 1)];
    if (v.number != b.variable || v.status != md::var_status::backsolved || !v.array)
      throw "backsolve: not a backsolved variable with values";
    if (e.number != b.equation || e.status != md::eq_status::backsolve) throw "backsolve: not a backsolving equation";
    return {routine, e.ig, v.name, v.number, e.name, e.number};
  }
  throw "backsolve: the model has no backsolve of this routine";
}

// The arrays a backsolve reads and writes, by number, from the program's storage function: c<N>()
// the values of coefficient N, v<N>() those of variable N.
template <auto storage>
struct program_arrays {
  template <std::int32_t N>
  static auto c() {
    return storage().template c<N>();
  }
  template <std::int32_t N>
  static auto v() {
    return storage().template v<N>();
  }
};

// The number of elements a loop over set s visits (a size below 1: none).
inline std::int32_t loop_size(std::int32_t set) { return std::max(kxkvcom1::ssz(set), 0); }

// What the sequencer hands to a backsolve routine: the unit of the Auxiliary Table file and the
// error buffer.
struct backsolve_call {
  std::int32_t axtun = 0;
  vz::errmes_t& errmes;
};

using backsolve_routine = void (*)(const backsolve_call& call);

// The frame of one call: constructed on entry (timing, label, action record, the check before),
// finish() after the formula (timing, the check while calculating); the label goes with the frame.
class backsolve_frame {
 public:
  backsolve_frame(const backsolve_site& site, const backsolve_call& call);
  backsolve_frame(const backsolve_frame&) = delete;
  backsolve_frame& operator=(const backsolve_frame&) = delete;
  void finish();

 private:
  static double start_timing(const backsolve_call& call);

  const backsolve_site& site_;
  const backsolve_call& call_;
  double start_;  // the action's start, taken before the label goes on the stack
  vz::ftext<32> label_;
  vz::routine_scope scope_;
  vz::ftext<120> where_;  // the action's second text: the equation
};

// Runs a backsolve routine: the frame around body(), which stores the variable's values.
template <class Body>
void run_backsolve(const backsolve_site& site, const backsolve_call& call, Body&& body) {
  backsolve_frame f(site, call);
  body();
  f.finish();
}

// One statement of the backsolve sequencer.
struct backsolve_step {
  const backsolve_site* site = nullptr;
  backsolve_routine routine = nullptr;
};

// How the sequencer's echo line quotes the variable's name: the line " Backsolving for variable '"
// name ... " using equation '" equation "'", with or without the closing quote after the variable.
enum class echo_quotes : char { both_names, equation_only };

// The backsolve sequencer: for each step in order, the echo line when the pass echoes, the routine,
// the memory hook after the statement of the routine's equation.
void run_backsolve_sequencer(std::span<const backsolve_step> steps, echo_quotes quotes, const vz::pass_arguments& pass,
                             vz::errmes_t& errmes);

}  // namespace vz::generated
