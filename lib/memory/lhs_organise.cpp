#include "memory/lhs_organise.hpp"

#include <algorithm>
#include <string>

#include "core/clocks.hpp"
#include "core/fatal.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "memory/allocation_budget.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"

namespace {

using vz::core_fatal::raise;

std::string num(std::int64_t v) { return std::to_string(v); }

struct sizes3 {
  std::int32_t n1 = 0, n2 = 0, n3 = 0;
};

void report(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, const sizes3& s,
            std::span<std::int32_t> debg, vz::errmes_t& errmes) {
  if (vz::mem::memory_report == nullptr) return;
  vz::mem::memory_report_sizes r;
  r.autacc = autacc, r.pgdsim = pgdsim, r.svef = svef, r.use48 = use48, r.nsint = nsint;
  r.mmnz = s.n1, r.mmnz1 = s.n2, r.mmnz2 = s.n3;
  r.mmnzbig = kvnzbg::mmnzbig, r.mmnz1big = kvnzbg::mmnz1big, r.mmnz2big = kvnzbg::mmnz2big;
  r.lhsnzbig = kvnzbg::lhsnzbig;
  vz::mem::memory_report(r, debg, errmes);
}

void free_memory_note(std::span<std::int32_t> debg, std::string_view label, vz::errmes_t& errmes) {
  if (debg.size() < 95 || debg[94] == 0) return;
  float mb = 0.0F;
  vzhmem(label, mb, errmes);
}

// Records first .. last of the Equations work file into the arrays at the same positions; false
// after a stop.
bool read_records(std::int32_t unit, std::int32_t first, std::int32_t last, vz::errmes_t& errmes) {
  float* coef = kvmnz::eqcoef.data();
  std::int32_t* rows = kvmnz::eqrow.data();
  std::int32_t* cols = kvmnz::eqcol.data();
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t ios = vz::mem::get_nonzero(unit, coef[k - 1], rows[k - 1], cols[k - 1]);
    if (ios == 0) continue;
    if (ios == vz::io::ios_end_of_file) {
      vzeofe(unit, errmes);
      raise(errmes, "KVCMNZ", errmes.view(), termination::user_err_id);
    } else {
      errmes = "E-Read error on the Equations work file";
      termination::error_stop("KVCMNZ", errmes.view(), termination::read_err_id, ios, unit);
      raise(errmes, "KVCMNZ", errmes.view(), termination::user_err_id);
    }
    return false;
  }
  return true;
}

bool write_records(std::int32_t unit, std::int32_t first, std::int32_t last, vz::errmes_t& errmes) {
  const float* coef = kvmnz::eqcoef.data();
  const std::int32_t* rows = kvmnz::eqrow.data();
  const std::int32_t* cols = kvmnz::eqcol.data();
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t ios = vz::mem::put_nonzero(unit, coef[k - 1], rows[k - 1], cols[k - 1]);
    if (ios == 0) continue;
    errmes = "E-Write error on the Equations work file";
    termination::error_stop("KVCMNZ", errmes.view(), termination::write_err_id, ios, unit);
    raise(errmes, "KVCMNZ", errmes.view(), termination::user_err_id);
    return false;
  }
  return true;
}

// 2 * eqnz (+ totrow) with the overflow check; false after the stop.
bool target(std::int32_t eqnz, std::int32_t totrow, bool with_rows, std::string_view name, std::int32_t& t,
            vz::errmes_t& errmes) {
  vzbas1_variables::intarithproblem = 0;
  t = vzintop("*", 2, eqnz);
  if (with_rows) t = vzintop("+", t, totrow);
  const bool overflow = vzbas1_variables::intarithproblem != 0;
  vzbas1_variables::intarithproblem = 0;
  if (!overflow) return true;
  vz_output::vz_to_out('t', 0, "\\\\n  %% Integer overflow while calculating ", name, ".");
  vz_output::vz_to_out('t', 0,
                       "\\\\n  Overflow occurred because of large number of nonzeros. ORVANTE\\\\n  cannot solve this "
                       "system because the maximum array size has\\\\n  been exceeded.");
  vz_output::vz_to_out('t', 0, "  [Must have 2*EQNZ+TOTROW <= 2^31-1, where \\\\n  EQNZ=", num(eqnz),
                       " and TOTROW=", num(totrow), ".]");
  raise(errmes, "KVCMNZ", "E-integer overflow", termination::user_err_id);
  return false;
}

bool on(std::span<std::int32_t> debg, std::size_t n) { return debg.size() >= n && debg[n - 1] != 0; }

void raise_largest() {
  kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvmnz::mmnz);
  kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1);
  kvnzbg::mmnz2big = std::max(kvnzbg::mmnz2big, kvmnz::mmnz2);
}

}  // namespace

void kvcmnz(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, bool rcpu, std::int32_t totrow,
            std::int32_t e2kun, std::int32_t mmdebg_loc, std::span<std::int32_t> debg_loc, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCMNZ");
  (void)mmdebg_loc;
  using namespace kvmnz;
  const bool shared = kvmemwf::nzshm;
  float cpu0 = 0.0F;
  if (shared && rcpu) vzcpu(cpu0, errmes);
  const auto finish = [&] {
    if (!shared || !rcpu) return;
    float cpu1 = 0.0F;
    vzcpu(cpu1, errmes);
    vz_output::vz_to_out('t', 0, "[CPU for putting nonzeros into memory (NZSHM case) is ",
                         m_str::str_from_re(cpu1 - cpu0, "F12.2"), " seconds.]");
  };
  const auto current = [] { return sizes3{mmnz, mmnz1, mmnz2}; };

  if (eqnz > minmmnz) {
    if (svef)
      vz_output::vz_to_out('t', 0, "  [Organising the ", num(eqnz), " nonzeros on Equations file into memory.]");
    else
      vz_output::vz_to_out('t', 0, "  [Organising LHS into memory - are ", num(eqnz), " nonzeros.]");
    // The nonzeros already in the arrays are put aside: in temporaries, or after the overflow
    // records on the work file.
    const std::int32_t inmemory = minmmnz;
    vz::mem::temporary<float> keptcoef;
    vz::mem::temporary<std::int32_t> keptrow, keptcol;
    bool kept = false;
    if (pgdsim && on(debg_loc, 125)) {
      kept = vz::mem::obtain(keptcoef.a, inmemory) && vz::mem::obtain(keptrow.a, inmemory) &&
             vz::mem::obtain(keptcol.a, inmemory);
      if (kept) {
        std::copy_n(eqcoef.data(), inmemory, keptcoef.a.data());
        std::copy_n(eqrow.data(), inmemory, keptrow.a.data());
        std::copy_n(eqcol.data(), inmemory, keptcol.a.data());
      } else {
        debg_loc[124] = 0;
        keptcoef.a.deallocate(), keptrow.a.deallocate(), keptcol.a.deallocate();
      }
    }
    if (!kept && !write_records(e2kun, 1, inmemory, errmes)) return;
    vzrew(e2kun, errmes);
    free_memory_note(debg_loc, "before reallocation in KVCMNZ", errmes);
    const sizes3 before = shared ? sizes3{kvnzbg::mmnzbig, kvnzbg::mmnz1big, kvnzbg::mmnz2big} : current();

    if (!pgdsim) {
      allmnz("d", eqnz, eqnz, errmes);
      if (vz::is_error(errmes)) {
        report(pgdsim, autacc, svef, nsint, use48, {eqnz, eqnz, eqnz}, debg_loc, errmes);
        if (vz::is_error(errmes)) return raise(errmes, "KVCMNZ", errmes.view(), termination::user_err_id);
      }
    } else {
      const bool plain = on(debg_loc, 106);
      sizes3 want;
      if (!target(eqnz, totrow, !plain, "MMNZUSE", want.n1, errmes) ||
          !target(eqnz, totrow, !plain, "MMNZ1USE", want.n2, errmes) ||
          !target(eqnz, totrow, !plain, "MMNZ2USE", want.n3, errmes))
        return;
      std::string_view action = plain ? "d" : "e";
      const auto all_largest = [&] {
        return want.n1 == kvnzbg::mmnzbig && want.n2 == kvnzbg::mmnz1big && want.n3 == kvnzbg::mmnz2big;
      };
      if (shared) {
        want.n1 = std::max(want.n1, kvnzbg::mmnzbig);
        want.n2 = std::max(want.n2, kvnzbg::mmnz1big);
        want.n3 = std::max(want.n3, kvnzbg::mmnz2big);
        if (kvstmnz::stmnz > 0 && kvstmnz::stmnz1 > 0) {
          want.n1 = std::max(want.n1, kvstmnz::stmnz);
          want.n2 = std::max(want.n2, kvstmnz::stmnz1);
          want.n3 = std::max(want.n3, kvstmnz::stmnz2);
        }
        if (use48) {
          const std::int32_t smallest = std::min({kvnzbg::mmnzbig, kvnzbg::mmnz1big, kvnzbg::mmnz2big});
          if (want.n3 == smallest || (kvstmnz::stmnz2 > 0 && want.n3 == kvstmnz::stmnz2)) action = "d";
        } else if (all_largest()) {
          action = "d";
        }
      } else if (all_largest()) {
        action = "d";
      }
      allmnz2(action, want.n1, want.n2, want.n3, errmes);
      if (vz::is_error(errmes)) report(pgdsim, autacc, svef, nsint, use48, want, debg_loc, errmes);
    }
    if (shared) raise_largest();
    const sizes3 now = current();
    if ((now.n1 > before.n1 || now.n2 > before.n2 || now.n3 > before.n3) && (pgdsim || svef))
      report(pgdsim, autacc, svef, nsint, use48, now, debg_loc, errmes);
    free_memory_note(debg_loc, "after reallocation in KVCMNZ", errmes);

    if (kept) {
      std::copy_n(keptcoef.a.data(), inmemory, eqcoef.data());
      std::copy_n(keptrow.a.data(), inmemory, eqrow.data());
      std::copy_n(keptcol.a.data(), inmemory, eqcol.data());
      if (!read_records(e2kun, inmemory + 1, eqnz, errmes)) return;
    } else if (!read_records(e2kun, 1, eqnz, errmes)) {
      return;
    }
    return finish();
  }

  // Every nonzero is in the arrays; they are enlarged only when the factorisation needs more.
  if (!pgdsim) return finish();
  std::int32_t t = 0;
  std::string_view action = shared ? "d" : "e";
  if (on(debg_loc, 106)) {
    t = 2 * eqnz;
    action = "d";
  } else {
    t = 2 * eqnz + totrow;
  }
  bool enough = std::min({mmnz, mmnz1, mmnz2}) >= t;
  if (enough && shared)
    enough = mmnz >= std::max(t, kvnzbg::mmnzbig) && mmnz1 >= std::max(t, kvnzbg::mmnz1big) &&
             mmnz2 >= std::max(t, kvnzbg::mmnz2big);
  if (enough) return finish();

  vzrew(e2kun, errmes);
  if (!write_records(e2kun, 1, eqnz, errmes)) return;
  free_memory_note(debg_loc, "before reallocation in KVCMNZ", errmes);
  const sizes3 want = shared ? sizes3{std::max(t, kvnzbg::mmnzbig), std::max(t, kvnzbg::mmnz1big),
                                      std::max(t, kvnzbg::mmnz2big)}
                             : sizes3{std::max(t, mmnz), std::max(t, mmnz1), std::max(t, mmnz2)};
  allmnz2(action, want.n1, want.n2, want.n3, errmes);
  if (vz::is_error(errmes)) report(pgdsim, autacc, svef, nsint, use48, {t, t, t}, debg_loc, errmes);
  if (shared) raise_largest();
  ++numnwalnz;
  report(pgdsim, autacc, svef, nsint, use48, current(), debg_loc, errmes);
  free_memory_note(debg_loc, "after reallocation in KVCMNZ", errmes);
  vzrew(e2kun, errmes);
  if (!read_records(e2kun, 1, eqnz, errmes)) return;
  finish();
}

void kxinz(std::string_view type, std::int32_t mainun, bool iswkun, std::int32_t wkun, std::string_view psect,
           std::int32_t mmnz, std::string_view dname, std::int32_t actnz, bool smwrok, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXINZ");
  (void)mainun, (void)iswkun, (void)wkun, (void)smwrok;
  if (vz::trim_right(type) != "eq") return raise(errmes, "KXINZ", "E-Unexpected type", termination::prog_err_id);
  if (mmnz >= actnz) return;
  const auto say = [](auto... pieces) { vz_output::vz_to_out('t', 0, pieces...); };
  say(" ** There are ", num(actnz), " nonzeros in the Equations file.");
  say(" Not enough room in memory has been allocated for these nonzeros.");
  say("\\\\n To rectify this, you must change the PARAMETER '", vz::trim_right(dname));
  const std::string_view where = vz::trim_right(psect);
  if (where == "main")
    say("  declared in the main program you are now running from");
  else if (where == "dx")
    say("  declared in DORVEX Include file DXINC from");
  else
    say("  declared in subroutine '", where, "' (in the program you are now running) from");
  say("    its present value of ", num(mmnz), " to at least ", num(actnz), ".");
  say("  If this program can carry out multi-step simulations, you will\\\\n   probably need to make this parameter "
      "twice as large as suggested above,");
  say(" and you will probably have to increase the value of the parameter MMNZ1 set");
  say("   in the same part of the code. MMNZ1 must be at least as large as MMNZ.\\\\n  If you will use MA48 routines, "
      "we suggest setting MMNZ1 equal to MMNZ.");
  say("  If you will use MA28 routines, as a rough rule of thumb, we suggest\\\\n   making MMNZ1 about 20 per cent "
      "larger than MMNZ.");
  if (where != "dx") {
    say("\\\\n  Either use a text editor to edit this KAVRO-generated program\\\\n    or rerun KAVRO and choose Code "
        "option CDM.");
    say("  (In either case you must then recompile and relink the program.)");
  } else {
    say("\\\\n    (Use a text editor to edit Include file DXINC.\\\\n     Then recompile and relink DORVEX following\\\\n  "
        "   your machine-specific documentation.)");
  }
  raise(errmes, "KXINZ", "E-Must increase MMNZ", termination::user_err_id);
}
