#include "driver/equations_reuse.hpp"

#include <algorithm>
#include <limits>

#include "command/file_checks.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "driver/main_stop.hpp"
#include "driver/run_reports.hpp"
#include "equations/equations_file_readers.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/ranked_sets.hpp"
#include "simulation/bcv_reader.hpp"
#include "simulation/coefficient_work_files.hpp"

namespace kvprog {

using termination::prog_err_id;
using termination::user_err_id;
using vz_output::say;

void sets_from_bcv_file(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  // The set tables are headers: a file that is no Header Array file has none.
  bool header_array = false;
  vzbas1_procedures::getvzishafile(kvun1::bcvun, header_array, errmes);
  if (!header_array) {
    say("\\\\n The BCV file '", kvbas1::bcvfil.trimmed(), "' is not a Header Array file.",
        "\\\\n Rerun this, creating the Equations and BCV files from scratch.");
    stop_program("E-Incompatible BCV file", user_err_id, errmes);
  }
  std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
  kvntb1(kvun1::bcvun, numst, numss, numstf, numssf, nssmpf, errmes);
  if (numst < numstf) {
    allst("d", numstf, errmes);
    incpar(numstf, mmnst, "MMNST", errmes);
  }
  if (numss < numssf) {
    allss("d", numssf, errmes);
    numss = numssf;
    incpar(numssf, mmnss, "MMNSS", errmes);
  }
  dxinc6::nssmp = nssmpf;
  if (dxinc6::dssmp < dxinc6::nssmp) dxinc6::allssm("d", dxinc6::nssmp, errmes);
  if (dxinc6::dssmp < dxinc6::nssmp) stop_program("E-NSSMP/DSSMP error", prog_err_id, errmes);
  vz::farray<std::int32_t> szubf{vz::fdim(std::max(numstf, 1))};
  std::int32_t neltf = 0;
  kvrtb1(kvun1::bcvun, numstf, szubf, dxinc1::echo1, neltf, errmes);
  kvszub("e", mmnst, numst, numstf, ssz, stszub, szubf, errmes);
  if (dxinc1::tpstel < neltf) dxinc3::allel("d", neltf + 1, errmes);
  kvrtb2(kvun1::bcvun, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, dxinc1::echo1, errmes);
}

void size_from_equations_file(std::int32_t xmnrow, std::int32_t xmncol, vz::errmes_t& errmes) {
  equations_file_sizes f;
  rdneq(kvun1::eqsun, false, "", f, errmes);
  if (f.nvar != dxinc1::numcvc || f.nequat != xmnrow || f.numcol != xmncol) {
    say("\\\\n %% Is count mismatch between some features of the", "\\\\n    Equations file being used and the Auxiliary files.");
    stop_program("E-Eq file not compatible with Auxiliary files", user_err_id, errmes);
  }
  // Room for twice the file's nonzeros: the factors of the left-hand side take more than it.
  const std::int64_t want = (dxinc1::pgdsim ? 2 : 1) * static_cast<std::int64_t>(std::max(f.eqnz, 1));
  const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(want, std::numeric_limits<std::int32_t>::max()));
  vz::errmes_t own;
  if (dxinc1::pgdsim) {
    kvmnz::allmnz2("p", std::max(kvstmnz::stmnz, n), std::max(kvstmnz::stmnz1, n), std::max(kvstmnz::stmnz2, n), own);
  } else {
    kvmnz::allmnz("p", n, n, own);
  }
  if (vz::is_error(own)) {
    kvmnz::mmnz = dxinc1::pgdsim ? std::max(n, kvstmnz::stmnz) : n;
    memory_in_use(errmes);
  }
  pznz2::minnz = std::max(pznz2::minnz, n);
  pznz2::minnz1 = std::max(pznz2::minnz1, n);
  memory_in_use(errmes);
  if (kvdebg::debg(95) != 0) {
    float megabytes = 0.0F;
    vz::errmes_t e;
    vzhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", megabytes, e);
  }
  nwnz::nmnzal = 1;
}

void coefficients_from_bcv_file(vz::errmes_t& errmes) {
  kvrwcv('r', 'b', kvun1::bcvun, kvbas1::bcvfil.trimmed(), kvrun1::ksint, kvrun1::kmstsl, kvlg1::uwkop, errmes);
  clseq(kvun1::bcvun, "keep", errmes);
  kvlg1::bcvop = false;
}

void coefficients_from_current_slc_file(vz::errmes_t& errmes) {
  kvrwcv('r', 'b', kvslc1::slcun, kvrun1::slcfil.trimmed(), kvrun1::ksint, kvrun1::kmstsl, kvlg1::uwkop, errmes);
}

}  // namespace kvprog
