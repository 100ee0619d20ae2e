#include "core/clocks.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <vector>
#include <cstdio>
#include <string>

#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/nd_random_number.hpp"
#include "core/os_seam.hpp"
#include "core/runtime_random.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"

namespace {

void reset_seed_copy() { kxkvcom1::origseedvalues.clear(); }
const bool seed_copy_reset_registered = vz::state::register_reset(&reset_seed_copy);

constexpr std::array<std::string_view, 12> month_names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::int32_t, 12> days_before_month{0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};
constexpr std::array<std::int32_t, 12> month_days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string two_digits(std::int32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", static_cast<int>(v));
  return b;
}

// An integer right-aligned in w columns; asterisks when it does not fit.
std::string in_columns(std::int64_t v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

bool parse_int(std::string_view s, std::int32_t& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  s = vz::trim_right(s);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool stopping() {
  bool s = false;
  vzistp(s);
  return s;
}

// After a call that may fail: true when the routine must hand the new error back.
bool hand_back(bool was_error, const vz::errmes_t& errmes, std::string_view routine) {
  if (was_error || !vz::is_error(errmes) || stopping()) return false;
  peret(routine);
  return true;
}

}  // namespace

namespace vz::calendar {

bool is_leap_year(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::int64_t day_count(std::int32_t year, std::int32_t dayno) {
  const std::int64_t y = static_cast<std::int64_t>(year) - 1;
  std::int64_t days = 365 * y;
  if (y > 0) days += y / 4 - y / 100 + y / 400;
  return days + dayno;
}

std::int32_t day_of_year(std::int32_t year, std::int32_t month, std::int32_t day) {
  const std::size_t m = static_cast<std::size_t>(std::clamp(month, 1, 12)) - 1;
  return day + days_before_month[m] + (month >= 3 && is_leap_year(year) ? 1 : 0);
}

}  // namespace vz::calendar

void vzcpu(float& x, vz::errmes_t&) {
  x = static_cast<float>(vz::os::cpu_seconds());
  vzbas1_variables::pgknowscputimes = true;
}

void vzcpud(double& x, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCPUD");
  float single = 0;
  vzcpu(single, errmes);
  x = static_cast<double>(single);
}

double vzwalltime() {
  const vz::os::date_time t = vz::os::now();
  std::int64_t days = 0;
  for (std::int32_t y = 2000; y < t.year; ++y) days += vz::calendar::is_leap_year(y) ? 366 : 365;
  for (std::int32_t m = 1; m < t.month && m <= 12; ++m) {
    days += month_days[static_cast<std::size_t>(m - 1)];
    if (m == 2 && vz::calendar::is_leap_year(t.year)) days += 1;
  }
  days += t.day - 1;
  const std::int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return static_cast<double>(seconds) + static_cast<double>(t.millisecond) / 1000.0;
}

void vzdate(vz::text_field curdat, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDATE");
  curdat.assign(std::string(2, '?') + "-" + std::string(3, '?') + "-" + std::string(4, '?'));
  const vz::os::date_time t = vz::os::now();
  vz::ftext<3> mmm;
  vzmnth(two_digits(t.month), mmm, errmes);
  char year[16];
  std::snprintf(year, sizeof year, "%04d", static_cast<int>(t.year));
  curdat.assign(two_digits(t.day) + "-" + std::string(mmm.view()) + "-" + year);
}

void vztime(vz::text_field curtim, vz::errmes_t&) {
  VZ_ROUTINE("VZTIME");
  curtim.assign("?" "?:?" "?:?" "?");
  const vz::os::date_time t = vz::os::now();
  curtim.assign(two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second));
}

void vztdc(vz::text_field tmdate, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTDC ");
  vz::ftext<8> tim;
  vz::ftext<11> dat;
  vztime(tim, errmes);
  vzdate(dat, errmes);
  tmdate.assign("at " + tim.str() + " on " + dat.str());
  if (tmdate.size() < 26 && !stopping()) {
    errmes = "E-TMDATE too short";
    termination::error_stop("VZTDC", errmes.view(), termination::prog_err_id);
  }
  if (tmdate.size() < 40) {
    errmes = "E-LEN(TMDATE) problem";
    termination::error_stop("VZTDC", errmes.view(), termination::prog_err_id);
  }
}

void vzmnth(std::string_view mm, vz::text_field mmm, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZMNTH");
  std::int32_t m = 0;
  if (mm.size() >= 2 && mm[0] >= '0' && mm[0] <= '1' && mm[1] >= '0' && mm[1] <= '9' &&
      vz::trim_right(mm).size() == 2 && parse_int(mm.substr(0, 2), m) && m >= 1 && m <= 12) {
    mmm.assign(month_names[static_cast<std::size_t>(m - 1)]);
    return;
  }
  mmm.assign("???");
  if (vz::is_error(errmes)) return;
  errmes = "E-Unexpected MM";
  termination::error_stop("VZMNTH", errmes.view(), termination::prog_err_id);
}

void vzcmn(std::string_view mmm, std::int32_t& month, bool& isok, vz::errmes_t&) {
  VZ_ROUTINE("VZCMN ");
  isok = false;
  for (std::size_t i = 0; i < month_names.size(); ++i) {
    if (vz::text_equal(mmm, month_names[i])) {
      month = static_cast<std::int32_t>(i) + 1;
      isok = true;
      return;
    }
  }
}

std::int32_t vzdno(std::int32_t mm, std::int32_t dd, std::int32_t yy) {
  const std::size_t m = static_cast<std::size_t>(std::clamp(mm, 1, 12)) - 1;
  return dd + days_before_month[m] + (mm >= 3 && yy % 4 == 0 ? 1 : 0);
}

void vzielaps(std::int32_t& thisyearno, std::int32_t& thisdayno, std::int32_t& thissecondsno,
              vz::errmes_t& errmes) {
  VZ_ROUTINE("VZIELAPS");
  thisyearno = -1;
  thisdayno = -1;
  thissecondsno = -1;
  const bool was_error = vz::is_error(errmes);
  vz::ftext<11> dat;
  vzdate(dat, errmes);
  if (hand_back(was_error, errmes, "VZIELAPS")) return;
  vz::ftext<8> tim;
  vztime(tim, errmes);
  if (hand_back(was_error, errmes, "VZIELAPS")) return;

  std::int32_t day = 0, year = 0, hour = 0, minute = 0, second = 0, month = 0;
  const bool digits_ok = parse_int(dat.sub(1, 2), day) && parse_int(dat.sub(8, 11), year) &&
                         parse_int(tim.sub(1, 2), hour) && parse_int(tim.sub(4, 5), minute) &&
                         parse_int(tim.sub(7, 8), second);
  bool month_ok = false;
  vzcmn(dat.sub(4, 6), month, month_ok, errmes);
  if (!month_ok) {
    errmes = "E-Unexpected Month: " + std::string(dat.sub(4, 6));
    termination::error_stop("VZIELAPS", errmes.view(), termination::prog_err_id);
    return;
  }
  if (!digits_ok) return;
  thisyearno = year;
  thisdayno = vz::calendar::day_of_year(year, month, day);
  thissecondsno = hour * 3600 + minute * 60 + second;
}

void vz::record_run_start() {
  vz::errmes_t errmes;
  vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno,
           vzbas1_variables::runstartsecondsno, errmes);
}

void vzrelaps(std::string_view line1, std::string_view line2, std::string_view line3,
              std::string_view line4, std::int32_t startyearno, std::int32_t startdayno,
              std::int32_t startsecondsno, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRELAPS");
  vz::ftext<80> message;
  std::int32_t length = 0;
  const bool was_error = vz::is_error(errmes);
  vzrelaps2(line1, line2, line3, line4, startyearno, startdayno, startsecondsno, message, length,
            errmes);
  hand_back(was_error, errmes, "VZRELAPS");
}

void vzrelaps2(std::string_view line1, std::string_view line2, std::string_view line3,
               std::string_view line4, std::int32_t startyearno, std::int32_t startdayno,
               std::int32_t startsecondsno, vz::text_field elapsedmessage,
               std::int32_t& lenelapsedmessage, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRELAPS2");
  elapsedmessage.clear();
  lenelapsedmessage = 1;
  const bool was_error = vz::is_error(errmes);
  std::int32_t endyear = 0, endday = 0, endsecond = 0;
  vzielaps(endyear, endday, endsecond, errmes);
  if (hand_back(was_error, errmes, "VZRELAPS2")) return;

  // Whole days between the two points, leap years included.
  const std::int64_t days =
      vz::calendar::day_count(endyear, endday) - vz::calendar::day_count(startyearno, startdayno);
  const std::int64_t total =
      days * 86400 + static_cast<std::int64_t>(endsecond) - startsecondsno;

  const std::string_view lines[4] = {line1, line2, line3, line4};
  if (vz::text_equal(line1, " Total elapsed time is:") && vz::trim_right(line2).empty() &&
      vz::trim_right(line3).empty() && vz::trim_right(line4).empty()) {
    bool isrpt = false;
    std::int32_t rptun = 0;
    vzrpt(isrpt, rptun, errmes);
    if (isrpt) {
      vz_output::vz_to_out('f', rptun, "TotalElapsedSeconds = ", std::to_string(total));
    }
  }

  std::string msg;
  if (total < 1) {
    msg = "less than one second.";
  } else {
    const std::int64_t d = total / 86400;
    const std::int64_t h = total % 86400 / 3600;
    const std::int64_t m = total % 3600 / 60;
    const std::int64_t s = total % 60;
    if (d >= 1) msg += in_columns(d, 4) + " days, ";
    if (h >= 1) msg += in_columns(h, 2) + " hours, ";
    if (m >= 1) msg += in_columns(m, 2) + " minutes, ";
    if (s >= 1) msg += in_columns(s, 2) + " seconds.";
  }
  msg = msg.substr(0, 80);
  elapsedmessage.assign(msg);
  lenelapsedmessage = static_cast<std::int32_t>(msg.size());

  int last = 3;
  while (last > 0 && vz::trim_right(lines[last]).empty()) --last;
  auto printed = [](std::string_view l) {
    const std::string_view t = vz::trim_right(l);
    return t.empty() ? std::string(" ") : std::string(t);
  };
  for (int i = 0; i < last; ++i) vz_output::vz_to_out_1('t', 0, printed(lines[i]));
  const std::string last_line = printed(lines[last]);
  if (std::max<std::size_t>(last_line.size(), 1) + msg.size() > 78) {
    vz_output::vz_to_out_1('t', 0, last_line);
    vz_output::vz_to_out_1('t', 0, "  " + msg);
  } else {
    vz_output::vz_to_out_1('t', 0, last_line + " " + msg);
  }
}

void vzsrnd(std::int32_t, bool randst, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSRND");
  const std::size_t n = vz::runtime_random::seed_size;
  if (randst) {
    std::vector<std::int32_t> seed;
    try {
      seed.assign(n, 0);
    } catch (const std::bad_alloc&) {
      errmes = "E-Failed to allocate PutSeed";
      termination::error_stop("VZSRND", errmes.view(), termination::alloc_err_id);
      return;
    }
    auto low = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    auto high = [](std::int64_t v) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    };
    if (n == 1) {
      seed[0] = low(nd_random_number::next_random_i8());
    } else {
      std::size_t i = 0;
      for (; i + 1 < n; i += 2) {
        const std::int64_t v = nd_random_number::next_random_i8();
        seed[i] = low(v);
        seed[i + 1] = high(v);
      }
      if (i < n) seed[i] = low(nd_random_number::next_random_i8());
    }
    vz::runtime_random::put_seed(seed);
  }
  auto& kept = kxkvcom1::origseedvalues;
  if (kept.empty()) {
    try {
      kept.assign(n, 0);
    } catch (const std::bad_alloc&) {
      errmes = "E-Failed to allocate OrigSeedValues";
      termination::error_stop("VZSRND", errmes.view(), termination::alloc_err_id);
      return;
    }
  }
  vz::runtime_random::get_seed(kept);
}
