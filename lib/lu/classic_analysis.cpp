#include "lu/classic_analysis.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/ma48_analyse.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/memory_report.hpp"
#include "lu/pivot_records.hpp"
#include "lu/support_errors.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "run/answers.hpp"

namespace kvpiv2lh2 {
void reset() { piv2lh2valid = false; }
}  // namespace kvpiv2lh2

namespace {

using i32 = std::int32_t;

// The name of the keep-array record of a pivot group: "IKP" and the fourth character of pivath.
std::string keep_record(std::string_view pivath) {
  return "IKP" + std::string(1, pivath.size() >= 4 ? pivath[3] : ' ');
}

// The parts of a keep array read back that the reuse and the factorisation index with: the row and
// column permutations, the block sizes (positive, adding up to the order) and the diagonal-block and
// off-diagonal pointers (non-decreasing from 1).
bool keep_array_sound(i32 t, i32 nb) {
  auto& k = dxinc5::ikeep1;
  if (nb < 1 || nb > t) return false;
  for (i32 part = 0; part < 2; ++part) {
    std::vector<char> seen(static_cast<std::size_t>(t) + 1, 0);
    for (i32 i = 1; i <= t; ++i) {
      const i32 v = k(part * t + i);
      if (v < 1 || v > t || seen[static_cast<std::size_t>(v)]) return false;
      seen[static_cast<std::size_t>(v)] = 1;
    }
  }
  std::int64_t total = 0;
  for (i32 b = 1; b <= nb; ++b) {
    const i32 size = k(6 * t + 3 * b);
    if (size < 1) return false;
    total += size;
  }
  if (total != t) return false;
  for (const i32 base : {4 * t, 5 * t + 1}) {
    if (k(base + 1) < 1) return false;
    for (i32 j = 1; j <= t; ++j)
      if (k(base + j + 1) < k(base + j)) return false;
  }
  return k(4 * t + t + 1) <= k(5 * t + 1 + 1);
}

}  // namespace

void kvsim5a(i32 pwkun, i32 totrow, i32 lhsnz, bool rcpu, std::string_view pivath, bool justikeep1, i32& nkeep1,
             i32& numdiagblocks, i32& sizeeqrowread, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM5A");
  float t0 = 0.0F, t1 = 0.0F;
  vzcpu(t0, errmes);
  vz::ftext<4> thead, temp;
  vzrew(pwkun, errmes);
  posfil(pwkun, pivath, temp, errmes);
  if (!pivot_records::read(pwkun, "KVSIM5A", thead, {}, errmes)) return;
  if (!(thead == "MA48")) return lu_support::error_exit("KVSIM5A", "E-THEAD should be MA48", termination::prog_err_id, errmes);
  sizeeqrowread = -1;
  const std::string ikp = keep_record(pivath);
  const i32 t = totrow;
  i32 n2 = -1;
  if (justikeep1) {
    posfil(pwkun, ikp, temp, errmes);
  } else {
    rd1i1b(pwkun, kvmnz::mmnz48, kvmnz::eqrow.data(), 1, n2, "    ", temp, errmes);
    sizeeqrowread = n2;
    i32 n1 = 0;
    rd1i1b(pwkun, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, n1, "    ", temp, errmes);
    if (n1 != lhsnz) return lu_support::error_exit("KVSIM5A", "E-lhsnz /= n1", termination::user_err_id, errmes);
    if (!pivot_records::read(pwkun, "KVSIM5A", thead, {}, errmes)) return;
    if (!(thead == ikp))
      return lu_support::error_exit("KVSIM5A", "E-THEAD should be " + ikp, termination::prog_err_id, errmes);
  }
  i32 n1 = 0;
  rd1i1b(pwkun, dxinc5::dkeep1, dxinc5::ikeep1.data(), 1, n1, "    ", temp, errmes);
  if (6 * t + 4 >= n1) return lu_support::error_exit("KVSIM5A", "E-N1 problem", termination::prog_err_id, errmes);
  const std::int64_t nb = dxinc5::ikeep1(6 * t + 5);
  if (6LL * t + 2 + 3 * nb != n1) return lu_support::error_exit("KVSIM5A", "E-nkeep1 /= n1", termination::user_err_id, errmes);
  numdiagblocks = static_cast<i32>(nb);
  nkeep1 = n1;
  if (kvdebg::debg(53) != 0 && !justikeep1 && static_cast<std::int64_t>(dxinc5::ikeep1(6 * t + 2)) - 1 != n2)
    return lu_support::error_exit("KVSIM5A", "E-ikeep1(6*totrow+2)-1 /= n2", termination::user_err_id, errmes);
  if (!keep_array_sound(t, numdiagblocks) || (!justikeep1 && dxinc5::ikeep1(6 * t + 2) - 1 > n2))
    return lu_support::error_exit("KVSIM5A", "E-The keep array on the pivot work file is damaged", termination::user_err_id,
                      errmes);
  if (kvdebg::debg(3) != 0)
    vz_output::vz_to_out('t', 0, "\\\\n (Pivot info read from '", vz::trim_right(pivath), "', ready for MA48B.)");
  vzcpu(t1, errmes);
  if (rcpu && kvdebg::debg(3) != 0)
    vz_output::vz_to_out('t', 0, "\\\\n  [CPU time for reading pivot info for MA48B is ",
                         m_str::str_from_re(t1 - t0, "F12.2"), " seconds.]");
}

void kvsim5(classic_analysis_step& s, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM5");
  auto& debg = kvdebg::debg;
  const i32 t = s.totrow;
  s.realnz = false;
  if (s.nd48a) {
    const i32 mmnz0 = kvmnz::mmnz, mmnz10 = kvmnz::mmnz1, mmnz20 = kvmnz::mmnz2;
    kvnzbg::lhsnzbig = std::max(kvnzbg::lhsnzbig, s.lhsnz);
    vzaprw("before call to MA48A", " ", errmes);
    const bool plain = kv48or::use48orig;
    if (plain) {
      vz_output::vz_to_out_1('t', 0, " [Calling MA48A.]");
      ma48a(t, t, s.lhsnz, s.job, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
            s.ikeep1, s.cntl, s.icntl, s.iww, s.info, s.rinfo);
    } else {
      if (debg(135) != 0) {
        vz_output::vz_to_out_1('t', 0, "About to call MA48AG. C/R to continue");
        vz::ftext<80> line;
        vzincs(line, errmes);
      }
      vz_output::vz_to_out('t', 0, " [Calling MA48AG with LHSNZ=", m_str::str_from_int(s.lhsnz), ".]");
      if (s.use48ajob2) {
        if (!s.ikeep1read) {
          i32 unused = 0;
          kvsim5a(s.pwkun, t, s.lhsnz, s.rcpu, s.pivath.view(), true, s.nkeep1, s.numdiagblocks, unused, errmes);
          s.ikeep1read = true;
        }
        s.job = 2;
        vz_output::vz_to_out_1('t', 0, "Calling MA48AG with JOB=2");
      }
      if (debg(154) != 0) {
        s.job = 3;
        s.iww(1) = 1;
        s.iww(2) = 1;
        s.iww(3) = 0;
      }
      ma48ag(t, t, s.lhsnz, s.job, s.ikeep1, s.cntl, s.icntl, s.iww, s.info, s.rinfo, kvdebg::mmdebg, debg.view(),
             kvma48a1::maxnzbeforediag, kvma48a1::maxnzbeforediagblocknumber, kvma48a1::maxnzbeforediagblocksize,
             kvma48a2::totnztriangblocks, kvma48a2::totnzoffdiagonal, errmes);
    }
    vzaprw("during call to MA48A", " ", errmes);
    s.us48a = true;
    s.info3 = s.info(3);
    s.minnz = std::max(s.minnz, s.info(3));
    s.minnz1 = std::max(s.minnz1, s.info(3));
    s.minnz2 = std::max(s.minnz2, s.info(3));
    if (s.nzshm) {
      kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvmnz::mmnz);
      kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1);
      kvnzbg::mmnz2big = std::max(kvnzbg::mmnz2big, kvmnz::mmnz2);
    }
    if (kvmnz::mmnz > mmnz0 || kvmnz::mmnz1 > mmnz10 || kvmnz::mmnz2 > mmnz20)
      kvtmem(s.autacc, s.nsint, true, false, kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2, kvnzbg::mmnzbig,
             kvnzbg::mmnz1big, kvnzbg::mmnz2big, true, kvnzbg::lhsnzbig, kvdebg::mmdebg, debg.view(), errmes);
    if (debg(113) != 0) {
      const m_str::str count = m_str::str_from_int(s.info(2));
      if (plain)
        vz_output::vz_to_out('t', 0, " [There were ", count, " compressions in MA48A.]");
      else if (debg(115) != 0)
        vz_output::vz_to_out('t', 0, " [", count, " compressions in ", "MA48AG", " were suppressed by DEBG(115).]");
      else
        vz_output::vz_to_out('t', 0, " [There were ", count, " compressions in ", "MA48AG", ".]");
    }
    if (s.info(1) != 0) {
      if (s.info(1) == -3) {
        s.nwmnz1 = s.nwmnz = s.info(3);
        if (s.info(3) <= kvmnz::mmnz1 && s.info(3) <= kvmnz::mmnz)
          return lu_support::error_exit("KVSIM5", "E-NWMNZ,NWMNZ1 problem", termination::prog_err_id, errmes);
        if (debg(107) != 0) vz_output::vz_to_out_1('t', 0, " [KVSIM5. Need to increase MMNZ etc found in MA48A.]");
        s.realnz = true;
        return;
      }
      const bool kv = s.caller.substr(0, 2) == "kv";
      pziflg(s.caller, "ma48a", s.iflag, vz::fview<const i32>(s.info.data(), s.info.shape()), "m", kvmnz::mmnz1,
             kv ? "MMNZ1 declared in the main program" : "MMNZ1 declared in DORVEX Include file DXINC", kvmnz::mmnz,
             "MMNZ", s.minicn, s.minirn, errmes);
    }
    vzcpu(s.xxx2, errmes);
    if (s.rcpu) {
      vz_output::vz_to_out('t', 0, "  [CPU time for MA48A is ", m_str::str_from_re(s.xxx2 - s.xxx1, "F12.2"),
                           " seconds.]");
      vzrelaps("  Elapsed time for MA48A is:", " ", " ", " ", s.startyearno1, s.startdayno1, s.startsecondsno1,
               errmes);
    }
    if (debg(53) != 0 && s.rupiv) {
      // The pivot group of this analysis, with the keep-array record the reader expects.
      vz::ftext<4> temp;
      const std::string_view piv = s.kstepa == 1 ? "PIV1" : "PIV2";
      vzrew(s.pwkun, errmes);
      posfil(s.pwkun, piv, temp, errmes);
      pivot_records::write_name(s.pwkun, "KVSIM5", "MA48", errmes);
      s.luno = s.ikeep1(6 * t + 2) - 1;
      if (s.luno > s.lhsnz) return lu_support::error_exit("KVSIM5", "E-ROWKP problem", termination::prog_err_id, errmes);
      wr1i1b(s.pwkun, kvmnz::mmnz, kvmnz::eqrow.data(), 1, s.luno, s.mmi, "    ", errmes);
      wr1i1b(s.pwkun, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, s.lhsnz, s.mmi, "    ", errmes);
      s.numdiagblocks = s.ikeep1(6 * t + 5);
      if (s.numdiagblocks > t) return lu_support::error_exit("KVSIM5", "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
      s.nkeep1 = 6 * t + 2 + 3 * s.numdiagblocks;
      pivot_records::write_name(s.pwkun, "KVSIM5", keep_record(piv), errmes);
      wr1i1b(s.pwkun, static_cast<i32>(s.ikeep1.size()), s.ikeep1.data(), 1, s.nkeep1, s.mmi, "    ", errmes);
      s.pivath = piv;
      if (s.kstepa == 1) {
        pivot_records::write_name(s.pwkun, "KVSIM5", "LH2 ", errmes);
        kvpiv2lh2::piv2lh2valid = false;
      } else {
        kvpiv2lh2::piv2lh2valid = true;
      }
    }
  }
  if (s.nzshm) {
    if (kvstmnz::stmnz > 0 && kvstmnz::stmnz1 > 0) {
      kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvstmnz::stmnz);
      kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvstmnz::stmnz1);
    }
    const bool short_arrays = kvmnz::mmnz < kvnzbg::mmnzbig || kvmnz::mmnz1 < kvnzbg::mmnz1big;
    if (short_arrays || s.nd48a) {
      kvmnz::kvsvraeqcol(s.lhsnz, errmes);
      if (short_arrays) {
        bool notdone = false;
        kvmnz::kvsvramnz("KVSIM5", "fr", false, std::max(kvnzbg::mmnzbig, kvnzbg::mmnz1big), notdone, errmes);
      }
    }
  }
  if (s.nd48a) return;
  if (!s.modifypivotinfo) {
    i32 count = 0;
    kvsim5a(s.pwkun, t, s.lhsnz, s.rcpu, s.pivath.view(), false, s.nkeep1, s.numdiagblocks, count, errmes);
  }
}
