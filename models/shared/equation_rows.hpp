// A program's submatrix sites and equation sequencer tables checked against its model description
// when the program is compiled: a site names the model's equation of the condensed system (number,
// name, instruction group, place q) and a condensed variable (number, name, place w) and the term
// of that number with that variable; a block holds its equation's terms in the model's order, the
// generated ones with their routines and the simple ones as simple terms; the tables of a program's
// sequencers hold every block of the condensed system once, in sequencer order. A table or site that
// disagrees does not compile.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "models/description_types.hpp"
#include "models/shared/equation_steps.hpp"
#include "models/shared/submatrix_frame.hpp"

namespace vz::generated {

namespace md = vz::model_desc;

// The number of variable v among the variables of the condensed system (0: not one of them).
constexpr std::int32_t condensed_variable_place(const md::model& m, std::int32_t v) {
  std::int32_t w = 0;
  for (const auto& var : m.variables) {
    if (var.status == md::var_status::condensed) ++w;
    if (var.number == v) return var.status == md::var_status::condensed ? w : 0;
  }
  return 0;
}

// A site: the model's equation, variable and term.
consteval bool site_agrees(const md::model& m, const submatrix_site& s) {
  if (s.equation < 1 || static_cast<std::size_t>(s.equation) > m.equations.size()) throw "site: no such equation";
  const auto& e = m.equations[static_cast<std::size_t>(s.equation - 1)];
  if (e.status != md::eq_status::condensed || e.name != s.equation_name || e.ig != s.ig || e.place != s.q)
    throw "site: not the model's equation of the condensed system";
  if (s.variable < 1 || static_cast<std::size_t>(s.variable) > m.variables.size()) throw "site: no such variable";
  if (m.variables[static_cast<std::size_t>(s.variable - 1)].name != s.variable_name ||
      condensed_variable_place(m, s.variable) != s.w || s.w == 0)
    throw "site: not the model's variable of the condensed system";
  for (const auto& t : m.terms)
    if (t.number == s.routine) {
      if (!t.generated || t.equation != s.equation || t.variable != s.variable)
        throw "site: not the model's generated term of this equation and variable";
      return true;
    }
  throw "site: no term of this number";
}

// A block: its equation's terms in the model's order, each generated one by its site.
consteval bool block_agrees(const md::model& m, const block_step& b) {
  if (b.equation < 1 || static_cast<std::size_t>(b.equation) > m.equations.size()) throw "block: no such equation";
  const auto& e = m.equations[static_cast<std::size_t>(b.equation - 1)];
  if (e.name != b.name || e.status != md::eq_status::condensed) throw "block: not the model's equation";
  std::int32_t k = 0;
  for (const auto& t : m.terms) {
    if (t.equation != b.equation) continue;
    if (k == b.n) throw "block: a term of the equation is missing";
    const term_step& s = b.terms[static_cast<std::size_t>(k++)];
    if (t.generated) {
      if (s.simple() || s.routine == nullptr || s.site->routine != t.number) throw "block: not the model's term here";
      site_agrees(m, *s.site);
    } else if (!s.simple()) {
      throw "block: a simple term of the model is generated here";
    }
  }
  if (k != b.n) throw "block: more terms than the equation has";
  return true;
}

// The tables of a program's equation sequencers, in their order: every block agrees, and the blocks
// are those of the condensed system in the order of their places, each once (all of them, or, with
// `whole` false, the first ones: the tables of the sequencers written so far).
consteval bool equation_tables_agree(const md::model& m, std::initializer_list<std::span<const block_step>> tables,
                                     bool whole = true) {
  std::int32_t place = 0;
  for (const auto& table : tables)
    for (const block_step& b : table) {
      block_agrees(m, b);
      if (m.equations[static_cast<std::size_t>(b.equation - 1)].place != ++place)
        throw "equation tables: blocks out of the order of the condensed system";
    }
  std::int32_t blocks = 0;
  for (const auto& e : m.equations)
    if (e.status == md::eq_status::condensed) ++blocks;
  if (whole && place != blocks) throw "equation tables: a block of the condensed system is missing";
  return true;
}

}  // namespace vz::generated
