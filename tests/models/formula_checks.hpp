// The check of every formula routine of a program against the kit's reference, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "program_support.hpp"

namespace vz::test {

// Every routine's coefficient (or the members of the set of a set formula) checked against the
// reference; the number of routines checked. subsets_built: the SET statements after the set
// formulas have turned their answers into the sets.
inline std::int32_t expect_all_routines_agree(const tested_program& p, const instance_values& v, bool subsets_built) {
  std::int32_t checked = 0;
  for (const std::int32_t r : modelkit::routines_in_order(*p.model)) {
    ++checked;
    if (modelkit::is_set_formula(*p.model, r)) {
      EXPECT_EQ(set_members(p, r, v, !subsets_built), modelkit::members(*p.model, r, v)) << "set formula s00" << r;
      continue;
    }
    const difference d = compare_routine(p, r, v);
    EXPECT_TRUE(within_tolerance(p, d)) << "routine s00" << r << " (coefficient " << modelkit::coefficient_of(*p.model, r)
                                        << "): element " << d.element << " is " << d.program << ", the reference "
                                        << d.reference << " (relative " << d.relative << ", to the coefficient's scale "
                                        << d.scaled << ")";
  }
  return checked;
}

}  // namespace vz::test
