// Base fixture of the model-table tests: the common fixture plus the build's compiler code set as
// at program start-up (the allocation reports name their statuses by it).
#pragma once

#include <string>
#include <string_view>

#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class ModelTest : public VzTest {
 protected:
  vz::errmes_t e;

  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }
  // The whole process back at its start state, and no output so far.
  void restart() {
    vz::state::reset_all();
    vzscmp(e);
    e = "";
    clear_output();
  }
  bool said(std::string_view text) const { return out().find(text) != std::string::npos; }
};

}  // namespace vz::test
