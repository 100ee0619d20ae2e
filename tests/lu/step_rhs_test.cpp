#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "closure/newton_shock.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "headerarray/ha_4b.hpp"
#include "lu/step_rhs.hpp"
#include "model/dxinc1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

// A closed system of three rows and four columns: x (two components, changes), p (one component,
// percentage change) and "$del_Newton" (one component). Column entries:
//   x(1): row 1 2.0;  x(2): row 1 1.0, row 3 -1.0;  p: row 2 0.5;  $del_Newton: row 3 3.0.
// Shocked: x(2) by 4 (a change), p by 21 per cent, $del_Newton by 0. Subtotal 1 holds the shock
// of x, subtotal 2 the shock of p.
class StepRhs : public vz::test::VzTest {
 protected:
  static constexpr i32 nrow = 3, ncol = 4, mmsbt = 2, mbncol = 4;
  fvec eqcoef{2.0f, 1.0f, -1.0f, 0.5f, 3.0f};
  ivec eqrow{1, 1, 3, 2, 3}, colptr{1, 2, 4, 5, 6};
  ivec cvcncp{2, 1, 1}, shcomp{1, 1, 1}, shlst{2}, mstsl{0, 2, 4, 6};
  std::vector<vz::ftext<1>> cvctp{"c", "p", "c"};
  std::vector<vz::ftext<15>> cvcnam{"x", "p", "$del_Newton"};
  fvec shock = fvec(10, 0.0f);
  fvec cumcol = fvec(static_cast<std::size_t>(nrow * (mmsbt + 1)), -9.0f);
  fvec mstsol = fvec(static_cast<std::size_t>(mbncol * (mmsbt + 1) * 3), -9.0f);
  std::vector<char> shenv = std::vector<char>(static_cast<std::size_t>(ncol * (mmsbt + 1)), ' ');
  step_rhs_inputs a;
  const i32 unit = 43;

  void SetUp() override {
    VzTest::SetUp();
    dxinc1::method = "euler";
    // The environment codes: column set 1 marks the endogenous and shocked columns.
    const char set1[ncol] = {'n', 's', 's', 's'};
    for (i32 j = 0; j < ncol; ++j) shenv[static_cast<std::size_t>(j)] = set1[j];
    shenv[static_cast<std::size_t>(ncol + 1)] = 's';      // subtotal 1: x(2)
    shenv[static_cast<std::size_t>(2 * ncol + 2)] = 's';  // subtotal 2: p
    // The shock work file: the total shocks of the subinterval after the record "SHOC".
    vz::io::open_spec how;
    how.file = "shocks.wk";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    EXPECT_EQ(vz::io::open(unit, how), 0);
    vz::io::write_record(unit, "SHOC", 4);
    const fvec totals{4.0f, 21.0f, 0.0f};
    vz::errmes_t e;
    wr1r1b(unit, 3, totals.data(), 1, 3, 8000, "    ", e);
    vz::io::rewind(unit);

    a.mstsl = mstsl;
    a.cvctp = vz::text_array(cvctp);
    a.cvcnam = vz::text_array(cvcnam);
    a.method = "euler";
    a.cvcncp = cvcncp;
    a.swkun = unit;
    a.mmshk = 10;
    a.mmcomp = 2;
    a.numcvc = 3;
    a.nstep = 2;
    a.mmnz = a.mmnz1 = 5;
    a.mmncol = ncol;
    a.totcol = ncol;
    a.mbncol = mbncol;
    a.mmnrow = a.totrow = nrow;
    a.eqcoef = vz::fview<float>(eqcoef.data(), {vz::fdim(5)});
    a.eqrow = vz::fview<i32>(eqrow.data(), {vz::fdim(5)});
    a.colptr = vz::fview<i32>(colptr.data(), {vz::fdim(5)});
    a.mmlist = 1;
    a.shock = vz::fview<float>(shock.data(), {vz::fdim(10)});
    a.shcomp = shcomp;
    a.tshlst = 1;
    a.shlst = vz::fview<const i32>(shlst.data(), {vz::fdim(1)});
    a.cumcol = vz::fview<float>(cumcol.data(), {vz::fdim(nrow), vz::fdim(mmsbt + 1)});
    a.mstsol = vz::fview<float>(mstsol.data(), {vz::fdim(mbncol), vz::fdim(mmsbt + 1), vz::fdim(3)});
    a.mmsbt = mmsbt;
    a.shenv = vz::fview<const char>(shenv.data(), {vz::fdim(ncol), vz::fdim(mmsbt + 1)});
  }
  fvec cum(i32 c) const {
    return fvec(cumcol.begin() + (c - 1) * nrow, cumcol.begin() + c * nrow);
  }
  fvec plane(i32 k, i32 c) const {
    const auto first = mstsol.begin() + ((k - 1) * (mmsbt + 1) + (c - 1)) * mbncol;
    return fvec(first, first + nrow);
  }
};

void expect_column(const fvec& got, const fvec& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5f) << what << " row " << i + 1;
}

TEST_F(StepRhs, ColumnsFromShocksSubtotalsAndTheNewtonShock) {
  const fvec untouched(nrow, -9.0f);
  // Values by hand. Euler in 2 steps: x(2) takes 4/2 = 2 per pass; p takes 21/2 = 10.5 on pass 1
  // and 21*100/(21+200) = 9.502262 on pass 2 (the levels change spread evenly). Column entries
  // times shocks: row 1 = 1.0*shock(x2), row 2 = 0.5*shock(p), row 3 = -1.0*shock(x2) + 3*shock(N).
  struct Case {
    const char* name;
    const char* newtan;
    i32 kstep, nsubto;
    std::vector<fvec> columns;  // cumulative, then the subtotals
  } cases[] = {
      {"usual shocks, no subtotals", "u", 1, 0, {{2.0f, 5.25f, -2.0f}}},
      {"usual shocks, second pass", "u", 2, 0, {{2.0f, 4.751131f, -2.0f}}},
      {"two subtotals", "u", 1, 2, {{2.0f, 5.25f, -2.0f}, {2.0f, 0.0f, -2.0f}, {0.0f, 5.25f, 0.0f}}},
      {"with a Newton correction", "c", 1, 0, {{2.0f, 5.25f, 1.0f}}},
      {"the Newton correction only", "n", 1, 0, {{0.0f, 0.0f, 3.0f}}},
  };
  for (const auto& c : cases) {
    std::fill(cumcol.begin(), cumcol.end(), -9.0f);
    a.newtan = c.newtan;
    a.kstep = a.kstepa = c.kstep;
    a.nsubto = c.nsubto;
    vz::errmes_t e;
    kvsim1(a, e);
    EXPECT_EQ(a.tshock, 3) << c.name;
    for (std::size_t k = 0; k < c.columns.size(); ++k)
      expect_column(cum(static_cast<i32>(k) + 1), c.columns[k], std::string(c.name) + " column " + std::to_string(k + 1));
    if (c.columns.size() == 1) expect_column(cum(2), untouched, c.name);
  }
}

TEST_F(StepRhs, FirstPassColumnsOfTheOtherCalculations) {
  // Calculations of 2, 4 and 6 steps: x(2) takes 2, 1, 2/3 and p 10.5, 5.25, 3.5 on the first pass.
  struct Case {
    const char* name;
    const char* newtan;
    i32 nmstsl, nsubto;
    fvec second, third;
  } cases[] = {
      {"three calculations", "u", 3, 0, {1.0f, 2.625f, -1.0f}, {0.6666667f, 1.75f, -0.6666667f}},
      {"two calculations", "u", 2, 0, {1.0f, 2.625f, -1.0f}, {-9.0f, -9.0f, -9.0f}},
      {"the Newton correction only: the same vector", "n", 3, 0, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}},
      {"with subtotals", "u", 3, 2, {1.0f, 2.625f, -1.0f}, {0.6666667f, 1.75f, -0.6666667f}},
  };
  for (const auto& c : cases) {
    std::fill(mstsol.begin(), mstsol.end(), -9.0f);
    a.newtan = c.newtan;
    a.kstep = a.kstepa = a.kmstsl = 1;
    a.nmstsl = c.nmstsl;
    a.nsubto = c.nsubto;
    vz::errmes_t e;
    kvsim1(a, e);
    expect_column(plane(2, 1), c.second, std::string(c.name) + " second");
    expect_column(plane(3, 1), c.third, std::string(c.name) + " third");
    if (c.nsubto == 2) {
      expect_column(plane(2, 2), {1.0f, 0.0f, -1.0f}, std::string(c.name) + " second, subtotal 1");
      expect_column(plane(3, 3), {0.0f, 1.75f, 0.0f}, std::string(c.name) + " third, subtotal 2");
    }
    // The first calculation's own columns are the two-step ones.
    if (std::string(c.newtan) == "u") expect_column(cum(1), {2.0f, 5.25f, -2.0f}, c.name);
  }
}

TEST_F(StepRhs, NothingIsBuiltWhenTheColumnsExistAndANewtonCorrectionCannotStartOtherCalculations) {
  a.lhrhdn = true;
  a.newtan = "u";
  vz::errmes_t e;
  kvsim1(a, e);
  EXPECT_EQ(cumcol, fvec(cumcol.size(), -9.0f));
  EXPECT_EQ(a.tshock, 0);

  a.lhrhdn = false;
  a.newtan = "c";
  a.nmstsl = 2;
  EXPECT_EQ(exit_code_of([&] { kvsim1(a, e); }), 4);
  EXPECT_NE(out().find("E-NEWTAN should not be c here"), std::string::npos);
}

TEST_F(StepRhs, TheNewtonVariableIsFoundInAnyCaseAndMissingStops) {
  fvec s{1.0f, 2.0f, 3.0f};
  vz::errmes_t e;
  std::vector<vz::ftext<15>> other{"x", "p", "$DEL_newton"};
  kvnwsh("only", 3, vz::text_array(other), shcomp, 3, 3, std::span<float>(s), e);
  EXPECT_EQ(s, (fvec{0.0f, 0.0f, 1.0f}));
  std::vector<vz::ftext<15>> none{"x", "p", "q"};
  EXPECT_EQ(exit_code_of([&] {
              kvnwsh("add", 3, vz::text_array(none), shcomp, 3, 3, std::span<float>(s), e);
            }),
            4);
  EXPECT_NE(out().find("E-Newton variable not found"), std::string::npos);
  // Fewer shocks than the variables before it: "E-NBEF problem".
  EXPECT_EQ(exit_code_of([&] {
              kvnwsh("add", 3, vz::text_array(other), shcomp, 3, 2, std::span<float>(s), e);
            }),
            4);
  EXPECT_NE(out().find("E-NBEF problem"), std::string::npos);
}

TEST_F(StepRhs, ShocksMultipliedIntoTheColumnsInPlace) {
  // pzcirh with the shocks put into the entries themselves: x(2) by 2, p by 10, N by 0.
  fvec shocks{2.0f, 10.0f, 0.0f}, total(3, 7.0f);
  fvec values = eqcoef;
  ivec nshcol(2), nindiv(2);
  i32 nshuse = 0, numrhs = 0;
  vz::errmes_t e;
  pzcirh(3, 3, cvcncp, 3, shcomp, 1, 1, vz::fview<const i32>(shlst.data(), {vz::fdim(1)}), 3,
         vz::fview<const float>(shocks.data(), {vz::fdim(3)}), true, false, true, {}, 0, {}, 5,
         vz::fview<float>(values.data(), {vz::fdim(5)}), 5, vz::fview<const i32>(eqrow.data(), {vz::fdim(5)}), 5,
         vz::fview<const i32>(colptr.data(), {vz::fdim(5)}), false, 0, 0, 0, 0, 3,
         vz::fview<float>(total.data(), {vz::fdim(3)}), nshuse, 2, vz::fview<i32>(nshcol.data(), {vz::fdim(2)}),
         vz::fview<i32>(nindiv.data(), {vz::fdim(2)}), numrhs, e);
  EXPECT_EQ(values, (fvec{2.0f, 2.0f, -2.0f, 5.0f, 0.0f}));  // the unshocked x(1) keeps its entry
  EXPECT_EQ(total, (fvec{2.0f, 5.0f, -2.0f}));
  EXPECT_EQ(nshuse, 3);
  EXPECT_EQ(numrhs, 0);
  // A variable without shocks (p) after a fully shocked one (x by 2 and 3): its column takes none
  // of the shocks, not the one at its place in the position index of x.
  const ivec shcomp2{2, 0, 1};
  const fvec shocks2{2.0f, 3.0f, 4.0f};
  total.assign(3, 7.0f);
  pzcirh(3, 3, cvcncp, 3, shcomp2, 0, 1, vz::fview<const i32>(shlst.data(), {vz::fdim(1)}), 3,
         vz::fview<const float>(shocks2.data(), {vz::fdim(3)}), true, false, false, {}, 0, {}, 5,
         vz::fview<float>(eqcoef.data(), {vz::fdim(5)}), 5, vz::fview<const i32>(eqrow.data(), {vz::fdim(5)}), 5,
         vz::fview<const i32>(colptr.data(), {vz::fdim(5)}), false, 0, 0, 0, 0, 3,
         vz::fview<float>(total.data(), {vz::fdim(3)}), nshuse, 2, vz::fview<i32>(nshcol.data(), {vz::fdim(2)}),
         vz::fview<i32>(nindiv.data(), {vz::fdim(2)}), numrhs, e);
  // Row 1: 2.0 * 2 + 1.0 * 3; row 2 (p only): 0; row 3: -1.0 * 3 + 3.0 * 4.
  EXPECT_EQ(total, (fvec{7.0f, 0.0f, 9.0f}));
  EXPECT_EQ(nshuse, 3);
}

}  // namespace VZ_TEST_FILE
}  // namespace
