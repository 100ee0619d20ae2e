// The shapes of the crop and land equations by region and regime (E_QCROPrl, E_QLANDrl) and of
// their sums over one regime (E_QCROPwi/wr, E_QLANDwi/wr). Their rows are (r, l), r a region and l
// a regime (r fastest); a row's candidates are the grid cells g, each with its value where the cell
// lies in the row's region (MAP_GR(g) == r) and 0 elsewhere (kept only with zeros), the values of one
// column added up in the order they come, in single precision. The value is worked out in double
// precision from a cell's quantities Q at (g, l) and rounded once to single precision; Q::of(g, l)
// is evaluated only for the pairs that a candidate of the cell's own region needs, once per call.
// Without zeros kept a row visits only the cells of its region.
//   - grid_terms: columns (g, l'): first the pass over the row's own regime l (by g), then every
//     regime l' (by l', then g), the second adding into the first's entries;
//   - mapped_terms: the column that set mapping MAP_GR (region) or MAP_GM (market) gives the cell,
//     its values checked within the variable's components first;
//   - regime_total: one row, in column (r, l) of the regime l of a one-element subset, -x(r, l).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "models/agrolat/equation_support.hpp"
#include "models/shared/phase_scratch.hpp"

namespace agrolat_equations {

// The quantities Q of every cell (g, l), each worked out when first asked for, in the scratch
// memory of the equations phase. They stand by region (MAP_GR: region 1's first, cells of no
// region last), within a region by regime and within a regime by cell, so that a row, which reads
// the cells of its region in every regime, reads them in one run of memory.
template <class Q>
class cell_cache {
 public:
  cell_cache()
      : n6_(set_size_of(6)),
        slots_(slots_by_region(n6_, set_size_of(7))),
        room_(equation_scratch().take<Q>(static_cast<std::size_t>(n6_) * static_cast<std::size_t>(set_size_of(7)))) {}
  const Q& at(I g, I l) {
    const slot& s = slots_[static_cast<std::size_t>(g - 1)];
    const std::size_t k = s.first + static_cast<std::size_t>(l - 1) * s.group_size;
    if (room_.marks[k] != room_.generation) {
      room_.values[k] = Q::of(g, l);
      room_.marks[k] = room_.generation;
    }
    return room_.values[k];
  }

 private:
  // Where cell g stands in regime 1, and the number of cells of its region (the step from one
  // regime to the next).
  struct slot {
    std::size_t first, group_size;
  };
  static std::vector<slot> slots_by_region(I n6, I n7) {
    const auto region = c<1>();
    const I n1 = set_size_of(1);
    const auto group = [&](I g) {
      const I r = region(g);
      return static_cast<std::size_t>(r >= 1 && r <= n1 ? r - 1 : n1);
    };
    std::vector<std::size_t> size(static_cast<std::size_t>(n1) + 1, 0), start(size.size() + 1, 0);
    for (I g = 1; g <= n6; ++g) ++size[group(g)];
    for (std::size_t k = 0; k < size.size(); ++k) start[k + 1] = start[k] + size[k];
    std::vector<std::size_t> next(size.size(), 0);
    std::vector<slot> slots(static_cast<std::size_t>(std::max(n6, 0)));
    for (I g = 1; g <= n6; ++g) {
      const std::size_t r = group(g);
      slots[static_cast<std::size_t>(g - 1)] = {start[r] * static_cast<std::size_t>(std::max(n7, 0)) + next[r]++, size[r]};
    }
    return slots;
  }

  I n6_;
  std::vector<slot> slots_;
  phase_scratch::room<Q> room_;
};

// The quantities Q of a cell with those of water source S (31 surface, 32 ground):
// Q::of(g, l, S).
template <class Q, std::int32_t S>
struct with_water : Q {
  static with_water of(I g, I l) { return {Q::of(g, l, S)}; }
};

// The rows (r, l) of a block, body(candidate, cells, l) giving each row its candidates:
// candidate(g, c, value) with value() the cell's entry in double precision, for the cells g in
// `cells` (ascending): those of the row's region, or every cell when zeros are kept (those of other
// regions then give 0).
template <class Body>
void cell_rows(const submatrix_site& site, const equation_call& call, std::int64_t widest, std::int32_t mapping,
               Body&& body) {
  run_submatrix(site, call, widest, true, [&](F& f) {
    const I n6 = set_size_of(6);
    if (mapping != 0) {
      const auto map = mapping == 1 ? c<1>() : c<3>();
      if (!mapping_in_range(mapping_use{mapping, [&](I g) { return map(g); }, n6, kxkvcom1::ncp(site.variable)}, call))
        return;
    }
    const auto region = c<1>();
    const cells_by_row by_region([&](I g) { return region(g); }, n6, set_size_of(1));
    std::vector<I> every(static_cast<std::size_t>(n6));
    for (I g = 1; g <= n6; ++g) every[static_cast<std::size_t>(g - 1)] = g;
    each_row(f, row_sets{1, 7}, [&](I row, I r, I l) {
      const auto candidate = [&](I g, I column, auto&& value) {
        f.summand(row, column, region(g) == r ? static_cast<float>(value()) : 0.0F);
      };
      body(candidate, f.keeps_zeros() ? std::span<const I>(every) : by_region.of(r), l);
    });
  });
}

// Grid shape: pass 1 value first(q) with q at (g, l); pass 2 value second(q, q') with q' at (g, l').
template <class Q, class First, class Second>
void grid_terms(const submatrix_site& site, const equation_call& call, First first, Second second) {
  const I n6 = set_size_of(6), n7 = set_size_of(7);
  cell_cache<Q> cells;
  cell_rows(site, call, std::int64_t{n6} * n7, 0, [&](auto&& candidate, std::span<const I> row_cells, I l) {
    for (const I g : row_cells) candidate(g, g + n6 * (l - 1), [&] { return first(cells.at(g, l)); });
    for (I k = 1; k <= n7; ++k)
      for (const I g : row_cells) candidate(g, g + n6 * (k - 1), [&] { return second(cells.at(g, l), cells.at(g, k)); });
  });
}

// Region shape (mapping 1) and mapped shape (mapping 3): value(q, g) with q at (g, l), in the column
// that the mapping gives g.
template <class Q, class Value>
void mapped_terms(const submatrix_site& site, const equation_call& call, std::int32_t mapping, Value value) {
  const auto map = mapping == 1 ? c<1>() : c<3>();
  // Every cell (g, l) is asked for once, in row (region of g, l): no cache.
  cell_rows(site, call, kxkvcom1::ncp(site.variable), mapping, [&](auto&& candidate, std::span<const I> row_cells, I l) {
    for (const I g : row_cells) candidate(g, map(g), [&] { return value(Q::of(g, l), g); });
  });
}

// One row: -x(r, l) in column r + R(l - 1) for every region r, l the regime of subset mapping k.
template <class X>
void regime_total(const submatrix_site& site, const equation_call& call, X x, std::int32_t k) {
  const I n1 = set_size_of(1), l = fixed_element(k);
  row_loop(
      site, call, one_row, 1, [=](I, I r) { return r + n1 * (l - 1); }, [x, l](F&, I, I r) { return -x(r, l); });
}

}  // namespace agrolat_equations
