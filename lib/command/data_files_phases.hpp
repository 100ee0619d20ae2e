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
#include "core/text_field.hpp"
#include "core/vz_output.hpp"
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
using vz_output::say;
// Two file names the same by the rule of csen (trailing blanks ignored).
bool same_name(std::string_view a, std::string_view b, std::int32_t csen);
// The underline of a heading: one blank, then dashes, n characters in all.
std::string underline(std::size_t n);
// The 45-character first line of a data file in the report file.
std::string report_line(std::int32_t n, std::string_view form, std::string_view use, std::string_view lname);
std::string quoted(std::string_view s);

// One statement of a data-file kind ("file", "updated file", "intermediate file"): the next one
// with the keyword (number 0 when none is left), its start, and the logical file p named by its
// word `name_word` (nextp after it). False after the stop for an unknown logical name.
bool next_file_statement(std::string_view keyword, std::int32_t name_word, std::int32_t& number, std::int32_t& start,
                         std::int32_t& p, std::int32_t& nextp, vz::errmes_t& errmes);
// The stop when the file name of a statement is missing: the word read as `name` is the ";" that
// ends it ("file LANDDATA = ;"). phrase: the words before the name. False after the stop.
bool file_name_given(vz::text_field name, std::int32_t number, std::int32_t start, std::string_view phrase,
                     vz::errmes_t& errmes);
// The stop when the name of one version of logical file p (slot of afn) was given before:
// version "original", "updated" or "intermediate"; what "Original", "Updated", ... in the stop.
// False after the stop.
bool version_named_once(std::int32_t p, std::int32_t slot, std::int32_t number, std::int32_t start,
                        std::string_view version, std::string_view what, vz::errmes_t& errmes);

}  // namespace kvoadf_detail
