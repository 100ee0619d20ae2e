#include "closure/environment_saving.hpp"

#include <string>

#include "closure/environment_file.hpp"
#include "closure/save_files.hpp"
#include "command/saved_closure_files.hpp"
#include "command/stmt_values.hpp"
#include "core/argument_text.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_errors.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/answers.hpp"
#include "run/cmf_keys.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"

namespace {

using vz_output::say;

std::string suffix_of(std::string_view codeword, vz::errmes_t& errmes) {
  vz::ftext<20> suf;
  std::int32_t l = 0;
  vzsuf(codeword, suf, l, errmes);
  return std::string(suf.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
}

}  // namespace

void pzesvvz(bool useolu, bool dosim, std::int32_t savun, bool ludecomposetranspose, std::string_view prognv,
             std::string_view model, std::int32_t vers, std::string_view modid, std::int32_t nvar,
             const vz::text_array& vnam, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> excmp,
             std::span<const std::int32_t> endcmp, std::int32_t mmlist, std::int32_t texlst,
             std::span<const std::int32_t> exlst, std::int32_t tndlst, std::span<const std::int32_t> endlst,
             bool& savelu, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZESVVZ");
  savelu = false;
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  const std::string ensuf = suffix_of("env", errmes), lusuf = suffix_of("lu", errmes);
  bool saveenv = false, savelufile = false;
  std::string envname, luname;
  auto lu_checks = [&] {
    if (useolu) {
      say("\\\\n Cannot save an LU file when are using one.");
      termination::stop("PZESVVZ", "E-Cannot save LU file if using one", termination::user_err_id, errmes);
      return false;
    }
    if (!dosim) {
      say("\\\\n Cannot save an LU file when are not doing a simulation.");
      termination::stop("PZESVVZ", "E-Cannot save LU file when no sim", termination::user_err_id, errmes);
      return false;
    }
    if (ludecomposetranspose) {
      say("\\\\n Cannot save an LU file when are LU decomposing transpose of LHS Matrix.");
      termination::stop("PZESVVZ", "E-Cannot save LU file when LU decompose transpose", termination::user_err_id,
                        errmes);
      return false;
    }
    return true;
  };
  if (iscmdf) {
    // The names as the run's record of its files has them: a name that is a file the run reads (the
    // file the closure is taken from among them) was refused before the first pass, by the file it
    // names (another spelling of it too, but not another file on a case-sensitive disk).
    envname = saved_closure_files::environment_file(errmes);
    saveenv = !envname.empty();
    luname = saved_closure_files::lu_file(errmes);
    savelufile = !luname.empty();
    if (!saveenv && !savelufile) return;
    if (savelufile && !lu_checks()) return;
  } else {
    const bool offer_lu = !useolu && dosim && !ludecomposetranspose;
    vz::ftext<1> answer;
    if (offer_lu) {
      bool fullpr = true;
      vzfprt(fullpr, errmes);
      if (fullpr) {
        say("\\\\n  Do you wish to save an");
        say("  LU file                     [l]\\\\n  or an Environment file      [e]");
        say("  or both of these            [b]\\\\n  or neither of these?        [N] (the default)");
      } else {
        say("\\\\n  Save E(nvironment file) L(U file) B(oth) N(one:default) ?");
      }
      ansck(answer, " lebn", errmes);
    } else {
      say("\\\\n  Do you wish to save an Environment file  [e] or not [N]?");
      ansck(answer, " en", errmes);
    }
    saveenv = answer == "e" || answer == "b";
    savelufile = answer == "l" || answer == "b";
  }

  const bool ha = vzbas1_variables::programenvfilewritetype != "4b";
  auto save = [&](bool lu, const std::string& known) {
    if (iscmdf) {
      say(" ");
    } else if (lu) {
      say("\\\\n  NAME OF LU FILE TO BE SAVED");
      say("  ---------------------------");
    } else {
      say("\\\\n  NAME OF ENVIRONMENT FILE TO BE SAVED");
      say("  ------------------------------------");
    }
    vz::ftext<512> fname;
    bool openok = false, refused = false;
    vz::header_records::open_new_for_saving(savun, ha ? "header" : "unformatted", lu ? lusuf : ensuf, known, fname,
                                            openok, refused, errmes);
    if (refused) {
      if (iscmdf)
        return termination::stop("PZESVVZ", "E-Cannot save to a file in use", termination::user_err_id, errmes);
      errmes = "E-Cannot save to a file in use";
      termination::error_stop("PZESVVZ", errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    savelu = openok;
    if (!openok) return;
    wrcref(savun, prognv, ha ? "header" : "unformatted", errmes);
    vz::ftext<2> wt = vzbas1_variables::programenvfilewritetype;
    vzflwt("wr", savun, wt, errmes);
    if (ha) {
      const std::int32_t one = 1;
      putiv(savun, "XXVN", &one, 1, 1, 1, 1, lu ? "LU file Version number" : "Environment file Version number", errmes);
    }
    wren4(savun, model, vers, modid, nvar, vnam, ncomp, excmp, endcmp, mmlist, texlst, exlst, tndlst, endlst, errmes);
    if (!lu) {
      vziefn(0, savun, " Saved Environment file", errmes);
      clseq(savun, "keep", errmes);
      savelu = false;
    }
  };
  if (saveenv) save(false, envname);
  if (savelufile) save(true, luname);
}
