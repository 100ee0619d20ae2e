// The equations of a model at an instance, worked out apart from the programs: the entries of
// every term of its condensed blocks in double precision (a simple term from its description, a
// generated term from the model's own reference of its submatrices), the condensed matrix they make,
// and the check that a closure leaves every row of it a pivot of its own (a perfect matching of the
// rows to the endogenous columns, the entries of value zero left out).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "instance_values.hpp"
#include "models/description_types.hpp"

namespace modelkit {

// One nonzero of a term: its row within the equation block and its column within the variable
// (both from 1, the first index fastest), and its value.
struct term_entry {
  std::int64_t row = 0;
  std::int64_t column = 0;
  double value = 0.0;
};

// Entries at one place summed, those of value zero left out, in the order of rows and columns.
std::vector<term_entry> combined_entries(std::vector<term_entry> entries);

// The entries of the generated term with this number at the values v (every formula's values
// held); problems, when given, receives a line for every divisor of zero or nearly zero.
using generated_terms_fn = std::vector<term_entry> (*)(std::int32_t number, const instance_values& v,
                                                       std::vector<std::string>* problems);

// The entries of a simple term: its coefficient's value (or its constant) with its sign, once for
// every pass of its loops; the entries at one place summed, those of value zero left out.
std::vector<term_entry> simple_term_entries(const vz::model_desc::simple_term_def& t, const instance_values& v);

// Where the condensed blocks and variables stand in the condensed system at the set sizes of v:
// by equation number and by variable number (0 for those outside the system).
struct condensed_layout {
  std::vector<std::int64_t> rows_before, rows, columns_before, columns;
  std::int64_t total_rows = 0, total_columns = 0;
};
condensed_layout layout_of(const vz::model_desc::model& m, const instance_values& v);

// One entry of the condensed matrix (row and column of the whole system, from 1).
struct matrix_entry {
  std::int64_t row = 0;
  std::int64_t column = 0;
  double value = 0.0;
  bool operator<(const matrix_entry& o) const { return row != o.row ? row < o.row : column < o.column; }
};

// Every term of every condensed block at its rows and columns, the entries at one place summed and
// those of value zero left out, sorted by row and column.
std::vector<matrix_entry> condensed_matrix(const vz::model_desc::model& m, generated_terms_fn generated,
                                           const instance_values& v, std::vector<std::string>* problems);

// The components of a variable that one entry of a closure names: a variable's name alone (all its
// components) or with a set for each argument, "p_P(NFCOM,REG)": the argument's own set, a set the
// model declares a subset of it (directly or through others), or a command set of the instance
// (whose big set is such a subset). variable is 0 and problem says why when the entry names no
// variable of the model or a set that is none of these; positions holds per argument the positions
// (from 1) of the elements taken.
struct closure_entry {
  std::int32_t variable = 0;
  std::vector<std::vector<std::int64_t>> positions;
  std::string problem;
};
closure_entry closure_components(const vz::model_desc::model& m, const instance_values& v, std::string_view entry);

// The components (from 0, the first argument fastest) of the variable that an entry takes.
std::vector<std::int64_t> entry_components(const vz::model_desc::model& m, const instance_values& v,
                                           const closure_entry& x);

// The components of the condensed variables that a closure (entries as above) leaves endogenous,
// by column of the whole system (index column - 1).
std::vector<bool> endogenous_columns(const vz::model_desc::model& m, const instance_values& v,
                                     std::span<const std::string_view> exogenous);

// What keeps the condensed system from a pivot in every row under the closure, one line each: an
// unknown variable name, rows and endogenous columns that do not balance, the blocks with rows that
// no perfect matching of rows to endogenous columns reaches (where a structurally singular system
// shows), and the divisors of zero of the generated terms. None: every row has its pivot.
// With match false only the closure's entries and its balance of rows and endogenous columns are
// checked.
std::vector<std::string> check_pivots(const vz::model_desc::model& m, generated_terms_fn generated,
                                      const instance_values& v, std::span<const std::string_view> exogenous,
                                      bool match = true);

// check_pivots for several closures of one instance, their lines in the order of the closures: the
// condensed matrix, which no closure changes, is worked out once for all of them.
std::vector<std::vector<std::string>> check_closures(const vz::model_desc::model& m, generated_terms_fn generated,
                                                     const instance_values& v,
                                                     std::span<const std::span<const std::string_view>> closures,
                                                     bool match = true);

// The example closure with one variable swapped: out exogenous no more, in exogenous instead.
std::vector<std::string_view> swapped_closure(std::span<const std::string_view> exogenous, std::string_view out,
                                              std::string_view in);

}  // namespace modelkit
