// The three phases of kvoadf and the set-up values they share (used only by the run files' own
// sources).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/data_files.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace kvoadf_detail {

struct setup {
  std::int32_t csen = 1;  // file names are compared exactly (1) or ignoring case (0)
  bool iscmdf = false;
  bool isrec = false;
  bool cmrtok = false;
  vz::ftext<512> cmroot;
  std::int32_t lcmroot = 0;
  std::array<vz::ftext<20>, 10> udsuf;  // 3..9: the suffixes of the intermediate versions
  std::int32_t ludsf = 4;              // their length
  bool isrpt = false;
  std::int32_t rptun = 0;
  std::vector<vz::ftext<512>> afnorig1;  // 1..mmnfl: slot-1 names of old files as given
};

// Phase 2: the updated versions. Phase 3: the intermediate versions.
void updated_versions(kvoadf_settings& s, setup& su, vz::errmes_t& errmes);
void intermediate_versions(kvoadf_settings& s, setup& su, vz::errmes_t& errmes);

// Shared helpers.
void say(std::string_view text);
void stop(std::string_view message, vz::errmes_t& errmes, std::int32_t code = 15500);
// Two file names the same by the rule of csen (trailing blanks ignored).
bool same_name(std::string_view a, std::string_view b, std::int32_t csen);
// The underline of a heading: one blank, then dashes, n characters in all.
std::string underline(std::size_t n);
// The 45-character first line of a data file in the report file.
std::string report_line(std::int32_t n, std::string_view form, std::string_view use, std::string_view lname);
std::string quoted(std::string_view s);

}  // namespace kvoadf_detail
