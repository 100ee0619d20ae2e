#include "memory/dxinc5.hpp"

#include <algorithm>

#include "core/state.hpp"
#include "memory/array_groups.hpp"

namespace dxinc5 {

namespace {

using vz::mem::one;
using vz::mem::one_for_overwrite;
using vz::mem::when_allocated;
constexpr when_allocated refuse = when_allocated::refuse;
constexpr when_allocated free_first = when_allocated::free_first;

const bool registered = vz::state::register_reset(&reset);
const bool tracked = vz::mem::track(cumcol) && vz::mem::track(mstsol) && vz::mem::track(lstsol) &&
                     vz::mem::track(fulsol) && vz::mem::track(cpmsol) && vz::mem::track(shenv) &&
                     vz::mem::track(lhsmap) && vz::mem::track(colptr);

constexpr float lstsol_unset = -167.123F;

std::int64_t subtotal_dims() { return std::int64_t{mmsbt} + 1; }

}  // namespace

void reset() {
  mmnrow = mmncol = mbncol = mmsbt = nsubto = 0;
  nmstsl = 1;
  mstsl.fill(0);
  kxcol = mmlist = texlst = tndlst = tshlst = tsubli = tsxlst = tcnlst = 0;
  mmshk = tshock = mmcomp = mmlval = tlval = dim1_mstsol = dim1_lstsol = dlevres = 0;
  dimmv = tnummv = dvnfga = tvnfga = dimdatnfga = tdatnfga = dscal = dsimrw = dkeep1 = newterr_dim = 0;
  mmnin = numin = 0;
  solve_arrays_in_pass = false;
  sim1_rows = srw_entries = 0;
  for (auto* a : {&exlst, &endlst, &shlst, &sblist, &colptr, &lhsmap, &mvsint, &iww, &ikeep1}) a->deallocate();
  for (auto* a : {&shock, &xshock, &xshoc2, &xshoc3, &cpfsol, &cumcol, &mstsol, &lstsol, &fulsol, &cpmsol, &endsol,
                  &pndsol, &levres, &prelev, &pstlev, &prelvi, &pstlvi, &mvmaxp, &mvmaxc, &mvmeap, &mvmeac, &rhs,
                  &itrefy, &itrefr, &itrfar, &itrefaccwarnvalues, &rscal, &cscal, &simrw, &newterr})
    a->deallocate();
  for (auto* a : {&env, &bgset1, &sbset1, &cpxnap, &cpshap, &shenv, &mvxtpc}) a->deallocate();
  itrfdr.deallocate();
  vnfga.deallocate();
  datnfga.deallocate();
  innam.deallocate();
}

void allmli(std::int32_t n, vz::errmes_t& errmes) {
  mmlist = n;
  vz::mem::allocate_group("ALLMLI", refuse, errmes, one(exlst, n), one(endlst, n), one(shlst, n), one(sblist, n));
}

void allsh(std::int32_t n, vz::errmes_t& errmes) {
  mmshk = n;
  vz::mem::allocate_group("ALLSH", refuse, errmes, one(shock, n));
}

void allmnc(std::int32_t n, vz::errmes_t& errmes, bool complementarity_flags) {
  mmncol = n;
  const std::int64_t m = std::max(n, 0);
  const std::int64_t flags = complementarity_flags ? n : std::min(n, 1);
  vz::mem::allocate_group("ALLMNC", refuse, errmes, one(colptr, m + 1), one(xshock, n), one(xshoc2, n), one(xshoc3, n),
                          one(lhsmap, n), one_for_overwrite(env, n), one_for_overwrite(bgset1, n),
                          one_for_overwrite(sbset1, n), one(cpxnap, flags, ' '), one(cpshap, flags, ' '),
                          one(cpfsol, n), one_for_overwrite(shenv, m, subtotal_dims()));
}

void allmnr(std::int32_t n, vz::errmes_t& errmes) {
  mmnrow = n;
  vz::mem::allocate_group("ALLMNR", refuse, errmes, one(cumcol, std::max(n, 0), 0.0F, subtotal_dims()));
}

void allbnc(std::int32_t n, vz::errmes_t& errmes) {
  mbncol = n;
  vz::mem::allocate_group("ALLBNC", refuse, errmes, one(endsol, n), one(pndsol, n));
}

void all_sol1(std::int32_t n, vz::errmes_t& errmes) {
  vz::mem::allocate_group("ALL_SOL1", refuse, errmes, one(fulsol, n), one(cpmsol, n));
}

void all_lstsol(std::int32_t n, vz::errmes_t& errmes) {
  dim1_lstsol = n;
  vz::mem::allocate_group("ALL_LSTSOL", refuse, errmes, one(lstsol, std::max(n, 0), lstsol_unset, subtotal_dims()));
}

void all_mstsol(std::int32_t n, vz::errmes_t& errmes) {
  dim1_mstsol = n;
  vz::mem::allocate_group("ALL_MSTSOL", refuse, errmes,
                          one(mstsol, std::max(n, 0), 0.0F, subtotal_dims(), std::int64_t{dmstsl}));
}

void all_levres(std::int32_t n, vz::errmes_t& errmes) {
  dlevres = n;
  vz::mem::allocate_group("ALL_LEVRES", refuse, errmes, one(levres, n));
}

void alllva(std::int32_t n, bool initialise, vz::errmes_t& errmes) {
  mmlval = n;
  vz::mem::allocate_group("ALLLVA", free_first, errmes, one(prelev, n), one(pstlev, n), one(prelvi, n),
                          one(pstlvi, n));
  // The arrays come zero-filled; without initialise their contents are simply not promised.
  (void)initialise;
}

void allmv(std::int32_t n, vz::errmes_t& errmes) {
  dimmv = n;
  vz::mem::allocate_group("ALLMV", refuse, errmes, one(mvmaxp, n), one(mvmaxc, n), one(mvmeap, n), one(mvmeac, n),
                          one(mvsint, n), one(mvxtpc, n, ' '));
}

void allfga(std::int32_t n, vz::errmes_t& errmes) {
  dvnfga = n;
  vz::mem::allocate_group("ALLFGA", refuse, errmes, one(vnfga, n));
}

void alldatnfga(std::int32_t n, vz::errmes_t& errmes) {
  dimdatnfga = n;
  vz::mem::allocate_group("ALLDATNFGA", refuse, errmes, one(datnfga, n));
}

void all_sim1(std::int32_t n, vz::errmes_t& errmes) {
  const std::int64_t m = std::max(n, 0);
  dkeep1 = 10 * n + 7;
  vz::mem::allocate_group("ALL_SIM1", free_first, errmes, one(rhs, n), one(itrefy, n), one(itrefr, n), one(itrfar, n),
                          one(itrefaccwarnvalues, n), one(itrfdr, n), one(iww, 9 * m), one(ikeep1, 10 * m + 7));
}

void solve_keep_for_pass(vz::errmes_t& errmes) {
  if (!solve_arrays_in_pass) return;
  const std::int64_t n = std::max(sim1_rows, 0);
  if (ikeep1.allocated() && ikeep1.size() == 10 * n + 7) return;
  dkeep1 = static_cast<std::int32_t>(10 * n + 7);
  vz::mem::allocate_group("ALL_SIM1", free_first, errmes, one(ikeep1, 10 * n + 7));
}

void solve_srw_for_pass(vz::errmes_t& errmes) {
  if (!solve_arrays_in_pass) return;
  if (simrw.allocated() && simrw.size() == std::max(srw_entries, 0)) return;
  allsrw(srw_entries, errmes);
}

void solve_work_for_pass(vz::errmes_t& errmes) {
  if (!solve_arrays_in_pass) return;
  const std::int64_t n = std::max(sim1_rows, 0);
  if (rhs.allocated() && rhs.size() == n && iww.allocated() && iww.size() == 9 * n) return;
  vz::mem::allocate_group("ALL_SIM1", free_first, errmes, one(rhs, n), one(itrefy, n), one(itrefr, n), one(itrfar, n),
                          one(itrefaccwarnvalues, n), one(itrfdr, n), one(iww, 9 * n));
}

void solve_arrays_release(vz::errmes_t& errmes) {
  if (!solve_arrays_in_pass) return;
  vz::mem::free_group("ALL_SIM1", errmes, ikeep1);
  vz::mem::free_group("ALL_SIM1", errmes, rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues, itrfdr, iww);
  vz::mem::free_group("ALLSRW", errmes, simrw);
}

void all_scal(std::int32_t n, vz::errmes_t& errmes) {
  dscal = n;
  vz::mem::allocate_group("ALL_SCAL", free_first, errmes, one(rscal, n), one(cscal, n));
}

void allsrw(std::int32_t n, vz::errmes_t& errmes) {
  dsimrw = n;
  vz::mem::allocate_group("ALLSRW", free_first, errmes, one(simrw, n));
}

void all_newterr(std::int32_t n, vz::errmes_t& errmes) {
  newterr_dim = n;
  vz::mem::allocate_group("ALL_NewtErr", refuse, errmes, one(newterr, n));
}

void allin(std::int32_t n, vz::errmes_t& errmes) {
  mmnin = n;
  vz::mem::allocate_group("ALLIN", refuse, errmes, one(innam, n));
}

void dall_mstsol(vz::errmes_t& errmes) {
  if (vz::mem::free_group("DALL_MSTSOL", errmes, mstsol)) dim1_mstsol = 0;
}
void dall_lstsol(vz::errmes_t& errmes) { vz::mem::free_group("DALL_LSTSOL", errmes, lstsol); }
void dall_sol1(vz::errmes_t& errmes) { vz::mem::free_group("DALL_SOL1", errmes, fulsol, cpmsol); }
void dallbnc(vz::errmes_t& errmes) { vz::mem::free_group("DALLBNC", errmes, endsol, pndsol); }
void dallmv(vz::errmes_t& errmes) {
  vz::mem::free_group("DALLMV", errmes, mvmaxp, mvmaxc, mvmeap, mvmeac, mvsint, mvxtpc);
}
void dall_levres(vz::errmes_t& errmes) { vz::mem::free_group("DALL_LEVRES", errmes, levres); }
void dall_newterr(vz::errmes_t& errmes) { vz::mem::free_group("DALL_NEWTERR", errmes, newterr); }
void daldatnfga(vz::errmes_t& errmes) { vz::mem::free_group("DALDATNFGA", errmes, datnfga); }
void dalfga(vz::errmes_t& errmes) { vz::mem::free_group("DALFGA", errmes, vnfga); }

void kvardatnfga(vz::errmes_t& errmes) {
  daldatnfga(errmes);
  alldatnfga(std::max(tdatnfga, 1), errmes);
}

void allocate_simulation_arrays(const simulation_sizes& s, vz::errmes_t& errmes) {
  const auto atleast1 = [](std::int64_t n) { return static_cast<std::int32_t>(std::max<std::int64_t>(n, 1)); };
  const bool sim = s.simulation;
  if (s.uses_equations) {
    mmcomp = atleast1(s.xmcomp);
    allmnr(atleast1(std::int64_t{s.xmnrow} + 1), errmes);
    all_newterr(s.newton_terms ? atleast1(std::int64_t{s.xmnrow} + 2) : 1, errmes);
    allmnc(atleast1(std::int64_t{s.xmncol} + 1), errmes, s.complementarities || s.shared_nonzero_memory);
  }
  if (sim || s.shocks || s.closure) {
    allmli(atleast1(std::int64_t{s.xmncol} + 1), errmes);
    allsh(sim || s.shocks ? atleast1(std::int64_t{s.xmncol} + 2 * std::int64_t{s.xmcomp} - s.xmnrow + 1) : 1, errmes);
  }
  allbnc(sim || s.shocks ? atleast1(std::int64_t{s.xbncol} + 1) : 1, errmes);
  kxcol = sim || s.shocks ? s.xbncol : 0;
  all_sol1(sim && !s.sol1_work_file ? mbncol : 1, errmes);
  all_lstsol(sim && !s.sol1_work_file && s.gragg_or_midpoint ? mbncol : 1, errmes);
  all_mstsol(sim && !s.mstsol_work_file ? mbncol : 1, errmes);
  all_levres(sim ? mbncol : 1, errmes);
  solve_arrays_in_pass = sim && s.solve_arrays_in_pass;
  srw_entries = atleast1(5 * std::int64_t{s.xmnrow});
  allsrw(sim && !s.shared_nonzero_memory && !solve_arrays_in_pass ? srw_entries : 1, errmes);
  const bool spread = sim && s.several_subintervals_or_automatic;
  allfga(spread && !s.fga_work_file ? mbncol : 1, errmes);
  allmv(spread ? mbncol : 1, errmes);
  alldatnfga(spread ? atleast1(s.updated_values) : 1, errmes);
  const bool solve_here = sim && !s.shared_nonzero_memory;
  sim1_rows = atleast1(mmnrow);
  all_sim1(solve_here && !solve_arrays_in_pass ? sim1_rows : 1, errmes);
  all_scal(solve_here && s.scaled ? atleast1(mmnrow) : 1, errmes);
}

}  // namespace dxinc5
