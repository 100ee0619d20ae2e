// Write(TABLE): several coefficients and variables side by side as one comma-separated text
// table, one column each, one row per element (or pair of elements) of the arguments the
// statement names. Tables of more than two arguments are refused before anything is written.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// igno: the statement's instruction group (its post-simulation flag decides whether
// post-simulation subsets are searched); thiswriteno: the WRITE statement; wrun: the text unit.
void kvwrtbl(std::int32_t igno, std::int32_t thiswriteno, std::int32_t wrun, vz::errmes_t& errmes);
