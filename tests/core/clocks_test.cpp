// Clocks and dates on the fake clock: text forms, day numbers, the wall clock since 2000, and
// elapsed times across days, year ends and leap years.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;
using vz::os::date_time;

class Clocks : public VzTest {};

TEST_F(Clocks, DateAndTimeTexts) {
  fake_now = {2021, 1, 5, 9, 3, 7, 0};
  vz::errmes_t e;
  vz::ftext<11> dat;
  vz::ftext<8> tim;
  vz::ftext<45> both("x");
  vzdate(dat, e);
  vztime(tim, e);
  vztdc(both, e);
  EXPECT_EQ(dat.view(), "05-JAN-2021");
  EXPECT_EQ(tim.view(), "09:03:07");
  EXPECT_EQ(both.view(), "at 09:03:07 on 05-JAN-2021" + std::string(19, ' '));
  EXPECT_TRUE(e.blank());

  fake_now = {2019, 12, 31, 23, 59, 58, 0};
  vzdate(dat, e);
  EXPECT_EQ(dat.view(), "31-DEC-2019");
}

TEST_F(Clocks, ShortTimeAndDateFieldStops) {
  vz::errmes_t e;
  vz::ftext<30> field;
  EXPECT_EQ(exit_code_of([&] { vztdc(field, e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-LEN(TMDATE) problem");
  EXPECT_EQ(field.trimmed(), "at 12:00:00 on 16-DEC-2026");  // stored as far as it fits
  vzsstp(false);  // the run did not really stop
  vz::ftext<20> tiny;
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { vztdc(tiny, e2); }), 4);
  EXPECT_EQ(e2.trimmed(), "E-TMDATE too short");
}

TEST_F(Clocks, MonthNames) {
  vz::errmes_t e;
  vz::ftext<3> mmm;
  vzmnth("03", mmm, e);
  EXPECT_EQ(mmm.view(), "MAR");
  vzmnth("12", mmm, e);
  EXPECT_EQ(mmm.view(), "DEC");
  for (const char* bad : {"13", "00", " 3", "ab"}) {
    SCOPED_TRACE(bad);
    vz::errmes_t e2;
    EXPECT_EQ(exit_code_of([&] { vzmnth(bad, mmm, e2); }), 4);
    EXPECT_EQ(mmm.view(), "???");
    EXPECT_EQ(e2.trimmed(), "E-Unexpected MM");
  }
  vz::errmes_t already("E-earlier");
  vzmnth("99", mmm, already);  // an earlier error: no second stop
  EXPECT_EQ(already.trimmed(), "E-earlier");

  std::int32_t month = -7;
  bool ok = false;
  vzcmn("OCT", month, ok, e);
  EXPECT_TRUE(ok);
  EXPECT_EQ(month, 10);
  vzcmn("Jan", month, ok, e);
  EXPECT_FALSE(ok);
  EXPECT_EQ(month, 10);
}

TEST_F(Clocks, DayNumbers) {
  struct row {
    std::int32_t mm, dd, yy, dno;
  };
  for (const row& r : std::vector<row>{{3, 1, 2024, 61},
                                       {3, 1, 2023, 60},
                                       {3, 1, 2100, 61},
                                       {1, 1, 2023, 1},
                                       {12, 31, 2024, 366},
                                       {2, 29, 2024, 60}}) {
    SCOPED_TRACE(r.yy * 10000 + r.mm * 100 + r.dd);
    EXPECT_EQ(vzdno(r.mm, r.dd, r.yy), r.dno);
  }
}

TEST_F(Clocks, WallClockSince2000) {
  struct row {
    date_time t;
    double seconds;
  };
  const std::vector<row> rows = {
      {{2000, 1, 1, 0, 0, 0, 0}, 0.0},
      {{2001, 1, 1, 0, 0, 0, 0}, 31622400.0},
      {{2000, 3, 1, 0, 0, 0, 0}, 60 * 86400.0},  // 2000 is a leap year
      {{2001, 3, 1, 1, 2, 3, 250}, 31622400.0 + 59 * 86400.0 + 3723.25},
      {{2101, 1, 1, 0, 0, 0, 0}, (101 * 365 + 25) * 86400.0},  // 2100 is not a leap year
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.t.year);
    fake_now = r.t;
    EXPECT_DOUBLE_EQ(vzwalltime(), r.seconds);
  }
}

TEST_F(Clocks, CpuTimeIsSinglePrecision) {
  fake_cpu = 1.0 + 1e-12;
  vz::errmes_t e;
  double d = 0;
  EXPECT_FALSE(vzbas1_variables::pgknowscputimes);
  vzcpud(d, e);
  EXPECT_EQ(d, 1.0);
  EXPECT_TRUE(vzbas1_variables::pgknowscputimes);
  float f = 0;
  fake_cpu = 2.5;
  vzcpu(f, e);
  EXPECT_EQ(f, 2.5f);
}

TEST_F(Clocks, ElapsedStartPoint) {
  fake_now = {2024, 3, 1, 10, 20, 30, 0};
  vz::errmes_t e;
  std::int32_t y = 0, d = 0, s = 0;
  vzielaps(y, d, s, e);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(d, 61);
  EXPECT_EQ(s, 10 * 3600 + 20 * 60 + 30);
}

struct elapsed_case {
  const char* what;
  date_time start;
  date_time end;
  const char* message;
};

TEST_F(Clocks, ElapsedTimeMessages) {
  const std::vector<elapsed_case> cases = {
      {"same second", {2024, 5, 1, 8, 0, 0, 0}, {2024, 5, 1, 8, 0, 0, 0},
       "less than one second."},
      {"hour minutes seconds", {2024, 5, 1, 8, 0, 0, 0}, {2024, 5, 1, 9, 2, 5, 0},
       " 1 hours,  2 minutes,  5 seconds."},
      {"exactly one day", {2024, 5, 1, 8, 0, 0, 0}, {2024, 5, 2, 8, 0, 0, 0}, "   1 days, "},
      {"separator stays", {2024, 5, 1, 8, 0, 0, 0}, {2024, 5, 1, 10, 0, 0, 0}, " 2 hours, "},
      {"year end", {2023, 12, 31, 23, 0, 0, 0}, {2024, 1, 1, 1, 0, 0, 0}, " 2 hours, "},
      {"year end into a leap year", {2023, 12, 30, 12, 0, 0, 0}, {2024, 3, 1, 12, 0, 0, 0},
       "  62 days, "},
      {"whole leap year", {2024, 1, 1, 0, 0, 0, 0}, {2025, 1, 1, 0, 0, 1, 0},
       " 366 days,  1 seconds."},
      {"across 2100, no leap day", {2100, 2, 28, 0, 0, 0, 0}, {2100, 3, 1, 0, 0, 0, 0},
       "   1 days, "},
      {"several years", {2019, 7, 1, 0, 0, 0, 0}, {2023, 7, 1, 0, 0, 0, 0}, "1461 days, "},
  };
  for (const elapsed_case& c : cases) {
    SCOPED_TRACE(c.what);
    vzbas1_variables::reset();
    vz::errmes_t e;
    fake_now = c.start;
    std::int32_t y = 0, d = 0, s = 0;
    vzielaps(y, d, s, e);
    fake_now = c.end;
    vz::ftext<80> msg;
    std::int32_t len = 0;
    clear_output();
    vzrelaps2(" Total elapsed time is:", "", "", "", y, d, s, msg, len, e);
    EXPECT_EQ(msg.trimmed(), vz::trim_right(c.message));
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.message).size()));
    // Trailing blanks of a message are not written.
    EXPECT_EQ(out(), "  Total elapsed time is: " + std::string(vz::trim_right(c.message)) + "\n");
    EXPECT_TRUE(e.blank());
  }
}

TEST_F(Clocks, ElapsedTimeLines) {
  fake_now = {2024, 5, 1, 8, 0, 0, 0};
  vz::errmes_t e;
  std::int32_t y = 0, d = 0, s = 0;
  vzielaps(y, d, s, e);
  fake_now.second = 25;  // 25 seconds later: " 25 seconds." is 12 characters
  // Earlier lines one per call; a long last line puts the message on a line of its own.
  const std::string long_line(70, 'x');
  vzrelaps(" first", "", long_line, "", y, d, s, e);
  EXPECT_EQ(out(), "  first\n \n " + long_line + "\n   25 seconds.\n");
  clear_output();
  const std::string fits(66, 'y');
  vzrelaps(fits, "", "", "", y, d, s, e);
  EXPECT_EQ(out(), " " + fits + " 25 seconds.\n");
}

}  // namespace VZ_TEST_FILE
}  // namespace
