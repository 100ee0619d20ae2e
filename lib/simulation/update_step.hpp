// The update step of one updated coefficient and the Data Work file of the midpoint and Gragg
// methods.
//
// A generated update routine leaves the change of its coefficient in the coefficient's update
// array; kvuda2 replaces that change by the coefficient's new value:
//   rule E (Euler, and the first step of every method): current + change;
//   rule L (midpoint and Gragg, steps 2 .. nstep):    previous + 2 x change (leapfrog);
//   rule S (Gragg's extra pass, step nstep + 1):      (current + previous + change) x 0.5;
// where "previous" are the values used in the step before, which kvwdwk stored on the Data Work
// file at the end of that pass (one block per updated coefficient from record dwkpos; the block
// layout is that of wrvda). With debug switch 11 and update type "p" each rule first checks a test
// value and keeps the coefficient from going negative (cx / 100 in place of a negative result).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Which rule a pass uses.
enum class update_rule { euler, leapfrog, average };
update_rule update_rule_of(std::int32_t kstep, std::int32_t nstep, std::string_view method);

// New value of one element under a rule (4-byte arithmetic in kvuda2, 8-byte in kvuda2dbl);
// guard: debug switch 11 with update type "p".
template <class T>
T updated_value(update_rule rule, T cx, T px, T ux, bool guard);

// The update step of one coefficient of totalsizecoeff values: cx its current values, ux its
// update array (the change on entry, the new values on return). pcshm must be true ("E-Expect
// PCSHM true"); udtype is the update type ("p").
void kvuda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
            std::int64_t totalsizecoeff, const float* cx, float* ux, bool pcshm, std::string_view udtype,
            vz::errmes_t& errmes);
// The same with 8-byte values and 8-byte blocks on the Data Work file.
void kvuda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, const double* cx, double* ux, bool pcshm,
               std::string_view udtype, vz::errmes_t& errmes);

// The current values of every coefficient with a block on the Data Work file (dwkpos >= 1) to its
// block. pcshm must be true; mmrdr is not used.
void kvwdwk(std::int32_t dwkun, bool pcshm, std::int32_t mmrdr, vz::errmes_t& errmes);
