// The facts of a program's formula routines and the statements of its sequencers, checked against
// the program's model description when the program is compiled: a formula row names the model's
// formula (routine number, instruction group, line, coefficient), a set-formula row its set and
// subset mappings, a statement its kind, a formula its first-pass marking, a ZERODIVIDE default its
// value; and a sequencer's table holds the model's executable statements of its stretch, each once,
// in model order. A wrong row does not compile. Also the left-hand side of a formula computing
// coefficient N of a program's arrays, with the argument sets its description gives.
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
consteval formula_site checked_row(const md::model& m, std::int32_t routine, std::int32_t ig, std::int32_t line,
                                   std::string_view name, index_list indices, bool zerodivide) {
  if (routine < 1 || static_cast<std::size_t>(routine) > m.formulas.size()) throw "formula row: no such formula";
  const auto& fm = m.formulas[static_cast<std::size_t>(routine - 1)];
  if (fm.number != routine || fm.ig != ig || fm.coefficient < 1) throw "formula row: not the model's formula";
  const auto& st = statement_of(m, ig);
  if (st.type != "fm" || st.line != line) throw "formula row: not the model's statement";
  if (m.coefficients[static_cast<std::size_t>(fm.coefficient - 1)].name != name)
    throw "formula row: not the model's coefficient";
  return {routine, ig, line, name, indices, zerodivide};
}

// A set-formula row: the set it builds, the big set it selects from, the subset mapping whose place
// receives its answers, and the subset mapping of the one element its set mapping is compared with
// (an element of the mapping's codomain).
consteval set_formula_site checked_set_row(const md::model& m, std::int32_t routine, std::int32_t ig, std::int32_t line,
                                           std::string_view name, std::int32_t written, std::int32_t compared) {
  if (routine < 1 || static_cast<std::size_t>(routine) > m.formulas.size()) throw "set row: no such formula";
  const auto& fm = m.formulas[static_cast<std::size_t>(routine - 1)];
  if (fm.number != routine || fm.ig != ig || fm.coefficient != 0 || fm.set < 1 || fm.uses.size() != 1)
    throw "set row: not a set formula";
  const auto& st = statement_of(m, ig);
  if (st.type != "fm" || st.line != line) throw "set row: not the model's statement";
  const auto& set = m.sets[static_cast<std::size_t>(fm.set - 1)];
  if (set.name != name || set.flags_subset != written) throw "set row: not the model's set";
  const auto& mapping = m.coefficients[static_cast<std::size_t>(fm.uses[0] - 1)];
  if (mapping.domain != set.big || mapping.codomain == 0) throw "set row: not a set mapping of the big set";
  if (compared < 1 || static_cast<std::size_t>(compared) > m.subsets.size()) throw "set row: no such subset";
  const auto& sub = m.subsets[static_cast<std::size_t>(compared - 1)];
  if (sub.big != mapping.codomain || m.sets[static_cast<std::size_t>(sub.small - 1)].max_size != 1)
    throw "set row: the compared element is not one element of the mapping's codomain";
  return {routine, ig, line, name, set.big, written, compared};
}

// Statements of a sequencer, each checked against the statement list of the description.
consteval step checked_set(const md::model& m, std::int32_t ig) {
  if (statement_of(m, ig).type != "st") throw "not a SET statement";
  return set_statement(ig);
}
consteval step checked_subset(const md::model& m, std::int32_t ig) {
  if (statement_of(m, ig).type != "ss") throw "not a SUBSET statement";
  return subset_statement(ig);
}
consteval step checked_read(const md::model& m, std::int32_t ig) {
  if (statement_of(m, ig).type != "rd") throw "not a READ statement";
  return data_statement(ig);
}
consteval step checked_formula(const md::model& m, const formula_site& s, formula_routine r, passes p) {
  if (m.formulas[static_cast<std::size_t>(s.routine - 1)].initial != (p == passes::first))
    throw "formula statement: first-pass marking differs from the model's";
  return formula_statement(s, r, p);
}
consteval step checked_set_formula(const md::model& m, const set_formula_site& s, formula_routine r) {
  if (statement_of(m, s.ig).type != "fm") throw "set formula statement: not a formula";
  return set_formula_statement(s, r);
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
// The ZERODIVIDE default statement of instruction group ig, with its value.
consteval step checked_zerodivide(const md::model& m, std::int32_t ig, float value) {
  if (statement_of(m, ig).type != "zd") throw "not a ZERODIVIDE statement";
  for (const auto& z : m.zerodivides)
    if (z.ig == ig) {
      if (static_cast<float>(decimal_value(z.value)) != value) throw "ZERODIVIDE default: not the model's value";
      return zerodivide_default(value, ig);
    }
  throw "ZERODIVIDE statement without its default";
}
consteval step checked_mapping_check(const md::model& m, std::int32_t coefficient) {
  const auto& c = m.coefficients[static_cast<std::size_t>(coefficient - 1)];
  if (c.domain == 0 || c.codomain == 0) throw "mapping check: not a set mapping";
  return mapping_check(coefficient);
}

// The five statements around the set formula s of instruction group n, as a sequencer runs them:
// the SET statement n - 3 of the compared element's set, its SUBSET statement n - 2, the set
// formula, the SET statement n - 1 that builds the set from the answers, and the SUBSET statement
// n + 1 of the set within the big set.
consteval std::array<step, 5> set_formula_group(const md::model& m, const set_formula_site& s, formula_routine r) {
  return {checked_set(m, s.ig - 3), checked_subset(m, s.ig - 2), checked_set_formula(m, s, r), checked_set(m, s.ig - 1),
          checked_subset(m, s.ig + 1)};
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

// The table of a sequencer holds every executable statement of the stretch of the model from its
// first to its last statement, each once, in model order; a set formula is run before the SET
// statement just above it (which builds the set from its answers). True, or it does not compile.
consteval bool in_model_order(const md::model& m, std::span<const step> table) {
  std::int32_t last = 0, first = 0;
  std::size_t k = 0;
  const auto ig_at = [&](std::size_t i) { return i < table.size() ? table[i].ig : 0; };
  while (k < table.size()) {
    const std::int32_t ig = table[k].ig;
    if (ig == 0) {  // a mapping check or the range check: no statement of its own
      ++k;
      continue;
    }
    if (table[k].kind == step_kind::set_formula && ig_at(k + 1) == ig - 1) {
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

}  // namespace vz::generated
