// CPU time per action ("CPU = each-action"): each formula, submatrix, backsolve and update is
// timed and reported in one line, the times are kept (the ten longest submatrices of the run), and
// after each phase of a pass the longest times of that kind are reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The CPU time at the start of an action of type acttp ("fm", "sm", "bs", "ud").
void kvicpu1act(std::string_view acttp, double& startcpuvalue, vz::errmes_t& errmes);
// igno > 0: the end of the action of instruction group igno (variable vcno for a submatrix or
// backsolve); igno < 0: the report of the longest times of the kind; 0: nothing.
void kvcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               vz::errmes_t& errmes);
// The action in words (for "ud", igno is the coefficient number).
void kvcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname, vz::ftext<256>& actstring,
                     vz::errmes_t& errmes);
// A time as text: "zero", "less than 0.0001" or fixed-point with 4 decimals.
void kvcpu1actcpustring(float cpuseconds, vz::ftext<20>& cpustring, vz::errmes_t& errmes);
