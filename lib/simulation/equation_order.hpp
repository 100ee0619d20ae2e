// The order of the entries of a whole system of equations in compressed-column form, as the
// Equations file and the homogeneity check take them: grouped by row with mc20a, then by column
// with mc20a (rows and values carried along), so that within a column the entries stand exactly
// where those two in-place sorts leave them.
#pragma once

#include <cstdint>
#include <span>

namespace vz {

// Sorts the eqnz entries (values coef, rows, columns cols) as mc20a(totrow, eqnz, coef, cols,
// rowptr, rows, 0) followed by mc20a(totcol, eqnz, coef, rows, colptr, cols, 0) do, with each
// sort's keys written again from its starts: afterwards rowptr(1 .. totrow + 1) hold the rows'
// first places and eqnz + 1, colptr(1 .. totcol + 1) the columns', and rows and cols each entry's
// row and column. The two orders are found over the row and column numbers alone by the pass's
// column sort's walk (find_column_order), and the values and rows taken through their product
// once: two arrays of the entries' count besides a record per row or column that has entries.
// False, with every array untouched, when there is nothing to sort, an array is shorter than the
// sizes, or a row or column number is out of range: the caller then sorts with mc20a (which
// reports the number out of range).
bool order_by_rows_then_columns(std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz, std::span<float> coef,
                                std::span<std::int32_t> rows, std::span<std::int32_t> cols,
                                std::span<std::int32_t> rowptr, std::span<std::int32_t> colptr);

}  // namespace vz
