// The third stage of opening the run's new files: the Equations file (new, or an existing one with
// the SLC file read with it), the Solution file, and the files of coefficient values (SLC, UDC,
// AVC, or CVL in a run that does not simulate), each new one with its identification headers.
#include <algorithm>
#include <array>
#include <string>

#include "command/model_identity.hpp"
#include "command/text_headers.hpp"
#include "command/input_guard.hpp"
#include "command/kvondf_stages.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "run/history_text.hpp"
#include "run/gams_text.hpp"
#include "command/vzcm.hpp"
#include "core/argument_text.hpp"
#include "core/clocks.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_errors.hpp"
#include "core/file_names.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "model/kvbas1.hpp"
#include "run/cmf_keys.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "run/program_start.hpp"

namespace kvondf_detail {

namespace {

std::string num(std::int32_t v) { return std::to_string(v); }

struct value {
  bool found = false;
  vz::ftext<512> word;
  std::int32_t ival = -1;
  float rval = -1.0F;
};

value read_value(std::string_view keywd, char kind, std::int32_t wrdno, vz::errmes_t& errmes) {
  value v;
  cmpsc(keywd, kind, wrdno, v.found, v.word, v.ival, v.rval, errmes);
  return v;
}

// A name from a statement: "<cmf>" replaced by the Command file's root and a trailing suffix
// removed.
void settle_name(vz::ftext<512>& name, std::string_view suffix, const stage_state& st, vz::errmes_t& errmes) {
  vzreps("cmf", st.cmrtok, st.cmroot.trimmed(), name, errmes);
  if (!suffix.empty()) vzomsf(name, suffix, errmes);
}

// Creation information, and for a Header Array file its history.
void identify(std::int32_t unit, const kvondf_settings& s, std::string_view writetype, std::string_view kind,
              vz::errmes_t& errmes) {
  if (writetype == "4b") {
    wrcref(unit, s.prognv, "unformatted", errmes);
  } else {
    wrcref(unit, s.prognv, "header", errmes);
    kvwhs(unit, kind, s.prognv, dxinc5::dmstsl, dxinc5::nmstsl, dxinc5::mstsl, dxinc1::method.view(), errmes);
  }
}

void write_style(std::int32_t unit, std::string_view writetype, vz::errmes_t& errmes) {
  vz::ftext<2> wt(writetype);
  vzflwt("wr", unit, wt, errmes);
  std::int32_t blanks = 4;
  vzflnb("wr", unit, blanks, errmes);
}

void program_headers(std::int32_t unit, std::string_view which, vz::errmes_t& errmes) {
  vz::ftext<6> prname;
  vzprn(prname);
  const bool report = vzbas1_variables::putcv_write_log_report;
  vzbas1_variables::putcv_write_log_report = false;
  putcv(unit, "XXPG", vz::text_array(prname.data(), 6, 1), 1, 1, 1, 6,
        "Program which created this " + std::string(which) + " file", errmes);
  vzbas1_variables::putcv_write_log_report = report;
  vzwpri(unit, errmes);
  const std::int32_t one = 1;
  const bool report2 = vzbas1_variables::putcv_write_log_report;
  vzbas1_variables::putcv_write_log_report = false;
  putiv(unit, "XXVN", &one, 1, 1, 1, 1, std::string(which) + " file Version number", errmes);
  vzbas1_variables::putcv_write_log_report = report2;
}

// A text written as a long string, or "<not known>".
void long_string(std::int32_t unit, std::string_view header, std::string_view text, bool known,
                 std::string_view longname, vz::errmes_t& errmes) {
  const std::string t = known ? std::string(vz::trim_right(text)) : std::string("<not known>");
  putcsha(t.empty() ? std::string_view(" ") : std::string_view(t), unit, header, longname,
          static_cast<std::int32_t>(std::max<std::size_t>(t.size(), 1)), errmes);
}

// The Header Array echo switched off for the life of the object.
class echo_off {
 public:
  explicit echo_off(vz::errmes_t& errmes) : errmes_(errmes) {
    vzeha(saved_, errmes_);
    vzseha("off", errmes_);
  }
  ~echo_off() { vzseha(saved_.trimmed(), errmes_); }
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  vz::errmes_t& errmes_;
  vz::ftext<5> saved_;
};

}  // namespace

void open_result_files(kvondf_settings& s, stage_state& st, vz::errmes_t& errmes) {
  const bool servant = mslave::isslave;
  const bool sim = dxinc1::pgdsim;
  const std::string_view eqwt = vzbas1_variables::programeqfilewritetype.view();
  const std::string_view slwt = vzbas1_variables::programslfilewritetype.view();

  // A. The Equations file.
  if (s.pgdoeq) {
    dxinc1::model.clear();
    dxinc1::vers = 1;
    dxinc1::modid.clear();
    if (st.iscmdf) {
      value use = read_value("use equations file", 'c', 4, errmes);
      if (use.found) {
        if (!s.pgdms) {
          say("\\\\n %% This program is not capable of doing simulations\\\\n (perhaps because there are no UPDATE "
              "statements in the model),   so cannot use Equations file. \\\\n  You must use PELTA for simulations.");
          termination::stop("KVONDF", "E-Cannot do sim so cannot use Eq file", 15500, errmes);
          return;
        }
        vz::ftext<512> name = use.word;
        settle_name(name, ".eq4", st, errmes);
        bool openok = false;
        opflps(kvun1::eqsun, "old", "unformatted", name.trimmed(), ".eq4", kvbas1::eqsfil, openok, errmes);
        if (!openok) {
          termination::stop("KVONDF", "E-Could not open Equations file ", 15500, errmes);
          return;
        }
        input_guard::protect(kvbas1::eqsfil.view(), "Equations file", run_file_names::statement_beginning("use equations file"));
        kvlg1::eqsop = true;
        rmodel(kvun1::eqsun, false, "  ", dxinc1::model, dxinc1::vers, dxinc1::modid, errmes, termination::user_err_id);
        vziefn(0, kvun1::eqsun, "Using existing Equations file", errmes);
        if (s.pgdms) {
          const value bcv = read_value("use bcv file", 'c', 4, errmes);
          if (bcv.found) {
            say("%% Sorry, " + quoted("use bcv file") + " no longer supported.\\\\n   It was replaced in Release 10 by " +
                quoted("use slc file") + ".");
            termination::stop("KVONDF", "E-Use BCV file no longer supported", 15500, errmes);
            return;
          }
          const value slc = read_value("use slc file", 'c', 4, errmes);
          vz::ftext<512> slcname = slc.found ? slc.word : use.word;
          settle_name(slcname, slc.found ? std::string_view{} : std::string_view(".eq4"), st, errmes);
          opflps(kvun1::bcvun, "old", "unformatted", slcname.trimmed(), ".slc", kvbas1::bcvfil, openok, errmes);
          if (!openok) {
            termination::stop("KVONDF", "E-Could not open existing SLC file", 15500, errmes);
            return;
          }
          input_guard::protect(kvbas1::bcvfil.view(), "SLC file",
                               run_file_names::statement_beginning(slc.found ? "use slc file" : "use equations file"));
          kvlg1::bcvop = true;
          kvrun1::usoebc = true;
          vziefn(0, kvun1::bcvun, "Using existing SLC file", errmes);
        }
      } else {
        value eqf;
        if (!servant) eqf = read_value("equations file =", 'c', 4, errmes);
        if (!eqf.found) {
          s.svef = false;
          if (!sim && !s.usenwt && !newtrptlog::rnwterrinit) s.pgdoeq = false;
        } else {
          s.svef = true;
          vz::ftext<512> name = eqf.word;
          settle_name(name, ".eq4", st, errmes);
          std::string full = std::string(name.trimmed());
          if (full.size() < 4 || !vz::equal_ignoring_case(full.substr(full.size() - 4), ".eq4")) full += ".eq4";
          kvchnew(full, "Equations file", errmes, run_file_names::statement_beginning("equations file ="));
          bool openok = false;
          opflps(kvun1::eqsun, "new", "header", name.trimmed(), ".eq4", kvbas1::eqsfil, openok, errmes);
          if (!openok) {
            termination::stop("KVONDF", "E-Could not open Equations file ", 15500, errmes);
            return;
          }
          kvlg1::eqsop = true;
          termination_types::set_file_handle(kvun1::eqsun, "Equations file", "delete");
          vziefn(0, kvun1::eqsun, "New Equations file is", errmes);
          vzfnrp("equations file", kvun1::eqsun, errmes);
        }
        const value mdl = read_value("model =", 'c', 3, errmes);
        if (mdl.found) dxinc1::model = mdl.word.view();
        const value ver = read_value("version =", 'i', 3, errmes);
        if (ver.found) dxinc1::vers = ver.ival;
        std::int32_t idn = 0;
        cmgnck("identifier =", idn, errmes);
        if (idn > 0) {
          const std::string_view text = vzcm::statement(idn);
          // From the character after the 12 characters of "identifier =" to the one before the last.
          if (text.size() > 13) dxinc1::modid = text.substr(12, text.size() - 13);
        }
        say(" (Model is '" + std::string(dxinc1::model.trimmed()) + "'.   Version number is " + num(dxinc1::vers) + ".)");
        if (!dxinc1::modid.blank()) say(" (Model identifier is\\\\b '" + std::string(dxinc1::modid.trimmed()) + "'.)");
      }
    }
    if (s.svef) s.leqsf = static_cast<std::int32_t>(std::max<std::size_t>(kvbas1::eqsfil.len_trim(), 1));
    if (kvrun1::usoebc) s.lbcvf = static_cast<std::int32_t>(std::max<std::size_t>(kvbas1::bcvfil.len_trim(), 1));
    if (s.svef) {
      if (s.leqsf - 4 < 1) {
        termination::stop("KVONDF", "E-EWK length error", termination::prog_err_id, errmes);
        return;
      }
      kvbas1::ewkfil = std::string(kvbas1::eqsfil.view().substr(0, static_cast<std::size_t>(s.leqsf - 4))) + ".ewk";
    }
    if (s.svef && !kvrun1::usoebc) {
      identify(kvun1::eqsun, s, eqwt, "eq4", errmes);
      write_style(kvun1::eqsun, eqwt, errmes);
      program_headers(kvun1::eqsun, "Equations", errmes);
    }
  }

  // B. The Solution file.
  if (sim) {
    vz::ftext<512> name;
    if (servant) {
      name = mslave::thisslaveoutputfile;
    } else {
      value sol;
      if (st.iscmdf) sol = read_value("solution file =", 'c', 4, errmes);
      if (sol.found) {
        name = sol.word;
        settle_name(name, ".sl4", st, errmes);
      } else if (st.iscmdf && st.cmrtok) {
        name = st.cmroot;
      } else {
        say("\\\\n %% Solution file name has not been specified.\\\\n (Put a statement of the form\\\\n  " +
            quoted("solution file = <file_name> ;") + "\\\\n in your Command file.)");
        say("(Alternatively, change Command file name suffix to " + quoted(".CMF") +
            ".\\\\n Then Solution file will be given same name as Command file.)");
        termination::stop("KVONDF", "E-Solution file name not specified", 15500, errmes);
        return;
      }
    }
    {
      std::string full = std::string(name.trimmed());
      if (full.size() < 4 || !vz::equal_ignoring_case(full.substr(full.size() - 4), ".sl4")) full += ".sl4";
      kvchnew(full, "Solution file", errmes,
              servant ? std::string() : run_file_names::statement_beginning("solution file ="));
    }
    bool openok = false;
    opflps(kvun1::slnun, "new", "header", name.trimmed(), ".sl4", kvbas1::slnfil, openok, errmes);
    if (!openok) {
      termination::stop("KVONDF", "E-Unable to open Solution file", 15500, errmes);
      return;
    }
    vziefn(0, kvun1::slnun, "Solution file is", errmes);
    termination_types::set_file_handle(kvun1::slnun, "Solution file", "delete");  // goes when the run fails
    kvlg1::slnop = true;
    s.lslnf = static_cast<std::int32_t>(std::max<std::size_t>(kvbas1::slnfil.len_trim(), 1));
    st.lslnst = s.lslnf - 4;
    identify(kvun1::slnun, s, slwt, "sl4", errmes);
    vztdc(st.tmdate, errmes);
    wrtmdt(kvun1::slnun, "unformatted", st.tmdate.view(), "XXTD", "when SL4 and SLC files created", errmes);
    write_style(kvun1::slnun, slwt, errmes);
    program_headers(kvun1::slnun, "Solution", errmes);
    {
      echo_off quiet(errmes);
      long_string(kvun1::slnun, "PGNM", vzbas1_variables::programfullpathname.view(),
                  vzbas1_variables::programfullpathnameknown, "Full path name of program which wrote this file", errmes);
      long_string(kvun1::slnun, "WDIR", vzbas1_variables::currentdirectory.view(),
                  vzbas1_variables::currentdirectoryknown, "Working directory when this file was written", errmes);
      long_string(kvun1::slnun, "CMDL", vzbas1_variables::vzcommandline.view(), true,
                  "Command line when this file was written", errmes);
    }
    kvrun1::wrslc = true;
    if (!servant) {
      if (st.iscmdf) {
        bool keep = !kvslc2::delnewslc;
        cmpyn("slc file", "Will produce SLC file", "Will not produce SLC file", keep, errmes);
        kvslc2::delnewslc = !keep;
        kvrun1::wrudc = false;
        kvrun1::wravc = false;
        if (s.words.udcsetcommandline) {
          say("[Will produce UDC file (command line).]");
          kvrun1::wrudc = true;
        } else {
          cmpyn("udc file", "Will produce UDC file", "Will not produce UDC file", kvrun1::wrudc, errmes);
        }
        cmpyn("avc file", "Will produce AVC file", "Will not produce AVC file", kvrun1::wravc, errmes);
        if (kvrun1::wravc && (!kvrun1::wrudc || kvslc2::delnewslc)) {
          say("\\\\n %% Can only write AVC file if producing both SLC and UDC files.\\\\n");
          termination::stop("KVONDF", "E-AVC/SLC/UDC problem", 15500, errmes);
          return;
        }
      } else {
        kvrun1::wrudc = false;
        kvrun1::wravc = false;
      }
    }
  } else {
    kvrun1::wrslc = false;
    kvrun1::wrudc = false;
    kvrun1::wravc = false;
  }

  const std::string stem = st.stem();
  if (!servant) {
    // C. The files of coefficient values.
    kvrun1::wrcvl = false;
    if (st.iscmdf) {
      const value cvl = read_value("CVL file =", 'c', 4, errmes);
      kvrun1::wrcvl = cvl.found;
      kvrun1::cvlfil = cvl.word;
      if (cvl.found && cvl.word.len_trim() == 3 && vz::equal_ignoring_case(cvl.word.trimmed(), "yes"))
        kvrun1::cvlfil = "<cmf>";
      if (kvrun1::wrcvl && sim) {
        say("\\\\n Ignoring request to write CVL file since are doing simulation.\\\\n");
        kvrun1::wrcvl = false;
      }
    }
    if (kvrun1::wrslc && kvrun1::wrcvl) {
      termination::stop("KVONDF", "E-DOSLC/WRCVL problem", termination::prog_err_id, errmes);
      return;
    }
    if (kvrun1::wrslc) vzuni2("new", kvslc1::slcun, "SLCUN ", errmes);
    if (kvrun1::wrcvl) vzuni2("new", kvslc1::slcun, "CVLUN ", errmes);
    if (kvrun1::wrcvl) {
      say("\\\\n (Will write CVL file).");
      vz::ftext<512> name = kvrun1::cvlfil;
      settle_name(name, ".cvl", st, errmes);
      kvrun1::cvlfil = std::string(name.trimmed()) + ".cvl";
      if (!open_new(kvslc1::slcun, kvrun1::cvlfil.view(), "header", "CVL file", errmes)) {
        termination::stop("KVONDF", "E-Unable to open CVL file", 15500, errmes);
        return;
      }
      // The CVL file shares the SLC file's unit but is not the SLC file: the coefficient writer
      // names it and closes it itself once its values are written.
      vz::ftext<40> now;
      vztdc(now, errmes);
      wrtmdt(kvslc1::slcun, "unformatted", now.view(), "XXTD", "when CVL file created", errmes);
      write_style(kvslc1::slcun, "ha", errmes);
    }
    if (kvrun1::wrslc) {
      kvrun1::slcfil = stem + ".slc";
      if (kvrun1::usoebc && vz::equal_ignoring_case(kvbas1::bcvfil.trimmed(), kvrun1::slcfil.trimmed())) {
        say("\\\\n %% You are using an old SLC file which has the same name\\\\n   as the one you are about to create. "
            "Please change \\\\n          one of these names.");
        termination::stop("KVONDF", "E-Old/new SLC name clash", 15500, errmes);
        return;
      }
      if (!open_new(kvslc1::slcun, kvrun1::slcfil.view(), "header", "SLC file", errmes)) {
        termination::stop("KVONDF", "E-Unable to open new SLC file", 15500, errmes);
        return;
      }
      kvslc1::slcop = true;
    }
    if (kvrun1::wrslc || kvrun1::wrcvl) {
      wrcref(kvslc1::slcun, s.prognv, "header", errmes);
      kvwhs(kvslc1::slcun, "slc", s.prognv, dxinc5::dmstsl, dxinc5::nmstsl, dxinc5::mstsl, dxinc1::method.view(),
            errmes);
    }
    if (kvrun1::wrudc) {
      vzuni2("new", kvrun1::udcun, "UDCUN ", errmes);
      kvrun1::udcfil = stem + ".udc";
      if (!open_new(kvrun1::udcun, kvrun1::udcfil.view(), "header", "UDC file", errmes)) {
        termination::stop("KVONDF", "E-Unable to open UDC file", 15500, errmes);
        return;
      }
      wrcref(kvrun1::udcun, s.prognv, "header", errmes);
    }
    if (kvrun1::wravc) {
      vzuni2("new", kvrun1::avcun, "AVCUN ", errmes);
      kvrun1::avcfil = stem + ".avc";
      if (!open_new(kvrun1::avcun, kvrun1::avcfil.view(), "header", "AVC file", errmes)) {
        termination::stop("KVONDF", "E-Unable to open AVC file", 15500, errmes);
        return;
      }
      wrcref(kvrun1::avcun, s.prognv, "header", errmes);
    }
    // The files of coefficient values are written by the Header Array writers alone, whatever the
    // Solution file's write type: they say so (a later run reads the SLC file as a Header Array file).
    if (kvrun1::wrslc) {
      wrtmdt(kvslc1::slcun, "unformatted", st.tmdate.view(), "XXTD", "when SL4 and SLC files created", errmes);
      write_style(kvslc1::slcun, "ha", errmes);
    }
    if (kvrun1::wrudc) {
      wrtmdt(kvrun1::udcun, "unformatted", st.tmdate.view(), "XXTD", "when SL4 and UDC files created", errmes);
      write_style(kvrun1::udcun, "ha", errmes);
    }
    if (kvrun1::wravc) {
      wrtmdt(kvrun1::avcun, "unformatted", st.tmdate.view(), "XXTD", "when SL4 and AVC files created", errmes);
      write_style(kvrun1::avcun, "ha", errmes);
    }

    // E. Headers copied from the model's files.
    const std::int32_t target = sim ? kvun1::slnun : kvrun1::wrcvl ? kvslc1::slcun : 0;
    if (target != 0) {
      echo_off quiet(errmes);
      if (har_files::file_has_header(kvun1::axtun, "TBFL")) vztrhd("TBFL", kvun1::axtun, target, errmes);
      if (sim && har_files::file_has_header(kvun1::axtun, "STFL")) vztrhd("STFL", kvun1::axtun, target, errmes);
      // The files that carry the model compiler's stamp.
      std::array<std::int32_t, 4> units{};
      std::size_t nunits = 0;
      if (sim) units[nunits++] = kvun1::slnun;
      if (kvrun1::wrslc || kvrun1::wrcvl) units[nunits++] = kvslc1::slcun;
      if (kvrun1::wrudc) units[nunits++] = kvrun1::udcun;
      if (kvrun1::wravc) units[nunits++] = kvrun1::avcun;
      bool found = false;
      vz::ftext<40> stamp;
      vz::ftext<80> lname;
      rdtmdt(kvun1::axtun, "unformatted", "DTXT", found, stamp, lname, errmes);
      if (!found) {
        termination::stop("KVONDF", "E-Time/date stamp not found on AXT/DXT file", termination::prog_err_id, errmes);
        return;
      }
      for (std::size_t k = 0; k < nunits; ++k)
        wrtmdt(units[k], "unformatted", stamp.view(), "XXTT", "when KAVRO created MIN,AXT/DXT files", errmes);
      if (har_files::file_has_header(kvun1::axtun, "TSFN")) {
        std::array<vz::ftext<256>, 2> names;
        vz::ftext<70> tlname;
        getcvc(kvun1::axtun, "TSFN", vz::text_array_ref(names), 2, 1, 2, 256, tlname, errmes);
        for (std::size_t k = 0; k < nunits; ++k)
          putcv(units[k], "TSFN", vz::text_array(names), 2, 1, 2, 256, tlname.trimmed(), errmes);
      }
      if (st.iscmdf) {
        std::int32_t xcmfun = 0;
        vzuni2("new", xcmfun, "XCMFUN", errmes);
        bool openok = false;
        std::int32_t acrecl = 0;
        vz::errmes_t quiet_errmes;
        opseq(xcmfun, vzbas1_variables::cmdfil.trimmed(), "old", "formatted", 0, acrecl, openok, quiet_errmes);
        if (openok) {
          std::int32_t totlin = 0;
          bool headfd = false;
          vzdt4b(slwt == "4b" ? "tto4b" : "ttoha", xcmfun, target, 512, "CMDF", headfd, totlin, errmes);
          clseq(xcmfun, "keep", errmes);
        }
        vzunit("end", xcmfun, errmes);
        std::array<vz::ftext<256>, 1> cmfn{vz::ftext<256>(vzbas1_variables::cmdfil.view())};
        for (std::size_t k = 0; k < nunits; ++k)
          putcv(units[k], "CMFN", vz::text_array(cmfn), 1, 1, 1, 256, "Name of the Command file", errmes);
      }
    }
  } else if (sim) {
    // D. A servant reads its master's SLC information file.
    vzuni2("new", kvslc1::slcun, "SLCUN ", errmes);
    bool openok = false;
    opflpn(kvslc1::slcun, mslave::thisslaveslcinfofile.trimmed(), "old", "header", openok, errmes);
    if (!openok) {
      termination::stop("KVONDF", "E-Could not open existing SlaveSLCFile", termination::prog_err_id, errmes);
      return;
    }
    kvrun1::slcfil = mslave::thisslaveslcinfofile;
  }
}

}  // namespace kvondf_detail
