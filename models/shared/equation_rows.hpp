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

// What the checks below look up, found once per check: a term by its number, the first term of an
// equation, and a variable's place among the variables of the condensed system. The model's terms
// are in increasing order of their numbers and in the order of their equations, and its variables
// numbered from 1 in order (each is checked here), so that a term is found by halving and a place
// is counted once for all variables.
class model_index {
  const md::model& m_;
  std::int32_t* place_;

  // The first position whose term passes `at_or_after` (which holds from some position on).
  template <class P>
  constexpr std::size_t first(P at_or_after) const {
    std::size_t lo = 0, hi = m_.terms.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (at_or_after(m_.terms[mid])) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

 public:
  constexpr explicit model_index(const md::model& model)
      : m_(model), place_(new std::int32_t[model.variables.size() + 1]) {
    for (std::size_t k = 1; k < m_.terms.size(); ++k) {
      if (m_.terms[k].number <= m_.terms[k - 1].number) throw "model: terms out of the order of their numbers";
      if (m_.terms[k].equation < m_.terms[k - 1].equation) throw "model: terms out of the order of their equations";
    }
    place_[0] = 0;
    std::int32_t w = 0;
    for (std::size_t k = 0; k < m_.variables.size(); ++k) {
      const auto& var = m_.variables[k];
      if (var.number != static_cast<std::int32_t>(k + 1)) throw "model: variables not numbered in order";
      place_[k + 1] = var.status == md::var_status::condensed ? ++w : 0;
    }
  }
  constexpr ~model_index() { delete[] place_; }
  model_index(const model_index&) = delete;
  model_index& operator=(const model_index&) = delete;

  constexpr const md::model& model() const { return m_; }
  // condensed_variable_place(m, v).
  constexpr std::int32_t place(std::int32_t v) const {
    return v < 1 || static_cast<std::size_t>(v) > m_.variables.size() ? 0 : place_[v];
  }
  // The term of that number, nullptr when there is none.
  constexpr const md::term_def* term(std::int32_t number) const {
    const std::size_t k = first([number](const md::term_def& t) { return t.number >= number; });
    return k < m_.terms.size() && m_.terms[k].number == number ? &m_.terms[k] : nullptr;
  }
  // The position of the first term of the equation, or of the first term after where it would be.
  constexpr std::size_t first_term(std::int32_t equation) const {
    return first([equation](const md::term_def& t) { return t.equation >= equation; });
  }
};

// A site: the model's equation, variable and term.
consteval bool site_agrees(const model_index& x, const submatrix_site& s) {
  const md::model& m = x.model();
  if (s.equation < 1 || static_cast<std::size_t>(s.equation) > m.equations.size()) throw "site: no such equation";
  const auto& e = m.equations[static_cast<std::size_t>(s.equation - 1)];
  if (e.status != md::eq_status::condensed || e.name != s.equation_name || e.ig != s.ig || e.place != s.q)
    throw "site: not the model's equation of the condensed system";
  if (s.variable < 1 || static_cast<std::size_t>(s.variable) > m.variables.size()) throw "site: no such variable";
  if (m.variables[static_cast<std::size_t>(s.variable - 1)].name != s.variable_name || x.place(s.variable) != s.w ||
      s.w == 0)
    throw "site: not the model's variable of the condensed system";
  const md::term_def* t = x.term(s.routine);
  if (t == nullptr) throw "site: no term of this number";
  if (!t->generated || t->equation != s.equation || t->variable != s.variable)
    throw "site: not the model's generated term of this equation and variable";
  return true;
}
consteval bool site_agrees(const md::model& m, const submatrix_site& s) { return site_agrees(model_index(m), s); }

// A block: its equation's terms in the model's order, each generated one by its site.
consteval bool block_agrees(const model_index& x, const block_step& b) {
  const md::model& m = x.model();
  if (b.equation < 1 || static_cast<std::size_t>(b.equation) > m.equations.size()) throw "block: no such equation";
  const auto& e = m.equations[static_cast<std::size_t>(b.equation - 1)];
  if (e.name != b.name || e.status != md::eq_status::condensed) throw "block: not the model's equation";
  std::int32_t k = 0;
  for (std::size_t at = x.first_term(b.equation); at < m.terms.size() && m.terms[at].equation == b.equation; ++at) {
    const md::term_def& t = m.terms[at];
    if (k == b.n) throw "block: a term of the equation is missing";
    const term_step& s = b.terms[static_cast<std::size_t>(k++)];
    if (t.generated) {
      if (s.simple() || s.routine == nullptr || s.site->routine != t.number) throw "block: not the model's term here";
      site_agrees(x, *s.site);
    } else if (!s.simple()) {
      throw "block: a simple term of the model is generated here";
    }
  }
  if (k != b.n) throw "block: more terms than the equation has";
  return true;
}
consteval bool block_agrees(const md::model& m, const block_step& b) { return block_agrees(model_index(m), b); }

// The tables of a program's equation sequencers, in their order: every block agrees, and the blocks
// are those of the condensed system in the order of their places, each once (all of them, or, with
// `whole` false, the first ones: the tables of the sequencers written so far).
consteval bool equation_tables_agree(const md::model& m, std::initializer_list<std::span<const block_step>> tables,
                                     bool whole = true) {
  const model_index x(m);
  std::int32_t place = 0;
  for (const auto& table : tables)
    for (const block_step& b : table) {
      block_agrees(x, b);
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
