// The fourth and last stage of opening the run's new files: the extrapolation-accuracy file, the
// Display file, the RDT and assertion-failure files, the work files of the multi-step solution,
// of the subtotals and of memory sharing, the AAL file and the dump file; and the last checks
// between statements.
#include <algorithm>
#include <string>

#include "command/input_guard.hpp"
#include "command/kvondf_stages.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "command/stmt_values.hpp"
#include "core/file_names.hpp"
#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "manref/vzmanref.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/work_file_names.hpp"
#include "model/kvbas1.hpp"
#include "run/answers.hpp"
#include "run/cmf_keys.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "run/temp_log.hpp"

namespace kvondf_detail {

namespace {

std::string num(std::int32_t v) { return std::to_string(v); }

bool open_direct(std::int32_t unit, std::string_view name, std::int32_t numr, std::string_view what,
                 vz::errmes_t& errmes) {
  kvchnew(name, what, errmes);
  bool openok = false;
  opdpfn(unit, vz::trim_right(name), "new", "unformatted", 0, 0, numr, openok, errmes);
  if (openok) termination_types::set_file_handle(unit, what, "delete");
  return openok;
}

// Opens a file of a servant's master ("wro" or "old") or a new one of this run.
bool open_work(std::int32_t unit, std::string_view name, std::string_view status, std::string_view ftype,
               std::string_view what, vz::errmes_t& errmes) {
  if (status == "new") return open_new(unit, name, ftype, what, errmes);
  bool openok = false;
  opflpn(unit, vz::trim_right(name), status, ftype, openok, errmes);
  return openok;
}

}  // namespace

void open_work_files(kvondf_settings& s, stage_state& st, vz::errmes_t& errmes) {
  const bool sim = dxinc1::pgdsim;
  const bool servant = mslave::isslave;
  const bool autacc = kvrcw1::autacc;
  const std::string stem = st.stem();
  auto& debg = kvdebg::debg;

  // 1. Simulation files.
  if (sim) {
    kvbas1::ewkfil = stem + ".ewk";
    kvbas1::uwfil = stem + ".uwk";
    kvlg1::slxop = false;
    if (s.extrap || debg(1) != 0) {
      char answer = 'n';
      if (!st.iscmdf) {
        say("\\\\n Do you want an Extrapolation Accuracy file?  [y/N]  ");
        vz::ftext<1> choice;
        ansck(choice, " yn", errmes);
        if (choice == "y" || choice == "Y") answer = 'y';
      } else {
        bool found = false;
        char ch = 'n';
        cmpsoc("extrapolation accuracy file =", 5, "yn", found, ch, errmes);
        if (found) answer = ch;
      }
      if (answer == 'y') {
        const std::string name = stem + ".xac";
        kvlg1::slxop = open_new(kvun1::slxun, name, "formatted", "Extrapolation Accuracy file", errmes);
        if (!kvlg1::slxop) {
          if (st.iscmdf) {
            termination::stop("KVONDF", "E-Could not open XAC file", 15500, errmes);
            return;
          }
          say(" (Not creating an Extrapolation Accuracy file)");
        } else {
          auto line = [&](std::string_view l) { vz_output::vz_to_out_1('f', kvun1::slxun, m_str::str(l)); };
          if (s.extrap) {
            line(" ");
            line(" Results shown in the extrapolation part of this file are");
            std::string counts = "  ";
            for (std::int32_t k = 1; k <= dxinc5::nmstsl; ++k) {
              if (k > 1) counts += ",  ";
              counts += num(dxinc5::mstsl[static_cast<std::size_t>(k)]) + "-step";
            }
            line(" " + counts + "  and extrapolated results.");
            if (debg(1) != 0) {
              line(" ");
              line(" (Partial results from each step are also shown here.)");
            }
          } else if (debg(1) != 0) {
            line(" ");
            line(" (Partial results from each of the " + num(dxinc5::mstsl[1]) + " steps are shown here.)");
          }
          vziefn(kvun1::slxun, kvun1::slxun, "This Extrapolation Accuracy file is", errmes);
          wrcref(kvun1::slxun, s.prognv, "print", errmes);
          vziefn(0, kvun1::slxun, "Extrapolation Accuracy file is", errmes);
        }
      }
    }
    vzsefo(false, errmes);
    kvbas1::swkfil = stem + ".swk";
    if (!open_work(kvun1::swkun, kvbas1::swkfil.view(), servant ? "wro" : "new", "unformatted", "SWK work file",
                   errmes)) {
      termination::stop("KVONDF", "E-Unable to open SWK file", 15500, errmes);
      return;
    }
    kvlg1::swkop = true;
    kvbas1::pwkfil = servant ? mslave::thisslavepwkfile.view() : std::string_view(stem + ".pwk");
    if (!open_work(kvun1::pwkun, kvbas1::pwkfil.view(), servant ? "wro" : "new", "unformatted", "PWK work file",
                   errmes)) {
      termination::stop("KVONDF", "E-Unable to open PWK file", 15500, errmes);
      return;
    }
    kvlg1::pwkop = true;
    vzsefo(true, errmes);
  }

  // 2. The Display file.
  if (s.pgdods && !kvrun1::usoebc && !servant) {
    bool openok = false;
    std::int32_t acrecl = 0;
    if (!st.iscmdf) {
      say(" Name of the Display file \\\\n ------------------------");
      std::int32_t lusnam = 0;
      opsfl(kvrun1::dspun, false, "", "new", "formatted", false, "", false, "", s.dsppw, acrecl, kvbas1::dspfil, lusnam,
            false, openok, errmes);
    } else {
      bool found = false;
      std::int32_t ival = 0;
      float rval = 0.0F;
      vz::ftext<512> name;
      cmpsc("display file =", 'c', 4, found, name, ival, rval, errmes);
      if (found) {
        vzreps("cmf", st.cmrtok, st.cmroot.trimmed(), name, errmes);
      } else if (st.cmrtok) {
        name = std::string(st.cmroot.trimmed()) + ".dis";
      } else {
        say("\\\\n %% Display file name has not been specified.\\\\n (Put a statement of the form\\\\n  " +
            quoted("display file = <file_name> ;") + "\\\\n in your Command file.)");
        say("(Alternatively, change Command file name suffix to " + quoted(".CMF") +
            ".\\\\n Then Display file will be given same root name as the Command file.)");
        termination::stop("KVONDF", "E-Display file name not specified", 15500, errmes);
        return;
      }
      kvbas1::dspfil = name;
      kvchnew(kvbas1::dspfil.view(), "Display file", errmes, run_file_names::statement_beginning("display file ="));
      opsfpn(kvrun1::dspun, kvbas1::dspfil.trimmed(), "new", "formatted", s.dsppw, acrecl, openok, errmes);
      s.ldspf = static_cast<std::int32_t>(std::max<std::size_t>(kvbas1::dspfil.len_trim(), 1));
      if (openok) vziefn(0, kvrun1::dspun, "Display file is", errmes);
    }
    if (!openok) {
      termination::stop("KVONDF", "E-Display file not opened", 15500, errmes);
      return;
    }
    kvlg1::dspop = true;
    kvlg1::kpdsp = true;
    vziefn(kvrun1::dspun, kvrun1::dspun, "This Display file is", errmes);
    wrcref(kvrun1::dspun, s.prognv, "print", errmes);
    std::string action = "w" + num(s.dsppw);
    action.resize(std::min<std::size_t>(action.size(), 10));
    std::int32_t u = kvrun1::dspun;
    vzunit(action, u, errmes);
    vzfnrp("display file", kvrun1::dspun, errmes);
    ++niouf::nioufl;
  }

  // 3. The RDT file.
  vzsefo(false, errmes);
  vz::ftext<512> rdtname;
  for (std::int32_t attempt = 1;; ++attempt) {
    if (sim) {
      rdtname = stem + ".rdt";
    } else {
      vztmpn(".rdt", rdtname, errmes);
      if (st.iscmdf && st.cmrtok) rdtname = std::string(st.cmroot.trimmed()) + ".rdt";
    }
    if (open_new(dxinc1::rdtun, rdtname.view(), "header", "RDT file", errmes)) break;
    if (attempt >= 30) {
      termination::stop("KVONDF", "E-Unable to open RDT file", 15500, errmes);
      return;
    }
  }
  dxinc1::rdtop = true;

  // 4. The assertion-failure file.
  {
    vzuni2("new", kvbas1::assertfailunit, "ASFLUN", errmes);
    std::string base(rdtname.trimmed());
    if (base.size() >= 4 && vz::equal_ignoring_case(base.substr(base.size() - 4), ".rdt")) base.resize(base.size() - 4);
    if (base.empty()) base = " ";
    std::string part = "-assert-arith-fail";
    if (servant) {
      // A servant of any slot (1 with debug switch 145) has a file of its own.
      if (mslave::thisslavekmstsl >= 1 && mslave::thisslavekmstsl <= 3) {
        part += "-ms" + std::to_string(mslave::thisslavekmstsl);
      } else {
        termination::stop("KVONDF", "E-Unexpected ThisSlaveKMSTSL value", termination::prog_err_id, errmes);
        return;
      }
    }
    if (base.size() + part.size() > 508) base.resize(508 - part.size());
    kvbas1::assertfailfilename = base + part + ".har";
    if (!open_new(kvbas1::assertfailunit, kvbas1::assertfailfilename.view(), "header", "assertion-failure file",
                  errmes)) {
      termination::stop("KVONDF", "E-Unable to open Assert Fail file", 15500, errmes);
      return;
    }
    // It reports what made the run fail: kept at any end, like the LOG, when something was written.
    vz::io::set_publish(kvbas1::assertfailunit, vz::io::publish_t::at_any_end);
    kvbas1::assertfailopen = true;
  }

  // 5. The DWK file of the Gragg and midpoint methods.
  if (dxinc1::method == "gragg" || dxinc1::method == "midpt") {
    kvbas1::dwkfil = stem + ".dwk";
    if (!open_direct(kvun1::dwkun, kvbas1::dwkfil.view(), kvbas1::usedoublec ? 2 * s.mmrdr : s.mmrdr, "DWK work file",
                     errmes)) {
      termination::stop("KVONDF", "E-Unable to open DWK file", 15500, errmes);
      return;
    }
    kvlg1::dwkop = true;
  }

  // 6. The IWK file.
  if (sim && (kvrun1::nsint > 1 || autacc || newtrptlog::rnwterrend)) {
    kvbas1::iwkfil = servant ? mslave::thisslaveiwkfile.view() : std::string_view(stem + ".iwk");
    if (!open_work(kvun1::iwkun, kvbas1::iwkfil.view(), servant ? "wro" : "new", "header", "IWK work file", errmes)) {
      termination::stop("KVONDF", "E-Unable to open IWK file", 15500, errmes);
      return;
    }
    kvlg1::iwkop = true;
  }

  // 7. The EWK and E2K work files.
  if (s.pgdoeq) {
    if (s.ndewk || (autacc && debg(74) == 0)) {
      // Without a simulation or a new Equations file the EWK file has no stem: it gets a name of
      // its own.
      if (kvbas1::ewkfil.blank()) vztmpn(".ewk", kvbas1::ewkfil, errmes);
      kvlg1::ewkop = open_new(kvun1::ewkun, kvbas1::ewkfil.view(), "unformatted", "EWK work file", errmes);
      if (!kvlg1::ewkop) {
        termination::stop("KVONDF", "E-EWK file not opened.", termination::prog_err_id, errmes);
        return;
      }
    }
    if (e2wk::use2un) {
      vz::ftext<512> name;
      vztmpn(".e2k", name, errmes);
      if (st.iscmdf && st.cmrtok) name = std::string(st.cmroot.trimmed()) + ".e2k";
      e2wk::e2kop = open_new(e2wk::e2kun, name.view(), "unformatted", "E2K work file", errmes);
      if (!e2wk::e2kop) {
        termination::stop("KVONDF", "E-E2K file not opened", termination::prog_err_id, errmes);
        return;
      }
    }
  }
  vzsefo(true, errmes);

  // 8, 9.
  kvlg1::kpeqs = kvrun1::usoebc;
  if (!s.extrap && dxinc1::method != "path") kvrun1::nsint = 1;
  if (kvrun1::wrsvi && kvrun1::usoebc) {
    say("\\\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.");
    termination::stop("KVONDF", "E-WRSVI,USOEBC incompatible", 15500, errmes);
    return;
  }

  // 10. Subtotal work files.
  if (dxinc5::nsubto > 0) {
    if (autacc || kvrun1::nsint > 1) {
      kvbas1::pnsfil = servant ? mslave::thisslavepnsfile.view() : std::string_view(stem + ".pn0");
      kvlg1::pnsop = open_work(kvun1::pnsun, kvbas1::pnsfil.view(), servant ? "wro" : "new", "unformatted",
                               "PNS work file", errmes);
      if (!kvlg1::pnsop) {
        termination::stop("KVONDF", "E-Unable to open PNS work file", 15500, errmes);
        return;
      }
    }
    kvbas1::ensfil = servant ? mslave::thisslaveensfile.view() : std::string_view(stem + ".en0");
    kvlg1::ensop = open_work(kvun1::ensun, kvbas1::ensfil.view(), servant ? "wro" : "new", "unformatted",
                             "ENS work file", errmes);
    if (!kvlg1::ensop) {
      termination::stop("KVONDF", "E-Unable to open ENS work file", 15500, errmes);
      return;
    }
    if (servant) {
      kvlg1::sbtop = open_work(kvun1::sbtun, mslave::thisslavesbtfile.view(), "old", "unformatted", "SBT file", errmes);
      if (!kvlg1::sbtop) {
        termination::stop("KVONDF", "E-Unable to open SBT file", 15500, errmes);
        return;
      }
    }
  }

  // 11. The AAL file.
  kvaal2::doaal = false;
  kvaal1::aalfil.clear();
  if (autacc && sim) {
    kvaal2::doaal = true;
    std::string base(kvbas1::slnfil.trimmed());
    if (base.size() >= 4 && vz::equal_ignoring_case(base.substr(base.size() - 4), ".sl4")) base.resize(base.size() - 4);
    kvaal1::aalfil = base + ".aal";
    std::int32_t aa1un = 0;
    vzuni2("new", aa1un, "AA1UN ", errmes);
    if (!open_new(aa1un, kvaal1::aalfil.view(), "formatted", "AAL file", errmes)) {
      termination::stop("KVONDF", "E-Could not open AAL file", 15500, errmes);
      return;
    }
    clseq(aa1un, "keep", errmes);
    vzunit("end", aa1un, errmes);
  }

  // 12. A complementarity run without its accurate run.
  if (cplog7::cpskac && sim &&
      !(dxinc5::nmstsl == 1 && dxinc1::method == "euler" && kvrun1::nsint == 1 && !autacc)) {
    say("\\\\n " + quoted("complementarity do_acc_run = no ;") +
        " is only allowed\\\\n  if are doing single multi-step Euler solve over one\\\\n  subinterval without automatic "
        "accuracy. Since this\\\\n  not the case here, will not continue.");
    vzmanref::manreftt("vzd3.16.5.6", "[See section 16.5.6 of VZD-3.]", errmes);
    termination::stop("KVONDF", "E-Problem setting up not to do accurate run", 15500, errmes);
    return;
  }

  // 13. Memory sharing.
  if (!s.svef && !sim) {
    if (kvmemwf::nzshm || kvmemwf::csshm) {
      say("\\\\n [Memory sharing not relevant since not doing simulation or saving Equations file.]");
      kvmemwf::nzshm = kvmemwf::csshm = false;
    }
  } else {
    if (s.svef && kvmemwf::nzshm && sim) {
      say("\\\\n %% When sharing memory, cannot save an Equations file\\\\n  and do a simulation on the same run. \\\\n "
          "Please choose one or the other.");
      termination::stop("KVONDF", "E-Sharing memory. Do sim or save Eq file (not both)", 15500, errmes);
      return;
    }
    if ((kvmemwf::nzshm || kvmemwf::csshm) && kvrun1::usoebc) {
      say("\\\\n %% Cannot share memory when use existing Eq and BCV files.");
      termination::stop("KVONDF", "E-Sharing memory not compatible with old EQ,BCV files.", 15500, errmes);
      return;
    }
  }
  kvmemwf::vcshm = kvmemwf::udcshm = kvmemwf::nzshm;
  kvmemwf::usefgawk = kvmemwf::usemvwk = kvmemwf::usesol1wk = kvmemwf::usemstsolwk = kvmemwf::usesimwk =
      kvmemwf::nzshm;
  if (!sim || (!autacc && kvrun1::nsint <= 1)) kvmemwf::usefgawk = kvmemwf::usemvwk = false;
  if (!sim) kvmemwf::usesol1wk = kvmemwf::usemstsolwk = kvmemwf::usesimwk = false;

  // 14. Memory-sharing work files.
  struct memory_file {
    bool use;
    bool& open;
    std::int32_t& unit;
    vz::ftext<512>& name;
    const char* desc;
    const char* suffix;
    const char* refusal;
  };
  const memory_file files[] = {
      {kvmemwf::usefgawk, kvmemwf::fgawkop, kvmemwf::fgawkun, kvmemwf::fgawkfil, "FGAWUN", ".fak",
       "E-Unable to open FGA work file."},
      {kvmemwf::usemvwk, kvmemwf::mvwkop, kvmemwf::mvwkun, kvmemwf::mvwkfil, "MVWKUN", ".mvk",
       "E-Unable to open MV work file."},
      {kvmemwf::usesol1wk, kvmemwf::sol1wkop, kvmemwf::sol1wkun, kvmemwf::sol1wkfil, "SL1WKU", ".s1k",
       "E-Unable to open SOL1 work file"},
      {kvmemwf::usemstsolwk, kvmemwf::mstsolwkop, kvmemwf::mstsolwkun, kvmemwf::mstsolwkfil, "MSTSLK", ".msk",
       "E-Unable to open MSTSOL work file"},
      {kvmemwf::usesimwk, kvmemwf::simwkop, kvmemwf::simwkun, kvmemwf::simwkfil, "SIMWK ", ".smk",
       "E-Unable to open Simulation work file"},
  };
  for (const memory_file& f : files) {
    f.open = false;
    if (!f.use) continue;
    vzuni2("new", f.unit, f.desc, errmes);
    // The name is claimed by an exclusive create (a free temporary name when the first is taken),
    // so that a stale file or another run in this folder is never written over; the file is
    // removed at the end of the run whichever way it ends.
    const std::string wanted = stem + f.suffix;
    kvchnew(wanted, "memory work file", errmes);
    std::string taken;
    if (!vz::mem::claim_work_file(f.unit, wanted, f.suffix, taken)) {
      termination::stop("KVONDF", f.refusal, 15500, errmes);
      return;
    }
    f.name = taken;
    f.open = true;
  }
  if (sim) {
    kvmemwf::cndwkfil = stem + ".cdk";
    // Made during the simulation: its name is kept from the other files' now.
    if (!run_file_names::note(kvmemwf::cndwkfil.view(), "CDK work file", "", errmes)) return;
  } else {
    kvmemwf::cndwkfil.clear();
  }

  // 15. The current-step subtotals work file.
  s.cstsop = false;
  s.cstsun = 0;
  if (s.pgdocp && sim) {
    vzuni2("new", s.cstsun, "CSTSUN", errmes);
    if (!open_new(s.cstsun, stem + ".css", "unformatted", "Current Step Subtotals work file", errmes)) {
      termination::stop("KVONDF", "E-Unable to open Current Step Subtotals work file", 15500, errmes);
      return;
    }
    s.cstsop = true;
  }

  // 16. The all-steps dump file.
  if (st.iscmdf && !servant) {
    kvrun1::dumpcuvallsteps = debg(248) != 0;
    if (kvrun1::dumpcuvallsteps) {
      std::string base;
      if (sim) {
        base = kvbas1::slnfil.trimmed();
        if (base.size() >= 4 && vz::equal_ignoring_case(base.substr(base.size() - 4), ".sl4"))
          base.resize(base.size() - 4);
      } else {
        base = vzbas1_variables::cmdfil.trimmed();
        if (base.size() >= 4 && vz::equal_ignoring_case(base.substr(base.size() - 4), ".cmf"))
          base.resize(base.size() - 4);
      }
      if (base.empty()) base = " ";
      kvrun1::dumpcuvallstepsfile = base + "-DumpCUV.har";
      vzuni2("new", kvrun1::dumpcuvallstepsunit, "DCUVAS", errmes);
      if (!open_new(kvrun1::dumpcuvallstepsunit, kvrun1::dumpcuvallstepsfile.view(), "header", "dump file", errmes)) {
        termination::stop("KVONDF", "E-Unable to open DumpCUVAllSteps file", 15500, errmes);
        return;
      }
    }
  }
}

}  // namespace kvondf_detail
