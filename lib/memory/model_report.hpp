// The model report after the preliminary pass: the variables' dimension tables, the size of the
// condensed equation system (rows, columns, largest variable) with the totals a simulation needs,
// every total checked against the largest default integer, and the "MODEL REPORT"; and a count
// as compact text.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// With doeq false the six outputs are 0 and nothing else happens. Otherwise kxkvcom1::vcdim and
// vcmult are completed, xmnrow (rows: equations of the blocks of status "c"), xmncol (columns:
// components of the variables of status "c") and xmcomp (the largest variable of status "b" or
// "c", at least 1) are worked out in 4-byte and in double precision, each total that a default
// integer cannot hold stops the run (with pgdsim also the condensed+backsolved, simulation and
// endogenous+backsolved component totals), and the report is printed.
void kvapr2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            vz::errmes_t& errmes);

// The count as compact text: below 10000 the number; below 10,000,000 the thousands and
// "thousand"; else the millions and "million" (truncated, after a single-precision division).
void vzrpsize(float inputreal, vz::text_field outputstring, vz::errmes_t& errmes);
