// The pivot work file of a run as the step solve drivers write and read it: the MA48 and MA28
// pivot groups (the factors' indices and keep array, and, for a subinterval that may be redone,
// the factor values, the scale factors and for MA28 a copy of the left-hand side), and the read-back
// of the slot-1 group at the first pass of a redone subinterval. The groups work on the nonzero
// arrays of kvmnz and the keep, scale and column-start arrays of dxinc5; the callers position the
// file and keep the flag of the second slot.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace vz::pivot_work_file {

// One record holding a 4-character name; a failed write stops the run (23600).
bool write_name(std::int32_t unit, std::string_view routine, std::string_view name, vz::errmes_t& errmes);
// One record of four blanks and an integer.
bool write_count(std::int32_t unit, std::string_view routine, std::int32_t value, vz::errmes_t& errmes);
// The next record's first four characters, or its integer after four blanks; end of file (23500)
// and read errors (23700) stop the run; a record of another shape stops it as a damaged file.
bool read_name(std::int32_t unit, std::string_view routine, vz::ftext<4>& name, vz::errmes_t& errmes);
bool read_count(std::int32_t unit, std::string_view routine, std::int32_t& value, vz::errmes_t& errmes);

// What an MA48 pivot group holds: the LHS order totrow, luno factor positions of eqrow (and of
// eqcoef), lhsnz column indices of eqcol, the keep array; slot 1 or 2 names the keep header;
// with factors also the factor values and, when scaled, the row and column scale factors; a
// slot-1 group ends with the name "LH2 ".
struct ma48_group {
  std::int32_t totrow = 0, luno = 0, lhsnz = 0;
  std::int32_t slot = 1;
  bool factors = false, scaled = false;
};
// Writes the group from record "MA48" on. The number of diagonal blocks of the keep array must not
// exceed totrow ("E-NumDiagBlocks problem"), checked before the keep array is written.
void write_ma48_group(std::int32_t unit, std::string_view routine, const ma48_group& g, vz::errmes_t& errmes);

// The MA28 group from record "MA28" on: idisp(1), the idisp(2) column indices of the factors and
// the keep array (5 totrow); with factors also the values and scale factors, and with lhscopy the
// copy of the LHS kept at the top of the nonzero arrays (from lhscst in eqcoef and eqcol, lhsrst
// in eqrow, mmnz1 - lhscst + 1 entries). A slot-1 group ends with the name "PIV2".
struct ma28_group {
  std::int32_t totrow = 0;
  std::int32_t idisp[2] = {0, 0};
  std::int32_t slot = 1;
  bool factors = false, scaled = false, lhscopy = false;
  std::int32_t lhscst = 0, lhsrst = 0;
};
void write_ma28_group(std::int32_t unit, std::string_view routine, const ma28_group& g, vz::errmes_t& errmes);

// The factorisation of the first pass of a subinterval read back for its redo: rewinds, positions
// after "PIV1" and reads the MA48 group (family "MA48", the keep header "IKP1", factor values, and
// when scaled the scale factors) into the arrays. lhsnz and luno receive its counts, nkeep1 the
// keep array's length. Prints " (Read LU decomposition from PWK file.)".
void read_ma48_slot1(std::int32_t unit, std::string_view routine, std::int32_t totrow, bool scaled,
                     std::int32_t& lhsnz, std::int32_t& luno, std::int32_t& nkeep1, vz::errmes_t& errmes);

// The same for an MA28 group; with lhscopy (refinement or residual checks) also the copy of the LHS,
// placed at the top of the arrays (lhscst, lhsrst returned, lhsnz its entries).
void read_ma28_slot1(std::int32_t unit, std::string_view routine, std::int32_t totrow, bool scaled, bool lhscopy,
                     std::int32_t idisp[2], std::int32_t& lhsnz, std::int32_t& lhscst, std::int32_t& lhsrst,
                     vz::errmes_t& errmes);

// The MA28 pivots of the group after the record pivath, for a refactorisation of a later pass:
// idisp, the factors' column indices (into kvmnz::eqcol) and the keep array. Indices that are not
// a pivot sequence of an LHS of order totrow stop the run as a damaged file.
void read_ma28_pivots(std::int32_t unit, std::string_view routine, std::string_view pivath, std::int32_t totrow,
                      std::int32_t idisp[2], vz::errmes_t& errmes);

}  // namespace vz::pivot_work_file
