#include "core/unit_pool.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/seqfile_deps.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_field.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

namespace v = vzbas1_variables;


bool is_one_of(std::string_view a, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), a) != words.end();
}

}  // namespace

void vzuni2_field(std::string_view action, std::int32_t& lunit, char* undesc, std::size_t len,
                  vz::errmes_t& errmes) {
  VZ_ROUTINE("VZUNI2");
  (void)errmes;  // every failure of the pool goes through error_stop
  for (std::int32_t i = 1; i <= v::mmaxun; ++i) v::vzunitnumber[static_cast<std::size_t>(i)] = 50 + i;
  const std::string_view act = vz::trim_right(action);

  if (act == "w?") {
    vz_output::vz_to_out_1('t', 0, " VZUNI2 called with invalid action = (w?)");
    termination::error_stop("VZUNI2", "E - bad VZUNIT action (w?)", termination::prog_err_id);
    return;
  }
  if (act == "begin") {
    std::fill(v::unitalloc.begin(), v::unitalloc.end(), false);
    std::fill(v::istempcopyopen.begin(), v::istempcopyopen.end(), '?');
    return;
  }
  if (act == "new") {
    for (std::size_t i = 1; i <= static_cast<std::size_t>(v::mmaxun); ++i) {
      if (v::unitalloc[i]) continue;
      v::unitalloc[i] = true;
      v::unitwidth[i] = v::unitwide;
      v::undsc[i] = std::string_view(undesc, len);
      v::istempcopyopen[i] = 'n';
      v::vzishafile[i] = false;
      lunit = v::vzunitnumber[i];
      return;
    }
    termination::error_stop("VZUNI2", "E - No unit numbers left", termination::user_err_id);
    return;
  }
  if (!is_one_of(act, {"end", "desc", "tempcopy", "nottempc", "tempc?"}) &&
      (act.empty() || act.front() != 'w')) {
    termination::error_stop("VZUNI2", "E - Unexpected Action - " + std::string(act),
                            termination::user_err_id);
    return;
  }

  std::size_t pos = 0;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(v::mmaxun); ++i) {
    if (v::vzunitnumber[i] == lunit) {
      pos = i;
      break;
    }
  }
  if (pos == 0) {
    termination::error_stop("VZUNI2", "E - LUNIT does not exist", termination::user_err_id);
    return;
  }
  if (v::vzunitnumber[pos] != lunit) {
    termination::error_stop("VZUNI2", "E-Unexpected VZUnitNumber(POS)", termination::prog_err_id);
    return;
  }

  if (act == "end") {
    v::unitalloc[pos] = false;
    v::istempcopyopen[pos] = '?';
    v::vzishafile[pos] = false;
  } else if (act == "width") {
    lunit = v::unitwidth[pos];
  } else if (act.front() == 'w') {
    std::int32_t width = 0;
    vz::errmes_t ce;
    vz::seqfile_deps::read_integer(act.substr(1), width, ce);
    v::unitwidth[pos] = std::min(width, v::unitnwide);
  } else if (act == "desc") {
    if (len > 0) vz::text_field(undesc, len).assign(v::undsc[pos].view());
  } else if (act == "tempcopy") {
    v::istempcopyopen[pos] = 'y';
  } else if (act == "nottempc") {
    v::istempcopyopen[pos] = 'n';
  } else {  // tempc?
    if (len > 0) vz::text_field(undesc, len).assign("z");
    const char flag = v::istempcopyopen[pos];
    if (flag == 'y' || flag == 'n') {
      if (len > 0) vz::text_field(undesc, len).assign(std::string_view(&flag, 1));
      return;
    }
    vz_output::vz_to_out_1('t', 0, " ");
    vz_output::vz_to_out('t', 0, "VZUNI2. ACTION=tempc?. UNIT=", m_str::str_from_int(lunit, "I6"),
                         ". UNDESC=", v::undsc[pos]);
    termination::error_stop(
        "VZUNI2", "E-Unexpected value \"" + std::string(1, flag) + "\" in IsTempCopyOpen array",
        termination::prog_err_id);
  }
}

void vzuni2(std::string_view action, std::int32_t& lunit, std::string_view undesc,
            vz::errmes_t& errmes) {
  // The description is input only: queries that write it get a scratch field.
  std::string field(undesc);
  vzuni2_field(action, lunit, field.data(), field.size(), errmes);
}

void vzunit(std::string_view action, std::int32_t& lunit, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZUNIT");
  const std::string_view act = vz::trim_right(action);
  if (is_one_of(act, {"desc", "tempcopy", "nottempc", "tempc?"})) {
    termination::error_stop("VZUNIT", "E-Unexpected ACTION:" + std::string(act),
                            termination::prog_err_id);
    return;
  }
  vzuni2(action, lunit, "      ", errmes);
}

void vztun(std::int32_t lunit) {
  VZ_ROUTINE("VZTUN");
  vz::ftext<6> desc;
  vz::errmes_t e;
  std::int32_t unit = lunit;
  vzuni2("desc", unit, desc, e);
  if (desc.len_trim() > 0) {
    vz_output::vz_to_out_1('t', 0, "  [Unit is " + std::string(desc.view()) + "]   ");
  }
  vz::io::inquiry q;
  if (vz::io::inquire_unit(lunit, q) == 0 && q.access != "UNDEFINED") {
    vz_output::vz_to_out_1('t', 0, "  File is: " + q.name);
    vz_output::vz_to_out_1('t', 0, " ");
  }
}

namespace vzbas1_procedures {
namespace {
// The handed-out slot that holds the unit, or 0.
std::size_t handed_out_slot(std::int32_t unit) {
  const std::int32_t i = unit - 50;
  if (i < 1 || i > v::mmaxun) return 0;
  const auto s = static_cast<std::size_t>(i);
  return v::unitalloc[s] && v::vzunitnumber[s] == unit ? s : 0;
}
}  // namespace

void setvzishafile(std::int32_t unit, bool flag, vz::errmes_t& errmes) {
  const std::size_t s = handed_out_slot(unit);
  if (s == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("SetVZIsHAFile", errmes.view(), termination::prog_err_id);
    return;
  }
  v::vzishafile[s] = flag;
}

void getvzishafile(std::int32_t unit, bool& flag, vz::errmes_t& errmes) {
  flag = false;
  const std::size_t s = handed_out_slot(unit);
  if (s == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("GetVZISHAFile", errmes.view(), termination::prog_err_id);
    return;
  }
  flag = v::vzishafile[s];
}

}  // namespace vzbas1_procedures
