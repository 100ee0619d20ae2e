#include "command/stmt_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "command/cmf_numbers.hpp"
#include "command/cmf_reader.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/conversions.hpp"
#include "core/kvdebg.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string quoted(std::string_view s) { return "\"" + std::string(vz::trim_right(s)) + "\""; }

}  // namespace

void cmpsc(std::string_view keywd, char exval, std::int32_t wrdno, bool& found, vz::text_field cval,
           std::int32_t& ival, float& rval, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMPSC");
  const char* me = "CMPSC";
  cval.clear();
  ival = -1;
  rval = -1.0F;
  found = false;
  for (;;) {
    std::int32_t number = 0;
    cmgnck(keywd, number, errmes);
    if (vz::is_error(errmes) || number == 0) return;
    const std::int32_t start = std::abs(vzcm::cmst(number));
    if (found) {
      cmsep("sm", number, start, errmes);
      vz_output::vz_to_out('t', 0, "%% Found more than one command beginning with \\\\n '", vz::trim_right(keywd),
                           "'\\\\n Only one such statement is allowed in a Command file.");
      return termination::stop(me, "E-Repeated command not allowed here", termination::user_err_id, errmes);
    }
    found = true;
    std::string word(256, ' ');
    std::int32_t nextp = 0;
    cmgnwc(number, 1, wrdno - 1, word, nextp, errmes);
    if (vz::is_error(errmes)) return;
    const std::string_view w = vz::trim_right(word);
    const std::int32_t marker = start + static_cast<std::int32_t>(keywd.size()) + 1;
    switch (exval) {
      case 'c':
        if (w == ";") {
          cmsep("sm", number, marker, errmes);
          vz_output::vz_to_out('t', 0, "Expected word after \\\\b", quoted(keywd), ".");
          return termination::stop(me, "E-Expected word in Command file statement", termination::user_err_id, errmes);
        }
        cval.assign(w);
        break;
      case 'i': {
        bool alldigits = false, toolarge = false;
        std::string mess;
        std::int32_t v = -1;
        cmf_numbers::read_whole(number, marker, w, alldigits, toolarge, mess, v, errmes);
        if (vz::is_error(errmes)) return;
        if (!alldigits) {
          cmsep("sm", number, marker, errmes);
          vz_output::vz_to_out('t', 0, "Expected integer after \\\\b", quoted(keywd), ".");
          return termination::stop(me, "E-Expected integer in Command file statement", termination::user_err_id,
                                   errmes);
        }
        if (toolarge) {
          cmsep("sm", number, marker, errmes);
          vz_output::vz_to_out('t', 0, "  After ", quoted(keywd), ", ", mess, ".");
          vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", errmes);
          return termination::stop(me, "E-Integer is too large", termination::user_err_id, errmes);
        }
        ival = v;
        break;
      }
      case 'r': {
        float v = 0.0F;
        const bool isok = cmf_numbers::read_real(number, marker, w, v, errmes);
        if (vz::is_error(errmes)) return;
        if (!isok) {
          cmsep("sm", number, marker, errmes);
          vz_output::vz_to_out('t', 0, "Expected real number after \\\\b", quoted(keywd), ".");
          return termination::stop(me, "E-Expected real number in Command file statement", termination::user_err_id,
                                   errmes);
        }
        rval = v;
        break;
      }
      default:
        errmes = "E-Unexpected EXVAL";
        termination::error_stop(me, errmes.view(), termination::prog_err_id);
        return;
    }
    cmexwd(";", 1, wrdno, number, nextp, errmes);
    if (vz::is_error(errmes)) return;
  }
}

void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found, char& value,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("CMPSOC");
  std::string word(256, ' ');
  std::int32_t ival = 0;
  float rval = 0.0F;
  cmpsc(keywd, 'c', wrdno, found, word, ival, rval, errmes);
  if (!found || vz::is_error(errmes)) return;
  for (char o : opts) {
    if (lower(o) == lower(word[0])) {
      value = o;
      return;
    }
  }
  const std::string_view w = vz::trim_right(word);
  vz_output::vz_to_out('t', 0, "\\\\n %% Unexpected word number ", m_str::str_from_int(wrdno), " ", quoted(w),
                       " in Command file\\\\n    statement beginning ", quoted(keywd), ".");
  // What the statement takes there; the message stays the cause over the references below.
  if (const std::string takes = accepted_words(keywd, wrdno, opts); !takes.empty())
    vz_output::vz_to_out_1('t', 0, "    It takes " + takes + " there.");
  vz::run_cause::hold();
  vzmanref::manreftt("vzd3.18", "[See VZD-3 for allowed options for this statement.]", errmes);
  vzmanref::manreftt("vzd3.14", "[See chapter 14 of VZD-3]", errmes);
  errmes = "E-Unexpected option " + std::string(w) + " in Command file statement";
  termination::error_stop("CMPSOC", errmes.view(), termination::user_err_id);
}

void cmpyn(std::string_view keywd, std::string_view ymes, std::string_view nmes, bool& log, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMPYN");
  const auto wrdno = static_cast<std::int32_t>(std::count(keywd.begin(), keywd.end(), ' ')) + 3;
  bool found = false;
  char ch = ' ';
  cmpsoc(keywd, wrdno, "yn", found, ch, errmes);
  if (!found || vz::is_error(errmes)) return;
  std::string text;
  if (ch == 'y') {
    log = true;
    text = vz::trim_right(ymes);
  } else if (ch == 'n') {
    log = false;
    if (!vz::trim_right(nmes).empty()) {
      text = vz::trim_right(nmes);
    } else {
      std::string y(vz::trim_right(ymes));
      if (!y.empty()) {
        char& c = y[0];
        if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c + 32);
        } else if (c >= 'a' && c <= 'z') {
          c = static_cast<char>(c - 32);
        }
      }
      text = "Not " + y;
    }
  } else {
    errmes = "E-Unexpected CH";
    termination::error_stop("CMPYN", errmes.view(), termination::prog_err_id);
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n (", text, ".)");
}

void cmdbop(vz::errmes_t& errmes) {
  VZ_ROUTINE("CMDBOP");
  const char* me = "CMDBOP";
  const std::string_view phrase = "debug options =";
  std::int32_t number = 0;
  cmgnck(phrase, number, errmes);
  if (vz::is_error(errmes)) return;
  if (number != 0) {
    const std::int32_t marker = std::abs(vzcm::cmst(number)) + 1;
    std::int32_t count = 0;
    std::int32_t p = 1;
    std::int32_t skip = 3;
    for (;;) {
      std::string word(256, ' ');
      std::int32_t nextp = 0;
      cmgnwc(number, p, skip, word, nextp, errmes);
      if (vz::is_error(errmes)) return;
      p = nextp;
      skip = 0;
      const std::string_view w = vz::trim_right(word);
      if (w == ";") break;
      bool isint = false, toolarge = false;
      std::string mess;
      std::int32_t v = 0;
      cmf_numbers::read_whole(number, marker, w, isint, toolarge, mess, v, errmes, true);
      if (vz::is_error(errmes)) return;
      if (!isint || toolarge || v < 1) {
        cmsep("sm", number, marker, errmes);
        vz_output::vz_to_out_1('t', 0, " %% Positive integer debug options expected but not found.");
        return termination::stop(me, "E-integer debug options expected", termination::user_err_id, errmes);
      }
      if (v > kvdebg::mmdebg) {
        cmsep("sm", number, marker, errmes);
        vz_output::vz_to_out('t', 0, " %% Debug options cannot exceed ", m_str::str_from_int(kvdebg::mmdebg), ".");
        return termination::stop(me, "E-debug option too large", termination::user_err_id, errmes);
      }
      kvdebg::debg(v) = 1;
      ++count;
    }
    if (count == 0) {
      cmsep("sm", number, marker, errmes);
      vz_output::vz_to_out_1('t', 0, " %% No debug options listed.");
      return termination::stop(me, "E-No debug options listed", termination::user_err_id, errmes);
    }
    vz_output::vz_to_out('t', 0, "(", m_str::str_from_int(count), " debug options set.)");
  }
  std::int32_t second = 0;
  cmgnck(phrase, second, errmes);
  if (second != 0 && number != 0) {
    vz_output::vz_to_out_1('t', 0,
                           "\\\\n %% Only one \"debug options = ... ;\" statement is allowed in a Command file.");
    return termination::stop(me, "E-Two 'DEBUG OPTIONS =' statements", termination::user_err_id, errmes);
  }
}
