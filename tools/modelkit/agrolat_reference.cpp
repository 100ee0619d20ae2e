#include "agrolat_reference.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "benchmark.hpp"
#include "formula_reference.hpp"
#include "income_fits.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"

namespace modelkit::agrolat_reference {

namespace {

using I = std::int64_t;

// The standard normal density and distribution: the density exp(-x^2 / 2) times the factor held in
// single precision; the distribution 0.5 (1 + erf(x / sqrt 2)) with erf = 1 - erfc and erfc the
// ten-coefficient rational approximation whose coefficients are held in single precision.
double normal(double x) { return std::exp(-((0.5 * x) * x)) * static_cast<double>(0.39894229F); }
double cumnormal(double x) {
  const double z = x / 1.4142135623730951;
  const double t = 1.0 / (0.5 * std::fabs(z) + 1.0);
  const double k[10] = {-1.26551223F, 1.00002368F, 0.37409196F, 0.09678418F, -0.18628806F,
                        0.27886807F,  -1.13520398F, 1.48851587F, -0.82215223F, 0.17087277F};
  double p = k[9];
  for (int i = 8; i >= 1; --i) p = k[i] + t * p;
  double erfc = t * std::exp((-z * z + k[0]) + t * p);
  if (z < 0.0) erfc = 2.0 - erfc;
  return 0.5 * ((1.0 - erfc) + 1.0);
}

class evaluation : public formula_evaluation {
 public:
  using formula_evaluation::formula_evaluation;

 private:
  void compute() override;

  // The condensation terms at (g, l) (defined with them below).
  std::vector<const float*> pointers_;
  struct terms at_cell(I g, I l);

  void land_and_crops();
  void trade_and_productivity();
  void calories();
  void health();
  void condensation();
  void condensation_sums();
};

// ---- The condensation terms at (g, l), in double precision, each evaluated once when first asked ----
struct terms {
  terms(const std::vector<const float*>& values, I g_, I l_, I cell_, I row_)
      : p(values), g(g_), l(l_), cell(cell_), row(row_) {}
  const std::vector<const float*>& p;  // the values of each coefficient, by number
  I g, l;
  I cell, row;                         // the offsets of (g, l) and of g
  mutable std::optional<double> k_, f_, h_, m_, n_, r_, v_, w_, u_, y_, x_, s_;

  template <class F>
  static double once(std::optional<double>& slot, F f) {
    if (!slot) slot = f();
    return *slot;
  }
  double c(std::int32_t k, bool by_cell = true) const { return p[static_cast<std::size_t>(k)][by_cell ? cell : row]; }
  double isirri() const { return p[2][l - 1]; }
  double c23() const { return c(23); }
  double c24() const { return c(24, false); }
  double K() const { return once(k_, [&] { return (c23() - c24()) * c(20) * c(244); }); }
  double J() const { return K() * isirri(); }
  double T() const { return J() - 1.0; }
  double E() const { return c23() - 1.0; }
  double F() const { return once(f_, [&] { return isirri() * c24() - isirri() * c23(); }); }
  double H() const { return once(h_, [&] { return K() * F() * c(19) + ((c23() - c24()) * c(19) + c24()); }); }
  double A() const { return isirri() * c(18); }
  double Z() const { return A() * c23() - A() * c24(); }
  double M() const { return once(m_, [&] { return (Z() * c(20) + A() * c24()) * c(244); }); }
  double G() const { return J() * E() - E(); }
  double B() const { return J() * c23() - c23(); }
  double Q() const { return c(247) * c(21); }
  double R() const { return once(r_, [&] { return (1.0 - H()) * c(22) * c(247); }); }
  double V() const { return once(v_, [&] { return c(17) * c23() * c(245) * E() + (-c(17) - E() * c(17)); }); }
  double N() const { return once(n_, [&] { return M() * F() * c(19) + (H() * c(16) + Z() * c(19)); }); }
  double W() const { return once(w_, [&] { return T() * R() + T() * c(22); }); }
  double U() const {
    return once(u_, [&] {
      return ((M() * isirri() * E() + ((-1.0 - A() * E()) - E() * c(17))) + c(17) * c23() * c(245) * E()) +
             (G() * c(16) - G() * (c(247) * N()));
    });
  }
  double Y() const {
    return once(y_, [&] {
      return (c(17) * c23() * c(245) * c23() + (((B() * c(16) - A() * c23()) - c(17) * c23()) + M() * isirri() * c23())) -
             B() * (c(247) * N());
    });
  }
  double X() const { return once(x_, [&] { return B() * Q() + (T() * Q() * c(254)) * Y(); }); }
  double S() const { return once(s_, [&] { return ((W() * c(254)) * Y() + (R() * B() + B() * c(22))) * c(263); }); }
  double L() const { return c(263) * c(11) * c(254); }
  double TQ254() const { return T() * Q() * c(254); }
};

terms evaluation::at_cell(I g, I l) {
  if (pointers_.empty()) {
    const auto& real = values().real;
    pointers_.assign(real.size() + 1, nullptr);
    for (std::size_t c = 0; c < real.size(); ++c)
      if (!real[c].empty()) pointers_[c + 1] = real[c].data();
  }
  return terms(pointers_, g, l, (g - 1) + (l - 1) * n(6), g - 1);
}

void evaluation::compute() {
  run_part<evaluation>(*this, {{58, &evaluation::land_and_crops},
                               {81, &evaluation::trade_and_productivity},
                               {106, &evaluation::calories},
                               {173, &evaluation::health},
                               {215, &evaluation::condensation},
                               {230, &evaluation::condensation_sums}});
}

void evaluation::land_and_crops() {
  auto share = [&](std::int32_t num, std::int32_t den, bool by_cell, double dflt) {
    each2([&](I g, I l) { return zdiv(a(num, g, l), by_cell ? a(den, g, l) : a(den, g), dflt); });
  };
  switch (routine()) {
    case 1: out(map1(4)) = 1.0; break;
    case 2: out(map1(5)) = 0.0; break;
    case 3: each2([&](I g, I l) { return a(9, g, l) + a(10, g, l) + a(8, g, l); }); break;
    case 4: each2([&](I g, I l) { return a(6, g, l) + a(12, g, l); }); break;
    case 5: each2([&](I g, I l) { return a(11, g, l) - a(13, g, l); }); break;
    case 6: each1([&](I g) { return sum(7, [&](I l) { return a(6, g, l); }); }); break;
    case 7: share(6, 11, true, 0.2); break;
    case 8: share(7, 11, true, 0.2); break;
    case 9: share(12, 11, true, 0.2); break;
    case 10: share(6, 13, true, 0.5); break;
    case 11: share(12, 13, true, 0.5); break;
    case 12: share(6, 14, false, 0.5); break;
    case 13: each1([&](I g) { return sum(7, [&](I l) { return a(5, g, l); }); }); break;
    case 14: share(5, 15, false, 0.5); break;
    case 15:
    case 16:
      each2([&](I g, I l) { return zdiv(a(routine() == 15 ? 9 : 10, g, l), a(9, g, l) + a(10, g, l), 0.5); });
      break;
    case 17:
    case 18: {
      const std::int32_t x = routine() == 17 ? 11 : 30;
      const auto by_market = groups(3, 6, 11);
      each1([&](I m) {
        return sum(7, [&](I l) {
          double s = 0.0;
          for (const I g : by_market[static_cast<std::size_t>(m - 1)]) s += a(x, g, l);
          return s;
        });
      });
      break;
    }
    case 19: each1([&](I m) { return div(a(38, m), a(37, m)); }); break;
    case 20:
    case 21: {
      const std::int32_t x = routine() == 20 ? 38 : 37;
      const auto by_region = groups(4, 11, 1);
      each1([&](I r) {
        double s = 0.0;
        for (const I m : by_region[static_cast<std::size_t>(r - 1)]) s += a(x, m);
        return s;
      });
      break;
    }
    case 22: each1([&](I r) { return div(a(35, r), a(33, r)); }); break;
    case 23: each2([&](I g, I) { return a(34, mapping(1, g)); }); break;
    case 24: each2([&](I i, I r) { return div(a(45, i, r), a(44, i, r)); }); break;
    case 25: one(div(sum(1, [&](I r) { return a(35, r); }), sum(1, [&](I r) { return a(33, r); }))); break;
    case 26: each2([&](I i, I r) { return div(a(44, i, r), a(49, r)); }); break;
    case 27:
    case 28: {
      const std::int32_t par = routine() == 27 ? 51 : 52;
      each2([&](I i, I r) { return ln(a(48, r)) * a(par, i, map1(7)) + a(par, i, map1(6)); });
      break;
    }
    case 29: each2([&](I i, I r) { return a(53, i, r); }); break;
    case 30: each2([&](I i, I r) { return a(54, i, r); }); break;
    case 31: each1([&](I r) { return a(34, r); }); break;
    case 32: {
      // The demand of r for m over all c, and its total over all m (summed in storage order).
      std::vector<double> demand(static_cast<std::size_t>(n(1) * n(14))), total(static_cast<std::size_t>(n(1)));
      const auto& q = values().real[58];
      std::size_t at = 0;
      for (I m = 1; m <= n(14); ++m)
        for (I k = 1; k <= n(3); ++k)
          for (I r = 1; r <= n(1); ++r, ++at) demand[static_cast<std::size_t>((r - 1) + (m - 1) * n(1))] += q[at];
      for (I m = 1; m <= n(14); ++m)
        for (I r = 1; r <= n(1); ++r) total[static_cast<std::size_t>(r - 1)] += demand[static_cast<std::size_t>((r - 1) + (m - 1) * n(1))];
      each2([&](I r, I m) {
        return div(demand[static_cast<std::size_t>((r - 1) + (m - 1) * n(1))], total[static_cast<std::size_t>(r - 1)]);
      });
      break;
    }
    case 33: out(map1(8)) = 1.0; break;
    case 34: out(map1(9)) = 0.0; break;
    case 35: out(map1(9)) = 1.0; break;
    case 36: out(map1(8)) = 0.0; break;
    case 37: {
      std::vector<double> total(static_cast<std::size_t>(n(1)));
      for (I r = 1; r <= n(1); ++r) total[static_cast<std::size_t>(r - 1)] = sum(14, [&](I k) { return a(60, r, k); });
      each2([&](I r, I m) { return div(a(60, r, m), total[static_cast<std::size_t>(r - 1)]); });
      break;
    }
    case 38: one(div(sum(1, [&](I r) { return a(35, r); }), sum(1, [&](I r) { return a(33, r); }))); break;
    case 39:
      one(div(sum(1, [&](I r) { return a(45, map1(11), r); }), sum(1, [&](I r) { return a(44, map1(11), r); })));
      break;
    case 40:
      each1([&](I r) {
        return a(60, r, map1(9)) - sum(3, [&](I k) { return a(59, r, k, map1(9)); }) + static_cast<double>(1.0E-9F);
      });
      break;
    case 41: each1([&](I r) { return a(71, r); }); break;
    case 42: each1([&](I r) { return a(72, r); }); break;
    case 43:
    case 45: {
      const std::int32_t q = routine() == 43 ? 42 : 43, nv = routine() == 43 ? 71 : 72;
      each1([&](I r) {
        const double h = a(q, r) * a(46, map1(11), r);
        return div(h, a(nv, r) + h);
      });
      break;
    }
    case 44: each1([&](I r) { return 1.0 - a(77, r); }); break;
    case 46: each1([&](I r) { return 1.0 - a(79, r); }); break;
    default: fill(1.0); break;  // the feed and food factors 47 to 58
  }
}

void evaluation::trade_and_productivity() {
  // The productivity index of livestock (subset mapping 13) or processed food (15).
  auto tfp = [&](std::int32_t pn, std::int32_t qn, std::int32_t qc, std::int32_t afn, std::int32_t af, std::int32_t ao,
                 std::int32_t element) {
    each1([&](I r) {
      const double d = a(45, map1(element), r);
      return (div(a(pn, r) * a(qn, r), d) * a(afn, r) + div(a(46, map1(11), r) * a(qc, r), d) * a(af, r)) * a(ao, r);
    });
  };
  auto tfp_mean = [&](std::int32_t index, std::int32_t element) {
    const double total = sum(1, [&](I y) { return a(45, map1(element), y); });
    one(sum(1, [&](I y) { return a(index, y) * div(a(45, map1(element), y), total); }));
  };
  auto by_region = [&](std::int32_t x) {
    const auto cells = groups(1, 6, 1);
    each2([&](I r, I l) {
      double s = 0.0;
      for (const I g : cells[static_cast<std::size_t>(r - 1)]) s += a(x, g, l);
      return s;
    });
  };
  switch (routine()) {
    case 59:
    case 60: fill(1.0); break;
    case 61: tfp(73, 69, 42, 85, 82, 81, 13); break;
    case 62: tfp_mean(95, 13); break;
    case 63: tfp(74, 70, 43, 92, 89, 88, 15); break;
    case 64: tfp_mean(97, 15); break;
    case 65: by_region(30); break;
    case 66: one(sum(1, [&](I r) { return a(99, r, map1(4)); })); break;
    case 67: one(sum(1, [&](I r) { return a(99, r, map1(5)); })); break;
    case 68: one(a(100) + a(101)); break;
    case 69: by_region(5); break;
    case 70: each1([&](I r) { return sum(7, [&](I l) { return a(103, r, l); }); }); break;
    case 71: one(sum(1, [&](I r) { return a(103, r, map1(4)); })); break;
    case 72: one(sum(1, [&](I r) { return a(103, r, map1(5)); })); break;
    case 73: one(a(105) + a(106)); break;
    case 74: each2([&](I r, I l) { return div(a(99, r, l), a(103, r, l)); }); break;
    case 75: each1([&](I r) { return div(a(33, r), a(104, r)); }); break;
    case 76: fill(static_cast<double>(1.0E-7F)); break;
    case 77:
      each2([&](I i, I g) { return ln(a(48, g)) * a(110, i, map1(7)) + a(110, i, map1(6)) + a(113, i, g); });
      break;
    case 78: each1([&](I r) { return a(49, r) * a(116, r) / 100.0; }); break;
    case 79: each1([&](I g) { return div(a(121, g) * (a(117, g) / 100.0), a(116, g) / 100.0); }); break;
    case 80: each1([&](I r) { return a(118, r) * a(119, r); }); break;
    case 81: each2([&](I k, I g) { return div(a(115, k, g) * 1000.0, a(49, g)); }); break;
    default: break;
  }
}

void evaluation::calories() {
  // SUM over the regions with malnutrition data (subset mapping 17 of MALREG, set 21).
  auto malreg = [&](auto term) { return sum(21, [&](I s) { return term(map_at(17, s)); }); };
  auto mean_malreg = [&](auto num, auto den, double times = 1.0) { one(div(malreg(num), malreg(den)) * times); };
  auto pop = [&](I g) { return a(49, g); };
  switch (routine()) {
    case 82: each1([&](I k) { return div(sum(1, [&](I g) { return a(115, k, g); }), sum(1, pop)); }); break;
    case 83: each2([&](I k, I g) { return a(122, k, g) * a(111, k, g); }); break;
    case 84: each1([&](I k) { return div(sum(1, [&](I g) { return a(124, k, g) * pop(g); }), sum(1, pop)); }); break;
    case 85: each1([&](I g) { return sum(3, [&](I k) { return a(111, k, g) * a(122, k, g); }); }); break;
    case 86: each1([&](I g) { return div(a(121, g), a(126, g)); }); break;
    case 87:
    case 88:
      each1([&](I g) {
        const double q = div(ln(a(127, g)), a(114, g));
        return routine() == 87 ? q + a(114, g) * 0.5 : q - a(114, g) * 0.5;
      });
      break;
    case 89:
      each1([&](I g) {
        const double x = a(128, g);
        return div(1.0, a(114, g)) * div(normal(x), cumnormal(x));
      });
      break;
    case 90:
      each1([&](I g) {
        const double f2 = cumnormal(a(129, g));
        return div(f2, a(127, g) * cumnormal(a(128, g)) - f2);
      });
      break;
    case 91: mean_malreg([&](I g) { return a(126, g) * pop(g); }, pop); break;
    case 92: mean_malreg([&](I g) { return a(121, g) * pop(g); }, pop); break;
    case 93: mean_malreg([&](I g) { return a(119, g); }, pop, 100.0); break;
    case 94: one(malreg([&](I g) { return a(120, g); })); break;
    case 95: one(malreg([&](I g) { return a(119, g); })); break;
    case 96: mean_malreg([&](I g) { return pop(g) * a(117, g); }, pop); break;
    case 97: mean_malreg([&](I g) { return a(119, g) * a(118, g); }, [&](I g) { return a(119, g); }); break;
    case 98: each1([&](I g) { return a(42, g) + a(43, g) + a(44, map1(11), g); }); break;
    case 99: one(sum(1, [&](I g) { return a(42, g) + a(43, g) + a(44, map1(11), g); })); break;
    case 100: each1([&](I g) { return a(141, g) * a(104, g); }); break;
    case 101: each1([&](I g) { return a(143, g) * a(104, g); }); break;
    case 102: each1([&](I g) { return div(a(144, g), a(142, g)); }); break;
    case 103: one(sum(1, [&](I g) { return a(144, g); })); break;
    case 104: one(div(a(146), a(107))); break;
    case 105: one(sum(1, [&](I g) { return a(142, g); })); break;
    case 106: each2([&](I g, I ag) { return a(126, g) - a(151, g, ag); }); break;
    default: break;
  }
}

void evaluation::health() {
  // The coefficient numbers of the routines that follow a pattern, by the pattern.
  auto calorie_effect = [&](std::int32_t excess, std::int32_t factor) {
    each2([&](I g, I ag) { return a(excess, g, ag) * a(factor, g) / 1000.0; });
  };
  auto body_mass = [&](std::int32_t b, std::int32_t j, std::int32_t h, std::int32_t e) {
    each2([&](I g, I ag) { return a(b, g, ag) + a(j, g, ag) + a(h, g, ag) + a(e, g, ag); });
  };
  auto by_region = [&](std::int32_t p) { each1([&](I g) { return sum(22, [&](I ag) { return a(p, g, ag); }); }); };
  auto by_age = [&](std::int32_t p) { each1([&](I ag) { return sum(1, [&](I g) { return a(p, g, ag); }); }); };
  auto mean_region = [&](std::int32_t p, std::int32_t b, std::int32_t t) {
    each1([&](I g) { return sum(22, [&](I ag) { return div(a(p, g, ag) * a(b, g, ag), a(t, g)); }); });
  };
  auto mean_age = [&](std::int32_t p, std::int32_t b, std::int32_t t) {
    each1([&](I ag) { return sum(1, [&](I g) { return div(a(p, g, ag) * a(b, g, ag), a(t, ag)); }); });
  };
  auto mean_all = [&](std::int32_t p, std::int32_t b, std::int32_t t) {
    one(sum(1, [&](I g) { return div(a(p, g) * a(b, g), a(t)); }));
  };
  auto count = [&](std::int32_t p, std::int32_t ind) { each1([&](I g) { return a(p, g) * a(ind, g) / 100.0; }); };
  auto gap = [&](std::int32_t x, std::int32_t gi, std::int32_t ind) {
    each1([&](I g) { return div(a(x, g) * (a(gi, g) / 100.0), a(ind, g) / 100.0); });
  };
  auto product = [&](std::int32_t x, std::int32_t y) { each1([&](I g) { return a(x, g) * a(y, g); }); };
  auto ratio = [&](std::int32_t x, std::int32_t y) { each1([&](I g) { return div(a(x, g), a(y, g)); }); };
  // LOG(R) / SD + SD * times * 0.5 (sign -1: minus SD * 0.5)
  auto factor = [&](std::int32_t r, double times, double sign) {
    each1([&](I g) { return div(ln(a(r, g)), a(114, g)) + sign * a(114, g) * times * 0.5; });
  };
  auto index_lower = [&](std::int32_t x) {
    each1([&](I g) { return div(1.0, a(114, g)) * div(normal(a(x, g)), cumnormal(a(x, g))); });
  };
  auto index_upper = [&](std::int32_t x) {
    each1([&](I g) { return div(1.0, a(114, g)) * div(-normal(a(x, g)), 1.0 - cumnormal(a(x, g))); });
  };
  auto gap_lower = [&](std::int32_t r, std::int32_t x1, std::int32_t x2) {
    each1([&](I g) { return div(cumnormal(a(x2, g)), a(r, g) * cumnormal(a(x1, g)) - cumnormal(a(x2, g))); });
  };
  auto gap_upper = [&](std::int32_t r, std::int32_t x1, std::int32_t x2) {
    each1([&](I g) {
      return 1.0 - div(cumnormal(a(x2, g)), a(r, g) * (1.0 - cumnormal(a(x1, g))) - (1.0 - cumnormal(a(x2, g))));
    });
  };
  auto mean_w = [&](std::int32_t x, std::int32_t w, double times = 1.0) {
    one(div(sum(1, [&](I g) { return a(x, g) * a(w, g); }), sum(1, [&](I g) { return a(w, g); })) * times);
  };
  auto count_w = [&](std::int32_t x, std::int32_t w) {
    one(div(sum(1, [&](I g) { return a(x, g); }), sum(1, [&](I g) { return a(w, g); })) * 100.0);
  };
  auto total = [&](std::int32_t x) { one(sum(1, [&](I g) { return a(x, g); })); };
  auto over_regions = [&](std::int32_t x) { each1([&](I t) { return sum(1, [&](I g) { return a(x, g, t); }); }); };
  switch (routine()) {
    case 107: calorie_effect(155, 153); break;
    case 108: body_mass(152, 154, 150, 156); break;
    case 109: by_region(149); break;
    case 110: mean_region(149, 157, 158); break;
    case 111: by_age(149); break;
    case 112: mean_age(149, 157, 160); break;
    case 113: total(158); break;
    case 114: mean_all(158, 159, 162); break;
    case 115: each2([&](I g, I ag) { return a(126, g) - a(166, g, ag); }); break;
    case 116: calorie_effect(170, 168); break;
    case 117: body_mass(167, 169, 165, 171); break;
    case 118: by_region(164); break;
    case 119: mean_region(164, 172, 173); break;
    case 120: by_age(164); break;
    case 121: mean_age(164, 172, 175); break;
    case 122: total(173); break;
    case 123: mean_all(173, 174, 177); break;
    case 124: count(158, 179); break;
    case 125: gap(184, 180, 179); break;
    case 126: product(181, 182); break;
    case 127: ratio(184, 126); break;
    case 128: factor(185, 1.0, 1.0); break;
    case 129: factor(185, 3.0, 1.0); break;
    case 130: index_upper(186); break;
    case 131: gap_upper(185, 186, 187); break;
    case 132: mean_w(184, 158); break;
    case 133: count_w(182, 158); break;
    case 134: total(183); break;
    case 135: total(182); break;
    case 136: mean_w(180, 158); break;
    case 137: mean_w(181, 182); break;
    case 138: count(173, 196); break;
    case 139: gap(201, 197, 196); break;
    case 140: product(198, 199); break;
    case 141: ratio(201, 126); break;
    case 142: factor(202, 1.0, 1.0); break;
    case 143: factor(202, 3.0, 1.0); break;
    case 144: index_upper(203); break;
    case 145: gap_upper(202, 203, 204); break;
    case 146: mean_w(201, 173); break;
    case 147: count_w(199, 173); break;
    case 148: total(200); break;
    case 149: total(199); break;
    case 150: mean_w(197, 173); break;
    case 151: mean_w(198, 199); break;
    case 152: count(173, 213); break;
    case 153: gap(218, 214, 213); break;
    case 154: product(215, 216); break;
    case 155: ratio(218, 126); break;
    case 156: factor(219, 1.0, 1.0); break;
    case 157: factor(219, 1.0, -1.0); break;
    case 158: index_lower(220); break;
    case 159: gap_lower(219, 220, 221); break;
    case 160: count(158, 224); break;
    case 161: gap(229, 225, 224); break;
    case 162: product(226, 227); break;
    case 163: ratio(229, 126); break;
    case 164: factor(230, 1.0, 1.0); break;
    case 165: factor(230, 1.0, -1.0); break;
    case 166: index_lower(231); break;
    case 167: gap_lower(230, 231, 232); break;
    case 168: over_regions(235); break;
    case 169: over_regions(236); break;
    case 170: over_regions(237); break;
    case 171: each2([&](I g, I t) { return a(235, g, t) + a(236, g, t) + a(237, g, t); }); break;
    case 172: each1([&](I t) { return a(239, t) + a(240, t) + a(241, t); }); break;
    case 173: one(sum(23, [&](I t) { return a(242, t); })); break;
    default: break;
  }
}

void evaluation::condensation() {
  auto per_cell = [&](auto value) { each2([&](I g, I l) { return value(at_cell(g, l)); }); };
  auto over_regimes = [&](auto term) {
    each1([&](I g) { return sum(7, [&](I l) { return term(at_cell(g, l)); }); });
  };
  auto cell = [&](std::int32_t k, I g) { return a(k, g); };
  switch (routine()) {
    case 191: per_cell([&](const terms& t) { return div(-1.0, (t.F() * t.c(20) - t.c(26)) - t.isirri() * t.c24()); }); break;
    case 192: per_cell([&](const terms& t) { return div(-1.0, -t.c23() - t.c(28)); }); break;
    case 193: over_regimes([](const terms& t) { return t.G() * t.c(22); }); break;
    case 194: per_cell([&](const terms& t) { return div(-1.0, t.c(25, false) - t.H()); }); break;
    case 195: over_regimes([](const terms& t) { return t.G() * t.Q(); }); break;
    case 196: each1([&](I g) { return 1.0 + sum(7, [&](I l) { const terms t = at_cell(g, l); return t.Q() * t.c(25, false); }); }); break;
    case 197: over_regimes([](const terms& t) { return t.Q(); }); break;
    case 198: each1([&](I g) { return sum(7, [&](I l) { const terms t = at_cell(g, l); return t.G() * t.R(); }) + cell(246, g); }); break;
    case 199: over_regimes([](const terms& t) { return t.R() * t.c(25, false); }); break;
    case 200: each1([&](I g) { return sum(7, [&](I l) { return at_cell(g, l).R(); }) + 1.0; }); break;
    case 201:
      per_cell([&](const terms& t) {
        return div(-1.0, ((((t.T() * t.c(16) + 1.0) - t.A()) - t.c(17)) + t.M() * t.isirri()) + t.c(17) * t.c23() * t.c(245) -
                             t.T() * (t.c(247) * t.N()));
      });
      break;
    case 202: over_regimes([](const terms& t) { return t.TQ254() * t.V(); }); break;
    case 203: each1([&](I g) { return cell(248, g) + sum(7, [&](I l) { const terms t = at_cell(g, l); return t.TQ254() * t.U(); }); }); break;
    case 204:
      each1([&](I g) {
        return cell(249, g) - sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(25, false) * t.c(247) * t.TQ254() * t.N(); });
      });
      break;
    case 205:
      each1([&](I g) { return cell(250, g) - sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(247) * t.TQ254() * t.N(); }); });
      break;
    case 206: over_regimes([](const terms& t) { return t.V() * t.c(254) * t.W(); }); break;
    case 207: each1([&](I g) { return cell(251, g) + sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(254) * t.W() * t.U(); }); }); break;
    case 208:
      each1([&](I g) {
        return cell(252, g) - sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(25, false) * t.c(247) * t.N() * t.c(254) * t.W(); });
      });
      break;
    case 209:
      each1([&](I g) { return cell(253, g) - sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(247) * t.N() * t.c(254) * t.W(); }); });
      break;
    case 210:
      per_cell([&](const terms& t) { return div(-1.0, a(40, mapping(3, t.g)) + t.c(254) * t.Y()); });
      break;
    case 211:
      each1([&](I g) { return cell(255, g) + sum(7, [&](I l) { const terms t = at_cell(g, l); return t.V() * t.c(254) * t.c(263) * t.X(); }); });
      break;
    case 212:
      each1([&](I g) { return cell(256, g) + sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(254) * t.c(263) * t.X() * t.U(); }); });
      break;
    case 213:
      each1([&](I g) {
        return cell(257, g) -
               sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(25, false) * t.c(247) * t.N() * t.c(254) * t.c(263) * t.X(); });
      });
      break;
    case 214:
      each1([&](I g) {
        return cell(258, g) - sum(7, [&](I l) { const terms t = at_cell(g, l); return t.c(247) * t.N() * t.c(254) * t.c(263) * t.X(); });
      });
      break;
    case 215:
      each1([&](I g) { return -sum(7, [&](I l) { const terms t = at_cell(g, l); return a(40, mapping(3, g)) * t.c(263) * t.X(); }); });
      break;
    default: break;
  }
}

void evaluation::condensation_sums() {
  auto cell = [&](std::int32_t k, I g) { return a(k, g); };
  auto regimes = [&](I g, auto term) { return sum(7, [&](I l) { return term(at_cell(g, l)); }); };
  // At the market of g, 0 elsewhere.
  auto at_market = [&](auto term) {
    each2([&](I g, I m) { return mapping(3, g) == m ? regimes(g, [&](const terms& t) { return term(t, m); }) : 0.0; });
  };
  switch (routine()) {
    case 216: each1([&](I g) { return -regimes(g, [](const terms& t) { return t.X() * t.c(263); }); }); break;
    case 217: each1([&](I g) { return cell(259, g) + regimes(g, [](const terms& t) { return t.S() * t.c(254) * t.V(); }); }); break;
    case 218: each1([&](I g) { return cell(260, g) + regimes(g, [](const terms& t) { return t.S() * t.c(254) * t.U(); }); }); break;
    case 219:
      each1([&](I g) {
        return cell(261, g) - regimes(g, [](const terms& t) { return t.N() * t.S() * t.c(254) * t.c(247) * t.c(25, false); });
      });
      break;
    case 220:
      each1([&](I g) { return cell(262, g) - regimes(g, [](const terms& t) { return t.N() * t.S() * t.c(254) * t.c(247); }); });
      break;
    case 221: each1([&](I g) { return -regimes(g, [&](const terms& t) { return t.S() * a(40, mapping(3, g)); }); }); break;
    case 222: each1([&](I g) { return -regimes(g, [](const terms& t) { return t.S(); }); }); break;
    case 223: at_market([](const terms& t, I) { return -(t.L() * t.V()); }); break;
    case 224: at_market([](const terms& t, I) { return -(t.U() * t.L()); }); break;
    case 225: at_market([](const terms& t, I) { return t.N() * t.L() * t.c(247) * t.c(25, false); }); break;
    case 226: at_market([](const terms& t, I) { return t.N() * t.L() * t.c(247); }); break;
    case 227: at_market([&](const terms& t, I m) { return t.c(11) * t.c(263) * a(40, m); }); break;
    case 228: at_market([](const terms& t, I) { return t.c(11) * t.c(263); }); break;
    case 229: each1([&](I g) { return div(-1.0, a(27, g) * a(273, g) + 1.0); }); break;
    case 230:
      each1([&](I g) { return div(-1.0, a(267, g) * a(282, g) * a(27, g) * a(272, g) + a(266, g)); });
      break;
    default: break;
  }
}

// Parameters whose values the instance spreads over a range of their own in place of [0.5, 1.5):
// the crop value of a grid cell covers its land, water and other inputs (its non-land value stays
// positive), and the elasticity ELAS_Cg stays above the share-weighted elasticities it is set
// against, so that the divisors of the condensation coefficients keep away from zero.
struct value_range {
  std::int32_t coefficient;
  float low, high;
};
constexpr value_range ranges[] = {{11, 8.0F, 12.0F}, {25, 4.0F, 5.0F}};

// Parameters and prices whose base values the model's accounting fixes: the transmission elasticity
// ETRN_r is 1, so that a market's crop value moves with its region's (E_PCROPm_r), and the base
// prices of the non-crop feed and food inputs are 1, the prices at which the formulas measure their
// quantities (QNCRPFEED = VNCRPFEED, QNCRPFOOD = VNCRPFOOD).
struct value_fixed {
  std::int32_t coefficient;
  float value;
};
constexpr value_fixed fixed_values[] = {{39, 1.0F}, {40, 0.0F}, {73, 1.0F}, {74, 1.0F}};

// The relations in ln INC_PC of the data, each with a band at the instance's lowest income and a
// slope of 0 or more, so that every value lies in its band or above it at every size:
// - the income elasticities adhocEINC(i, r) = EINC_PAR(i, const) + EINC_PAR(i, slope) ln INC_PC(r)
//   (formula 27, the weight of the income per head in E_QPC): 0.2 to 0.5 at the lowest income,
//   rising by 0 to 0.5 per unit of ln INC_PC, so 0.2 to 1.05 over incomes in [0.5, 1.5). The
//   generic values (each in [0.5, 1.5)) put the income at which a demand per head turns among the
//   regions' incomes, where the closure swap, which finds the income per head from the calories,
//   needs a change of income 1 / elasticity times the demand's;
// - the fitted calories tmp_CAL_COMM(i, r) = CAL_PAR(i, const) + CAL_PAR(i, slope) ln INC_PC(r) +
//   slack_cal (formula 77): 0.5 to 1.5 at the lowest income (the range of the calories of a gram,
//   CAL_COMM), rising by 0 to 0.5 per unit of ln INC_PC. With the generic values the constant fell
//   below the slope's share of ln INC_PC at the lowest incomes: fitted calories below zero at base
//   at twice the example and above, whose percentage change divides by a level near zero.
constexpr log_income_fit income_elasticities{51, 48, 2, 6, 7, 0.2, 0.3, 0.5};
constexpr log_income_fit fitted_calories{110, 48, 3, 6, 7, 0.5, 1.0, 0.5};
// The least values the check lets the data give.
constexpr double least_income_elasticity = 0.1;
constexpr double least_fitted_calories = 0.1;

// The base data shaped: the parameters of the ranges above, the fixed values and the relations in
// ln INC_PC, then the benchmark, then the calorie limits set relative to the calories of their region (element k of a limit is the region's calories
// times a value spread over [0.5, 1) for the malnutrition limits MIN_CAL, MIN_CLM and MIN_CLF, and
// over [1, 1.5) for the overweight limits MAX_CAL_f and MAX_CAL_m), so that the normal distributions
// of the indicators stay within their limits at every size of the instance, and the overweight gap's
// elasticity (OV_GAP_f, OV_GAP_m, whose divisor R (1 - F(x1)) - (1 - F(x2)) vanishes where the limit
// falls to about half the mean intake) stays away from its pole as the calories fall.
void shape(instance_values& v) {
  for (const value_range& r : ranges) {
    auto& values = v.real[static_cast<std::size_t>(r.coefficient - 1)];
    for (std::size_t k = 0; k < values.size(); ++k)
      values[k] = r.low + (base_value(r.coefficient, static_cast<std::int64_t>(k)) - 0.5F) * (r.high - r.low);
  }
  for (const value_fixed& f : fixed_values)
    for (float& x : v.real[static_cast<std::size_t>(f.coefficient - 1)]) x = f.value;
  shape_log_income_fit(v, income_elasticities);
  shape_log_income_fit(v, fitted_calories);
  // The crop markets, the crops' uses and the foods' values as a benchmark equilibrium.
  benchmark::calibrate(v, benchmark::agrolat_layout());
  for (const std::int32_t routine : {81, 85}) {
    const auto values = evaluate(routine, v);
    auto& held = v.real[static_cast<std::size_t>(coefficient_of(routine) - 1)];
    held.resize(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) held[k] = static_cast<float>(values[k]);
  }
  const auto& calories = v.real[126 - 1];
  // The malnutrition limits below the mean intake, the overweight limits above it.
  struct limit_range {
    std::int32_t coefficient;
    float low;
  };
  for (const limit_range limit : {limit_range{121, 0.5F}, limit_range{184, 1.0F}, limit_range{201, 1.0F},
                                  limit_range{218, 0.5F}, limit_range{229, 0.5F}}) {
    auto& values = v.real[static_cast<std::size_t>(limit.coefficient - 1)];
    values.resize(calories.size());
    for (std::size_t g = 0; g < calories.size(); ++g)
      values[g] = calories[g] *
                  (limit.low + 0.5F * (base_value(limit.coefficient, static_cast<std::int64_t>(g)) - 0.5F));
  }
  // The formulas' values are the program's to compute.
  for (const std::int32_t c : {122, 126}) v.real[static_cast<std::size_t>(c - 1)].clear();
}

std::vector<std::string> check(instance_values& v) {
  auto problems = check_formulas(agrolat_model::description, &agrolat_reference::evaluate, v);
  const std::string elasticities = values_below(v.real[53 - 1], v.sizes[2 - 1], least_income_elasticity,
                                                "income elasticity", "income elasticities", "commodity");
  if (!elasticities.empty())
    problems.push_back("formula 27 (adhocEINC): " + elasticities +
                       ": a demand per head near the income at which it turns, where a closure that finds the "
                       "income per head from the calories needs a change of income 1 / elasticity times the demand's");
  const std::string calories = values_below(v.real[112 - 1], v.sizes[3 - 1], least_fitted_calories,
                                            "fitted calorie value", "fitted calorie values", "food commodity");
  if (!calories.empty())
    problems.push_back("formula 77 (tmp_CAL_COMM): " + calories +
                       ": fitted calories near or below zero, whose percentage change divides by their level and "
                       "which a fall of the income per head takes below zero");
  return problems;
}

}  // namespace

const std::vector<std::int32_t>& routines_in_order() {
  static const std::vector<std::int32_t> order = modelkit::routines_in_order(agrolat_model::description);
  return order;
}

std::int32_t coefficient_of(std::int32_t routine) { return modelkit::coefficient_of(agrolat_model::description, routine); }

bool is_set_formula(std::int32_t routine) { return modelkit::is_set_formula(agrolat_model::description, routine); }

std::vector<double> evaluate(std::int32_t routine, const instance_values& v, std::vector<std::string>* problems) {
  return evaluation(routine, v, problems).run();
}

std::vector<std::int64_t> members(std::int32_t routine, const instance_values& v) {
  return modelkit::members(agrolat_model::description, routine, v);
}

const data_rules& rules() {
  static const data_rules r{&shape, &check};
  return r;
}

const formula_reference& reference() {
  static const formula_reference r{&agrolat_model::description, &agrolat_reference::evaluate, &rules()};
  return r;
}

}  // namespace modelkit::agrolat_reference
