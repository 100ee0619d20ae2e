// The LU file: the LU decomposition of a simulation's left-hand side kept for a later run with the
// same model and closure. Its head (creation information, the "XXWT" marker, the version and the
// closure, as in an Environment file) is written when the file is opened for saving; this holds
// the body: the pivot threshold U, the factors of the MA48 or the MA28 family and the scaling of
// the equations when they were scaled, in either write type ("ha" Header Array headers, "4b"
// named sequential records with arrays over counted records).
//
// The readers take the file from a user: counts that disagree, a keep array that is not a pivot
// sequence of the left-hand side, or indices outside it stop the run as a damaged file, before
// anything of the factors is used.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Writes U, the factors and (scaleq) the N row and column scale factors to the LU file open on
// luunit, in the write type of vzbas1_variables::programenvfilewritetype. use48: the MA48 family
// (values a and row indices irn, idisp[1] = LUNZ of them, keep array of 6N + 2 + 3B entries with B
// at 6N + 5), else MA28 (idisp[0..1], values a and column indices icn, keep array of 5N entries).
// dima, dimicn, dimirn, dscal are the capacities of the arrays; the keep array's is 10 mmtend + 7
// (MA48) or 5 mmtend (MA28).
void pzwlu(std::int32_t luunit, bool use48, float u, std::int32_t nendog, const std::int32_t idisp[2],
           std::int32_t dima, const float* a, std::int32_t dimicn, const std::int32_t* icn, std::int32_t dimirn,
           const std::int32_t* irn, std::int32_t mmtend, const std::int32_t* ikeep1, bool scaleq, std::int32_t dscal,
           const float* rscal, const float* cscal, vz::errmes_t& errmes);

// Which family wrote the LU file open on oldnvu (use48: MA48) and how many factor entries it holds
// (lunz), without reading them. A count larger than the file could hold stops the run.
void pzrnlu(std::int32_t oldnvu, bool& use48, std::int32_t& lunz, vz::errmes_t& errmes);

// Reads the body of the LU file open on oldnvu for a left-hand side of order nendog with lhsnz
// entries. action "all": the factors and the scaling; "pivot": only the MA28 pivots. MA48: values
// into a and row indices into irn (capacity mmnz48, named dnam48); MA28: values into a and column
// indices into icn, which may use positions below lhscst (the caller keeps the rest; llicn and
// name1 are the full capacity and its name). The keep array goes into ikeep1 (capacity dkeep1,
// named dnamkp), the scale factors into rscal and cscal (capacity mmtend, named name2). On
// return use48 is the file's family, idisp holds its IDISP (MA48: idisp[1] = LUNZ) and scaleq
// whether it is scaled.
void pzrlu(std::int32_t oldnvu, std::string_view action, std::int32_t nendog, std::int32_t idisp[2],
           std::int32_t llicn, std::string_view name1, float* a, std::int32_t* icn, std::int32_t dkeep1,
           std::string_view dnamkp, std::int32_t* ikeep1, bool& use48, std::int32_t mmnz48, std::string_view dnam48,
           std::int32_t* irn, bool& scaleq, std::int32_t mmtend, std::string_view name2, float* rscal, float* cscal,
           std::int32_t lhscst, std::int32_t lhsnz, vz::errmes_t& errmes);

// What an old LU file holds, found without reading its arrays: the families whose factors it has
// and whether its equations were scaled (the "SCAL" record of the "4b" write type, the "RSCL"
// header of the "ha" write type).
struct lu_file_kind {
  bool ma48 = false, ma28 = false, scaled = false;
};
lu_file_kind lu_file_contents(std::int32_t unit, vz::errmes_t& errmes);
