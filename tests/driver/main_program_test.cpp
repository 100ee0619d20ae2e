// Both model programs run as separate processes on their kit examples: the shared main program
// takes them through start-up, the Command file and its options, the auxiliary files and their
// checks, the model tables and the run set-up, and ends before the simulation. One table of
// scenarios runs against both programs; what is expected of them differs only in what each
// program's description of itself gives (its name, banner and creation stamp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aux_files.hpp"
#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "descriptions.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tools/ha_dump.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

struct program_case {
  const vz::model_program* p;
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / p->name / p->name; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / p->name / "examples"; }
};

const program_case agrolat{&agrolat_program::description};
const program_case noadapt{&agrolat_noadapt_ghg_program::description};

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The texts of a program's own description put in place of {name}, {banner}, {stamp}, {vzdir}.
std::string fill(std::string text, const vz::model_program& p) {
  const std::pair<const char*, std::string> fields[] = {{"{name}", std::string(p.name)},
                                                        {"{banner}", trimmed(p.banner)},
                                                        {"{stamp}", trimmed(p.stamp)},
                                                        {"{vzdir}", std::string(p.kavro_vzdir)}};
  for (const auto& [key, value] : fields)
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, std::string_view(key).size(), value);
  return text;
}

class MainProgram : public vz::test::VzTest {
 protected:
  // The kit example of the program copied into the working directory; the contents of every
  // file as copied.
  std::map<std::string, std::string> copy_examples(const program_case& c) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(c.examples())) {
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
      files[e.path().filename().string()] = slurp(e.path());
    }
    return files;
  }

  // Runs binary in the working directory with words (after the program's name), its LOG going
  // to "run.log" only; the exit code (-1 when it did not start).
  int run(const fs::path& binary, const std::vector<std::string>& words) {
    std::vector<std::string> args{binary.string()};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"-los", "run.log"});
    fs::remove(dir() / "run.log");
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }

  std::string log() { return slurp(dir() / "run.log"); }

  // Every input file is as it was copied.
  void expect_inputs_unchanged(const std::map<std::string, std::string>& inputs) {
    for (const auto& [name, contents] : inputs) EXPECT_EQ(slurp(dir() / name), contents) << name;
  }
};

// The lines appear in the LOG in this order.
void expect_in_order(const std::string& log, const std::vector<std::string>& lines, const vz::model_program& p) {
  std::size_t at = 0;
  for (const auto& l : lines) {
    const std::string want = fill(l, p);
    const std::size_t found = log.find(want, at);
    ASSERT_NE(found, std::string::npos) << "not found (in this order): " << want << "\n--- LOG ---\n" << log;
    at = found + want.size();
  }
}

// What every run shows before its Command file is read.
const std::vector<std::string> start_lines = {"{banner}",
                                              "Full path name of running EXE is:", "--> Reading the Command file."};
// The auxiliary files, their checks, the tables and the run's files, in the order of the set-up.
const std::vector<std::string> set_up_lines = {
    "Auxiliary Statement File",
    "Auxiliary Table File",
    "Auxiliary Table File was created by KAVRO {stamp}",
    "[This KV-program was created by KAVRO {stamp}.]",
    "When KAVRO was run, VZDIR=\"{vzdir}\"",
    "This program was written by the ORVANTE program KAVRO",
    "'{name}.inf'",
    "This run of the KAVRO-generated program",
    "(Solution file is '",
    "(Data file with logical name 'SETS')",
    "UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'LANDDATA'",
    "Beginning the preliminary pass (aimed at sets and subsets).",
    "(The program has completed without error.)"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct scenario {
  const char* what;
  std::string cmf;                                         // the example Command file used
  std::vector<std::pair<std::string, std::string>> edits;  // text replaced in it
  std::vector<std::string> words;                          // more command-line words
  int exit_code;
  std::vector<std::string> lines;  // in the LOG, in this order
};

const std::vector<scenario>& scenarios() {
  static const std::vector<scenario> table = {
      {"kit example, one Johansen step", "johansen.cmf", {}, {}, 0, joined(start_lines, set_up_lines)},
      {"Gragg example, three calculations", "gragg.cmf", {}, {}, 0, joined(start_lines, set_up_lines)},
      {"automatic accuracy example", "autoacc.cmf", {}, {}, 0, joined(start_lines, set_up_lines)},
      {"shocks from a file example", "shockfile.cmf", {}, {}, 0, joined(start_lines, set_up_lines)},
      {"swap example", "swap.cmf", {}, {}, 0, joined(start_lines, set_up_lines)},
      {"Newton's method without the Newton variable",
       "johansen.cmf",
       {{"method = johansen ;", "method = newton ;"}},
       {},
       1,
       {"(Solution file is '", "%% The Newton variable \"$del_Newton\" is not in the model.",
        "Did you use option NWT when you ran KAVRO?", "[TopicID:vzd3.7.5]", "(ERROR RETURN FROM ROUTINE:KVPROG)",
        "(E-Newton variable not found)"}},
      {"no simulation asked on the command line",
       "johansen.cmf",
       {},
       {"-nosim"},
       0,
       {"Auxiliary Table File was created by KAVRO {stamp}", "[Not doing a simulation (command line)]",
        "[This KV-program was created by KAVRO {stamp}.]", "(The program has completed without error.)"}},
      {"method replaced on the command line",
       "johansen.cmf",
       {},
       {"-meth=euler"},
       0,
       {"Auxiliary Table File", "(The program has completed without error.)"}},
      {"a servants statement with one calculation is ignored",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nservants = 1 ;"}},
       {},
       0,
       {"Ignoring servants statement in Command file", "(The program has completed without error.)"}},
      {"two servants for three calculations of several subintervals",
       "gragg.cmf",
       {{"method = gragg ;", "method = gragg ;\nservants = 2 ;"}},
       {},
       0,
       {"(Will be a master program with 2 servants.)", "This run of the KAVRO-generated program",
        "[Servant to do multi-step calculation 2 started", "+++>  Beginning subinterval number 3.",
        "[Servant to do multi-step calculation 3 started", "(The program has completed without error.)"}},
      {"two servants for three calculations of one subinterval",
       "gragg.cmf",
       {{"method = gragg ;", "method = gragg ;\nservants = 2 ;"}, {"subintervals = 3 ;", "subintervals = 1 ;"}},
       {},
       0,
       {"(Will be a master program with 2 servants.)", "[Servant to do multi-step calculation 2 started",
        "[Servant to do multi-step calculation 3 started", "(The program has completed without error.)"}},
      {"two servants for two calculations",
       "gragg.cmf",
       {{"method = gragg ;", "method = gragg ;\nservants = 2 ;"}, {"steps = 2 4 6 ;", "steps = 2 4 ;"}},
       {},
       0,
       {"(Will be a master program with 2 servants.)",
        "[Will only use one servant since only doing 2 multi-step calculations.]",
        "[Servant to do multi-step calculation 2 started", "(The program has completed without error.)"}},
      {"a data file named through a command-line parameter",
       "johansen.cmf",
       {{"file LANDDATA = landdata.har ;", "file LANDDATA = <p1>data.<p2> ;"}},
       {"-p1=land", "-p2=har"},
       0,
       {"(Data file with logical name 'LANDDATA')", "landdata.har", "(The program has completed without error.)"}},
      {"post-simulation processing suppressed on the command line",
       "johansen.cmf",
       {},
       {"-nps"},
       0,
       {"(Solution file is '", "[Postsim processing suppressed (from command line)]",
        "(Data file with logical name 'SETS')", "(The program has completed without error.)"}},
      {"missing data file",
       "johansen.cmf",
       {{"file SETS = sets.har ;", "file SETS = nosuch.har ;"}},
       {},
       1,
       {"Auxiliary Table File was created by KAVRO {stamp}", "UNABLE TO OPEN FILE 'nosuch.har'", "(E-File not opened)",
        "(The program terminated with an error.)"}},
      {"wrong method",
       "johansen.cmf",
       {{"method = johansen ;", "method = newmethod ;"}},
       {},
       1,
       {"Unexpected input 'newmethod'", "(E-Error in command file input)"}},
      {"extra statements checked before the run goes on",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nxset XREG (r1-r3) ;\nxset XSUB (r1, r3) ;\nxsubset XSUB is subset of XREG ;"}},
       {},
       0,
       {"[Starting to check \"extra\" statements on the Command file.]",
        "[Finished checking \"extra\" statements on the Command file.]",
        "(The program has completed without error.)"}},
      {"extra statement in error",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nxset XREG (r1-r3) ;\nxsubset XNONE is subset of XREG ;"}},
       {},
       1,
       {"[Starting to check \"extra\" statements on the Command file.]",
        "(E-Errors found in \"extra\" statements on Command file)"}},
      {"start sizes of the nonzero arrays",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nstart with MMNZ = 5000 ;\nstart with MMNZ1 = 3000 ;"}},
       {},
       0,
       {"(Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)", "(The program has completed without error.)"}},
      {"a start size the program does not know",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nstart with MMNZ3 = 10 ;"}},
       {},
       1,
       {"Unexpected statement.", "(E-Unexpected \"start with\" statement)"}},
      {"statement the program does not know",
       "johansen.cmf",
       {{"steps = 1 ;", "steps = 1 ;\nfrobnicate = yes ;"}},
       {},
       1,
       {"Unknown keyword 'frobnicate'", "(E-Error in command file input)"}},
  };
  return table;
}

class Scenarios : public MainProgram, public ::testing::WithParamInterface<const program_case*> {};

TEST_P(Scenarios, EachScenarioGivesItsMessagesAndExitCodeAndLeavesTheInputs) {
  const program_case& c = *GetParam();
  for (const scenario& s : scenarios()) {
    SCOPED_TRACE(s.what);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    auto inputs = copy_examples(c);
    std::string cmf = inputs.at(s.cmf);
    for (const auto& [from, to] : s.edits) {
      const std::size_t at = cmf.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      cmf.replace(at, from.size(), to);
    }
    write(dir() / "case.cmf", cmf);
    inputs["case.cmf"] = cmf;
    std::vector<std::string> words{"-cmf", "case.cmf"};
    words.insert(words.end(), s.words.begin(), s.words.end());
    EXPECT_EQ(run(c.binary(), words), s.exit_code);
    const std::string text = log();
    expect_in_order(text, s.lines, *c.p);
    expect_inputs_unchanged(inputs);
    // A run that fails leaves no file of its own but its LOG: no result, no work file, no
    // temporary.
    for (const auto& e : fs::directory_iterator(dir())) {
      const std::string f = e.path().filename().string();
      if (s.exit_code == 0 || inputs.count(f) != 0 || f == "run.log") continue;
      ADD_FAILURE() << f << " is left";
    }
    // A run that stops where the program's generated code is missing closes its files as a run
    // that has failed: it leaves no Solution file that looks complete.
    if (text.find("carries no generated code") != std::string::npos ||
        text.find("servants are not part of this build") != std::string::npos) {
      EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
      // Nor the work folders of servants.
      for (const char* folder : {"case-ms1", "case-ms2", "case-ms3"}) EXPECT_FALSE(fs::exists(dir() / folder));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Scenarios, ::testing::Values(&agrolat, &noadapt),
                         [](const auto& info) { return std::string(info.param->p->name); });

// The values of a real header of a Header Array file, every value (empty when it has no such header).
std::vector<float> header_values(const fs::path& file, std::string_view header);

std::vector<float> header_values(const fs::path& file, std::string_view header) {
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, file.string(), true);
  vz_header_interface::header_facts facts;
  std::vector<float> v;
  if (vz_header_interface::get_header_info(u, header, std::nullopt, facts) && !facts.dims.empty()) {
    std::int32_t n = 1;
    for (const std::int32_t d : facts.dims) n *= std::max(d, 1);
    v.assign(static_cast<std::size_t>(n), -999.0F);
    vz::ftext<70> ln;
    // A matrix of its rows and columns (any further dimensions of size 1), or a vector.
    const std::int32_t rows = std::max(facts.dims[0], 1);
    const std::int32_t cols = n / rows;
    getrmc(u, header, v.data(), rows, cols, rows, cols, ln, e);
  }
  vz::ha::test::close_har(u);
  vzunit("end", u, e);
  return v;
}

// Every header of a Solution file and its values, as the ha_dump tool prints them (a real with the
// nine digits that tell every single-precision value apart), except those that name the run that
// wrote the file: its creation, program, folder, command line and Command file.
std::map<std::string, std::string> solution_values(const fs::path& file) {
  static const std::vector<std::string> of_the_run = {"XXCR", "XXCD", "XXHS", "XXTD", "PGNM", "WDIR",
                                                      "CMDL", "CMDF", "CMFN", "VDSC"};
  struct string_sink final : vz::ha_dump::sink {
    std::string s;
    void put(std::string_view t) override { s.append(t); }
  };
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, file.string(), true);
  std::map<std::string, std::string> values;
  for (const std::string& h : har_files::get_headers_on_file(u)) {
    if (std::find(of_the_run.begin(), of_the_run.end(), trimmed(h)) != of_the_run.end()) continue;
    string_sink out;
    vz::ha_dump::print_header(u, h, out);
    values[trimmed(h)] = out.s;
  }
  vz::ha::test::close_har(u);
  vzunit("end", u, e);
  return values;
}

// The LOG of each servant, as its master appends it to its own between the lines that begin and
// end it.
std::vector<std::string> servant_logs(const std::string& log) {
  std::vector<std::string> logs;
  const std::string begin = "&&& SERVANT LOG && Begin servant log file", end = "&&& SERVANT LOG && End of servant log file";
  for (std::size_t at = log.find(begin); at != std::string::npos; at = log.find(begin, at + 1)) {
    const std::size_t stop = log.find(end, at);
    if (stop == std::string::npos) break;
    logs.push_back(log.substr(at, stop - at));
  }
  return logs;
}

// The kit's Gragg example (three subintervals) and its automatic-accuracy example with two
// servants give every value of the Solution file bit for bit as the runs without them: each servant
// takes its master's sets, closure, shocks and first step, and starts from its master's pivots.
// Each servant's LOG ends as a run ends, with its own lines.
TEST_P(Scenarios, TheKitsExamplesWithServantsGiveTheSameResults) {
  const program_case& c = *GetParam();
  auto inputs = copy_examples(c);
  for (const std::string example : {"gragg", "autoacc"}) {
    SCOPED_TRACE(example);
    ASSERT_EQ(run(c.binary(), {"-cmf", example + ".cmf"}), 0) << log();
    const std::map<std::string, std::string> alone = solution_values(dir() / (example + ".sl4"));
    ASSERT_EQ(alone.count("CUMS"), 1u);
    write(dir() / "servants.cmf", inputs.at(example + ".cmf") + "servants = 2 ;\n");
    ASSERT_EQ(run(c.binary(), {"-cmf", "servants.cmf"}), 0) << log();
    expect_in_order(log(), {"[Servant to do multi-step calculation 3 started", "+++>  Beginning subinterval number 2.",
                            "[Servant to do multi-step calculation 3 started"}, *c.p);
    const std::map<std::string, std::string> with = solution_values(dir() / "servants.sl4");
    EXPECT_EQ(with.size(), alone.size());
    for (const auto& [header, values] : alone) EXPECT_EQ(with.count(header) ? with.at(header) : "", values) << header;
    const std::vector<std::string> logs = servant_logs(log());
    EXPECT_GE(logs.size(), 4u);  // two servants in each subinterval (two at least under automatic accuracy)
    const auto count = [](const std::string& text, const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    for (const std::string& l : logs) {
      // Its own calculation only (the master's first is of 3 passes), whose first pass builds no
      // equations: the step is the master's.
      EXPECT_EQ(l.find("Beginning pass number 1 of 3-pass calculation"), std::string::npos) << l;
      EXPECT_EQ(count(l, "[Starting KVCSM2W submatrices]") + 1, count(l, "--->  Beginning pass number")) << l;
      expect_in_order(l, {" [Total CPU is ", "Maximum residual ratio from this servant is ",
                          "Elapsed time for servant to do this", "-pass calculation is:",
                          "(The program has completed without error.)"},
                      *c.p);
    }
  }
}

// The kit's Gragg example with its shock given by a Command-file parameter ("-p1=10") and two
// servants gives every value of the Solution file and of the updated data bit for bit as the
// example itself: the servants run their master's Command file with the parameter in place. A
// folder of a servant's name that was there before (a user's, with files of the servants' names)
// is left byte for byte as it was, and the run's own servants' folders go.
TEST_P(Scenarios, TheKitsGraggWithAParameterAndServantsGivesTheExamplesResults) {
  const program_case& c = *GetParam();
  auto inputs = copy_examples(c);
  ASSERT_EQ(run(c.binary(), {"-cmf", "gragg.cmf"}), 0) << log();
  std::string cmf = inputs.at("gragg.cmf");
  const std::string shock = "shock p_POP = uniform 10 ;";
  const std::size_t at = cmf.find(shock);
  ASSERT_NE(at, std::string::npos);
  cmf.replace(at, shock.size(), "shock p_POP = uniform <p1> ;");
  write(dir() / "param.cmf", cmf + "servants = 2 ;\n");
  fs::create_directory(dir() / "param-ms2");
  const std::map<std::string, std::string> users = {{"servant-log.ms0", "a LOG the user keeps\n"},
                                                    {"servant-xs.axs", "an input of the user's\n"},
                                                    {"notes.txt", "the user's notes\n"}};
  for (const auto& [name, text] : users) write(dir() / "param-ms2" / name, text);
  ASSERT_EQ(run(c.binary(), {"-cmf", "param.cmf", "-p1=10"}), 0) << log();
  EXPECT_NE(log().find("[Servant to do multi-step calculation 3 started"), std::string::npos);
  EXPECT_EQ(log().find("not set on command line"), std::string::npos) << log();
  for (const auto& [made, example] : {std::pair<std::string, std::string>{"param.sl4", "gragg.sl4"},
                                      {"param-landdata.upd", "gragg-landdata.upd"},
                                      {"param-markets.upd", "gragg-markets.upd"}}) {
    SCOPED_TRACE(made);
    const std::map<std::string, std::string> alone = solution_values(dir() / example);
    const std::map<std::string, std::string> with = solution_values(dir() / made);
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(with.size(), alone.size());
    for (const auto& [header, values] : alone) EXPECT_EQ(with.count(header) ? with.at(header) : "", values) << header;
  }
  std::size_t files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir() / "param-ms2")) {
    ++files;
    const std::string name = e.path().filename().string();
    ASSERT_EQ(users.count(name), 1u) << name;
    EXPECT_EQ(slurp(e.path()), users.at(name)) << name;
  }
  EXPECT_EQ(files, users.size());
  for (const fs::directory_entry& e : fs::directory_iterator(dir()))
    if (e.path().filename() != "param-ms2") {
      EXPECT_EQ(e.path().filename().string().find("-ms"), std::string::npos) << e.path();
    }
}

// "xwrite (postsim)" writes the post-simulation values of a coefficient to the file it names: the
// values the updated data hold, whatever the method (the last update phase of a multi-step run
// leaves its own row of file names behind).
TEST_F(MainProgram, APostSimulationWriteWritesTheUpdatedValues) {
  for (const std::string example : {"johansen.cmf", "gragg.cmf"}) {
    SCOPED_TRACE(example);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    const auto inputs = copy_examples(noadapt);
    std::string cmf = inputs.at(example);
    const std::string shocks = "! Shocks";
    cmf.replace(cmf.find(shocks), shocks.size(),
                "xfile (new) RES ;\nfile RES = res.har ;\nxwrite (postsim) QCONS to file RES header \"QCON\" ;\n" + shocks);
    write(dir() / "case.cmf", cmf);
    ASSERT_EQ(run(noadapt.binary(), {"-cmf", "case.cmf"}), 0) << log();
    EXPECT_EQ(log().find("internal program error"), std::string::npos);
    const std::vector<float> written = header_values(dir() / "res.har", "QCON");
    const std::vector<float> updated = header_values(dir() / "case-markets.upd", "QCON");
    const std::vector<float> base = header_values(dir() / "markets.har", "QCON");
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(written.size(), updated.size());
    EXPECT_EQ(written, updated);
    EXPECT_NE(written, base);  // the shock moved them: these are not the base values
    // No work file of the run is left.
    EXPECT_FALSE(fs::exists(dir() / "case.cdk"));
  }
}

// The program's own command-line words and their refusals.
struct word_case {
  std::vector<std::string> words;
  bool with_cmf;
  std::string message;  // in the LOG
  int exit_code = 1;
};

TEST_F(MainProgram, CommandLineWords) {
  const std::vector<word_case> table = {
      {{"-si=abc"}, true, "(E-si string not a positive integer)"},
      {{"-af=x"}, true, "(E-af string not a positive integer)"},
      {{"-ap=nan"}, true, "(E-ap string not a positive integer)"},
      {{"-ap=inf"}, true, "(E-ap string not a positive integer)"},
      {{"-deb=401"}, true, "(E-\"-deb=\" value out of range)"},
      {{"-deb=0"}, true, "(E-\"-deb=\" value out of range)"},
      {{"-deb=400"}, true, "(The program has completed without error.)", 0},
      {{"-xyz"}, true, "(E-Unexpected option on command line: xyz)"},
      {{"si=3"}, true, "(E-Found unknown options on command line)"},
      {{"-csiflud=1"}, true, "(E-Expect two integers after \"-csiflud=\")"},
      {{"-csiflud=1,2,3"}, true, "(E-Expect two integers after \"-csiflud=\")"},
      {{"-p1"}, true, "(E-Expecting \"=\" when using command-line parameters)"},
      {{"-servant4=x"}, true, "(E-Unexpected -servantx on command line)"},
      {{"-servant1"}, true, "(E-Expect \"=\" after -servantx on command line)"},
      {{"-m28", "-tr"}, true, "(E-Cannot LU decomp tranpose if using MA28)"},
      {{"-si=3"}, false, "(E-Options on command line allowed only if also have \"-cmf\")"},
      {{"-nrp", "-m28"}, true, "[Will use MA28 (command line)]", 0},
      {{"-nrp"}, true, "[Will not reuse pivots (command line)]", 0},
      {{"-si=2"}, true, "(The program has completed without error.)", 0},
      {{"--trace=abc"}, true, "(E-cmd has to be --trace=info_level)"},
      {{"--trace=1x"}, true, "(E-cmd has to be --trace=info_level)"},
      {{"--tracex"}, false, "(E-cmd has to be --trace=info_level)"},
  };
  copy_examples(agrolat);
  for (const word_case& w : table) {
    std::vector<std::string> words;
    if (w.with_cmf) words = {"-cmf", "johansen.cmf"};
    words.insert(words.end(), w.words.begin(), w.words.end());
    SCOPED_TRACE(w.words.front());
    EXPECT_EQ(run(agrolat.binary(), words), w.exit_code);
    EXPECT_NE(log().find(w.message), std::string::npos) << w.message << "\n" << log();
  }
}

// Every regular file below folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> files_below(const fs::path& folder) {
  std::map<std::string, std::string> f;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && !e.is_symlink()) f[fs::relative(e.path(), folder).string()] = slurp(e.path());
  return f;
}

// The text a LOG's heading begins with, in the form a LOG of these programs writes it.
const std::string log_heading = " \n This ORVANTE log file was created at 09:00:00 on 01-JAN-2026 by the program\n";
// The words of its first line, 70 characters, as a header's long name holds them.
const std::string log_words_70 = "ORVANTE log file was created at 09:00:00 on 01-JAN-2026 by the program";

// The long name of the first header of a Header Array file (the 70 characters after its
// storage word) replaced by text.
void first_long_name(const fs::path& file, const std::string& text) {
  std::string bytes = slurp(file);
  const std::size_t at = bytes.substr(0, 64).find("FULL");
  ASSERT_NE(at, std::string::npos) << file;
  ASSERT_EQ(text.size(), 70U);
  bytes.replace(at + 4, 70, text);
  write(file, bytes);
}

// No file that the run reads is lost to a file it makes, whatever its name: not to the LOG, which
// replaces only a LOG of these programs (opened before the Command file is read, it waits to
// replace one until the run knows the files it reads), and not to an updated data file named
// through a link and "..": not the Command file (also a shock-file one), a data file, a shock
// file, an auxiliary file or the program's own binary (a copy beside its auxiliary files). Each
// such run ends with exit 1 before its first pass, every file as it was; a LOG that replaces an
// earlier LOG, and results that replace earlier ones, are still put in place.
TEST_P(Scenarios, NoInputIsReplacedByAFileTheRunMakes) {
  const program_case& c = *GetParam();
  const std::string name(c.p->name);
  struct Case {
    const char* what;
    std::string cmf;                                         // the example Command file used as case.cmf
    std::vector<std::pair<std::string, std::string>> edits;  // text replaced in it
    std::vector<std::string> words;                          // the whole command line
    std::string message;              // on the terminal or in a LOG
    std::vector<std::string> named;   // what the message names: both files' statements, words, files
    bool program_copy = false;        // run the copy of the program in prog/
  };
  const std::string new_upd = "updated file MARKETS = <cmf>-markets.upd ;";
  auto updated_as = [&](const std::string& file) {
    return std::vector<std::pair<std::string, std::string>>{{new_upd, "updated file MARKETS = " + file + " ;"}};
  };
  auto statement_of = [](const std::string& file) { return "updated file MARKETS = " + file + " ;"; };
  const std::string not_a_log = "(E-LOG file would replace a file that is not a LOG)";
  const std::string input = "(E-New file would replace an input file)";
  const std::vector<std::string> cmf_los{"-cmf", "case.cmf", "-los", "run.log"};
  const std::string axs = "lnk/../../prog/" + name + ".axs", program = "prog/" + name;
  const std::vector<Case> cases = {
      {"the LOG named as the Command file", "johansen.cmf", {}, {"-cmf", "case.cmf", "-los", "case.cmf"}, not_a_log,
       {"The LOG file 'case.cmf'"}},
      {"the LOG named as a data file", "johansen.cmf", {}, {"-cmf", "case.cmf", "-lon", "landdata.har"}, not_a_log,
       {"The LOG file 'landdata.har'"}},
      {"the LOG named as the shock file", "shockfile.cmf", {}, {"-cmf", "case.cmf", "-log", "shocks.har"}, not_a_log,
       {"The LOG file 'shocks.har'"}},
      {"-los naming a data file whose first header holds a LOG's first line", "johansen.cmf", {},
       {"-cmf", "case.cmf", "-los", "sets.har"}, not_a_log, {"The LOG file 'sets.har'"}},
      {"-lon naming a data file whose first header holds a LOG's first line", "johansen.cmf", {},
       {"-cmf", "case.cmf", "-lon", "sets.har"}, not_a_log, {"The LOG file 'sets.har'"}},
      {"-los naming the Command file, a LOG's first line in a comment", "johansen.cmf",
       {{"! One Johansen step", "!" + log_heading.substr(2)}}, {"-cmf", "case.cmf", "-los", "case.cmf"}, not_a_log,
       {"The LOG file 'case.cmf'"}},
      {"-los naming another Command file, a LOG's first line in a comment", "johansen.cmf", {},
       {"-cmf", "case.cmf", "-los", "other.cmf"}, not_a_log, {"The LOG file 'other.cmf'"}},
      {"a LOG statement naming a data file", "johansen.cmf", {{"steps = 1 ;", "steps = 1 ;\nlog only = markets.har ;"}},
       {"-cmf", "case.cmf"}, not_a_log, {"The LOG file 'markets.har'"}},
      {"a Stored-input file's LOG naming a data file", "johansen.cmf", {}, {"-sti", "case.sti"}, not_a_log,
       {"The LOG file 'markets.har'"}},
      {"an updated data file named as the Command file", "johansen.cmf", updated_as("lnk/../../case.cmf"), cmf_los,
       input, {statement_of("lnk/../../case.cmf"), "the Command file 'case.cmf', named on the command line\n     -cmf case.cmf"}},
      {"an updated data file named as a data file", "johansen.cmf", updated_as("lnk/../../markets.har"), cmf_los, input,
       {statement_of("lnk/../../markets.har"), "the data file 'markets.har', named in the statement\n     file MARKETS = markets.har ;"}},
      {"an updated data file named as the shock file", "shockfile.cmf", updated_as("lnk/../../shocks.har"), cmf_los,
       input, {statement_of("lnk/../../shocks.har"), "the shock file 'shocks.har', named in the statement\n     shock p_POP = file shocks.har header \"SHK1\" ;"}},
      {"an updated data file named as a shock-file Command file", "shockfile.cmf", updated_as("lnk/../../case.cmf"),
       cmf_los, input, {statement_of("lnk/../../case.cmf"), "-cmf case.cmf"}},
      {"an updated data file named as an auxiliary file", "johansen.cmf", updated_as(axs), cmf_los, input,
       {statement_of(axs), "the Auxiliary Statement file '" + (dir() / "prog" / (name + ".axs")).string() + "'"}, true},
      {"an updated data file named as the program", "johansen.cmf", updated_as(program), cmf_los, input,
       {statement_of(program), "the program's own binary '" + (dir() / "prog" / name).string() + "'"}, true},
      {"the new Command file (-newcmf=) named as a data file", "johansen.cmf",
       {{"file SETS = sets.har ;", "file SETS = sets.cmf ;"}}, {"-cmf", "case.cmf", "-los", "run.log", "-newcmf=sets"},
       input, {"the new Command file 'sets.cmf', named on the command line\n     -newcmf=sets", "file SETS = sets.cmf ;"}},
      {"an old LOG read as a data file", "johansen.cmf", {{"file SETS = sets.har ;", "file SETS = old.log ;"}},
       {"-cmf", "case.cmf", "-los", "old.log"}, input,
       {"the LOG file 'old.log', named on the command line\n     -los old.log", "file SETS = old.log ;",
        "(This LOG is kept as 'vzxx1.log', and 'old.log' as it was.)"}},
      {"an old LOG read as the shock file", "shockfile.cmf", {{"file shocks.har", "file old.log"}},
       {"-cmf", "case.cmf", "-los", "old.log"}, input,
       {"-los old.log", "shock p_POP = file old.log header \"SHK1\" ;", "(This LOG is kept as 'vzxx1.log'"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    auto inputs = copy_examples(c);
    std::string cmf = inputs.at(k.cmf);
    for (const auto& [from, to] : k.edits) {
      const std::size_t at = cmf.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      cmf.replace(at, from.size(), to);
    }
    write(dir() / "case.cmf", cmf);
    write(dir() / "other.cmf", "!" + log_heading.substr(2) + inputs.at("johansen.cmf"));
    write(dir() / "case.sti", "bpr\nlog\nl\nmarkets.har\ncmf\ncase.cmf\n\n");
    // An earlier run's LOG, which a LOG may replace.
    write(dir() / "old.log", log_heading);
    fs::copy_file(dir() / "sets.har", dir() / "sets.cmf");
    first_long_name(dir() / "sets.har", log_words_70);
    fs::create_directories(dir() / "deep" / "sub");
    fs::create_directory_symlink("deep/sub", dir() / "lnk");
    fs::create_directories(dir() / "prog");
    for (const char* ext : {"", ".axs", ".axt"})
      fs::copy_file(c.binary().string() + ext, dir() / "prog" / (name + ext));
    const auto before = files_below(dir());
    ASSERT_NE(slurp(dir() / "sets.har").substr(0, 1024).find("ORVANTE log file was created"), std::string::npos);
    const fs::path binary = k.program_copy ? dir() / "prog" / name : c.binary();
    const auto r = vz::test::run_program(binary.string(), k.words, {dir(), 60.0});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // What the run said: on the terminal, in its LOG, or in the log it kept when its LOG was refused.
    std::string said = r.out;
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().extension() == ".log" && e.path().filename() != "old.log") said += slurp(e.path());
    EXPECT_NE(said.find(k.message), std::string::npos) << said;
    for (const std::string& n : k.named) EXPECT_NE(said.find(n), std::string::npos) << n << "\n" << said;
    EXPECT_EQ(said.find("Beginning the preliminary pass"), std::string::npos);
    EXPECT_EQ(said.find("Beginning pass number"), std::string::npos);
    // Every file as it was; nothing new but the run's LOG.
    const auto after = files_below(dir());
    for (const auto& [file, bytes] : before) {
      const auto found = after.find(file);
      ASSERT_NE(found, after.end()) << file << " is gone";
      EXPECT_TRUE(found->second == bytes) << file << " has changed";
    }
    for (const auto& [file, bytes] : after)
      if (before.count(file) == 0 && fs::path(file).extension() != ".log") ADD_FAILURE() << file << " is left";
  }

  // An earlier LOG that the run does not read is replaced by the LOG, and earlier results by the
  // results of a run that ends without error.
  for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
  copy_examples(c);
  write(dir() / "old.log", log_heading);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const auto r = vz::test::run_program(c.binary().string(), {"-cmf", "johansen.cmf", "-los", "old.log"}, {dir(), 60.0});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string log = slurp(dir() / "old.log");
    EXPECT_NE(log, log_heading);
    EXPECT_NE(log.find("(The program has completed without error.)"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(dir() / "johansen-markets.upd"));
    EXPECT_TRUE(fs::is_regular_file(dir() / "johansen.sl4"));
  }
}

// A run stopped by SIGTERM or SIGINT while it waits for an answer at the terminal keeps what it has
// written to its LOG and ends with exit 1 after its clean-up.
TEST_F(MainProgram, ASignalEndsTheRunWithItsLogKept) {
  copy_examples(agrolat);
  ASSERT_EQ(::mkfifo((dir() / "answers").c_str(), 0600), 0);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove(dir() / "run.log");
    // The terminal: a pipe held open by the test, on which no answer ever comes.
    const int keep = ::open((dir() / "answers").c_str(), O_RDWR);
    ASSERT_GE(keep, 0);
    vz::test::run_options o{dir(), 30.0};
    o.input = dir() / "answers";
    o.signal = signal;
    o.signal_after = 1.0;
    const auto r = vz::test::run_program(agrolat.binary().string(), {"-los", "run.log"}, o);
    ::close(keep);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = log();
    EXPECT_NE(text.find(fill("{banner}", *agrolat.p)), std::string::npos) << text;
    EXPECT_NE(text.find("The run was stopped by signal " + std::to_string(signal)), std::string::npos) << text;
    EXPECT_NE(text.find("(E-Run stopped by a signal)"), std::string::npos) << text;
  }
}

// A data file that is a named pipe or a folder is refused at once: a run never waits on a file.
TEST_F(MainProgram, AFileToReadMustBeARegularFile) {
  copy_examples(noadapt);
  ASSERT_EQ(::mkfifo((dir() / "pipe.har").c_str(), 0600), 0);
  fs::create_directory(dir() / "folder.har");
  for (const char* name : {"pipe.har", "folder.har"}) {
    SCOPED_TRACE(name);
    std::string cmf = slurp(dir() / "johansen.cmf");
    cmf.replace(cmf.find("file SETS = sets.har ;"), 22, std::string("file SETS = ") + name + " ;");
    write(dir() / "case.cmf", cmf);
    const auto r =
        vz::test::run_program(noadapt.binary().string(), {"-cmf", "case.cmf", "-los", "run.log"}, {dir(), 60.0});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = log();
    EXPECT_NE(text.find("It is not a regular file"), std::string::npos) << text;
    EXPECT_NE(text.find("(E-Not a regular file)"), std::string::npos) << text;
  }
}

// Every program word that the reference of the start-up words names (docs/runs.md, "More on the
// start-up words", which the README points to) is taken by the program: a run given it (with a value
// where it takes one) goes on to the end of its set-up.
TEST_F(MainProgram, EveryWordTheReadmeNamesIsTaken) {
  const std::string runs = slurp(fs::path(VZ_SOURCE_DIR) / "docs" / "runs.md");
  const std::size_t from = runs.find("the program's own\nwords");
  const std::size_t to = runs.find("`-in=` and `-out=` are refused", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string text = runs.substr(from, to - from);
  // A value for each word that takes one, fit for the Gragg example (2, 4 and 6 steps).
  const std::map<std::string, std::string> values = {
      {"-meth=", "gragg"}, {"-steps=", "2,4,6"}, {"-msc=", "23"},         {"-si=", "2"}, {"-ap=", "80"}, {"-af=", "4"},
      {"-ac=", "data"},    {"-deb=", "5"},       {"-newcmf=", "new.cmf"}, {"-p0=", "x"}, {"-p9=", "y"},
      {"-minvf=", "0"},    {"-mindf=", "0"},     {"-minoallvf=", "0"},    {"-minoalldf=", "0"},
      {"-aaflsi=", "1"},   {"-aaflsia=", "1"},   {"-csifludexsi=", "1"},  {"-csiflud=", "1,2"}};
  std::vector<std::string> words;
  for (std::size_t at = text.find("`-"); at != std::string::npos; at = text.find("`-", at + 1)) {
    const std::size_t end = text.find('`', at + 1);
    std::string w = text.substr(at + 1, end - at - 1);
    if (const std::size_t lt = w.find('<'); lt != std::string::npos) {
      w = w.substr(0, lt);
      ASSERT_EQ(values.count(w), 1U) << "no value for " << w;
      w += values.at(w);
    } else if (w.find('=') != std::string::npos || w == "-cmf") {
      continue;  // an example of a word already named, or the Command file they need
    }
    words.push_back(w);
  }
  ASSERT_GE(words.size(), 18U);
  copy_examples(agrolat);
  // How a run with the word ends: it completes (with a UDC file, after a post-simulation pass).
  struct ending {
    int exit_code;
    const char* error;  // the only error, or nullptr
    const char* message;
  };
  const std::map<std::string, ending> endings = {
      {"-nosim", {0, nullptr, "(The program has completed without error.)"}},
      {"-udc", {0, nullptr, "[Finished the Post-sim Job.]"}},
  };
  const ending usual{0, nullptr, "(The program has completed without error.)"};
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    const auto found = endings.find(w);
    const ending& e = found == endings.end() ? usual : found->second;
    EXPECT_EQ(run(agrolat.binary(), {"-cmf", "gragg.cmf", w}), e.exit_code);
    EXPECT_EQ(log().find("(E-"), e.error == nullptr ? std::string::npos : log().find(e.error)) << log();
    EXPECT_NE(log().find(e.message), std::string::npos) << log();
  }
}

// Auxiliary files of another version of the program, or of a precision it does not hold, next
// to a copy of it.
TEST_F(MainProgram, AuxiliaryFilesOfAnotherVersionAreRefused) {
  struct aux_case {
    const char* what;
    std::int32_t version;
    std::string_view stamp;
    std::int32_t coefficient_bytes;
    const char* message;
  };
  const aux_case table[] = {
      {"another layout version", 61, {}, 4, "(E-Incompatible Auxiliary files)"},
      {"another creation stamp", 0, "at 09:00:00 on 01-JAN-2024", 4, "(E-PG date problem)"},
      {"coefficients in 8-byte reals", 0, {}, 8, "(E-COPR 8 (8-byte reals) not supported"},
  };
  for (const program_case* c : {&agrolat, &noadapt}) {
    for (const aux_case& a : table) {
      SCOPED_TRACE(std::string(c->p->name) + ": " + a.what);
      for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
      const auto inputs = copy_examples(*c);
      const fs::path bin = dir() / "bin";
      fs::create_directory(bin);
      fs::copy_file(c->binary(), bin / c->p->name);
      const modelkit::known_model* k = modelkit::find_model(c->p->name);
      ASSERT_NE(k, nullptr);
      vz::model_desc::model m = *k->model;
      if (a.version != 0) m.id.version = a.version;
      if (!a.stamp.empty()) m.id.stamp = a.stamp;
      m.id.coefficient_bytes = a.coefficient_bytes;
      ASSERT_EQ(modelkit::write_aux_files(m, (bin / c->p->name).string()), "");
      const std::string axs = slurp(bin / (std::string(c->p->name) + ".axs"));
      const std::string axt = slurp(bin / (std::string(c->p->name) + ".axt"));
      EXPECT_EQ(run(bin / c->p->name, {"-cmf", "johansen.cmf"}), 1);
      EXPECT_NE(log().find(a.message), std::string::npos) << log();
      expect_inputs_unchanged(inputs);
      EXPECT_EQ(slurp(bin / (std::string(c->p->name) + ".axs")), axs);
      EXPECT_EQ(slurp(bin / (std::string(c->p->name) + ".axt")), axt);
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
