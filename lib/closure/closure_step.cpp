#include "closure/closure_step.hpp"

#include <algorithm>
#include <string>

#include "closure/closure_source.hpp"
#include "closure/closure_tables.hpp"
#include "closure/complementarity_settings.hpp"
#include "closure/environment_saving.hpp"
#include "closure/pivot_threshold.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace {

template <class T>
std::span<T> first(vz::farray<T>& a, std::int64_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}

template <std::size_t N>
vz::text_array names(const vz::farray<vz::ftext<N>>& a, std::int64_t n) {
  const std::int64_t k = std::clamp<std::int64_t>(n, 0, a.size());
  return vz::text_array(k == 0 ? nullptr : a.data()->data(), N, k);
}

}  // namespace

void kven(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t, std::int32_t, std::int32_t,
          std::int32_t envun, bool ludecomposetranspose, float& uma28, bool& luop, bool& savelu, std::int32_t& saveun,
          std::span<char> bigset, std::span<char> subset, bool& abtsim, bool ssinav, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVEN");
  const char* me = "KVEN";
  namespace k = kxkvcom1;
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  abtsim = false;
  auto stop = [&](const std::string& text, std::int32_t code = termination::prog_err_id) {
    errmes = text;
    termination::error_stop(me, errmes.view(), code);
  };
  const std::string_view ct = vz::trim_right(caller);
  if (ct != "dx" && ct != "kv") return stop("E-Unexpected CALLER: " + std::string(caller));
  vz::ftext<20> slnsuf, envsuf, lusuf;
  std::int32_t lslnsf = 0, lenvsf = 0, llusf = 0;
  vzsuf("sln", slnsuf, lslnsf, errmes);
  vzsuf("env", envsuf, lenvsf, errmes);
  vzsuf("lu", lusuf, llusf, errmes);

  // Argument sets of the condensed variables.
  std::int32_t pos = 0, ncv = 0, cvcno = 0;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    const std::int32_t n = k::vcnind(v);
    if (k::vcstat(v) == "c") {
      if (++ncv > d1::mmncvc) return stop("E - NUMCVC incorrect");
      d1::cvcnin(ncv) = n;
      for (std::int32_t a = 1; a <= n; ++a) {
        if (++cvcno > d1::dcvcsn) return stop("E-DCVCSN error");
        d1::cvcstn(cvcno) = k::vcstn(pos + a);
      }
    }
    pos += n;
  }
  d1::ncvcsn = cvcno;
  // Levels names.
  std::int32_t nbvc = 0, ncvc = 0;
  const std::span<const std::int32_t> csdif(k::csdif.data(),
                                            static_cast<std::size_t>(std::clamp<std::int64_t>(k::numcs, 0, k::csdif.size())));
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    const bool c = k::vcstat(v) == "c";
    if (!c && !(k::vcstat(v) == "b")) continue;
    bool found = false;
    std::int32_t cs = 0;
    if (k::numcs > 0) iarfd(v, k::numcs, csdif, 1, k::numcs, found, cs, errmes);
    const vz::ftext<12> level = found ? k::csnam(cs) : vz::ftext<12>();
    if (++nbvc <= d1::mmnbvc) d1::bvclvn(nbvc) = level;
    if (c && ++ncvc <= d1::mmncvc) d1::cvclvn(ncvc) = level;
  }
  if (ncvc != d1::numcvc) return stop("E - NUMCVC incorrect");
  if (nbvc != d1::numbvc) return stop("E - NUMBVC incorrect");

  vz_output::vz_to_out_1('t', 0, "\\\\n CHOICE OF ECONOMIC ENVIRONMENT");
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (vz::is_error(errmes)) return;
  const std::int32_t numcvc = d1::numcvc;
  kvcpbc(k::numvc, names(k::vcnam, k::numvc), names(k::vcstat, k::numvc), numcvc, names(d1::cvcnam, numcvc),
         first(d1::cvcncp, numcvc), first(d1::excmp, numcvc), first(d1::endcmp, numcvc), d5::mmncol, 0, subset,
         iscmdf, errmes);
  if (vz::is_error(errmes)) return;
  vz::farray<std::int32_t> cmpwk1, cmpwk2;
  const std::int64_t nwork = std::max(d5::mmcomp, 1);
  std::int32_t st = vz::tables::obtain(cmpwk1, nwork, 0, 0);
  if (st == 0) st = vz::tables::obtain(cmpwk2, nwork, 0, 0);
  if (st != 0) {
    termination::error_stop(me, errmes.view(), termination::alloc_err_id, st);
    return;
  }
  dxinc6::setupssi4(errmes);
  if (vz::is_error(errmes)) return;
  const bool olupos = usoebc && !ludecomposetranspose;
  vz::closure_tables t = vz::condensed_tables();
  t.ssinav = ssinav;
  bool giveup = false, modenv = false;
  vz::ftext<8> omodel;
  vz::ftext<512> spfile;
  enini(caller, numcvc, names(d1::cvcnam, numcvc), first(d1::cvcncp, numcvc), d1::totrow, d1::modid.view(),
        d1::model.view(), d1::vers, envun, envsuf.view().substr(0, static_cast<std::size_t>(lenvsf)),
        lusuf.view().substr(0, static_cast<std::size_t>(llusf)),
        slnsuf.view().substr(0, static_cast<std::size_t>(lslnsf)), olupos,
        {first(d1::excmp, numcvc), first(d1::endcmp, numcvc), d5::mmlist, "MMLIST", d5::texlst,
         first(d5::exlst, d5::mmlist), d5::tndlst, first(d5::endlst, d5::mmlist)},
        numcvc, "NUMCVC", {d5::mmcomp, "MMCOMP", 0, first(cmpwk1, nwork), first(cmpwk2, nwork)}, 78, true, giveup, luop,
        first(d1::oncomp, numcvc), omodel, vz::text_array_ref(d1::ovname), spfile, modenv, d5::mmncol,
        first(d5::env, d5::mmncol), first(d1::colbfc, numcvc), bigset, subset, t, errmes);
  if (vz::is_error(errmes)) return;
  cmpwk1.deallocate();
  cmpwk2.deallocate();
  dxinc6::deallssi4(errmes);
  if (giveup) {
    abtsim = true;
    return;
  }
  vzuni2("new", saveun, "SAVEUN", errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  pzesvvz(luop, d1::pgdsim, saveun, ludecomposetranspose, prognv, d1::model.view(), d1::vers, d1::modid.view(), numcvc,
          names(d1::cvcnam, numcvc), first(d1::cvcncp, numcvc), first(d1::excmp, numcvc), first(d1::endcmp, numcvc),
          d5::mmlist, d5::texlst, first(d5::exlst, d5::mmlist), d5::tndlst, first(d5::endlst, d5::mmlist), savelu,
          errmes);
  if (!d1::pgdsim && usoebc) {
    abtsim = true;
    return;
  }
  pzusp(luop, envun, uma28, errmes);
}
