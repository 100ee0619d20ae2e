// The shock statements of a Command file on the kit's example instances: the order in which they
// are taken, lists with repeat counts, Additional and Target shocks, final levels and rate%
// changes of levels values, values from text files, headers, slices and coefficients, "select
// from"; and a table of the statements the run refuses, with their messages and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "closure/closure_tables.hpp"
#include "memory/dxinc5.hpp"
#include "closure/named_components.hpp"
#include "closure/shock_statements.hpp"
#include "command/option_settings.hpp"
#include "core/ftext.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "ha_out.hpp"
#include "instance_files.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "shock_support.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;
using floats = std::vector<float>;

using program = vz::test::program;
const program& agrolat = vz::test::agrolat_program;
const program& ghg = vz::test::ghg_program;

class ShockStatements : public vz::test::KitShocks {};

floats many(std::size_t n, float v) { return floats(n, v); }
floats range(int from, int to, float scale = 1.0F) {
  floats v;
  for (int k = from; k <= to; ++k) v.push_back(scale * static_cast<float>(k));
  return v;
}

// One case of the table below: the statements (after the kit's closure and "extra" closure
// statements), the variable looked at, its shocks in list order, its shocked components (all of
// them when empty) and texts of the echo that must appear in this order.
struct statement_case {
  const program* prog;
  const char* statements;
  const char* var;
  floats shocks;
  std::vector<std::int32_t> comps;
  std::vector<const char*> echoes;
  const char* extra = "";
};

TEST_F(ShockStatements, TableOfStatementsListsMarksAndEchoes) {
  shock_file();
  write_file("four.txt", "4 real ;\n1 2 3 4\n");
  // rate% 10 on a power of 1.2: the rate 20 % becomes 22 %, the power 1.22, the shock 1.6667 %.
  const floats pc = many(17, 100.0F * (1.22F / 1.2F - 1.0F));
  const statement_case cases[] = {
      {&agrolat, "change p_POP 1 = 5 ;\nshock p_POP 2 = 1 ;\n", "p_POP", {5.0F, 1.0F}, {1, 2},
       {"  Component 2,  value 1.000000", "\n  CHANGE STATEMENTS\n", "Change values:", " Component 1,  value 5.000000"}},
      {&agrolat, "shock p_POP 1-4 = 3*1.5 2.0 ;\n", "p_POP", {1.5F, 1.5F, 1.5F, 2.0F}, {1, 2, 3, 4},
       {" Component 1, value 1.500000 ;  component 2, value 1.500000",
        " Component 3, value 1.500000 ;  component 4, value 2.000000"}},
      {&agrolat, "tshock p_POP 2 = 7 ;\nashock p_POP 1 = 10 ;\nshock p_POP 1-2 = uniform 10 ;\n", "p_POP",
       {21.0F, 7.0F}, {1, 2},
       {"  All 2 are equal to 10.00000", "\n  ADDITIONAL SHOCKS (ashocks)\n",
        "(Accumulated shock for component number 1 of\n   variable \"p_POP\" is 21.00000.)",
        "\n  TARGET SHOCKS (tshocks)\n",
        "(Target shock of 7.000000 for component number 2 of\n   variable \"p_POP\" overrides other shock to this.)"}},
      {&agrolat, "final_level p_POP 3 = 110 ;\n", "p_POP", {10.0F}, {3}, {"Final Level values:", " Component 3,  value 110.0000"}},
      {&agrolat, "shock p_INC_PC = rate% 10 ;\n", "p_INC_PC", pc, {}, {"Rate% values:", "  All 17 are equal to 10.00000"}},
      {&agrolat, "shock p_POP 2-5 = file four.txt ;\n", "p_POP", {1.0F, 2.0F, 3.0F, 4.0F}, {2, 3, 4, 5},
       {" Component 2, value 1.000000 ;  component 3, value 2.000000"}},
      {&agrolat, "shock p_INC_PC = file s.har header \"R17\" ;\n", "p_INC_PC", range(1, 17), {}, {}},
      {&agrolat, "shock p_MIN_CAL = file s.har header \"SLC\" slice \"y2030\" ;\n", "p_MIN_CAL", range(200, 216), {}, {}},
      {&agrolat, "shock p_POP = coefficient POP ;\n", "p_POP", many(17, 100.0F), {}, {"  All 17 are equal to 100.0000"}},
      {&agrolat, "shock p_INC_PC = select from coefficient POP ;\n", "p_INC_PC", many(14, 100.0F), {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {},
       "swap p_INC_PC 1-3 = p_CALORIES 1-3 ;\n"},
      {&agrolat, "Shock p_POP 3 1 = Uniform 2 ;\n", "p_POP", {2.0F, 2.0F}, {1, 3}, {"  All 2 are equal to 2.000000"}},
      {&agrolat, "SHOCK p_INC_PC 2 = RATE% -100 ;\n", "p_INC_PC", {100.0F * (1.0F / 1.2F - 1.0F)}, {2},
       {"Rate% values:", "Shock values (percent changes):"}},
      {&ghg, "shock p_POP 2 4 = 0 3 ;\n", "p_POP", {0.0F, 3.0F}, {2, 4}, {" Component 2, value 0.000000 ;  component 4, value 3.000000"}},
  };
  for (const statement_case& c : cases) {
    use(*c.prog);
    ASSERT_EQ(run(c.statements, c.extra), 0) << c.statements << out();
    const floats got = shocks_of(c.var);
    ASSERT_EQ(got.size(), c.shocks.size()) << c.statements;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], c.shocks[k], 1e-5 * std::max(1.0F, std::fabs(c.shocks[k]))) << c.statements << " " << k;
    // The shocked components, and the marks: 'y' on exactly those components of the variable.
    const std::int32_t v = var(c.var);
    std::vector<std::int32_t> comps = c.comps;
    if (comps.empty()) {
      comps.resize(static_cast<std::size_t>(dxinc1::cvcncp(v)));
      std::iota(comps.begin(), comps.end(), 1);
    }
    EXPECT_EQ(shocked_of(c.var), comps) << c.statements;
    std::int32_t before = 0;
    for (std::int32_t u = 1; u < v; ++u) before += dxinc1::cvcncp(u);
    for (std::int32_t k = 1; k <= dxinc1::cvcncp(v); ++k) {
      const bool shocked = std::find(comps.begin(), comps.end(), k) != comps.end();
      EXPECT_EQ(dxinc5::sbset1(before + k), shocked ? 'y' : 'n') << c.statements << " component " << k;
    }
    std::size_t from = 0;
    for (const char* echo : c.echoes) {
      const std::size_t p = out().find(echo, from);
      EXPECT_NE(p, std::string::npos) << c.statements << "echo: " << echo << "\n" << out();
      if (p != std::string::npos) from = p + 1;
    }
  }
}

TEST_F(ShockStatements, KeywordOrderAndRepeatCounts) {
  ASSERT_EQ(run("change s_QWATSRFgl 2 = 5 ;\n"
                "ashock p_POP 1 = 1 ;\n"
                "shock p_POP = 3*1.5 2.0 13*0.5 ;\n"),
            0)
      << out();
  EXPECT_EQ(dxinc5::tshock, 18);
  floats pop{1.5F, 1.5F, 1.5F, 2.0F};
  pop.resize(17, 0.5F);
  pop[0] = 2.515F;  // 1.5 % then 1 % more
  EXPECT_NEAR(shocks_of("p_POP")[0], pop[0], 1e-5);
  pop[0] = shocks_of("p_POP")[0];
  EXPECT_EQ(shocks_of("p_POP"), pop);
  EXPECT_EQ(shocks_of("s_QWATSRFgl"), floats{5.0F});
  EXPECT_EQ(shocked_of("s_QWATSRFgl"), std::vector<std::int32_t>{2});
  // "shock" first, then "change", then "ashock"; headers before their first statement.
  ASSERT_NE(at(" Component 3, value 1.500000 ;  component 4, value 2.000000"), std::string::npos) << out();
  EXPECT_LT(at(" Component 3, value 1.500000"), at("CHANGE STATEMENTS"));
  EXPECT_LT(at("CHANGE STATEMENTS"), at("ADDITIONAL SHOCKS (ashocks)"));
  EXPECT_TRUE(has("\n  CHANGE STATEMENTS\n  -----------------\n"));
  EXPECT_TRUE(has("(Accumulated shock for component number 1 of\n   variable \"p_POP\" is 2.515000.)")) << out();
  EXPECT_TRUE(has("Change values:"));
  EXPECT_TRUE(has(" (All components of 'p_POP' chosen to be shocked.)")) << out();
  // The shocked-component list: s_QWATSRFgl is partly shocked.
  EXPECT_EQ(dxinc5::tshlst, 1);
  EXPECT_EQ(dxinc1::shcomp(var("p_POP")), 17);
}

TEST_F(ShockStatements, ComponentsOfOneVariableInComponentOrder) {
  ASSERT_EQ(run("shock p_POP 3 = 1 ;\nshock p_POP 1 = 2 ;\nshock p_INC_PC 2 = 4 ;\n"), 0) << out();
  EXPECT_EQ(shocked_of("p_POP"), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(shocks_of("p_POP"), (floats{2.0F, 1.0F}));
  EXPECT_EQ(shocks_of("p_INC_PC"), floats{4.0F});
}

TEST_F(ShockStatements, AdditionalAndTargetShocks) {
  ASSERT_EQ(run("shock p_POP 1 = 10 ;\nashock p_POP 1 = 5 ;\nshock p_POP 2 = 3 ;\ntshock p_POP 2 = 7 ;\n"
                "ashock p_POP 3 = 5 ;\nshock s_QWATSRFgl 1 = 10 ;\nashock s_QWATSRFgl 1 = 5 ;\n"),
            0)
      << out();
  EXPECT_NEAR(shocks_of("p_POP")[0], 15.5F, 1e-5);
  EXPECT_EQ(shocks_of("p_POP")[1], 7.0F);
  EXPECT_EQ(shocks_of("p_POP")[2], 5.0F);  // a new shock, nothing accumulated
  EXPECT_EQ(shocks_of("s_QWATSRFgl"), floats{15.0F});
  EXPECT_TRUE(has("(Target shock of 7.000000 for component number 2 of\n   variable \"p_POP\" overrides other shock to "
                  "this.)"))
      << out();
  EXPECT_FALSE(has("(Accumulated shock for component number 3"));
  EXPECT_TRUE(has("\n  TARGET SHOCKS (tshocks)\n"));
}

TEST_F(ShockStatements, EchoOfAccumulatedShocksStopsAfterTen) {
  ASSERT_EQ(run("shock p_POP = uniform 1 ;\nashock p_POP 1-11 = uniform 1 ;\n"), 0) << out();
  std::size_t lines = 0;
  for (std::size_t p = out().find("(Accumulated shock"); p != std::string::npos; p = out().find("(Accumulated shock", p + 1))
    ++lines;
  EXPECT_EQ(lines, 10u);
  EXPECT_TRUE(has("[Will No longer echo accumulated shock values for this shock statement.  Have already echoed 10 "
                  "values.]"));
  EXPECT_NEAR(shocks_of("p_POP")[10], 2.01F, 1e-5);
}

TEST_F(ShockStatements, LevelsValuesBecomeShocks) {
  ASSERT_EQ(run("final_level p_POP 1-3 = uniform 110 ;\nchange p_POP 4 = 5 ;\npercent_change p_POP 5 = 7 ;\n"
                "shock p_INC_PC = rate% 10 ;\n"),
            0)
      << out();
  const floats pop = shocks_of("p_POP");
  EXPECT_EQ(pop, (floats{10.0F, 10.0F, 10.0F, 5.0F, 7.0F}));
  for (const float v : shocks_of("p_INC_PC")) EXPECT_NEAR(v, 1.6667F, 1e-4);
  EXPECT_TRUE(has("Final Level values:\n   All 3 are equal to 110.0000")) << out();
  EXPECT_TRUE(has("Rate% values:"));
  EXPECT_TRUE(has("Shock values (percent changes):\n  Component 1, value 10.00000 ;  component 2, value 10.00000"))
      << out();
}

TEST_F(ShockStatements, AdditionalChangeCountsFromTheShockedLevel) {
  ASSERT_EQ(run("shock p_POP 1 = 10 ;\nachange p_POP 1 = 5 ;\n"), 0) << out();
  // 5 on a level of 110 is 4.5454 %, which with the 10 % makes 15 %.
  EXPECT_NEAR(shocks_of("p_POP")[0], 15.0F, 1e-4);
}

TEST_F(ShockStatements, LevelsOfEachComponentAndOfChangeVariables) {
  // p_P holds levels 2 + k (k from 0); its exogenous components are those of NFCOM, 4 to 6 of the
  // six commodities of a region: final level 12 of component 4 (level 5) is +140 %, a change of 3
  // of component 5 (level 6) +50 %.
  ASSERT_EQ(run("final_level p_P 4 = 12 ;\nchange p_P 5 = 3 ;\n"
                "percent_change s_QWATSRFgl 3 = 10 ;\nfinal_level s_QWATSRFgl 4 = 60 ;\nchange s_QWATSRFgl 5 = 2 ;\n"),
            0)
      << out();
  EXPECT_EQ(shocks_of("p_P"), (floats{140.0F, 50.0F}));
  EXPECT_EQ(shocks_of("s_QWATSRFgl"), (floats{5.0F, 10.0F, 2.0F}));
  EXPECT_TRUE(has("Shock values (changes):"));
}

TEST_F(ShockStatements, ValuesFromFiles) {
  shock_file();
  write_file("pop.txt", "! shocks of p_POP\n17 real row_order ;\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17\n");
  ASSERT_EQ(run("shock p_POP = file pop.txt ;\n"
                "shock p_INC_PC = file s.har header \"R17\" ;\n"
                "shock p_MIN_CAL = file s.har header\"SLC\" slice \"Y2030\" ;\n"
                "shock s_QWATSRFgl = file s.har header \"GRLW\" ;\n"),
            0)
      << out();
  EXPECT_EQ(shocks_of("p_POP"), range(1, 17));
  EXPECT_EQ(shocks_of("p_INC_PC"), range(1, 17));
  EXPECT_EQ(shocks_of("p_MIN_CAL"), range(200, 216));
  EXPECT_EQ(shocks_of("s_QWATSRFgl"), many(80, 3.0F));
  // The Header Array file stays open for its three statements.
  auto count = [this](const std::string& s) {
    std::size_t n = 0;
    for (std::size_t p = out().find(s); p != std::string::npos; p = out().find(s, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("existing file 's.har'"), 1u) << out();
}

// The element labels of a shock file's header are checked as a data file's are, by the same rule
// and the same check-on-read settings (here as the option statements leave them: "wfnn" by
// default): labels of the variable's set in another order, another set's, a set the model does not
// have; over the whole variable, its arguments, a slice, all of its components by number and
// "select from". A refusal names the file, the header, the set and the first element that differs;
// a warning says the same in the LOG and the values are read by position, as a data file's are.
TEST_F(ShockStatements, TheLabelsOfAShockFileAreCheckedAsADataFilesAre) {
  const auto el = vz::test::set_elements(*prog->m, *prog->inst);
  const std::vector<std::string>& reg = el[0];
  const std::vector<std::string>& nfcom = el[3];
  const std::vector<std::string>& mkt = el[10];
  ASSERT_EQ(reg.size(), 17u);
  ASSERT_EQ(mkt.size(), 17u);
  const std::vector<std::string> rev(reg.rbegin(), reg.rend());
  std::vector<std::string> nfcom_rev(nfcom.rbegin(), nfcom.rend());
  {
    modelkit::ha_out o(79, "l.har");
    const floats r17 = range(1, 17);
    o.reals("RORD", r17, {{"REG", reg}}, "POP", "in the set's order");
    o.reals("RREV", r17, {{"REG", rev}}, "POP", "reversed");
    o.reals("RMKT", r17, {{"MKT", mkt}}, "POP", "another set of the same size");
    o.reals("RXYZ", r17, {{"REGX", reg}}, "POP", "a set the model does not have");
    o.reals("SREV", range(1, 34), {{"REG", rev}, {"YR", {"y2020", "y2030"}}}, "MINCAL", "a slice reversed");
    o.reals("PORD", range(1, 51), {{"NFCOM", nfcom}, {"REG", reg}}, "P", "p_P over NFCOM x REG");
    o.reals("PREV", range(1, 51), {{"NFCOM", nfcom_rev}, {"REG", reg}}, "P", "NFCOM reversed");
    o.close();
    ASSERT_TRUE(o.error().empty()) << o.error();
  }
  const std::string where = "header 'RREV' of file 'l.har'";
  const std::string reversed = "element 1 of set 'REG' at argument 1 is '" + reg.back() + "' but expected '" + reg.front() + "'";
  struct Case {
    const char* chstel;
    std::string statement;
    int code;
    std::string named;   // the refusal's message, or the warning's line, holds this ("" for neither)
    floats values = {};  // the shocks of p_POP read (when not empty)
    const char* extra = "";
  };
  const std::vector<Case> cases{
      {"wfnn", "shock p_POP = file l.har header \"RORD\" ;", 0, "", range(1, 17)},
      {"wfny", "shock p_POP = file l.har header \"RORD\" ;", 0, "", range(1, 17)},
      {"wfnn", "shock p_POP = file l.har header \"RREV\" ;", 1, where + " (read as the shock values of p_POP): " + reversed},
      {"wfny", "shock p_POP = file l.har header \"RREV\" ;", 1, reversed},
      {"wfnn", "final_level p_POP = file l.har header \"RREV\" ;", 1,
       where + " (read as the final_level values of p_POP): " + reversed},
      {"wfnn", "shock p_POP 1-17 = file l.har header \"RREV\" ;", 1, reversed},
      {"wwnn", "shock p_POP = file l.har header \"RREV\" ;", 0, reversed, range(1, 17)},
      {"wnnn", "shock p_POP = file l.har header \"RREV\" ;", 0, "", range(1, 17)},
      {"wfnn", "shock p_POP = file l.har header \"RMKT\" ;", 0,
       "set 'MKT' at argument 1 but expected 'REG', its element 1 '" + mkt.front() + "' where '" + reg.front() +
           "' is expected",
       range(1, 17)},
      {"ffnn", "shock p_POP = file l.har header \"RMKT\" ;", 1, "set 'MKT' at argument 1 but expected 'REG'"},
      {"wfnn", "shock p_POP = file l.har header \"RXYZ\" ;", 0, "set 'REGX' is not a set of the model", range(1, 17)},
      {"ffnn", "shock p_POP = file l.har header \"RXYZ\" ;", 1, "set 'REGX' at argument 1 is not a set of the model"},
      {"wfnn", "shock p_MIN_CAL = file l.har header \"SREV\" slice \"y2030\" ;", 1,
       "header 'SREV' of file 'l.har' (read as the shock values of p_MIN_CAL): " + reversed},
      {"wfnn", "shock p_P(NFCOM,REG) = file l.har header \"PORD\" ;", 0, ""},
      {"wfnn", "shock p_P(NFCOM,REG) = file l.har header \"PREV\" ;", 1,
       "element 1 of set 'NFCOM' at argument 1 is '" + nfcom.back() + "' but expected '" + nfcom.front() + "'"},
      {"wfnn", "shock p_INC_PC = select from file l.har header \"RREV\" ;", 1, reversed, {},
       "swap p_INC_PC 1-3 = p_CALORIES 1-3 ;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement + " under " + c.chstel);
    before_statements = [&] { kvchel::chstel = c.chstel; };
    ASSERT_EQ(run(c.statement + "\n", c.extra), c.code) << out();
    if (c.code != 0) {
      EXPECT_TRUE(has("E:Check-on-read fatal error")) << out();
      EXPECT_TRUE(has("(The header is on file 'l.har'.)")) << out();
      EXPECT_NE(vz::run_cause::message().find(c.named), std::string::npos) << vz::run_cause::message();
      EXPECT_EQ(vz::run_cause::message().rfind("Check-on-read: header '", 0), 0u) << vz::run_cause::message();
      continue;
    }
    EXPECT_EQ(has("info mismatch reading from header"), !c.named.empty()) << out();
    if (!c.named.empty()) {
      EXPECT_TRUE(has(c.named + ".)")) << out();
      EXPECT_TRUE(has("of file 'l.har'")) << out();
    }
    if (!c.values.empty()) {
      EXPECT_EQ(shocks_of("p_POP"), c.values);
    }
  }
}

TEST_F(ShockStatements, ValuesFromCoefficients) {
  // P holds 2 + k (k from 0) over the six commodities and 17 regions; p_P is exogenous over NFCOM,
  // the commodities 4 to 6 of each region.
  ASSERT_EQ(run("shock p_POP = coefficient POP ;\nshock p_P(NFCOM,REG) = coefficient P(NFCOM,REG) ;\n"), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), many(17, 100.0F));
  floats p;
  for (int r = 0; r < 17; ++r)
    for (int c = 3; c < 6; ++c) p.push_back(2.0F + static_cast<float>(c + 6 * r));
  EXPECT_EQ(shocks_of("p_P"), p);
  // An element argument of the coefficient.
  ASSERT_EQ(run("shock p_POP = coefficient P(\"crops\",REG) ;\n"), 0) << out();
  floats pop;
  for (int r = 0; r < 17; ++r) pop.push_back(2.0F + 6.0F * static_cast<float>(r));
  EXPECT_EQ(shocks_of("p_POP"), pop);
}

TEST_F(ShockStatements, SelectFromOnAPartlyExogenousVariable) {
  // p_INC_PC 1-3 endogenous: its exogenous components are 4 .. 17.
  const std::string swap = "swap p_INC_PC 1-3 = p_CALORIES 1-3 ;\n";
  ASSERT_EQ(run("shock p_INC_PC = select from 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 ;\n"
                "shock p_CALORIES = uniform 2 ;\n",
                swap),
            0)
      << out();
  EXPECT_EQ(shocked_of("p_INC_PC"), (std::vector<std::int32_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(shocks_of("p_INC_PC"), range(4, 17));
  EXPECT_EQ(shocks_of("p_CALORIES"), many(3, 2.0F));
  // The same from a coefficient.
  ASSERT_EQ(run("shock p_INC_PC = select from coefficient POP ;\n", swap), 0) << out();
  EXPECT_EQ(shocks_of("p_INC_PC"), many(14, 100.0F));
  // Component numbers picked out of the full list.
  ASSERT_EQ(run("shock p_INC_PC 5 9 = select from 17*0 ;\n", swap), 0) << out();
  EXPECT_EQ(shocks_of("p_INC_PC"), many(2, 0.0F));
}

TEST_F(ShockStatements, ZeroShocksAndMarks) {
  ASSERT_EQ(run("shock p_POP 2 4 = 0 3 ;\n"), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), (floats{0.0F, 3.0F}));
  const std::int32_t v = var("p_POP");
  std::int32_t before = 0;
  for (std::int32_t u = 1; u < v; ++u) before += dxinc1::cvcncp(u);
  EXPECT_EQ(dxinc5::sbset1(before + 2), 'y');
  EXPECT_EQ(dxinc5::sbset1(before + 3), 'n');
}

TEST_F(ShockStatements, NoneExogenousIsAcceptedWhenTheOptionSaysSo) {
  none_exogenous_ok = true;
  ASSERT_EQ(run("shock p_CALORIES = uniform 1 ;\nshock p_POP 1 = 1 ;\n"), 0) << out();
  EXPECT_EQ(dxinc1::shcomp(var("p_CALORIES")), 0);
  EXPECT_EQ(dxinc5::tshock, 1);
  EXPECT_FALSE(has("p_CALORIES")) << out();
  none_exogenous_ok = false;
  EXPECT_EQ(run("shock p_CALORIES = uniform 1 ;\n"), 1);
  EXPECT_TRUE(has("No components of 'p_CALORIES' are exogenous.")) << out();
}

TEST_F(ShockStatements, TheOtherProgram) {
  use(ghg);
  ASSERT_EQ(run("shock p_POP = 2*1 15*3 ;\nshock p_INC_PC 2-3 = 1 2 ;\n"), 0) << out();
  floats pop{1.0F, 1.0F};
  pop.resize(17, 3.0F);
  EXPECT_EQ(shocks_of("p_POP"), pop);
  EXPECT_EQ(shocked_of("p_INC_PC"), (std::vector<std::int32_t>{2, 3}));
}

TEST_F(ShockStatements, ClosureAnalysisGetsOneZeroShock) {
  closure_analysis = true;
  ASSERT_EQ(run(""), 0) << out();
  EXPECT_EQ(dxinc5::tshock, 1);
  EXPECT_TRUE(has(" [No shock statements so put in one shock of zero.]"));
  std::int32_t first = 1;
  while (dxinc1::excmp(first) == 0) ++first;
  EXPECT_EQ(dxinc1::shcomp(first), 1);
}

TEST_F(ShockStatements, Refusals) {
  shock_file();
  write_file("bad.txt", "3 real ;\n1 2 3\n");
  write_file("nan.txt", "17 real ;\n16*1 nan\n");
  struct row {
    const char* statements;
    int code;
    const char* message;
    const char* extra = "";
  };
  const row rows[] = {
      {"", 1, "E-No shock statements"},
      {"shock p_POP = 2.0 ;", 1, "E-Too few shock values"},
      {"shock p_POP = 18*1 ;", 1, "E-Too many shock values"},
      {"shock p_POP 3 1 = 1 2 ;", 1, "E-Component numbers not in increasing order"},
      {"shock p_POP = uniform x ;", 1, "E-problem converting string to real in shock command [1]"},
      {"shock p_POP = 1*a 16*1 ;", 1, "E-problem converting string to real(s) in shock command [2]"},
      {"shock p_POP = uniform 1 ;\nshock p_POP 2 = 5 ;", 1,
       "E-Some components specified more than once in SHOCK statements."},
      {"ashock p_POP 2 = 1 ;\nashock p_POP 2 = 1 ;", 1,
       "E-Some components specified more than once in ASHOCK statements."},
      {"ashock p_POP 2 = 1 ;\ntshock p_POP 2 = 5 ;", 1,
       "E-Some components specified more than once in TSHOCK and or ASHOCK statements."},
      {"final_level p_VCROPmt = uniform 1 ;", 1, "E-Values of coeff not available"},
      {"shock s_QWATSRFgl = rate% 10 ;", 1, "E-Change variables not allowed with Rate%"},
      {"final_level p_POP = rate% 10 ;", 1, "E-Rate% only allowed in shock statements"},
      {"shock p_INC_PC = rate% -700 ;", 1, "E-Post-sim rate out of range in Rate% case"},
      {"shock p_POP = select from uniform 2 ;", 1, "E-problem converting string to real(s) in shock command [2]"},
      {"shock p_POP = file nofile.txt ;", 1, "E-Shock file not opened"},
      {"shock p_POP = file bad.txt ;", 1, "E-Error reading shocks"},
      {"shock p_POP = file s.har header R17 ;", 1, "E - Syntax error reading CMF shock statement"},
      {"shock p_POP = file s.har header \"R17\" slice y2020 ;", 1, "E - Syntax error reading CMF shock statement"},
      {"shock p_POP = file s.har header \"ZZZ\" ;", 1, "E - Header not found on shock file"},
      {"shock p_POP = file s.har header \"R12\" ;", 1, "E-Error reading shocks"},
      {"shock p_POP = file s.har header \"SLC\" slice \"y2040\" ;", 1, "E - error reading slice of header array"},
      {"shock p_POP = file s.har header \"GRLW\" ;", 1, "E-Error reading shocks"},
      {"shock p_POP = coefficient NOPE ;", 1, "E-Not a coeff"},
      {"shock p_POP = coefficient P ;", 1, "E-Var and coeff args do not match"},
      {"shock p_POP 1 = coefficient POP ;", 1, "E-Var comp numbers not allowed with shock from coeff"},
      {"shock p_POP = coefficient POP(COM) ;", 1, "E-Not a subset"},
      {"shock p_INC_PC = coefficient INC_PC ;", 1, "E-Shock from coeff to partly exogenous var needs select from",
       "swap p_INC_PC 1-3 = p_CALORIES 1-3 ;\n"},
      {"shock s_QWATSRFgl 1 = 3e38 ;\nashock s_QWATSRFgl 1 = 3e38 ;", 1, "E-Shock value is not a finite number"},
      {"shock p_NOPE = uniform 1 ;", 1, "E-Unknown variable"},
      {"shock p_POP = file nan.txt ;", 1, "The shock value for component number 17 of variable \"p_POP\""},
      {"shock p_CALORIES 5 = 1 ;", 1, "No components of 'p_CALORIES' are exogenous."},
  };
  for (const row& r : rows) {
    EXPECT_EQ(run(std::string(r.statements) + "\n", r.extra), r.code) << r.statements << "\n" << out();
    EXPECT_TRUE(has(r.message)) << r.statements << "\n" << out();
  }
}

TEST_F(ShockStatements, ZeroLevelsValuesOfAPercentageChangeVariable) {
  // POP and INC_PC all zero: only a final level or a change of 0 can be reached.
  after_use = [] {
    vz::test::set_coefficient(49, [](std::int64_t) { return 0.0F; });
    vz::test::set_coefficient(48, [](std::int64_t) { return 0.0F; });
  };
  ASSERT_EQ(run("final_level p_POP 1 = 0 ;\nchange p_POP 2 = 0 ;\n"), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), (floats{0.0F, 0.0F}));
  struct row {
    const char* statement;
    std::vector<const char*> lines;
  };
  const row rows[] = {
      {"final_level p_POP 2 = 5 ;",
       {"\n  %% Coefficient \"POP(\"", "\")\" corresponding to linear variable \"p_POP\".\n   Original levels value of p_POP(\"",
        "is zero.\n   Cannot move to levels value 5.000000 via a percentage-change shock.",
        "E-LEVEL not possible via %-change shock"}},
      {"change p_POP = uniform 1 ;",
       {"  Cannot change value by 1.000000 via a percentage-change shock.", "E-CHANGE not possible via %-change shock"}},
      {"shock p_INC_PC 3 = rate% 10 ;",
       {"\n  %% A pre-simulation value in this Rate% shock is zero or negative.\n   This is not allowed. [Pre-sim value is",
        "E-Pre-sim value must be positive for Rate%"}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(run(std::string(r.statement) + "\n"), 1) << r.statement;
    std::size_t from = 0;
    for (const char* line : r.lines) {
      const std::size_t p = out().find(line, from);
      EXPECT_NE(p, std::string::npos) << r.statement << "\n" << line << "\n" << out();
      if (p != std::string::npos) from = p + 1;
    }
  }
}

TEST_F(ShockStatements, OneStepProgramTakesOnlyPlainShocks) {
  // The program's name, and a complementarity variable that would otherwise be shocked.
  before_statements = [this] {
    const std::string name = "PELTA   ";
    for (std::size_t k = 0; k < name.size(); ++k) vzrun::vzrcon.at(31 + k) = name[k];
    dxinc1::cvcnam(var("p_CALORIES")) = "$del_Comp";
  };
  autshk = true;
  ASSERT_EQ(run("shock p_POP 1 = 5 ;\n"), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), floats{5.0F});
  EXPECT_EQ(dxinc5::tshock, 1);  // no automatic shock in the one-step program
  struct row {
    const char* statements;
    const char* message;
  };
  const row rows[] = {
      {"shock p_POP 1 = 5 ;\nchange p_POP 2 = 1 ;", "E-no final_level/change/percent_change with PELTA"},
      {"final_level p_POP 2 = 1 ;", "E-no final_level/change/percent_change with PELTA"},
      {"shock p_POP 1 = 5 ;\nashock p_POP 1 = 1 ;", "E-no ashock with pelta"},
      {"tshock p_POP 1 = 1 ;", "E-no tshock with pelta"},
  };
  for (const row& r : rows) {
    // Refused with the code of an inconsistency, as the one-step program has always done.
    EXPECT_EQ(run(std::string(r.statements) + "\n"), 4) << r.statements;
    EXPECT_TRUE(has(r.message)) << r.statements << "\n" << out();
  }
}

TEST_F(ShockStatements, ComplementarityVariableShockedAutomatically) {
  // p_CALORIES (endogenous in the kit's closure) named as the complementarity variable.
  before_statements = [this] { dxinc1::cvcnam(var("p_CALORIES")) = "$DEL_comp"; };
  autshk = true;
  ASSERT_EQ(run("shock p_POP 2 = 5 ;\n"), 0) << out();
  EXPECT_EQ(shocks_of("$DEL_comp"), floats{1.0F});
  EXPECT_EQ(shocked_of("$DEL_comp"), std::vector<std::int32_t>{1});
  EXPECT_EQ(shocks_of("p_POP"), floats{5.0F});
  EXPECT_EQ(dxinc5::tshock, 2);
  EXPECT_TRUE(has(" (Complementarity variable $DEL_comp automatically shocked by 1.)")) << out();
  autshk = false;
  ASSERT_EQ(run("shock p_POP 2 = 5 ;\n"), 0) << out();
  EXPECT_EQ(dxinc1::shcomp(var("$DEL_comp")), 0);
  EXPECT_EQ(dxinc5::tshock, 1);
}

TEST_F(ShockStatements, AutomatedHomogeneitySimulation) {
  // Classes: p_POP 'v' (both kinds), s_QWATSRFgl 'q' (real), p_INC_PC 'p' (nominal), the rest
  // of neither kind.
  before_statements = [this] {
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v) dxinc1::cvcvpqtype(v) = "x";
    dxinc1::cvcvpqtype(var("p_POP")) = "v";
    dxinc1::cvcvpqtype(var("s_QWATSRFgl")) = "q";
    dxinc1::cvcvpqtype(var("p_INC_PC")) = "p";
  };
  autohomo = 'r';
  ASSERT_EQ(run(""), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), many(17, 1.0F));
  EXPECT_EQ(shocks_of("s_QWATSRFgl"), many(80, 0.5F));  // 1 % of the levels value 50
  EXPECT_EQ(dxinc1::shcomp(var("p_INC_PC")), 0);
  EXPECT_EQ(dxinc5::tshock, 97);
  EXPECT_TRUE(has("Next auto homo sim shock statement is  \"percent_change s_QWATSRFgl = uniform 1.0 ;\"")) << out();
  EXPECT_TRUE(has("Next auto homo sim shock statement is  \"shock p_POP = uniform 1.0 ;\""));
  EXPECT_FALSE(has("p_INC_PC = uniform"));
  autohomo = 'n';
  ASSERT_EQ(run(""), 0) << out();
  EXPECT_EQ(shocks_of("p_POP"), many(17, 1.0F));
  EXPECT_EQ(shocks_of("p_INC_PC"), many(17, 1.0F));
  EXPECT_EQ(dxinc1::shcomp(var("s_QWATSRFgl")), 0);
  // Shock statements of the Command file are refused.
  autohomo = 'r';
  EXPECT_EQ(run("shock p_POP 1 = 1 ;\n"), 1);
  EXPECT_TRUE(has("normal shock statements (or ashock or final_level etc) are not allowed.")) << out();
  EXPECT_TRUE(has("E-Normal shocks not allowed with auto homo sim"));
}

TEST_F(ShockStatements, RefusalMessages) {
  shock_file();
  EXPECT_EQ(run("shock p_POP = 2.0 ;\n"), 1);
  EXPECT_TRUE(has("Expected to find 17 shock values for 'p_POP', but found only 1.")) << out();
  EXPECT_TRUE(has("use the word \"uniform\" as in\n    \"shock x = uniform 5 ;\" ."));
  EXPECT_EQ(run("shock p_POP = file s.har header \"R12\" ;\n"), 1);
  EXPECT_TRUE(has("Expected 17 values at header \"R12\" on file \"s.har\" but found 12.")) << out();
  EXPECT_EQ(run("shock p_POP = file s.har header \"SLC\" slice \"y2040\" ;\n"), 1);
  EXPECT_TRUE(has(" Slice element not found in header \"SLC\".")) << out();
  EXPECT_EQ(run("shock s_QWATSRFgl 1 = 3e38 ;\nashock s_QWATSRFgl 1 = 3e38 ;\n"), 1);
  EXPECT_TRUE(has("The shock value for component number 1 of variable \"s_QWATSRFgl\"")) << out();
  EXPECT_EQ(run("shock p_POP = coefficient P ;\n"), 1);
  EXPECT_TRUE(has("Sorry, the number of arguments in coeff \"P\" is not as\n      expected. Expect 1 arguments")) << out();
}

TEST_F(ShockStatements, ArrayOfTheWrongSizeWithoutRoomToReadIt) {
  // 34 places: 17 kept free for the insertion and 17 for the staged values; no room for 80 or 20.
  shock_file();
  write_file("twenty.txt", "20 real ;\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n");
  EXPECT_EQ(run("shock p_POP = file s.har header \"GRLW\" ;\n", "", 34), 1);
  EXPECT_TRUE(has("Expected 17 values at header \"GRLW\" on file \"s.har\" but found 80.")) << out();
  EXPECT_TRUE(has("E-Error reading shocks"));
  EXPECT_EQ(run("shock p_POP = file twenty.txt ;\n", "", 34), 1);
  EXPECT_TRUE(has("E-Error reading shocks")) << out();
  EXPECT_TRUE(has("Expected 17 values on shock file \"twenty.txt\" but found 20.")) << out();
  // With room the same file is read and refused by its count alone.
  EXPECT_EQ(run("shock p_POP = file twenty.txt ;\n"), 1);
  EXPECT_TRUE(has("Expected 17 values on shock file \"twenty.txt\" but found 20.")) << out();
  EXPECT_TRUE(has("E-Error reading shocks"));
  // Sizes whose product passes the 8-byte range count more values than any array holds.
  write_file("huge.txt", "2000000000 2000000000 2000000000 real ;\n1\n");
  EXPECT_EQ(run("shock p_POP = file huge.txt ;\n"), 1);
  EXPECT_TRUE(has("Expected 17 values on shock file \"huge.txt\" but found 9223372036854775807.")) << out();
}

TEST_F(ShockStatements, TooSmallAShockArray) {
  EXPECT_EQ(run("shock p_POP = uniform 1 ;\n", "", 16), 4);
  EXPECT_TRUE(has("(Need room in SHOCK array for at least 34 numbers.)")) << out();
  EXPECT_TRUE(has("E-Parameter value problem"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
