#include "simulation/step_accumulation.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/farray.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/solution_merging.hpp"
#include "memory/dxinc5.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_copy.hpp"
#include "simulation/coefficient_work_files.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using multistep::all;

using i32 = std::int32_t;
namespace d5 = dxinc5;
namespace d1 = dxinc1;

// Column s of a two-dimensional array of mmncol x (mmsbt + 1) as a one-dimensional view.
template <class T>
vz::fview<const T> column(const vz::farray<T>& a, i32 s) {
  const std::int64_t rows = a.extent(1);
  return vz::fview<const T>(a.data() + (s - 1) * rows, {vz::fdim(rows)});
}

vz::fview<float> whole(vz::farray<float>& a) { return vz::fview<float>(a.data(), {vz::fdim(a.size())}); }
vz::fview<const float> whole_const(const vz::farray<float>& a) {
  return vz::fview<const float>(a.data(), {vz::fdim(a.size())});
}

// The four consistency comparisons of a redone subtotal 1 with the whole solution's copies.
bool same_as(const char* what, const float* got, const vz::farray<float>& kept, i32 n, const char* message,
             vz::errmes_t& errmes) {
  bool differ = false;
  for (i32 i = 1; i <= n; ++i) {
    if (got[i - 1] != kept(i)) {
      differ = true;
      vz_output::vz_to_out('t', 0, what, m_str::str_from_int(i), ".");
    }
  }
  if (differ) {
    termination::stop("KVPBU", message, termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// The compounding warning's test: the cross term of a percentage change sol2 on a result sol1 is
// at least 100 times the changes.
bool compounding_dominates(double sol1, double sol2) {
  const double t = std::fabs(sol1) + std::fabs(sol2);
  return t >= 100.0 && std::fabs(sol1 * sol2) / 100.0 >= 100.0 * t;
}

}  // namespace

void kvpbu(i32 ksubto, i32 kmstsl, i32 kstepa, const complementarity_step& cp, i32 cstsun, bool cstsop,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPBU");
  const i32 totcol = d1::totcol;
  if (kstepa == 1 && kmstsl == 1) d5::kxcol = multistep::result_components();
  const i32 kxcol = d5::kxcol;
  vz::fview<float> fulsol = whole(d5::fulsol);
  if (ksubto == 1) {
    if (!cp.cprdos) {
      fulsln(d1::numcvc, all(d1::cvcncp), all(d1::endcmp), all(d1::excmp), all(d1::shcomp), d5::mmlist,
             vz::fview<const i32>(d5::endlst.data(), {vz::fdim(d5::endlst.size())}),
             vz::fview<const i32>(d5::exlst.data(), {vz::fdim(d5::exlst.size())}),
             vz::fview<const i32>(d5::shlst.data(), {vz::fdim(d5::shlst.size())}), d5::mmshk, d5::tshock,
             whole_const(d5::shock), d5::mmnrow, column(d5::cumcol, 1), d5::mmncol, fulsol, errmes);
      if (cp.cpdoap) {
        for (i32 i = 1; i <= totcol; ++i) d5::cpfsol(i) = d5::fulsol(i);
        for (i32 i = 1; i <= kxcol; ++i) d5::cpmsol(i) = d5::mstsol(i, 1, 1);
      }
    } else {
      for (i32 i = 1; i <= totcol; ++i)
        d5::fulsol(i) = static_cast<float>(static_cast<double>(d5::cpfsol(i)) * cp.cpslfr);
      for (i32 i = 1; i <= kxcol; ++i) d5::mstsol(i, 1, 1) = d5::cpmsol(i);
    }
  } else if (!cp.cprdos) {
    const vz::fview<const char> shenv(d5::shenv.data(), {vz::fdim(d5::shenv.size())});
    kvfssb(d5::mmshk, d5::tshock, whole_const(d5::shock), d5::mmnrow, d1::totrow, column(d5::cumcol, ksubto),
           d5::mmncol, totcol, fulsol, d5::mmsbt, d5::nsubto, ksubto, shenv, errmes);
    if (cp.cpdoap && cp.cprsar) {
      if (!cstsop)
        return termination::stop("KVPBU", "E-Expect Current step subtotals work file (CSTSUN) to be open",
                                 termination::prog_err_id, errmes);
      multistep::put_reals(cstsun, d5::fulsol.data(), totcol, errmes);
      multistep::put_reals(cstsun, multistep::mstsol_column(ksubto, 1), kxcol, errmes);
    }
  } else {
    if (!cstsop)
      return termination::stop("KVPBU", "E-Expect Current step subtotals work file (CSTSUN) to be open",
                               termination::prog_err_id, errmes);
    i32 n = 0;
    multistep::get_reals(cstsun, d5::fulsol.data(), static_cast<i32>(d5::fulsol.size()), "MMNCOL", n, errmes);
    const bool check = kvdebg::debg(130) != 0 && ksubto == 2;
    if (check && !same_as("FULSOL,CPFSOL differ at position ", d5::fulsol.data(), d5::cpfsol, totcol,
                          "E-FULSOL (subtotal 1) and CPFSOL are different", errmes))
      return;
    multistep::get_reals(cstsun, multistep::mstsol_column(ksubto, 1), d5::dim1_mstsol, "MBNCOL", n, errmes);
    if (check && !same_as("MSTSOL,CPMSOL differ at position ", multistep::mstsol_column(2, 1), d5::cpmsol, kxcol,
                          "E-MSTSOL (subtotal 1) and CPMSOL are different", errmes))
      return;
    for (i32 i = 1; i <= totcol; ++i)
      d5::fulsol(i) = static_cast<float>(static_cast<double>(d5::fulsol(i)) * cp.cpslfr);
  }
  if (vz::is_error(errmes)) return;
  kvspdv('c', kxkvcom1::numvc, kxkvcom1::vcstat, all(d5::fulsol), errmes);
}

void kvcmpv(i32 dsmres, std::span<float> target, bool /*echo1*/, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCMPV");
  i32 pos = 0, simpos = 0;
  for (i32 v = 1; v <= kxkvcom1::numvc; ++v) {
    const std::string_view st = kxkvcom1::vcstat(v).view();
    if (st == "c" || st == "b") {
      i32 size = 0;
      kvcvsiz("vc", v, size, errmes);
      // Through a copy of the variable's part of the target, written back where it changed: the
      // zero results of the components a run only carries leave the target's pages untouched.
      if (pos < 0 || size < 0 || std::int64_t{pos} + size > static_cast<std::int64_t>(target.size())) {
        // (a target too short: the copy's own checks report it)
        kvcuvtvsd("kv", "vc", v, false, static_cast<i32>(target.size()), target.data(), pos + 1, false, 0, nullptr, 0,
                  0, nullptr, 0, errmes);
        return;
      }
      const auto from = static_cast<std::size_t>(pos);
      std::vector<float> part(target.begin() + static_cast<std::ptrdiff_t>(from),
                              target.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(size)));
      kvcuvtvsd("kv", "vc", v, false, static_cast<i32>(part.size()), part.data(), 1, false, 0, nullptr, 0, 0, nullptr,
                0, errmes);
      if (vz::is_error(errmes)) return;
      for (std::size_t j = 0; j < part.size(); ++j)
        vz::array_storage::store_changed(target[from + j], part[j]);
      pos += size;
      simpos += size;
    } else if (st == "B") {
      i32 size = 0;
      kvcvsiz("vc", v, size, errmes);
      simpos += size;
    }
  }
  (void)dsmres;
}

void kvwnch(std::string_view vname, double sol1, double sol2, bool& warnch, i32 b, i32 cmpno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWNCH");
  if (!warnch) {
    if (compounding_dominates(sol1, sol2)) {
      warnch = true;
      const std::string name(vz::trim_right(vname));
      vz_output::vz_to_out('t', 0, " %%WARNING. Should \"", name, "\" be a \"Variable (Change)\" in the KAVRO file?");
      const std::string component = multistep::component_name(b, cmpno, errmes);
      vz_output::vz_to_out('t', 0, "  [Warning generated from results for ", vz::trim_right(component), ".]");
      termination::vzwrn("in", 1);
      errmes = "W-Should " + name + " be a Change variable?";
    }
  }
  vzaprw("while checking solutions in subroutine KVWNCH", " ", errmes);
}

void kvcbsl(i32 kmstsl, i32 ksubto, i32 kstep, i32 kstepa, i32 nstep, bool cprdos, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCBSL");
  vzaprw("before calling subroutine KVCBSL", " ", errmes);
  const std::string_view method = vz::trim_right(d1::method.view());
  const bool euler = method == "euler";
  if (cprdos && !euler) {
    termination::stop("KVCBSL", "E-Expect CPRDOS false except for Euler", termination::prog_err_id, errmes);
    return;
  }
  const i32 s = ksubto, c = kmstsl;
  if (kstepa == 1) {
    if (c == 1) d5::kxcol = multistep::result_components();
    // Only the values that differ are written: the zero results of the components the run only
    // carries leave the pages of the solution arrays untouched.
    for (i32 i = 1; i <= d5::kxcol; ++i) vz::array_storage::store_changed(d5::mstsol(i, s, c), d5::fulsol(i));
    if (!euler)
      for (i32 i = 1; i <= d5::kxcol; ++i) vz::array_storage::store_changed(d5::lstsol(i, s), 0.0F);
    return;
  }
  const bool extra = kstep > nstep;
  bool anyfatal = false;
  // The new result of component i and, for the methods other than Euler's, the result it takes
  // over as the last one; before is the result the compounding warning compares with.
  struct combined {
    double before;
    float value, last;
  };
  // The columns of the slot and the calculation, whose components lie one after the other: each
  // is checked at its last component once instead of at every component.
  const i32 ncomp = multistep::result_components();
  float* mst = nullptr;
  float* lst = nullptr;
  const float* whole = nullptr;
  const float* ful = nullptr;
  const float* cpm = nullptr;
  if (ncomp >= 1) {
    mst = &d5::mstsol(ncomp, s, c) - (ncomp - 1);
    whole = &d5::mstsol(ncomp, 1, c) - (ncomp - 1);
    ful = &d5::fulsol(ncomp) - (ncomp - 1);
    if (!euler) lst = &d5::lstsol(ncomp, s) - (ncomp - 1);
    if (euler && cprdos) cpm = &d5::cpmsol(ncomp) - (ncomp - 1);
  }
  auto combine = [&](char tp, i32 i) {
    const double f = ful[i - 1];
    const double m = mst[i - 1];
    const double whole_now = whole[i - 1];
    combined r{whole_now, 0.0F, static_cast<float>(m)};
    double value = 0.0;
    if (euler) {
      if (tp == 'p') {
        r.before = cprdos ? static_cast<double>(cpm[i - 1]) : whole_now;
        value = (m + f) + f * r.before / 100.0;
      } else {
        value = m + f;
      }
    } else {
      const double last = lst[i - 1];
      const double g = tp == 'p' ? f + f * whole_now / 100.0 : f;
      value = extra ? 0.5 * (last + m + g) : last + 2.0 * g;
    }
    // The rounding to a real (which may overflow) belongs to the component's own arithmetic.
    r.value = static_cast<float>(value);
    return r;
  };
  auto store = [&](i32 i, const combined& r) {
    if (!euler) lst[i - 1] = r.last;
    mst[i - 1] = r.value;
  };
  const bool warnings = s == 1;
  combined run[multistep::unchecked_run::length];
  i32 k = 0;
  for (i32 b = 1; b <= d1::numbvc; ++b) {
    const char tp = multistep::change_type(b);
    const i32 ncp = d1::bvcncp(b);
    if (tp != 'p' && tp != 'c' && tp != 'n') {
      vz_output::vz_to_out('t', 0, "Combining solutions for variables of");
      vz_output::vz_to_out('t', 0, "unspecified type is not yet implemented.");
      termination::stop("KVCBSL", "E-Not implemented", termination::user_err_id, errmes);
      return;
    }
    if (tp == 'n') {
      for (i32 j = 1; j <= ncp; ++j) mst[k + j - 1] = ful[k + j - 1];
      k += ncp;
      continue;
    }
    bool warnch = false;
    const bool warn = warnings && tp == 'p';
    for (i32 j0 = 1; j0 <= ncp; j0 += multistep::unchecked_run::length) {
      const i32 j1 = std::min(ncp, j0 + multistep::unchecked_run::length - 1);
      if (multistep::unchecked_run::may_start()) {
        // The run, with the first component whose change calls for the compounding warning.
        i32 warn_at = 0;
        for (i32 j = j0; j <= j1; ++j) {
          const combined r = combine(tp, k + j);
          run[j - j0] = r;
          if (warn && !warnch && warn_at == 0 && compounding_dominates(r.before, ful[k + j - 1])) warn_at = j;
        }
        if (multistep::unchecked_run::kept()) {
          for (i32 j = j0; j <= j1; ++j) store(k + j, run[j - j0]);
          if (warn_at != 0)
            kvwnch(d1::bvcnam(b).view(), run[warn_at - j0].before, d5::fulsol(k + warn_at), warnch, b, warn_at,
                   errmes);
          continue;
        }
      }
      for (i32 j = j0; j <= j1; ++j) {
        const i32 i = k + j;
        const combined r = combine(tp, i);
        store(i, r);
        anyfatal = multistep::component_check(b, j, "while combining multistep solutions", "  for", errmes) || anyfatal;
        if (warn && !warnch) kvwnch(d1::bvcnam(b).view(), r.before, d5::fulsol(i), warnch, b, j, errmes);
      }
    }
    k += ncp;
  }
  if (anyfatal) {
    termination::stop("KVCBSL", "E-Arithmetic problem encountered during routine KVCBSL", termination::user_err_id,
                      errmes);
    return;
  }
  vzaprw("while combining solutions in subroutine KVCBSL", " ", errmes);
}

void kvetsp(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVETSP");
  i32 simpos = 1, endpos = 1;
  for (i32 v = 1; v <= kxkvcom1::numvc; ++v) {
    const std::string_view st = kxkvcom1::vcstat(v).view();
    if (st != "c" && st != "b" && st != "B") continue;
    i32 size = 0;
    kvcvsiz("vc", v, size, errmes);
    if (kxkvcom1::vcwkst(v) != simpos) {
      termination::stop("KVETSP", "E-VCWKST/SimResStart problem", termination::prog_err_id, errmes);
      return;
    }
    if (st != "B") {
      kv1datcv("kv", "vc", v, static_cast<i32>(d5::endsol.size()), d5::endsol.data(), endpos, 0, nullptr, 0, errmes);
      if (vz::is_error(errmes)) return;
      endpos += size;
    }
    simpos += size;
  }
}
