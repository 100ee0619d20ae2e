// The backsolve phase of both programs on their small instances: every backsolved value against
// its equation solved for it, evaluated here in double precision (agrolat) or in the single
// precision and order of terms that the routine keeps (agrolat_noAdapt_ghg); no constant term; the
// echo; the action record; grid cells mapped outside the regions or markets.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "core/arith_checks.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/dxinc1.hpp"
#include "noadapt_support.hpp"
#include "phase_support.hpp"
#include "statements/current_action.hpp"

namespace {
namespace VZ_TEST_FILE {

class BacksolvePhase : public vz::test::PhaseCases {
 protected:
  vz::pass_arguments pass{.axtun = 7};
  std::int32_t ng = 0, nl = 0;

  void load_program(const vz::test::tested_program& p, const modelkit::instance_values& v) {
    restart();
    load_phases(p, v);
    ng = kxkvcom1::ssz(6);
    nl = kxkvcom1::ssz(7);
  }
  void backsolve() { run_phase(program->program->backsolves, pass); }

 public:
  // Values of a coefficient or variable at a cell g, or at a cell and land type (g, l); of an
  // integer coefficient at g.
  double c(std::int32_t n, std::int32_t i) const { return coefficient(n)[static_cast<std::size_t>(i - 1)]; }
  double c(std::int32_t n, std::int32_t g, std::int32_t l) const { return c(n, g + (l - 1) * ng); }
  double v(std::int32_t n, std::int32_t i) const { return variable(n)[static_cast<std::size_t>(i - 1)]; }
  double v(std::int32_t n, std::int32_t g, std::int32_t l) const { return v(n, g + (l - 1) * ng); }
  std::int32_t map(std::int32_t n, std::int32_t g) const {
    return arrays().coefficients().array(n).view<std::int32_t>()(g);
  }
 protected:
  // The variables of the condensed system that a backsolve reads.
  void set_condensed(const std::vector<std::int32_t>& condensed, float value) {
    for (const std::int32_t n : condensed) std::fill(variable(n).begin(), variable(n).end(), value);
  }
};

// ---- agrolat ----

const std::vector<std::int32_t> agrolat_condensed = {2, 5, 25, 26, 15, 28, 22, 45, 46};
const std::vector<std::int32_t> agrolat_backsolved = {41, 39, 30, 31, 32, 29, 34, 37, 33, 38};

// agrolat's ten backsolved variables, in double precision from the instance's values: element k of
// variable n at expected[n][k].
std::vector<std::vector<double>> agrolat_expected(const BacksolvePhase& t, std::int32_t ng, std::int32_t nl) {
  auto C = [&](std::int32_t n, std::int32_t g, std::int32_t l) { return t.c(n, g, l); };
  auto C1 = [&](std::int32_t n, std::int32_t i) { return t.c(n, i); };
  auto V = [&](std::int32_t n, std::int32_t g, std::int32_t l) { return t.v(n, g, l); };
  auto V1 = [&](std::int32_t n, std::int32_t i) { return t.v(n, i); };
  std::vector<std::vector<double>> x(50);
  for (const std::int32_t n : {41, 39}) x[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(ng), 0.0);
  for (const std::int32_t n : {30, 31, 32, 29, 34, 37, 33, 38})
    x[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(ng * nl), 0.0);
  auto at = [&](std::int32_t n, std::int32_t g, std::int32_t l) -> double& {
    return x[static_cast<std::size_t>(n)][static_cast<std::size_t>(g - 1 + (l - 1) * ng)];
  };
  struct pair_q {
    double q1, q3, q6, q7, q8, q11, q13, q18, q21, q22, q24, q26, b;
  };
  for (std::int32_t g = 1; g <= ng; ++g) {
    const std::int32_t r = t.map(1, g), m = t.map(3, g);
    auto pair = [&](std::int32_t j) {
      const double isi = C1(2, j), slan = C(16, g, j), snl = C(17, g, j), swa = C(18, g, j), slw = C(19, g, j),
                   sww = C(20, g, j), sql = C(21, g, j), svl = C(22, g, j), e23 = C(23, g, j), e24 = C1(24, g),
                   e27 = C1(27, g), c244 = C(244, g, j), c245 = C(245, g, j), c247 = C(247, g, j),
                   c254 = C(254, g, j), c263 = C(263, g, j);
      pair_q q{};
      q.q1 = e23 - e24;
      const double q2 = q.q1 * q.q1 * c244 * isi * slw * sww - q.q1 * slw - e24;
      q.q3 = (q2 + 1) * c247 + 1;
      const double q4 = q.q1 * sww, q5 = q4 + e24;
      q.q6 = q2 * slan + q5 * q.q1 * c244 * isi * isi * slw * swa - q.q1 * isi * slw * swa;
      q.q7 = q.q1 * c244 * isi * sww - 1;
      q.q8 = q.q6 * q.q7 * c247 + q.q7 * slan + q5 * c244 * isi * isi * swa + c245 * snl * e23 - isi * swa - snl;
      const double q9 = q.q8 * c254 + 1, q10 = q.q6 * c247 + slan;
      q.q11 = e23 - 1;
      const double q12 = q.q1 * q.q11 * c244 * isi * sww;
      q.q13 = q12 - e23 + 1;
      const double q14 = q10 * q.q13, q15 = q5 * q.q11 * c244 * isi * isi * swa, q16 = q.q11 * c245 * snl * e23,
                   q17 = q.q11 * isi * swa + q.q11 * snl + 1;
      q.q18 = q14 + q15 + q16 - q17;
      const double q19 = q9 * q.q18 * q.q7 * c254 * c263 * e23 + q.q18 * q.q7 * c254 + q12 - e23 + 1;
      const double q20 = q4 + e24 - 1;
      q.q21 = q20 * c244 * isi - 1;
      q.q22 = q10 * q.q21 * q.q1 * sww + (q5 * q20 * c244 * isi * isi - q.q1 * isi * sww - (e24 - 1) * isi - 1) * swa;
      const double q23 = q9 * q.q22 * q.q7 * c254 * c263 * e23 + q.q22 * q.q7 * c254 + q.q21 * q.q1 * sww;
      q.q24 = q.q6 * q.q1 * c247 * sww + q5 * isi * swa + q.q1 * slan * sww;
      const double q25 = q9 * q.q24 * q.q7 * c254 * c263 * e23 + q.q24 * q.q7 * c254 + q4;
      q.q26 = q.q3 * C1(267, g) * C1(282, g) * svl * e27 + c247 * sql;
      const double sources = C(31, g, j) * V(25, g, j) + C(32, g, j) * V(26, g, j);
      q.b = q19 * V(2, g, j) + q23 * V(5, g, j) - q25 * c244 * sources;
      return q;
    };
    double u = 0, w = 0;
    for (std::int32_t k = 1; k <= nl; ++k) {
      const pair_q q = pair(k);
      u += q.q3 * C(22, g, k) * q.b;
      w += q.q26 * q.b;
    }
    const double k267 = C1(267, g), k282 = C1(282, g), e27 = C1(27, g), k272 = C1(272, g), k283 = C1(283, g);
    const double q27 = k267 * C1(270, g) * k282 * e27 + C1(264, g), q28 = q27 * k272 * k283 + C1(270, g);
    const double q29 = k267 * C1(271, g) * k282 * e27 + C1(265, g), q30 = q29 * k272 * k283 + C1(271, g);
    const double q31 = k267 * C1(274, g) * k282 * e27 + C1(268, g), q32 = q31 * k272 * k283 + C1(274, g);
    const double q33 = k267 * C1(275, g) * k282 * e27 + C1(269, g), q34 = q33 * k272 * k283 + C1(275, g);
    const double afn = V1(15, r), qlr = V1(28, r), aom = V1(22, m), pcm = V1(45, m), qcm = V1(46, m);
    const double gg = u + k272 * k283 * w + q28 * afn + q30 * aom + q32 * pcm + q34 * qcm - k267 * k272 * k282 * k283 * qlr;
    const double qlandg = k282 * (e27 * gg - qlr);
    x[41][static_cast<std::size_t>(g - 1)] = qlandg;
    x[39][static_cast<std::size_t>(g - 1)] = -gg - C1(273, g) * qlandg;
    const double h = k283 * C1(25, g) * (w + q27 * afn + q29 * aom + q31 * pcm + q33 * qcm - k267 * k282 * qlr) + qlandg;
    for (std::int32_t l = 1; l <= nl; ++l) {
      const pair_q q = pair(l);
      const double e23 = C(23, g, l), e24 = C1(24, g), sww = C(20, g, l), slw = C(19, g, l), isi = C1(2, l);
      const double c244 = C(244, g, l), sources = C(31, g, l) * V(25, g, l) + C(32, g, l) * V(26, g, l);
      const double z = q.q6 * C(247, g, l) * h + q.q18 * (V(2, g, l) + aom) + (q.q11 * C(245, g, l) - 1) * C(17, g, l) * e23 * afn +
                       q.q22 * V(5, g, l) - q.q24 * c244 * sources;
      const double pcrop = C(263, g, l) * (C(254, g, l) * z - C1(40, m) * pcm - qcm);
      const double qcrop = C(254, g, l) * (z + q.q8 * e23 * pcrop);
      const double pland = -C(247, g, l) * (h + q.q13 * (V(2, g, l) + aom) + q.q21 * q.q1 * sww * V(5, g, l) -
                                           q.q1 * c244 * sww * sources + q.q7 * (e23 * pcrop + qcrop));
      at(30, g, l) = pcrop;
      at(31, g, l) = qcrop;
      at(32, g, l) = pland;
      // The element-wise five.
      const double d = e23 - e24, kk = c244 * d * sww;
      const double mm = (e23 - 1) * (V(2, g, l) + aom) + e23 * pcrop + qcrop;
      const double ll = isi * (mm + (sww * d + e24 - 1) * V(5, g, l) - d * slw * pland);
      at(29, g, l) = mm - kk * ll + kk * sources + d * sww * V(5, g, l) - (d * slw + e24) * pland;
      const double pnland = C(245, g, l) * (mm + (e23 - 1) * afn);
      at(34, g, l) = pnland;
      const double pwater = c244 * (ll - C(31, g, l) * V(25, g, l) - C(32, g, l) * V(26, g, l));
      at(37, g, l) = pwater;
      at(33, g, l) = mm + (e23 - 1) * afn - e23 * pnland;
      at(38, g, l) = ll - isi * (sww * d + e24) * pwater;
    }
  }
  return x;
}

TEST_F(BacksolvePhase, AgrolatSolvesEachEquationForItsVariable) {
  for (const std::uint32_t seed : {1U, 2U, 3U}) {
    SCOPED_TRACE(seed);
    load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
    fill_variables(seed);
    const auto expected = agrolat_expected(*this, ng, nl);
    backsolve();
    for (const std::int32_t n : agrolat_backsolved) {
      SCOPED_TRACE(n);
      const auto& x = expected[static_cast<std::size_t>(n)];
      const auto got = variable(n);
      ASSERT_EQ(got.size(), x.size());
      // Single-precision inputs and stores along the chain of the ten: a few units in the last place
      // of single precision of the variable's largest value.
      double scale = 0.0;
      for (const double y : x) scale = std::max(scale, std::abs(y));
      ASSERT_GT(scale, 0.0);
      for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(got[k], x[k], 1e-5 * scale) << k;
    }
  }
}

// Three of agrolat's element-wise backsolves form each term of their formula in single precision
// and add the terms in double precision, rounding the sum once when it is stored (p_PWATERgl's
// sum also multiplied by C00244 in double precision): evaluated here from the values the phase
// stored, with the terms' products and sums taken from the left as the formulas read,
//   p_QLANDgl  = M - K L + K S + D SHR_WinLWgl p_AFWATERgl - (D SHR_LinLWgl + ELAS_Wg) p_PLANDgl,
//   p_PWATERgl = C00244 (L - SHR_SinSGgl s_QWATSRFgl - SHR_GinSGgl s_QWATGRDgl),
//   p_QWATERgl = L - ISIRRI (SHR_WinLWgl D + ELAS_Wg) p_PWATERgl,
// with D = ELAS_LWgl - ELAS_Wg, K = C00244 D SHR_WinLWgl, S = SHR_SinSGgl s_QWATSRFgl +
// SHR_GinSGgl s_QWATGRDgl, M = (ELAS_LWgl - 1)(p_AOCROPgl + p_AOCROPm) + ELAS_LWgl p_PCROPgl +
// p_QCROPgl and L = ISIRRI (M + (SHR_WinLWgl D + ELAS_Wg - 1) p_AFWATERgl - D SHR_LinLWgl
// p_PLANDgl), each in single precision; so in places they differ from the same formulas evaluated
// in double precision.
TEST_F(BacksolvePhase, AgrolatFormsTheTermsOfThreeElementWiseBacksolvesInSinglePrecision) {
  std::int32_t differ_from_double = 0;
  for (const std::uint32_t seed : {1U, 2U, 3U}) {
    SCOPED_TRACE(seed);
    load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
    fill_variables(seed);
    backsolve();
    auto cf = [&](std::int32_t n, std::int32_t g, std::int32_t l) { return static_cast<float>(c(n, g, l)); };
    auto vf = [&](std::int32_t n, std::int32_t g, std::int32_t l) { return static_cast<float>(v(n, g, l)); };
    for (std::int32_t l = 1; l <= nl; ++l)
      for (std::int32_t g = 1; g <= ng; ++g) {
        const std::int32_t m = map(3, g);
        const auto k = static_cast<std::size_t>(g - 1 + (l - 1) * ng);
        const float isi = static_cast<float>(c(2, l)), e23 = cf(23, g, l), e24 = static_cast<float>(c(24, g));
        const float sw = cf(20, g, l), sl = cf(19, g, l), c244 = cf(244, g, l);
        const float afw = vf(5, g, l), pland = vf(32, g, l), pwater = vf(37, g, l);
        const float d = e23 - e24, kk = c244 * d * sw;
        const float mm = (e23 - 1.0F) * (vf(2, g, l) + static_cast<float>(v(22, m))) + e23 * vf(30, g, l) + vf(31, g, l);
        const float ll = isi * (mm + (sw * d + e24 - 1.0F) * afw - d * sl * pland);
        const float srf = cf(31, g, l) * vf(25, g, l), grd = cf(32, g, l) * vf(26, g, l);
        const float kl = kk * ll, ks = kk * (srf + grd), dw = d * sw * afw, dl = (d * sl + e24) * pland;
        const float qlandgl = static_cast<float>(double(mm) - double(kl) + double(ks) + double(dw) - double(dl));
        const float pw = static_cast<float>(double(c244) * (double(ll) - double(srf) - double(grd)));
        const float qwater = static_cast<float>(double(ll) - double(isi * (sw * d + e24) * pwater));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(variable(29)[k]), std::bit_cast<std::uint32_t>(qlandgl)) << g << " " << l;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(variable(37)[k]), std::bit_cast<std::uint32_t>(pw)) << g << " " << l;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(variable(38)[k]), std::bit_cast<std::uint32_t>(qwater)) << g << " " << l;
        // The same formula in double precision from the same stored inputs.
        const double dd = double(e23) - e24, md = (double(e23) - 1.0) * (double(vf(2, g, l)) + v(22, m)) +
                                                   double(e23) * vf(30, g, l) + vf(31, g, l);
        const double ld = double(isi) * (md + (double(sw) * dd + e24 - 1.0) * afw - dd * sl * pland);
        const double pwd = double(c244) * (ld - double(cf(31, g, l)) * vf(25, g, l) - double(cf(32, g, l)) * vf(26, g, l));
        if (static_cast<float>(pwd) != variable(37)[k]) ++differ_from_double;
      }
  }
  EXPECT_GT(differ_from_double, 0);
}

TEST_F(BacksolvePhase, AgrolatWithoutLandTypesSolvesTheCellsFromTheirOtherTerms) {
  load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
  kxkvcom1::ssz(7) = 0;
  const auto expected = agrolat_expected(*this, ng, 0);
  std::fill(variable(30).begin(), variable(30).end(), 7.0F);
  backsolve();
  for (const std::int32_t n : {41, 39})
    for (std::int32_t g = 1; g <= ng; ++g) {
      const double x = expected[static_cast<std::size_t>(n)][static_cast<std::size_t>(g - 1)];
      EXPECT_NE(x, 0.0);
      EXPECT_NEAR(variable(n)[static_cast<std::size_t>(g - 1)], x, 1e-5 * std::abs(x)) << n << " " << g;
    }
  for (const float y : variable(30)) EXPECT_EQ(y, 7.0F);  // nothing stored over the land types
}

TEST_F(BacksolvePhase, AgrolatHasNoConstantTerm) {
  load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
  set_condensed(agrolat_condensed, 0.0F);
  set_condensed(agrolat_backsolved, 7.0F);  // every value overwritten
  backsolve();
  for (const std::int32_t n : agrolat_backsolved)
    for (const float y : variable(n)) EXPECT_EQ(y, 0.0F) << n;
}

TEST_F(BacksolvePhase, AgrolatWithoutIrrigationOfALandTypeLeavesItsWaterUnchangedAndItsPriceToTheSources) {
  load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
  coefficient(2)[1] = 0.0F;  // ISIRRI of the second land type
  std::fill(coefficient(245).begin(), coefficient(245).end(), 1.0F);
  backsolve();
  for (std::int32_t g = 1; g <= ng; ++g) {
    SCOPED_TRACE(g);
    const auto k = static_cast<std::size_t>(g - 1 + ng);  // (g, 2)
    EXPECT_EQ(variable(38)[k], 0.0F);
    const double sources = c(31, g, 2) * v(25, g, 2) + c(32, g, 2) * v(26, g, 2);
    EXPECT_NEAR(variable(37)[k], -c(244, g, 2) * sources, 1e-6 * (1.0 + std::abs(c(244, g, 2) * sources)));
    // With C00245 = 1: p_QNLANDgl = (1 - ELAS_LWgl) p_PNLANDgl, at every land type.
    for (std::int32_t l = 1; l <= nl; ++l) {
      const auto at = static_cast<std::size_t>(g - 1 + (l - 1) * ng);
      EXPECT_NEAR(variable(33)[at], (1.0 - c(23, g, l)) * variable(34)[at], 1e-5 * (1.0 + std::abs(variable(34)[at])));
    }
  }
}

TEST_F(BacksolvePhase, AgrolatEchoesEachBacksolveAndLeavesTheLastOnesRecord) {
  load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
  dxinc1::echo1 = true;
  backsolve();
  dxinc1::echo1 = false;
  std::size_t lines = 0;
  for (std::size_t at = out().find(" Backsolving for variable '"); at != std::string::npos;
       at = out().find(" Backsolving for variable '", at + 1))
    ++lines;
  EXPECT_EQ(lines, 10u);
  // The ten backsolves in the order of their routines s00639 to s00648: routine, variable (number),
  // equation (number).
  struct listed_backsolve {
    std::int32_t routine;
    const char* variable;
    std::int32_t variable_number;
    const char* equation;
    std::int32_t equation_number;
  };
  const listed_backsolve listing[] = {
      {639, "p_QLANDg", 41, "E_QLANDg", 7},      {640, "p_PLANDg", 39, "E_PLANDg", 10},
      {641, "p_PCROPgl", 30, "E_PCROPgl", 21},   {642, "p_QCROPgl", 31, "E_QCROPgl", 16},
      {643, "p_PLANDgl", 32, "E_PLANDgl", 9},    {644, "p_QLANDgl", 29, "E_QLANDgl", 11},
      {645, "p_PNLANDgl", 34, "E_PNLANDgl", 17}, {646, "p_PWATERgl", 37, "E_PWATERgl", 6},
      {647, "p_QNLANDgl", 33, "E_QNLANDgl", 12}, {648, "p_QWATERgl", 38, "E_QWATERgl", 14},
  };
  ASSERT_EQ(std::size(agrolat_model::backsolves), std::size(listing));
  std::size_t at = 0;
  for (std::size_t k = 0; k < std::size(listing); ++k) {
    const listed_backsolve& b = listing[k];
    SCOPED_TRACE(b.routine);
    EXPECT_EQ(agrolat_model::backsolves[k].routine, b.routine);
    EXPECT_EQ(agrolat_model::backsolves[k].variable, b.variable_number);
    EXPECT_EQ(agrolat_model::backsolves[k].equation, b.equation_number);
    const std::string line =
        " Backsolving for variable '" + std::string(b.variable) + " using equation '" + b.equation + "'";
    const std::size_t found = out().find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out();
    at = found + line.size();
  }
  EXPECT_EQ(aritherror::currentaction.trimmed(), "backsolve for variable \"p_QWATERgl\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), " using equation \"E_QWATERgl\"");
  EXPECT_EQ(aritherror::currentigno, 151);
  EXPECT_EQ(aritherror::currentigtp.view(), "bs");
  EXPECT_EQ(aritherror::currentactno1, 14);
  EXPECT_EQ(aritherror::currentactno2, 38);
}

TEST_F(BacksolvePhase, AGridCellMappedOutsideTheRegionsOrMarketsStopsTheBacksolvesBeforeAnythingIsStored) {
  struct mapping_case {
    bool agrolat;
    std::int32_t mapping, bad;
    std::string name;
  };
  for (const mapping_case& c : {mapping_case{true, 1, 5, "MAP_GR"}, mapping_case{true, 3, 0, "MAP_GM"},
                                mapping_case{false, 1, 0, "MAP_GR"}, mapping_case{false, 2, 4, "MAP_GM"}}) {
    SCOPED_TRACE(c.name);
    if (c.agrolat)
      load_program(agrolat_test::agrolat(), agrolat_test::small_instance());
    else
      load_program(noadapt_test::noadapt(), noadapt_test::small_instance());
    const std::int32_t first = c.agrolat ? 41 : 30;  // the first backsolve's variable
    std::fill(variable(first).begin(), variable(first).end(), 7.0F);
    arrays().coefficients().array(c.mapping).view<std::int32_t>()(3) = c.bad;
    EXPECT_NE(exit_code_of([&] { backsolve(); }), 0);
    EXPECT_NE(out().find("The value " + std::to_string(c.bad) + " in position 3 of set mapping '" + c.name),
              std::string::npos)
        << out();
    for (const float y : variable(first)) EXPECT_EQ(y, 7.0F);
  }
}

// ---- agrolat_noAdapt_ghg ----

TEST_F(BacksolvePhase, AgrolatNoAdaptGhgAddsTheTermsOfItsEquationsFromLeftToRightInSinglePrecision) {
  load_program(noadapt_test::noadapt(), noadapt_test::small_instance());
  auto f = [&](std::int32_t n, std::int32_t i) { return static_cast<float>(v(n, i)); };
  auto cf = [&](std::int32_t n, std::int32_t i) { return static_cast<float>(c(n, i)); };
  std::vector<float> qcrop, qwater;
  for (std::int32_t l = 1; l <= nl; ++l)
    for (std::int32_t g = 1; g <= ng; ++g) {
      const std::int32_t k = g + (l - 1) * ng, r = map(1, g), m = map(2, g);
      float sum = f(1, k);
      sum = sum + cf(15, k) * f(4, k);
      sum = sum + cf(14, k) * f(14, r);
      sum = sum + f(21, m);
      sum = sum + (cf(17, k) * cf(15, k)) * f(25, k);
      sum = sum + (cf(15, k) * cf(18, k)) * f(26, k);
      sum = sum + cf(13, k) * f(28, r);
      qcrop.push_back(sum);
      const float a = f(25, k) * cf(17, k), b = f(26, k) * cf(18, k);
      qwater.push_back(a + b);
    }
  backsolve();
  ASSERT_EQ(variable(30).size(), qcrop.size());
  for (std::size_t k = 0; k < qcrop.size(); ++k) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(variable(30)[k]), std::bit_cast<std::uint32_t>(qcrop[k])) << k;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(variable(32)[k]), std::bit_cast<std::uint32_t>(qwater[k])) << k;
  }
  // Shares of a quarter and three quarters of changes 4 and -2: -0.5. With every share 0 the market's
  // term is left.
  coefficient(17)[0] = 0.25F;
  coefficient(18)[0] = 0.75F;
  variable(25)[0] = 4.0F;
  variable(26)[0] = -2.0F;
  for (const std::int32_t share : {13, 14, 15}) coefficient(share)[0] = 0.0F;
  backsolve();
  EXPECT_EQ(variable(32)[0], -0.5F);
  EXPECT_EQ(variable(30)[0], variable(1)[0] + variable(21)[static_cast<std::size_t>(map(2, 1) - 1)]);
}

TEST_F(BacksolvePhase, AgrolatNoAdaptGhgEchoesItsTwoBacksolvesAndReportsAnOverflowFromTheRecordOfItsBacksolve) {
  load_program(noadapt_test::noadapt(), noadapt_test::small_instance());
  dxinc1::echo1 = true;
  backsolve();
  dxinc1::echo1 = false;
  const auto first = out().find(" Backsolving for variable 'p_QCROPgl' using equation 'E_QCROPgl'");
  ASSERT_NE(first, std::string::npos) << out();
  EXPECT_LT(first, out().find(" Backsolving for variable 'p_QWATERgl' using equation 'E_QWATERgl'"));

  static std::string label;
  const auto previous = vz::arith_hooks::arithmetic_error_report;
  vz::arith_hooks::arithmetic_error_report = [](std::int32_t code, std::int32_t unit, vz::errmes_t&) {
    const auto& c = vz_callinfo::cinfo;
    label = std::string(c.stack_name[static_cast<std::size_t>(c.stack_ptr - 2)].view()) + " " +
            std::to_string(code) + " " + std::to_string(unit);
  };
  vzbas1_variables::arithmeticproblemfatal = true;
  coefficient(17)[0] = 3.0e38F;  // s_QWATSRFgl SHR_SinSGgl overflows; SHR_SinSGgl SHR_WATERgl s_QWATSRFgl not
  coefficient(15)[0] = 0.1F;
  variable(25)[0] = 3.0F;
  EXPECT_NE(exit_code_of([&] { backsolve(); }), 0);
  vz::arith_hooks::arithmetic_error_report = previous;
  EXPECT_EQ(label, "backsolve p_QWATERgl             -100 7");
  EXPECT_EQ(aritherror::currentaction.trimmed(), "backsolve for variable \"p_QWATERgl\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), " using equation \"E_QWATERgl\"");
  EXPECT_EQ(aritherror::currentigno, 99);
  EXPECT_EQ(aritherror::currentigtp.view(), "bs");
  EXPECT_EQ(aritherror::currentactno1, 6);
  EXPECT_EQ(aritherror::currentactno2, 32);
  EXPECT_TRUE(std::isfinite(variable(30)[0]));
}

}  // namespace VZ_TEST_FILE
}  // namespace
