// Closing the main files at the end of a run.
#include <algorithm>
#include <string>

#include "command/close_files.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/scratch_dir.hpp"
#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/io_errors.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/work_file_names.hpp"
#include "model/kvbas1.hpp"
#include "run/command_line.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace {

using vz_output::say;

// One report-file line, cut at 80 characters.
void report(std::int32_t rptun, std::string line) {
  if (line.size() > 80) line.resize(80);
  vz_output::vz_to_out_1('f', rptun, m_str::str(line));
}

}  // namespace

void kvcmf(bool pgdsim, bool pgdoud, bool dolev, vz::errmes_t& errmes) {
  using namespace kvlg1;
  const bool entry_fatal = vz::is_error(errmes);
  bool fatal = entry_fatal;
  const char* scratch = kvdebg::debg(124) != 0 ? "keep" : "delete";
  vz::errmes_t internal;      // the first keep flag that contradicts the end of the run
  vz::errmes_t close_failure;  // the first close or open that failed
  auto after = [&] {
    if (vz::is_error(errmes)) {
      if (!entry_fatal && close_failure.blank() && !fatal) close_failure = errmes;
      fatal = true;
    }
  };
  auto contradiction = [&](const char* message) {
    if (internal.blank()) internal = message;
  };
  auto close_seq = [&](bool& flag, std::int32_t unit, std::string_view status) {
    if (!flag) return;
    clseq(unit, status, errmes);
    after();
    flag = false;
  };
  auto close_direct = [&](bool& flag, std::int32_t unit, std::string_view status) {
    if (!flag) return;
    clfile(unit, status, errmes);
    after();
    flag = false;
  };
  auto close_ha = [&](std::int32_t unit, std::string_view status) {
    clnwhf(unit, status, errmes);
    after();
  };
  auto name_it = [&](std::int32_t unit, std::string_view description) {
    vz::errmes_t e;
    vziefn(0, unit, description, e);
  };

  close_seq(axsop, kvun1::axsun, "keep");
  close_seq(axtop, kvun1::axtun, "keep");
  close_direct(cwkop, kvun1::cwkun, "delete");
  close_seq(dxinc1::rdtop, dxinc1::rdtun, "delete");
  if (kvbas1::assertfailopen) {
    close_ha(kvbas1::assertfailunit, kvbas1::numheadassertfailwritten > 0 ? "keep" : "delete");
    kvbas1::assertfailopen = false;
  }
  close_direct(dwkop, kvun1::dwkun, "delete");

  if (eqsop) {
    if (kvrun1::usoebc) {
      clseq(kvun1::eqsun, "keep", errmes);
      after();
    } else if (kpeqs) {
      if (kvdebg::debg(9) == 0) {
        name_it(kvun1::eqsun, "New Equations file is");
        close_ha(kvun1::eqsun, "keep");
      } else {
        name_it(kvun1::eqsun, "Deleted new Equations file");
        close_ha(kvun1::eqsun, "delete");
      }
    } else {
      // (an analysis of the closure forms no equations: its file is incomplete as well)
      if (!fatal && !kvanalpolclosure::analysis_written) contradiction("E-EQS should be kept");
      close_ha(kvun1::eqsun, "delete");
      say("(Incomplete new Equations file has been deleted.)");
    }
    eqsop = false;
  }
  if (bcvop) {
    if (kvrun1::usoebc) {
      clseq(kvun1::bcvun, "keep", errmes);
      after();
    } else {
      bcvop = false;
      if (!fatal) contradiction("E-BCVOP should not be true if USOEBC is false");
    }
  }
  if (slnop && (pgdsim || pgdoud)) {
    if (kvpf1::abtsim) {
      close_ha(kvun1::slnun, "delete");
    } else if (kpsln) {
      name_it(kvun1::slnun, "Solution file is");
      vz::errmes_t e;
      vzfnrp("Solution file", kvun1::slnun, e);
      bool isrpt = false;
      std::int32_t rptun = 0;
      vzrpt(isrpt, rptun, e);
      if (isrpt) {
        using dxinc5::mstsl;
        using dxinc5::nmstsl;
        report(rptun, "Cumulative solutions = yes");
        report(rptun, "Individual solutions = no");
        report(rptun, std::string("Subtotal solutions = ") + (dxinc5::nsubto != 0 ? "yes" : "no"));
        report(rptun, std::string("Levels solutions = ") + (dolev ? "yes" : "no"));
        report(rptun, "Levels STLV = yes");
        report(rptun, "Number multistep solutions = " + std::to_string(nmstsl));
        for (std::int32_t i = 1; i <= nmstsl && i <= dxinc5::dmstsl; ++i)
          report(rptun, "Solution steps " + std::to_string(i) + " = " + std::to_string(mstsl[static_cast<std::size_t>(i)]));
        report(rptun, "Number subintervals = " + std::to_string(kvrun1::nsint));
        report(rptun, "Solution method = " + dxinc1::method.str());
        report(rptun, std::string("Automatic accuracy = ") + (kvrcw1::autacc ? "yes" : "no"));
        report(rptun, "Number complementarities = " + std::to_string(dxcomp::numcp));
      }
      if (vzbas1_variables::programslfilewritetype.view().substr(0, 2) == "ha") {
        close_ha(kvun1::slnun, "keep");
      } else {
        clseq(kvun1::slnun, "keep", errmes);
        after();
      }
    } else {
      if (!fatal) contradiction("E-SLN should be kept");
      close_ha(kvun1::slnun, "delete");
    }
    slnop = false;
  }
  if (kvrun1::dumpcuvallsteps) close_ha(kvrun1::dumpcuvallstepsunit, "keep");
  close_seq(swkop, kvun1::swkun, scratch);
  close_seq(pwkop, kvun1::pwkun, scratch);
  close_seq(exsop, kvun1::exsun, "delete");
  if (slxop) {
    if (kpslx) {
      name_it(kvun1::slxun, "Extrapolation accuracy file is");
      vz::errmes_t e;
      vzfnrp("XAC file", kvun1::slxun, e);
      clseq(kvun1::slxun, "keep", errmes);
    } else {
      // (nor does an analysis of the closure extrapolate anything)
      if (!kvpf1::abtsim && !fatal && !kvanalpolclosure::analysis_written) contradiction("E-SLX should be kept");
      clseq(kvun1::slxun, "delete", errmes);
    }
    after();
    slxop = false;
  }
  if (kvslc1::slcop) {
    if (kvslc1::kpslc && !kvslc2::delnewslc) {
      name_it(kvslc1::slcun, "SLC file is");
      vz::errmes_t e;
      vzfnrp("SLC file", kvslc1::slcun, e);
      close_ha(kvslc1::slcun, "keep");
    } else {
      close_ha(kvslc1::slcun, scratch);
    }
    kvslc1::slcop = false;
  }
  if (dspop) {
    name_it(kvrun1::dspun, "Display file is");
    close_seq(dspop, kvrun1::dspun, "keep");
  }
  close_seq(iwkop, kvun1::iwkun, scratch);
  close_seq(ewkop, kvun1::ewkun, "delete");
  close_seq(uwkop, kvun1::uwun, scratch);
  close_seq(e2wk::e2kop, e2wk::e2kun, "delete");
  close_seq(sbtop, kvun1::sbtun, scratch);
  close_seq(pnsop, kvun1::pnsun, "delete");
  close_seq(ensop, kvun1::ensun, scratch);
  close_seq(luop, kvun1::envun, "keep");
  if (savelu) {
    // (an analysis of the closure decomposes no matrix: its LU file is incomplete as well)
    if (fatal || kvanalpolclosure::analysis_written) {
      clseq(kvun1::saveun, "delete", errmes);
      after();
      say("(Incomplete new LU file has been deleted.)");
      savelu = false;
    } else {
      contradiction("E-SAVELU should be false");
    }
  }
  // The memory work files (kept under debug switch 124 like the other scratch files).
  const auto close_memory_file = [&](bool used, bool& op, std::int32_t unit) {
    if (!used) return;
    const bool was_open = op;
    close_seq(op, unit, scratch);
    if (was_open && !op) vz::mem::release(unit);
  };
  close_memory_file(kvmemwf::usefgawk, kvmemwf::fgawkop, kvmemwf::fgawkun);
  close_memory_file(kvmemwf::usemvwk, kvmemwf::mvwkop, kvmemwf::mvwkun);
  close_memory_file(kvmemwf::usesol1wk, kvmemwf::sol1wkop, kvmemwf::sol1wkun);
  close_memory_file(kvmemwf::usemstsolwk, kvmemwf::mstsolwkop, kvmemwf::mstsolwkun);
  if (kvmemwf::iscndwkfil && !fatal && std::string_view(scratch) == "delete") {
    std::int32_t u = 0;
    vzuni2("new", u, "CNDWKU", errmes);
    bool openok = false;
    vz::errmes_t own;
    opflpn(u, kvmemwf::cndwkfil.trimmed(), "old", "unformatted", openok, own);
    if (openok) {
      clseq(u, "delete", errmes);
      after();
      kvmemwf::iscndwkfil = false;
    }
  }
  close_memory_file(kvmemwf::usesimwk, kvmemwf::simwkop, kvmemwf::simwkun);
  if (std::string_view(scratch) == "delete" && !scratch_dir::empty_out() && !fatal) {
    say("\\\\n %% Some files of the scratch directory '" + std::string(kvbas1::progscratchdir.trimmed()) +
        "' could not be removed.");
    if (close_failure.blank()) close_failure = "E-Scratch directory not emptied";
  }
  if (mslave::ismaster && !fatal && kvdebg::debg(124) == 0) {
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (!mslave::dokmstslbyslave[static_cast<std::size_t>(k)]) continue;
      vz::errmes_t own;
      mslave_methods::masterdeleteslaveworkfiles(k, own);
    }
  }
  bool iscmdf = false;
  vz::errmes_t own;
  vzcmdf(iscmdf, own);
  if (iscmdf) {
    bool plain = fatal;
    if (!plain) {
      vz::ftext<512> full;
      vz::errmes_t e;
      if (vzbas1_variables::currentdirectoryknown) {
        vzflpn(vzbas1_variables::currentdirectory.trimmed(), vzbas1_variables::cmdfil.trimmed(), full, e);
      } else {
        full = vzbas1_variables::cmdfil;
      }
      if (vz::is_error(e)) {
        plain = true;
      } else {
        say("\\\\n (Inputs have been taken from the Command file\\\\b \"" + std::string(full.trimmed()) + "\")");
        if (kvbas1::newcmffilewritten)
          say(" [This Command file was produced by inserting command-line parameter values    into the original "
              "Command file\\\\b \"" +
              std::string(kvbas1::origcmfname.trimmed()) + "\".]");
        if (vz::is_error(errmes)) plain = true;
      }
    }
    if (plain) {
      say(" ");
      say("Inputs have been taken from the Command file");
      say(std::string(vzbas1_variables::cmdfil.trimmed()));
    }
  }
  if (!entry_fatal) {
    // Every file has been dealt with: now a close that failed, or a keep flag that contradicts a
    // normal end, ends the run non-zero.
    if (!close_failure.blank()) {
      say("\\\\n %% A file of the run could not be closed properly.");
      errmes = close_failure;
      termination::error_stop("KVCMF", errmes.view(), termination::user_err_id);
      return;
    }
    if (!internal.blank()) {
      errmes = internal;
      termination::error_stop("KVCMF", errmes.view(), termination::prog_err_id);
    }
  }
}
