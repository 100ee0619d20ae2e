#include "command/data_files.hpp"

#include <algorithm>
#include <string>

#include "command/cmf_reader.hpp"
#include "command/data_files_phases.hpp"
#include "command/domain_marker.hpp"
#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/servant_files.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "command/stmt_access.hpp"
#include "run/history_text.hpp"
#include "run/gams_text.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/file_names.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_close.hpp"
#include "model/kxkvcom1.hpp"
#include "run/answers.hpp"
#include "run/cmf_keys.hpp"
#include "run/cmf_root.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace kvoadf_detail {

using vz_output::say;

bool same_name(std::string_view a, std::string_view b, std::int32_t csen) {
  const std::string_view x = vz::trim_right(a), y = vz::trim_right(b);
  if (csen != 0) return x == y;
  return vz::equal_ignoring_case(x, y);
}

std::string underline(std::size_t n) { return " " + std::string(n > 1 ? n - 1 : 0, '-'); }

std::string report_line(std::int32_t n, std::string_view form, std::string_view use, std::string_view lname) {
  std::string line(45, ' ');
  auto put = [&](std::size_t col, std::string_view t) {
    for (std::size_t k = 0; k < t.size() && col - 1 + k < line.size(); ++k) line[col - 1 + k] = t[k];
  };
  put(1, "Lfile ");
  put(7, std::to_string(n) + " =");
  put(15, form);
  put(20, use);
  put(28, vz::trim_right(lname));
  return line;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool next_file_statement(std::string_view keyword, std::int32_t name_word, std::int32_t& number, std::int32_t& start,
                         std::int32_t& p, std::int32_t& nextp, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  number = 0;
  cmgnck(keyword, number, errmes);
  if (number == 0) return true;
  start = std::abs(vzcm::cmst(number));
  vz::ftext<512> word;
  nextp = 0;
  cmgnwc(number, 1, name_word, word, nextp, errmes);
  bool found = false;
  p = 0;
  if (numfl > 0) gicfd(word.trimmed(), mmnfl, fllnam, 1, numfl, found, p, errmes);
  if (found) return true;
  cmsep("sm", number, start, errmes);
  say("\\\\n %% Unknown logical file name '" + std::string(word.trimmed()) + "'.");
  termination::stop("KVOADF", "E-Unknown logical file name", 15500, errmes);
  return false;
}

bool file_name_given(vz::text_field name, std::int32_t number, std::int32_t start, std::string_view phrase,
                     vz::errmes_t& errmes) {
  if (vz::trim_right(name.view()) != ";") return true;
  cmsep("sm", number, start + static_cast<std::int32_t>(phrase.size()) + 1, errmes);
  say(" %% Expected a file name after " + quoted(phrase) + ".");
  name.clear();
  termination::stop("KVOADF", "E-Expected file name in Command file statement", 15500, errmes);
  return false;
}

bool version_named_once(std::int32_t p, std::int32_t slot, std::int32_t number, std::int32_t start,
                        std::string_view version, std::string_view what, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (afn(p, slot).blank()) return true;
  cmsep("sm", number, start, errmes);
  say("\\\\n %% Name of " + std::string(version) + " version of file '" + std::string(fllnam(p).trimmed()) +
      "'\\\\n  has been specified twice on the Command file.");
  termination::stop("KVOADF", "E-" + std::string(what) + " file name specified twice", 15500, errmes);
  return false;
}

}  // namespace kvoadf_detail

namespace {

using namespace kvoadf_detail;
using namespace kxkvcom1;

// The statement that names a new data file of the logical name: its "file" statement, or the extra
// FILE statement that declares it ("xfile (new) out1 "out1.har" ;").
std::string naming_statement(std::string_view lname) {
  std::string st = run_file_names::statement_beginning("file " + std::string(lname) + " =");
  return st.empty() ? run_file_names::statement_with("xfile", lname) : st;
}

// Phase 1a: the "file" statements.
bool file_statements(setup& su, vz::errmes_t& errmes) {
  for (;;) {
    std::int32_t number = 0, start = 0, p = 0, nextp = 0;
    if (!next_file_statement("file", 1, number, start, p, nextp, errmes)) return false;
    if (number == 0) return true;
    if (!version_named_once(p, 1, number, start, "original", "Original", errmes)) return false;
    cmgnwc(number, 1, 3, afn(p, 1), nextp, errmes);
    if (!file_name_given(afn(p, 1), number, start, "file " + std::string(fllnam(p).trimmed()) + " =", errmes))
      return false;
    vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), afn(p, 1), errmes, vzcm::statement(number));
    if (fltyp(p) == "wuv") {
      say("\\\\n %% For information only. Logical file '" + std::string(fllnam(p).trimmed()) +
          "' is only to hold updated");
      say(" values.  Thus a statement of the form\\\\n  " +
          quoted("file " + std::string(fllnam(p).trimmed()) + " = ... ;") + "\\\\n is not needed in your Command file.");
      afn(p, 1).clear();
    }
  }
}

// The name conflict of an old and a new logical file (any other entry of the other type whose
// name is known); the lines of the conflict and the stop. False after a stop.
bool no_conflict(std::int32_t i, const setup& su, std::int32_t upto, vz::errmes_t& errmes) {
  for (std::int32_t j = 1; j <= upto; ++j) {
    if (j == i || !flsm(j) || fltyp(j) == fltyp(i) || afn(j, 1).blank()) continue;
    if (fltyp(j) != "old" && fltyp(j) != "new") continue;
    if (!same_name(afn(j, 1).view(), afn(i, 1).view(), su.csen)) continue;
    say("\\\\n %% The same name has been given for files with\\\\n  logical names '" +
        std::string(fllnam(i).trimmed()) + "' and '" + std::string(fllnam(j).trimmed()) + "'.");
    say(" You must change one of these since one is for\\\\n  an existing file and the other for a new file.");
    termination::stop("KVOADF", "E-File name conflict", 15500, errmes);
    return false;
  }
  return true;
}

// Phase 1b: the original and new files.
bool original_files(kvoadf_settings& s, setup& su, vz::errmes_t& errmes) {
  std::int32_t& rdun = kvrun1::rdun;
  std::int32_t& wrun = kvrun1::wrun;
  std::int32_t& lfnord = kvrun1::lfnord;
  for (std::int32_t i = 1; i <= numfl; ++i) {
    if (!flsm(i)) continue;
    const bool isold = fltyp(i) == "old", isnew = fltyp(i) == "new";
    if (isnew && (!s.pgdowr || mslave::isslave)) continue;
    if (fltyp(i) == "wuv") continue;
    bool known = false;
    if (flstat(i) == "a") {
      afn(i, 1) = flanam(i).view();
      known = true;
    } else if (su.iscmdf) {
      known = true;
      if (afn(i, 1).blank()) {
        say("\\\\n %% No name has been given to data file with logical name '" + std::string(fllnam(i).trimmed()) + "'.");
        say(" (Put a statement of the form\\\\n  " + quoted("file " + std::string(fllnam(i).trimmed()) + " = <file_name> ;") +
            "\\\\n in your Command file.)");
        termination::stop("KVOADF", "E-One data file not named", 15500, errmes);
        return false;
      }
    }
    std::int32_t unit = 0;
    if (isold) {
      if (lfnord != 0) {
        clseq(rdun, "keep", errmes);
        afs(lfnord, 1) = "k";
        lfnord = 0;
      }
      unit = rdun;
    } else if (isnew) {
      unit = wrun;
    } else {
      termination::stop("KVOADF", "E-Unexpected FLTYP", termination::prog_err_id, errmes);
      return false;
    }
    const std::string lname(fllnam(i).trimmed().empty() ? std::string_view(" ") : fllnam(i).trimmed());
    const std::size_t l1 = lname.size();
    const char form = flfm(i).at(1);
    const std::string_view ftype = form == 'h' ? "header" : "formatted";
    if (known) {
      say("\\\\n (Data file with logical name '" + lname + "')");
      kvcfn(mmnfl, afn, i, 1, errmes);
      if (isold) su.afnorig1[static_cast<std::size_t>(i)] = afn(i, 1);
      if (mslave::isslave) continue;
      // An old and a new file of one name: refused before anything is opened, so that the
      // existing file is never replaced.
      if (!no_conflict(i, su, numfl, errmes)) return false;
      if (isnew) kvchnew(afn(i, 1).view(), "data file", errmes, naming_statement(fllnam(i).trimmed()));
      bool openok = false;
      // Opening a Header Array file reads it through: a damaged file is an error of its statement.
      const bool named_here = su.iscmdf && flstat(i) != "a";
      if (named_here) statement_in_hand("file " + lname);
      opflpn(unit, afn(i, 1).trimmed(), isold ? "old" : "new", ftype, openok, errmes);
      if (named_here && openok) {
        statement_out_of_hand();
        // A header missing from the file later is an error of this statement too.
        vz::run_cause::file_named_at(afn(i, 1).trimmed(), command_file_name(), statement_line("file " + lname));
      }
      if (!openok) {
        // The statement that names the file, in the LOG and as the place of the error.
        if (su.iscmdf && flstat(i) != "a") {
          if (const std::int32_t line = statement_line("file " + lname); line > 0) {
            say("  " + command_line_note(line));
            vz::run_cause::at_command_line(command_file_name(), line, false);
          }
        }
        termination::stop("KVOADF", "E-File not opened", 15500, errmes);
        return false;
      }
    } else {
      say((isold ? "\\\\n ORIGINAL DATA FILE WITH LOGICAL NAME '" : "\\\\n NEW DATA FILE WITH LOGICAL NAME '") + lname +
          "'");
      say(underline((isold ? 40 : 35) + l1));
      bool openok = false;
      if (form == 'h') {
        opfile(unit, isold ? "old" : "new", "header", afn(i, 1), openok, errmes);
        if (!openok) {
          termination::stop("KVOADF", "E-Unable to open original data file", 15500, errmes);
          return false;
        }
      } else {
        bool terminal = false;
        for (;;) {
          say(" Please input the full name (including suffix) of this file, or");
          say("  enter a carriage-return to make this the terminal.");
          vzincs(afn(i, 1), errmes);
          if (afn(i, 1).blank()) {
            terminal = true;
            break;
          }
          if (isnew) kvchnew(afn(i, 1).view(), "data file", errmes, naming_statement(fllnam(i).trimmed()));
          opflpn(unit, afn(i, 1).trimmed(), isold ? "old" : "new", "formatted", openok, errmes);
          if (openok) break;
          say("\\\\n Unable to open this.");
          bool tryag = false;
          vzdfnm(tryag, errmes);
          if (!tryag) {
            termination::stop("KVOADF", "E-File not opened", 15500, errmes);
            return false;
          }
        }
        if (terminal) continue;
      }
    }
    if (isold)
      input_guard::protect(afn(i, 1).view(), "data file",
                           run_file_names::statement_beginning("file " + std::string(fllnam(i).trimmed()) + " ="));
    if (isold && form == 'h') domain_marker::warn_if_marked(unit, afn(i, 1).trimmed(), lname);
    if (isold && vzcvnm::convch == 'y') {
      afn(i, 1) = vzcvnm::convnm;
      fltempcopy(i) = "y";
      vzuni2("nottempc", rdun, "      ", errmes);
    }
    if (!no_conflict(i, su, i - 1, errmes)) return false;
    afs(i, 1) = isold ? "r" : "w";
    if (su.isrpt) {
      const std::int32_t n = ++niouf::nioufl;
      vz_output::vz_to_out_1('f', su.rptun,
                             m_str::str(report_line(n, form == 'h' ? "HA  " : "text", isold ? "input  " : "output ",
                                                    fllnam(i).view())));
      if (isold && su.iscmdf) {
        const vz::ftext<512>& given = su.afnorig1[static_cast<std::size_t>(i)];
        if (given.blank()) {
          termination::stop("KVOADF", "E-AFNOrig1 is blank", termination::prog_err_id, errmes);
          return false;
        }
        vz_output::vz_to_out('f', su.rptun, "File ", std::to_string(n), " = ", given.trimmed());
      } else {
        vzfnrp("File " + std::to_string(n), unit, errmes);
      }
    }
    if (isold) {
      lfnord = i;
    } else {
      if (form == 'g') txtbgf("top", wrun, errmes);
      wrcref(wrun, s.prognv, form == 'h' ? "header" : "print", errmes);
      if (form == 'h') {
        clnwhf(wrun, "keep", errmes);
      } else {
        clseq(wrun, "keep", errmes);
      }
      afs(i, 1) = "d";
    }
  }
  if (lfnord > 0) {
    clseq(rdun, "keep", errmes);
    afs(lfnord, 1) = "k";
    lfnord = 0;
  }
  return true;
}

}  // namespace

void kvoadf(kvoadf_settings& s, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOADF");
  setup su;
  vzbnf1("case-sensitive file names", su.csen, errmes);
  if (!s.anyinu) {
    s.suvfi = false;
    s.suvfiaskedbyuser = false;
  }
  vzcmdf(su.iscmdf, errmes);
  vzrec(su.isrec, errmes);
  vzuni2("new", kvrun1::rdun, "RDUN", errmes);
  vzuni2("new", kvrun1::wrun, "WRUN", errmes);
  for (std::int32_t k = 3; k <= 9; ++k) {
    std::int32_t l = 0;
    vzsuf("ud" + std::to_string(k), su.udsuf[static_cast<std::size_t>(k)], l, errmes);
    if (k == 3) su.ludsf = l;
    if (l != su.ludsf) {
      termination::stop("KVOADF", "E-Suffix lengths not equal", 15500, errmes);
      return;
    }
  }
  if (su.iscmdf) {
    vz::ftext<512> cmffile;
    if (mslave::isslave) {
      kvrjsl("cmffile", errmes);
      cmffile = mslave::mastercmffile;
    } else {
      cmffile = vzbas1_variables::cmdfil;
    }
    kvcmrt2(cmffile.trimmed(), su.cmrtok, su.cmroot, su.lcmroot, errmes);
  }
  kvrun1::lfnord = 0;
  kvrun1::lfnowr = 0;
  kvrun1::lffowr = ' ';
  if (s.extif) {
    tstlei(numfl + 1, mmnfl, "E 1 110", errmes);
    if (vz::is_error(errmes)) {
      termination::error_stop("KVOADF", errmes.view(), termination::user_err_id);
      return;
    }
  }
  for (std::int32_t i = 1; i <= mmnfl; ++i) {
    for (std::int32_t k = 1; k <= 9; ++k) afn(i, k).clear();
    flntru(i) = 0;
  }
  vzrpt(su.isrpt, su.rptun, errmes);
  su.afnorig1.assign(static_cast<std::size_t>(std::max(mmnfl, 0)) + 1, vz::ftext<512>());

  if (numfl > 0 || s.extif) {
    if (!kvrun1::usoebc) {
      if (su.iscmdf && !file_statements(su, errmes)) return;
      if (!original_files(s, su, errmes)) return;
    }
    if (s.pgdoud) {
      if (s.doud) {
        updated_versions(s, su, errmes);
        if (vz::is_error(errmes)) return;
      }
      if (s.pgdsim) {
        intermediate_versions(s, su, errmes);
        if (vz::is_error(errmes)) return;
      }
    }
  }

  vzseci(false, errmes);
  if (su.isrpt) vz_output::vz_to_out('f', su.rptun, "Number of IOU files = ", std::to_string(niouf::nioufl));
  su.afnorig1.clear();
}
