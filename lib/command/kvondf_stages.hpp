// The stages of kvondf and what they hand on to each other (used only by the run files' own
// sources).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command/solution_statements.hpp"
#include "core/errmes.hpp"
#include "core/vz_output.hpp"
#include "core/ftext.hpp"

namespace kvondf_detail {

struct stage_state {
  bool iscmdf = false;
  bool isrec = false;
  bool cmrtok = false;
  vz::ftext<512> cmroot;
  std::int32_t lcmroot = 0;
  std::int32_t lslnst = 0;  // length of the Solution stem
  std::int32_t steps_statement = 0;  // the "steps" statement read, 0 none
  vz::ftext<40> tmdate;     // date and time of the Solution file
  // The Solution stem: the Solution file's name without its 4-character suffix.
  std::string stem() const;
};

// Stage 3: the Equations, Solution, SLC, UDC, AVC and CVL files and their identification headers.
void open_result_files(kvondf_settings& s, stage_state& st, vz::errmes_t& errmes);
// Stage 4: the extrapolation-accuracy, Display, RDT, assertion-failure and work files, and the
// last cross-checks between statements.
void open_work_files(kvondf_settings& s, stage_state& st, vz::errmes_t& errmes);

// Shared helpers.
using vz_output::say;
std::string quoted(std::string_view s);
std::string lower(std::string_view s);
// Opens name on unit with opflpn after checking that it replaces no input file; false when the
// opener refused it.
bool open_new(std::int32_t unit, std::string_view name, std::string_view ftype, std::string_view what,
              vz::errmes_t& errmes);

}  // namespace kvondf_detail
