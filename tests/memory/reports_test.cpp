// The model report and the memory estimates of both programs at the kit's default instance, their
// totals worked out here from the model descriptions, and the refusals of totals too large.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "descriptions.hpp"
#include "memory/decimal_text.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/memory_estimates.hpp"
#include "memory/model_report.hpp"
#include "memory_test.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc4.hpp"
#include "model/kxkvcom1.hpp"
#include "support/model_tables.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;
namespace md = vz::model_desc;

class Reports : public MemoryTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const md::model* m = nullptr;
  void SetUp() override {
    MemoryTest::SetUp();
    const auto* kit = modelkit::find_model(GetParam());
    ASSERT_NE(kit, nullptr);
    m = kit->model;
    vz::test::fill_model_tables(*m, *kit->instance);
  }
  std::int64_t size_of(const md::set_list& args) const {
    std::int64_t n = 1;
    for (const std::int32_t a : args) n *= kxkvcom1::ssz(a);
    return n;
  }
  // The text of a megabyte figure as the reports write it.
  static std::string mb(double bytes) {
    std::string t(m_str::str_from_re(static_cast<float>(bytes / 1048576.0)).view());
    const std::size_t b = t.find_first_not_of(' ');
    t = t.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

TEST_P(Reports, ModelReport) {
  // The counts of the report worked out from the description.
  std::int64_t rows = 0, cols = 0, largest = 1, bsum = 0, ssum = 0, osum = 0;
  std::int32_t blocks = 0, condensed = 0, backsolved = 0, substituted = 0, omitted = 0;
  for (const md::equation_def& q : m->equations)
    if (q.status == md::eq_status::condensed) rows += size_of(q.args), ++blocks;
  for (const md::variable_def& v : m->variables) {
    const std::int64_t n = size_of(v.args);
    switch (v.status) {
      case md::var_status::condensed: cols += n, ++condensed, largest = std::max(largest, n); break;
      case md::var_status::backsolved: bsum += n, ++backsolved, largest = std::max(largest, n); break;
      case md::var_status::substituted: ssum += n, ++substituted; break;
      case md::var_status::omitted: osum += n, ++omitted; break;
    }
  }
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double rowsd = 0, colsd = 0, compd = 0;
  kvapr2("kv", true, true, xmnrow, xmncol, xmcomp, rowsd, colsd, compd, e);
  EXPECT_EQ(xmnrow, rows);
  EXPECT_EQ(xmncol, cols);
  EXPECT_EQ(xmcomp, largest);
  EXPECT_EQ(rowsd, static_cast<double>(rows));
  EXPECT_EQ(colsd, static_cast<double>(cols));
  EXPECT_EQ(compd, static_cast<double>(largest));
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  const std::vector<std::string> want{
      "",
      " ------- MODEL REPORT ------",
      " The un-condensed model contains:",
      "     " + n(static_cast<std::int64_t>(m->variables.size())) + " variables comprising " +
          n(cols + bsum + ssum + osum) + " components",
      " and " + n(static_cast<std::int64_t>(m->equations.size())) + " equation blocks comprising " + n(rows + bsum + ssum) +
          " separate equations.",
      "",
      "     " + n(backsolved) + " variables (comprising " + n(bsum) + " components) will be backsolved for.",
      "     " + n(substituted) + " variables (comprising " + n(ssum) + " components) were substituted out.",
      "     " + n(omitted) + " variables (comprising " + n(osum) + " components) were omitted.",
      "",
      " So the condensed model contains:",
      "     " + n(condensed) + " variables comprising " + n(cols) + " components",
      " and " + n(blocks) + " equation blocks comprising " + n(rows) + " separate equations.",
      " ------- END OF MODEL REPORT ------",
  };
  // The report ends with an empty line.
  auto got = lines();
  ASSERT_EQ(got.size(), want.size() + 1) << out();
  EXPECT_EQ(vz::trim_right(got.back()), "");
  got.pop_back();
  EXPECT_EQ(got, want) << out();
  // The dimension tables of every variable.
  for (const md::variable_def& v : m->variables) {
    std::int64_t mult = 1;
    for (std::int32_t j = 1; j <= 7; ++j) {
      const std::int32_t dim = j <= static_cast<std::int32_t>(v.args.size()) ? kxkvcom1::ssz(v.args[j - 1]) : 1;
      ASSERT_EQ(kxkvcom1::vcdim(v.number, j), dim) << v.name;
      if (j <= static_cast<std::int32_t>(v.args.size())) {
        ASSERT_EQ(kxkvcom1::vcmult(v.number, j), mult) << v.name;
        mult *= dim;
      }
    }
  }
}

// The memory estimates with the sizes of the model report: the totals against the formulas
// evaluated here in double precision, and the reports line by line.
TEST_P(Reports, MemoryEstimates) {
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double rowsd = 0, colsd = 0, compd = 0;
  kvapr2("kv", true, true, xmnrow, xmncol, xmcomp, rowsd, colsd, compd, e);
  clear_output();
  dxinc4::tprcmdouble = 5000.0;
  dxinc4::tpicmdouble = 300.0;
  dxinc1::pgdsim = true;
  dxinc1::method = "gragg";
  kvmem1_inputs in;
  in.doshck = in.doeq = in.doeqmd = true;
  in.tlval = 7;
  in.xmncol = xmncol, in.xmnrow = xmnrow, in.xmcomp = xmcomp;
  in.xmnrowdouble = rowsd, in.xmncoldouble = colsd, in.xmcompdouble = compd;
  in.newterr_dim = xmnrow + 2;
  in.tpucm = 400, in.xsmres = xmncol + 20, in.xbncol = xmncol + 10, in.xrcow = 33;
  in.mmsbt = 1, in.nsint = 2, in.nmstsl = 3;
  kvdebg::debg(96) = 1;
  kvmem1(in, e);
  // The Part's formula in double precision.
  const double R = 4, I = 4, d1 = colsd, dR = rowsd, dC = compd, sbt = 2, xb = in.xbncol;
  double r = 5000, i = 300, b = 0;
  b += 5 * d1 + sbt * d1;
  i += 2 * d1 + 1 + 4 * (d1 + 1);
  r += 4 * d1 + sbt * dR + 2 * dC;
  r += d1 - dR + dC + 1 + in.tpucm;
  const double msteps = sbt * xb * 3;
  r += in.xsmres + 2 * xb + in.newterr_dim + msteps;
  const double dv = xb;  // two subintervals
  b += 7 * dv, r += 4 * dv, i += dv;
  r += xb;                     // levels residuals
  r += (in.mmsbt + 3) * xb;    // Gragg's method
  const double ilu = 19 * dR + 7, rlu = 11 * dR;
  r += in.xrcow;
  const double tmem1 = b + (ilu + i) * I + (r + rlu + 4 * in.tlval) * R;
  EXPECT_NEAR(kvmemwf::tmem1, tmem1, 1e-5 * tmem1);
  EXPECT_NEAR(kvmemwf::mstsolmem, msteps * R, 1e-5 * msteps * R);
  EXPECT_NEAR(kvmemwf::sol1mem, (in.mmsbt + 3) * xb * R, 1e-3);
  EXPECT_NEAR(kvmemwf::dimmvmem, dv * (4 * R + I + 1), 1e-3);
  EXPECT_NEAR(kvmemwf::coeffmem, 5000 * R + 300 * I, 1e-3);
  const double sim1 = ilu * I + rlu * R;
  EXPECT_NEAR(kvmemwf::lusolvememexcmmnz, sim1 + msteps * R, 1e-5 * (sim1 + msteps * R));
  vz::ftext<10> estimate;
  std::int32_t len = 0;
  kvr2dnc(static_cast<float>(tmem1 / 1048576.0), "F", 10, 2, 0, estimate, len, e);
  const auto l = lines();
  ASSERT_GE(l.size(), 4U) << out();
  EXPECT_EQ(l[1], " Memory required for coefficient and sim-related");
  EXPECT_EQ(l[3], "   approximately " + std::string(estimate.trimmed()) + " MB (megabytes).");
  const auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
  EXPECT_TRUE(has("  [It also includes " + mb(2 * R * in.xsmres) + " MB for the Variables.]")) << out();
  EXPECT_TRUE(has("  [This does NOT include memory related to MMNZ,MMNZ1.]"));
  EXPECT_TRUE(has("  [MMSHKMEM=" + mb((d1 - dR + dC + 1) * R) + " MB (MMSHKUSE=" +
                  std::to_string(xmncol - xmnrow + xmcomp + 1) + ").]"))
      << out();
  EXPECT_TRUE(has("  [MSTSOLMEM is " + mb(msteps * R) + " MB (MBNCOL=" + std::to_string(in.xbncol) + ").]")) << out();
  EXPECT_TRUE(has("  [MMLVALMEM is " + mb(4 * 7 * R) + " MB (TLVAL=7).]")) << out();

  // The table part: its total against the formula, its unit chosen by the size.
  clear_output();
  kvmem2_inputs t;
  t.doeq = t.pgdsim = true;
  t.xnumig = 30, t.xcsrig = 40, t.xnumst = static_cast<std::int32_t>(m->sets.size());
  t.xnumss = static_cast<std::int32_t>(m->subsets.size()), t.numcs = static_cast<std::int32_t>(m->coefficients.size());
  t.ncsstn = kxkvcom1::ncsstn, t.numrd = 5, t.xnumfl = 2, t.numvc = static_cast<std::int32_t>(m->variables.size());
  t.nvcstn = kxkvcom1::nvcstn, t.numeq = static_cast<std::int32_t>(m->equations.size()), t.neqstn = kxkvcom1::neqstn;
  t.numcvc = dxinc1::numcvc, t.numbvc = dxinc1::numbvc;
  t.debg = std::span<const std::int32_t>(kvdebg::debg.data(), 400);
  kvmem2(t, e);
  const double nn = t.xnumig + t.xcsrig + 8.0 * t.xnumst + 4.0 * t.xnumss + 16.0 * t.numcs + t.ncsstn + 10.0 * t.numrd +
                    2.0 * t.xnumfl + 14.0 * t.numvc + t.nvcstn + 4.0 * t.numeq + t.neqstn + 7.0 * t.numcvc +
                    3.0 * t.numbvc;
  const double cc = 3.0 * t.xnumig + 104.0 * t.xnumst + 96.0 * t.numcs + 72.0 * t.numrd + 1231.0 * t.xnumfl +
                    114.0 * t.numvc + 102.0 * t.numeq + 31.0 * t.numcvc + 29.0 * t.numbvc;
  EXPECT_EQ(kvmemwf::tmem2, static_cast<float>(nn * I + cc));
  EXPECT_TRUE(said(" (the KVMEM2 part) in this program will be approximately ")) << out();
  kvdebg::debg(96) = 0;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Reports, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"),
                         [](const auto& info) { return std::string(info.param) == "agrolat" ? "agrolat" : "noAdapt"; });

class Estimates : public MemoryTest {};

TEST_F(Estimates, KilobytesAndMegabytes) {
  struct Case {
    std::int32_t tcsmvc, xnumig;
    const char* text;
  };
  // 4 x 249999 + 3 = 999999 bytes; 4 x 250000 = 1000000 bytes.
  const std::vector<Case> cases{{249998, 1, "976.56 KB (kilobytes)."}, {250000, 0, "0.95 MB (megabytes)."}};
  kvdebg::debg(96) = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clear_output();
    kvmem2_inputs t;
    t.tcsmvc = c.tcsmvc, t.xnumig = c.xnumig;
    t.debg = std::span<const std::int32_t>(kvdebg::debg.data(), 400);
    kvmem2(t, e);
    EXPECT_TRUE(said("approximately " + std::string(c.text))) << out();
    EXPECT_FALSE(said("This does NOT include"));  // the equations are not done
  }
  kvdebg::debg(96) = 0;
  clear_output();
  kvmem2_inputs quiet;
  quiet.tcsmvc = 10;
  kvmem2(quiet, e);
  EXPECT_EQ(out(), "");  // without debug switch 96 nothing is printed, the figure is kept
  EXPECT_EQ(kvmemwf::tmem2, 40.0F);
  kvmem2_inputs other;
  other.caller = "zz";
  EXPECT_EQ(exit_code_of([&] { kvmem2(other, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CALLER")) << out();
}

// A run that neither simulates nor applies shocks: no multi-step, accuracy or change figures, and
// the LU solve of 26 integers and 5 reals.
TEST_F(Estimates, WithoutASimulation) {
  dxinc1::pgdsim = false;
  kvmem1_inputs in;
  in.xmnrow = in.xmncol = 3;
  in.xmnrowdouble = in.xmncoldouble = 3.0;
  in.xmcomp = 1, in.xmcompdouble = 1.0;
  kvmemwf::mstsolmem = kvmemwf::vnfgamem = kvmemwf::dimmvmem = 9.0F;
  kvmem1(in, e);
  EXPECT_EQ(kvmemwf::mstsolmem, 0.0F);
  EXPECT_EQ(kvmemwf::vnfgamem, 0.0F);
  EXPECT_EQ(kvmemwf::dimmvmem, 0.0F);
  EXPECT_EQ(kvmemwf::tmem1, 26.0F * 4.0F + 5.0F * 4.0F);
  EXPECT_EQ(out(), "");
}

class ModelReportLimits : public MemoryTest {};

// Rows past the largest integer but within 1% of it: the 4-byte sum has wrapped, and the run stops.
TEST_F(ModelReportLimits, TooManyRows) {
  using namespace kxkvcom1;
  allst("p", 1, e);
  numst = 1;
  ssz(1) = 1100000000;
  allvc(1, e);
  numvc = 1;
  vcstat(1) = "o";
  vcnind(1) = 0;
  alleq(2, e);
  numeq = 2;
  alleqs(2, e);
  eqnind(1) = eqnind(2) = 1;
  eqstnp(1) = 1, eqstnp(2) = 2;
  eqstn(1) = eqstn(2) = 1;
  eqstat(1) = eqstat(2) = "c";
  std::int32_t a = 0, b = 0, c = 0;
  double x = 0, y = 0, z = 0;
  EXPECT_EQ(exit_code_of([&] { kvapr2("kv", true, false, a, b, c, x, y, z, e); }), 1);
  EXPECT_TRUE(said("%% It seems that there are more than 2147483647 rows ")) << out();
  EXPECT_TRUE(said("E-Too many rows")) << out();
  // Without the equation system nothing is worked out.
  clear_output();
  a = b = c = 5;
  kvapr2("kv", false, false, a, b, c, x, y, z, e);
  EXPECT_EQ(a + b + c, 0);
  EXPECT_EQ(out(), "");
}

}  // namespace VZ_TEST_FILE
}  // namespace
