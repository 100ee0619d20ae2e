// The result codes of an extrapolated component (1 .. 18, with their three-character codes and
// meanings) and the classification of the results of three multi-step calculations.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

namespace extrapolation_codes {
inline constexpr std::array<std::string_view, 18> code = {"EMA", "ERA", "XMA", "XRA", "C0 ", "FC0", "CX ", "FCX", "MVC",
                                                          "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};
inline constexpr std::array<std::string_view, 18> meaning = {
    "Last two results equal to machine accuracy     ", "Last two results equal to required accuracy    ",
    "Three extrapolations equal to machine accuracy ", "Three extrapolations equal to required accuracy",
    "Confidence that the result is zero             ", "Fair confidence that the result is zero        ",
    "Confidence in the extrapolated result          ", "Fair confidence in the extrapolated result     ",
    "Monotonic, results very close together         ", "Monotonic, results near zero                   ",
    "Monotonic, appears to be converging            ", "Monotonic, but may be diverging                ",
    "Monotonic, but appears to be diverging         ", "Oscillating, but results very close together   ",
    "Oscillating, but results near zero             ", "Oscillating, but appears to be converging      ",
    "Oscillating and may be diverging               ", "Oscillating and appears to be diverging        "};
}  // namespace extrapolation_codes

// The result code (1 .. 18), the figures of agreement of the three two-point extrapolations (-1
// for a result judged zero) and the figures on levels (vtp 'p': percentage changes compared as
// levels 0.5x + 50) of the results sol1 .. sol3 of calculations with mstsl(1..3) steps of method
// "euler", "midpt" or "gragg". nsol must be 3.
void kvtds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, vz::errmes_t& errmes);

// What the result codes take from the calculations' steps alone, worked out once for a run of
// components: the abscissae, the weights of the three two-point extrapolations and the expected
// ratio of the second difference of the results to the first. regular: three distinct, non-zero
// abscissae, for which none of these divides by zero.
struct extrapolation_steps {
  double m[3] = {0.0, 0.0, 0.0};
  // Two-point extrapolation p of results sa, sb: wb[p] * sb - wa[p] * sa.
  double wa[3] = {0.0, 0.0, 0.0}, wb[3] = {0.0, 0.0, 0.0};
  float e = 0.0f;
  bool regular = false;
  extrapolation_steps(std::span<const std::int32_t> mstsl, bool euler);
};

// kvtds without its look at the floating-point flags, with the steps' part worked out before, for
// a caller that judges the flags once for a run of components and gives the run to kvtds,
// component by component, when it raised one. False, with nothing worked out, for results or
// extrapolations that are not finite and for steps that are not regular: kvtds reports those
// itself.
bool kvtds_unchecked(const extrapolation_steps& st, float sol1, float sol2, float sol3, std::int32_t machf,
                     std::int32_t reqf, std::int32_t& result, std::int32_t& nfig, char vtp, std::int32_t& lnfig,
                     vz::errmes_t& errmes);
