// Clocks, dates and elapsed time: CPU and wall-clock readings, the date and time in their
// fixed text forms, and the elapsed time of a run since a start point.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// CPU time used so far, in seconds (single precision; vzcpud widens it to double).
void vzcpu(float& x, vz::errmes_t& errmes);
void vzcpud(double& x, vz::errmes_t& errmes);
// Wall-clock seconds since 1 January 2000 00:00 local time, to the millisecond.
double vzwalltime();
// Current date as DD-MMM-YYYY and time as HH:MM:SS.
void vzdate(vz::text_field curdat, vz::errmes_t& errmes);
void vztime(vz::text_field curtim, vz::errmes_t& errmes);
// "at HH:MM:SS on DD-MMM-YYYY"; the field must hold at least 40 characters.
void vztdc(vz::text_field tmdate, vz::errmes_t& errmes);
// Two-digit month text to its three-letter name, and back.
void vzmnth(std::string_view mm, vz::text_field mmm, vz::errmes_t& errmes);
void vzcmn(std::string_view mmm, std::int32_t& month, bool& isok, vz::errmes_t& errmes);
// Day number within the year (every fourth year a leap year).
std::int32_t vzdno(std::int32_t mm, std::int32_t dd, std::int32_t yy);
// The elapsed-time start point "now": year, day within the year, second within the day.
void vzielaps(std::int32_t& thisyearno, std::int32_t& thisdayno, std::int32_t& thissecondsno,
              vz::errmes_t& errmes);
// Records "now" as the start of the run, from which the run's end reports the total elapsed
// time (the start-up does this for the programs; tools call it first thing).
namespace vz {
void record_run_start();
}  // namespace vz
// Reports the time elapsed since a start point after up to four lines of text.
void vzrelaps(std::string_view line1, std::string_view line2, std::string_view line3,
              std::string_view line4, std::int32_t startyearno, std::int32_t startdayno,
              std::int32_t startsecondsno, vz::errmes_t& errmes);
// As vzrelaps, also returning the elapsed-time text and its length.
void vzrelaps2(std::string_view line1, std::string_view line2, std::string_view line3,
               std::string_view line4, std::int32_t startyearno, std::int32_t startdayno,
               std::int32_t startsecondsno, vz::text_field elapsedmessage,
               std::int32_t& lenelapsedmessage, vz::errmes_t& errmes);

// Sets up the run's random numbers: a seed drawn from the clock-seeded generator when randst,
// otherwise the default seed; the seed in force is kept for the run.
void vzsrnd(std::int32_t axtun, bool randst, vz::errmes_t& errmes);

// The seed the run's random numbers started from (empty until vzsrnd sets it): the part of the
// model tables that the seeding keeps.
namespace kxkvcom1 {
inline namespace random_seed {
inline std::vector<std::int32_t> origseedvalues;
}  // namespace random_seed
}  // namespace kxkvcom1

namespace vz::calendar {

// Gregorian leap year.
bool is_leap_year(std::int32_t year);
// Days from the start of year 1 to the start of day dayno of year (both counted from 1).
std::int64_t day_count(std::int32_t year, std::int32_t dayno);
// Day number within the year by the Gregorian rule.
std::int32_t day_of_year(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace vz::calendar
