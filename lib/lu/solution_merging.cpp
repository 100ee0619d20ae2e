#include "lu/solution_merging.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/arith_checks.hpp"
#include "core/consistency_checks.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/m_ieee.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

using i32 = std::int32_t;

constexpr i32 tabled = 24;

// The powers 10^-24 .. 10^24 of the library's powf; the exponent is read through a volatile so
// that the compiler cannot work the powers out itself (its rounding may differ from powf's).
std::array<float, 2 * tabled + 1> ten_powers() {
  std::array<float, 2 * tabled + 1> t{};
  for (i32 k = -tabled; k <= tabled; ++k) {
    volatile float x = static_cast<float>(k);
    t[static_cast<std::size_t>(k + tabled)] = std::pow(10.0f, static_cast<float>(x));
  }
  return t;
}

// The accumulated value e of a component of type tp ('p' percentage change, compounding with the
// value before this subinterval, pnd; 'c' change) combined with the subinterval's extrapolated x.
float combined(char tp, float e, float x, float pnd) {
  if (tp == 'p')
    return static_cast<float>(static_cast<double>(x) + static_cast<double>(e) +
                              static_cast<double>(pnd) * static_cast<double>(x) / 100.0);
  return e + x;
}

i32 at(std::span<const i32> v, i32 k) { return v[static_cast<std::size_t>(k - 1)]; }

// One stage of fulsln: the n entries from ndone+1 take the next values of a running source
// (values null: zeros), all of them when count = n, else the count components listed.
void place(i32 n, i32 count, i32 ndone, vz::fview<const i32> list, i32& listpos, const float* values,
           i32& valuepos, vz::fview<float> fulsol) {
  if (count == n) {
    // Each entry is written only where its value changes: the zeros of the exogenous, unshocked
    // components leave the pages of the solution untouched.
    for (i32 q = 1; q <= n; ++q)
      vz::array_storage::store_changed(fulsol(ndone + q), values ? values[valuepos + q - 1] : 0.0f);
    if (values) valuepos += n;
    return;
  }
  for (i32 t = 1; t <= count; ++t) {
    const i32 q = list(listpos + t);
    vz::array_storage::store_changed(fulsol(ndone + q), values ? values[valuepos + t - 1] : 0.0f);
  }
  if (count > 0) listpos += count;
  if (values) valuepos += count;
}

}  // namespace

float vz::ten_to(i32 k) {
  static const std::array<float, 2 * tabled + 1> table = ten_powers();
  if (k < -tabled || k > tabled) return std::pow(10.0f, static_cast<float>(k));
  return table[static_cast<std::size_t>(k + tabled)];
}

void fulsln(i32 numcvc, std::span<const i32> ncomp, std::span<const i32> endcmp, std::span<const i32> excmp,
            std::span<const i32> shcmp, i32 /*mmlist*/, vz::fview<const i32> endlst, vz::fview<const i32> exlst,
            vz::fview<const i32> shlst, i32 /*mmxsh*/, i32 /*nshock*/, vz::fview<const float> shock, i32 /*mmnrow*/,
            vz::fview<const float> endsol, i32 /*mmncol*/, vz::fview<float> fulsol, vz::errmes_t& /*errmes*/) {
  i32 ndone = 0, pend = 0, pex = 0, psh = 0, vend = 0, vsh = 0, none = 0;
  for (i32 v = 1; v <= numcvc; ++v) {
    const i32 n = at(ncomp, v);
    place(n, at(endcmp, v), ndone, endlst, pend, endsol.data(), vend, fulsol);
    place(n, at(excmp, v), ndone, exlst, pex, nullptr, none, fulsol);
    place(n, at(shcmp, v), ndone, shlst, psh, shock.data(), vsh, fulsol);
    ndone += n;
  }
}

void kvfssb(i32 /*mmshk*/, i32 tshock, vz::fview<const float> shock, i32 /*mmnrow*/, i32 totrow,
            vz::fview<const float> endsol, i32 mmncol, i32 totcol, vz::fview<float> fulsol, i32 /*mmsbt*/,
            i32 /*nsubto*/, i32 ksubto, vz::fview<const char> shenv, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVFSSB");
  // (written only where the value changes, as in fulsln)
  for (i32 j = 1; j <= totcol; ++j) vz::array_storage::store_changed(fulsol(j), 0.0f);
  const char* env = shenv.data();
  auto code = [&](i32 j, i32 c) { return env[static_cast<std::int64_t>(c - 1) * mmncol + (j - 1)]; };
  i32 kend = 0, kshk = 0;
  for (i32 j = 1; j <= totcol; ++j) {
    if (code(j, 1) == 'n') {
      ++kend;
      vz::array_storage::store_changed(fulsol(j), endsol(kend));
    } else if (code(j, 1) == 's') {
      ++kshk;
      if (code(j, ksubto) == 's') fulsol(j) = shock(kshk);
    }
  }
  tsteqi(kend, totrow, "E 1 360", errmes);
  if (!vz::is_error(errmes)) tsteqi(kshk, tshock, "E 2 360", errmes);
  if (vz::is_error(errmes)) termination::error_stop("KVFSSB", errmes.view(), termination::user_err_id);
}

void kvcbs2(i32 /*mbncol*/, i32 kxcol, vz::fview<float> endsol, vz::fview<const float> extsol, i32 mmnbvc, i32 numbvc,
            const vz::text_array& bvcnam, std::span<const i32> bvcnin, std::span<const i32> bvcncp,
            const vz::text_array& bvctp, i32 dbvcsn, std::span<const i32> bvcstn, i32 mmnst,
            const vz::text_array& stelst, std::span<const i32> ssz, std::span<const i32> elad, i32 mmel,
            const vz::text_array& stel, i32 ksint, bool& scpvoc, vz::fview<const float> pndsol, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCBS2");
  vzaprw("before combining subtotal solutions", " in subroutine KVCBS2", errmes);
  if (ksint == 1) {
    for (i32 k = 1; k <= kxcol; ++k) endsol(k) = extsol(k);
  } else {
    bool anyfatal = false;
    i32 k = 0;
    float run[vz::unchecked_run::length];
    for (i32 i = 1; i <= numbvc; ++i) {
      const char tp = bvctp(i).empty() ? ' ' : bvctp(i)[0];
      if (tp != 'p' && tp != 'c' && tp != 'n') {
        errmes = "E-Unexpected variable type";
        termination::error_stop("KVCBS2", errmes.view(), termination::prog_err_id);
        return;
      }
      const i32 ncp = at(bvcncp, i);
      // (the value before this subinterval is used by percentage changes only)
      auto before = [&](i32 j) { return tp == 'p' ? pndsol(k + j) : 0.0f; };
      if (tp == 'n') {
        for (i32 j = 1; j <= ncp; ++j) endsol(k + j) = extsol(k + j);
        k += ncp;
        continue;
      }
      // The combined values of a run of components, with the floating-point flags judged once for
      // the run: when none was up before and none came up, no component's check would have found a
      // problem. Otherwise the run is done again, component by component with its checks, from
      // the values as they were.
      for (i32 j0 = 1; j0 <= ncp; j0 += vz::unchecked_run::length) {
        const i32 j1 = std::min(ncp, j0 + vz::unchecked_run::length - 1);
        if (vz::unchecked_run::may_start()) {
          for (i32 j = j0; j <= j1; ++j) run[j - j0] = combined(tp, endsol(k + j), extsol(k + j), before(j));
          if (vz::unchecked_run::kept()) {
            for (i32 j = j0; j <= j1; ++j) {
              endsol(k + j) = run[j - j0];
              if (tp == 'p' && run[j - j0] <= -100.0f && !scpvoc) scpvoc = true;
            }
            // What the last component's check leaves behind: no problem recorded.
            m_ieee::testflag();
            continue;
          }
        }
        for (i32 j = j0; j <= j1; ++j) {
          float& e = endsol(k + j);
          e = combined(tp, e, extsol(k + j), before(j));
          bool fatal = false;
          vzapsc(false, i, j, "while combining multistep solutions", tp == 'p' ? " for" : "  for", mmnbvc, numbvc,
                 bvcnam, bvcnin, dbvcsn, bvcstn, mmnst, stelst, ssz, elad, mmel, stel, {}, ",", true, fatal, errmes);
          anyfatal = anyfatal || fatal;
          if (tp == 'p' && e <= -100.0f && !scpvoc) scpvoc = true;
        }
      }
      k += ncp;
    }
    if (anyfatal) {
      errmes = "E-Arithmetic problem encountered during routine KVCBS2";
      termination::error_stop("KVCBS2", errmes.view(), termination::user_err_id);
      return;
    }
  }
  const vz::ftext<63> context("while combining solutions in subroutine KVCBS2");
  vzaprw(context.view(), " ", errmes);
}

void kvnfa(float val1, float val2, i32 machf, i32& nfig, vz::errmes_t& errmes) {
  if (val1 == val2) {
    nfig = machf;
    return;
  }
  float ref = val2 == 0.0f ? std::fabs(val1) : std::fabs(val2);
  float e = std::fabs(val2 - val1);
  if (e > ref) {
    nfig = 0;
    return;
  }
  const float merror = vz::ten_to(-machf);
  if (0.5f * ref * merror >= e) {
    nfig = machf;
    return;
  }
  constexpr i32 most = 1000;
  i32 k = 0;
  if (ref >= 10.0f) {
    while (ref >= 10.0f && k < most) {
      ref /= 10.0f;
      ++k;
    }
    if (ref >= 10.0f) {
      // An infinite value: reported once for a run of such calls.
      nfig = 0;
      if (errmes.view().substr(0, 24) != "W-Implied floating point") {
        termination::vzwrn("in", 1, "general");
        vz_output::vz_to_out_1('t', 0, "\\\\n %%Warning. Implied floating point overflow detected while extrapolating.");
      }
      errmes = "W-Implied floating point overflow detected in routineKVNFA ";
      return;
    }
    if (k <= 20) {
      e *= vz::ten_to(-k);
    } else {
      for (i32 t = 0; t < k; ++t) e /= 10.0f;
    }
  } else if (!(ref >= 1.0f)) {
    while (!(ref >= 1.0f) && k < most) {
      ref *= 10.0f;
      ++k;
    }
    if (!(ref >= 1.0f)) {
      // Not a number.
      if (val2 == 0.0f) {
        nfig = machf;
        return;
      }
      float v = std::fabs(val1);
      for (i32 t = 0; t < most && !(v >= 1.0f); ++t) v *= 10.0f;
      nfig = v >= 1.0f ? 0 : machf;
      return;
    }
    if (k <= 20) {
      e *= vz::ten_to(k);
    } else {
      for (i32 t = 0; t < k; ++t) e *= 10.0f;
    }
  }
  if (machf < 0) {
    nfig = 0;
    return;
  }
  nfig = 0;
  for (i32 m = machf; m >= 0; --m) {
    if (e < 5.0f * vz::ten_to(-m)) {
      nfig = m;
      return;
    }
  }
}
