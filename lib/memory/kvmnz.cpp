#include "memory/kvmnz.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fatal.hpp"
#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "memory/allocation_budget.hpp"
#include "model/kvrun1.hpp"
#include "model/table_family.hpp"

namespace kvmnz {

namespace {

using vz::core_fatal::raise;

const bool registered = vz::state::register_reset(&reset);
const bool tracked = vz::mem::track(eqrow) && vz::mem::track(eqcoef) && vz::mem::track(eqcol) &&
                     vz::mem::track(eqrow_th1) && vz::mem::track(eqrow_th2) && vz::mem::track(eqrow_th3) &&
                     vz::mem::track(eqrow_th4) && vz::mem::track(eqcoef_th1) && vz::mem::track(eqcoef_th2) &&
                     vz::mem::track(eqcoef_th3) && vz::mem::track(eqcoef_th4) && vz::mem::track(eqcol_th1) &&
                     vz::mem::track(eqcol_th2) && vz::mem::track(eqcol_th3) && vz::mem::track(eqcol_th4);

constexpr float unset_value = -246.123F;

std::int32_t length(std::int64_t n) { return static_cast<std::int32_t>(n); }

// Frees a; false (after the deallocation stop) when it is not allocated.
template <class T>
bool free_array(vz::farray<T>& a, std::string_view routine, vz::errmes_t& errmes) {
  if (!a.allocated()) {
    termination::error_stop(routine, errmes.view(), termination::dealloc_err_id, vz::tables::status_not_allocated);
    return false;
  }
  a.deallocate();
  return true;
}

void alloc_stop(std::string_view routine, vz::errmes_t& errmes, std::int32_t status = vz::tables::status_no_storage) {
  termination::error_stop(routine, errmes.view(), termination::alloc_err_id, status);
}

// eqrow(n1), eqcol(n3), eqcoef(n2) in this order; on a failure those already allocated are freed.
bool allocate_three(std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  if (!vz::mem::obtain(eqrow, n1)) return false;
  if (!vz::mem::obtain(eqcol, n3)) {
    eqrow.deallocate();
    return false;
  }
  if (!vz::mem::obtain(eqcoef, n2, unset_value)) {
    eqrow.deallocate();
    eqcol.deallocate();
    return false;
  }
  return true;
}

void free_three_quietly() {
  eqrow.deallocate();
  eqcol.deallocate();
  eqcoef.deallocate();
}

}  // namespace

std::int32_t len_eqcoef() { return eqcoef.allocated() ? length(eqcoef.size()) : 0; }
std::int32_t len_eqrow() { return eqrow.allocated() ? length(eqrow.size()) : 0; }
std::int32_t len_eqcol() { return eqcol.allocated() ? length(eqcol.size()) : 0; }

void set_lengths() {
  mmnz = len_eqrow();
  mmnz1 = len_eqcoef();
  mmnz2 = len_eqcol();
  mmnz48 = std::min(mmnz, mmnz1);
  minmmnz = std::min(mmnz48, mmnz2);
}

thread_arrays thread(std::int32_t t) {
  switch (t) {
    case 1: return {eqrow_th1, eqcoef_th1, eqcol_th1, eqnz_th1, mmnz_th1};
    case 2: return {eqrow_th2, eqcoef_th2, eqcol_th2, eqnz_th2, mmnz_th2};
    case 3: return {eqrow_th3, eqcoef_th3, eqcol_th3, eqnz_th3, mmnz_th3};
    default: return {eqrow_th4, eqcoef_th4, eqcol_th4, eqnz_th4, mmnz_th4};
  }
}

void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3, vz::errmes_t& errmes) {
  VZ_ROUTINE("ALLMNZ2");
  const std::string_view act = vz::trim_right(action);
  if (act != "p" && act != "d" && act != "e") return raise(errmes, "ALLMNZ2", "E-Unexpected ACTION", termination::prog_err_id);
  if (act != "p") {
    if (!free_array(eqrow, "ALLMNZ2", errmes) || !free_array(eqcol, "ALLMNZ2", errmes) ||
        !free_array(eqcoef, "ALLMNZ2", errmes)) {
      set_lengths();
      return;
    }
    set_lengths();
  }
  if (n1 > n2) return raise(errmes, "ALLMNZ2", "E-MMNZ/MMNZ1 problem", termination::prog_err_id);
  if (act == "p" && (eqrow.allocated() || eqcol.allocated() || eqcoef.allocated()))
    return alloc_stop("ALLMNZ2", errmes, vz::tables::status_already_allocated);
  bool done = false;
  if (act == "e") {
    static constexpr float factors[] = {1.2F, 1.1F, 1.05F};
    for (int k = 1; k <= 3 && !done; ++k) {
      const float f = factors[k - 1];
      vzbas1_variables::intarithproblem = 0;
      const std::int32_t m1 = vzrintop("*", f, n1, errmes);
      const std::int32_t m2 = vzrintop("*", f, n2, errmes);
      const std::int32_t m3 = vzrintop("*", f, n3, errmes);
      const bool overflow = vzbas1_variables::intarithproblem != 0;
      vzbas1_variables::intarithproblem = 0;
      if (overflow) continue;
      if (!allocate_three(m1, m2, m3)) {
        vz_output::vz_to_out('t', 0, "(ALLMNZ2 - TRY ", m_str::str_from_int(k), " did not work)");
        continue;
      }
      // The probe proves that the larger size exists; half the margin is kept.
      free_three_quietly();
      const float kept = (1.0F + f) / 2.0F;
      const auto keep = [kept](std::int32_t n) { return static_cast<std::int32_t>(std::trunc(kept * static_cast<float>(n))); };
      if (!allocate_three(keep(n1), keep(n2), keep(n3))) {
        set_lengths();
        vz_output::vz_to_out_1('t', 0, "\\\\n ** Reallocation failed.");
        return alloc_stop("ALLMNZ2", errmes);
      }
      done = true;
    }
  }
  if (!done && !allocate_three(n1, n2, n3)) {
    set_lengths();
    return alloc_stop("ALLMNZ2", errmes);
  }
  eqcoef.fill(unset_value);
  set_lengths();
}

void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes) {
  allmnz2(action, n1, n2, n2, errmes);
}

void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, vz::errmes_t& errmes) {
  VZ_ROUTINE("ALL1EQNZTH");
  const std::string_view act = vz::trim_right(action);
  if (act != "p" && act != "d")
    return raise(errmes, "ALL1EQNZTH", "E-Unexpected ACTION: " + std::string(action), termination::prog_err_id);
  if (threadnum > 4 || threadnum < 1)
    return raise(errmes, "ALL1EQNZTH", "E-Unexpected ThreadNum", termination::prog_err_id);
  thread_arrays t = thread(threadnum);
  if (act == "p") {
    if (t.eqcoef.allocated() || t.eqrow.allocated() || t.eqcol.allocated())
      return alloc_stop("ALL1EQNZTH", errmes, vz::tables::status_already_allocated);
    if (!vz::mem::obtain(t.eqcoef, newsize) || !vz::mem::obtain(t.eqrow, newsize) || !vz::mem::obtain(t.eqcol, newsize)) {
      t.eqcoef.deallocate(), t.eqrow.deallocate(), t.eqcol.deallocate();
      return alloc_stop("ALL1EQNZTH", errmes);
    }
    t.mmnz = newsize;
    t.eqnz = 0;
    return;
  }
  // Growth keeping the first eqnz entries: saved aside, the arrays freed and allocated again.
  const std::int32_t count = std::max(0, std::min<std::int32_t>(t.eqnz, t.eqcoef.allocated() ? length(t.eqcoef.size()) : 0));
  vz::mem::temporary<float> savedcoef;
  vz::mem::temporary<std::int32_t> savedrow, savedcol;
  if (!vz::mem::obtain(savedcoef.a, std::max(count, 1)) || !vz::mem::obtain(savedrow.a, std::max(count, 1)) ||
      !vz::mem::obtain(savedcol.a, std::max(count, 1)))
    return alloc_stop("ALL1EQNZTH", errmes);
  std::copy_n(t.eqcoef.data(), count, savedcoef.a.data());
  std::copy_n(t.eqrow.data(), count, savedrow.a.data());
  std::copy_n(t.eqcol.data(), count, savedcol.a.data());
  if (!free_array(t.eqcoef, "ALL1EQNZTH", errmes) || !free_array(t.eqrow, "ALL1EQNZTH", errmes) ||
      !free_array(t.eqcol, "ALL1EQNZTH", errmes))
    return;
  t.mmnz = 0;
  if (!vz::mem::obtain(t.eqcoef, newsize) || !vz::mem::obtain(t.eqrow, newsize) || !vz::mem::obtain(t.eqcol, newsize)) {
    t.eqcoef.deallocate(), t.eqrow.deallocate(), t.eqcol.deallocate();
    return alloc_stop("ALL1EQNZTH", errmes);
  }
  t.mmnz = newsize;
  const std::int32_t back = std::min(count, std::max(newsize, 0));
  std::copy_n(savedcoef.a.data(), back, t.eqcoef.data());
  std::copy_n(savedrow.a.data(), back, t.eqrow.data());
  std::copy_n(savedcol.a.data(), back, t.eqcol.data());
}

void dall1eqnzth(std::int32_t threadnum, vz::errmes_t& errmes) {
  VZ_ROUTINE("DALL1EQNZTH");
  if (threadnum > 4) return raise(errmes, "DALL1EQNZTH", "E-Unexpected ThreadNum", termination::prog_err_id);
  if (threadnum < 1) return;
  thread_arrays t = thread(threadnum);
  if (!free_array(t.eqcoef, "DALL1EQNZTH", errmes) || !free_array(t.eqrow, "DALL1EQNZTH", errmes) ||
      !free_array(t.eqcol, "DALL1EQNZTH", errmes))
    return;
  t.mmnz = 0;
}

void alleqnzth(std::int32_t newsize, vz::errmes_t& errmes) {
  for (std::int32_t t = 1; t <= kvrun1::numthreadsforsm - 1; ++t) all1eqnzth("p", t, newsize, errmes);
}

void dalleqnzth(vz::errmes_t& errmes) {
  for (std::int32_t t = 1; t <= kvrun1::numthreadsforsm - 1; ++t) dall1eqnzth(t, errmes);
}

void reset() {
  free_three_quietly();
  eqnz = mmnz = mmnz1 = mmnz2 = mmnz48 = minmmnz = 0;
  numnwalnz = numtry1fails = numtry2fails = numtry3fails = 0;
  for (std::int32_t t = 1; t <= 4; ++t) {
    thread_arrays a = thread(t);
    a.eqrow.deallocate(), a.eqcoef.deallocate(), a.eqcol.deallocate();
    a.eqnz = a.mmnz = 0;
  }
  kvnzbg::mmnzbig = kvnzbg::mmnz1big = kvnzbg::mmnz2big = kvnzbg::lhsnzbig = 0;
  kvstmnz::stmnz = kvstmnz::stmnz1 = kvstmnz::stmnz2 = 0;
}

}  // namespace kvmnz
