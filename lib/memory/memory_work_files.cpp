#include "memory/memory_work_files.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "headerarray/ha_4b.hpp"
#include "memory/array_groups.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "run/list_writers.hpp"

namespace dxinc5 {

namespace {

using vz::core_fatal::raise;

std::int32_t limit(std::string_view key, vz::errmes_t& errmes) {
  std::int32_t v = 8000;
  vzbnf1(key, v, errmes);
  return v;
}

// One block of n values from a (of extent dim) starting at entry first (0-based offset).
void put(std::int32_t unit, const vz::farray<float>& a, std::int64_t first, std::int32_t dim, std::int32_t n,
         vz::errmes_t& errmes) {
  wr1r1(unit, std::max(dim, 1), a.data() + first, 1, n, limit("mmrlr", errmes), errmes);
}
void put(std::int32_t unit, const vz::farray<std::int32_t>& a, std::int32_t dim, std::int32_t n, vz::errmes_t& errmes) {
  wr1i1(unit, std::max(dim, 1), a.data(), 1, n, limit("mmrli", errmes), errmes);
}
template <class C>
void put_chars(std::int32_t unit, const vz::farray<C>& a, std::int32_t len, std::int32_t dim, std::int32_t n,
               vz::errmes_t& errmes) {
  wr1c1(unit, std::max(dim, 1), reinterpret_cast<const char*>(a.data()), len, 1, n, limit("mmrlch", errmes), errmes);
}
std::int32_t get(std::int32_t unit, vz::farray<float>& a, std::int64_t first, std::int32_t dim, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  rd1r1(unit, std::max(dim, 1), a.data() + first, 1, n, errmes);
  return n;
}
std::int32_t get(std::int32_t unit, vz::farray<std::int32_t>& a, std::int32_t dim, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  rd1i1(unit, std::max(dim, 1), a.data(), 1, n, errmes);
  return n;
}
template <class C>
std::int32_t get_chars(std::int32_t unit, vz::farray<C>& a, std::int32_t len, std::int32_t dim, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  rd1c1(unit, std::max(dim, 1), reinterpret_cast<char*>(a.data()), len, 1, n, errmes);
  return n;
}

std::int64_t column(const vz::farray<float>& a, std::int32_t k, std::int32_t m = 1) {
  const std::int64_t d1 = a.size() == 0 ? 0 : a.extent(1);
  const std::int64_t d2 = a.size() == 0 ? 0 : a.extent(2);
  return d1 * ((std::int64_t{k} - 1) + d2 * (std::int64_t{m} - 1));
}

void dump(const vz::farray<float>& a, std::int32_t n, vz::errmes_t& errmes) {
  const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(n, a.size()));
  vztoar('t', 0, static_cast<std::int32_t>(a.size()), a.data(), 1, count, 1, errmes);
}

void check(bool ok, std::string_view routine, std::string_view message, vz::errmes_t& errmes, bool& failed) {
  if (ok || failed) return;
  failed = true;
  raise(errmes, routine, message, termination::prog_err_id);
}

}  // namespace

void kvwdmstsol(std::int32_t ntowrite, std::int32_t debg123, vz::errmes_t& errmes) {
  if (debg123 != 0) dump(mstsol, kxcol * dmstsl * (mmsbt + 1), errmes);
  if (!kvmemwf::usemstsolwk) return;
  vzrew(kvmemwf::mstsolwkun, errmes);
  for (std::int32_t k = 1; k <= mmsbt + 1; ++k)
    for (std::int32_t m = 1; m <= dmstsl; ++m) put(kvmemwf::mstsolwkun, mstsol, column(mstsol, k, m), mbncol, ntowrite, errmes);
  dall_mstsol(errmes);
  all_mstsol(1, errmes);
}

void kvarmstsol(bool doread, std::int32_t ntoread, std::int32_t debg123, vz::errmes_t& errmes) {
  if (kvmemwf::usemstsolwk) {
    dall_mstsol(errmes);
    all_mstsol(mbncol, errmes);
    if (doread) {
      vzrew(kvmemwf::mstsolwkun, errmes);
      for (std::int32_t k = 1; k <= mmsbt + 1; ++k)
        for (std::int32_t m = 1; m <= dmstsl; ++m) get(kvmemwf::mstsolwkun, mstsol, column(mstsol, k, m), mbncol, errmes);
    }
    (void)ntoread;
  }
  if (debg123 != 0) dump(mstsol, kxcol * dmstsl * (mmsbt + 1), errmes);
}

void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray,
                    std::span<float> workarray, vz::errmes_t& errmes) {
  if (dimworkarray < kxcol || static_cast<std::int64_t>(workarray.size()) < kxcol)
    return raise(errmes, "ReadPartMSTSOL", "E-DimWorkArray is too small", termination::prog_err_id);
  if (thissubto > nsubto + 1 || thismstsl < 1 || thismstsl > dmstsl || thissubto < 1)
    return raise(errmes, "ReadPartMSTSOL", "E-ThisSubto or ThisMSTSL out of expected range", termination::prog_err_id);
  if (!kvmemwf::usemstsolwk) {
    const std::int64_t first = column(mstsol, thissubto, thismstsl);
    std::copy_n(mstsol.data() + first, kxcol, workarray.data());
    return;
  }
  vzrew(kvmemwf::mstsolwkun, errmes);
  for (std::int32_t k = 1; k <= mmsbt + 1; ++k)
    for (std::int32_t m = 1; m <= dmstsl; ++m) {
      std::int32_t n = 0;
      rd1r1(kvmemwf::mstsolwkun, dimworkarray, workarray.data(), 1, n, errmes);
      if (k == thissubto && m == thismstsl) return;
    }
}

void kvwdsol1(std::int32_t ntowrite, std::string_view method, vz::errmes_t& errmes) {
  if (!kvmemwf::usesol1wk) return;
  const std::string_view m5 = method.substr(0, std::min<std::size_t>(method.size(), 5));
  const bool last_step = m5 == "gragg" || m5 == "midpt";
  vzrew(kvmemwf::sol1wkun, errmes);
  put(kvmemwf::sol1wkun, fulsol, 0, mbncol, ntowrite, errmes);
  put(kvmemwf::sol1wkun, cpmsol, 0, mbncol, ntowrite, errmes);
  if (last_step) {
    for (std::int32_t k = 1; k <= mmsbt + 1; ++k) put(kvmemwf::sol1wkun, lstsol, column(lstsol, k), mbncol, ntowrite, errmes);
    dall_lstsol(errmes);
    all_lstsol(1, errmes);
  }
  dall_sol1(errmes);
}

void kvarsol1(bool doread, std::int32_t ntoread, std::string_view method, vz::errmes_t& errmes) {
  if (!kvmemwf::usesol1wk) return;
  (void)ntoread;
  const std::string_view m5 = method.substr(0, std::min<std::size_t>(method.size(), 5));
  const bool last_step = m5 == "gragg" || m5 == "midpt";
  dall_sol1(errmes);
  all_sol1(mbncol, errmes);
  if (last_step) {
    dall_lstsol(errmes);
    all_lstsol(mbncol, errmes);
  }
  if (!doread) return;
  vzrew(kvmemwf::sol1wkun, errmes);
  get(kvmemwf::sol1wkun, fulsol, 0, mbncol, errmes);
  get(kvmemwf::sol1wkun, cpmsol, 0, mbncol, errmes);
  if (last_step)
    for (std::int32_t k = 1; k <= mmsbt + 1; ++k) get(kvmemwf::sol1wkun, lstsol, column(lstsol, k), mbncol, errmes);
}

void kvwmvk(vz::errmes_t& errmes) {
  if (!kvmemwf::usemvwk) return;
  const std::int32_t u = kvmemwf::mvwkun;
  vzrew(u, errmes);
  for (auto* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) put(u, *a, 0, dimmv, tnummv, errmes);
  put(u, mvsint, dimmv, tnummv, errmes);
  put_chars(u, mvxtpc, 1, dimmv, tnummv, errmes);
}

void kvrmvk(vz::errmes_t& errmes) {
  if (!kvmemwf::usemvwk) return;
  const std::int32_t u = kvmemwf::mvwkun;
  vzrew(u, errmes);
  for (auto* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) get(u, *a, 0, dimmv, errmes);
  get(u, mvsint, dimmv, errmes);
  get_chars(u, mvxtpc, 1, dimmv, errmes);
}

void kvwdmv(vz::errmes_t& errmes) {
  kvwmvk(errmes);
  dallmv(errmes);
}

void kvarmv(bool doread, vz::errmes_t& errmes) {
  dallmv(errmes);
  allmv(std::max(tnummv, 1), errmes);
  if (doread && kvmemwf::usemvwk) kvrmvk(errmes);
}

void kvwfga(vz::errmes_t& errmes) {
  if (!kvmemwf::usefgawk) return;
  vzrew(kvmemwf::fgawkun, errmes);
  put_chars(kvmemwf::fgawkun, vnfga, 6, dvnfga, tvnfga, errmes);
}

void kvrfga(vz::errmes_t& errmes) {
  if (!kvmemwf::usefgawk) return;
  vzrew(kvmemwf::fgawkun, errmes);
  get_chars(kvmemwf::fgawkun, vnfga, 6, dvnfga, errmes);
}

void kvarfga(bool doread, vz::errmes_t& errmes) {
  dalfga(errmes);
  allfga(std::max(tvnfga, 1), errmes);
  if (doread && kvmemwf::usefgawk) kvrfga(errmes);
}

void kvwdsimwk(std::int32_t totcol, bool dowrite, vz::errmes_t& errmes) {
  if (!kvmemwf::usesimwk) return;
  const std::int32_t u = kvmemwf::simwkun;
  if (dowrite) {
    vzrew(u, errmes);
    if (tlval > 0)
      for (auto* a : {&prelev, &pstlev, &prelvi, &pstlvi}) put(u, *a, 0, mmlval, tlval, errmes);
  }
  alllva(1, false, errmes);
  if (dowrite) {
    put(u, endsol, 0, mbncol, kxcol, errmes);
    put(u, pndsol, 0, mbncol, kxcol, errmes);
  }
  vz::mem::free_group("KVWDSIMWK", errmes, endsol, pndsol);
  if (dowrite) {
    put(u, lhsmap, mmncol, totcol, errmes);
    put(u, cpfsol, 0, mmncol, totcol, errmes);
    put_chars(u, cpxnap, 1, mmncol, totcol, errmes);
    put_chars(u, cpshap, 1, mmncol, totcol, errmes);
  }
  // colptr and shenv stay; the other column-sized arrays go (six of them without being written).
  vz::mem::free_group("KVWDSIMWK", errmes, env, bgset1, sbset1);
  vz::mem::free_group("KVWDSIMWK", errmes, xshock, xshoc2, xshoc3);
  vz::mem::free_group("KVWDSIMWK", errmes, lhsmap);
  vz::mem::free_group("KVWDSIMWK", errmes, cpxnap, cpshap);
  vz::mem::free_group("KVWDSIMWK", errmes, cpfsol);
}

void kvarsimwk(std::int32_t totcol, vz::errmes_t& errmes) {
  if (!kvmemwf::usesimwk) return;
  const std::int32_t u = kvmemwf::simwkun;
  using vz::mem::one;
  vzrew(u, errmes);
  alllva(std::max(tlval, 1), false, errmes);
  bool failed = false;
  if (tlval >= 1)
    for (auto* a : {&prelev, &pstlev, &prelvi, &pstlvi})
      check(get(u, *a, 0, mmlval, errmes) == tlval, "KVARSIMWK", "E-NHERE,TLVAL problem", errmes, failed);
  if (failed) return;
  if (!vz::mem::allocate_group("KVARSIMWK", vz::mem::when_allocated::refuse, errmes, one(endsol, mbncol),
                               one(pndsol, mbncol)))
    return;
  check(get(u, endsol, 0, mbncol, errmes) == kxcol, "KVARSIMWK", "E-NHERE,KXCOL problem", errmes, failed);
  check(get(u, pndsol, 0, mbncol, errmes) == kxcol, "KVARSIMWK", "E-NHERE,KXCOL problem", errmes, failed);
  if (failed) return;
  const std::int32_t n = mmncol;
  if (!vz::mem::allocate_group("KVARSIMWK", vz::mem::when_allocated::refuse, errmes, one(env, n, ' '),
                               one(bgset1, n, ' '), one(sbset1, n, ' '), one(xshock, n), one(xshoc2, n),
                               one(xshoc3, n), one(lhsmap, n), one(cpxnap, n, ' '), one(cpshap, n, ' '),
                               one(cpfsol, n)))
    return;
  check(get(u, lhsmap, mmncol, errmes) == totcol, "KVARSIMWK", "E-NHERE,TOTCOL problem", errmes, failed);
  check(get(u, cpfsol, 0, mmncol, errmes) == totcol, "KVARSIMWK", "E-NHERE,TOTCOL problem", errmes, failed);
  check(get_chars(u, cpxnap, 1, mmncol, errmes) == totcol, "KVARSIMWK", "E-NHERE,TOTCOL problem", errmes, failed);
  check(get_chars(u, cpshap, 1, mmncol, errmes) == totcol, "KVARSIMWK", "E-NHERE,TOTCOL problem", errmes, failed);
}

}  // namespace dxinc5
