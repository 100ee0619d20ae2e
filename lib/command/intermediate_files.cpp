// Phase 3 of opening the data files: the intermediate versions. Updated data of a Header Array
// data file pass through intermediate versions in slots 3 to 9, named from one stem per logical
// file and the suffixes ".ud3" to ".ud9"; data read from text files or the terminal keep theirs in
// the slots of the extra logical file. Each version the run will need is test-created and deleted
// again, so that a bad name stops the run at start-up and nothing is left on disk.
#include <string>

#include "command/data_files_phases.hpp"
#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/run_areas.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "model/kxkvcom1.hpp"
#include "run/answers.hpp"
#include "run/cmf_keys.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace kvoadf_detail {

namespace {

using namespace kxkvcom1;

bool intermediate_file_statements(setup& su, vz::errmes_t& errmes) {
  for (;;) {
    std::int32_t number = 0, start = 0, p = 0, nextp = 0;
    if (!next_file_statement("intermediate file", 2, number, start, p, nextp, errmes)) return false;
    if (number == 0) return true;
    if (!version_named_once(p, 3, number, start, "intermediate", "Intermediate", errmes)) return false;
    cmgnwc(number, 1, 4, afn(p, 3), nextp, errmes);
    if (!file_name_given(afn(p, 3), number, start,
                         "intermediate file " + std::string(kxkvcom1::fllnam(p).trimmed()) + " =", errmes))
      return false;
    vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), afn(p, 3), errmes, vzcm::statement(number));
  }
}

}  // namespace

void intermediate_versions(kvoadf_settings& s, setup& su, vz::errmes_t& errmes) {
  vzsefo(false, errmes);
  const std::int32_t nmstsl = dxinc5::nmstsl;
  const std::int32_t mstsl1 = dxinc5::mstsl[1];
  const std::int32_t nsint = kvrun1::nsint;
  const bool autacc = kvrcw1::autacc;
  bool oldtx = false;
  std::int32_t noldtx = 0;
  for (std::int32_t i = 1; i <= numfl && !oldtx; ++i) {
    if (flsm(i) && flfm(i) == "t" && (fltyp(i) == "old" || fltyp(i) == "wuv")) {
      oldtx = true;
      noldtx = i;
    }
  }
  const bool gragg = dxinc1::method.view().substr(0, 5) == "gragg";
  const bool extra = oldtx || (s.extif && (nmstsl > 1 || s.extuf || s.suvfi || (s.ucshm && gragg) || mstsl1 > 1));
  std::int32_t ntodo = numfl;
  if (extra) {
    ntodo = numfl + 1;
    tstlei(numfl + 1, mmnfl, "E 1 430", errmes);
    if (vz::is_error(errmes)) {
      termination::error_stop("KVOADF", errmes.view(), termination::user_err_id);
      return;
    }
  }
  if (su.iscmdf && !intermediate_file_statements(su, errmes)) return;
  const std::int32_t wrun = kvrun1::wrun;
  const std::int32_t lsuf = su.ludsf;

  for (std::int32_t i = 1; i <= ntodo; ++i) {
    const bool model_file = i <= numfl;
    if (model_file) {
      if (!(flsm(i) && (fltyp(i) == "old" || fltyp(i) == "wuv") && flfm(i) == "h")) continue;
      if (nmstsl == 1 && mstsl1 == 1) continue;
      if (fludst(i) != "y" && fltyp(i) != "wuv") {
        if (kvrun1::usoebc && (autacc || nsint > 1)) {
          // The later subintervals start from the data that the one before updated: a file of
          // which nothing is updated has no such data, and the Equations and SLC files (which
          // stand in this build for the BCV file) hold only the start of the first.
          const std::string how = autacc ? std::string("this run uses automatic accuracy")
                                         : "this run has " + std::to_string(nsint) + " subintervals";
          say("\\\\n %% Nothing on data file with logical name '" + std::string(fllnam(i).trimmed()) +
              "' is updated, and " + how + ":\\\\n  each subinterval after the first starts from the data that "
              "the one before updated.\\\\n Consequently, at present you cannot carry out this");
          say("  simulation starting from existing Equations and SLC files.\\\\n Please re-run it over one subinterval "
              "without automatic accuracy,\\\\n  or from the original data files.");
          termination::stop("KVOADF", "E-Must start from original data", 15500, errmes);
          return;
        }
        afn(i, 8) = afn(i, 1);
        afn(i, 9) = afn(i, 1);
        continue;
      }
    }
    const std::string lname(fllnam(i).trimmed().empty() ? std::string_view(" ") : fllnam(i).trimmed());

    // The default stem.
    std::string defstem;
    bool hasdef = false;
    const bool nodefault_extra = !model_file && s.extif && !s.extuf && !oldtx && !s.suvfi;
    if (!nodefault_extra && s.doud) {
      const std::int32_t src = (!model_file && !s.extuf && !s.suvfi) ? noldtx : i;
      if (src >= 1 && src <= mmnfl) {
        const std::string_view upd = afn(src, 2).trimmed();
        const std::size_t n = std::max<std::size_t>(upd.size(), 1);
        if (n > static_cast<std::size_t>(lsuf)) {
          defstem = std::string(upd.substr(0, n - static_cast<std::size_t>(lsuf)));
          hasdef = true;
        }
      }
    }
    // The statement's stem of a logical file of the model, before slot 3 takes its version name.
    const std::string given(model_file ? afn(i, 3).trimmed() : std::string_view{});
    bool first_choice = true;

    for (;;) {  // once, or again when the stem is chosen anew in recovery mode
      std::string stem;
      if (su.iscmdf && first_choice) {
        const std::string digits = std::to_string(i);
        const std::string cmroot(su.cmroot.trimmed().empty() ? std::string_view(" ") : su.cmroot.trimmed());
        bool found = false;
        if (!model_file) {
          std::int32_t ival = 0;
          float rval = 0.0F;
          vz::ftext<512> name;
          cmpsc("intermediate extra data =", 'c', 5, found, name, ival, rval, errmes);
          if (found) {
            vzreps("cmf", su.cmrtok, su.cmroot.trimmed(), name, errmes);
            stem = name.trimmed();
          }
        } else if (!given.empty()) {
          found = true;
          stem = given;
        }
        if (!found) {
          if (hasdef) {
            stem = defstem;
          } else if (su.cmrtok) {
            stem = cmroot + "-VZXXX" + digits;
          } else if (!model_file) {
            stem = "VZXXX";
          } else {
            if (digits.size() >= 5) {
              termination::stop("KVOADF", "E-LCHINT too large", termination::prog_err_id, errmes);
              return;
            }
            stem = std::string("VZXXX").substr(0, 5 - digits.size()) + digits;
          }
        }
      } else {
        say("\\\\n Name of file to use for intermediate updated versions");
        say(model_file ? "   of data file with logical name '" + lname + "'."
                       : std::string("   of extra data. (No suffix is necessary.)"));
        if (hasdef) {
          say(" Enter carriage-return to use the name:");
          say("   '" + defstem + "'");
        }
        vz::ftext<512> answer;
        vzincs(answer, errmes);
        if (answer.blank() && hasdef) {
          stem = defstem;
        } else {
          const std::int32_t n = std::min<std::int32_t>(nlfnam(answer.view(), 512), 512 - lsuf);
          stem = std::string(answer.view().substr(0, static_cast<std::size_t>(n)));
        }
      }
      first_choice = false;
      for (std::int32_t k = 3; k <= 9; ++k) afn(i, k) = stem + std::string(su.udsuf[static_cast<std::size_t>(k)].trimmed());

      bool again = false;
      for (std::int32_t j = 1; j < i && !again; ++j) {
        if (afn(j, 5).blank() || !same_name(afn(j, 5).view(), afn(i, 5).view(), su.csen)) continue;
        const std::string_view v5 = afn(i, 5).trimmed();
        const std::size_t shown = std::max<std::size_t>(v5.size() > static_cast<std::size_t>(lsuf) ? v5.size() - lsuf : 1, 1);
        say("\\\\n %% Names excluding suffix for updated data files must\\\\n  be different for different logical files.");
        say(" But you have used the same name excluding suffix '" + std::string(v5.substr(0, shown)) + "'\\\\n " +
            " for logical files '" + std::string(fllnam(j).trimmed()) + "' and '" + std::string(fllnam(i).trimmed()) +
            "'.");
        if (su.isrec) {
          say(" Please enter your answer again.");
          again = true;
        } else {
          say(" Please re-run the program and choose different names for one of these.");
          termination::stop("KVOADF", "E-Intermediate file name problem", 15500, errmes);
          return;
        }
      }
      if (again) continue;

      for (std::int32_t k = 3; k <= 9 && !again; ++k) {
        bool leave_out = false;
        if ((k == 3 || k == 4) && !s.ucshm) leave_out = true;
        if ((k == 6 || k == 7) && nmstsl == 1) leave_out = true;
        if (k == 7 && nmstsl == 2) leave_out = true;
        if (k == 5 && model_file && nmstsl == 1) leave_out = true;
        if (!autacc) {
          if (!model_file && psimmod1::dopostsimpass1) {
            if (k == 9 && nsint == 1) leave_out = true;
          } else {
            if ((k == 8 || k == 9) && nsint == 1) leave_out = true;
            if (k == 9 && nsint == 2) leave_out = true;
          }
        }
        if (mslave::isslave && k != mslave::thisslavekmstsl + 4) leave_out = true;
        if (leave_out) continue;
        kvcfn(mmnfl, afn, i, k, errmes);
        kvchnew(afn(i, k).view(), "intermediate data file", errmes);
        bool openok = false;
        opflpn(wrun, afn(i, k).trimmed(), "new", "unformatted", openok, errmes);
        if (!openok) {
          say("\\\\n Unable to open one of the intermediate update files.");
          bool tryag = false;
          vzdfnm(tryag, errmes);
          if (tryag) {
            again = true;
            break;
          }
          termination::stop("KVOADF", "E-File not opened", 15500, errmes);
          return;
        }
        if (kvdebg::debg(174) != 0) {
          if (model_file) {
            say("Associated with logical file " + quoted(fllnam(i).trimmed()) + ",  will be using temp update file\\\\n   " +
                std::string(afn(i, k).trimmed()));
          } else {
            say("Will be using extra temp update file\\\\n   " + std::string(afn(i, k).trimmed()));
          }
        }
        afs(i, k) = "w";
        clseq(wrun, "delete", errmes);
        afs(i, k) = "n";
      }
      if (!again) break;
    }
  }
  vzsefo(true, errmes);
}

}  // namespace kvoadf_detail
