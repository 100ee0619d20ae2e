// The backsolve list of the reported variables and the Closure Information and SVI files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory/dxinc5.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "output/model_fixture.hpp"
#include "simulation/reported_variables.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

// Three variables: V1 (REG) condensed, V2 (COM) omitted, V3 (REG, COM) backsolved; the closure of
// V1 has components 1 and 3 exogenous.
class ReportedVariables : public vz::output_test::ModelTest {
 protected:
  void more_model() override {
    numvc = 3;
    vcstn.deallocate();
    vcstn.allocate({vz::fdim(4)});
    const std::int32_t stn[] = {1, 2, 1, 2};
    for (std::int32_t k = 1; k <= 4; ++k) vcstn(k) = stn[k - 1];
    vcnam(3) = "V3";
    vcnind(3) = 2;
    vcstnp(3) = 3;
    vcstat(3) = "b";
    vclb(2) = "quantity";
    vclb(3) = "value";
    const std::int32_t comps[] = {3, 4, 12};
    for (std::int32_t v = 1; v <= 3; ++v) ncp(v) = comps[v - 1];
    dxinc1::allcvc(1, e);
    dxinc1::numcvc = 1;
    dxinc1::excmp(1) = 2;
    dxinc5::exlst.allocate({vz::fdim(2)});
    dxinc5::exlst(1) = 1;
    dxinc5::exlst(2) = 3;
    dxinc5::texlst = 2;
    dxinc1::allbvc(2, e);
    dxinc1::allbvs(3, e);
    dxinc1::bvctp(1) = "p";
    dxinc1::bvctp(2) = "c";
  }
  std::vector<std::string> file(const std::string& name) {
    return vz::output_test::lines_of(read_file(dir() / name));
  }
};

TEST_F(ReportedVariables, BacksolveListTakesArgumentsOfReportedVariablesOnly) {
  kvbvc1(e);
  EXPECT_EQ(dxinc1::bvcnin(1), 1);
  EXPECT_EQ(dxinc1::bvcnin(2), 2);
  // V2's argument is stepped over: V3's sets follow V1's.
  EXPECT_EQ(std::vector<std::int32_t>(dxinc1::bvcstn.data(), dxinc1::bvcstn.data() + 3),
            (std::vector<std::int32_t>{1, 1, 2}));
  dxinc1::bvcstn.deallocate();
  dxinc1::allbvs(2, e);
  EXPECT_EQ(model_stop_code([&] { kvbvc1(e); }), 4);
  EXPECT_NE(out().find("E-DBVCSN error"), std::string::npos);
}

TEST_F(ReportedVariables, ClosureInformationFile) {
  std::int32_t unit = 0;
  kvwcli("cli", 0, "run.cli", unit, e);
  EXPECT_TRUE(vz::io::is_open(unit));  // the section of the other variables follows
  vz::io::close(unit);
  EXPECT_NE(out().find("Closure Information file is"), std::string::npos);
  const auto lines = file("run.cli");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "#SETS");
  const auto vars = std::find(lines.begin(), lines.end(), "#VARIABLES");
  ASSERT_NE(vars, lines.end());
  EXPECT_EQ(*(vars + 1), "         2");
  // V1: some components exogenous (x) with the ranges 1-1 and 3-3; V3, backsolved, none (N).
  std::vector<std::string> v1, v3;
  for (auto l = vars + 2; l != lines.end() && *l != "#VCSTAT"; ++l) {
    if (l->find(" V1 ") != std::string::npos) v1.push_back(*l);
    if (l->find(" V3 ") != std::string::npos) v3.push_back(*l);
  }
  ASSERT_EQ(v1.size(), 1U);
  ASSERT_EQ(v3.size(), 1U);
  ASSERT_GT(v1[0].size(), 39U);
  EXPECT_EQ(v1[0][39], 'x');
  EXPECT_EQ(v3[0][39], 'N');
  const auto ranges = std::find(vars, lines.end(), "        2");
  ASSERT_NE(ranges, lines.end());
  EXPECT_EQ(*(ranges + 1), "        1        1");
  EXPECT_EQ(*(ranges + 2), "        3        3");
  const auto stat = std::find(lines.begin(), lines.end(), "#VCSTAT");
  ASSERT_NE(stat, lines.end());
  EXPECT_EQ(*(stat + 1), "cb");
  // The backsolve list and the model's own tables.
  EXPECT_EQ(dxinc1::numbvc, 2);
  EXPECT_EQ(dxinc1::bvcnam(2).trimmed(), "V3");
  EXPECT_EQ(dxinc1::bvcncp(2), 12);
  EXPECT_EQ(vclb(2).trimmed(), "quantity");
  EXPECT_EQ(vcstat(2).view(), "o");
  EXPECT_EQ(vclb(3).trimmed(), "value");
}

TEST_F(ReportedVariables, SviFileHasNoClosure) {
  std::int32_t unit = 0;
  kvwcli("svi", 0, "run.svi", unit, e);
  vz::io::close(unit);
  EXPECT_NE(out().find("Set/Variable Information file is"), std::string::npos);
  std::int32_t found = 0;
  for (const auto& l : file("run.svi"))
    if (l.find(" V1 ") != std::string::npos && l.size() > 39) {
      EXPECT_EQ(l[39], '?');
      ++found;
    }
  EXPECT_EQ(found, 1);
}

TEST_F(ReportedVariables, Refusals) {
  std::int32_t unit = 0;
  EXPECT_EQ(model_stop_code([&] { kvwcli("cix", 0, "run.cli", unit, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTION cix"), std::string::npos);
  unit = 0;
  EXPECT_EQ(model_stop_code([&] { kvwcli("cli", 0, "no/such/dir/run.cli", unit, e); }), 1);
  EXPECT_NE(out().find("E-Unable to open Closure Info file"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
