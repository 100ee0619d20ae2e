// The reads-and-formulas sequencers of the model programs as tables: each sequencer runs a stretch
// of the model description statement by statement, in model order, and its table says what each
// statement is. Every kind of statement is dispatched here once:
//   - SET, SUBSET, READ/WRITE/DISPLAY: the library's kvst, kvniss, kvdorwd (they decide
//     themselves whether they act in this pass);
//   - formula and set formula: the formula block (first-pass gate, echo line, DOIG switch, memory
//     hooks around the routine);
//   - ZERODIVIDE default, set-mapping check, initial range check of the coefficient values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/formula_frame.hpp"

namespace vz::generated {

enum class step_kind : char {
  set,            // SET statement
  subset,         // SUBSET statement
  data,           // READ, WRITE or DISPLAY statement
  formula,        // FORMULA statement
  set_formula,    // formula of a set defined by a condition
  zerodivide,     // ZERODIVIDE default
  mapping_check,  // the check of the values of a set mapping, before its first use
  range_check,    // the initial range check of the coefficient values
};

// Formulas carried out in every pass, or only in the first pass (and the preliminary pass).
enum class passes : char { every, first };

struct step {
  step_kind kind = step_kind::set;
  std::int32_t ig = 0;                          // set, subset, data, formula, set formula, zerodivide
  const formula_site* formula = nullptr;        // formula: its facts
  const set_formula_site* set = nullptr;        // set formula: its facts
  formula_routine routine = nullptr;            // formula, set formula
  bool first_pass_only = false;                 // formula
  float value = 0.0F;                           // zerodivide: the default
  std::int32_t coefficient = 0;                 // mapping check: the mapping's coefficient number
};

constexpr step set_statement(std::int32_t ig) { return {.kind = step_kind::set, .ig = ig}; }
constexpr step subset_statement(std::int32_t ig) { return {.kind = step_kind::subset, .ig = ig}; }
constexpr step data_statement(std::int32_t ig) { return {.kind = step_kind::data, .ig = ig}; }
constexpr step formula_statement(const formula_site& s, formula_routine r, passes p) {
  return {.kind = step_kind::formula, .ig = s.ig, .formula = &s, .routine = r, .first_pass_only = p == passes::first};
}
constexpr step set_formula_statement(const set_formula_site& s, formula_routine r) {
  return {.kind = step_kind::set_formula, .ig = s.ig, .set = &s, .routine = r};
}
constexpr step zerodivide_default(float value, std::int32_t ig = 0) {
  return {.kind = step_kind::zerodivide, .ig = ig, .value = value};
}
constexpr step mapping_check(std::int32_t coefficient) {
  return {.kind = step_kind::mapping_check, .coefficient = coefficient};
}
constexpr step range_check() { return {.kind = step_kind::range_check}; }

// Runs the statements of one sequencer in order.
void run_steps(std::span<const step> steps, vz::pass_arguments& pass, vz::errmes_t& errmes);

}  // namespace vz::generated
