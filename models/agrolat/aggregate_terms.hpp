// The terms of agrolat's aggregates: the averages and totals over the malnourished regions (set 21,
// the positions m(k) in the regions that subset mapping 17 gives) and the body-mass averages over
// regions and age groups.
//
// Aggregates over the regions or over set 21, one row, one entry per k in column m(k) (m(k) = k
// over the regions), with S the sum of the weights
// P(m(k')) (double, from 0, in order) and each quotient formed once, at the first entry (a divisor
// of zero gives 1, recorded at k = 1):
//   - weight:  -((q1 * X(m)) * P(m) - P(m) * q2), q1 = 1 / S, q2 = W / (S * S), W the sum of the
//              single-precision products P * X;
//   - share:   (q * P(m)) * X(m), q = -1 / S;
//   - index weight: q * P(m), q = (A * 100) / (S * S), A the sum of X;
//   - index share:  q * X(m), q = -100 / S;
//   - negated: -X(m).
//
// Body mass, the average index of a population over regions g and age groups a, weighted by the
// population: rows by region (the sum over a), by age group (over g) or one row of the world (over
// the regions' averages); d the population of the row, P and Q the population and the index of the
// term's cell:
//   - population and index terms, one entry per cell: (-1 / d) * Q * P or (-1 / d) * P * Q;
//   - the row's own population, one entry: -(sum of (-(Q * P) / (d * d)) * d).
#pragma once

#include <cstdint>

#include "models/agrolat/equation_support.hpp"

namespace agrolat_equations {

// The position in its big set of element i of the small set of subset mapping k.
inline I subset_position(std::int32_t k, I i) { return static_cast<I>(dxinc6::ssmp(kxkvcom1::ssmpst(k) + i - 1)); }

enum class aggregate_term { weight, share, index_weight, index_share, negated };

// The elements over which an aggregate runs: those of set `set`, element k at position m(k) of the
// regions (through subset mapping `mapping`; 0: the regions themselves).
struct aggregate_set {
  I set;
  std::int32_t mapping;
};
inline constexpr aggregate_set malnourished{21, 17};
inline constexpr aggregate_set all_regions{1, 0};

// The term `t` of an aggregate over `over` with weights p and quantities x (views over the
// regions), its divisions numbered `first` and `second`.
template <class P, class X>
void average_term(const submatrix_site& site, const equation_call& call, aggregate_set over, aggregate_term t, P p,
                  X x, std::int32_t first = 0, std::int32_t second = 0) {
  const I n = set_size_of(over.set);
  const auto m = [over](I k) { return over.mapping != 0 ? subset_position(over.mapping, k) : k; };
  const auto sum = [&](auto&& term) {
    double s = 0.0;
    for (I k = 1; k <= n; ++k) s += double{term(m(k))};
    return s;
  };
  double q1 = 0.0, q2 = 0.0;
  bool formed = false;
  row_loop(site, call, one_row, over.set, [m](I, I k) { return m(k); }, [&](F& f, I, I k) {
    const I at = m(k);
    if (t == aggregate_term::negated) return -x(at);
    if (!formed) {
      formed = true;
      const double s = sum([&](I e) { return p(e); });
      switch (t) {
        case aggregate_term::weight:
          q1 = f.divide(1.0, s, first, k);
          q2 = f.divide(sum([&](I e) { return p(e) * x(e); }), s * s, second, k);
          break;
        case aggregate_term::share: q1 = f.divide(-1.0, s, first, k); break;
        case aggregate_term::index_weight: q1 = f.divide(sum([&](I e) { return x(e); }) * 100.0, s * s, first, k); break;
        default: q1 = f.divide(-100.0, s, first, k);
      }
    }
    const double pm = p(at), xm = x(at);
    switch (t) {
      case aggregate_term::weight: return -static_cast<float>((q1 * xm) * pm - pm * q2);
      case aggregate_term::share: return static_cast<float>((q1 * pm) * xm);
      case aggregate_term::index_weight: return static_cast<float>(q1 * pm);
      default: return static_cast<float>(q1 * xm);
    }
  });
}

// The indices of the malnourished regions or of the OECD: one row per element i of set `rows`, 1 in
// column m(i) of subset mapping k.
inline void mapped_unit(const submatrix_site& site, const equation_call& call, I rows, std::int32_t k) {
  fixed_constants(site, call, row_sets{rows}, [k](I i, I) { return subset_position(k, i); }, 1.0F);
}
// Their term of the calories: row i, x(m(i)) in column m(i), m the malnourished regions (set 21).
template <class X>
void mapped_copy(const submatrix_site& site, const equation_call& call, X x) {
  fixed_entries(
      site, call, row_sets{21}, [](I i, I) { return subset_position(17, i); },
      [x](F&, I i, I) { return x(subset_position(17, i)); });
}

// The rows of a body-mass average: by region (set 1, the sum over the age groups, set 22), by
// age group (the sum over the regions), or the world's one row (over the regions, the cells being
// the regions' averages).
enum class bmi_rows { by_region, by_age, world };
enum class bmi_term { population, index, own };

// Term `t` of a body-mass average with the cells' populations p, indices q and the rows'
// populations d (views); the cell (g, a) is column g + G(a - 1) (the world: g).
template <class P, class Q, class D>
void bmi(const submatrix_site& site, const equation_call& call, bmi_rows rows, bmi_term t, P p, Q q, D d) {
  const I n1 = set_size_of(1);
  const bool region = rows == bmi_rows::by_region, world = rows == bmi_rows::world;
  const row_sets row_set = region ? row_sets{1} : world ? one_row : row_sets{22};
  const I inner = region ? 22 : 1;
  // The cell of row i and summed or column index k, and its column; the record's indices.
  const auto cell = [=](auto&& x, I i, I k) { return world ? x(k) : region ? x(i, k) : x(k, i); };
  const auto row_population = [=](I i) { return double{world ? d.data()[0] : d(i)}; };
  const auto divide = [&](F& f, double num, double den, std::int32_t divno, I i, I k) {
    return world ? f.divide(num, den, divno, k) : f.divide(num, den, divno, i, k);
  };
  if (t == bmi_term::own) {
    const I nk = set_size_of(inner);
    fixed_entries(site, call, row_set, [](I i, I) { return i; }, [&](F& f, I i, I) {
      const double di = row_population(i);
      double s = 0.0;
      for (I k = 1; k <= nk; ++k) {
        const float n = -(cell(q, i, k) * cell(p, i, k));
        s += divide(f, n, di * di, 5, i, k) * di;
      }
      return -static_cast<float>(s);
    });
    return;
  }
  row_loop(
      site, call, row_set, inner, [=](I i, I k) { return world ? k : region ? i + n1 * (k - 1) : k + n1 * (i - 1); },
      [&](F& f, I i, I k) {
        const double quotient = divide(f, -1.0, row_population(i), t == bmi_term::population ? 1 : 3, i, k);
        const double pk = cell(p, i, k), qk = cell(q, i, k);
        return static_cast<float>(t == bmi_term::population ? quotient * qk * pk : quotient * pk * qk);
      });
}

}  // namespace agrolat_equations
