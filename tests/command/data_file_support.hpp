// A fixture for the tests of data-file headers: the compiler code recorded (the Header Array
// writer needs it) and files opened on units of the pool.
#pragma once

#include <cstdint>
#include <string>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class DataFileTest : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }
  // form "header", "unformatted" or "formatted".
  std::int32_t open(const std::string& path, const char* status, const char* form) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, status, form, ok, e);
    EXPECT_TRUE(ok) << path;
    return u;
  }
  std::int32_t open_direct(const std::string& path, const char* status, std::int32_t lldaf) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opdir(u, path, status, "formatted", lldaf, 0, 0, ok, e);
    EXPECT_TRUE(ok) << path;
    return u;
  }
  void close(std::int32_t u) {
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  vz::errmes_t e;
};

}  // namespace vz::test
