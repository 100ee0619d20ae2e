// Convergence checks over subintervals: per result component the largest and the length-weighted
// mean rate of movement (|step result| / step length, a change per whole simulation) in the
// current subinterval, compared at its end with the mean over the earlier subintervals. A
// component that the extrapolation judged "oscillating and appears to be diverging" (mvxtpc 'b')
// while moving more than 20 times faster than before has a convergence problem.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// After each step's results are accumulated (automatic accuracy on or several subintervals):
// fulsol holds the step's result per component; silen the subinterval's length, kstep of nstep the
// step of calculation kmstsl. ksinta is not used.
void kvsmv(double silen, std::int32_t nstep, std::int32_t kstep, std::int32_t kmstsl, std::int32_t ksinta,
           std::int32_t ksint, vz::errmes_t& errmes);

// At the end of each subinterval attempt, after kvacok. done_before: the part of the simulation
// completed before this subinterval; this_length: the subinterval's own length (both as they stood
// before kvacok moved on). A redo (automatic accuracy, not accepted, not stopping) changes nothing;
// accstp with automatic accuracy stops with "E-Insufficient accuracy".
void kvcrmv(bool autacc, bool accok, bool accstp, std::int32_t ksint, double done_before, double this_length,
            vz::errmes_t& errmes);

// Once at the end: every component with a convergence problem; errmes "W-Convergence problems"
// when there was one.
void kvwmve(vz::errmes_t& errmes);
