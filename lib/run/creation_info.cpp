#include "run/creation_info.hpp"

#include <array>
#include <cstring>
#include <string>

#include "headerarray/header_records.hpp"
#include "core/clocks.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace {

constexpr std::int32_t release_number = 120002;
constexpr std::string_view xxcp_long_name = "Compiler used to build the program which created this file";

bool word_is(std::string_view w, std::string_view target) {
  bool eq = false;
  vz::errmes_t e;
  icceq2(w, target, eq, e);
  return eq && vz::trim_right(w).size() == w.size();
}

char type_code(std::string_view ftype) {
  if (word_is(ftype, "header")) return 'h';
  if (word_is(ftype, "formatted")) return 'f';
  if (word_is(ftype, "unformatted")) return 'u';
  if (word_is(ftype, "print")) return 'p';
  return ' ';
}

// The three texts of the creation information.
using cinfo = std::array<vz::ftext<70>, 3>;

}  // namespace

void relinf(vz::text_field releas, vz::errmes_t&) {
  const std::string d = std::to_string(release_number);
  releas.assign("<ORVANTE Release " + d.substr(0, 2) + "." + d.substr(2, 1) + "." + d.substr(3, 3) +
                "  " + " December 2018" + ">");
  vzrun::rcni(14) = release_number;
}

void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("WRCREF");
  const char t = type_code(ftype);
  if (t == ' ') {
    errmes = "E-UNEXPECTED FILE TYPE";
    termination::error_stop("WRCREF", errmes.view(), termination::prog_err_id);
    return;
  }
  cinfo c;
  c[0] = prognv;
  relinf(c[1], errmes);
  vz::ftext<40> when;
  vztdc(when, errmes);
  c[2] = when.view();
  std::int32_t ios = 0;
  switch (t) {
    case 'h': {
      vzbas1_variables::putcv_write_log_report = false;
      putcv(unit, "XXCR", vz::text_array(c), 3, 1, 2, 70, "CREATION INFORMATION", errmes);
      putcv(unit, "XXCD", vz::text_array(c), 3, 3, 1, 70, "CREATION INFORMATION", errmes);
      vz::ftext<6> code;
      vzccmp(code, errmes);
      std::array<vz::ftext<6>, 1> cp{code};
      putcv(unit, "XXCP", vz::text_array(cp), 1, 1, 1, 6, xxcp_long_name, errmes);
      vzbas1_variables::putcv_write_log_report = true;
      return;
    }
    case 'f': {
      const vz::ftext<70> tag("CREI");
      for (std::string_view line : {tag.view(), c[0].view(), c[1].view()})
        if (ios == 0) ios = vz::io::write_line(unit, line);
      break;
    }
    case 'u': {
      ios = vz::header_records::put_rec(unit, "CREI");
      std::string rec(4, ' ');
      for (const auto& x : c) rec += x.view();
      if (ios == 0) ios = vz::header_records::put_rec(unit, rec);
      break;
    }
    default:
      vz_output::vz_to_out('f', unit, "\\\\n ! This file was created ", c[2].trimmed(),
                           " by the program\\\\n !  ", c[0].trimmed(), "\\\\n ",
                           "! which accesses some of the routines in the ORVANTE software release\\\\n !  ",
                           c[1].trimmed(), "\\\\n");
  }
  if (ios != 0) termination::error_stop("WRCREF", errmes.view(), termination::write_err_id, ios, unit);
}

void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
            vz::errmes_t& errmes) {
  char t = type_code(ftype);
  if (t == 'p') {
    errmes = "E-Print file creation read error";
    termination::error_stop("RCREPW", errmes.view(), termination::prog_err_id);
    return;
  }
  if (t == ' ') {
    errmes = "E-UNEXPECTED FILE TYPE " + std::string(ftype);
    termination::error_stop("RCREPW", errmes.view(), termination::user_err_id);
    return;
  }
  vzrew(inun, errmes);
  cinfo c;
  std::int32_t ios = 0;
  auto none = [&]() {
    vzrew(inun, errmes);
    if (write)
      vz_output::vz_to_out('u', outun, "\\\\n !  (There is no CREATION information on this file.)");
  };
  auto read_failure = [&](std::int32_t status) {
    vz_output::vz_to_out_1('t', 0, "\\\\n **ERROR reading Creation Information from this file.");
    vz_output::vz_to_out('t', 0, "    (FILE TYPE IS '", vz::trim_right(ftype), "'.)");
    vz_output::vz_to_out('t', 0, " (IOSTAT value is ", std::to_string(status), ".)");
    errmes = "E--ERROR READING CREATION INFORMATION";
    termination::error_stop("RCREPW", errmes.view(), termination::user_err_id);
  };
  // The record after "CREI" begins with four blanks in every file that is written so; other
  // bytes there are damage to the user's file.
  auto blank_prefix = [&](const char* rec) {
    vzbas1_variables::tfilpb = std::string_view(rec, 4);
    if (vzbas1_variables::tfilpb.blank()) return true;
    vz_output::vz_to_out_1('t', 0, "\\\\n **ERROR reading Creation Information from this file.");
    vz_output::vz_to_out('t', 0, "    (FILE TYPE IS '", vz::trim_right(ftype), "'.)");
    vz_output::vz_to_out_1('t', 0, " (The record after \"CREI\" does not begin with four blanks: the file is damaged.)");
    errmes = "E--ERROR READING CREATION INFORMATION";
    termination::error_stop("RCREPW", errmes.view(), termination::user_err_id);
    return false;
  };
  auto echo = [&](bool header) {
    if (!write) return;
    vz_output::vz_to_out('u', outun, "\\\\n !  This file was created ", c[2].trimmed(),
                         " by the program\\\\n !    ", c[0].trimmed(), "\\\\n ",
                         "!  which accesses some of the routines in the ORVANTE software release\\\\n !    ",
                         c[1].trimmed());
    if (header && har_files::file_has_header(inun, "XXCP")) {
      std::array<vz::ftext<6>, 1> code;
      vz::ftext<70> lname;
      getcvc(inun, "XXCP", code, 1, 1, 1, 6, lname, errmes);
      vz_output::vz_to_out('u', outun, " !  [The program which created this file was compiled with ",
                           code[0].trimmed(), ".]\\\\n");
    } else {
      vz_output::vz_to_out_1('u', outun, " ");
    }
  };
  auto header_path = [&]() {
    if (!har_files::file_has_header(inun, "XXCR")) return none();
    vz::ftext<70> lname;
    getcvc(inun, "XXCR", c, 3, 1, 2, 70, lname, errmes);
    if (har_files::file_has_header(inun, "XXCD")) getcvc(inun, "XXCD", c, 3, 3, 1, 70, lname, errmes);
    echo(true);
  };

  if (t == 'h') {
    if (!write) {
      vzrew(inun, errmes);
      return;
    }
    return header_path();
  }
  if (t == 'f') {
    std::string line;
    ios = vz::io::read_line(inun, line);
    if (ios != 0 || vz::ftext<4>(line) != "CREI") return none();
    for (int k = 0; k < 2; ++k) {
      ios = vz::io::read_line(inun, line);
      if (ios != 0) return read_failure(ios);
      c[static_cast<std::size_t>(k)] = line;
    }
    return echo(false);
  }
  // Unformatted records.
  char tag[4];
  std::memset(tag, ' ', 4);
  ios = vz::io::read_record(inun, tag, 4);
  if (ios != 0) return none();
  const std::string_view tagv(tag, 4);
  if (tagv == "XXCR") {
    // The creation header of a Header Array file: read through the file's header index, which a
    // file opened as plain binary records does not have (it then gives no creation information).
    if (har_files::unit_headers(inun) == nullptr) return none();
    vzrew(inun, errmes);
    return header_path();
  }
  if (tagv != "CREI") return none();
  char rec[214];
  std::memset(rec, ' ', sizeof rec);
  ios = vz::io::read_record(inun, rec, sizeof rec);
  if (ios == vz::io::ios_end_of_file) return read_failure(ios);
  if (ios != 0) {
    // The older layout: the second record without the time and date.
    vzrew(inun, errmes);
    ios = vz::io::read_record(inun, tag, 4);
    if (ios != 0) return none();
    if (std::string_view(tag, 4) != "CREI") {
      errmes = "E-Expected CREI";
      termination::error_stop("RCREPW", errmes.view(), termination::prog_err_id);
      return;
    }
    std::memset(rec, ' ', sizeof rec);
    ios = vz::io::read_record(inun, rec, 144);
    if (ios != 0) return read_failure(ios);
    if (!blank_prefix(rec)) return;
    c[0] = std::string_view(rec + 4, 70);
    c[1] = std::string_view(rec + 74, 70);
    c[2].clear();
    return echo(false);
  }
  if (!blank_prefix(rec)) return;
  for (std::size_t k = 0; k < 3; ++k) c[k] = std::string_view(rec + 4 + 70 * k, 70);
  echo(false);
}

void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate,
            std::string_view header, std::string_view lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRTMDT");
  if (tmdate.size() != 40) {
    errmes = "E-Unexpected TMDATE length";
    termination::error_stop("WRTMDT", errmes.view(), termination::prog_err_id);
    return;
  }
  if (filtyp == "unformatted") {
    const bool xx = header.size() >= 2 && (header[0] == 'X' || header[0] == 'x') &&
                    (header[1] == 'X' || header[1] == 'x');
    if (xx) vzbas1_variables::putcv_write_log_report = false;
    std::array<vz::ftext<40>, 1> a{vz::ftext<40>(tmdate)};
    putcv(outun, header, vz::text_array(a), 1, 1, 1, 40, lname, errmes);
    vzbas1_variables::putcv_write_log_report = true;
  } else if (filtyp == "formatted") {
    std::int32_t ios = vz::io::write_line(outun, header);
    if (ios == 0) ios = vz::io::write_line(outun, tmdate);
    if (ios != 0) termination::error_stop("WRTMDT", errmes.view(), termination::write_err_id, ios, outun);
  } else {
    errmes = "E-Unexpected FILTYP";
    termination::error_stop("WRTMDT", errmes.view(), termination::prog_err_id);
  }
}

void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found,
            vz::text_field tmdate, vz::text_field lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDTMDT");
  found = false;
  if (tmdate.size() != 40) {
    errmes = "E-Unexpected TMDATE length";
    termination::error_stop("RDTMDT", errmes.view(), termination::prog_err_id);
    return;
  }
  tmdate.assign("??");
  lname.assign("?");
  if (filtyp == "unformatted") {
    found = har_files::file_has_header(rdunit, header);
    if (found) {
      std::array<vz::ftext<40>, 1> a;
      getcvc(rdunit, header, a, 1, 1, 1, 40, lname, errmes);
      tmdate.assign(a[0].view());
    }
  } else if (filtyp == "formatted") {
    vzrew(rdunit, errmes);
    if (header.size() >= 80) {
      errmes = "E-TEMPLN too short";
      termination::error_stop("RDTMDT", errmes.view(), termination::prog_err_id);
      return;
    }
    std::string line;
    for (;;) {
      std::int32_t ios = vz::io::read_line(rdunit, line);
      if (ios == vz::io::ios_end_of_file) return;
      if (ios != 0) {
        termination::error_stop("RDTMDT", errmes.view(), termination::read_err_id, ios, rdunit);
        return;
      }
      if (!vz::text_equal(std::string_view(line).substr(0, std::min(line.size(), header.size())), header) ||
          vz::trim_right(std::string_view(line)).size() > vz::trim_right(header).size())
        continue;
      found = true;
      ios = vz::io::read_line(rdunit, line);
      if (ios != 0) {
        termination::error_stop("RDTMDT", errmes.view(),
                                ios == vz::io::ios_end_of_file ? termination::end_in_read_err_id
                                                               : termination::read_err_id,
                                ios, rdunit);
        return;
      }
      tmdate.assign(line);
      return;
    }
  } else {
    errmes = "E-Unexpected FILTYP";
    termination::error_stop("RDTMDT", errmes.view(), termination::prog_err_id);
  }
}

void setishaifmaybe(std::int32_t thisunit, std::string_view, vz::errmes_t& errmes) {
  VZ_ROUTINE("SetIsHAIfMaybe");
  vz::ftext<2> wtype;
  vzflwt("rd", thisunit, wtype, errmes);
  if (wtype == "ha") vzbas1_procedures::setvzishafile(thisunit, true, errmes);
}
