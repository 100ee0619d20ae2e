// CPU time per action on the fake CPU clock: the line of each action, the times kept, the ten
// longest submatrices of the run, the reports of the longest times, and the texts of times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formulas/action_cpu_times.hpp"
#include "model/kxkvcom1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class ActionCpuTimes : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  // Formulas 1 (C1, line 12), 2 (C2, from condensation), 3 (no coefficient, line 30) in groups
  // 1 .. 3; equations 1 (EQA) and 2 (EQB) in groups 4 and 5; variables V1 .. V12; update 1 of C2.
  void SetUp() override {
    VzTest::SetUp();
    allcs(3, e);
    numcs = 3;
    csnam(1) = "C1";
    csnam(2) = "C2";
    csnam(3) = "C3";
    allfm(3, e);
    numfm = 3;
    fmlscn(1) = 1;
    fmtp(1) = "u";
    fmlscn(2) = 2;
    fmtp(2) = "e";
    fmlscn(3) = 0;
    fmtp(3) = "u";
    alleq(2, e);
    numeq = 2;
    eqnam(1) = "EQA";
    eqnam(2) = "EQB";
    allvc(12, e);
    numvc = 12;
    for (std::int32_t v = 1; v <= 12; ++v) {
      vcnam(v) = "V" + std::to_string(v);
      vcbseq(v) = v % 2 + 1;
    }
    allud(1, e);
    numud = 1;
    udlscn(1) = 2;
    allig(6, e);
    numig = 6;
    const char* types[] = {"fm", "fm", "fm", "eq", "eq", "ud"};
    const std::int32_t numbers[] = {1, 2, 3, 1, 2, 1};
    const std::int32_t lines[] = {12, 20, 30, 40, 50, 60};
    for (std::int32_t g = 1; g <= 6; ++g) {
      igtp(g) = types[g - 1];
      igtbn(g) = numbers[g - 1];
      iglno(g) = lines[g - 1];
    }
    fmcputime.allocate({vz::fdim(3)});
    vcbscputime.allocate({vz::fdim(12)});
    csudcputime.allocate({vz::fdim(3)});
  }
  // One timed action taking `seconds` of CPU time.
  void timed(std::string_view type, std::int32_t igno, std::int32_t vcno, double seconds) {
    double start = 0.0;
    kvicpu1act(type, start, e);
    fake_cpu += seconds;
    kvcpu1act(type, start, igno, vcno, e);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::size_t a = 0;
    while (a < out().size()) {
      const std::size_t b = out().find('\n', a);
      v.push_back(out().substr(a, b - a));
      a = b + 1;
    }
    return v;
  }
};

TEST_F(ActionCpuTimes, TextsOfTimes) {
  struct Case {
    float t;
    const char* text;
  };
  for (const Case& c : {Case{0.0F, "zero"}, Case{0.00004F, "less than 0.0001"}, Case{1.5F, "1.5000"},
                        Case{2.25F, "2.2500"}, Case{0.0002F, "0.0002"}}) {
    vz::ftext<20> s;
    kvcpu1actcpustring(c.t, s, e);
    EXPECT_EQ(s.trimmed(), c.text) << c.t;
  }
}

TEST_F(ActionCpuTimes, EachActionsLineAndTheFormulaReport) {
  timed("fm", 1, 0, 0.5);
  timed("fm", 2, 0, 0.5);
  timed("fm", 3, 0, 0.25);
  timed("bs", 4, 3, 0.125);
  timed("ud", 6, 0, 0.0);
  const std::vector<std::string> expected{
      "  [CPU 0.5000 sec. Formula for \"C1\" at line number 12.]",
      "  [CPU 0.5000 sec. Formula for \"C2\" (introduced in condensation).]",
      "  [CPU 0.2500 sec. Formula at line number 30.]",
      "  [CPU 0.1250 sec. Bsolve. Var \"V3\" eq \"EQA\".]",
      "  [CPU zero sec. Update of Coefficient \"C2\".]",
  };
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(fmcputime(2), 0.5F);
  EXPECT_EQ(vcbscputime(3), 0.125F);
  // The report: equal times, the higher formula first.
  clear_output();
  kvcpu1act("fm", 0.0, -1, 0, e);
  const std::vector<std::string> report{
      " ", " Longest 3 Formula CPU times follow.",
      "  [CPU 0.5000 sec. Formula for \"C2\" (introduced in condensation).]",
      "  [CPU 0.5000 sec. Formula for \"C1\" at line number 12.]",
      "  [CPU 0.2500 sec. Formula at line number 30.]",
      " End of report of longest 3 CPU times.", "  "};
  EXPECT_EQ(lines(), report);
  // Reported times are kept out of the next report until they are timed again.
  clear_output();
  kvcpu1act("fm", 0.0, -1, 0, e);
  EXPECT_EQ(out(), "");
  timed("fm", 3, 0, 1.0);
  clear_output();
  kvcpu1act("fm", 0.0, -1, 0, e);
  EXPECT_NE(out().find("Longest 1 Formula CPU times follow."), std::string::npos);
  // Backsolves: the words name the variable's equation.
  clear_output();
  kvcpu1act("bs", 0.0, -1, 0, e);
  EXPECT_NE(out().find("  [CPU 0.1250 sec. Bsolve. Var \"V3\" eq \"EQB\".]"), std::string::npos);
  // An update time of zero is not reported.
  clear_output();
  kvcpu1act("ud", 0.0, -1, 0, e);
  EXPECT_EQ(out(), "");
}

TEST_F(ActionCpuTimes, TheTenLongestSubmatrices) {
  // Ten submatrices of 1 .. 10 seconds fill slots 1 .. 10 in order.
  for (std::int32_t v = 1; v <= 10; ++v) timed("sm", 4 + v % 2, v, v);
  for (std::int32_t k = 1; k <= 10; ++k) EXPECT_EQ(smtopcpuinfo(k).cputime, static_cast<float>(k));
  EXPECT_EQ(minsmtopcputime, 1.0F);
  EXPECT_EQ(minsmtopcpupos, 1);
  // Not longer than the shortest: not kept; longer: replaces it.
  timed("sm", 4, 11, 1.0);
  EXPECT_EQ(smtopcpuinfo(1).vcno, 1);
  timed("sm", 4, 12, 5.5);
  EXPECT_EQ(smtopcpuinfo(1).vcno, 12);
  EXPECT_EQ(smtopcpuinfo(1).eqno, 1);
  EXPECT_EQ(minsmtopcputime, 2.0F);
  EXPECT_EQ(minsmtopcpupos, 2);
  clear_output();
  kvcpu1act("sm", 0.0, -1, 0, e);
  const std::vector<std::string> l = lines();
  ASSERT_GE(l.size(), 3U);
  EXPECT_EQ(l[1], " Longest 10 Submatrix CPU times follow.");
  EXPECT_EQ(l[2], "  [CPU 10.0000 sec. Submat. Var \"V10\" eq \"EQA\".]");
}

TEST_F(ActionCpuTimes, UnknownActionType) {
  double start = 0.0;
  EXPECT_EQ(exit_code_of([&] { kvicpu1act("xx", start, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTTP: xx"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { kvcpu1act("eq", 0.0, 1, 0, e); }), 4);
}

}  // namespace VZ_TEST_FILE
}  // namespace
