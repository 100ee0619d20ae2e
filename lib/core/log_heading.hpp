// The first lines of a LOG's heading, by which a later run knows a file at its LOG's name for a
// LOG that it may replace: a line of one blank, then " This ORVANTE log file was created at
// hh:mm:ss on dd-MMM-yyyy by the program". Written by the run's own heading (run/temp_log.cpp) and
// by the LOG of a run refused before its libraries start (core/os_start.cpp), which has nothing
// but system calls and fixed storage: the test needs no library either.
#pragma once

#include <string_view>

namespace vz::log_heading {

// The first line of the heading, around the time and date ("at hh:mm:ss on dd-MMM-yyyy").
inline constexpr std::string_view lead = " This ORVANTE log file was created ";
inline constexpr std::string_view tail = " by the program";
// The months as the date gives them.
inline constexpr std::string_view months = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// Whether text begins with the heading's first two lines exactly as a LOG's heading writes them.
bool begins_as_log(std::string_view text);

}  // namespace vz::log_heading
