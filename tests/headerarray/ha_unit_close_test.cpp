// Closing a Header Array file through the sequential files forgets the index of its unit, so
// that the unit can serve another file.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::ha::test;

class HaUnitClose : public vz::test::VzTest {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << out();
    VzTest::TearDown();
  }
};

TEST_F(HaUnitClose, ClosingTheUnitForgetsItsHeaderIndex) {
  vz::errmes_t e;
  std::int32_t unit = 0;
  vzuni2("new", unit, "HATEST", e);
  ASSERT_TRUE(e.blank()) << e.view();
  open_har(unit, "a.har");
  const std::vector<std::int32_t> v{7};
  putiv(unit, "abcd", v.data(), 1, 1, 1, 1, "", e);
  ASSERT_TRUE(har_files::file_has_header(unit, "ABCD"));
  ASSERT_NE(har_files::unit_headers(unit), nullptr);

  clseq(unit, "keep", e);
  EXPECT_TRUE(e.blank()) << e.view();
  EXPECT_EQ(har_files::unit_headers(unit), nullptr);

  // The same unit, another file: only that file's headers are known.
  open_har(unit, "b.har");
  putiv(unit, "efgh", v.data(), 1, 1, 1, 1, "", e);
  EXPECT_TRUE(har_files::file_has_header(unit, "EFGH"));
  EXPECT_FALSE(har_files::file_has_header(unit, "ABCD"));
  clseq(unit, "keep", e);
  EXPECT_EQ(har_files::unit_headers(unit), nullptr);
}

}  // namespace VZ_TEST_FILE
}  // namespace
