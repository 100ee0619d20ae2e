// The classic driver's omit hook (debug switch 39) on a small left-hand side, made its target
// through the hook's size setting: the entries at the positions the "<root>.omt" file lists leave
// the column-ordered LHS, the others move down in order with their rows and columns, and the column
// starts follow; an LHS of another size, or the switch off, leaves it alone; a missing Command
// file, a missing or unreadable omit file end the run with their messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/vzbas1_variables.hpp"
#include "lu/classic_debug_aids.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;

// A 3 x 3 LHS of seven entries in column order: column 1 rows 1, 2, 3; column 2 rows 2, 3;
// column 3 rows 1, 3. Entry k has the value 10 k.
const std::vector<i32> rows = {1, 2, 3, 2, 3, 1, 3}, cols = {1, 1, 1, 2, 2, 3, 3};
const std::array<i32, 4> starts = {1, 4, 6, 8};

class OmitHook : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    dxinc1::totrow = 3;
    kvmnz::eqcoef.allocate({20});
    kvmnz::eqrow.allocate({20});
    kvmnz::eqcol.allocate({20});
    for (i32 k = 1; k <= 7; ++k) {
      kvmnz::eqcoef(k) = 10.0F * static_cast<float>(k);
      kvmnz::eqrow(k) = rows[static_cast<std::size_t>(k - 1)];
      kvmnz::eqcol(k) = cols[static_cast<std::size_t>(k - 1)];
    }
    dxinc5::colptr.allocate({4});
    for (i32 j = 1; j <= 4; ++j) dxinc5::colptr(j) = starts[static_cast<std::size_t>(j - 1)];
    dxinc5::iww.allocate({10});
    vzbas1_variables::cmdfil = "case.cmf";
    vz::classic_debug::omit_lhs_size = 7;
    kvdebg::debg(39) = 1;
  }
  void TearDown() override {
    vz::classic_debug::omit_lhs_size = 3562731;
    VzTest::TearDown();
  }
  // The LHS as it stands: value, row and column of each of its n entries.
  std::vector<std::array<float, 3>> entries(i32 n) {
    std::vector<std::array<float, 3>> v;
    for (i32 k = 1; k <= n; ++k)
      v.push_back({kvmnz::eqcoef(k), static_cast<float>(kvmnz::eqrow(k)), static_cast<float>(kvmnz::eqcol(k))});
    return v;
  }
};

TEST_F(OmitHook, TheListedEntriesLeaveTheLhs) {
  std::ofstream("case.omt") << "2\n2 6\n";
  i32 lhsnz = 7;
  vz::errmes_t e;
  vz::classic_debug::omit_entries(lhsnz, 1, 1, e);
  EXPECT_EQ(lhsnz, 5);
  // Entries 1, 3, 4, 5 and 7 in their order; column 1 keeps two, column 2 two, column 3 one.
  std::vector<std::array<float, 3>> want;
  for (const i32 k : {1, 3, 4, 5, 7})
    want.push_back({10.0F * static_cast<float>(k), static_cast<float>(rows[static_cast<std::size_t>(k - 1)]),
                    static_cast<float>(cols[static_cast<std::size_t>(k - 1)])});
  EXPECT_EQ(entries(5), want);
  EXPECT_EQ(dxinc5::colptr(1), 1);
  EXPECT_EQ(dxinc5::colptr(2), 3);
  EXPECT_EQ(dxinc5::colptr(3), 5);
  EXPECT_EQ(dxinc5::colptr(4), 6);
  EXPECT_EQ(kvdebg::debg(20), 1);
  EXPECT_NE(out().find("About to open Omit data"), std::string::npos) << out();
  EXPECT_NE(out().find("Omitting entry number 2"), std::string::npos) << out();
  EXPECT_NE(out().find("Omitting entry number 6"), std::string::npos) << out();
  EXPECT_NE(out().find("After omitting 2, LHSNZ=5"), std::string::npos) << out();
  EXPECT_FALSE(vz::is_error(e)) << e.view();
}

TEST_F(OmitHook, AnotherLhsOrTheSwitchOffIsLeftAlone) {
  std::ofstream("case.omt") << "1\n1\n";
  const auto before = entries(7);
  vz::errmes_t e;
  i32 lhsnz = 7;
  vz::classic_debug::omit_lhs_size = 8;
  vz::classic_debug::omit_entries(lhsnz, 1, 1, e);
  vz::classic_debug::omit_lhs_size = 7;
  kvdebg::debg(39) = 0;
  vz::classic_debug::omit_entries(lhsnz, 1, 1, e);
  EXPECT_EQ(lhsnz, 7);
  EXPECT_EQ(entries(7), before);
  EXPECT_EQ(dxinc5::colptr(4), 8);
  EXPECT_EQ(out().find("About to open Omit data"), std::string::npos) << out();
}

TEST_F(OmitHook, ItsFailuresEndTheRunWithTheirMessages) {
  struct failure {
    std::string cmf, omt;  // the Command file's name; the omit file's text (none when empty)
    std::string message;
    int exit_code;
  };
  // (The internal error last: it marks the process as having had one.)
  const std::vector<failure> cases = {
      {"case.cmf", "", "E-OmitUnit not opened", 1},
      {"case.cmf", "51\n", "E-Omit data not read", 1},
      {"case.cmf", "2\n3 x\n", "E-Omit data not read", 1},
      {"case.cmf", "3\n1 2\n", "E-Omit data not read", 1},
      {"", "1\n1\n", "E-CMRTOK is false", 4}};
  for (const failure& f : cases) {
    SCOPED_TRACE(f.message + " " + f.omt);
    std::remove("case.omt");
    if (!f.omt.empty()) std::ofstream("case.omt") << f.omt;
    vzbas1_variables::cmdfil = f.cmf;
    clear_output();
    i32 lhsnz = 7;
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { vz::classic_debug::omit_entries(lhsnz, 1, 1, e); }), f.exit_code);
    EXPECT_NE(out().find(f.message), std::string::npos) << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
