// Table-driven checks of internal-error stops: each case runs an action that must end the
// process with the internal-error code and exactly the given standard output and error text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/internal_stop.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

struct stop_case {
  std::string name;
  std::function<void()> action;
  std::string out, err;
};

class StopTest : public VzTest {
 protected:
  void expect_stops(const std::vector<stop_case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      clear_output();
      EXPECT_EQ(exit_code_of(c.action), vz::internal_error_exit_code);
      EXPECT_EQ(out(), c.out);
      EXPECT_EQ(err(), c.err);
    }
  }
};

}  // namespace vz::test
