// The calculations a master hands to its servants.
#include "driver/servant_assignment.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {
namespace VZ_TEST_FILE {

TEST(ServantAssignment, CalculationsGoToServantsAsTheMasterShares) {
  struct row {
    std::int32_t calculations, servants;
    bool debg145;
    std::array<bool, 3> by_servant;  // calculations 1, 2, 3
  };
  const row table[] = {
      {3, 1, false, {false, false, true}},                                      // one servant: the last calculation
      {2, 1, false, {false, true, false}}, {3, 2, false, {false, true, true}},  // two servants: 2 and 3, the master
                                                                                // keeps 1
      {3, 3, false, {false, true, true}},   // more servants than calculations to share
      {2, 2, false, {false, true, false}},  // two calculations: one servant's worth
      {3, 1, true, {false, true, false}},   // debug switch 145 moves the share down
      {2, 1, true, {true, false, false}},  {3, 2, true, {true, true, false}},  {3, 0, false, {false, false, false}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(std::to_string(r.calculations) + " calculations, " + std::to_string(r.servants) + " servants" +
                 (r.debg145 ? ", DEBG(145)" : ""));
    const auto got = kvprog::servant_calculations(r.calculations, r.servants, r.debg145);
    EXPECT_FALSE(got[0]);
    for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(got[k], r.by_servant[k - 1]) << "calculation " << k;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
