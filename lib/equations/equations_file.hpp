// The Equations file: the condensed equation system of the first step over every component of
// the condensed variables, in compressed-column form, with the model description that names its
// rows and columns. These are the writers of the matrix (with the model identity and the list of
// the condensed variables) and of the equation-block headers, in either write type.
//
// The matrix headers: VARS and VNCP (the condensed variables and their numbers of components;
// the columns, variable after variable), NROW (the number of rows), NONZ (the values, column after
// column), RPOS (the row of each value, from 1) and CPTR (where each column starts in NONZ and
// RPOS; no closing entry: the last column ends with the last value). In the "4b" form NROW is one
// record of 4 blanks and the count, and VNCP follows the names of VARS without a record of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// MODL, VARS and VNCP (nvar variables var with ncp components each, from arrays of capacity
// mmnvar), then NROW (tnumro), NONZ and RPOS (totnz values a and rows irn, capacity mmaxnz) and
// CPTR (tnumco column starts, capacity mmtcol).
void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, const vz::text_array& var,
           std::span<const std::int32_t> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           std::span<const float> a, std::span<const std::int32_t> irn, std::int32_t mmtcol, std::int32_t tnumco,
           std::span<const std::int32_t> colptr, vz::errmes_t& errmes);

// The equation blocks: EQNM (names), EQSZ (rows of each), EQNA (quantifiers of each), EQAR (their
// set numbers, block after block, from eqstn of capacity deqstn) and EQLB (labels).
void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq, const vz::text_array& eqnam,
           std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind, std::int32_t deqstn,
           std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, vz::errmes_t& errmes);
