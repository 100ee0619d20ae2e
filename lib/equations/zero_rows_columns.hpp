// Rows and columns of an equation matrix that have no entries, or only zero entries, explained in
// the user's terms; and the name of one column (the variable and component it stands for).
//
// Columns are components of variables: the column count of variable j is endcmp(j), taken in
// variable order; a variable with some but not all of its ncomp(j) components as columns has them
// listed in endlst. Rows are components of the equation blocks (with useqst only the blocks of
// status "c"), each block as many rows as the product of its sets' sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz::equation_matrix {

// The sets and their elements (stav, stelav: whether they are available).
struct set_tables {
  bool stav = false;
  std::int32_t mmnst = 0, numst = 0;
  std::span<const std::int32_t> ssz;
  vz::text_array stelst;
  std::span<const std::int32_t> elad;
  bool stelav = false;
  std::int32_t mmel = 0;
  vz::text_array stel;
};

// The variables whose components are the columns, and their argument sets (when vcarav).
struct column_tables {
  std::int32_t mmnvar = 0, nvar = 0;
  vz::text_array vnam;
  std::span<const std::int32_t> ncomp, endcmp;
  std::int32_t mmlist = 0;
  std::span<const std::int32_t> endlst;
  bool vcarav = false;
  std::int32_t mmnvr2 = 0;
  std::span<const std::int32_t> vcnind;
  std::int32_t dvcstn = 0;
  std::span<const std::int32_t> vcstn;
};

// The equation blocks whose components are the rows.
struct block_tables {
  bool eqav = false;
  std::int32_t mmneq = 0, numeq = 0;
  vz::text_array eqnam;
  std::span<const std::int32_t> eqnind;
  vz::text_array eqstat;
  bool useqst = false;
  std::int32_t deqstn = 0;
  std::span<const std::int32_t> eqstn;
};

// The model's sets and elements (kxkvcom1, dxinc3), all available.
set_tables model_sets();
// The model's equation blocks, available; rows only of the blocks of status "c" when useqst.
block_tables model_blocks(bool useqst);

}  // namespace vz::equation_matrix

// Checks the matrix of eqnz entries (values eqcoef, rows eqrow, columns eqcol, in any order) of
// totrow rows and totcol columns, of type "eqs" (a whole Equations file) or "lhs" (the left-hand
// side of a step), and reports on the terminal the rows and columns without entries or with only
// zero entries (a NaN is not zero). Rows are named when the sets, elements and blocks are
// available, else listed by number; columns are listed by number for "eqs" and named for "lhs".
// dmrwpt and dmclpt, the capacities of the caller's row and column pointers, must exceed totrow+1
// and totcol+1. Returns whether some row has no entries (rowne), some row only zeros (rowaez),
// some column no entries (colne) or only zeros (colaez); the callers decide what follows.
void eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int32_t eqnz,
            std::span<const float> eqcoef, std::span<const std::int32_t> eqrow, std::span<const std::int32_t> eqcol,
            const vz::equation_matrix::column_tables& cols, const vz::equation_matrix::set_tables& sets,
            const vz::equation_matrix::block_tables& blocks, std::int32_t dmrwpt, std::int32_t dmclpt, bool& rowne,
            bool& rowaez, bool& colne, bool& colaez, vz::errmes_t& errmes);

// The name of column colno: the variable's labelled component name (vzcta2, elements between
// double quotes, separated by commas) when the argument sets, sets and elements are available,
// else "Variable "name", component number k". lchar: the text's length (at least 1).
void eqdvlh(std::int32_t colno, const vz::equation_matrix::column_tables& cols,
            const vz::equation_matrix::set_tables& sets, vz::text_field chr, std::int32_t& lchar,
            vz::errmes_t& errmes);
