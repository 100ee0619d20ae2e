// The hooks through which the library reaches a model program's arrays and asks about its model:
// views of the values of a coefficient, of its update changes and of a variable; allocation,
// initialisation and release of one coefficient; the name of an equation row; the
// post-simulation flags of a set, a subset relation and a coefficient.
//
// The hooks are the library's own; they reach the arrays only through the storage that the model
// program registers at start-up (register_model_storage), so every model program links the same
// library. The numbers are those of the model tables (kxkvcom1).
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_field.hpp"
#include "model/kvbas1.hpp"

namespace vz::storage {
class table_storage;
// The program's storage, registered once at start-up (nullptr: none). A reset of the process
// forgets it.
void register_model_storage(table_storage* storage);
table_storage* registered_model_storage();
}  // namespace vz::storage

// Every member of the four records views its dummy; then the coefficient's array shows in the
// member of its rank of the real record (integer record for an integer coefficient), or, for a
// coefficient of strings, its characters in pcvalues1. A coefficient that is not allocated: a note
// and "E-Coeff not allocated" (15300).
void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);
// Both records reset; then the coefficient's update-change array in the real record.
void kvutp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           vz::errmes_t& errmes);
// The four records reset; then the variable's array in the real record.
void kvvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);
// kval1cv2(true, true, csno).
void kval1c(std::int32_t csno, vz::errmes_t& errmes);
// doalloc false: the coefficient must be allocated ("E-Expect CSNO to be allocated"); it is filled
// again (doinit). doalloc true: nothing when it is allocated; otherwise allocated (and filled with
// doinit), marked allocated, and its size, extents and index multipliers recorded in the tables.
void kval1cv2(bool doalloc, bool doinit, std::int32_t csno, vz::errmes_t& errmes);
// The coefficient's array freed and its mark cleared (nothing when it is not marked allocated).
void kvda1c(std::int32_t csno, vz::errmes_t& errmes);

// The name of row eqnum of the condensed equation system: its block's name and the elements of
// the row, such as E_x("r1","c2"), and the name's length.
void vzeqn1(std::int32_t eqnum, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);

// flag = "y" or "n": the set (subset relation, coefficient) belongs to the post-simulation part
// or not; "n" for a number of 0 or less; any other stored value stops the run.
void kxsstp(std::int32_t stno, vz::text_field flag, vz::errmes_t& errmes);
void kxsssp(std::int32_t ssno, vz::text_field flag, vz::errmes_t& errmes);
void kxscsp(std::int32_t csno, vz::text_field flag, vz::errmes_t& errmes);
