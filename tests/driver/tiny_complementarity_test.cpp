// A simulation with a complementarity, on the model program of the kit's floor-price model
// (tests/tiny_program/tiny_cp_program.cpp), run as a separate process on data and Command files
// written here. The price paid FP(c,r) follows the market value VALUE(c,r) but never falls below
// 8, so after a shock of s percent to VALUE the exact answers are
//   VALUE'(c,r) = VALUE(c,r) * (1 + s(c,r)/100),  FP'(c,r) = max(VALUE'(c,r), 8),
//   CEXP'(c,r) = FP'(c,r) - VALUE'(c,r),
// and, the shock being applied as a straight line in the levels, a component whose value falls
// through 8 does so when the fraction t = (8/VALUE - 1) / (s/100) of the shock has been applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

constexpr std::int32_t ncom = 2, nreg = 3, ncomp = ncom * nreg;
constexpr double floor_price = 8.0;
// Base values and shocks of VALUE(c,r), c fastest: components 1, 3 and 5 fall through the floor
// (at t = 2/3, 0.8 and 5/9 of the shock), components 2, 4 and 6 stay above it.
const std::vector<double> base = {10, 10, 10, 12, 10, 10};
const std::vector<double> shocks = {-30, -10, -25, -20, -36, -15};

double after(std::size_t k) { return base[k] * (1.0 + shocks[k] / 100.0); }
// The fraction of the shock at which component k reaches the floor (none: -1).
double crossing(std::size_t k) {
  const double t = (floor_price / base[k] - 1.0) / (shocks[k] / 100.0);
  return t > 0.0 && t < 1.0 ? t : -1.0;
}

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

class TinyComplementarity : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    write_data(0.5F);
  }
  // The data file, with the price's elasticity to the value.
  void write_data(float elasticity) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "data.har").string());
    const std::vector<modelkit::ha_out::dimension> dims = {{"COM", {"food", "fibre"}},
                                                           {"REG", {"r001", "r002", "r003"}}};
    out.texts("REG", {"r001", "r002", "r003"}, 12, "Regions");
    out.texts("COM", {"food", "fibre"}, 12, "Commodities");
    const std::vector<float> value(base.begin(), base.end());
    out.reals("VAL", value, dims, "VALUE", "VALUE");
    out.reals("ELAS", {elasticity}, {}, "ELAS", "ELAS");
    out.reals("FPRC", value, dims, "FPRICE", "FPRICE");
    out.reals("CEXP", std::vector<float>(ncomp, 0.0F), dims, "CEXP", "CEXP");
    out.close();
  }

  // The accurate run's method and steps.
  static std::string command_file(const std::string& solution) {
    std::ostringstream s;
    s << "verbal description = a floor price ;\n"
      << "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
      << "exogenous p_VALUE ;\nrest endogenous ;\n"
      << solution
      << "complementarity steps_approx_run = 4 ;\ncomplementarity redo_steps = yes ;\n"
      << "complementarity redo_step_min_fraction = 0.1 ;\n"
      << "shock p_VALUE = -30 -10 -25 -20 -36 -15 ;\n";
    return s.str();
  }

  int run(const std::string& cmf, const std::vector<std::string>& words = {}) {
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny_cp";
    std::vector<std::string> args{binary.string(), "-cmf", "case.cmf", "-los", "run.log"};
    args.insert(args.end(), words.begin(), words.end());
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log() { return slurp(dir() / "run.log"); }

  // The values of a real header of one dimension of the Solution file.
  std::vector<double> solution(const std::string& name) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / "case.sl4").string(), true);
    std::vector<double> v;
    if (har_files::file_has_header(u, name)) {
      vz_header_interface::header_facts f;
      vz_header_interface::get_header_info(u, name, std::nullopt, f);
      const vz::ha::test::real_header h = vz::ha::test::read_real_header(u, name, {f.dims.at(0)});
      v.assign(h.values.begin(), h.values.end());
    }
    vz::ha::test::close_har(u);
    vzunit("end", u, e);
    return v;
  }

  std::vector<float> header(const std::string& file, const std::string& name, std::vector<std::int64_t> dims) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / file).string(), true);
    const vz::ha::test::real_header h = vz::ha::test::read_real_header(u, name, dims);
    vz::ha::test::close_har(u);
    return h.values;
  }
};

// The numbers of a log line pattern, in order.
std::vector<double> numbers_after(const std::string& text, const std::string& pattern) {
  std::vector<double> v;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    v.push_back(std::strtod((*it)[1].str().c_str(), nullptr));
  return v;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The approximate run (4 Euler steps of 0.25): the first step with a state change is the third
// (0.5 to 0.75), where components 5 and 1 cross at fractions 2/9 and 2/3 of it; the step is redone
// to end just past the first crossing. Every crossing then ends a redone step, 1E-4 of the step
// first tried after it. The accurate run fixes the price paid at the floor where the approximate
// run ended there, and its result respects the bound; the SLC file holds the states. The accurate
// run takes the Command file's method: two Euler steps, or Gragg's method with extrapolation.
TEST_F(TinyComplementarity, TheApproximateRunFindsEachCrossingAndTheAccurateRunRespectsTheFloor) {
  for (const char* solution : {"method = euler ;\nsteps = 2 ;\n", "method = gragg ;\nsteps = 2 4 6 ;\n"}) {
    SCOPED_TRACE(solution);
    ASSERT_EQ(run(command_file(solution)), 0) << log();
    const std::string text = log();
    EXPECT_NE(text.find("===> Beginning approximate complementarity run (4-step Euler)."), std::string::npos);
    EXPECT_NE(text.find("===> Beginning accurate complementarity calculation."), std::string::npos);

    // The first state changes reported: those of the third step, before its redo.
    const std::vector<double> fractions = numbers_after(text, R"(Occurs after ([0-9.Ee+-]+) part of the step)");
    ASSERT_GE(fractions.size(), 2u);
    const double len = 0.25, start = 0.5;
    std::vector<double> first_two = {fractions[0], fractions[1]};
    std::sort(first_two.begin(), first_two.end());
    EXPECT_NEAR(first_two[0], (crossing(4) - start) / len, 1.0e-5);
    EXPECT_NEAR(first_two[1], (crossing(0) - start) / len, 1.0e-5);
    EXPECT_EQ(text.find("State change"), text.find("State change from 2 to 1", text.find("pass number 3 of")));

    // Every redone step ends just past a crossing: at t + 1E-4 of the step first tried (0.25 or, when
    // that was cut to end the run, less), and each crossing ends one.
    const std::vector<double> redone_ends =
        numbers_after(text, R"(Will have done ([0-9.Ee+-]+) by the end of this \(redone\) step)");
    std::vector<double> crossings;
    for (std::size_t k = 0; k < base.size(); ++k)
      if (crossing(k) > 0.0) crossings.push_back(crossing(k));
    std::sort(crossings.begin(), crossings.end());
    ASSERT_EQ(redone_ends.size(), crossings.size()) << text;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      EXPECT_GT(redone_ends[i], crossings[i]) << i;
      EXPECT_LT(redone_ends[i], crossings[i] + len * 1.0e-4 + 1.0e-6) << i;
    }

    // The accurate run's result: the closed form, the floor held to the tolerance (2E-5, relative).
    const std::vector<float> value = header("case-data.upd", "VAL", {ncom, nreg});
    const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
    const std::vector<float> cexp = header("case-data.upd", "CEXP", {ncom, nreg});
    ASSERT_EQ(fp.size(), base.size());
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_NEAR(value[k], after(k), 1.0e-5 * after(k)) << k;
      EXPECT_NEAR(fp[k], want, 2.0e-5 * want) << k;
      EXPECT_GE(fp[k], floor_price * (1.0 - 2.0e-5)) << k;
      EXPECT_NEAR(cexp[k], want - after(k), 1.0e-4) << k;
    }

    // The SLC file: per component its states before and after, the price paid and the expression
    // before and after, and the floor.
    const std::vector<float> slc = header("case.slc", "C001", {ncom, nreg, 8});
    ASSERT_EQ(slc.size(), 8u * ncomp);
    auto at = [&](std::size_t k, std::size_t block) { return static_cast<double>(slc[k + block * ncomp]); };
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_EQ(at(k, 0), 2.0) << k;
      EXPECT_EQ(at(k, 1), crossing(k) > 0.0 ? 1.0 : 2.0) << k;
      EXPECT_NEAR(at(k, 2), base[k], 1.0e-6) << k;
      EXPECT_NEAR(at(k, 3), want, 2.0e-5 * want) << k;
      EXPECT_NEAR(at(k, 4), 0.0, 1.0e-6) << k;
      EXPECT_NEAR(at(k, 5), want - after(k), 1.0e-4) << k;
      EXPECT_EQ(at(k, 6), floor_price) << k;
      EXPECT_EQ(at(k, 7), floor_price) << k;
    }
  }
}

// Each subinterval has its approximate and accurate run, the accurate one starting from the
// data at the subinterval's start; automatic accuracy redoes the pair. The result is the closed
// form and the SLC file holds the states over the whole simulation.
TEST_F(TinyComplementarity, SeveralSubintervalsAndAutomaticAccuracy) {
  for (const char* solution : {"method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n",
                               "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"}) {
    SCOPED_TRACE(solution);
    ASSERT_EQ(run(command_file(solution)), 0) << log();
    const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
    const std::vector<float> cexp = header("case-data.upd", "CEXP", {ncom, nreg});
    const std::vector<float> slc = header("case.slc", "C001", {ncom, nreg, 8});
    ASSERT_EQ(fp.size(), base.size());
    ASSERT_EQ(slc.size(), 8u * ncomp);
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_NEAR(fp[k], want, 2.0e-5 * want) << k;
      EXPECT_NEAR(cexp[k], want - after(k), 1.0e-4) << k;
      EXPECT_EQ(slc[k], 2.0F) << k;
      EXPECT_EQ(slc[k + ncomp], crossing(k) > 0.0 ? 1.0F : 2.0F) << k;
    }
  }
}

// A closure that makes the complementarity's variable exogenous is refused at the first step,
// with the count of such components.
TEST_F(TinyComplementarity, AnExogenousComplementarityVariableIsRefused) {
  std::string cmf = command_file("method = euler ;\nsteps = 2 ;\n");
  cmf.replace(cmf.find("exogenous p_VALUE ;"), 19, "exogenous c_FP ;");
  cmf.replace(cmf.find("shock p_VALUE"), 13, "shock c_FP");
  EXPECT_EQ(run(cmf), 1);
  const std::string text = log();
  EXPECT_NE(text.find("However, 6 such components are exogenous."), std::string::npos) << text;
  EXPECT_NE(text.find("E-Problem with closure/shocks and complementarities"), std::string::npos);
}

// Subtotals with a complementarity, one per commodity's shocks. With the price proportional to the
// value (elasticity 1) every result moves linearly with the shocks in the levels, so that each
// commodity's part of a result is that commodity's part of its change in the levels:
//   p_VALUE(c,r), p_PRICE(c,r): the shock s(c,r), in the subtotal of c only;
//   p_TOTAL(r): 100 (VALUE'(c,r) - VALUE(c,r)) / TOTAL(r) in the subtotal of c, summing to the total;
//   c_FP(c,r) = FP' - FP, c_CEXP(c,r) = CEXP' - CEXP: in the subtotal of c only.
// Done on the approximate run (the default), whose steps end just past the crossings of the floor
// (1E-4 of a step; no shorter redone step is refused here), the subtotals are these, and they add up
// to the accurate run's total. Done on the accurate run, the price paid of a component that a
// subinterval ends at the floor is shocked there to the floor, a shock of no subtotal: its
// subtotals are the value's change up to the start of that subinterval, and those of the
// expenditure the difference from the value's whole change. "complementarity approx_as_subtot"
// adds the approximate run's whole solution as the first or the last subtotal.
TEST_F(TinyComplementarity, SubtotalsOfEachCommodityAddUpToTheTotal) {
  write_data(1.0F);
  const std::string subtotals = "subtotal p_VALUE(\"food\",REG) = food ;\nsubtotal p_VALUE(\"fibre\",REG) = fibre ;\n";
  struct subtotal_case {
    std::string method;
    std::int32_t subintervals;  // 0: automatic accuracy
    std::string statements;
    bool on_approximate_run;
    std::int32_t whole_at;  // the subtotal holding the approximate run's whole solution (0: none)
  };
  const std::string gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
  const std::string approximate = "complementarity subtotals = approximate ;\n", accurate =
                                      "complementarity subtotals = accurate ;\n";
  const std::vector<subtotal_case> cases = {
      {gragg, 1, "", true, 1},
      {gragg, 1, approximate + "complementarity approx_as_subtot = no ;\n", true, 0},
      {gragg, 1, "complementarity approx_as_subtot = last ;\n", true, 3},
      {gragg, 1, accurate, false, 0},
      {gragg + "subintervals = 2 ;\n", 2, "", true, 1},
      {gragg + "subintervals = 2 ;\n", 2, accurate, false, 0},
      {gragg + "automatic accuracy = yes ;\n", 0, approximate, true, 1}};
  for (const subtotal_case& c : cases) {
    SCOPED_TRACE(c.method + c.statements);
    std::string cmf = command_file(c.method + subtotals + c.statements);
    cmf.replace(cmf.find("redo_step_min_fraction = 0.1"), 28, "redo_step_min_fraction = 0");
    ASSERT_EQ(run(cmf), 0) << log();
    const std::vector<double> total = solution("CUMS");
    const std::int32_t count = c.whole_at == 0 ? 2 : 3;
    EXPECT_NE(log().find(" (Number of subtotal columns is " + std::to_string(count) + ".)"), std::string::npos);
    std::vector<std::vector<double>> by(2);  // food's and fibre's subtotals
    std::vector<double> whole;
    for (std::int32_t k = 1, commodity = 0; k <= count; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "%03dS", k);
      (k == c.whole_at ? whole : by[static_cast<std::size_t>(commodity++)]) = solution(name);
    }
    // The retained results, c fastest: p_TOTAL (3), then p_PRICE, c_FP and c_CEXP (6 each).
    ASSERT_EQ(total.size(), 21u) << log();
    for (const auto& v : by) ASSERT_EQ(v.size(), total.size());
    if (c.whole_at != 0) { ASSERT_EQ(whole.size(), total.size()); }
    const double tol = 1.0e-4;
    for (std::size_t k = 0; k < base.size(); ++k) {
      SCOPED_TRACE(k);
      const std::size_t com = k % ncom, reg = k / ncom, other = 1 - com;
      const double value_change = after(k) - base[k], fp_change = std::max(after(k), floor_price) - base[k];
      double region_total = 0.0;
      for (std::size_t j = 0; j < ncom; ++j) region_total += base[reg * ncom + j];
      // The part of the price paid's change that a subtotal holds: all of it, or for a component
      // that the accurate run holds at the floor the value's change up to the start of the
      // subinterval in which it reaches the floor.
      double fp_part = fp_change;
      if (!c.on_approximate_run && crossing(k) > 0.0) {
        const double start = std::floor(crossing(k) * c.subintervals) / c.subintervals;
        fp_part = value_change * start;
      }
      const std::size_t price = 3 + k, fp = 9 + k, cexp = 15 + k;
      EXPECT_NEAR(by[com][reg], 100.0 * value_change / region_total, tol * 100.0);
      EXPECT_NEAR(by[com][price], shocks[k], tol * 100.0);
      EXPECT_NEAR(by[com][fp], fp_part, tol * base[k]);
      EXPECT_NEAR(by[com][cexp], fp_part - value_change, tol * base[k]);
      for (const std::size_t r : {price, fp, cexp}) EXPECT_EQ(by[other][r], 0.0) << r;
      // The total is the closed form; the subtotals add up to it but for the shock to the floor.
      EXPECT_NEAR(total[price], shocks[k], 1.0e-5 * 100.0);
      EXPECT_NEAR(total[fp], fp_change, 1.0e-5 * base[k]);
      EXPECT_NEAR(total[cexp], fp_change - value_change, 1.0e-5 * base[k]);
      for (const std::size_t r : {price, fp, cexp}) {
        const double floor_shock = r == price ? 0.0 : fp_change - fp_part;
        EXPECT_NEAR(by[0][r] + by[1][r] + floor_shock, total[r], tol * base[k]) << r;
        if (c.whole_at != 0) { EXPECT_NEAR(whole[r], total[r], tol * base[k]) << r; }
      }
    }
    for (std::size_t r = 0; r < 3; ++r) EXPECT_NEAR(by[0][r] + by[1][r], total[r], tol * 100.0) << r;
  }
}

// With two servants doing the accurate run's second and third calculations (the approximate run
// is the master's alone), the results, the subtotals (done on the approximate run) and the
// updated data are those of the run without servants, bit for bit.
TEST_F(TinyComplementarity, ServantsGiveTheSameResults) {
  const std::string cmf = command_file("method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"
                                       "subtotal p_VALUE(\"food\",REG) = food ;\n");
  ASSERT_EQ(run(cmf), 0) << log();
  const std::vector<double> total = solution("CUMS"), whole = solution("001S"), food = solution("002S");
  const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
  ASSERT_EQ(run(cmf + "servants = 2 ;\n"), 0) << log();
  EXPECT_NE(log().find("[Servant to do multi-step calculation 3 started"), std::string::npos);
  EXPECT_EQ(solution("CUMS"), total);
  EXPECT_EQ(solution("001S"), whole);
  EXPECT_EQ(solution("002S"), food);
  EXPECT_EQ(header("case-data.upd", "FPRC", {ncom, nreg}), fp);
  ASSERT_EQ(total.size(), 21u);
}

// The statements "pivots keep adding MA48" and "pivots modify MA48" reach the classic solver
// ("OrvanteLU = no ;"), which reuses the pivots of an earlier step while the left-hand side has no
// entry where that step's had none. Each component that crosses the floor in the approximate run
// moves its E_COMP entry from c_CEXP's column to c_FP's: one pass per crossing has an entry in a
// new position, and at each the solver either gives up the reuse (a new analysis follows) or
// rewrites the stored pivot information to take the entry in (a refactorisation only). The first
// passes of the approximate and of the accurate run are analysed in any case. Keeping adding, the
// solver gives the new analysis the earlier pivot matrix and the new entries, so that the LHS
// grows by one entry at each give-up; not keeping adding, the analysis takes the step's own LHS.
// Answered no, "pivots modify MA48" has the new entries neither classified against the blocks of
// the permuted pivot matrix nor taken in; answered above, an entry inside a diagonal block makes
// the solver give up. Debug switch 47 has the solver say which strategies are in force; with 169 an
// entry below the diagonal of a triangular block may be taken in. Without the statements the solver
// keeps adding and modifies where it can: the answers yes change nothing.
TEST_F(TinyComplementarity, ThePivotStatementsReachTheClassicSolver) {
  std::size_t crossed = 0;
  for (std::size_t k = 0; k < base.size(); ++k)
    if (crossing(k) > 0.0) ++crossed;
  ASSERT_EQ(crossed, 3u);
  struct report {
    std::size_t analyses, refactorised_modified, gave_up, classified, kept_adding_note, keep_adding_off_note,
        release9_note, modify_in_or_above_note, modify_above_only_note, triangular_refusals, in_block_refusals;
    std::vector<double> lhs_grown_from, lhs_grown_to;  // the LHS of each give-up and its enlargement
    std::vector<double> in_blocks;  // per classified pass, its new entries inside diagonal blocks
    std::vector<double> cums;
  };
  const auto run_with = [&](const std::string& statements, std::vector<std::string> words) {
    SCOPED_TRACE(statements + (words.empty() ? "" : " " + words.back()));
    const std::string cmf = command_file("method = gragg ;\nsteps = 2 4 6 ;\nOrvanteLU = no ;\n" + statements);
    words.insert(words.begin(), "-deb=47");
    report r{};
    EXPECT_EQ(run(cmf, words), 0) << log();
    const std::string text = log();
    r.analyses = count_of(text, "[Calling MA48AG with LHSNZ=");
    r.refactorised_modified = count_of(text, "as part of modifying pivots for reuse.)");
    EXPECT_EQ(count_of(text, "[Calling MA48B with JOB=1 - partial reuse of pivots]"), r.refactorised_modified);
    r.gave_up = count_of(text, "(Unable to reuse pivots - one entry in new position)");
    r.classified = count_of(text, "\"new\" entries above the diagonal blocks.");
    r.kept_adding_note = count_of(text, "[Release 10 reuse of pivots idea - always increase");
    r.keep_adding_off_note = count_of(text, "** KeepAddingToRUPivLHSMA48 is false. **");
    r.release9_note = count_of(text, "** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false");
    r.modify_in_or_above_note = count_of(text, "\"new\" entries are in or above diagonal of");
    r.modify_above_only_note = count_of(text, "\"new\" entries are above (but not IN) diagonal of");
    r.triangular_refusals = count_of(text, "would be no longer triangular.]");
    r.in_block_refusals = count_of(text, "[Not reusing pivots since are \"new\" entries in");
    r.lhs_grown_from = numbers_after(text, R"(from ([0-9]+) to [0-9]+ to assist in reusing pivots\.\))");
    r.lhs_grown_to = numbers_after(text, R"(to ([0-9]+) to assist in reusing pivots\.\))");
    r.in_blocks = numbers_after(text, R"(Are ([0-9]+) "new" entries in the diagonal blocks\.)");
    // Whatever the strategy, one pass per crossing has an entry in a new position, and the result
    // is the closed form.
    EXPECT_EQ(r.gave_up + r.refactorised_modified, crossed) << text;
    EXPECT_EQ(r.analyses, 2 + r.gave_up) << text;
    const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
    EXPECT_EQ(fp.size(), base.size());
    for (std::size_t k = 0; k < fp.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_NEAR(fp[k], want, 2.0e-5 * want) << k;
    }
    r.cums = solution("CUMS");
    EXPECT_EQ(r.cums.size(), 21u);
    return r;
  };
  // Keeping adding, the k-th give-up analyses the step's LHS and the k entries it met in new
  // positions: that give-up's and the earlier ones' (a step's LHS has the same count throughout the
  // approximate run).
  const auto grown = [](const report& r) {
    std::vector<double> v;
    for (std::size_t k = 1; k <= r.lhs_grown_from.size(); ++k)
      v.push_back(r.lhs_grown_from[k - 1] + static_cast<double>(k));
    return v;
  };
  const std::string keep_yes = "pivots keep adding MA48 = yes ;\n", keep_no = "pivots keep adding MA48 = no ;\n";
  const std::string modify_yes = "pivots modify MA48 = yes ;\n", modify_no = "pivots modify MA48 = no ;\n",
                    modify_above = "pivots modify MA48 = above ;\n";

  // Without the statements: keep adding, and classify the new entries to modify the pivots.
  const report plain = run_with("", {});
  EXPECT_GT(plain.kept_adding_note, 0u);
  EXPECT_EQ(plain.keep_adding_off_note + plain.release9_note + plain.modify_above_only_note, 0u);
  EXPECT_GT(plain.modify_in_or_above_note, 0u);
  EXPECT_EQ(plain.lhs_grown_to, grown(plain));
  // Here the first new entry lies below the diagonal of a triangular block, which is never
  // modified: a give-up.
  EXPECT_GT(plain.triangular_refusals, 0u);
  EXPECT_EQ(plain.gave_up, crossed);

  // Both answered yes: the same run, bit for bit.
  const report yes = run_with(keep_yes + modify_yes, {});
  EXPECT_EQ(yes.cums, plain.cums);
  EXPECT_EQ(yes.analyses, plain.analyses);
  EXPECT_EQ(yes.gave_up, plain.gave_up);
  EXPECT_EQ(yes.triangular_refusals, plain.triangular_refusals);
  EXPECT_EQ(yes.lhs_grown_to, plain.lhs_grown_to);
  EXPECT_EQ(yes.kept_adding_note, plain.kept_adding_note);
  EXPECT_EQ(yes.modify_in_or_above_note, plain.modify_in_or_above_note);

  // Not keeping adding: each give-up analyses the step's own LHS.
  const report keep_off = run_with(keep_no, {});
  EXPECT_EQ(keep_off.kept_adding_note, 0u);
  EXPECT_GT(keep_off.keep_adding_off_note, 0u);
  EXPECT_EQ(keep_off.release9_note, 0u);
  EXPECT_GT(keep_off.gave_up, 0u);
  EXPECT_TRUE(keep_off.lhs_grown_to.empty());

  // Not modifying: no new entry classified or taken in; every one a give-up, keeping adding.
  const report modify_off = run_with(modify_no, {});
  EXPECT_EQ(modify_off.modify_in_or_above_note + modify_off.modify_above_only_note, 0u);
  EXPECT_EQ(modify_off.classified + modify_off.triangular_refusals + modify_off.in_block_refusals, 0u);
  EXPECT_EQ(modify_off.refactorised_modified, 0u);
  EXPECT_EQ(modify_off.gave_up, crossed);
  EXPECT_EQ(modify_off.lhs_grown_to, grown(modify_off));
  EXPECT_EQ(modify_off.lhs_grown_to.size(), crossed);

  // Neither: the strategy of reusing only an unchanged pattern.
  const report neither = run_with(keep_no + modify_no, {});
  EXPECT_GT(neither.release9_note, 0u);
  EXPECT_EQ(neither.kept_adding_note + neither.keep_adding_off_note + neither.modify_in_or_above_note, 0u);
  EXPECT_EQ(neither.gave_up, crossed);
  EXPECT_EQ(neither.analyses, 2 + crossed);
  EXPECT_TRUE(neither.lhs_grown_to.empty());

  // Entries below the diagonal of triangular blocks allowed (169): the pivots are modified and no
  // new analysis is needed, unless the statement forbids it.
  const report plain169 = run_with("", {"-deb=169"});
  EXPECT_GT(plain169.refactorised_modified, 0u);
  EXPECT_LT(plain169.analyses, 2 + crossed);
  ASSERT_FALSE(plain169.in_blocks.empty());
  const report modify_off169 = run_with(modify_no, {"-deb=169"});
  EXPECT_EQ(modify_off169.refactorised_modified, 0u);
  EXPECT_EQ(modify_off169.analyses, 2 + crossed);
  // Answered above: the first new entry, which lies inside a diagonal block (the runs are the same
  // up to it), is not taken in, and no pivot information is modified with an entry in a block.
  EXPECT_GT(plain169.in_blocks.front(), 0.0);
  const report above169 = run_with(modify_above, {"-deb=169"});
  EXPECT_GT(above169.modify_above_only_note, 0u);
  EXPECT_EQ(above169.modify_in_or_above_note, 0u);
  EXPECT_GT(above169.in_block_refusals, 0u);
  EXPECT_GT(above169.gave_up, 0u);
  for (const double n : above169.in_blocks) EXPECT_EQ(n, 0.0);
}

}  // namespace VZ_TEST_FILE
}  // namespace
