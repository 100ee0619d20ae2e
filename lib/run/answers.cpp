#include "run/answers.hpp"

#include <array>
#include <string>

#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/os_seam.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "run/line_scan.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "core/vzjobs.hpp"

namespace vz::answer_lines {
namespace {

struct line_record {
  char svech = ' ';
  std::int32_t svelno = 0;
  std::int32_t svecno = 0;
  std::int32_t svecur = 0;
};
std::array<line_record, 2> slots;

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void reset() { slots = {}; }

line_record& slot_of(char issti) { return slots[issti == 'n' ? 0 : 1]; }

}  // namespace vz::answer_lines

namespace {

constexpr std::int32_t terminal_line_max = 512;
constexpr std::int32_t answer_max = 500;

using vz_output::say;

std::int32_t constant(std::string_view key) {
  std::int32_t v = 0;
  vz::errmes_t e;
  vzbnf1(key, v, e);
  return v;
}

std::string_view str_int(std::int64_t v, std::string& keep) {
  keep = std::to_string(v);
  return keep;
}

// Length without trailing blanks, at least 1.
std::int32_t line_length(std::string_view s) {
  const auto n = static_cast<std::int32_t>(vz::trim_right(s).size());
  return n < 1 ? 1 : n;
}

void control_stop(vz::errmes_t& errmes) {
  errmes = "E-Control character in Stored-input file/terminal input";
  termination::error_stop("VZINC2", errmes.view(), termination::user_err_id);
}

}  // namespace

void vzstil(std::string_view action, char issti, char& errch, std::int32_t& errlno,
            std::int32_t& errcno, std::int32_t& curlno, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSTIL");
  auto& r = vz::answer_lines::slot_of(issti);
  const char a = action.empty() ? ' ' : action[0];
  if (a == 'b' && action.size() <= 1) {
    vz::answer_lines::reset();
  } else if (a == 's' && action.size() <= 1) {
    r.svech = errch;
    r.svelno = errlno;
    r.svecno = errcno;
  } else if (a == 'i' && action.size() <= 1) {
    curlno = ++r.svecur;
  } else if (a == '?' && action.size() <= 1) {
    errch = r.svech;
    errlno = r.svelno;
    errcno = r.svecno;
    curlno = r.svecur;
  } else if (a == 'L' && action.size() <= 1) {
    curlno = r.svecur;
  } else {
    errmes = "E-Unexpected ACTION=" + std::string(action);
    termination::error_stop("VZSTIL", errmes.view(), termination::prog_err_id);
  }
}

void vzcpmt(vz::errmes_t& errmes) {
  vz::ftext<7> opsys;
  vzwopsys(opsys, errmes);
  if (opsys == "windows") vz_output::vz_to_out_1('t', 0, "\\\\n ");
}

void vzinc2(std::int32_t readun, vz::text_field chstr, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINC2");
  doneok = false;
  const char tab = static_cast<char>(constant("tab"));
  const char ctrlz = static_cast<char>(constant("ctrlz"));
  const bool terminal = readun == 0;
  bool isrec = false;
  vzrec(isrec, errmes);

  std::string raw;
  vz::ftext<terminal_line_max> line;
  std::string keep;
  for (;;) {
    char issti = 'n';
    std::int32_t stiun = 0;
    if (!terminal) {
      std::int32_t maxlen = constant("max read length");
      if (maxlen > terminal_line_max) maxlen = terminal_line_max;
      const std::int32_t ios = vz::io::read_line(readun, raw);
      if (ios != 0) {
        say("\\\\n Error reading from file.");
        if (isrec) return;
        termination::error_stop("VZINC2", errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      if (static_cast<std::int32_t>(raw.size()) > maxlen) raw.resize(static_cast<std::size_t>(maxlen));
      line = raw;
    } else {
      std::int32_t curlno = 0;
      for (;;) {
        vzcpmt(errmes);
        vzsti(issti, stiun, errmes);
        char ch = ' ';
        std::int32_t l1 = 0, c1 = 0;
        vzstil("i", issti, ch, l1, c1, curlno, errmes);
        if (issti == 'n') {
          if (!vz::os::read_terminal_line(raw)) {
            say("\\\\n  **STOP since end of file reached during\\\\n    a read statement from "
                "default input unit *.");
            errmes = "E--END OF FILE DURING READ";
            termination::error_stop("VZINC2", errmes.view(), termination::user_err_id);
            return;
          }
          break;
        }
        if (issti != 'a' && issti != 'u') {
          errmes = "E-Unexpected ISSTI";
          termination::error_stop("VZINC2", errmes.view(), termination::prog_err_id);
          return;
        }
        const std::int32_t ios = vz::io::read_line(stiun, raw);
        if (ios == 0) break;
        if (ios != vz::io::ios_end_of_file) {
          say("\\\\n Error reading your input.");
          if (isrec) {
            say("\\\\n Please input it again.");
            continue;
          }
          termination::error_stop("VZINC2", errmes.view(), termination::inp_non_recov_err_id);
          return;
        }
        if (issti == 'u') {
          errmes = "E--END OF FILE DURING READ";
          termination::error_stop("VZINC2", errmes.view(), termination::end_in_read_err_id, ios,
                                  stiun);
          return;
        }
        // The incomplete Stored-input file has run out: the keyboard takes over, and the answers
        // typed from now on are added to that same file.
        vzssti('n', 0, errmes);
        vzssif(true, stiun, errmes);
        char logch = 'n';
        std::int32_t logun = 0;
        vzlog(logch, logun, errmes);
        if (logch != 'n') vzslog(true, logun, 'b', errmes);
        bool endok = false;
        endseq(stiun, "formatted", endok, errmes);
        if (!endok) errmes = "E-ENDSEQ failed";
        vziefn(0, stiun, "Finished reading incomplete Stored-input file", errmes);
        say("\\\\n  Please respond to the previous prompt and to all that follow.\\\\n  Your "
            "answers will be added to this Stored-input file.");
      }
      if (static_cast<std::int32_t>(raw.size()) > terminal_line_max)
        raw.resize(static_cast<std::size_t>(terminal_line_max));
      line = raw;

      // Control characters.
      const std::int32_t len = line_length(line.view());
      const char* source =
          issti == 'n' ? "terminal data (or input file)" : "Stored-input file";
      char savech = ' ';
      std::int32_t savl = 0, savc = 0, cur = 0;
      vzstil("?", issti, savech, savl, savc, cur, errmes);
      if (savech == ctrlz && !line.blank()) {
        std::string k1, k2;
        vz_output::vz_to_out('t', 0, "\\\\n %% Found a Control-Z character in the ", source,
                             "\\\\n   at character position ", str_int(savc, k1), " in line ",
                             str_int(savl, k2),
                             ".\\\\n   Please remove this character and try again.\\\\n");
        say("[Having such a character before the end of the file will  confuse some compilers "
            "and editors.]\\\\n");
        control_stop(errmes);
        return;
      }
      vz::ftext<terminal_line_max> cleaned;
      bool anycc = false;
      std::int32_t fstpos = 0;
      vzrmcc(line.sub(1, static_cast<std::size_t>(len)), std::string(1, tab), "",
                               cleaned, anycc, fstpos, errmes);
      if (anycc) {
        const char bad = line.at(static_cast<std::size_t>(fstpos));
        if (bad == ctrlz && fstpos == len) {
          char b = bad;
          std::int32_t l1 = curlno, c1 = fstpos, cu = 0;
          vzstil("s", issti, b, l1, c1, cu, errmes);
        } else {
          std::string k1, k2, k3;
          const std::string shown(cleaned.trimmed());
          if (bad == ctrlz) {
            vz_output::vz_to_out('t', 0, "\\\\n %% Found a Control-Z character in the ", source,
                                 "\\\\n   at character position ", str_int(fstpos, k1),
                                 " in line ", str_int(curlno, k2), " \\\\n", shown,
                                 "\\\\n   Please remove this character and try again.\\\\n");
            say("[Having such a character before the end of the file will  confuse some "
                "compilers and editors.]\\\\n");
          } else {
            vz_output::vz_to_out('t', 0, "\\\\n %% Found a Control Character in the ", source,
                                 "\\\\n   at character position ", str_int(fstpos, k1),
                                 " in line ", str_int(curlno, k2), "\\\\n", shown,
                                 "\\\\n   Please remove this character and try again.\\\\n");
            vz_output::vz_to_out('t', 0, "   [The offending character has ICHAR value ",
                                 str_int(static_cast<unsigned char>(bad), k3), ".]\\\\n");
          }
          control_stop(errmes);
          return;
        }
      }
      line = cleaned;

      // Echo, and the copy on the SIF file.
      const std::string echo(vz::trim_right(line.sub(1, static_cast<std::size_t>(len))));
      say(echo.empty() ? std::string_view(" ") : std::string_view(echo));
      bool sif = false;
      std::int32_t sifun = 0;
      vzsif(sif, sifun, errmes);
      if (sif) vz_output::vz_to_out_1('f', sifun, echo.empty() ? std::string(" ") : echo);
    }

    // The comment is looked for in the line up to its last non-blank character.
    std::int32_t newlen = 0;
    vzisex(vz::text_field(line.data(), static_cast<std::size_t>(line_length(line.view()))),
                             newlen, errmes);
    if (newlen == 0) continue;  // a comment line: the next line is read
    chstr.assign(line.sub(1, static_cast<std::size_t>(newlen)));
    if (terminal && newlen > answer_max) {
      std::string k1, k2;
      vz_output::vz_to_out('t', 0,
                           "\\\\n %% Problem reading input from terminal (or STI file).\\\\n  "
                           "Maximum number of characters accepted is ",
                           str_int(answer_max, k1), " but\\\\n   input line has at least ",
                           str_int(newlen, k2), " non-comment characters.\\\\n");
      errmes = "E-Terminal input too long";
      termination::error_stop("VZINC2", errmes.view(), termination::user_err_id);
      return;
    }
    doneok = true;
    return;
  }
}

void vzincs(vz::text_field chstr, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINCS");
  bool doneok = false;
  vzinc2(0, chstr, doneok, errmes);
  if (!doneok) {
    errmes = "E-DONEOK problem";
    termination::error_stop("VZINCS", errmes.view(), termination::prog_err_id);
  }
}

void chcs1(char orig, char& final_char, vz::errmes_t&) {
  if (orig >= 'a' && orig <= 'z') {
    final_char = static_cast<char>(orig - 'a' + 'A');
  } else if (orig >= 'A' && orig <= 'Z') {
    final_char = static_cast<char>(orig - 'A' + 'a');
  } else {
    final_char = orig;
  }
}

void chcs(std::string_view orig, vz::text_field final_text, vz::errmes_t& errmes) {
  for (std::size_t i = 0; i < orig.size() && i < final_text.size(); ++i)
    chcs1(orig[i], final_text.data()[i], errmes);
}

void ansck(vz::text_field choice, std::string_view chlist, vz::errmes_t& errmes) {
  tsteqi(static_cast<std::int32_t>(choice.size()), 1, "E 1 130", errmes);
  if (choice.size() != 1) return;
  for (;;) {
    vzincs(choice, errmes);
    const char c = choice.data()[0];
    if (chlist.find(c) != std::string_view::npos) return;
    char swapped = c;
    chcs1(c, swapped, errmes);
    if (chlist.find(swapped) != std::string_view::npos) {
      choice.data()[0] = swapped;
      return;
    }
    vz_output::vz_to_out('t', 0, " Your choice '", choice.trimmed(),
                         "' is not one of those expected.");
    if (chlist.size() <= 20) {
      say(" Your choice must be one of the following:");
      std::string l;
      for (char ch : chlist) {
        l += "  ";
        l += ch;
      }
      say(vz::trim_right(l));
    }
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) {
      errmes = "E-Unexpected choice in batch";
      termination::error_stop("ANSCK", errmes.view(), termination::user_err_id);
      return;
    }
    say("Please enter your choice again.");
  }
}
