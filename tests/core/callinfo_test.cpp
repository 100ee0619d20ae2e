// The call-information stack: the name stack, the mismatch stop, the trace lines, the
// "TIMING INFORMATION" table with a fake processor clock, and the call-graph file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;
using namespace vz_callinfo;

class Callinfo : public VzTest {
 protected:
  // The table's fixed heading, as the terminal shows it.
  static std::string heading() {
    return " \n \n " + std::string(30, '=') + "         TIMING INFORMATION         " + std::string(30, '=') + "\n " +
           std::string(96, '=') + "\n  \n" +
           "         SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max\n " +
           std::string(96, '-') + "\n";
  }
  static std::string row(std::string name, const std::string& numbers) {
    name.resize(31, ' ');
    return " " + name + numbers + "\n";
  }
  static constexpr const char* table_end = " \n \n  \n";

  // Runs a routine body between push and pop, advancing the processor clock by `own` seconds.
  void spend(double seconds) { fake_cpu += seconds; }
};

// A calls B twice; B takes 10 ms each time, A 5 ms of its own.
TEST_F(Callinfo, TimingTableAndCallGraph) {
  set_command_line({"-cmf", "x.cmf", "--trace=1"});
  init_callinfo(0.05f, false, 55);
  callinfo_push("A");
  spend(0.002);
  for (int i = 0; i < 2; ++i) {
    callinfo_push("B");
    spend(0.010);
    callinfo_pop("B");
  }
  spend(0.003);
  callinfo_pop("A");
  EXPECT_EQ(out(),
            " 1 >>>A\n"
            " 2 >>>>>>B\n"
            " 2 <<<<<<B Time: 0.010/0.010\n"
            " 2 >>>>>>B\n"
            " 2 <<<<<<B Time: 0.010/0.010\n"
            " 1 <<<A Time: 0.025/0.005\n");
  clear_output();
  print_time_summary();
  const std::string want =
      // The item count and the (callee, caller) pairs in the dictionary's order.
      std::string(20, ' ') + "2\n" + "           1           1\n" + "           2           1\n" + heading() +
      row("A", "|           1|       0.025|       0.005|       0.005|       0.005") +
      row("B", "|           2|       0.020|       0.020|       0.010|       0.010") + table_end;
  EXPECT_EQ(out(), want);
  EXPECT_EQ(read_file(dir() / "test.callgraph"),
            "events:Walltime\nsummary:25\nfn=(1) A\n1 5\nfn=(2) B\n1 20\n"
            "fn=(1)\ncfn=(2)\ncalls=2 1\n1 20\n");
}

TEST_F(Callinfo, SmallSharesEndTheTable) {
  set_command_line({"--trace=1"});
  init_callinfo(0.05f, false, 0);  // depth 0: no trace lines
  callinfo_push("MAIN");
  spend(0.100);
  callinfo_push("SMALL");  // 2 of 112 ms: below 5 %, ends the table
  spend(0.002);
  callinfo_pop("SMALL");
  callinfo_push("MEDIUM");  // 10 of 112 ms
  spend(0.010);
  callinfo_pop("MEDIUM");
  callinfo_pop("MAIN");
  EXPECT_EQ(out(), "");
  print_time_summary();
  EXPECT_NE(out().find(row("MEDIUM", "|           1|       0.010|       0.010|       0.010|       0.010")),
            std::string::npos);
  EXPECT_EQ(out().find("SMALL"), std::string::npos);
  EXPECT_TRUE(out().ends_with(row("MEDIUM", "|           1|       0.010|       0.010|       0.010|       0.010") +
                              table_end));
}

TEST_F(Callinfo, ZeroTotalTimeListsEveryRoutine) {
  set_command_line({"--trace=1"});
  init_callinfo(0.05f, false, 55);
  callinfo_push("ONE");
  callinfo_push("TWO");
  callinfo_pop("TWO");
  callinfo_pop("ONE");
  clear_output();
  print_time_summary();
  EXPECT_NE(out().find(row("ONE", "|           1|       0.000|       0.000|       0.000|       0.000")),
            std::string::npos);
  EXPECT_NE(out().find(row("TWO", "|           1|       0.000|       0.000|       0.000|       0.000")),
            std::string::npos);
}

TEST_F(Callinfo, TraceLevelsAndDepth) {
  set_command_line({"--trace=1"});
  init_callinfo(0.05f, false, 1);
  callinfo_push("OUTER");
  callinfo_push("HELPER", 2);  // above the trace level: not timed
  callinfo_push("INNER");      // timed, but deeper than the trace depth
  spend(0.004);
  callinfo_pop("INNER");
  callinfo_pop("HELPER", 2);
  callinfo_pop("OUTER");
  EXPECT_EQ(out(), " 1 >>>OUTER\n 1 <<<OUTER Time: 0.004/0.000\n");
  EXPECT_EQ(vz_dict_str_int::dict_str_int_size(cinfo.routine_id_dict), 2);
  EXPECT_FALSE(vz_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, "HELPER"));
  // INNER's caller is OUTER: the untimed HELPER between them is skipped.
  EXPECT_TRUE(vz_dict_ivec_ivec::dict_ivec_ivec_haskey(cinfo.accum_info, std::vector<std::int32_t>{2, 1}));
}

TEST_F(Callinfo, WithoutTraceOnlyTheStackIsKept) {
  init_callinfo(0.05f, false, 55);
  callinfo_push("A");
  callinfo_push("B");
  print_callstack();
  EXPECT_EQ(out(), " CALLSTACK INFORMATION:\n  \n \tA\n \tB\n");
  clear_output();
  print_callstack("B");
  EXPECT_EQ(out(), " CALLSTACK INFORMATION:\n  \n \tA\n \tB\n");
  clear_output();
  print_callstack("REPORTER");
  EXPECT_EQ(out(), " CALLSTACK INFORMATION:\n  \n \tA\n \tB\n \tREPORTER\n");
  callinfo_pop("B");
  callinfo_pop("A");
  clear_output();
  print_time_summary();
  EXPECT_EQ(out(), "");
  EXPECT_FALSE(std::filesystem::exists(dir() / "test.callgraph"));
}

TEST_F(Callinfo, TraceWords) {
  struct Case {
    std::vector<std::string> args;
    bool trace;
    std::int32_t level;
  };
  const std::vector<Case> cases = {
      {{}, false, 0},
      {{"--trace=3"}, true, 3},
      {{"--trace=1 "}, true, 1},  // trailing blanks do not count
      {{"--trace=2", "x", "--trace=4"}, true, 4},
      {{"--trace=0004"}, true, 4},
      {{"-trace=5"}, false, 0},
  };
  for (const auto& c : cases) {
    reset();
    set_command_line(c.args);
    init_callinfo(0.05f, false, 55);
    EXPECT_EQ(cinfo.trace, c.trace);
    EXPECT_EQ(cinfo.info_limit, c.level);
  }
  // A word that gives no level from 1 to 4 (the highest level a routine pushes with) turns nothing
  // on here (the start-up refuses it): no level, a level of no routine, one that is no whole number.
  for (const std::string bad : {"--tracex", "--trace", "--trace=", "--trace=abc", "--trace=1x", "--trace=-", "--trace=0",
                                "--trace=5", "--trace=-7", "--trace= 1 2", "--trace=123456789",
                                "--trace=99999999999999999999"}) {
    reset();
    set_command_line({bad});
    init_callinfo(0.05f, false, 55);
    EXPECT_FALSE(cinfo.trace) << bad;
    EXPECT_FALSE(trace_level(bad).has_value()) << bad;
  }
}

// A run with a LOG file keeps its trace lines off the terminal: until the LOG is open they wait,
// and they are dropped when the run ends before it opens.
TEST_F(Callinfo, TraceLinesOfARunWithALogFileStayOffTheTerminal) {
  for (const char* key : {"-los", "-LON", "-log"}) {
    reset();
    clear_output();
    set_command_line({"-cmf", "x.cmf", key, "x.log", "--trace=1"});
    init_callinfo(0.05f, false, 55);
    callinfo_push("A");
    callinfo_pop("A");
    EXPECT_EQ(out(), "") << key;
  }
}

// The trace lines go into the LOG once one is open: a run given its LOG on the command line finds
// there the lines from before it opened, first; a run whose LOG a Command-file statement opens
// shows the lines before it on the terminal and the rest in the LOG. After the LOG is closed at the
// run's end, the last lines reach neither.
TEST_F(Callinfo, TraceLinesGoIntoTheLogOnceItIsOpen) {
  const auto open_log = [&](std::int32_t unit, const std::string& name) {
    vzbas1_variables::unitalloc[static_cast<std::size_t>(unit - 50)] = true;
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(unit, how), 0);
    vz::errmes_t e;
    vzslog(true, unit, 'l', e);
  };
  const auto close_log = [](std::int32_t unit) {
    vz::errmes_t e;
    vzslog(false, unit, 'n', e);
    vz::io::close(unit, vz::io::close_t::keep);
  };
  struct row {
    std::vector<std::string> words;
    std::string terminal;  // the lines shown before the LOG opens
    std::string log;
  };
  // The switching of the LOG (VZSLOG) is traced as well: its line at the opening goes where the
  // lines go before the LOG is open, its closing line where they go once it is closed.
  const std::string before = " 1 >>>BEFORE\n 1 <<<BEFORE Time: 0.000/0.000\n";
  const std::string after = " 1 >>>AFTER\n 1 <<<AFTER Time: 0.000/0.000\n 1 >>>VZSLOG\n";
  const std::vector<row> rows = {
      {{"-cmf", "x.cmf", "-los", "a.log", "--trace=1"}, "",
       before + " 1 >>>VZSLOG\n 1 <<<VZSLOG Time: 0.000/0.000\n" + after},
      {{"-cmf", "x.cmf", "--trace=1"}, before + " 1 >>>VZSLOG\n", " 1 <<<VZSLOG Time: 0.000/0.000\n" + after},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.words[2]);
    reset();
    clear_output();
    set_command_line(r.words);
    init_callinfo(0.05f, false, 55);
    callinfo_push("BEFORE");
    callinfo_pop("BEFORE");
    open_log(70, "a.log");
    callinfo_push("AFTER");
    callinfo_pop("AFTER");
    close_log(70);
    callinfo_push("CLOSED");
    callinfo_pop("CLOSED");
    EXPECT_EQ(out(), r.terminal);
    EXPECT_EQ(read_file(dir() / "a.log"), r.log);
  }
}

TEST_F(Callinfo, LongNamesAreWholeKeysButCutOnTheStack) {
  const std::string name = "A_ROUTINE_NAME_LONGER_THAN_THIRTY_TWO_CHARACTERS";
  set_command_line({"--trace=1"});
  init_callinfo(0.05f, false, 0);
  callinfo_push(name);
  EXPECT_EQ(cinfo.stack_name[0].view(), name.substr(0, 32));
  EXPECT_TRUE(vz_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, name));
  EXPECT_EQ(vz_list_str::list_str_get(cinfo.id_to_name_list, 1).chars(), name);
  callinfo_pop(name);
  EXPECT_EQ(cinfo.stack_ptr, 0);
}

TEST_F(Callinfo, MismatchStopsWithTheReportAndTheStack) {
  init_callinfo(0.05f, false, 55);
  callinfo_push("OUTER");
  callinfo_push("INNER");
  EXPECT_EQ(exit_code_of([] { callinfo_pop("OTHER"); }), 1);
  const std::string stars(60, '*');
  EXPECT_EQ(out(), " " + stars + "\n" +
                       " ERROR:Something went wrong with the callinfo counting:\n"
                       " Last Push From: INNER" + std::string(27, ' ') + "\n"
                       "  Pop From : OTHER\n"
                       " ABORT NOW\n"
                       " " + stars + "\n"
                       "  \n"
                       " CALLSTACK INFORMATION:\n  \n \tOUTER\n \tINNER\n");
}

TEST_F(Callinfo, PopOfAnEmptyStackIsAMismatch) {
  EXPECT_EQ(exit_code_of([] { callinfo_pop("NOTHING"); }), 1);
  EXPECT_NE(out().find("  Pop From : NOTHING\n"), std::string::npos);
}

TEST_F(Callinfo, SameCharactersInAnotherTextArePopped) {
  callinfo_push("ROUTINE");
  const std::string copy = "ROUTINE";
  callinfo_pop(copy);
  EXPECT_EQ(cinfo.stack_ptr, 0);
  EXPECT_EQ(out(), "");
}

TEST_F(Callinfo, OverflowStops) {
  static const std::string name = "DEEP";
  EXPECT_EQ(exit_code_of([] {
              for (int i = 0; i <= max_stack_depth; ++i) callinfo_push(name);
            }),
            4);
  EXPECT_EQ(cinfo.stack_ptr, max_stack_depth);
}

void scoped_routine(bool fail) {
  VZ_ROUTINE("SCOPED");
  if (fail) vz::process_exit(2);
}

void unbalanced_routine() {
  VZ_ROUTINE("UNBALANCED");
  vz_callinfo::callinfo_push("FORGOTTEN");
  vz::process_exit(3);
}

TEST_F(Callinfo, RoutineScopePopsOnEveryExit) {
  scoped_routine(false);
  EXPECT_EQ(cinfo.stack_ptr, 0);
  EXPECT_EQ(exit_code_of([] { scoped_routine(true); }), 2);
  EXPECT_EQ(cinfo.stack_ptr, 0);
  // A stop that leaves an unbalanced stack behind does not turn into a mismatch stop while the
  // test's exception unwinds.
  EXPECT_EQ(exit_code_of([] { unbalanced_routine(); }), 3);
  EXPECT_EQ(cinfo.stack_ptr, 2);
  EXPECT_EQ(out(), "");
}

}  // namespace VZ_TEST_FILE
}  // namespace
