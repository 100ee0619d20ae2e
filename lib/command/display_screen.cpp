// The display, terminal and text-file options screen.
#include <string>

#include "command/option_help.hpp"
#include "command/options_screens.hpp"
#include "run/answers.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "run/typed_answers.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

std::string digits(std::int32_t n) {
  vz::ftext<10> chint;
  std::int32_t lchint = 0;
  vz::errmes_t e;
  vzpitc(n, chint, lchint, e);
  return std::string(chint.view().substr(0, static_cast<std::size_t>(lchint)));
}

void row(bool marked, std::string_view code, std::string_view text) {
  vz::ftext<79> line(std::string("    ") + (marked ? "-->" : "   ") + " " + std::string(code) + " " +
                     std::string(text));
  vz_output::vz_to_out_1('t', 0, m_str::str(line.trimmed()));
}

}  // namespace

namespace options_screens {

selection classify(std::string_view line) {
  selection s;
  if (vz::trim_right(line).empty()) return s;
  if (line.front() == '/') {
    s.kind = selection::redraw;
  } else if (line.front() == '?') {
    s.kind = selection::help;
    s.rest = std::string(line.substr(1));
  } else {
    s.kind = selection::code;
    s.on = line.front() != '-';
    s.code_text = std::string(s.on ? line.substr(0, 3) : line.substr(1, 3));
  }
  return s;
}

void read_selection(std::string_view prompt, vz::ftext<70>& line, vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('t', 0, m_str::str(prompt));
  vzincs(line, errmes);
  if (vz::is_error(errmes)) return;
  kxtrcs(line, "LOWER", errmes);
}

}  // namespace options_screens

void kvdxo1(const display_choices& d, vz::errmes_t& /*errmes*/) {
  VZ_ROUTINE("KVDXO1");
  using vz_output::vz_to_out_1;
  vz_to_out_1('t', 0, "\\\\n\\\\n ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
  vz_to_out_1('t', 0, "\\\\n\\\\n              DISPLAY/TERMINAL/TEXT FILE OPTIONS");
  vz_to_out_1('t', 0, "              ( --> indicates those in effect )\\\\n\\\\n");
  row(d.tdws, "DWS", "Displays, terminal writes at all steps of a multi-step sim");
  row(d.ttwc, "TWC", "Terminal writes in column order");
  row(d.tdpw, "DPW", "Change page width of display file");
  row(d.tdpl, "DPL", "Change page length of display file");
  row(d.tddc, "DDC", "Change number of figures after decimal point in displays");
  row(d.tdpn, "DPN", "New page in display files only if needed");
  row(d.td1c, "D1C", "In display files, show 1-dimensional array as a column");
  row(d.tdoi, "DOI", "In display files, omit \"identical\" row messages");
  row(d.tnel, "NEL", "No element labels on ROW_ORDER or COL_ORDER text files");
  vz_to_out_1('t', 0, "\\\\n  Select an option   :  <opt>      Deselect an option      : -<opt>");
  vz_to_out_1('t', 0, "  Help for an option : ?<opt>      Help on all options     : ??");
  vz_to_out_1('t', 0, "  Redisplay options  : /           Return to other Options : Carriage return");
}

void kvcxo1(bool bat, char tsti, display_choices& d, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCXO1");
  bool draw = true;
  for (;;) {
    if (draw) kvdxo1(d, errmes);
    draw = false;
    vz::ftext<70> select;
    options_screens::read_selection("\\\\nYour selection >", select, errmes);
    if (vz::is_error(errmes)) return;
    const options_screens::selection sel = options_screens::classify(select.view());
    if (sel.kind == options_screens::selection::finish) return;
    if (sel.kind == options_screens::selection::redraw) {
      draw = true;
      continue;
    }
    if (sel.kind == options_screens::selection::help) {
      vz::ftext<69> lineop(sel.rest);
      vz::ftext<3> curopt;
      kvhxo1(lineop, 3, curopt, errmes);
      if (vz::is_error(errmes)) return;
      continue;
    }
    const bool on = sel.on;
    const std::string& code = sel.code_text;
    vz::ftext<70> mes;
    if (code == "dws") {
      d.tdws = on;
      mes = on ? "Doing displays and terminal writes at all steps" : "Not doing displays and terminal writes at all steps";
    } else if (code == "twc") {
      d.ttwc = on;
      mes = on ? "Terminal writes will be in column order" : "Terminal writes will be in row order";
    } else if (code == "dpw") {
      if (on) {
        vz_output::vz_to_out('t', 0, "\\\\n Please enter new page width (between 70 and 200).\\\\n  (Current value is ",
                             m_str::str_from_int(d.dsppw), ".)");
        vzbet(70, 200, d.dsppw, errmes);
        if (vz::is_error(errmes)) return;
        d.tdpw = true;
        mes = "Display page width changed to " + digits(d.dsppw);
      } else {
        d.tdpw = false;
        d.dsppw = d.xdsppw;
        mes = "Resetting display page width to its default value of " + digits(d.xdsppw);
      }
    } else if (code == "dpl") {
      if (on) {
        vz_output::vz_to_out('t', 0, "\\\\n Please enter new page length (at least 20).\\\\n  (Current value is ",
                             m_str::str_from_int(d.dsppl), ".)");
        vzinim(d.dsppl, 20, errmes);
        if (vz::is_error(errmes)) return;
        d.tdpl = true;
        mes = "Display page length changed to " + digits(d.dsppl);
      } else {
        d.tdpl = false;
        d.dsppl = d.xdsppl;
        mes = "Resetting display page length to its default value of " + digits(d.xdsppl);
      }
    } else if (code == "ddc") {
      if (on) {
        vz_output::vz_to_out(
            't', 0,
            "\\\\n Please enter number of figures after the decimal place (between 0 and 10).\\\\n  (Current value is ",
            m_str::str_from_int(d.dspdec), ".)");
        vzbet(0, 10, d.dspdec, errmes);
        if (vz::is_error(errmes)) return;
        d.tddc = true;
        mes = "Resetting number of figures after decimal point indisplays to " + digits(d.dspdec);
      } else {
        d.tddc = false;
        d.dspdec = d.ddec;
        mes = "Resetting number of figures after decimal point in displays to " + digits(d.ddec);
      }
    } else if (code == "dpn") {
      d.tdpn = on;
      mes = on ? "Will start a new page on display file only when needed"
               : "Each coefficient displayed will start on a new page";
    } else if (code == "d1c") {
      d.td1c = on;
      mes = on ? "Any one dimensional array will be displayed as a column"
               : "Any one dimensional array will be displayed as a row";
    } else if (code == "doi") {
      d.tdoi = on;
      mes = on ? "\"Identical\" messages will be not be given in displays" : "\"Identical\" messages will be given in displays";
    } else if (code == "nel") {
      d.tnel = on;
      mes = on ? "Element labels will be not written onROW_ORDER or COL_ORDER text files"
               : "Element labels will be written onROW_ORDER or COL_ORDER text files.";
    } else {
      vz_output::vz_to_out_1('t', 0, "\\\\n Invalid option code");
      if (!bat && tsti == 'n') continue;
      errmes = "E-Invalid option code";
      termination::error_stop("KVCXO1", errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    vz_output::vz_to_out_1('t', 0, m_str::str(mes.trimmed()));
  }
}
