// Base fixture of the memory-planning tests: the common fixture, the build's compiler code set as
// at program start-up (the allocation reports name their statuses by it), and the allocation
// budget back to unlimited after each test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "memory/allocation_budget.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class MemoryTest : public VzTest {
 protected:
  vz::errmes_t e;

  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }
  void TearDown() override {
    vz::mem::budget_bytes = -1;
    VzTest::TearDown();
  }
  bool said(std::string_view text) const { return out().find(text) != std::string::npos; }
  // The lines the terminal showed, without the leading blank of each.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::string line;
    for (const char c : out()) {
      if (c != '\n') {
        line += c;
        continue;
      }
      v.push_back(line.empty() ? line : line.substr(1));
      line.clear();
    }
    return v;
  }
};

}  // namespace vz::test
