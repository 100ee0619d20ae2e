// Call-level reading and writing of whole arrays by header name.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "headerarray/ha_calls.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace {

using namespace vz::ha::test;

class HaCalls : public vz::test::VzTest {
 protected:
  static constexpr std::int32_t u = 61;
  vz::errmes_t e;
  vz::ftext<70> ln;
  // Writes with f on a new file, closes it and opens it again for reading.
  template <class F>
  void written(F&& f, const std::string& name = "t.har") {
    open_har(u, name);
    f();
    close_har(u);
    open_har(u, name, true);
  }
};

TEST_F(HaCalls, RealMatrixSliceRoundTrip) {
  // putrs of elements (2..4, 3..4) of a 5 x 4 array; getrsc back into a fresh 5 x 4 array at (1, 2).
  std::vector<float> a(20);
  std::iota(a.begin(), a.end(), 1.0f);
  written([&] { putrs(u, "ABCD", a.data(), 5, 4, 2, 3, 3, 2, "a slice", e); });
  std::vector<float> b(20, -1.0f);
  getrsc(u, "abcd", b.data(), 5, 4, 1, 2, 0, 0, ln, e);
  const std::vector<float> want{-1, -1, -1, -1, -1, 12, 13, 14, -1, -1, 17, 18, 19, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(b, want);
  EXPECT_EQ(std::string(ln.view().substr(0, 7)), "a slice");
  EXPECT_NE(out().find("  Real matrix with 3 rows and 2 columns written. Header 'ABCD'"), std::string::npos);
  EXPECT_NE(out().find("  (Real matrix with 3 rows and 2 columns read. Header 'abcd')"), std::string::npos);
}

}  // namespace
