#include "command/value_writers_standins.hpp"

#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/command_line.hpp"

void kvwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
           std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWHS");
  const std::string_view kind = vz::trim_right(ftype);
  if (kind != "eq4" && kind != "sl4" && kind != "slc") {
    errmes = "E-Unexpected FTYPE: " + std::string(ftype);
    termination::error_stop("KVWHS", errmes.view(), termination::prog_err_id);
    return;
  }
  vz::ftext<40> when;
  vztdc(when, errmes);
  std::string steps;
  for (std::int32_t k = 1; k <= nmstsl && k <= dmstsl && static_cast<std::size_t>(k) < mstsl.size(); ++k)
    steps += " " + std::to_string(mstsl[static_cast<std::size_t>(k)]);
  std::vector<vz::ftext<60>> hist{
      vz::ftext<60>("File " + std::string(kind) + " created " + std::string(when.trimmed())),
      vz::ftext<60>(vz::trim_right(prognv)),
      vz::ftext<60>("Method " + std::string(vz::trim_right(method)) + ", steps" + steps),
      vz::ftext<60>("Command file " + std::string(vzbas1_variables::cmdfil.trimmed()))};
  wrhist(lunit, static_cast<std::int32_t>(hist.size()), vz::text_array(hist), static_cast<std::int32_t>(hist.size()),
         errmes);
}

void txtbgf(std::string_view action, std::int32_t unit, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXTBGF");
  if (vz::trim_right(action) != "top") {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("TXTBGF", errmes.view(), termination::prog_err_id);
    return;
  }
  for (const char* l : {"* Text file written for GAMS", "$offeolcom", "$eolcom !"}) vz::io::write_line(unit, l);
}
