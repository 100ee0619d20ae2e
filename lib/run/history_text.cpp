#include "run/history_text.hpp"

#include <array>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/command_line.hpp"

namespace {

constexpr std::int32_t mmhist = 20;

std::string at_least_one(std::string_view s) {
  const std::string_view t = vz::trim_right(s);
  return t.empty() ? std::string(s.substr(0, 1).empty() ? " " : s.substr(0, 1)) : std::string(t);
}

}  // namespace

void kvwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t, std::int32_t nmstsl,
           std::span<const std::int32_t> mstsl, std::string_view method, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWHS ");
  const std::string_view type = vz::trim_right(ftype);
  if (nmstsl < 1 || static_cast<std::size_t>(nmstsl) >= mstsl.size()) {
    errmes = "E-Unexpected NMSTSL";
    termination::error_stop("KVWHS ", errmes.view(), termination::prog_err_id);
    return;
  }
  std::string description;
  bool steps = true;
  if (type == "header" || type == "text") {
    description = "updated data";
  } else if (type == "eq4") {
    description = "Equations";
    steps = false;
  } else if (type == "slc") {
    description = "SLC";
    steps = false;
  } else if (type == "sl4") {
    description = "Solution";
  } else {
    errmes = "E-Unexpected FTYPE: " + std::string(ftype);
    termination::error_stop("KVWHS ", errmes.view(), termination::prog_err_id);
    return;
  }
  std::vector<std::string> hist;
  hist.push_back("This " + description + " file was created ");
  vz::ftext<60> when;
  vztdc(when, errmes);
  hist.push_back(" " + at_least_one(when.view()) + " by the program");
  hist.push_back("  " + at_least_one(prognv) + ".");
  if (steps) {
    if (nmstsl == 1 && mstsl[1] == 1) {
      hist.push_back("Simulation used Johansen's method.");
    } else {
      std::string line = "A ";
      for (std::int32_t k = 1; k <= nmstsl; ++k) {
        if (k > 1) line += ",";
        line += std::to_string(mstsl[static_cast<std::size_t>(k)]);
      }
      line += "-step simulation using ";
      const std::string_view m = vz::trim_right(method);
      if (m == "euler") {
        line += "Euler's method.";
      } else if (m == "midpt") {
        line += "the midpoint method.";
      } else if (m == "gragg") {
        line += "Gragg's method.";
      } else {
        errmes = "E-Unexpected METHOD";
        termination::error_stop("KVWHS ", errmes.view(), termination::prog_err_id);
        return;
      }
      hist.push_back(line);
    }
  }
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (iscmdf) {
    const std::string name(vz::trim_right(vzbas1_variables::cmdfil.view()));
    if (name.size() <= 41) {
      hist.push_back("Command file was \"" + (name.empty() ? std::string(" ") : name) + "\"");
      incpar(static_cast<std::int32_t>(hist.size()), mmhist, "MMHIST in KVWHS", errmes);
    } else {
      hist.push_back("Command file was:");
      incpar(static_cast<std::int32_t>(hist.size()), mmhist, "MMHIST in KVWHS", errmes);
      for (std::size_t p = 0; p < name.size(); p += 60) {
        hist.push_back(name.substr(p, 60));
        incpar(static_cast<std::int32_t>(hist.size()), mmhist, "MMHIST in KVWHS", errmes);
      }
    }
  }
  std::vector<vz::ftext<60>> lines;
  for (const auto& h : hist) lines.emplace_back(h);
  if (type == "text") {
    vz_output::vz_to_out_1('f', lunit, " ");
    for (const auto& l : lines) vz_output::vz_to_out('f', lunit, " ! ", l.trimmed());
    vz_output::vz_to_out_1('f', lunit, " ");
  } else {
    wrhist(lunit, mmhist, vz::text_array(lines), static_cast<std::int32_t>(lines.size()), errmes);
  }
}
