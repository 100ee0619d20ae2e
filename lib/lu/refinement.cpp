#include "lu/refinement.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "memory/dxinc5.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/zero_rows_columns.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma28.hpp"
#include "lu/ma48c.hpp"
#include "lu/residual_check.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc1.hpp"

namespace {

using i32 = std::int32_t;

// The larger of m and v, where a NaN on either side is kept.
template <class T>
T nan_max(T m, T v) {
  if (std::isnan(m)) return m;
  return (std::isnan(v) || v > m) ? v : m;
}

// The largest magnitude of v(1..n) (as R), or the first NaN: once a NaN is met it is the result.
template <class R, class T>
R abs_max_as(vz::fview<T> v, i32 n) {
  R m = 0;
  if (const T* p = vz::flat(v)) {
    // The largest magnitude in any order (they are all at least +0), and whether a NaN is met;
    // only then is the first one looked for.
    int nan = 0;
#pragma omp simd reduction(max : m) reduction(| : nan)
    for (i32 i = 0; i < n; ++i) {
      const R a = std::fabs(static_cast<R>(p[i]));
      nan |= a != a ? 1 : 0;
      m = a > m ? a : m;
    }
    if (nan != 0)
      for (i32 i = 0; i < n; ++i) {
        const R a = std::fabs(static_cast<R>(p[i]));
        if (std::isnan(a)) return a;
      }
    return m;
  }
  for (i32 i = 1; i <= n; ++i) m = nan_max<R>(m, std::fabs(static_cast<R>(v(i))));
  return m;
}

template <class T>
T abs_max(vz::fview<T> v, i32 n) {
  return abs_max_as<T>(v, n);
}

// to(1..n) = from(1..n), two arrays that do not overlap.
void copy_values(vz::fview<float> to, vz::fview<float> from, i32 n) {
  float* const t = vz::flat(to);
  const float* const f = vz::flat(from);
  if (t != nullptr && f != nullptr) {
    if (n > 0) std::memcpy(t, f, static_cast<std::size_t>(n) * sizeof(float));
    return;
  }
  for (i32 i = 1; i <= n; ++i) to(i) = from(i);
}

// y(1..n) += r(1..n), and with warnvalues (not empty) warnvalues(i) raised to |y(i)|; three
// different arrays.
void add_correction(vz::fview<float> y, vz::fview<float> r, i32 n, vz::fview<float> warnvalues) {
  float* const yv = vz::flat(y);
  const float* const rv = vz::flat(r);
  float* const wv = warnvalues.empty() ? nullptr : vz::flat(warnvalues);
  if (yv != nullptr && rv != nullptr && (warnvalues.empty() || wv != nullptr)) {
    for (i32 i = 0; i < n; ++i) yv[i] += rv[i];
    if (wv != nullptr)
      for (i32 i = 0; i < n; ++i) wv[i] = std::max(wv[i], std::fabs(yv[i]));
    return;
  }
  for (i32 i = 1; i <= n; ++i) {
    y(i) += r(i);
    if (!warnvalues.empty()) warnvalues(i) = std::max(warnvalues(i), std::fabs(y(i)));
  }
}

void report_ma48c(vz::fview<i32> info, vz::errmes_t& errmes) {
  if (info(1) != 0)
    pziflg(" ", "ma48c", 0, vz::fview<const i32>(info.data(), info.shape()), " ", 0, " ", 0, " ", 0, 0, errmes);
}

std::string_view trimmed(std::string_view s) { return vz::trim_right(s); }

// Warnings about endogenous components whose iterate was several orders of magnitude larger
// during the refinement than the result.
void accuracy_warnings(i32 n, vz::fview<float> x, std::string_view cldesc, bool showall, vz::errmes_t& errmes) {
  const i32 numcvc = dxinc1::numcvc;
  i32 walked = 0;
  for (i32 k = 1; k <= numcvc; ++k) walked += dxinc1::endcmp(k);
  // The components are counted before any of them is read, so that a table that does not match
  // the left-hand side stops the run before a value beyond the solution is looked at.
  if (walked != n) {
    errmes = "E-numTested/N mismatch";
    termination::error_stop("M4828I", errmes.view(), termination::prog_err_id);
    return;
  }
  auto& warnvalues = dxinc5::itrefaccwarnvalues;
  i32 nwarn = 0, j = 0;
  for (i32 k = 1; k <= numcvc; ++k) {
    const char tp = dxinc1::cvctp(k).at(1);
    for (i32 c = 1; c <= dxinc1::endcmp(k); ++c) {
      ++j;
      const float xj = x(j);
      if (xj == 0.0f) continue;
      const float q = warnvalues(j) / std::fabs(xj);
      if (!may_lose_three_figures(q)) continue;
      const float t = std::log10(q);
      if (!(t >= 3.0f)) continue;
      if (kvdebg::debg(29) == 0) {
        if (tp == 'p') {
          if (std::fabs(xj) < 0.1f) continue;
        } else if (tp == 'c') {
          if (std::fabs(xj) < 5.0f) continue;
        } else {
          continue;
        }
      }
      ++nwarn;
      if (nwarn == 1) {
        vz_output::vz_to_out_1('t', 0,
                               "\\\\n ITERATIVE REFINEMENT ACCURACY WARNINGS\\\\n --------------------------------------");
        vz_output::vz_to_out('t', 0, " %%WARNING. Relatively large changes during iterative refinement indicate\\\\n   that the ",
                             trimmed(cldesc), " results for the following variables");
        vz_output::vz_to_out_1('t', 0,
                               "   may not be very accurate. Please be careful when using/reporting\\\\n   results for these "
                               "variables.");
        vz_output::vz_to_out_1('t', 0,
                               " [NOTE. If you are able to backsolve for these variables,\\\\n         you may avoid these "
                               "problems.]");
      }
      if (nwarn <= 10 || showall) {
        vz::ftext<160> name;
        i32 lname = 0;
        eqdvlh(j, vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(), name, lname, errmes);
        const m_str::str loss = t > 11.0f ? m_str::str("\\\\b [Lose at least 10 figs.]")
                                          : "\\\\b [Lose " + m_str::str_from_int(static_cast<i32>(t)) + " figs.]";
        vz_output::vz_to_out_2('t', 0, m_str::str("  ") + m_str::str(trimmed(name.view())) + ". Result:",
                               m_str::str_from_re(xj) + ", \\\\bOne candidate:" + m_str::str_from_re(warnvalues(j)) + loss);
        termination::vzwrn("in", 1, "accuracy");
        errmes = "W-Iterative refinement accuracy warnings";
      }
    }
  }
  if (nwarn > 10 && !showall)
    vz_output::vz_to_out('t', 0, " (%% Another ", m_str::str_from_int(nwarn - 10),
                         " iterative refinement accurace warnings\\\\n  for this RHS have been suppressed.)");
  if (nwarn > 0) {
    vz_output::vz_to_out('t', 0, " [End of iterative refinement accuracy warnings for ", trimmed(cldesc), "]\\\\n");
    vzmanref::manreftt("vzd9.7.6", "[See section 7.6 of VZD-9.]", errmes);
  }
}

}  // namespace

void m4828i(std::string_view caller, i32 n, i32 lhsst, i32& nz, i32 licn, i32 dima, vz::fview<float> a,
            vz::fview<i32> icn, i32 lirn, vz::fview<i32> irn, vz::fview<i32> ikeep1, vz::fview<float> rhs,
            vz::fview<float> x, vz::fview<float> r, vz::fview<float> w, vz::fview<float> y, vz::fview<double> rd,
            vz::fview<float> abrd, bool uwfref, i32 lhsun, bool lhblnk, std::string_view lhhead,
            std::string_view cldesc, bool /*wrnens*/, bool itref, bool use48, i32 mmnz48, vz::fview<i32> iww,
            vz::fview<float> cntl, vz::fview<i32> icntl, vz::fview<float> error, vz::fview<i32> info,
            bool ludecomposetranspose, vz::errmes_t& errmes, pzrsid_work* kept_sums) {
  VZ_ROUTINE("M4828I");
  auto& debg = kvdebg::debg;
  if (n <= 0) {
    // An empty left-hand side: no system to solve and nothing handed to the LU routines.
    ma28h::noiter = 0;
    ma28h::errmax = 0.0f;
    if (use48) info(1) = 0;
    return;
  }
  const bool nowarn = vz::trim_right(caller) == "pz";
  const bool showall = debg(42) != 0;
  bool use48job4 = debg(77) != 0;
  const bool testmode = debg(228) != 0;
  i32 kpass = 0;
  if (testmode) {
    kpass = 1;
    debg(231) = 1;
    debg(77) = 0;
    use48job4 = false;
  }
  const i32 keeplen = 10 * n + 7;
  auto ma28_solve = [&](vz::fview<float> v) { ma28c(n, a, std::min(licn, dima), icn, ikeep1, v, w, 1); };
  // The backward errors of a JOB 2 solve are read by nobody (the refinement works out residuals of
  // its own) but ma48c's listing, which prints them.
  const bool backward_errors = icntl(2) > 0 && icntl(3) > 2;
  auto ma48_solve = [&](i32 job, vz::fview<float> sol) {
    ma48c(n, n, ludecomposetranspose, job, mmnz48, a, irn, ikeep1, cntl, icntl, abrd, sol, error, w, iww, info,
          backward_errors);
    report_ma48c(info, errmes);
  };
  // Kept from one iteration's residuals to the next (and the caller's, when it has one); the
  // refinement reads the residuals and the ratios only, so the sums are not put in equation order.
  pzrsid_work own_sums;
  own_sums.equation_sums = false;
  pzrsid_work& sums = kept_sums != nullptr ? *kept_sums : own_sums;
  auto residuals = [&](vz::fview<float> sol, double& srr, double& mrr) {
    pzrsid(n, lhsst, nz, false, cldesc, dima, a, licn, icn, lirn, irn, rhs, sol, r, uwfref, lhsun, lhblnk, lhhead,
           rd, abrd, w, 0, use48, keeplen, ikeep1, ludecomposetranspose, srr, mrr, errmes, &sums);
  };

  for (;;) {
    i32 nbad = 0;
    ma28h::noiter = 0;
    ma28h::errmax = 0.0f;

    // First solve.
    bool refined_by_ma48 = false;
    if (use48) {
      ma28h::maxit = icntl(9);
      copy_values(abrd, rhs, n);
      const i32 job = (itref && use48job4) ? 4 : 2;
      ma48_solve(job, x);
      refined_by_ma48 = job == 4;
    } else if (ma28h::istart != 1) {
      for (i32 i = 1; i <= n; ++i) x(i) = rhs(i);
      ma28_solve(x);
    }

    // Refinement.
    const bool refine = !refined_by_ma48 && ma28h::maxit != 0 && itref;
    if (refine) {
      copy_values(y, x, n);
      const float normx = abs_max(x, n);
      if (!nowarn) {
        auto warnvalues = dxinc5::itrefaccwarnvalues.view();
        float* const wv = vz::flat(warnvalues);
        const float* const xv = vz::flat(x);
        if (wv != nullptr && xv != nullptr) {
          for (i32 i = 0; i < n; ++i) wv[i] = std::fabs(xv[i]);
        } else {
          for (i32 i = 1; i <= n; ++i) warnvalues(i) = std::fabs(x(i));
        }
      }
      const float normrh = abs_max(rhs, n);
      if (ma28h::maxit < 0) {
        errmes = "E-Should not reach here";
        termination::error_stop("M4828I", errmes.view(), termination::prog_err_id);
        return;
      }
      double srr = 0.0, mrr = 0.0, srr0 = 0.0, mrr0 = 0.0, sumres0 = 0.0, maxres0 = 0.0;
      bool left = false;
      for (i32 iterat = 0; iterat <= ma28h::maxit; ++iterat) {
        residuals(y, srr, mrr);
        // The sum of the residuals is judged (and reported) only with debug switch 231.
        const bool absolute = debg(231) != 0;
        double sumres = 0.0, maxres = 0.0;
        if (absolute)
          for (i32 i = 1; i <= n; ++i) sumres += std::fabs(static_cast<double>(r(i)));
        maxres = abs_max_as<double>(r, n);
        if (n <= 0) {
          if (iterat == 0) {
            left = true;
            break;
          }
          sumres = maxres = 0.0;
        }
        if (iterat == 0) {
          if (maxres == 0.0) {
            left = true;
            break;
          }
          srr0 = srr;
          mrr0 = mrr;
        } else {
          const double p = absolute ? sumres : srr, q = absolute ? maxres : mrr;
          const double p0 = absolute ? sumres0 : srr0, q0 = absolute ? maxres0 : mrr0;
          const bool improved = (p < p0 && q <= q0) || (p <= p0 && q < q0);
          if (!improved) {
            if (p >= p0) ++nbad;
            if (q >= q0) ++nbad;
          }
          if (debg(10) != 0) {
            auto re = [](double v) { return m_str::str_from_re(static_cast<float>(v)); };
            if (!absolute) {
              vz_output::vz_to_out('t', 0, "ITERATION number ", m_str::str_from_int(iterat), ". NBAD = ",
                                   m_str::str_from_int(nbad), ". SumResidRat=", re(srr), ", SumResidRat0=", re(srr0), ".");
              vz_output::vz_to_out('t', 0, "MaxResidRat=", re(mrr), ", MaxResidRat0=", re(mrr0),
                                   " [0 ones from previous iteration]");
            } else {
              vz_output::vz_to_out('t', 0, "ITERATION number ", m_str::str_from_int(iterat), ". NBAD = ",
                                   m_str::str_from_int(nbad), ". SUMRES=", re(sumres), ", SUMRS0=", re(sumres0), ".");
              vz_output::vz_to_out('t', 0, "MAXRES=", re(maxres), ", MAXRS0=", re(maxres0),
                                   " [0 ones from previous iteration]");
            }
          }
          if (maxres != 0.0 && normx != 0.0f && normrh != 0.0f) {
            const float cond = (ma28h::errmax / normx) / (static_cast<float>(maxres) / normrh);
            if (debg(7) != 0)
              vz_output::vz_to_out('t', 0, "(\"Condition\" estimate=", m_str::str_from_re(cond),
                                   ", Iteration number=", m_str::str_from_int(iterat), ")");
          }
          if (debg(229) == 0 && nbad > 1) {
            left = true;
            break;
          }
          ++ma28h::noiter;
          srr0 = srr;
          mrr0 = mrr;
          copy_values(x, y, n);
          if (ma28h::noiter == ma28h::maxit || maxres == 0.0) {
            left = true;
            break;
          }
        }
        // Correction, with the residuals as the right-hand side.
        if (use48) {
          copy_values(abrd, r, n);
          ma48_solve(2, r);
        } else {
          ma28_solve(r);
        }
        ma28h::errmax = abs_max(r, n);
        add_correction(y, r, n, nowarn ? vz::fview<float>() : dxinc5::itrefaccwarnvalues.view());
        sumres0 = sumres;
        maxres0 = maxres;
      }
      if (!left) {
        errmes = "E-Should not reach here";
        termination::error_stop("M4828I", errmes.view(), termination::prog_err_id);
        return;
      }
      if (!nowarn) accuracy_warnings(n, x, cldesc, showall, errmes);
    }

    if (!testmode) return;
    double srr = 0.0, mrr = 0.0;
    residuals(x, srr, mrr);
    vz_output::vz_to_out('t', 0, " KPASS=", m_str::str_from_int(kpass), ". SumResidRat=",
                         m_str::str_from_re(static_cast<float>(srr)), ", MaxResidRat=",
                         m_str::str_from_re(static_cast<float>(mrr)));
    switch (kpass) {
      case 1:
        debg(77) = 1;
        debg(231) = 1;
        use48job4 = true;
        break;
      case 2:
        debg(77) = 0;
        debg(229) = 1;
        debg(231) = 0;
        use48job4 = false;
        break;
      case 3:
        debg(229) = 0;
        debg(231) = 0;
        use48job4 = debg(77) != 0;
        break;
      default:
        debg(231) = 0;
        return;
    }
    ++kpass;
  }
}
