// STAND-IN for subsystem 17 (equation system and Equations file), see equations_standins.hpp.
#include "command/equations_standins.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"

void vzdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, std::string_view headfd, std::int32_t& totlin, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDT4B");
  if (vz::trim_right(action) != "ttoha") {
    errmes = "E-Unexpected ACTION: " + std::string(action);
    termination::error_stop("VZDT4B", errmes.view(), termination::prog_err_id);
    return;
  }
  std::vector<std::string> lines;
  std::size_t width = 1;
  std::string line;
  while (vz::io::read_line(drtun, line) == 0) {
    if (lldaf > 0 && line.size() > static_cast<std::size_t>(lldaf)) line.resize(static_cast<std::size_t>(lldaf));
    width = std::max(width, vz::trim_right(line).size());
    lines.push_back(line);
  }
  totlin = static_cast<std::int32_t>(lines.size());
  std::string all;
  for (auto& l : lines) {
    l.resize(width, ' ');
    all += l;
  }
  if (all.empty()) all.assign(width, ' ');
  putcv(unfun, header, vz::text_array(all.data(), width, std::max<std::int64_t>(totlin, 1)), std::max(totlin, 1), 1,
        totlin, static_cast<std::int32_t>(width), vz::trim_right(headfd), errmes);
}
