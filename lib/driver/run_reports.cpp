// The main program's own reports (see run_reports.hpp).
#include "driver/run_reports.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "closure/shock_check.hpp"
#include "command/run_areas.hpp"
#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "equations/accuracy_summary.hpp"
#include "headerarray/ha_calls.hpp"
#include "lu/memory_report.hpp"
#include "memory/dxinc5.hpp"
#include "manref/vzmanref.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"

namespace kvprog {

namespace {

using vz_output::say;

std::string f12_2(float v) { return std::string(m_str::str_from_re(v, "F12.2").view()); }

void report_memory(std::int32_t n, std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes) {
  const main_settings& s = run;
  kvtmem(kvrcw1::autacc, kvrun1::nsint, dxinc1::pgdsim, s.solution.svef, n, n1, n2, kvnzbg::mmnzbig,
         kvnzbg::mmnz1big, kvnzbg::mmnz2big, s.o.use48, kvnzbg::lhsnzbig, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
}

}  // namespace

void memory_in_use(vz::errmes_t& errmes) { report_memory(kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2, errmes); }

void memory_note(std::string_view when) {
  float megabytes = 0.0F;
  vz::errmes_t e;
  vzhmem(when, megabytes, e);
}

void first_nonzero_allocation(const std::array<std::int32_t, 3>& at_least, vz::errmes_t& errmes) {
  if (kvdebg::debg(95) != 0) memory_note("before preliminary allocation of MMNZ,MMNZ1");
  std::int32_t n = kvdebg::debg(71) != 0 ? 10 : 50000;
  std::int32_t n1 = n, n2 = n;
  if (!kvmemwf::nzshm) {
    if (kvstmnz::stmnz > 0) n = kvstmnz::stmnz;
    if (kvstmnz::stmnz1 > 0) n1 = kvstmnz::stmnz1;
    if (kvstmnz::stmnz2 > 0) n2 = kvstmnz::stmnz2;
  }
  n = std::max(n, at_least[0]);
  n1 = std::max({n1, n, at_least[1]});
  n2 = std::max({n2, n1, at_least[2]});
  kvmnz::allmnz2("p", n, n1, n2, errmes);
  memory_in_use(errmes);
}

void largest_residual_ratio(bool servant) {
  const auto larger = [](float a, float b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
  };
  kvbas1::maxresidratwholesim =
      larger(larger(kvbas1::maxresidrat1wholesim, kvbas1::maxresidrat2wholesim), kvbas1::maxresidrat3wholesim);
  say(servant ? "\\\\n Maximum residual ratio from this servant is " : "\\\\n Maximum residual ratio across whole simulation is ",
      m_str::str_from_re(kvbas1::maxresidratwholesim).view());
}

void shock_check_end(vz::errmes_t& errmes) {
  if (!shsolcheck1::shsolcheckfatalerror) return;
  for (const auto& line : shsolcheck2::shsolcheckmess)
    if (!line.trimmed().empty()) say(line.trimmed());
  say(" [Size of error is " + std::string(m_str::str_from_re(shsolcheck1::shsolcheckerrorreal).view()) + ".]");
  if (shsolcheck1::numshsolfatalerrors > 1) {
    say("There were a total of " + std::to_string(shsolcheck1::numshsolfatalerrors) + " such errors during the run.");
    say("The information above relates to the first of these.");
  }
  say("Sorry, the above probably indicates a bug in this program.");
  if (kvdebg::debg(30) != 0)
    say(" [Suppress the associated fatal error.]");
  else
    stop_program("E-Shock/Solution check problem", termination::prog_err_id, errmes);
}

void most_memory_of_the_run(vz::errmes_t& errmes) {
  if (!kvmemwf::nzshm) {
    kvnzbg::mmnzbig = kvmnz::mmnz;
    kvnzbg::mmnz1big = kvmnz::mmnz1;
    kvnzbg::mmnz2big = kvmnz::mmnz2;
  }
  memory_in_use(errmes);
  say(" [This is probably the most memory that will be used in this run.]\\\\n");
}

void nonzero_summary(bool simulated, bool svef, vz::errmes_t& errmes) {
  const main_settings& s = run;
  const float compressions = vzbas1_variables::totalcpuforcompressionsma48a;
  if (vzbas1_variables::pgknowscputimes && compressions > 150.0F) {
    say("\\\\n Total CPU time for compressions in MA48A was about ", f12_2(compressions),
        " seconds.\\\\n  You might like to consider not allowing compressions\\\\n   (though larger values of MMNZ "
        "may then be needed).");
    vzmanref::manreftt("vzd5.5.2.1", "[See section 5.2.1 of VZD-5.]", errmes);
  }
  if (simulated) {
    if (!s.o.use48) pznz2::minnz2 = pznz2::minnz1;
    say("\\\\n (Minimum values for successful completion seem to be:\\\\n   MMNZ=", std::to_string(pznz2::minnz),
        ", MMNZ1=" + std::to_string(pznz2::minnz1) + ", MMNZ2=" + std::to_string(pznz2::minnz2) + ".)");
    if (vzbas1_variables::compressma48a.trimmed() != "no")
      say("  (But if you reset these parameters,\\\\n    ideally set them a few percent higher.)");
    if (kvmnz::numnwalnz > 0) {
      say("\\\\n %% ADVICE. During this run MMNZ,MMNZ1 were\\\\n      reallocated ", std::to_string(kvmnz::numnwalnz),
          " times. This may have\\\\n    slowed down this run considerably.");
      const float realloc = vzbas1_variables::totalcpuforreallocatesma48;
      if (vzbas1_variables::pgknowscputimes && realloc > (kvdebg::debg(178) != 0 ? 0.0F : 200.0F))
        say("  These reallocations added about ", f12_2(realloc), " seconds to\\\\n   the total CPU time for this run.");
      say("  We strongly suggest that you include an appropriate\\\\n    statement of the form ",
          "\"mmnz = <value> ;\"", "\\\\n      in your Command file.");
      vzmanref::manreftt("vzd3.13.3", "[See section 13.3 of VZD-3.]", errmes);
      say("  [Be guided by the minimum values shown just above.]");
    }
  }
  if (!simulated && !svef) return;
  const std::int32_t n = std::max(kvnzbg::mmnzbig, kvmnz::mmnz), n1 = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1),
                     n2 = std::max(kvnzbg::mmnz2big, kvmnz::mmnz2);
  if (s.isrpt) {
    const auto line = [&](std::string_view name, std::int64_t v) {
      vz_output::vz_to_out('f', s.rptun, name, std::to_string(v));
    };
    line("MINNZ = ", pznz2::minnz);
    line("MINNZ1 = ", pznz2::minnz1);
    line("MINNZ2 = ", pznz2::minnz2);
    line("NUMNWALNZ = ", kvmnz::numnwalnz);
    line("MMNZUSE = ", n);
    line("MMNZ1USE = ", n1);
    line("MMNZ2USE = ", n2);
    if (vzbas1_variables::pgknowscputimes)
      line("TotalCPUForReallocatesMA48 = ", static_cast<std::int64_t>(vzbas1_variables::totalcpuforreallocatesma48));
  }
  report_memory(n, n1, n2, errmes);
  say(" [The likely maximum memory used in this run has \\\\n   been reported earlier - search for ",
      "\"most memory\".]");
}

void extrapolated_summaries(bool levels_written, vz::errmes_t& errmes) {
  if (!kvlg1::slnop || dxinc5::nmstsl != 3) return;
  vzwiacs("w", kvun1::slnun, 0, errmes);
  if (!levels_written || kvdebg::debg(116) == 0) return;
  vz::ftext<5> echo;
  vzeha(echo, errmes);
  vzseha("off", errmes);
  putrv(kvun1::slnun, "LINA", dxinc5::endsol.data(), dxinc5::mbncol, 1, dxinc5::kxcol, 1,
        "Linear solution accumulated (including shocked components)", errmes);
  vzseha(echo.trimmed(), errmes);
}

void cpu_summary(float total_cpu) {
  if (kvpf1::rcpu) say(" [Total CPU is ", f12_2(total_cpu), " seconds.]");
}

void structurally_singular_end(vz::errmes_t& errmes) {
  say("\\\\n %% LHS Matrix was structurally singular and have\\\\n   modified one or more equations in order to solve "
      "the model.");
  vzmanref::manreftt("vzd3.15.2", "[See section 15.2 of VZD-3.]", errmes);
  say("  Check the LOG file to see the details.\\\\n  Keep this in mind when looking at the simulation\\\\n   "
      "results and updated data.\\\\n");
  // The results of the modified system are complete: the Solution file stays.
  if (kvlg1::kpsln && kvun1::slnun != 0) {
    termination_types::set_file_handle(kvun1::slnun, "Solution file", "keep");
    vz::io::set_publish(kvun1::slnun, vz::io::publish_t::at_any_end);
    if (kvslc1::slcop) vz::io::set_publish(kvslc1::slcun, vz::io::publish_t::at_any_end);
  }
  stop_program("E-LHS Structurally Singular", termination::user_err_id, errmes);
}

void list_set_tables() {
  using namespace kxkvcom1;
  say(" NUMST=", std::to_string(numst));
  say(" NUMSS=", std::to_string(numss));
  say(" TPSTEL=", std::to_string(dxinc1::tpstel));
  say(" NSSMP=", std::to_string(dxinc6::nssmp));
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (ssz(i) < 0) continue;
    say("I=", std::to_string(i), ", STNM(I)=" + std::string(stnam(i).trimmed()) + ", ELAD(I)=" + std::to_string(stadd(i)));
    for (std::int32_t j = 1; j <= ssz(i); ++j) {
      const std::int64_t at = static_cast<std::int64_t>(stadd(i)) + j - 1;
      if (at < 1 || at > dxinc3::stel.size()) break;
      say("J=", std::to_string(j), ", STEL(TMPI1)=" + std::string(dxinc3::stel(at).trimmed()));
    }
  }
  for (std::int32_t k = 1; k <= numss; ++k) {
    const std::int32_t small = ssltsn(k), big = ssbgsn(k);
    say("Subset mapping from ", std::string(stnam(small).trimmed()), " to " + std::string(stnam(big).trimmed()));
    const std::int64_t start = ssmpst.allocated() && k <= ssmpst.size() ? ssmpst(k) : -1;
    say("This is subset mapping ", std::to_string(k), ". SSMPST=" + std::to_string(start));
    if (start < 1) continue;
    for (std::int32_t j = 1; j <= ssz(small); ++j) {
      const std::int64_t at = start + j - 1;
      if (at < 1 || at > dxinc6::ssmp.size()) break;
      say("J=", std::to_string(j), ", SSMP(TMPI1)=" + std::to_string(dxinc6::ssmp(at)));
    }
  }
}

void trace_pass_start() {
  vz::ftext<40> when;
  vz::errmes_t e;
  vztdc(when, e);
  const char* what = dxinc1::prelim   ? " -- starting PRELIMINARY PASS [kvgscod3]"
                     : dxinc1::pgdsim ? " -- starting A PASS [kvgscod3]"
                                      : " -- starting READs & FORMULAs [kvgscod3]";
  say(" ", std::string(when.trimmed()), what);
}

}  // namespace kvprog
