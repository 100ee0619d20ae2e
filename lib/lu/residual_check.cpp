#include "lu/residual_check.hpp"
#include "lu/residual_team.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/lu_views.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvbas1.hpp"
#include "model/storage_hooks.hpp"

namespace pzwens {
void reset() { nwens = 0; }
}  // namespace pzwens

namespace {

using i32 = std::int32_t;

// The three sums of one equation's terms.
struct row_sums {
  double* val;
  float* abv;
  float* mxs;
  void add(i32 row, float a, float x) const {
    const float t = a * x;
    val[row - 1] += static_cast<double>(t);
    abv[row - 1] += std::fabs(t);
    if (a != 0.0f) mxs[row - 1] = std::max(mxs[row - 1], x);
  }
};

void read_failure(i32 ios, i32 unit, vz::errmes_t& errmes) {
  if (ios == vz::io::ios_end_of_file) {
    errmes = "E-End of file reading the LHS work file";
    termination::error_stop("PZRSID", errmes.view(), termination::end_in_read_err_id, ios, unit);
  } else {
    errmes = "E-Error reading the LHS work file";
    termination::error_stop("PZRSID", errmes.view(), termination::read_err_id, ios, unit);
  }
}

// One record of the LHS work file: 4 characters, then the items.
template <class... T>
bool read_lhs_record(i32 unit, vz::errmes_t& errmes, T&... items) {
  char head[4];
  i32 ios = vz::io::begin_read_record(unit);
  if (ios == 0) ios = vz::io::read_item(unit, head, 4);
  ((ios = ios == 0 ? vz::io::read_item(unit, &items, sizeof(T)) : ios), ...);
  if (ios == 0) ios = vz::io::end_read_record(unit);
  if (ios != 0) {
    read_failure(ios, unit, errmes);
    return false;
  }
  return true;
}

// Row sums from the LHS work file: rewound, positioned after the header record, a count record,
// then one record per entry (value, row, column).
void sums_from_work_file(i32 neq, i32 lhsun, bool lhblnk, std::string_view lhhead, i32& lhsnz, vz::fview<float> soln,
                         const row_sums& s, vz::errmes_t& errmes) {
  vz::ftext<4> temp;
  vzrew(lhsun, errmes);
  if (lhblnk) {
    posfil(lhsun, lhhead, temp, errmes);
    if (vz::is_error(errmes)) return;
  }
  i32 count = 0;
  if (!read_lhs_record(lhsun, errmes, count)) return;
  lhsnz = count;
  for (i32 k = 1; k <= count; ++k) {
    float a = 0.0f;
    i32 row = 0, col = 0;
    if (!read_lhs_record(lhsun, errmes, a, row, col)) return;
    if (row < 1 || row > neq || col < 1 || col > neq) {
      errmes = "E-Entry outside the LHS on the LHS work file";
      termination::error_stop("PZRSID", errmes.view(), termination::user_err_id, std::nullopt, lhsun);
      return;
    }
    s.add(row, a, soln(col));
  }
}

// The parts of KEEP the copy by equations follows: the permuted row of every equation, the
// variable of every permuted column and where each column's entries are (1-based, as in KEEP).
constexpr i32 kept_keep_parts = 4;
std::pair<i32, i32> keep_part(i32 n, int k) {
  switch (k) {
    case 0: return {1, n};                      // KEEP(1..n)
    case 1: return {n + 1, n};                  // KEEP(n+1..2n)
    case 2: return {4 * n + 1, n + 1};          // KEEP(4n+1..5n+1)
    default: return {5 * n + 2, n + 1};         // KEEP(5n+2..6n+2)
  }
}

// The copy by equations of the left-hand side in the MA48 arrays (not transposed), for w: the
// walk over the permuted columns j (the variable KEEP(n+j)) meets, in each column, the entries of
// the diagonal blocks and then those of the blocks off it; every entry goes to the end of its
// equation's (permuted row IRN(p) is that of equation i with KEEP(i) = IRN(p)) terms so far.
// False, with w's copy left empty, when KEEP(1..n) is not a permutation.
bool build_by_equations(i32 n, const i32* kv, const float* av, const i32* irnv, pzrsid_work& w) {
  const auto K = [kv](i32 k) { return kv[k - 1]; };
  const auto for_each_entry = [&](auto&& f) {
    for (i32 j = 1; j <= n; ++j) {
      const i32 c = K(n + j);
      for (i32 p = K(4 * n + j); p < K(4 * n + j + 1); ++p) f(p, c);
      for (i32 p = K(5 * n + 1 + j); p < K(5 * n + 2 + j); ++p) f(p, c);
    }
  };
  // next[r - 1]: the entries of permuted row r, then the place of its next term.
  std::vector<i32, vz::zeroed_allocator<i32>> next(static_cast<std::size_t>(n));
  for_each_entry([&](i32 p, i32) { ++next[static_cast<std::size_t>(irnv[p - 1] - 1)]; });
  // Sized once, so that both start as zero storage; an earlier copy goes first.
  w.start = {};
  w.terms = {};
  w.source = {};
  w.keep = {};
  w.stale = false;
  ++w.copies_taken;
  w.start = decltype(w.start)(static_cast<std::size_t>(n) + 1);
  i32* const start = w.start.data();
  for (i32 i = 1; i <= n; ++i) {
    i32& c = next[static_cast<std::size_t>(K(i) - 1)];
    if (c < 0) {  // a row met twice
      w.start = {};
      return false;
    }
    start[i] = start[i - 1] + c;
    c = -1 - start[i - 1];
  }
  for (i32& c : next) c = -1 - c;
  w.terms = decltype(w.terms)(static_cast<std::size_t>(start[n]));
  pzrsid_work::term* const terms = w.terms.data();
  if (!w.keep_sources) {
    for_each_entry([&](i32 p, i32 c) { terms[next[static_cast<std::size_t>(irnv[p - 1] - 1)]++] = {c, av[p - 1]}; });
    return true;
  }
  // Where each term came from and the parts of KEEP that placed it, for the next factors.
  w.source = decltype(w.source)(static_cast<std::size_t>(start[n]));
  i32* const source = w.source.data();
  for_each_entry([&](i32 p, i32 c) {
    const i32 q = next[static_cast<std::size_t>(irnv[p - 1] - 1)]++;
    terms[q] = {c, av[p - 1]};
    source[q] = p;
  });
  w.keep.resize(static_cast<std::size_t>(4 * n + 2));
  i32* kept = w.keep.data();
  for (int k = 0; k < kept_keep_parts; ++k) {
    const auto [first, count] = keep_part(n, k);
    kept = std::copy(kv + first - 1, kv + first - 1 + count, kept);
  }
  return true;
}

// The new values of the factors w's copy by equations was taken from, into that copy in place,
// when the factors' pattern is the copy's: the same parts of KEEP, and every entry the copy took
// still in the permuted row of its equation. The walk over the permuted columns then meets the
// same entries in the same order and sends each to the same equation, so that the copy is the
// one build_by_equations takes, term for term. False when the pattern differs or the copy kept
// no record of where its terms came from (the copy is then to be taken afresh).
bool refresh_by_equations(i32 n, const i32* kv, const float* av, const i32* irnv, pzrsid_work& w) {
  if (w.start.size() != static_cast<std::size_t>(n) + 1 || w.source.size() != w.terms.size() ||
      w.keep.size() != static_cast<std::size_t>(4 * n + 2))
    return false;
  const i32* kept = w.keep.data();
  for (int k = 0; k < kept_keep_parts; ++k) {
    const auto [first, count] = keep_part(n, k);
    if (!std::equal(kv + first - 1, kv + first - 1 + count, kept)) return false;
    kept += count;
  }
  const i32* const start = w.start.data();
  const i32* const source = w.source.data();
  pzrsid_work::term* const terms = w.terms.data();
  for (i32 i = 1; i <= n; ++i) {
    const i32 row = kv[i - 1];
    for (i32 q = start[i - 1]; q < start[i]; ++q) {
      const i32 p = source[q];
      if (irnv[p - 1] != row) return false;
      terms[q].val = av[p - 1];
    }
  }
  w.stale = false;
  return true;
}

// The three sums of the terms terms[first .. last-1] of one equation from the copy by equations
// (x[c]: variable c's value), added in their order.
inline pzrsid_work::row equation_sums(const pzrsid_work::term* terms, i32 first, i32 last, const float* x) {
  double v = 0.0;
  float abv = 0.0f, mxs = 0.0f;
  for (i32 q = first; q < last; ++q) {
    const float a = terms[q].val;
    const float xq = x[terms[q].col];
    const float t = a * xq;
    v += static_cast<double>(t);
    abv += std::fabs(t);
    if (a != 0.0f) mxs = std::max(mxs, xq);
  }
  return {v, abv, mxs};
}

// The residuals and the sum and largest of the ratios of equations 1..n from the copy by
// equations, as the walk over the equations below works them out without warnings.
void ratios_by_equations(i32 n, const i32* start, const pzrsid_work::term* terms, const float* x, const float* rhs,
                         float* resid, double& sumresidrat, double& maxresidrat) {
  double sum = 0.0, max = 0.0;
  for (i32 i = 0; i < n; ++i) {
    const auto [v, abv, mxs] = equation_sums(terms, start[i], start[i + 1], x);
    const float b = rhs[i];
    const float r = static_cast<float>(static_cast<double>(b) - v);
    resid[i] = r;
    if (b == 0.0f && mxs <= 1.0e-5f) continue;
    const float d = std::fabs(b) + abv;
    const double ratio = d >= 1.0e-5f ? static_cast<double>(std::fabs(r)) / static_cast<double>(d) : 0.0;
    sum += ratio;
    max = std::max(max, ratio);
  }
  sumresidrat = sum;
  maxresidrat = max;
}

std::string_view band_name(int k) {
  static constexpr std::string_view names[] = {"MaxResidRat1=", "MaxResidRat2=", "MaxResidRat3="};
  return names[k];
}

}  // namespace

void pzrsid(i32 neq, i32 lhsst, i32& lhsnz, bool warn, std::string_view cldesc, i32 /*dimcor*/,
            vz::fview<float> coefor, i32 /*dimcolor*/, vz::fview<i32> color, i32 /*dimror*/, vz::fview<i32> rowor,
            vz::fview<float> rhs, vz::fview<float> soln, vz::fview<float> resid, bool uwflhs, i32 lhsun, bool lhblnk,
            std::string_view lhhead, vz::fview<double> lhsval, vz::fview<float> lhsabv, vz::fview<float> mxsleq,
            i32 debg10, bool use48, i32 /*dkeep*/, vz::fview<i32> keep, bool ludecomposetranspose,
            double& sumresidrat, double& maxresidrat, vz::errmes_t& errmes, pzrsid_work* work) {
  VZ_ROUTINE("PZRSID");
  const i32 n = neq;
  const bool by_permuted_rows = use48 && n > 0 && !ludecomposetranspose;
  // The sums by permuted rows replace every equation's sums at the end.
  if (!by_permuted_rows)
    for (i32 i = 1; i <= n; ++i) {
      lhsval(i) = 0.0;
      lhsabv(i) = 0.0f;
      mxsleq(i) = 0.0f;
    }
  const row_sums sums{lhsval.data(), lhsabv.data(), mxsleq.data()};
  // Set when the sums stay by permuted rows (a work record whose caller does not want them in
  // equation order): equation i's are then those of permuted row keep(i).
  const pzrsid_work::row* by_permuted = nullptr;
  // Set when the sums are worked out equation by equation from the copy by equations.
  const pzrsid_work* by_equations = nullptr;
  pzrsid_work own;

  if (use48 && n > 0) {
    auto K = vz::one_based(keep);
    auto A = vz::one_based(coefor);
    auto IRN = vz::one_based(rowor);
    const bool flat_solution = vz::flat(soln) != nullptr;
    if (!ludecomposetranspose && work != nullptr && !work->equation_sums && flat_solution &&
        ((!work->stale && work->start.size() == static_cast<std::size_t>(n) + 1) ||
         refresh_by_equations(n, keep.data(), coefor.data(), rowor.data(), *work) ||
         build_by_equations(n, keep.data(), coefor.data(), rowor.data(), *work))) {
      by_equations = work;
    } else if (!ludecomposetranspose) {
      // Column by permuted column into the accumulators of the permuted rows, then back to the
      // equations' order unless the caller keeps them where they are.
      pzrsid_work& w = work != nullptr ? *work : own;
      w.rows.assign(static_cast<std::size_t>(n), pzrsid_work::row{0.0, 0.0f, 0.0f});
      pzrsid_work::row* const acc = w.rows.data() - 1;  // acc[i]: permuted row i
      const auto add = [acc](i32 row, float a, float x) {
        const float t = a * x;
        pzrsid_work::row& r = acc[row];
        r.val += static_cast<double>(t);
        r.abv += std::fabs(t);
        if (a != 0.0f) r.mxs = std::max(r.mxs, x);
      };
      for (i32 j = 1; j <= n; ++j) {
        const float x = soln(K(n + j));
        for (i32 p = K(4 * n + j); p < K(4 * n + j + 1); ++p) add(IRN(p), A(p), x);
        for (i32 p = K(5 * n + 1 + j); p < K(5 * n + 2 + j); ++p) add(IRN(p), A(p), x);
      }
      if (w.equation_sums) {
        for (i32 i = 1; i <= n; ++i) {
          const pzrsid_work::row& r = acc[K(i)];
          lhsval(i) = r.val;
          lhsabv(i) = r.abv;
          mxsleq(i) = r.mxs;
        }
      } else {
        by_permuted = acc;
      }
    } else {
      std::vector<i32> invrow, invcol;
      try {
        invrow.resize(static_cast<std::size_t>(n));
        invcol.resize(static_cast<std::size_t>(n));
      } catch (const std::bad_alloc&) {
        errmes = "E-Allocation of INVROWKEEP or INVCOLKEEP failed";
        termination::error_stop("PZRSID", errmes.view(), termination::alloc_err_id);
        return;
      }
      for (i32 i = 1; i <= n; ++i) {
        invrow[static_cast<std::size_t>(K(i) - 1)] = i;
        invcol[static_cast<std::size_t>(K(n + i) - 1)] = i;
      }
      const float* av = coefor.data();
      const i32* irnv = rowor.data();
      const i32* kv = keep.data();
      const float* xv = soln.data();
      const i32* ir = invrow.data();
      const i32* ic = invcol.data();
      double* sv = lhsval.data();
      float* bv = lhsabv.data();
      float* mv = mxsleq.data();
      // Each thread sums whole equations of its own contiguous range; no two threads write the
      // same equation, and each equation's terms are added in storage order.
      const int team = vz::lu_parallel::residual_team(static_cast<std::int64_t>(kv[5 * n + 1 + n]) - 1);
#pragma omp parallel for schedule(static) num_threads(team) if (team > 1) default(none) \
    shared(av, irnv, kv, xv, ir, ic, sv, bv, mv, n)
      for (i32 i = 1; i <= n; ++i) {
        const i32 j = ic[i - 1];
        double s = 0.0;
        float b = 0.0f, m = 0.0f;
        for (int part = 0; part < 2; ++part) {
          const i32 first = part == 0 ? kv[4 * n + j - 1] : kv[5 * n + 1 + j - 1];
          const i32 last = part == 0 ? kv[4 * n + j] : kv[5 * n + 2 + j - 1];
          for (i32 p = first; p < last; ++p) {
            const float a = av[p - 1];
            const float x = xv[ir[irnv[p - 1] - 1] - 1];
            const float t = a * x;
            s += static_cast<double>(t);
            b += std::fabs(t);
            if (a != 0.0f) m = std::max(m, x);
          }
        }
        sv[i - 1] = s;
        bv[i - 1] = b;
        mv[i - 1] = m;
      }
    }
  } else if (!use48 && uwflhs) {
    sums_from_work_file(n, lhsun, lhblnk, lhhead, lhsnz, soln, sums, errmes);
  } else if (!use48) {
    for (i32 k = 0; k < lhsnz; ++k) sums.add(rowor(1 + k), coefor(lhsst + k), soln(color(lhsst + k)));
  }

  // Equation i's three sums, where they are.
  const i32* const perm = by_permuted != nullptr ? keep.data() - 1 : nullptr;  // perm[i]: keep(i)
  const i32* const eq_start = by_equations != nullptr ? by_equations->start.data() : nullptr;
  const pzrsid_work::term* const eq_terms = by_equations != nullptr ? by_equations->terms.data() : nullptr;
  const float* const xv = soln.data() - 1;  // xv[c]: soln(c) (read only with the copy by equations)
  const auto sums_of = [&](i32 i) {
    if (eq_start != nullptr) return equation_sums(eq_terms, eq_start[i - 1], eq_start[i], xv);
    return perm != nullptr ? by_permuted[perm[i]] : pzrsid_work::row{lhsval(i), lhsabv(i), mxsleq(i)};
  };

  sumresidrat = 0.0;
  maxresidrat = 0.0;
  if (eq_start != nullptr && !warn && vz::flat(rhs) != nullptr && vz::flat(resid) != nullptr) {
    ratios_by_equations(n, eq_start, eq_terms, xv, vz::flat(rhs), vz::flat(resid), sumresidrat, maxresidrat);
    return;
  }
  i32 nwarn = 0;
  float bandmax[3] = {0.0f, 0.0f, 0.0f};
  i32 bandeq[3] = {0, 0, 0};
  float* wholesim[3] = {&kvbas1::maxresidrat1wholesim, &kvbas1::maxresidrat2wholesim,
                        &kvbas1::maxresidrat3wholesim};
  vz::ftext<128> eqchar;
  i32 leqchar = 0;
  // Each equation's residual, then its ratio: one walk over the equations, which reads the sums
  // kept by permuted rows once.
  constexpr i32 ahead = 16;  // permuted rows fetched ahead of their use: the reads go in no order
  for (i32 i = 1; i <= n; ++i) {
    if (perm != nullptr && i + ahead <= n) __builtin_prefetch(by_permuted + perm[i + ahead]);
    const auto [val, abv, mxs] = sums_of(i);
    resid(i) = static_cast<float>(static_cast<double>(rhs(i)) - val);
    if (rhs(i) == 0.0f && mxs <= 1.0e-5f) continue;
    const float d = std::fabs(rhs(i)) + abv;
    const float e = std::fabs(resid(i));
    const double ratio = d >= 1.0e-5f ? static_cast<double>(e) / static_cast<double>(d) : 0.0;
    sumresidrat += ratio;
    maxresidrat = std::max(maxresidrat, ratio);
    if (!warn) continue;
    int band = -1;
    double divisor = 0.0;
    if (d >= 1.0f) {
      band = 0;
      divisor = 50.0;
    } else if (d >= 0.01f) {
      band = 1;
      divisor = 10.0;
    } else if (d >= 1.0e-5f) {
      band = 2;
      divisor = 5.0;
    }
    if (band < 0) continue;
    if (ratio > bandmax[band]) {
      bandmax[band] = static_cast<float>(ratio);
      bandeq[band] = i;
      if (ratio > *wholesim[band]) *wholesim[band] = static_cast<float>(ratio);
    }
    if (static_cast<double>(e) < static_cast<double>(d) / divisor) continue;
    ++nwarn;
    if (nwarn == 1) vz_output::vz_to_out('t', 0, "\\\\n ", vz::trim_right(cldesc));
    if (nwarn > 10) continue;
    vzeqn1(i, eqchar, leqchar, errmes);
    const std::string_view name = eqchar.sub(1, static_cast<std::size_t>(std::max(leqchar, 1)));
    vz_output::vz_to_out_3('t', 0,
                           m_str::str(" %%WARNING. Equation ") + m_str::str(vz::trim_right(name)) +
                               " is not satisfied very accurately.\\\\n (Sum of its terms is ",
                           m_str::str_from_re(resid(i)),
                           m_str::str(" while\\\\b sum of their absolute values is ") + m_str::str_from_re(d) + ".)");
    vz_output::vz_to_out_1('t', 0, " This is serious since it means that the LHS matrix may\\\\n  not be really invertible.");
    vzmanref::manreftt("vzd3.12.6.1", "[See Section 12.6.1 of VZD-3.]", errmes);
    const std::string_view tn = vz::trim_right(name);
    if (tn.size() > 7 && vz::equal_ignoring_case(tn.substr(0, 7), "number "))
      vz_output::vz_to_out_1('t', 0, " (Look at Map produced by program VORKA to see which \\\\n  equation this is.)");
    termination::vzwrn("in", 1, "accuracy");
    errmes = "W-One equation is not satisfied very accurately";
  }

  if (warn) {
    if (kvdebg::debg(226) != 0) {
      for (int k = 0; k < 3; ++k) {
        if (bandeq[k] <= 0) continue;
        vzeqn1(bandeq[k], eqchar, leqchar, errmes);
        vz_output::vz_to_out('t', 0, band_name(k), m_str::str_from_re(bandmax[k]), ", Eqno=",
                             m_str::str_from_int(bandeq[k]), ". ",
                             vz::trim_right(eqchar.sub(1, static_cast<std::size_t>(std::max(leqchar, 1)))));
      }
      vz_output::vz_to_out('t', 0, " MaxResidRat1WholeSim=", m_str::str_from_re(kvbas1::maxresidrat1wholesim),
                           ", MaxResidRat2WholeSim=", m_str::str_from_re(kvbas1::maxresidrat2wholesim));
      vz_output::vz_to_out('t', 0, " MaxResidRat3WholeSim=", m_str::str_from_re(kvbas1::maxresidrat3wholesim));
    }
    if (nwarn > 10)
      vz_output::vz_to_out('t', 0, " (%% Another ", m_str::str_from_int(nwarn - 10),
                           " such warnings for this RHS have been suppressed.)");
    pzwens::nwens += nwarn;
    if (debg10 != 0) {
      float mxres = 0.0f, sumres = 0.0f, mxresr = 0.0f, smresr = 0.0f;
      i32 nresr = 0;
      for (i32 i = 1; i <= n; ++i) {
        const float e = std::fabs(resid(i));
        mxres = std::max(mxres, e);
        sumres = static_cast<float>(static_cast<double>(sumres) + static_cast<double>(e));
        const auto [val, abv, mxs] = sums_of(i);
        if (rhs(i) == 0.0f && mxs <= 1.0e-5f) continue;
        const float d = std::fabs(rhs(i)) + abv;
        if (d == 0.0f) continue;
        ++nresr;
        const float r = e / d;
        mxresr = std::max(mxresr, r);
        smresr += r;
      }
      vz_output::vz_to_out('t', 0, "\\\\n Max (absolute) residual is ", m_str::str_from_re(mxres),
                           ".\\\\n Sum of (absolute) residuals is ", m_str::str_from_re(sumres), ".");
      vz_output::vz_to_out('t', 0, " Average (absolute) residual is ",
                           m_str::str_from_re(sumres / static_cast<float>(n)), ".");
      vz_output::vz_to_out('t', 0, "\\\\n Number of residual ratios is ", m_str::str_from_int(nresr),
                           ".\\\\n Max residual ratio is ", m_str::str_from_re(mxresr),
                           ".\\\\n Sum of residual ratios is ", m_str::str_from_re(smresr), ".");
      if (nresr > 0)
        vz_output::vz_to_out('t', 0, " Average residual ratio is ",
                             m_str::str_from_re(smresr / static_cast<float>(nresr)), ".");
    }
  }
}

namespace {

// Divides (divide true) or multiplies the left-hand side copy by the row and column factors of
// each entry's equation and variable. The MA48 arrays hold permuted row numbers and, for the
// transposed factors, the equations as their columns.
void scale_copy(bool divide, i32 n, i32 lhsst, i32 lhsnz, bool use48, bool transposed, vz::fview<i32> keep,
                vz::fview<float> coefor, vz::fview<i32> color, vz::fview<i32> rowor, vz::fview<float> rscal,
                vz::fview<float> cscal) {
  auto apply = [&](i32 p, float f) { coefor(p) = divide ? coefor(p) / f : coefor(p) * f; };
  if (use48) {
    std::vector<i32> invrow(static_cast<std::size_t>(std::max(n, 1)));
    for (i32 i = 1; i <= n; ++i) invrow[static_cast<std::size_t>(keep(i) - 1)] = i;
    for (i32 j = 1; j <= n; ++j) {
      const i32 col = keep(n + j);
      auto factor = [&](i32 p) {
        const i32 row = invrow[static_cast<std::size_t>(rowor(p) - 1)];
        return transposed ? rscal(col) * cscal(row) : rscal(row) * cscal(col);
      };
      for (i32 p = keep(4 * n + j); p < keep(4 * n + j + 1); ++p) apply(p, factor(p));
      for (i32 p = keep(5 * n + 1 + j); p < keep(5 * n + 2 + j); ++p) apply(p, factor(p));
    }
  } else {
    for (i32 k = 0; k < lhsnz; ++k) apply(lhsst + k, rscal(rowor(1 + k)) * cscal(color(lhsst + k)));
  }
}

}  // namespace

void pzrsos(i32 neq, i32 lhsst, i32& lhsnz, bool warn, std::string_view cldesc, i32 dimcor, vz::fview<float> coefor,
            i32 dimcolor, vz::fview<i32> color, i32 dimror, vz::fview<i32> rowor, vz::fview<float> rhs,
            vz::fview<float> soln, vz::fview<float> resid, bool uwflhs, i32 lhsun, bool lhblnk,
            std::string_view lhhead, vz::fview<double> lhsval, vz::fview<float> lhsabv, vz::fview<float> mxsleq,
            i32 debg10, bool use48, i32 dkeep, vz::fview<i32> keep, i32 /*mmnrow*/, vz::fview<float> rscal,
            vz::fview<float> cscal, bool ludecomposetranspose, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZRSOS");
  (void)warn;
  scale_copy(true, neq, lhsst, lhsnz, use48, ludecomposetranspose, keep, coefor, color, rowor, rscal, cscal);
  for (i32 i = 1; i <= neq; ++i) rhs(i) = rhs(i) / rscal(i);
  vz_output::vz_to_out_1('t', 0, "\\\\n [Above relates to scaled problem, below to original.]");
  double sumresidrat = 0.0, maxresidrat = 0.0;
  pzrsid(neq, lhsst, lhsnz, true, cldesc, dimcor, coefor, dimcolor, color, dimror, rowor, rhs, soln, resid, uwflhs,
         lhsun, lhblnk, lhhead, lhsval, lhsabv, mxsleq, debg10, use48, dkeep, keep, ludecomposetranspose, sumresidrat,
         maxresidrat, errmes);
  scale_copy(false, neq, lhsst, lhsnz, use48, ludecomposetranspose, keep, coefor, color, rowor, rscal, cscal);
}
