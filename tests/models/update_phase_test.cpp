// The update phase of both programs on their small instances: every update routine's change and
// the new value the update step makes of it (under Euler's rule and in the second pass of the
// midpoint method), the echo, the per-action timing and the memory hook of the sequencers (and of
// the backsolves), what a routine records for an arithmetic-problem report, and the set mapping of
// the grid cells that two of agrolat_noAdapt_ghg's updates read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "core/arith_checks.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "memory/simple_terms.hpp"
#include "models/agrolat/updates.hpp"
#include "models/agrolat_noAdapt_ghg/updates.hpp"
#include "noadapt_support.hpp"
#include "phase_support.hpp"
#include "run/open_files.hpp"
#include "simulation/update_step.hpp"
#include "statements/current_action.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::generated::change_form;
using vz::generated::update_member;

struct program_case {
  const char* name;
  const vz::test::tested_program& (*tested)();
  modelkit::instance_values (*instance)();
  std::span<const update_member> (*members)(std::int32_t k);
  std::int32_t first, last;  // its update sequencers m000first .. m000last
};

const program_case programs[] = {
    {"agrolat", &agrolat_test::agrolat, &agrolat_test::small_instance, &agrolat_updates::sequencer_members, 25, 37},
    {"agrolat_noAdapt_ghg", &noadapt_test::noadapt, &noadapt_test::small_instance,
     &agrolat_noadapt_ghg_updates::sequencer_members, 13, 17},
};

// What a routine had recorded when its arithmetic-problem report was asked for (its label is the
// entry below that of the check).
struct report_state {
  std::int32_t code = 0, unit = 0;
  std::string label, action, action2, type;
  std::int32_t ig = 0, no1 = 0, no2 = 0;
};
inline report_state reported;
void record_state(std::int32_t code, std::int32_t unit, vz::errmes_t&) {
  const auto& c = vz_callinfo::cinfo;
  reported = {code, unit, std::string(c.stack_name[static_cast<std::size_t>(c.stack_ptr - 2)].view()),
              std::string(aritherror::currentaction.trimmed()), std::string(aritherror::currentaction2.trimmed()),
              std::string(aritherror::currentigtp.view()), aritherror::currentigno, aritherror::currentactno1,
              aritherror::currentactno2};
}

class UpdatePhase : public vz::test::PhaseCases {
 protected:
  void load_program(const program_case& p) {
    restart();
    load_phases(p.tested(), p.instance());
    dxinc1::method = "euler";
  }
  vz::pass_arguments pass{.axtun = 7, .kstep = 1, .nstep = 1};
};

// The change of element k of member m in 4-byte arithmetic, as the form states it.
float change_of(const update_member& m, std::span<const float> x, std::span<const float> a, std::span<const float> b,
                std::span<const std::int32_t> map, std::int64_t first, std::size_t k) {
  switch (m.form) {
    case change_form::percent: return (x[k] * a[k]) / 100.0F;
    case change_form::two_percents: return x[k] * (a[k] / 100.0F + b[k] / 100.0F);
    case change_form::mapped: return (x[k] * a[static_cast<std::size_t>(map[k % first] - 1)]) / 100.0F;
    case change_form::times_zero: return (x[k] * 0.0F) / 100.0F;
    default: return 0.0F;
  }
}

// The values of the program's updated coefficients, one after another in the order of the sequencers.
std::vector<float> updated_values(const UpdatePhase& t, const program_case& p) {
  std::vector<float> all;
  for (std::int32_t g = p.first; g <= p.last; ++g)
    for (const update_member& m : p.members(g)) {
      const auto c = t.coefficient(m.coefficient);
      all.insert(all.end(), c.begin(), c.end());
    }
  return all;
}

// After the update phase: every update array holds base + times x the change that the coefficient's
// current values and the step's solution give (base: the values updated_values() gave, one after
// another), and the levels value base (1 + times x p / 100) to single precision, p the sum of the
// percentage changes read. The coefficients keep their values. Returns the number of values checked.
std::size_t expect_new_values(const UpdatePhase& t, const program_case& p, const std::vector<float>& base, float times) {
  std::size_t at = 0;
  for (std::int32_t g = p.first; g <= p.last; ++g)
    for (const update_member& m : p.members(g)) {
      SCOPED_TRACE(m.name);
      const auto x = t.coefficient(m.coefficient), u = t.update(m.coefficient);
      const auto a = t.variable(m.variables[0]), b = t.variable(m.variables[1]);
      std::span<const std::int32_t> map;
      std::int64_t first = 1;
      if (m.form == change_form::mapped) {
        const auto view = t.arrays().coefficients().array(m.mapping).view<std::int32_t>();
        map = {view.data(), static_cast<std::size_t>(view.size())};
        first = kxkvcom1::ssz(m.sets[0]);
      }
      EXPECT_EQ(u.size(), x.size());
      EXPECT_EQ(static_cast<std::int64_t>(x.size()), kxkvcom1::cssize(m.coefficient));
      for (std::size_t k = 0; k < x.size() && k < u.size(); ++k, ++at) {
        const float expected = base[at] + times * change_of(m, x, a, b, map, first, k);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(u[k]), std::bit_cast<std::uint32_t>(expected)) << k;
        double p_sum = 0.0;
        if (m.form == change_form::percent || m.form == change_form::two_percents) p_sum = a[k];
        if (m.form == change_form::two_percents) p_sum += b[k];
        if (m.form == change_form::mapped) p_sum = a[static_cast<std::size_t>(map[k % first] - 1)];
        const double levels = double(base[at]) + times * double(x[k]) * p_sum / 100.0;
        EXPECT_NEAR(u[k], levels, 1e-6 * (std::abs(double(base[at])) + std::abs(double(x[k]))) + 1e-30) << k;
      }
    }
  return at;
}

TEST_F(UpdatePhase, EveryCoefficientBecomesItsValuePlusItsChangeFromTheStepsSolution) {
  for (const program_case& p : programs) {
    SCOPED_TRACE(p.name);
    load_program(p);
    const std::vector<float> before = updated_values(*this, p);
    run_phase(p.tested().program->updates, pass);
    EXPECT_EQ(updated_values(*this, p), before);  // the coefficients themselves keep their values
    EXPECT_GT(expect_new_values(*this, p, before, 1.0F), 100u);
  }
}

TEST_F(UpdatePhase, UnderTheMidpointMethodTheSecondPassLeapsFromTheValuesOfTheFirstOnTheDataWorkFile) {
  for (const program_case& p : programs) {
    SCOPED_TRACE(p.name);
    load_program(p);
    dxinc1::method = "midpt";
    pass = vz::pass_arguments{.axtun = 7, .kstep = 1, .nstep = 2};
    vzuni2("new", pass.dwkun, "DWKUN ", e);
    bool ok = false;
    opdpfn(pass.dwkun, std::string(p.name) + ".dwk", "new", "unformatted", 0, 0, 200, ok, e);
    ASSERT_TRUE(ok);
    std::int64_t record = 1;
    for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c) {
      kxkvcom1::dwkpos(c) = 0;
      if (kxkvcom1::csiufm(c) != "y") continue;
      kxkvcom1::dwkpos(c) = record;
      record += kvcsmr(c, e);
    }
    const std::vector<float> first = updated_values(*this, p);
    run_phase(p.tested().program->updates, pass);
    kvwdwk(pass.dwkun, true, 200, e);
    // The second pass: the coefficients take their new values, the solution is another.
    for (std::int32_t g = p.first; g <= p.last; ++g)
      for (const update_member& m : p.members(g)) {
        const auto u = update(m.coefficient);
        std::copy(u.begin(), u.end(), coefficient(m.coefficient).begin());
      }
    fill_variables(2);
    pass.kstep = 2;
    run_phase(p.tested().program->updates, pass);
    EXPECT_GT(expect_new_values(*this, p, first, 2.0F), 100u);
    EXPECT_FALSE(vz::is_error(e)) << e.view();
  }
}

TEST_F(UpdatePhase, TheSequencersEchoEachCoefficientBeforeItsUpdateWhenThePassEchoes) {
  struct echo_case {
    std::size_t program;
    std::int32_t sequencer;
    std::size_t lines;
    std::string first, last;
  };
  for (const echo_case& c : {echo_case{0, 25, 9, "QLANDgl", "QCROPgl"}, echo_case{1, 13, 14, "QLANDgl", "QCONS"},
                            echo_case{1, 17, 6, "QXTR_rx", "QXTR_all"}}) {
    const program_case& p = programs[c.program];
    load_program(p);
    const vz::sequencer s = p.tested().program->updates[static_cast<std::size_t>(c.sequencer - p.first)];
    dxinc1::echo1 = false;
    s(pass, e);
    EXPECT_EQ(out(), "");
    dxinc1::echo1 = true;
    s(pass, e);
    std::size_t lines = 0;
    for (std::size_t at = out().find("Update of \""); at != std::string::npos; at = out().find("Update of \"", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(out().find("Update of \"" + c.first + "\""), out().find("Update of \""));
    EXPECT_EQ(out().rfind("Update of \"" + c.last + "\""), out().rfind("Update of \""));
    dxinc1::echo1 = false;
  }
}

// The lines of the per-action timing in the output.
std::size_t timing_lines(const std::string& out) {
  std::size_t n = 0;
  for (std::size_t at = out.find(" [CPU "); at != std::string::npos; at = out.find(" [CPU ", at + 1)) ++n;
  return n;
}

TEST_F(UpdatePhase, EachUpdateAndBacksolveIsTimedOnlyWhileThePassEchoesAndTheRunTimesEachAction) {
  struct timing_case {
    std::size_t program;
    std::int32_t sequencer;  // 0: the backsolves
    std::size_t actions;
    std::string words;  // the words of one of its actions
  };
  for (const timing_case& c : {timing_case{1, 17, 6, "Update of Coefficient \"QXTR_rx\""},
                               timing_case{0, 28, 16, "Update of Coefficient \"AFCRPFEEDW\""},
                               timing_case{0, 0, 10, "Bsolve. Var \"p_QNLANDgl\" eq \"E_QNLANDgl\""},
                               timing_case{1, 0, 2, "Bsolve. Var \"p_QWATERgl\" eq \"E_QWATERgl\""}}) {
    SCOPED_TRACE(c.sequencer);
    const program_case& p = programs[c.program];
    load_program(p);
    const auto& program = *p.tested().program;
    const vz::sequencer s = c.sequencer == 0 ? program.backsolves[0]
                                             : program.updates[static_cast<std::size_t>(c.sequencer - p.first)];
    kvrun1::rcpueachact = true;
    s(pass, e);  // echo off: no timing
    EXPECT_EQ(timing_lines(out()), 0u);
    dxinc1::echo1 = true;
    s(pass, e);
    EXPECT_EQ(timing_lines(out()), c.actions) << out();
    EXPECT_NE(out().find(c.words), std::string::npos) << out();
    clear_output();
    kvrun1::rcpueachact = false;
    s(pass, e);
    EXPECT_EQ(timing_lines(out()), 0u);
    dxinc1::echo1 = false;
  }
}

TEST_F(UpdatePhase, TheMemoryHookFollowsEveryStatementOfTheSequencers) {
  struct hook_case {
    std::size_t program;
    std::int32_t sequencer;  // 0: the backsolves
    std::vector<std::int32_t> igs;
  };
  const hook_case table[] = {
      {0, 0, {143, 144, 146, 147, 148, 149, 151, 153, 154, 183}},
      {0, 25, {130, 131, 132, 133, 134, 135, 1041, 1042, 1043}},
      {1, 0, {99, 103}},
      {1, 13, {86, 87, 88, 89, 90, 91, 497, 498, 499, 500, 501, 502, 503, 504}},
  };
  for (const hook_case& c : table) {
    SCOPED_TRACE(c.sequencer);
    const program_case& p = programs[c.program];
    load_program(p);
    const auto& program = *p.tested().program;
    kvbas1::datamaniplowmem = true;  // the hook marks each group it is called after
    kxkvcom1::igdone.allocate({vz::fdim(kxkvcom1::numig)}, false);
    (c.sequencer == 0 ? program.backsolves[0] : program.updates[static_cast<std::size_t>(c.sequencer - p.first)])(pass, e);
    kvbas1::datamaniplowmem = false;
    std::vector<std::int32_t> done;
    for (std::int32_t ig = 1; ig <= kxkvcom1::numig; ++ig)
      if (kxkvcom1::igdone(ig)) done.push_back(ig);
    EXPECT_EQ(done, c.igs);
  }
}

TEST_F(UpdatePhase, AnOverflowOfAChangeIsReportedFromTheActionRecordOfItsUpdate) {
  struct overflow_case {
    std::size_t program;
    std::int32_t routine, coefficient;
    std::vector<std::int32_t> variables;
    float step;  // the value of each variable
    std::string label, action2;
    std::int32_t ig, number;
  };
  const overflow_case table[] = {
      {1, 238, 24, {41}, 2.0F, "update QCONS                    ", "which is a levels variable...", 504, 14},
      {1, 224, 10, {30}, 2.0F, "update VCROPgl                  ", "at line 348 in the KAV file", 91, 6},
      {0, 653, 5, {29}, 2.0F, "update QLANDgl                  ", "which is a levels variable...", 1041, 7},
      // Each percentage change divided first: 3.0e38 (3 + 3) overflows, 3.0e38 (0.02 + 0.02) would not.
      {0, 657, 9, {37, 38}, 300.0F, "update VWATSRFgl                ", "at line 456 in the KAV file", 133, 4},
  };
  for (const overflow_case& c : table) {
    SCOPED_TRACE(c.routine);
    const program_case& p = programs[c.program];
    load_program(p);
    const auto previous = vz::arith_hooks::arithmetic_error_report;
    vz::arith_hooks::arithmetic_error_report = &record_state;
    coefficient(c.coefficient)[0] = 3.0e38F;  // times 2 / 100: the product overflows, the quotient would not
    for (const std::int32_t v : c.variables) variable(v)[0] = c.step;
    vzbas1_variables::arithmeticproblemfatal = true;
    const std::int32_t code = exit_code_of([&] { run_phase(p.tested().program->updates, pass); });
    vz::arith_hooks::arithmetic_error_report = previous;
    EXPECT_NE(code, 0);
    EXPECT_EQ(reported.code, -100);
    EXPECT_EQ(reported.unit, 7);
    EXPECT_EQ(reported.label, c.label);
    EXPECT_EQ(reported.action, "update of coefficient \"" + c.label.substr(7, c.label.find(' ', 7) - 7) + "\"");
    EXPECT_EQ(reported.action2, c.action2);
    EXPECT_EQ(reported.type, "ud");
    EXPECT_EQ(reported.ig, c.ig);
    EXPECT_EQ(reported.no1, c.number);
    EXPECT_EQ(reported.no2, 0);
    EXPECT_NE(out().find("E-Arithmetic problem"), std::string::npos) << out();
    // As a warning the run goes on and the new value is infinite.
    load_program(p);
    coefficient(c.coefficient)[0] = 3.0e38F;
    for (const std::int32_t v : c.variables) variable(v)[0] = c.step;
    vzbas1_variables::arithmeticproblemfatal = false;
    run_phase(p.tested().program->updates, pass);
    EXPECT_EQ(update(c.coefficient)[0], std::numeric_limits<float>::infinity());
    EXPECT_NE(out().find("%WARNING. Have encountered the following arithmetic problem(s)"), std::string::npos);
  }
}

TEST_F(UpdatePhase, AValueTimesZeroKeepsItsValueOrBecomesNotANumber) {
  load_program(programs[0]);
  vzbas1_variables::arithmeticproblemfatal = false;
  const auto afcrpfeed = coefficient(82);  // AFCRPFEED: its value times 0 / 100
  afcrpfeed[0] = -3.0F;
  afcrpfeed[1] = std::numeric_limits<float>::infinity();
  const auto aocrpfeed = coefficient(81);  // AOCRPFEED: a change of 0, its value not read
  aocrpfeed[0] = std::numeric_limits<float>::infinity();
  run_phase(programs[0].tested().program->updates, pass);
  EXPECT_EQ(update(82)[0], -3.0F);
  EXPECT_TRUE(std::isnan(update(82)[1]));
  EXPECT_EQ(update(81)[0], std::numeric_limits<float>::infinity());
  EXPECT_NE(out().find("invalid"), std::string::npos) << out();
}

TEST_F(UpdatePhase, AGridCellMappedOutsideTheRegionsStopsTheUpdatesThatReadItsRegion) {
  load_program(programs[1]);
  const auto map = arrays().coefficients().array(1).view<std::int32_t>();  // MAP_GR
  for (const std::int32_t bad : {0, 5}) {
    map(2) = bad;
    const std::int32_t code = exit_code_of([&] { run_phase(programs[1].tested().program->updates, pass); });
    EXPECT_NE(code, 0);
    EXPECT_NE(out().find("The value " + std::to_string(bad) + " in position 2 of set mapping"), std::string::npos)
        << out();
    EXPECT_NE(out().find("Set mapping goes out of range"), std::string::npos);
    clear_output();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
