// The shapes of the generated submatrix routines, written once for the model programs.
//
// A routine is its facts (submatrix_site) and one of these shapes with the expression of its entry:
//   - mapped_cells: free indices with a set mapping as the condition: in row j (and h), the
//     components (g, b) of the variable, the entry where the mapping sends g to j and 0 elsewhere;
//   - mapped_sums: summing: in row j (and h), for every g a summand in the column that a set mapping
//     gives g (those of one column added up), under the condition that another mapping sends g to
//     j, or in every row;
//   - fixed_entries, fixed_constants: a fixed element: one candidate column in each row, its entry
//     an expression (tested like any other) or a constant (never zero);
//   - cell_loop, row_loop: one or two free indices in each row (the other indices of the column
//     held by the row or by a fixed element), also in a block of one row.
// The rows of a block run over none, one or two sets (the first index fastest, so that the row
// number rises by one from row to row); every row is handed on, also one without entries. The
// expressions take the frame first (for the division guard of a dividing term) and the indices.
// Precision: the entries are single precision, as the expressions give them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/farray.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/submatrix_frame.hpp"

namespace vz::generated {

// The size of a set (a size below 0 counts as 0).
inline std::int32_t set_size_of(std::int32_t set) { return std::max(kxkvcom1::ssz(set), 0); }
// The position in its big set of the one element of a one-element subset (subset mapping k).
inline std::int32_t fixed_element(std::int32_t k) {
  return static_cast<std::int32_t>(dxinc6::ssmp(kxkvcom1::ssmpst(k)));
}

// A set mapping whose values give columns or positions: coefficient `number`, its values of(k)
// for k = 1 to count, each to lie within 1 to bound.
template <class Map>
struct mapping_use {
  std::int32_t number;
  Map of;
  std::int32_t count, bound;
};
template <class Map>
mapping_use(std::int32_t, Map, std::int32_t, std::int32_t) -> mapping_use<Map>;
// No set mapping gives a column or a position.
struct no_mapping {};

// Checks the values of a set mapping before any gives a column or a position: a value outside
// its range stops the run with a user error that names the mapping and the element (false then).
inline bool mapping_in_range(no_mapping, const equation_call&) { return true; }
template <class Map>
bool mapping_in_range(const mapping_use<Map>& use, const equation_call& call) {
  for (std::int32_t k = 1; k <= use.count; ++k)
    if (const std::int32_t v = use.of(k); v < 1 || v > use.bound) {
      mapping_out_of_range(use.number, k, v, use.bound, call.errmes);
      return false;
    }
  return true;
}

// The sets of the rows of a block: none (one row), one, or two (the first fastest).
struct row_sets {
  std::int32_t first = 0, second = 0;
};

// Every row of the block: row(r, i, h) with the row's indices (1 where the block has none), then the
// row handed on.
template <class Row>
void each_row(submatrix_frame& f, row_sets rows, Row&& row) {
  const std::int32_t n1 = rows.first != 0 ? set_size_of(rows.first) : 1;
  const std::int32_t n2 = rows.second != 0 ? set_size_of(rows.second) : 1;
  std::int32_t r = 0;
  for (std::int32_t h = 1; h <= n2; ++h)
    for (std::int32_t i = 1; i <= n1; ++i) {
      ++r;
      row(r, i, h);
      f.row(r);
    }
}

// The components (g, b) of a variable over the sets g_set and b_set: b over its whole set, or held
// at the row's second index (b_held), or none (b_set 0: a variable of one set).
struct cell_columns {
  std::int32_t g_set = 0;
  std::int32_t b_set = 0;
  bool b_held = false;
};

// The elements g of a set of ng elements grouped by the row element j (1 to nrows) that a set
// mapping gives them, each group in increasing g (an element whose value is no row element in no
// group): the candidates of a row whose condition holds.
class cells_by_row {
 public:
  template <class Map>
  cells_by_row(Map&& mapping, std::int32_t ng, std::int32_t nrows)
      : first_(static_cast<std::size_t>(std::max(nrows, 0)) + 2, 0) {
    const auto in = [&](std::int32_t j) { return j >= 1 && j <= nrows; };
    for (std::int32_t g = 1; g <= ng; ++g)
      if (const std::int32_t j = mapping(g); in(j)) ++first_[static_cast<std::size_t>(j) + 1];
    for (std::size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
    cells_.resize(static_cast<std::size_t>(first_.back()));
    std::vector<std::int32_t> next(first_.begin(), first_.end() - 1);
    for (std::int32_t g = 1; g <= ng; ++g)
      if (const std::int32_t j = mapping(g); in(j)) cells_[static_cast<std::size_t>(next[static_cast<std::size_t>(j)]++)] = g;
  }
  std::span<const std::int32_t> of(std::int32_t j) const {
    if (j < 1 || static_cast<std::size_t>(j) + 1 >= first_.size()) return {};
    return {cells_.data() + first_[static_cast<std::size_t>(j)],
            static_cast<std::size_t>(first_[static_cast<std::size_t>(j) + 1] - first_[static_cast<std::size_t>(j)])};
  }

 private:
  std::vector<std::int32_t> first_, cells_;
};

// Form 1 with a set mapping as the condition: in row (j, h), the candidate (g, b) in column
// (b - 1) * |g_set| + g has the entry value(f, g, b) where mapping(g) == j, and 0 (kept only with
// zeros) elsewhere, the expression then not evaluated. The candidates of a row come in ascending
// column. Without zeros kept only the candidates whose condition holds are visited.
template <class Map, class Value>
void mapped_cells(const submatrix_site& site, const equation_call& call, row_sets rows, cell_columns cols, Map mapping,
                  Value&& value) {
  const std::int32_t ng = set_size_of(cols.g_set);
  const std::int32_t nb = cols.b_set != 0 ? set_size_of(cols.b_set) : 1;
  const std::int64_t widest = std::int64_t{ng} * (cols.b_held || cols.b_set == 0 ? 1 : nb);
  run_submatrix(site, call, widest, false, [&](submatrix_frame& f) {
    const auto b_range = [&](std::int32_t h) {
      return std::pair{cols.b_held ? h : 1, cols.b_held ? h : nb};
    };
    if (f.keeps_zeros()) {
      each_row(f, rows, [&](std::int32_t, std::int32_t j, std::int32_t h) {
        for (auto [b, b_last] = b_range(h); b <= b_last; ++b)
          for (std::int32_t g = 1; g <= ng; ++g) f.entry((b - 1) * ng + g, mapping(g) == j ? value(f, g, b) : 0.0F);
      });
      return;
    }
    const cells_by_row groups(mapping, ng, set_size_of(rows.first));
    each_row(f, rows, [&](std::int32_t, std::int32_t j, std::int32_t h) {
      const auto cells = groups.of(j);
      for (auto [b, b_last] = b_range(h); b <= b_last; ++b)
        for (const std::int32_t g : cells) f.entry((b - 1) * ng + g, value(f, g, b));
    });
  });
}

// The summands of every element in every row: no condition.
struct every_row_t {};
inline constexpr every_row_t every_row{};

// A condition of a summing term given as a test condition(g, j) -> bool (rather than a set
// mapping row_of(g) to compare with the row's element).
template <class C>
inline constexpr bool is_condition_v =
    std::is_invocable_v<C&, std::int32_t, std::int32_t> &&
    std::is_same_v<std::remove_cvref_t<std::invoke_result_t<C&, std::int32_t, std::int32_t>>, bool>;

// Form 2: in row (j, h), for every g of g_set in order, the summand value(f, g, j, h) where
// row_of(g) == j (or where row_of(g, j) holds, when row_of is a test; or in every row, with
// every_row; 0 elsewhere, the expression not evaluated) goes to column column(g) of the variable:
// the first summand of a column makes its entry, the later ones are added to it. Without zeros kept
// only the summands whose condition holds are visited (a test is made for every g).
// The columns, values of the set mapping `mapping` (coefficient number), are checked within the
// variable's components before any is used: a value outside them stops the run with a user error
// that names the mapping and the element.
template <class Column, class RowOf, class Value>
void mapped_sums(const submatrix_site& site, const equation_call& call, row_sets rows, std::int32_t g_set,
                 std::int32_t mapping, Column&& column, RowOf&& row_of, Value&& value) {
  const std::int32_t ng = set_size_of(g_set);
  const std::int32_t ncp = kxkvcom1::ncp(site.variable);
  run_submatrix(site, call, ncp, true, [&](submatrix_frame& f) {
    if (!mapping_in_range(mapping_use{mapping, [&](std::int32_t g) { return column(g); }, ng, ncp}, call)) return;
    if constexpr (std::is_same_v<std::decay_t<RowOf>, every_row_t>) {
      each_row(f, rows, [&](std::int32_t r, std::int32_t j, std::int32_t h) {
        for (std::int32_t g = 1; g <= ng; ++g) f.summand(r, column(g), value(f, g, j, h));
      });
    } else if constexpr (is_condition_v<RowOf>) {
      each_row(f, rows, [&](std::int32_t r, std::int32_t j, std::int32_t h) {
        for (std::int32_t g = 1; g <= ng; ++g) f.summand(r, column(g), row_of(g, j) ? value(f, g, j, h) : 0.0F);
      });
    } else if (f.keeps_zeros()) {
      each_row(f, rows, [&](std::int32_t r, std::int32_t j, std::int32_t h) {
        for (std::int32_t g = 1; g <= ng; ++g) f.summand(r, column(g), row_of(g) == j ? value(f, g, j, h) : 0.0F);
      });
    } else {
      const cells_by_row groups(row_of, ng, set_size_of(rows.first));
      each_row(f, rows, [&](std::int32_t r, std::int32_t j, std::int32_t h) {
        for (const std::int32_t g : groups.of(j)) f.summand(r, column(g), value(f, g, j, h));
      });
    }
  });
}

// Form 3: in row (i, h), the one candidate column(i, h) with the entry value(f, i, h); the values
// of a set mapping that give the column or the value's position are checked first.
template <class Column, class Value, class Use = no_mapping>
void fixed_entries(const submatrix_site& site, const equation_call& call, row_sets rows, Column&& column,
                   Value&& value, const Use& mapping = {}) {
  run_submatrix(site, call, 1, false, [&](submatrix_frame& f) {
    if (!mapping_in_range(mapping, call)) return;
    each_row(f, rows, [&](std::int32_t, std::int32_t i, std::int32_t h) { f.entry(column(i, h), value(f, i, h)); });
  });
}

// Form 3 with a constant entry x in every row: only the closure drops it.
template <class Column, class Use = no_mapping>
void fixed_constants(const submatrix_site& site, const equation_call& call, row_sets rows, Column&& column, float x,
                     const Use& mapping = {}) {
  run_submatrix(site, call, 1, false, [&](submatrix_frame& f) {
    if (!mapping_in_range(mapping, call)) return;
    each_row(f, rows, [&](std::int32_t, std::int32_t i, std::int32_t h) { f.constant(column(i, h), x); });
  });
}

// Free indices in each row (i, h): g over g_set (fastest) and b over b_set (0: none), the
// candidate column(g, b, i, h) with the entry value(f, g, b, i, h), in the order of the loops.
template <class Column, class Value>
void cell_loop(const submatrix_site& site, const equation_call& call, row_sets rows, std::int32_t g_set,
               std::int32_t b_set, Column&& column, Value&& value) {
  const std::int32_t ng = set_size_of(g_set);
  const std::int32_t nb = b_set != 0 ? set_size_of(b_set) : 1;
  run_submatrix(site, call, std::int64_t{ng} * nb, false, [&](submatrix_frame& f) {
    each_row(f, rows, [&](std::int32_t, std::int32_t i, std::int32_t h) {
      for (std::int32_t b = 1; b <= nb; ++b)
        for (std::int32_t g = 1; g <= ng; ++g) f.entry(column(g, b, i, h), value(f, g, b, i, h));
    });
  });
}

// One free index k over k_set in each row (i): the candidate column(i, k) with the entry
// value(f, i, k), in the order of k.
template <class Column, class Value>
void row_loop(const submatrix_site& site, const equation_call& call, row_sets rows, std::int32_t k_set,
              Column&& column, Value&& value) {
  cell_loop(
      site, call, rows, k_set, 0, [&](std::int32_t k, std::int32_t, std::int32_t i, std::int32_t) { return column(i, k); },
      [&](submatrix_frame& f, std::int32_t k, std::int32_t, std::int32_t i, std::int32_t) { return value(f, i, k); });
}

}  // namespace vz::generated
