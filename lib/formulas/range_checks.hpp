// Range checks of coefficient values against the restrictions of the model description (GE, GT,
// LE, LT a constant; one or two per coefficient) for the initial ("s"), updated ("u") and
// extrapolated ("e") values, the run's counts of range-check and assertion warnings, and their
// summary at the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"

// Tests the values of coefficient csno (a 7-dimensional array of extents dimarray, of which the
// leading sizearray are tested) against its restrictions. rtsiok: the range tests are acceptable;
// contsi: the subinterval may go on. silen, minsil, minsfl: the subinterval length, its minimum and
// the choice there ('c' continue).
void kvcuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, const float* rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, vz::errmes_t& errmes);

// Whether coefficient csno is tested now ("s" initial, "u" updated values); fetches its values and
// tests them.
void kvpcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, vz::errmes_t& errmes);

// The initial values of every restricted coefficient.
void kvcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            vz::errmes_t& errmes);

// Start of the run: counts cleared, limits set.
void kvirwa(vz::errmes_t& errmes);
// End of the run: the summary of range-check and assertion warnings.
void kverwa(vz::errmes_t& errmes);
