// Small set tables for the text-array tests: REG (aus, usa, eu), COM (agr, mfg, svc, food), both
// with known element names, and SEC (2 elements, names not known).
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.hpp"
#include "output/text_arrays.hpp"

namespace vz::output_test {

struct small_sets {
  std::array<vz::ftext<12>, 3> stnm{vz::ftext<12>("REG"), vz::ftext<12>("COM"), vz::ftext<12>("SEC")};
  std::array<vz::ftext<1>, 3> stelst{vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("u")};
  std::array<std::int64_t, 3> elad{1, 4, 8};
  std::array<vz::ftext<12>, 9> stel{vz::ftext<12>("aus"), vz::ftext<12>("usa"), vz::ftext<12>("eu"),
                                    vz::ftext<12>("agr"), vz::ftext<12>("mfg"), vz::ftext<12>("svc"),
                                    vz::ftext<12>("food"), vz::ftext<12>(""), vz::ftext<12>("")};
  text_sets sets() const { return text_sets{3, stnm, stelst, elad, 12, 9, stel}; }
};

}  // namespace vz::output_test
