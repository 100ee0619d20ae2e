// Shared set-up of the tests of the model-description headers and the Equations file: a fixture
// with the compiler code recorded (the Header Array writer needs it) and files opened as the run
// opens them: a new result file as a Header Array file whatever its write type, an existing one
// as a file of records whose kind the opener finds out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class HeaderFileTest : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }

 public:
  // A new file to write, opened as the run opens its Equations and Solution files.
  std::int32_t create(const std::string& path) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, "new", "header", ok, e);
    EXPECT_TRUE(ok) << path;
    return u;
  }
  // An existing file, opened as the run opens a file that the user gives.
  std::int32_t open_old(const std::string& path) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, "old", "unformatted", ok, e);
    EXPECT_TRUE(ok) << path << out();
    return u;
  }
  void close(std::int32_t u) {
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  // After a stop: the start state again, for the next case of a table.
  void restart() {
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzscmp(e);
  }
  bool has(const std::string& text) const { return out().find(text) != std::string::npos; }
  vz::errmes_t& errors() { return e; }

 protected:
  vz::errmes_t e;
};

// Texts of one length for the writers: each blank-padded or cut to n characters, end to end.
inline std::string texts(const std::vector<std::string>& items, std::size_t n) {
  std::string s;
  for (const std::string& t : items) {
    std::string one = t.substr(0, std::min(t.size(), n));
    one.resize(n, ' ');
    s += one;
  }
  if (s.empty()) s.assign(n, ' ');
  return s;
}

}  // namespace vz::test
