// The equation sequencers of the model programs as tables: each sequencer runs the equation blocks
// of one stretch of the model, in model order, and for each block its terms in the order in which
// the model writes them: a generated term by a call of its submatrix routine, a simple term by a
// call of kvcsm2w, which reads the term's description from the Auxiliary Statement file (so every
// simple term is called in every pass, in the order of the file). Around the terms of a block: the
// echo line of the equation and its label on the call-information stack.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/submatrix_frame.hpp"

namespace vz::generated {

// One term of a block: a generated term (its routine and facts) or a simple term (neither).
struct term_step {
  const submatrix_site* site = nullptr;
  submatrix_routine routine = nullptr;
  constexpr bool simple() const { return site == nullptr; }
};

// A simple term, and a generated term.
inline constexpr term_step simple_term{};
constexpr term_step term(const submatrix_site& site, submatrix_routine routine) { return {&site, routine}; }

// One equation block: its number and name in the model, its terms in order.
struct block_step {
  static constexpr std::int32_t capacity = 12;
  std::int32_t equation = 0;
  std::string_view name;
  std::array<term_step, capacity> terms{};
  std::int32_t n = 0;
  constexpr std::span<const term_step> term_list() const { return {terms.data(), static_cast<std::size_t>(n)}; }
};

constexpr block_step block(std::int32_t equation, std::string_view name, std::initializer_list<term_step> terms) {
  block_step b{equation, name, {}, 0};
  for (const term_step& t : terms) {
    if (b.n == block_step::capacity) throw "block: more terms than a block holds";
    b.terms[static_cast<std::size_t>(b.n++)] = t;
  }
  return b;
}

// Runs the blocks of one sequencer in order.
void run_blocks(std::span<const block_step> blocks, vz::pass_arguments& pass, vz::errmes_t& errmes);

// After the equation phase of a pass: whether its left-hand side may be solved. Not when a failed
// division's report returned during the phase (its entries hold the replaced quotient): then the
// run stops with the user error "E-Division by zero", and where an error context returns that stop
// too, the answer is false.
bool equation_phase_sound(const vz::pass_arguments& pass, vz::errmes_t& errmes);

}  // namespace vz::generated
