#include "command/equations_standins.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"

void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, vz::text_field model,
            std::int32_t& versio, vz::text_field modeli, vz::errmes_t& errmes) {
  VZ_ROUTINE("RMODEL");
  if (knowreadtype && vz::trim_right(readtype.substr(0, std::min<std::size_t>(2, readtype.size()))) != "ha") return;
  std::array<vz::ftext<60>, 3> s;
  vz::ftext<70> lname;
  getcvc(unit, "MODL", vz::text_array_ref(s), 3, 1, 3, 60, lname, errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("RMODEL", errmes.view(), termination::user_err_id);
    return;
  }
  model.assign(s[0].view());
  modeli.assign(s[2].view());
  bool isint = false;
  std::int32_t v = 0;
  std::string_view digits = vz::trim_right(s[1].view());
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  vzctip(digits, isint, v, errmes);
  if (!isint) {
    errmes = "E-Problem getting model version number";
    termination::error_stop("RMODEL", errmes.view(), termination::prog_err_id);
    return;
  }
  versio = v;
}

void vzwpri(std::int32_t thisunit, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZWPRI");
  std::int32_t prveri = 1;
  vzpvi(prveri, errmes);
  const std::array<std::int32_t, 2> v{prveri, vzrun::rcni(14)};
  const bool report = vzbas1_variables::putcv_write_log_report;
  vzbas1_variables::putcv_write_log_report = true;
  putiv(thisunit, "XXPR", v.data(), 2, 1, 2, 1, "Program and ORVANTE Release version integers", errmes);
  vzbas1_variables::putcv_write_log_report = report;
}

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
