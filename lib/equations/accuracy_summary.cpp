#include "equations/accuracy_summary.hpp"

#include <algorithm>
#include <string>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "memory/small_work_arrays.hpp"

namespace {

constexpr const char* me = "VZWIACS";

void stop(vz::errmes_t& errmes, const std::string& text) {
  errmes = text;
  termination::error_stop(me, errmes.view(), termination::prog_err_id);
}

// One summary as a header of strings as long as its longest line (at least 1).
void write_summary(std::int32_t unit, std::string_view header, char kind, std::string_view name_once,
                   std::string_view name_overall, std::string_view kind_error,
                   const vz::farray<vz::ftext<132>>& lines, std::int32_t count, vz::errmes_t& errmes) {
  if (count <= 0) return;
  std::string_view lname;
  if (kind == '1') {
    lname = name_once;
  } else if (kind == 'o') {
    lname = name_overall;
  } else {
    return stop(errmes, std::string(kind_error) + std::string(1, kind));
  }
  std::size_t length = 1;
  for (std::int32_t k = 1; k <= count; ++k) length = std::max(length, lines(k).trimmed().size());
  putcv(unit, header, vz::text_array(lines), static_cast<std::int32_t>(lines.size()), 1, count,
        static_cast<std::int32_t>(length), lname, errmes);
}

}  // namespace

void vzwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZWIACS");
  vz::ftext<5> echo;
  vzeha(echo, errmes);
  vzseha("off", errmes);
  const std::string_view a = vz::trim_right(action);
  if (a.substr(0, std::min<std::size_t>(2, a.size())) == "rw") {
    for (const char* header : {"ACSV", "ACSD"}) {
      // A Header Array file is asked through its index, a file of records searched.
      bool found = har_files::unit_headers(readun) != nullptr && har_files::file_has_header(readun, header);
      if (har_files::unit_headers(readun) == nullptr) {
        vz::ftext<4> tmp;
        psfils(readun, header, tmp, found, errmes);
      }
      if (found) vztrhd(header, readun, writeun, errmes);
    }
  } else if (!a.empty() && a.front() == 'i') {
    vzaccsum::numvarsumstrings = vzaccsum::numdatasumstrings = 0;
    vzaccsum::varaccsumtype = vzaccsum::dataaccsumtype = ' ';
  } else if (!a.empty() && a.front() == 'w') {
    write_summary(writeun, "ACSV", vzaccsum::varaccsumtype, "Variable Accuracy Summary",
                  "Overall Variable Accuracy Summary", "E-Unexpected VarAccSumType:", vzaccsum::varaccsumstrings,
                  vzaccsum::numvarsumstrings, errmes);
    write_summary(writeun, "ACSD", vzaccsum::dataaccsumtype, "Updated Data Accuracy Summary",
                  "Overall Updated Data Accuracy Summary", "E-Unexpected DataAccSumType:",
                  vzaccsum::dataaccsumstrings, vzaccsum::numdatasumstrings, errmes);
  } else {
    stop(errmes, "E-Unexpected ACTION:" + std::string(action));
  }
  vzseha(echo.trimmed(), errmes);
}
