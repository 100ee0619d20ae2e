// The kit's tiny model as the step solve drivers see it: its model tables, a closure given as the
// endogenous components of each variable, and the equation matrix of a pass in compressed-column
// form over all 15 components, written here from the model's two equation blocks:
//   E_TOTAL(r):   TOTAL(r) p_TOTAL(r) - SUM(c, VALUE(c,r) p_VALUE(c,r)) = 0   (rows 1..3)
//   E_PRICE(c,r): 1.0 p_PRICE(c,r) - ELAS p_VALUE(c,r) = 0                   (rows 4..9, c fastest)
// Columns: p_VALUE(c,r) 1..6, p_TOTAL(r) 7..9, p_PRICE(c,r) 10..15 (c fastest); c = food, fibre
// and r = r1, r2, r3.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "closure/closure_support.hpp"
#include "core/errmes.hpp"
#include "lu/step_solve_common.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "tiny/model_description.hpp"

namespace vz::test::tiny_lhs {

constexpr std::int32_t nrow = 9, ncol = 15;

// VALUE(c, r) with c = 1, 2 and r = 1..3, and ELAS.
struct data {
  std::array<float, 6> value{1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F};
  float elas = 0.5F;
};

struct entry {
  std::int32_t row, col;
  float val;
};

// The equation matrix in column order.
inline std::vector<entry> equation_matrix(const data& d) {
  std::vector<entry> e;
  auto v = [&](std::int32_t c, std::int32_t r) { return d.value[static_cast<std::size_t>(c - 1 + 2 * (r - 1))]; };
  for (std::int32_t r = 1; r <= 3; ++r)
    for (std::int32_t c = 1; c <= 2; ++c) {
      const std::int32_t col = c + 2 * (r - 1);
      e.push_back({r, col, -v(c, r)});
      e.push_back({3 + col, col, -d.elas});
    }
  for (std::int32_t r = 1; r <= 3; ++r) e.push_back({r, 6 + r, v(1, r) + v(2, r)});
  for (std::int32_t col = 1; col <= 6; ++col) e.push_back({3 + col, 9 + col, 1.0F});
  return e;
}

// The tiny model's tables (the condensed system of all three variables) and the closure: endog
// holds the endogenous components (1..15 in the column numbering above).
inline void load_tables(const std::vector<std::int32_t>& endog) {
  vz::errmes_t e;
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vz::step_solve::condensed_argument_tables(e);
  const std::array<std::int32_t, 4> first{1, 7, 10, 16};  // the first column of each variable
  dxinc5::tndlst = dxinc5::texlst = 0;
  for (std::int32_t v = 1; v <= 3; ++v) {
    const std::int32_t size = first[static_cast<std::size_t>(v)] - first[static_cast<std::size_t>(v - 1)];
    std::vector<std::int32_t> mine;
    for (std::int32_t c : endog)
      if (c >= first[static_cast<std::size_t>(v - 1)] && c < first[static_cast<std::size_t>(v)])
        mine.push_back(c - first[static_cast<std::size_t>(v - 1)] + 1);
    dxinc1::endcmp(v) = static_cast<std::int32_t>(mine.size());
    dxinc1::excmp(v) = size - dxinc1::endcmp(v);
    if (dxinc1::endcmp(v) == 0 || dxinc1::endcmp(v) == size) continue;
    for (std::int32_t j : mine) dxinc5::endlst(++dxinc5::tndlst) = j;
    for (std::int32_t j = 1; j <= size; ++j)
      if (std::find(mine.begin(), mine.end(), j) == mine.end()) dxinc5::exlst(++dxinc5::texlst) = j;
  }
}

// Nonzero arrays of `room` entries each, whether or not they were allocated before.
inline void nonzero_room(std::int32_t room) {
  vz::errmes_t e;
  kvmnz::allmnz(kvmnz::len_eqrow() == 0 ? "p" : "d", room, room, e);
}

// The equation matrix in the nonzero arrays (room for `room` entries) with its column starts
// (after load_tables).
inline void load_matrix(const data& d, std::int32_t room = 200) {
  const std::vector<entry> m = equation_matrix(d);
  nonzero_room(room);
  std::int32_t k = 0;
  for (std::int32_t col = 1; col <= ncol; ++col) {
    dxinc5::colptr(col) = k + 1;
    for (const entry& x : m) {
      if (x.col != col) continue;
      ++k;
      kvmnz::eqcoef(k) = x.val;
      kvmnz::eqrow(k) = x.row;
      kvmnz::eqcol(k) = x.col;
    }
  }
  dxinc5::colptr(ncol + 1) = k + 1;
  kvmnz::eqnz = k;
}

// The usual closure: p_TOTAL and p_PRICE endogenous.
inline std::vector<std::int32_t> usual_closure() {
  std::vector<std::int32_t> c;
  for (std::int32_t j = 7; j <= 15; ++j) c.push_back(j);
  return c;
}

// A closure that leaves one variable without an equation: in region r1 four endogenous
// components meet three equations (p_VALUE(food,r1), p_TOTAL(r1), p_PRICE(food,r1),
// p_PRICE(fibre,r1)), and in region r2 only two (p_VALUE(food,r2), p_VALUE(fibre,r2)) meet three.
inline std::vector<std::int32_t> singular_closure() { return {1, 3, 4, 7, 9, 10, 11, 14, 15}; }

}  // namespace vz::test::tiny_lhs
