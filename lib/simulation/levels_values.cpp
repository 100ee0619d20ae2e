#include "simulation/levels_values.hpp"

#include <string>

#include "core/arith_checks.hpp"
#include "core/conversions.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_copy.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
namespace k = kxkvcom1;
constexpr i32 prog = termination::prog_err_id;

bool reported(i32 v) {
  const std::string_view st = k::vcstat(v).view();
  return st == "c" || st == "b";
}

}  // namespace

void kvlevc(i32& tlval, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVLVEC");
  tlval = 0;
  i32 b = 0;
  for (i32 v = 1; v <= k::numvc; ++v) {
    if (!reported(v)) continue;
    ++b;
    if (b > dxinc1::numbvc) break;
    const bool levels = k::vclev(v) != 0;
    dxinc1::vclvc1(b) = levels ? "y" : "n";
    if (levels) tlval += k::ncp(v);
  }
  if (b != dxinc1::numbvc) termination::stop("KVLVEC", "E-Unexpected KBVC", prog, errmes);
}

void kvorlv(bool jstpre, vz::fview<float> prelev, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVORLV");
  namespace d5 = dxinc5;
  if (!jstpre && d5::dlevres < d5::mbncol - 1) return termination::stop("KVORLV", "E-DLEVRES problem", prog, errmes);
  i32 pre = 0, all = 0;
  for (i32 v = 1; v <= k::numvc; ++v) {
    if (!reported(v)) continue;
    const i32 n = k::ncp(v), lev = k::vclev(v);
    if (lev < 0) {
      bool ok = false;
      float value = 0.0F;
      vzchtr(k::vclevc(v).view(), ok, value, errmes);
      if (!ok) return termination::stop("KVORLV", "E-VCLEVC conversion error", prog, errmes);
      for (i32 j = 1; j <= n; ++j) {
        prelev(pre + j) = value;
        if (!jstpre) d5::levres(all + j) = value;
      }
    } else if (lev > 0) {
      kvcuvtvsd("kv", "cs", lev, false, static_cast<i32>(prelev.size()), prelev.data(), pre + 1, false, 0, nullptr, 0,
                0, nullptr, 0, errmes);
      if (!jstpre)
        kvcuvtvsd("kv", "cs", lev, false, static_cast<i32>(d5::levres.size()), d5::levres.data(), all + 1, false, 0,
                  nullptr, 0, 0, nullptr, 0, errmes);
      if (vz::is_error(errmes)) return;
    } else if (!jstpre) {
      for (i32 j = 1; j <= n; ++j) d5::levres(all + j) = 1.0E10F;
    }
    if (lev != 0) pre += n;
    if (!jstpre) all += n;
  }
}

void kvfnlv(bool jstpst, std::string_view which, vz::fview<const float> prelev, vz::fview<float> pstlev,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVFNLV");
  vzaprw("before working out final levels values in routine KVFNLV", " ", errmes);
  const std::string_view w = vz::trim_right(which);
  if (w != "post" && w != "change") return termination::stop("KVFNLV", "E-Unexpected WHICH", prog, errmes);
  if (w == "change" || !jstpst) return termination::stop("KVFNLV", "E-Unexpected call to KVFNLV", prog, errmes);
  i32 pos = 0, lev = 0, b = 0;
  for (i32 v = 1; v <= k::numvc; ++v) {
    if (!reported(v)) continue;
    ++b;
    const i32 n = k::ncp(v);
    if (k::vclev(v) != 0) {
      const char tp = multistep::change_type(b);
      if (tp != 'p' && tp != 'c') return termination::stop("KVFNLV", "E-Unexpected TYPE,VCLEV", prog, errmes);
      for (i32 j = 1; j <= n; ++j) {
        const double r = dxinc5::endsol(pos + j);
        const double before = prelev(lev + j);
        pstlev(lev + j) = static_cast<float>(tp == 'p' ? (r / 100.0 + 1.0) * before : before + r);
      }
      lev += n;
    }
    pos += n;
  }
  vzaprw("while working out final levels values in routine KVFNLV", " ", errmes);
}
