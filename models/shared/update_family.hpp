// The update routines and update sequencers of the model programs, written once.
//
// An update routine computes, element by element, the change of one updated coefficient over a step
// from the step's solution into the coefficient's update array, and hands it to the update step
// (kvuda2), which turns it into the coefficient's new value by the rule of the solution method.
// Around the computation every routine runs the same frame: the timing of the action (when the pass
// echoes and each action is timed), its label "update X" on the call-information stack, the check
// for floating-point problems left from before, the action record that an arithmetic-error report
// reads, the checks after the computation and after the update step. What makes one routine differ
// from another is a row of a table, an update_member: its routine and statement numbers, its
// coefficient, its update number, the line of an UPDATE statement of the model description (an
// automatic update of a levels variable has none), the form of its change and the variables the
// change reads. A program's members are built from its model description when the program is
// compiled (update_table_of), and a member that does not agree with the description does not compile.
//
// An update sequencer runs its members in order: the echo line "Update of "X"" when the pass
// echoes, the routine, and the memory hook after the statement. It pushes nothing of its own, tests
// no error state between its members and consults no per-statement switch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "model/model_storage.hpp"
#include "models/description_types.hpp"

namespace vz::generated {

namespace md = vz::model_desc;

// How a change is formed from the coefficient's values X and the step's solution, element by
// element, in single precision.
enum class change_form : char {
  from_model = '?',    // (an entry of a program's table) the form the model's update implies
  percent = 'p',       // X x / 100: x at the element's own position; the product first, then / 100
  two_percents = '2',  // X (A / 100 + B / 100): each percentage divided, the quotients added
  mapped = 'm',        // X x(k) / 100 with k = mapping(a), a the element's first argument
  times_zero = '0',    // X 0 / 100: the product formed (-0 for a negative value, NaN for an infinite one)
  zero = 'z',          // 0 stored; the coefficient is not read
};

// One update routine.
struct update_member {
  std::int32_t routine = 0;      // s00654: 654
  std::string_view name;         // the coefficient's name
  std::int32_t coefficient = 0;  // its number N: arrays c and u of N, cssize(N), dwkpos(N)
  std::int32_t ig = 0;           // the statement's instruction group
  std::int32_t number = 0;       // the update number (the first action number)
  std::int32_t line = 0;         // an UPDATE statement's line in the KAV file; 0: a levels variable's
  change_form form = change_form::percent;
  std::array<std::int32_t, 2> variables{};  // the variables of the change, in the formula's order
  std::int32_t mapping = 0;                 // form mapped: the set mapping (coefficient number)
  std::int32_t rank = 0;                    // the coefficient's argument sets
  std::array<std::int32_t, 3> sets{};
};

// An entry of a program's update table: the routine, and the form (with its set mapping) where the
// model's update alone does not say it.
struct update_entry {
  std::int32_t routine = 0;
  change_form form = change_form::from_model;
  std::int32_t mapping = 0;
};

// ---- Members from the model description, checked when the program is compiled ----

consteval const md::coefficient_def& coefficient_of(const md::model& m, std::int32_t n) {
  if (n < 1 || static_cast<std::size_t>(n) > m.coefficients.size()) throw "update: no such coefficient";
  return m.coefficients[static_cast<std::size_t>(n - 1)];
}
consteval const md::variable_def& variable_of(const md::model& m, std::int32_t n) {
  if (n < 1 || static_cast<std::size_t>(n) > m.variables.size()) throw "update: no such variable";
  const md::variable_def& v = m.variables[static_cast<std::size_t>(n - 1)];
  if (v.number != n) throw "update: the variable table is out of order";
  return v;
}
consteval bool same_sets(const md::set_list& a, const md::set_list& b) {
  if (a.size() != b.size()) return false;
  for (std::int32_t d = 0; d < a.size(); ++d)
    if (a[d] != b[d]) return false;
  return true;
}

// The member of routine e.routine: the model's update of that routine, its coefficient, its
// statement's line, the form the entry states or the model's update implies (two variables: the sum
// of two percentage changes; one variable of the coefficient's sets: its percentage change), and
// the variables it reads, each of them stored by the program.
consteval update_member update_member_of(const md::model& m, const update_entry& e) {
  const md::update_def* found = nullptr;
  for (const md::update_def& u : m.updates)
    if (u.routine == e.routine) found = &u;
  if (found == nullptr) throw "update entry: the model has no update of this routine";
  const md::update_def& u = *found;
  const md::coefficient_def& c = coefficient_of(m, u.coefficient);
  if (!c.updated || c.type != 'r') throw "update entry: not an updated real coefficient";
  if (c.args.size() > 3) throw "update entry: more than three arguments";
  if (u.ig < 1 || static_cast<std::size_t>(u.ig) > m.igs.size()) throw "update entry: no such statement";
  const md::ig_def& st = m.igs[static_cast<std::size_t>(u.ig - 1)];
  if (st.type != "ud" || st.table != u.number) throw "update entry: not the model's update statement";
  const bool explicit_update = u.kind == md::update_kind::explicit_update;
  if (explicit_update != (st.line > 0)) throw "update entry: an explicit update has a line, an automatic one none";

  update_member r;
  r.routine = u.routine;
  r.name = c.name;
  r.coefficient = u.coefficient;
  r.ig = u.ig;
  r.number = u.number;
  r.line = st.line;
  r.rank = c.args.size();
  for (std::int32_t d = 0; d < r.rank; ++d) r.sets[static_cast<std::size_t>(d)] = c.args[d];
  for (std::int32_t k = 0; k < u.variables.size(); ++k) {
    if (!variable_of(m, u.variables[k]).array) throw "update entry: a variable without values";
    r.variables[static_cast<std::size_t>(k)] = u.variables[k];
  }
  const std::int32_t nvar = u.variables.size();
  const auto own_sets = [&](std::int32_t k) consteval {
    return same_sets(variable_of(m, u.variables[k]).args, c.args);
  };

  change_form form = e.form;
  if (form == change_form::from_model) {
    if (nvar == 2) {
      form = change_form::two_percents;
    } else if (nvar == 1 && own_sets(0)) {
      form = change_form::percent;
    } else {
      throw "update entry: state the form of this change";
    }
  }
  switch (form) {
    case change_form::percent:
      if (nvar != 1 || !own_sets(0)) throw "update entry: a percentage change of the coefficient's own sets";
      break;
    case change_form::two_percents:
      if (nvar != 2 || !own_sets(0) || !own_sets(1)) throw "update entry: two percentage changes of its own sets";
      break;
    case change_form::mapped: {
      if (nvar != 1 || r.rank < 1) throw "update entry: a mapped change reads one variable";
      const md::coefficient_def& map = coefficient_of(m, e.mapping);
      const md::variable_def& v = variable_of(m, u.variables[0]);
      if (map.type != 'i' || map.domain != c.args[0] || v.args.size() != 1 || map.codomain != v.args[0])
        throw "update entry: not a set mapping from the first argument into the variable's set";
      r.mapping = e.mapping;
      break;
    }
    case change_form::times_zero:
    case change_form::zero:
      if (nvar != 0) throw "update entry: a change without a variable reads none";
      break;
    case change_form::from_model:
      break;
  }
  if (form != change_form::mapped && e.mapping != 0) throw "update entry: a set mapping for a change without one";
  r.form = form;
  return r;
}

// A program's update sequencers, from m000`first` on, as one table: every member in the order of
// the sequencers, and the number of members of each sequencer.
template <std::size_t N, std::size_t G>
struct update_table {
  std::int32_t first = 0;
  std::array<update_member, N> members{};
  std::array<std::int32_t, G> counts{};

  // The members of sequencer m000k, in its order (none for a k outside the table).
  constexpr std::span<const update_member> sequencer(std::int32_t k) const {
    if (k < first || k >= first + static_cast<std::int32_t>(G)) return {};
    std::size_t at = 0;
    for (std::int32_t j = first; j < k; ++j)
      at += static_cast<std::size_t>(counts[static_cast<std::size_t>(j - first)]);
    return std::span<const update_member>(members).subspan(
        at, static_cast<std::size_t>(counts[static_cast<std::size_t>(k - first)]));
  }
};

// The table of the entries, taken `counts` at a time by the sequencers from m000`first` on. The
// entries hold every update of the model once, in ascending routine number; true, or it does not
// compile.
template <std::size_t N, std::size_t G>
consteval update_table<N, G> update_table_of(const md::model& m, std::int32_t first, const update_entry (&entries)[N],
                                             const std::int32_t (&counts)[G]) {
  update_table<N, G> t;
  t.first = first;
  std::size_t total = 0;
  for (std::size_t g = 0; g < G; ++g) {
    t.counts[g] = counts[g];
    total += static_cast<std::size_t>(counts[g]);
  }
  if (total != N) throw "update table: the sequencers' counts do not cover the entries";
  if (N != m.updates.size()) throw "update table: not every update of the model";
  std::int32_t last = 0;
  for (std::size_t k = 0; k < N; ++k) {
    t.members[k] = update_member_of(m, entries[k]);
    if (t.members[k].routine <= last) throw "update table: routines out of order or repeated";
    last = t.members[k].routine;
  }
  return t;
}

// ---- The routines and sequencers at run time ----

// What an update routine is handed besides the model tables: the units of the Auxiliary Table file
// and of the Data Work file, the step and the number of steps of the calculation, the error buffer.
struct update_call {
  std::int32_t axtun = 0;
  std::int32_t dwkun = 0;
  std::int32_t kstep = 1;
  std::int32_t nstep = 1;
  vz::errmes_t& errmes;
};

// The update routine of member m on the program's arrays.
void run_update(const update_member& m, vz::storage::table_storage& arrays, const update_call& call);

// An update sequencer: the members in order, each with its echo line and the memory hook after it.
void run_update_sequencer(std::span<const update_member> members, vz::storage::table_storage& arrays,
                          const vz::pass_arguments& pass, vz::errmes_t& errmes);

// The second line of a member's texts: "at line 452 in the KAV file" or "which is a levels variable...".
std::string update_where(const update_member& m);

// Checks that the first n values of the set mapping `values` (coefficient number csno) lie within 1
// to size, the components of what they index. A value outside: the lines that name the mapping,
// the element and the range, and the user error "E-Set mapping goes out of range" (routine named
// `routine`); false.
bool mapping_in_range(const std::int32_t* values, std::int64_t n, std::int32_t csno, std::int64_t size,
                      std::string_view routine, vz::errmes_t& errmes);

}  // namespace vz::generated
