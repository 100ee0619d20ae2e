// A program's sequencer tables checked against the program's model description when the program is
// compiled (agrees_with): every statement has the kind of its instruction group; a formula row names
// the model's formula (routine number, instruction group, line, coefficient) with its first-pass
// marking; a set-formula row the model's set, big set and subset mappings; a ZERODIVIDE default the
// model's value; a mapping check a set mapping; and the table holds the model's executable
// statements of its stretch, each once, in model order. A table that disagrees does not compile.
// Also what the tables are built from: the left-hand side of a formula computing coefficient N of a
// program's arrays, the five statements around a set formula, a table made of groups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "model/model_storage.hpp"
#include "models/description_types.hpp"
#include "models/shared/formula_frame.hpp"
#include "models/shared/formula_shapes.hpp"
#include "models/shared/statement_steps.hpp"

namespace vz::generated {

namespace md = vz::model_desc;

// The left-hand side of a formula computing coefficient N of the arrays s.
template <std::int32_t N, const auto& Model>
auto lhs_of(const vz::storage::program_storage<Model>& s) {
  constexpr const auto& def = Model.coefficients[N - 1];
  using value = typename vz::storage::program_storage<Model>::template coefficient_value<N>;
  lhs<value> r{s.template c<N>(), def.args.size(), {}};
  for (std::int32_t d = 0; d < def.args.size() && d < 3; ++d) r.sets[static_cast<std::size_t>(d)] = def.args[d];
  return r;
}

// The statement of instruction group ig.
consteval const md::ig_def& statement_of(const md::model& m, std::int32_t ig) {
  if (ig < 1 || static_cast<std::size_t>(ig) > m.igs.size()) throw "statement: no such instruction group";
  return m.igs[static_cast<std::size_t>(ig - 1)];
}

// A formula row: the routine's formula has this instruction group, whose statement stands at this
// line (0: introduced during condensation), and computes this coefficient.
consteval bool formula_row_agrees(const md::model& m, const formula_site& s) {
  if (s.routine < 1 || static_cast<std::size_t>(s.routine) > m.formulas.size()) throw "formula row: no such formula";
  const auto& fm = m.formulas[static_cast<std::size_t>(s.routine - 1)];
  if (fm.number != s.routine || fm.ig != s.ig || fm.coefficient < 1) throw "formula row: not the model's formula";
  const auto& st = statement_of(m, s.ig);
  if (st.type != "fm" || st.line != s.line) throw "formula row: not the model's statement";
  if (m.coefficients[static_cast<std::size_t>(fm.coefficient - 1)].name != s.name)
    throw "formula row: not the model's coefficient";
  return true;
}

// A set-formula row: the set it builds, the big set it selects from, the subset mapping whose place
// receives its answers, and the subset mapping of the one element its set mapping is compared with
// (an element of the mapping's codomain, whose SUBSET statement stands two statements before the
// set formula).
consteval bool set_row_agrees(const md::model& m, const set_formula_site& s) {
  if (s.routine < 1 || static_cast<std::size_t>(s.routine) > m.formulas.size()) throw "set row: no such formula";
  const auto& fm = m.formulas[static_cast<std::size_t>(s.routine - 1)];
  if (fm.number != s.routine || fm.ig != s.ig || fm.coefficient != 0 || fm.set < 1 || fm.uses.size() != 1)
    throw "set row: not a set formula";
  const auto& st = statement_of(m, s.ig);
  if (st.type != "fm" || st.line != s.line) throw "set row: not the model's statement";
  const auto& set = m.sets[static_cast<std::size_t>(fm.set - 1)];
  if (set.name != s.name || set.big != s.big_set || set.flags_subset != s.written) throw "set row: not the model's set";
  const auto& mapping = m.coefficients[static_cast<std::size_t>(fm.uses[0] - 1)];
  if (mapping.domain != set.big || mapping.codomain == 0) throw "set row: not a set mapping of the big set";
  if (s.compared < 1 || static_cast<std::size_t>(s.compared) > m.subsets.size()) throw "set row: no such subset";
  const auto& sub = m.subsets[static_cast<std::size_t>(s.compared - 1)];
  if (sub.big != mapping.codomain || sub.ig != s.ig - 2 || m.sets[static_cast<std::size_t>(sub.small - 1)].max_size != 1)
    throw "set row: the compared element is not one element of the mapping's codomain";
  return true;
}

// The value of a decimal text such as "0.5" (digits, at most one point).
consteval double decimal_value(std::string_view text) {
  double whole = 0.0, scale = 1.0;
  bool point = false;
  for (const char ch : text) {
    if (ch == '.' && !point) {
      point = true;
    } else if (ch >= '0' && ch <= '9') {
      whole = whole * 10.0 + (ch - '0');
      if (point) scale *= 10.0;
    } else {
      throw "ZERODIVIDE default: not a decimal value";
    }
  }
  return whole / scale;
}

// One statement of a sequencer: of the kind its instruction group has in the model; a formula with
// the model's row and first-pass marking; a set formula with the model's row; a ZERODIVIDE default
// with the model's value; a mapping check of a set mapping.
consteval bool statement_agrees(const md::model& m, const step& s) {
  switch (s.kind) {
    case step_kind::set:
      if (statement_of(m, s.ig).type != "st") throw "not a SET statement";
      return true;
    case step_kind::subset:
      if (statement_of(m, s.ig).type != "ss") throw "not a SUBSET statement";
      return true;
    case step_kind::data:
      if (statement_of(m, s.ig).type != "rd") throw "not a READ statement";
      return true;
    case step_kind::formula:
      if (s.formula == nullptr || s.routine == nullptr || s.formula->ig != s.ig) throw "formula statement: no row";
      if (m.formulas[static_cast<std::size_t>(s.formula->routine - 1)].initial != s.first_pass_only)
        throw "formula statement: first-pass marking differs from the model's";
      return formula_row_agrees(m, *s.formula);
    case step_kind::set_formula:
      if (s.set == nullptr || s.routine == nullptr || s.set->ig != s.ig) throw "set formula statement: no row";
      return set_row_agrees(m, *s.set);
    case step_kind::zerodivide:
      if (statement_of(m, s.ig).type != "zd") throw "not a ZERODIVIDE statement";
      for (const auto& z : m.zerodivides)
        if (z.ig == s.ig) {
          if (static_cast<float>(decimal_value(z.value)) != s.value) throw "ZERODIVIDE default: not the model's value";
          return true;
        }
      throw "ZERODIVIDE statement without its default";
    case step_kind::mapping_check: {
      if (s.coefficient < 1 || static_cast<std::size_t>(s.coefficient) > m.coefficients.size())
        throw "mapping check: no such coefficient";
      const auto& c = m.coefficients[static_cast<std::size_t>(s.coefficient - 1)];
      if (c.domain == 0 || c.codomain == 0) throw "mapping check: not a set mapping";
      return true;
    }
    case step_kind::range_check:
      return true;
  }
  return false;
}

// The routine of set formula S, over the values of the set mapping that Mapping gives.
using mapping_source = vz::fview<std::int32_t> (*)();
template <const set_formula_site& S, mapping_source Mapping>
void set_formula_routine(const formula_call& call) {
  run_set_formula(S, call, Mapping());
}

// The five statements around the set formula S of instruction group n, as a sequencer runs them:
// the SET statement n - 3 of the compared element's set, its SUBSET statement n - 2, the set
// formula, the SET statement n - 1 that builds the set from the answers, and the SUBSET statement
// n + 1 of the set within the big set.
template <const set_formula_site& S, mapping_source Mapping>
constexpr std::array<step, 5> set_formula_group() {
  return {set_statement(S.ig - 3), subset_statement(S.ig - 2), set_formula_statement(S, set_formula_routine<S, Mapping>),
          set_statement(S.ig - 1), subset_statement(S.ig + 1)};
}

// A statement table made of single statements and groups of statements, in order.
template <class P>
consteval std::size_t statement_count() {
  if constexpr (std::is_same_v<P, step>) {
    return 1;
  } else {
    return std::tuple_size_v<P>;
  }
}
template <class... P>
consteval auto statements_of(const P&... parts) {
  std::array<step, (statement_count<P>() + ...)> table{};
  std::size_t k = 0;
  auto put = [&](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, step>) {
      table[k++] = part;
    } else {
      for (const step& s : part) table[k++] = s;
    }
  };
  (put(parts), ...);
  return table;
}

// Whether instruction group ig is a statement the reads-and-formulas sequencers carry out.
consteval bool executable(const md::model& m, std::int32_t ig) {
  const std::string_view t = statement_of(m, ig).type;
  return t == "st" || t == "ss" || t == "rd" || t == "fm" || t == "zd";
}

// The table of a sequencer agrees with the model: every statement of it agrees (statement_agrees),
// and it holds every executable statement of the stretch of the model from its first to its last
// statement, each once, in model order; a set formula is run before the SET statement just above
// it (which builds the set from its answers). True, or it does not compile.
consteval bool agrees_with(const md::model& m, std::span<const step> table) {
  for (const step& s : table) statement_agrees(m, s);
  std::int32_t last = 0, first = 0;
  std::size_t k = 0;
  const auto ig_at = [&](std::size_t i) { return i < table.size() ? table[i].ig : 0; };
  while (k < table.size()) {
    const std::int32_t ig = table[k].ig;
    if (table[k].kind == step_kind::mapping_check || table[k].kind == step_kind::range_check) {
      ++k;
      continue;
    }
    if (table[k].kind == step_kind::set_formula && k + 1 < table.size() && table[k + 1].kind == step_kind::set &&
        ig_at(k + 1) == ig - 1) {
      // The pair (set formula n, SET n - 1) stands for the statements n - 1 and n.
      if (ig - 1 <= last) throw "sequencer table: statements out of model order";
      for (std::int32_t g = last + 1; first != 0 && g < ig - 1; ++g)
        if (executable(m, g)) throw "sequencer table: a statement of the stretch is missing";
      if (first == 0) first = ig - 1;
      last = ig;
      k += 2;
      continue;
    }
    if (ig <= last) throw "sequencer table: statements out of model order";
    for (std::int32_t g = last + 1; first != 0 && g < ig; ++g)
      if (executable(m, g)) throw "sequencer table: a statement of the stretch is missing";
    if (!executable(m, ig)) throw "sequencer table: not a statement of a sequencer";
    if (first == 0) first = ig;
    last = ig;
    ++k;
  }
  return true;
}

// What a program's formula rows and sequencer tables are made of, for the program's generated code
// to take in with one using-directive.
namespace program_parts {
using vz::generated::data_statement;
using vz::generated::formula_call;
using vz::generated::formula_frame;
using vz::generated::formula_site;
using vz::generated::formula_statement;
using vz::generated::index_list;
using vz::generated::mapping_check;
using vz::generated::passes;
using vz::generated::set_formula_site;
using vz::generated::set_formula_statement;
using vz::generated::set_statement;
using vz::generated::statements_of;
using vz::generated::step;
using vz::generated::subset_statement;
using vz::generated::zerodivide_default;
}  // namespace program_parts

}  // namespace vz::generated
