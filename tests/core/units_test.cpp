// Unit-number pool: handing out and taking back numbers, descriptions, widths, the
// temporary-copy and Header Array marks, and the unit description in reports.
#include <gtest/gtest.h>

#include <string>

#include "core/unit_pool.hpp"
#include "core/io_runtime.hpp"
#include "screen_text.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::screen;
using vz::test::VzTest;

class UnitPool : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzuni2("begin", dummy, "", e);
  }
  std::int32_t take(std::string_view desc = "") {
    std::int32_t u = 0;
    vzuni2("new", u, desc, e);
    return u;
  }
  std::int32_t dummy = 0;
  vz::errmes_t e;
};

TEST_F(UnitPool, LowestFreeNumberFirst) {
  EXPECT_EQ(take(), 51);
  EXPECT_EQ(take(), 52);
  EXPECT_EQ(take(), 53);
  std::int32_t u = 51;
  vzuni2("end", u, "", e);
  EXPECT_EQ(take(), 51);
  EXPECT_EQ(take(), 54);
  // 'begin' frees every slot at once; trailing blanks of the action do not matter.
  vzuni2("begin   ", dummy, "", e);
  EXPECT_EQ(take(), 51);
  u = 0;
  vzunit("new", u, e);
  EXPECT_EQ(u, 52);
  EXPECT_TRUE(e == "");
}

TEST_F(UnitPool, DescriptionsKeepSixCharacters) {
  std::int32_t u = take("unformatted");
  vz::ftext<3> shorter;
  vz::ftext<10> longer;
  vzuni2("desc", u, shorter, e);
  vzuni2("desc", u, longer, e);
  EXPECT_EQ(shorter.view(), "unf");
  EXPECT_EQ(longer.view(), "unform    ");
  EXPECT_EQ(u, 51);
  std::int32_t v = 0;
  vzunit("new", v, e);
  vzuni2("desc", v, longer, e);
  EXPECT_EQ(longer.view(), std::string(10, ' '));
}

TEST_F(UnitPool, WidthsAndTheWidthQuery) {
  const std::int32_t u = take("w");
  struct Case {
    const char* action;
    std::int32_t width;
  };
  const Case cases[] = {{"width", 132}, {"w2000", 999}, {"w0", 0}, {"w512", 512}, {"w150  ", 150}};
  for (const auto& c : cases) {
    if (std::string_view(c.action) != "width") {
      std::int32_t x = u;
      vzunit(c.action, x, e);
    }
    std::int32_t q = u;
    vzunit("width", q, e);
    EXPECT_EQ(q, c.width) << c.action;
  }
}

TEST_F(UnitPool, TemporaryCopyMark) {
  std::int32_t u = take("abc");
  vz::ftext<4> answer;
  vzuni2("tempc?", u, answer, e);
  EXPECT_EQ(answer.view(), "n   ");
  vzuni2("tempcopy", u, "", e);
  vzuni2("tempc?", u, answer, e);
  EXPECT_EQ(answer.view(), "y   ");
  vzuni2("nottempc", u, "", e);
  vzuni2("tempc?", u, answer, e);
  EXPECT_EQ(answer.view(), "n   ");
  vzuni2("end", u, "", e);
  EXPECT_EQ(exit_code_of([&] { vzuni2("tempc?", u, answer, e); }), 4);
  EXPECT_EQ(screen(out()).rfind("\nVZUNI2. ACTION=tempc?. UNIT=    51. UNDESC=abc\n", 0), 0u);
  EXPECT_NE(out().find("(E-Unexpected value \"?\" in IsTempCopyOpen array)"), std::string::npos);
}

TEST_F(UnitPool, FailuresStopTheRun) {
  struct Case {
    const char* action;
    std::int32_t unit;
    bool front_end;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"NEW", 0, false, 1, "E - Unexpected Action - NEW"},
      {"", 0, false, 1, "E - Unexpected Action - "},
      {"end", 50, false, 1, "E - LUNIT does not exist"},
      {"end", 1075, false, 1, "E - LUNIT does not exist"},
      {"w?", 51, false, 4, "E - bad VZUNIT action (w?)"},
      {"desc", 51, true, 4, "E-Unexpected ACTION:desc"},
      {"tempcopy", 51, true, 4, "E-Unexpected ACTION:tempcopy"},
      {"tempc?", 51, true, 4, "E-Unexpected ACTION:tempc?"},
      {"nottempc", 51, true, 4, "E-Unexpected ACTION:nottempc"},
  };
  for (const auto& c : cases) {
    clear_output();
    std::int32_t u = c.unit;
    const int code = exit_code_of([&] {
      if (c.front_end) {
        vzunit(c.action, u, e);
      } else {
        vzuni2(c.action, u, "", e);
      }
    });
    EXPECT_EQ(code, c.code) << c.action;
    EXPECT_NE(out().find(std::string(vz::trim_right(c.message))), std::string::npos)
        << c.action << "\n" << out();
  }
  clear_output();
  std::int32_t u = 51;
  exit_code_of([&] { vzuni2("w?", u, "", e); });
  EXPECT_EQ(screen(out()).substr(0, 42), " VZUNI2 called with invalid action = (w?)\n");
}

TEST_F(UnitPool, EndOnAFreeNumberIsQuietAndAllSlotsCanBeTaken) {
  std::int32_t u = 60;
  vzuni2("end", u, "", e);
  EXPECT_EQ(out(), "");
  for (int i = 1; i <= 1024; ++i) ASSERT_EQ(take(), 50 + i);
  std::int32_t last = 0;
  EXPECT_EQ(exit_code_of([&] { vzuni2("new", last, "", e); }), 1);
  EXPECT_NE(out().find("E - No unit numbers left"), std::string::npos);
  EXPECT_EQ(last, 0);
}

TEST_F(UnitPool, HeaderArrayMarkFollowsTheSlot) {
  const std::int32_t u = take("header");
  bool flag = true;
  vzbas1_procedures::getvzishafile(u, flag, e);
  EXPECT_FALSE(flag);
  vzbas1_procedures::setvzishafile(u, true, e);
  vzbas1_procedures::getvzishafile(u, flag, e);
  EXPECT_TRUE(flag);
  std::int32_t x = u;
  vzuni2("end", x, "", e);
  EXPECT_FALSE(vzbas1_variables::vzishafile[1]);
  EXPECT_EQ(exit_code_of([&] { vzbas1_procedures::setvzishafile(u, true, e); }), 4);
  EXPECT_NE(out().find("(ERROR RETURN FROM ROUTINE:SetVZIsHAFile)"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzbas1_procedures::getvzishafile(1075, flag, e); }), 4);
  EXPECT_NE(out().find("(E-Unit not allocated)"), std::string::npos);
}

TEST_F(UnitPool, UnitDescriptionInReports) {
  // A unit from the front end (blank description) without a file: nothing at all.
  std::int32_t plain = 0;
  vzunit("new", plain, e);
  vztun(plain);
  EXPECT_EQ(out(), "");
  // Description only.
  const std::int32_t u = take("TXTFIL");
  vztun(u);
  EXPECT_EQ(screen(out()), "  [Unit is TXTFIL]\n");
  clear_output();
  // Description and file.
  vz::io::open_spec s;
  s.file = "notes.txt";
  s.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(u, s), 0);
  vztun(u);
  EXPECT_EQ(screen(out()), "  [Unit is TXTFIL]\n  File is: notes.txt\n\n");
  // Outside the pool's numbers the run ends.
  EXPECT_EQ(exit_code_of([] { vztun(7); }), 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
