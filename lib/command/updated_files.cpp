// Phase 2 of opening the data files: the updated versions. Each logical file from which updated
// data come gets an updated version in slot 2; the updated terminal data live in slot 2 of the
// extra logical file and the updated formula-initial data in suifil. Each version is named, its
// name checked against the original files and the other versions, and test-created so that a bad
// name stops the run at start-up.
#include <string>

#include "command/data_files_phases.hpp"
#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/file_names.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_keys.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace kvoadf_detail {

namespace {

using namespace kxkvcom1;

bool updated_file_statements(setup& su, vz::errmes_t& errmes) {
  for (;;) {
    std::int32_t number = 0, start = 0, p = 0, nextp = 0;
    if (!next_file_statement("updated file", 2, number, start, p, nextp, errmes)) return false;
    if (number == 0) return true;
    const std::string lname(fllnam(p).trimmed());
    if (fltyp(p) == "new") {
      cmsep("sm", number, start, errmes);
      say("\\\\n %% Logical file '" + lname + "' is a NEW file so must not\\\\n  produce updated version of it.");
      termination::stop("KVOADF", "E-Do not update NEW file", 15500, errmes);
      return false;
    }
    if (!version_named_once(p, 2, number, start, "updated", "Updated", errmes)) return false;
    cmexwd("=", 1, 3, number, nextp, errmes);
    cmgnwc(number, 1, 4, afn(p, 2), nextp, errmes);
    if (!file_name_given(afn(p, 2), number, start, "updated file " + lname + " =", errmes)) return false;
    cmexwd(";", 1, 5, number, nextp, errmes);
    vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), afn(p, 2), errmes, vzcm::statement(number));
    if (fludst(p) != "y" && fltyp(p) != "wuv") {
      say("\\\\n %% For information only. Nothing read from logical file '" + lname + "' is\\\\n " +
          " updated so an updated version of this file will not be produced.");
      say(" [Thus a statement of the form\\\\n  " + quoted("updated file " + lname + " = ... ;") +
          "\\\\n is not needed in your Command file.]");
      afn(p, 2).clear();
    }
  }
}

}  // namespace

void updated_versions(kvoadf_settings& s, setup& su, vz::errmes_t& errmes) {
  const std::int32_t terminal_entry = s.extuf ? numfl + 1 : 0;
  const std::int32_t ntodo = numfl + (s.extuf ? 1 : 0) + (s.suvfi ? 1 : 0);
  if (s.extuf) {
    // The terminal data take slot 2 of the extra logical file: the table must have room for it.
    tstlei(numfl + 1, mmnfl, "E 1 110", errmes);
    if (vz::is_error(errmes)) {
      termination::error_stop("KVOADF", errmes.view(), termination::user_err_id);
      return;
    }
  }
  if (su.iscmdf && !updated_file_statements(su, errmes)) return;
  const std::int32_t wrun = kvrun1::wrun;

  for (std::int32_t i = 1; i <= ntodo; ++i) {
    for (;;) {  // once, or again after a refused name in recovery mode
      bool usedef = false;
      const bool model_file = i <= numfl;
      const bool terminal = !model_file && i == terminal_entry;
      const bool formula_initial = !model_file && !terminal && s.suvfi && i == ntodo;
      if (model_file) {
        if (!(flsm(i) && ((fltyp(i) == "old" && fludst(i) == "y") || fltyp(i) == "wuv"))) break;
        const std::string lname(fllnam(i).trimmed().empty() ? std::string_view(" ") : fllnam(i).trimmed());
        say("\\\\n UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '" + lname + "'");
        say(underline(50 + lname.size()));
        if (su.iscmdf && afn(i, 2).blank()) {
          say("\\\\n %% No name has been given to updated data file with logical name '" + lname + "'.");
          say(" (Put a statement of the form\\\\n  " + quoted("updated file " + lname + " = <file_name> ;") +
              "\\\\n in your Command file.)");
          termination::stop("KVOADF", "E-One updated data file not named", 15500, errmes);
          return;
        }
      } else if (terminal) {
        const bool updated = fludst(i) == "y";
        if (updated) say("\\\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\\\n  READ INITIALLY FROM THE TERMINAL");
        if (su.iscmdf) {
          bool found = false;
          std::int32_t ival = 0;
          float rval = 0.0F;
          vz::ftext<512> name;
          cmpsc("updated terminal data =", 'c', 5, found, name, ival, rval, errmes);
          if (found) {
            afn(i, 2) = name;
            vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), afn(i, 2), errmes);
          }
          if (updated && !found) {
            say("\\\\n %% No name has been given to the file to hold updated versions of\\\\n   data read initially "
                "from the terminal..");
            say(" (Put a statement of the form\\\\n  " + quoted("updated terminal data = <file_name> ;") +
                "\\\\n in your Command file.)");
            termination::stop("KVOADF", "E-Updated terminal data file not named", 15500, errmes);
            return;
          }
          if (!updated && found) {
            say("\\\\n %% For information only. Nothing read from the terminal is updated\\\\n  so an updated version "
                "of terminal data will not be produced.");
            say(" [Thus a statement of the form\\\\n  " + quoted("updated terminal data = <file_name> ;") +
                "\\\\n is not needed in your Command file.]");
            afn(i, 2).clear();
          }
        }
        if (!updated) break;
      } else if (formula_initial) {
        say("\\\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\\\n  SET INITIALLY VIA FORMULA(INITIAL)s");
        usedef = true;
        if (su.iscmdf) {
          bool found = false;
          std::int32_t ival = 0;
          float rval = 0.0F;
          vz::ftext<512> name;
          cmpsc("updated formula initial data =", 'c', 6, found, name, ival, rval, errmes);
          if (found) {
            s.suifil = name;
            vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), s.suifil, errmes);
          } else if (psimmod1::dopostsimpass1) {
            if (su.cmrtok) {
              s.suifil = std::string(su.cmroot.trimmed().empty() ? std::string_view(" ") : su.cmroot.trimmed()) +
                         "-suifil.ud0";
            } else {
              s.suifil = "VZXXX.ud0";
            }
          } else {
            say("\\\\n %% No name has been given to the file to hold updated versions of\\\\n   data set initially "
                "via FORMULA(INITIAL)s..");
            say(" (Put a statement of the form\\\\n  " + quoted("updated formula initial data = <file_name> ;") +
                "\\\\n in your Command file.)");
            termination::stop("KVOADF", "E-Updated formula initial data file not named", 15500, errmes);
            return;
          }
        }
      } else {
        break;
      }

      if (su.iscmdf && !usedef) kvcfn(mmnfl, afn, i, 2, errmes);
      if (mslave::isslave) break;

      bool again = false;
      if (model_file) {
        for (std::int32_t j = 1; j <= numfl && !again; ++j) {
          const vz::ftext<512>& orig = su.afnorig1[static_cast<std::size_t>(j)];
          if (orig.blank() || !same_name(orig.view(), afn(i, 2).view(), su.csen)) continue;
          // The statement that names the updated file is the place of the error.
          if (su.iscmdf && !su.isrec) statement_is_place("updated file " + std::string(fllnam(i).trimmed()));
          say("\\\\n %% Names for updated data files must\\\\n  not be the same as for any original data file.");
          say(" But you have used the same name " + quoted(afn(i, 2).trimmed()) + "\\\\n  for updated logical file " +
              quoted(fllnam(i).trimmed()) + " as for\\\\n  original logical file " + quoted(fllnam(j).trimmed()) + ".");
          if (su.isrec) {
            say(" Please enter your answer again.");
            again = true;
          } else {
            say(" Please re-run the program and choose a different \\\\n  name for the updated data file.");
            termination::stop("KVOADF", "E-Update file name same as orig file name", 15500, errmes);
            return;
          }
        }
      }
      if (again) continue;
      // One name for two logical files: refused before the second is created, which would put the
      // first out of the run's view.
      for (std::int32_t j = 1; j < i && !formula_initial && !again; ++j) {
        if (afn(j, 2).blank() || !same_name(afn(j, 2).view(), afn(i, 2).view(), su.csen)) continue;
        say("\\\\n %% Names for updated data files must\\\\n  be different for different logical files.");
        say(" But you have used the same name '" + std::string(afn(i, 2).trimmed()) + "'\\\\n  for logical files '" +
            std::string(fllnam(j).trimmed()) + "' and '" + std::string(fllnam(i).trimmed()) + "'.");
        if (su.isrec) {
          say(" Please enter your answer again.");
          again = true;
        } else {
          say(" Please re-run the program and choose different names for one of these.");
          termination::stop("KVOADF", "E-Update file name problem", 15500, errmes);
          return;
        }
      }
      if (again) continue;

      // Test-create the version.
      const bool header = formula_initial || (model_file && flfm(i) == "h");
      const std::string_view ftype = header ? "header" : "formatted";
      bool openok = false;
      if (su.iscmdf) {
        const std::string_view name = formula_initial ? s.suifil.view() : afn(i, 2).view();
        const std::string statement = run_file_names::statement_beginning(
            formula_initial ? std::string("updated formula initial data =")
            : terminal      ? std::string("updated terminal data =")
                            : "updated file " + std::string(fllnam(i).trimmed()) + " =");
        kvchnew(name, "updated data file", errmes, statement);
        opflpn(wrun, vz::trim_right(name), "new", ftype, openok, errmes);
      } else if (formula_initial) {
        opfile(wrun, "new", ftype, s.suifil, openok, errmes);
      } else {
        opfile(wrun, "new", ftype, afn(i, 2), openok, errmes);
      }
      if (!openok) {
        termination::stop("KVOADF", "E-Unable to open updated data file", 15500, errmes);
        return;
      }
      if (su.isrpt && (!formula_initial || s.suvfiaskedbyuser)) {
        const std::int32_t n = ++niouf::nioufl;
        vz_output::vz_to_out_1('f', su.rptun,
                               m_str::str(report_line(n, header ? "HA  " : "text", "updated",
                                                      model_file ? fllnam(i).view() : std::string_view{})));
        vzfnrp("File " + std::to_string(n), wrun, errmes);
      }
      if (terminal || formula_initial) {
        clseq(wrun, "delete", errmes);
      } else if (header) {
        clseq(wrun, "keep", errmes);
      }
      if (formula_initial) break;
      afs(i, 2) = "n";

      break;
    }
  }
}

}  // namespace kvoadf_detail
