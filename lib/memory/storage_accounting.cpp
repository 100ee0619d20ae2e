#include "memory/storage_accounting.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/simple_terms.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod1.hpp"
#include "model/psimmod2.hpp"
#include "model/table_family.hpp"
#include "run/startup.hpp"

namespace {

using vz::core_fatal::raise;

std::int64_t values_of(const char* kind, std::int32_t n, vz::errmes_t& errmes) {
  std::int64_t size = 0;
  kvcvsizi8(kind, n, size, errmes);
  return size;
}

bool is_status(std::int32_t v, std::string_view statuses) {
  const char s = kxkvcom1::vcstat(v).view()[0];
  return statuses.find(s) != std::string_view::npos;
}

}  // namespace

void kvbpre(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  (void)errmes;
  dxinc1::tprcm = 0;
  dxinc1::tpicm = 0;
  csdim.fill(1);
  for (std::int32_t c = 1; c <= numcs; ++c)
    for (std::int32_t j = 1; j <= std::min(csnind(c), 7); ++j) csdim(c, j) = -1;
  dxinc6::nssmp = 0;
  for (std::int32_t s = 1; s <= numss; ++s) ssmpst(s) = 0;
}

void kvapr1(bool prelim, bool& didpre, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int64_t maxint = 0;
  if (!vz::core_fatal::limit_value("max int", maxint, errmes))
    return raise(errmes, "KVAPR1", "E-Expect integer from max int call", termination::prog_err_id);
  didpre = true;
  std::int64_t reals = 0, chars = 0;
  std::int32_t ints = 0;
  double realsd = 0.0, intsd = 0.0;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (cspostsim(c) != (prelim ? "n" : "y")) continue;
    for (std::int32_t j = 1; j <= std::min(csnind(c), 7); ++j) csdim(c, j) = ssz(csstn(csstnp(c) + j - 1));
    const std::int64_t n = values_of("cs", c, errmes);
    const vz::ftext<1> tp = cstp(c);
    if (tp == "r") {
      reals += n;
      realsd += static_cast<double>(n);
    } else if (tp == "i") {
      ints += static_cast<std::int32_t>(n);
      intsd += static_cast<double>(n);
    } else if (tp == "s") {
      cschwkst(c) = chars + 1;
      chars += n;
    } else {
      return raise(errmes, "KVAPR1", "E-Unexpected CSTP: " + std::string(tp.view()), termination::prog_err_id);
    }
  }
  if (prelim) {
    dxinc1::tprcm = reals;
    dxinc1::tpicm = ints;
    dxinc4::tprcmdouble = realsd;
    dxinc4::tpicmdouble = intsd;
    dxinc4::tpchcsmem = chars;
  } else {
    psimmod2::tprcmps = static_cast<std::int32_t>(reals);
    psimmod2::tpicmps = ints;
    psimmod2::tprcmpsdouble = realsd;
    psimmod2::tpicmpsdouble = intsd;
    psimmod2::tpchcsmemps = chars;
  }
  ssmpst(numss + 1) = dxinc6::nssmp + 1;
  if (prelim) {
    if (!mfvaluesarray.allocated())
      return termination::error_stop("KVAPR1", errmes.view(), termination::dealloc_err_id,
                                     vz::tables::status_not_allocated);
    mfvaluesarray.deallocate();
  } else if (!psimmod1::postsimpass1) {
    return;
  }
  std::int64_t size = 0;
  for (std::int32_t g = 1; g <= numig; ++g) {
    if (igtp(g).view().substr(0, 2) != "mf") continue;
    if (prelim && igpostsim(g) != "n") continue;
    const std::int32_t m = igtbn(g);
    if (m < 1 || m > nummf || mfneededforkvordx(m) != "t") continue;
    size += ssz(mfdomain(m));
  }
  if (haveconvertediinstosums) size = 1;
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size, 2147483647));
  if (prelim) {
    kvallmfval("p", n, errmes);
    topmfvaluesarray = 0;
    mfvaluesarray.fill(-1);
    mfskippos.fill(-1);
    mfalldonefstpas = nummf == 0;
  } else {
    kvallmfval("d", n, errmes);
  }
}

kvapr3_results kvapr3(const kvapr3_inputs& in, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kvapr3_results r;
  if (!in.doeq) return r;
  std::int64_t reals = 0, ints = 0;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (cspostsim(c) == "y") continue;
    const std::int64_t n = values_of("cs", c, errmes);
    if (cssmch(c) == "y") {
      const vz::ftext<1> tp = cstp(c);
      if (tp == "r")
        reals += n;
      else if (tp == "i")
        ints += n;
      else if (!(tp == "s"))
        return raise(errmes, "KVAPR3", "E-Unexpected CSTP: " + std::string(tp.view()), termination::prog_err_id), r;
    }
    if (csiufm(c) == "y") {
      if (in.ucshm) return raise(errmes, "KVAPR3", "E-Expect UCSHM to be false", termination::prog_err_id), r;
      r.tpucm += n;
    }
  }
  std::int64_t simvalues = 0;
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (is_status(v, "cbB")) simvalues += values_of("vc", v, errmes);
  const std::int64_t total = reals + ints + r.tpucm + simvalues;
  if (in.debg.size() >= 97 && in.debg[96] != 0) {
    vz_output::vz_to_out('t', 0, " DRCMEM=", std::to_string(reals), ", DICMEM=", std::to_string(ints));
    vz_output::vz_to_out('t', 0, " DUCMEMI8=", std::to_string(r.tpucm), ", XSMRESI8=", std::to_string(simvalues));
    vz_output::vz_to_out('t', 0, " TMEM=", std::to_string(total));
  }
  bool isrpt = false;
  std::int32_t rptun = 0;
  vzrpt(isrpt, rptun, errmes);
  if (isrpt) {
    vz_output::vz_to_out('f', rptun, "TPRCM = ", std::to_string(reals));
    vz_output::vz_to_out('f', rptun, "TPICM = ", std::to_string(ints));
    vz_output::vz_to_out('f', rptun, "TPUCM = ", std::to_string(r.tpucm));
    vz_output::vz_to_out('f', rptun, "XSMRES = ", std::to_string(simvalues));
    vz_output::vz_to_out('f', rptun, "TMEM = ", std::to_string(total));
  }
  vz::ftext<8> prn;
  vzprn(prn);
  const std::string_view kind = vz::trim_right(in.caller);
  const bool prn_ok = kind == "kv" ? prn.view().substr(0, 6) == "KVPROG" : prn.view().substr(0, 6) == "DORVEX";
  if (!prn_ok) return raise(errmes, "KVAPR3", "E-Unexpected PRNAME " + std::string(prn.view()), termination::prog_err_id), r;
  if (kind == "kv") {
    if (!in.runtcs) return r;
    if (!in.didpre) return raise(errmes, "KVAPR3", "E-Expect DIDPRE to be true here", termination::prog_err_id), r;
  }
  std::int64_t p = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (is_status(v, "cbB")) {
      vcwkst(v) = p + 1;
      p += values_of("vc", v, errmes);
    } else {
      vcwkst(v) = 0;
    }
  }
  vcwkst(numvc + 1) = p + 1;
  std::int64_t rec = 1, updated = 0;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (csiufm(c) != "y") {
      dwkpos(c) = 0;
      continue;
    }
    dwkpos(c) = rec;
    rec += kvcsmr(c, errmes);
    const std::int64_t n = values_of("cs", c, errmes);
    updated += n;
    r.largest_updated = std::max(r.largest_updated, n);
  }
  if (updated != r.tpucm) return raise(errmes, "KVAPR3", "E-Expect TPUCMI8=XUCMEM", termination::prog_err_id), r;
  r.simulation_values = 0;
  std::int64_t cb = 0, rb = in.xmnrow;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (!is_status(v, "cbB")) continue;
    const vz::core_fatal::error_watch watch(errmes);
    const std::int64_t n = values_of("vc", v, errmes);
    if (watch.new_error()) return raise(errmes, "KVAPR3", errmes.view(), termination::user_err_id), r;
    r.simulation_values += n;
    if (is_status(v, "cb")) cb += n;
    if (is_status(v, "b")) rb += n;
  }
  r.condensed_backsolved = static_cast<std::int32_t>(cb);
  r.rows_backsolved = static_cast<std::int32_t>(rb);
  return r;
}

std::int64_t kvcssizebytes(std::int32_t csno) {
  using namespace kxkvcom1;
  const vz::ftext<1> tp = cstp(csno);
  if (tp == "r") return cssize(csno) * (kvbas1::usedoublec ? 8 : 4);
  if (tp == "i") return cssize(csno) * 4;
  if (tp == "s") return cssize(csno);  // cssize already counts characters: one byte each
  return 0;
}

void kvcsmem(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  (void)errmes;
  totprecsmemnow = totpostcsmemnow = 0;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (cssize(c) <= 0 || !csisallocated(c)) continue;
    (cspostsim(c) == "y" ? totpostcsmemnow : totprecsmemnow) += kvcssizebytes(c);
  }
  maxprecsmem = std::max(maxprecsmem, totprecsmemnow);
  maxpostcsmem = std::max(maxpostcsmem, totpostcsmemnow);
}

namespace psimmod2 {

void csucmemalloc(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t br = 4, bi = 4;
  vzbnf1("chprl", br, errmes);
  vzbnf1("chpi", bi, errmes);
  kvmemwf::coeffmemalloc = 0.0F;
  kvmemwf::updatedcoeffmemalloc = 0.0F;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (!csisallocated(c) && !csucisallocated(c)) continue;
    const std::int64_t values = values_of("cs", c, errmes);
    std::int64_t bytes = 0;
    if (cstp(c) == "r") {
      bytes = br * values * (kvbas1::usedoublec ? 2 : 1);
    } else if (cstp(c) == "i") {
      bytes = bi * values;
    } else if (!(cstp(c) == "s")) {
      raise(errmes, "CSUCMemAlloc", "E-Unexpected CSTP: " + std::string(cstp(c).view()), termination::prog_err_id);
      continue;
    }
    if (csisallocated(c)) kvmemwf::coeffmemalloc += static_cast<float>(bytes);
    if (csucisallocated(c)) kvmemwf::updatedcoeffmemalloc += static_cast<float>(bytes);
  }
  kvmemwf::coeffmemalloc += static_cast<float>(dxinc4::dimchcsmem + dimchcsmemps);
}

}  // namespace psimmod2
