#include "simulation/extrapolation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/extrapolation_codes.hpp"
#include "lu/extrapolation_report.hpp"
#include "lu/solution_merging.hpp"
#include "memory/argument_queries.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
namespace d5 = dxinc5;
namespace d1 = dxinc1;
constexpr i32 prog = termination::prog_err_id;
constexpr i32 user = termination::user_err_id;
constexpr std::string_view nl = "\\\\n";

// The abscissa of a calculation of n steps: n for Euler's method, n^2 for the others.
double abscissa(i32 n) {
  const double m = n;
  return vz::trim_right(d1::method.view()) == "euler" ? m : m * m;
}

std::span<const i32> steps() { return std::span<const i32>(&d5::mstsl[1], 3); }

vz::fview<float> whole(vz::farray<float>& a) { return vz::fview<float>(a.data(), {vz::fdim(a.size())}); }

}  // namespace

namespace {

// The weights of the Richardson extrapolation over the abscissae m1, m2 (and m3) of the nmstsl
// calculations (see weighted()). Abscissae that are not distinct divide by zero.
void weights_over(i32 nmstsl, double m1, double m2, double m3, double& w1, double& w2, double& w3) {
  if (nmstsl == 2) {
    w2 = m2 / (m2 - m1);
    w1 = m1 / (m2 - m1);
    return;
  }
  const double d = (m3 - m1) * (m2 - m1) * (m3 - m2);
  w3 = m3 * m3 * (m2 - m1) / d;
  w1 = m1 * m1 * (m3 - m2) / d;
  w2 = m2 * m2 * (m3 - m1) / d;
}

// The extrapolation of the results s1, s2 (and s3) by those weights.
double weighted(i32 nmstsl, double w1, double w2, double w3, double s1, double s2, double s3) {
  if (nmstsl == 2) return w2 * s2 - w1 * s1;
  return w3 * s3 + w1 * s1 - w2 * s2;
}

// The Richardson extrapolation of the results s1, s2 (and s3) of the calculations.
double extrapolated(i32 nmstsl, std::span<const i32> mstsl, double s1, double s2, double s3) {
  const double m3 = nmstsl == 2 ? 0.0 : abscissa(mstsl[2]);
  double w1 = 0.0, w2 = 0.0, w3 = 0.0;
  weights_over(nmstsl, abscissa(mstsl[0]), abscissa(mstsl[1]), m3, w1, w2, w3);
  return weighted(nmstsl, w1, w2, w3, s1, s2, s3);
}

// The result code of three calculations' results.
i32 result_code(std::span<const i32> mstsl, double s1, double s2, double s3, vz::errmes_t& errmes) {
  i32 code = 0, nfig = 0, lnfig = 0;
  kvtds(3, 3, mstsl, static_cast<float>(s1), static_cast<float>(s2), static_cast<float>(s3), d1::method.view(),
        d1::machf, d1::reqf, code, nfig, ' ', lnfig, errmes);
  return code;
}

// The value a result code takes from three calculations' results and their extrapolation x: x, the
// average or the last result (debug switches 194 to 196 keep x).
double value_by_code(i32 code, double x, double s1, double s2, double s3) {
  if (kvdebg::debg(194) != 0) return x;
  const bool keep_diverging = kvdebg::debg(195) != 0, keep_converging = kvdebg::debg(196) != 0;
  switch (code) {
    case 9:
    case 10:
    case 14:
    case 15:
      return (s1 + s2 + s3) / 3.0;
    case 11:
    case 16:
      return keep_converging ? x : s3;
    case 12:
    case 13:
    case 17:
    case 18:
      return keep_diverging ? x : s3;
    default:
      return x;
  }
}

}  // namespace

richardson_weights::richardson_weights(i32 n, std::span<const i32> mstsl, bool euler)
    : nmstsl(n), codes(mstsl, euler) {
  const double m1 = codes.m[0], m2 = codes.m[1], m3 = codes.m[2];
  if (nmstsl == 2)
    regular = m2 - m1 != 0.0;
  else if (nmstsl == 3)
    regular = (m3 - m1) * (m2 - m1) * (m3 - m2) != 0.0 && codes.regular;
  if (regular) weights_over(nmstsl, m1, m2, m3, w1, w2, w3);
}

namespace {

double weighted(const richardson_weights& w, double s1, double s2, double s3) {
  return weighted(w.nmstsl, w.w1, w.w2, w.w3, s1, s2, s3);
}

}  // namespace

bool kvrex1_unchecked(const richardson_weights& w, double s1, double s2, double s3, double& x, i32& code, i32& nfig,
                      vz::errmes_t& errmes) {
  code = nfig = 0;
  if (!w.regular) return false;
  x = weighted(w, s1, s2, s3);
  if (w.nmstsl == 2) return true;
  i32 lnfig = 0;
  if (!kvtds_unchecked(w.codes, static_cast<float>(s1), static_cast<float>(s2), static_cast<float>(s3), d1::machf,
                       d1::reqf, code, nfig, ' ', lnfig, errmes))
    return false;
  x = value_by_code(code, x, s1, s2, s3);
  return true;
}

void kvrex1(i32 nmstsl, std::span<const i32> mstsl, double s1, double s2, double s3, double& x, vz::errmes_t& errmes) {
  x = extrapolated(nmstsl, mstsl, s1, s2, s3);
  if (nmstsl == 2) return;
  x = value_by_code(result_code(mstsl, s1, s2, s3, errmes), x, s1, s2, s3);
}

void kvrext(i32 ksubto, vz::fview<float> extsol, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVREXT");
  const std::string heading = d5::nsubto == 1 ? std::string("(Extrapolating.)")
                              : ksubto == 1   ? std::string("(Extrapolating - Cumulative results.)")
                                              : "(Extrapolating - Subtotal " + std::to_string(ksubto - 1) + ".)";
  vz_output::vz_to_out('t', 0, nl, heading);
  vzaprw("before calling subroutine KVREXT", " ", errmes);
  if (multistep::result_components() != d5::kxcol) {
    termination::stop("KVREXT", "E-KXCOL,BVCNCP problem", prog, errmes);
    return;
  }
  const i32 nmstsl = d5::nmstsl;
  if (nmstsl != 2 && nmstsl != 3) {
    termination::stop("KVREXT", "E-not implemented", user, errmes);
    return;
  }
  bool anyfatal = false;
  const std::span<const i32> mstsl = steps();
  const bool euler = vz::trim_right(d1::method.view()) == "euler";
  // Component i's value, worked out as kvrex1 does; a subtotal's is chosen by its whole result's
  // code (the extrapolation, the average or the last calculation's), so that the subtotals of a
  // result add up to it: every choice is the same linear combination of the calculations.
  auto value = [&](i32 i, double& x) {
    double s[3] = {0.0, 0.0, 0.0};
    for (i32 c = 1; c <= nmstsl; ++c) s[c - 1] = d5::mstsol(i, ksubto, c);
    if (ksubto == 1 || nmstsl == 2) {
      kvrex1(nmstsl, mstsl, s[0], s[1], s[2], x, errmes);
    } else {
      const i32 code = result_code(mstsl, d5::mstsol(i, 1, 1), d5::mstsol(i, 1, 2), d5::mstsol(i, 1, 3), errmes);
      x = value_by_code(code, extrapolated(nmstsl, mstsl, s[0], s[1], s[2]), s[0], s[1], s[2]);
    }
  };
  // The same without kvtds's look at the flags; false when kvtds is to judge the component.
  const richardson_weights weights(nmstsl, mstsl, euler);
  auto unchecked_value = [&](i32 i, double& x) {
    double s[3] = {0.0, 0.0, 0.0};
    for (i32 c = 1; c <= nmstsl; ++c) s[c - 1] = d5::mstsol(i, ksubto, c);
    i32 code = 0, nfig = 0, lnfig = 0;
    if (ksubto == 1 || nmstsl == 2) return kvrex1_unchecked(weights, s[0], s[1], s[2], x, code, nfig, errmes);
    if (!weights.regular || !kvtds_unchecked(weights.codes, d5::mstsol(i, 1, 1), d5::mstsol(i, 1, 2),
                                             d5::mstsol(i, 1, 3), d1::machf, d1::reqf, code, nfig, ' ', lnfig, errmes))
      return false;
    x = value_by_code(code, weighted(weights, s[0], s[1], s[2]), s[0], s[1], s[2]);
    return true;
  };
  float run[multistep::unchecked_run::length];
  i32 k = 0;
  for (i32 b = 1; b <= d1::numbvc; ++b) {
    const i32 ncp = d1::bvcncp(b);
    for (i32 j0 = 1; j0 <= ncp; j0 += multistep::unchecked_run::length) {
      const i32 j1 = std::min(ncp, j0 + multistep::unchecked_run::length - 1);
      if (multistep::unchecked_run::may_start()) {
        bool whole_run = true;
        for (i32 j = j0; j <= j1 && whole_run; ++j) {
          double x = 0.0;
          whole_run = unchecked_value(k + j, x);
          run[j - j0] = static_cast<float>(x);  // the rounding (which may overflow) within the run
        }
        if (multistep::unchecked_run::kept() && whole_run) {
          for (i32 j = j0; j <= j1; ++j) extsol(k + j) = run[j - j0];
          continue;
        }
        // A flag raised or a component left to kvtds: the run is done again with the checks.
      }
      for (i32 j = j0; j <= j1; ++j) {
        double x = 0.0;
        value(k + j, x);
        extsol(k + j) = static_cast<float>(x);
        anyfatal =
            multistep::component_check(b, j, "while extrapolating multistep solutions", "  for", errmes) || anyfatal;
      }
    }
    k += ncp;
  }
  if (anyfatal) {
    termination::stop("KVREXT", "E-Arithmetic problem encountered during routine KVREXT", user, errmes);
    return;
  }
  vzaprw("while extrapolating in subroutine KVREXT", " ", errmes);
}

void kvpext(bool isextp, i32 kmstsl, i32 ksubto, bool cpsubtotapproxspecial, bool& scpvoc, bool& kpslx,
            std::span<i32> vsum, std::span<i32> vnpfig, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEXT");
  const i32 kxcol = d5::kxcol;
  const bool special = cpsubtotapproxspecial && ksubto > 1;
  if (isextp || cpsubtotapproxspecial) {
    std::vector<float> extsol(static_cast<std::size_t>(std::max(d5::mbncol, 1)), 0.0F);
    const vz::fview<float> ext(extsol.data(), {vz::fdim(static_cast<std::int64_t>(extsol.size()))});
    const vz::fview<const float> extc(extsol.data(), {vz::fdim(static_cast<std::int64_t>(extsol.size()))});
    if (special) {
      for (i32 i = 1; i <= kxcol; ++i) ext(i) = d5::mstsol(i, ksubto, 1);
    } else {
      kvrext(ksubto, ext, errmes);
      if (vz::is_error(errmes)) return;
    }
    const i32 ksint = kvrun1::ksint;
    if (kvlg1::pnsop) {
      std::int32_t head[2] = {0, 0};
      if (!multistep::get_ints("KVPEXT", kvun1::pnsun, head, errmes)) return;
      if (head[0] != ksubto - 1) return termination::stop("KVPEXT", "E-Unexepcted SubtNoRead (PNSUN)", prog, errmes);
      if (head[1] != ksint - 1) return termination::stop("KVPEXT", "E-Unexpected SubIntRead (PNSUN)", prog, errmes);
      i32 n = 0;
      multistep::get_reals(kvun1::pnsun, d5::endsol.data(), static_cast<i32>(d5::endsol.size()), "MBNCOL", n, errmes);
      if (vz::is_error(errmes)) return;
      if (n != kxcol) return termination::stop("KVPEXT", "E-N1/KXCOL problem", prog, errmes);
    } else {
      for (i32 i = 1; i <= kxcol; ++i) d5::pndsol(i) = d5::endsol(i);
    }
    const multistep::naming nm = multistep::result_naming();
    kvcbs2(d5::mbncol, kxcol, whole(d5::endsol), extc, nm.mmnbvc, nm.numbvc, nm.bvcnam, nm.bvcnin, nm.bvcncp, nm.bvctp,
           nm.dbvcsn, nm.bvcstn, nm.mmnst, nm.stelst, nm.ssz, nm.elad, nm.mmel, nm.stel, ksint, scpvoc,
           vz::fview<const float>(d5::pndsol.data(), {vz::fdim(d5::pndsol.size())}), errmes);
    if (vz::is_error(errmes)) return;
    if (special) {
      for (i32 i = 1; i <= kxcol; ++i) d5::mstsol(i, ksubto, 1) = d5::endsol(i);
      if (!kvlg1::ensop) return termination::stop("KVPEXT", "E-Expect ENSOP true", prog, errmes);
      if (ksubto == 2) vzrew(kvun1::ensun, errmes);
    } else {
      if (!kvmemwf::iscndwkfil) return termination::stop("KVPEXT", "E-Expect ISCNDWKFIL to be true", prog, errmes);
      multistep::component_list xac;
      xac.counts.assign(static_cast<std::size_t>(std::max(d1::numbvc, 1)), 0);
      xac.list.assign(1, 0);
      if (d5::nmstsl >= 2) {
        if (!kvmemwf::slxoncndwk) return termination::stop("KVPEXT", "E-Expect SLXONCNDWK to be true", prog, errmes);
        if (!multistep::read_cnd_list("KVPEXT", "SLXR", "DSLXLST", d5::tsxlst, xac, errmes)) return;
        if (xac.total != d5::tsxlst) return termination::stop("KVPEXT", "E-FoudnTSXLSTValue problem", prog, errmes);
      }
      const vz::fview<const float> mst(d5::mstsol.data(), d5::mstsol.shape());
      const vz::fview<const i32> slxlst(xac.list.data(), {vz::fdim(static_cast<std::int64_t>(xac.list.size()))});
      const vz::fview<const i32> shlst(d5::shlst.data(), {vz::fdim(d5::shlst.size())});
      kvexsl(kvun1::slxun, kvlg1::slxop, d5::dmstsl, d5::nmstsl, steps(), d5::mmncol, mst, extc, xac.counts,
             static_cast<i32>(xac.list.size()), d5::tsxlst, slxlst, d5::mmlist, shlst, d5::tshlst, kvun1::swkun, ksint,
             kvrun1::nsint, 18, vsum, 20, vnpfig, kvrcw1::autacc, d5::dimmv, d5::mvxtpc.view(), d5::mmsbt, d5::nsubto,
             ksubto, d5::dvnfga, d5::vnfga.view(), errmes);
      if (vz::is_error(errmes)) return;
      kpslx = kvlg1::slxop;
    }
  } else if (d5::nmstsl == 1 && kmstsl == 2) {
    // Only the values that differ are written (the zero results of the carried components leave
    // the pages of endsol untouched).
    for (i32 i = 1; i <= kxcol; ++i) vz::array_storage::store_changed(d5::endsol(i), d5::mstsol(i, ksubto, 1));
  }
  if (kvlg1::ensop) {
    if (!multistep::put_ints("KVPEXT", kvun1::ensun, {ksubto - 1}, errmes)) return;
    multistep::put_reals(kvun1::ensun, d5::endsol.data(), kxcol, errmes);
  }
}

void kvvtcuv(std::string_view csvctp, i32 csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             const float* singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             const double* doublevector, std::int64_t doublevectorstartpos, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVVTCUV");
  namespace k = kxkvcom1;
  const std::string kind(vz::trim_right(csvctp));
  const bool coefficient = kind == "cs" || kind == "uc";
  if (coefficient) {
    if (csvcno < 1 || csvcno > k::numcs) return termination::stop("KVVTCUV", "E - csno out of range", prog, errmes);
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > k::numvc) return termination::stop("KVVTCUV", "E - vcno out of range", prog, errmes);
  } else {
    return termination::stop("KVVTCUV", "E - bad csvctp (cs/ud/vc): " + kind, prog, errmes);
  }
  if (kind == "vc") {
    const std::string_view st = k::vcstat(csvcno).view();
    if (st != "b" && st != "c" && st != "B") {
      vz_output::vz_to_out('t', 0, " Variable \"", vz::trim_right(k::vcnam(csvcno).view()), "\" number ",
                           m_str::str_from_int(csvcno), " is not in condensed model");
      return termination::stop("KVVTCUV", "E-Variable not in condensed model", prog, errmes);
    }
  } else {
    if (k::cstp(csvcno) == "i") return termination::stop("KVVTCUV", "E-Integer Coeffs not allowed here", prog, errmes);
    if (kind == "uc" && (k::cstp(csvcno) != "r" || k::cspostsim(csvcno) == "y" || k::csiufm(csvcno) != "y")) {
      vz_output::vz_to_out('t', 0, "Coefficient is \"", vz::trim_right(k::csnam(csvcno).view()), "\" - not updated");
      return termination::stop("KVVTCUV", "E-Invalid CSNO", prog, errmes);
    }
  }
  std::int64_t n = 0;
  kvcvsizi8(kind == "vc" ? "vc" : "cs", csvcno, n, errmes);
  i32 rank = 0;
  kvptrdim(kind, csvcno, rank, errmes);
  if (vz::is_error(errmes)) return;
  if (rank > 10) return termination::stop("KVVTCUV", "E-Not implemented for NIND>10", prog, errmes);
  const std::int64_t start = copyfromdouble ? doublevectorstartpos : singlevectorstartpos;
  const std::int64_t dim = copyfromdouble ? dimdoublevector : dimsinglevector;
  if (start < 1 || start - 1 + n > dim)
    return termination::stop("KVVTCUV", "E-Not enough values in the vector", prog, errmes);
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  bool dbl = false;
  if (kind == "cs") {
    kvctp(csvcno, rp, dp, ip, cp, errmes);
    dbl = kvbas1::usedoublec;
  } else if (kind == "uc") {
    kvutp(csvcno, rp, dp, errmes);
    dbl = kvbas1::usedoubleu;
  } else {
    kvvtp(csvcno, rp, dp, ip, cp, errmes);
    dbl = kvbas1::usedoublev;
  }
  if (vz::is_error(errmes) || n < 1) return;
  const int member = std::max(rank, 1);
  auto copy_into = [&](auto* target, std::int64_t room) {
    if (room < n) return termination::stop("KVVTCUV", "E-Storage smaller than the values to store", prog, errmes);
    for (std::int64_t q = 0; q < n; ++q) {
      using T = std::remove_pointer_t<decltype(target)>;
      target[q] =
          copyfromdouble ? static_cast<T>(doublevector[start - 1 + q]) : static_cast<T>(singlevector[start - 1 + q]);
    }
  };
  if (dbl) {
    copy_into(dp.member(member).data(), dp.member(member).size());
  } else {
    copy_into(rp.member(member).data(), rp.member(member).size());
  }
}
