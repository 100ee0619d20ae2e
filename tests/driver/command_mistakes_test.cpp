// The common mistakes in a Command file, made in a copy of agrolat's kit example and run as a
// modeller runs it (output to the LOG alone): the line the run leaves on the standard error stream
// names the cause, with the Command file's name and line, and the LOG gives the line too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

// The 1-based line of the text on which `what` begins.
std::int32_t line_of(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return static_cast<std::int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

class CommandMistakes : public vz::test::VzTest {
 protected:
  static std::string binary() { return (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(); }
  void copy_examples() const {
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_F(CommandMistakes, TheLineOnTheErrorStreamNamesTheCauseAndTheLine) {
  copy_examples();
  const std::string good = vz::test::slurp_file(dir() / "johansen.cmf");
  // The components of the variable left out of the closure: one per element of its set.
  const auto& d = agrolat_model::description;
  const auto elements = modelkit::instance_elements(d, agrolat_model::example, 1);
  const auto& left_out = *std::find_if(d.variables.begin(), d.variables.end(),
                                       [](const auto& v) { return v.name == "p_MIN_CLF"; });
  ASSERT_EQ(left_out.args.size(), 1u);
  const std::size_t short_by = elements[static_cast<std::size_t>(left_out.args[0] - 1)].size();
  ASSERT_GT(short_by, 0u);

  // The regions, as a refusal of an element lists them.
  const auto& regions = elements[static_cast<std::size_t>(
      std::find_if(d.sets.begin(), d.sets.end(), [](const auto& s) { return s.name == "REG"; })->number - 1)];
  std::string region_list;
  for (const auto& r : regions) region_list += " " + r;

  struct Case {
    const char* what;
    std::string from, to;
    std::string at;           // the text (of the damaged file) on the line of the error
    std::string cause;        // the line on the standard error stream, between the place and the LOG
    std::string log;          // what the LOG says of the line ("" : its "(Line N ...)" note)
  };
  const Case cases[] = {
      {"a misspelt variable", "shock p_POP = uniform 10 ;", "shock p_POPP = uniform 10 ;", "shock p_POPP",
       "'p_POPP' is not one of the variables (linear or levels). (E-Unknown variable)", ""},
      {"a missing ';' after the method", "method = johansen ;", "method = johansen", "steps = 1 ;",
       "Unexpected input 'steps'. Is a ';' missing at the end of the statement before 'steps'? (E-Error in command "
       "file input)",
       ""},
      {"a missing ';' after the exogenous list", "p_MIN_CLM p_MIN_CLF ;", "p_MIN_CLM p_MIN_CLF", "rest endogenous",
       "'rest' is not one of the variables (linear or levels). Is a ';' missing at the end of the statement before "
       "'rest'? (E-Unknown variable)",
       ""},
      {"a shock to an endogenous variable", "shock p_POP = uniform 10 ;", "shock p_QCROPr = uniform 10 ;",
       "shock p_QCROPr",
       "No components of 'p_QCROPr' are exogenous. Hence none can be chosen to be shocked. (E-Unexpected input in "
       "non-recovery mode)",
       ""},
      {"a wrong file name", "file SETS = sets.har ;", "file SETS = setz.har ;", "file SETS",
       "UNABLE TO OPEN FILE 'setz.har'. It seems that the file does not exist. (E-File not opened)", ""},
      // A closure short of exogenous components names the variables that the blocks they occur in
      // cannot determine: p_MIN_CLF, left out, and the two whose blocks it shares.
      {"a closure short of exogenous variables", " p_MIN_CLF ;", " ;", "exogenous p_",
       "(" + std::to_string(short_by) + " more exogenous). " + std::to_string(short_by) +
           " of the endogenous components of p_ML_GPF, p_CAL_GAPF and p_MIN_CLF must be exogenous: these variables "
           "have " + std::to_string(3 * short_by) + " endogenous components, but the blocks they occur in have " +
           std::to_string(2 * short_by) + " rows (E_ML_GPF and E_CAL_GAPF). (E-Unexpected input in non-recovery mode)",
       "(The closure begins at line "},
      // A word refused where a statement takes one of a few: what it takes.
      {"a method that is none of the methods", "method = johansen ;", "method = rk4 ;", "method = rk4",
       "Unexpected input 'rk4'. The statement takes one of 'johansen', 'euler', 'midpoint', 'gragg' or 'newton' "
       "there. (E-Error in command file input)",
       ""},
      {"a file name where the statement takes yes or no", "method = johansen ;", "method = johansen ;\nUDC file = sim.udc ;",
       "UDC file", "Unexpected word number 4 \"sim.udc\" in Command file statement beginning \"udc file\". It takes yes "
       "or no there. (E-Unexpected option sim.udc in Command file statement)",
       ""},
      // A missing ';' after the steps, told on the error stream as in the LOG.
      {"a missing ';' after the steps", "steps = 1 ;", "steps = 1", "shock p_POP",
       "Number of steps must be integer and at least 1: \"shock\" is not. Is a ';' missing at the end of the statement "
       "before 'shock'? (E-Integer steps >= 1 expected)",
       ""},
      // An element that is not in the variable's set: the set's elements.
      {"a shock to an element not in the set", "shock p_POP = uniform 10 ;", "shock p_POP(\"XYZ\") = 10 ;",
       "shock p_POP", "Argument number 1 of variable 'p_POP' is '\"XYZ\"'. This is not an element of the required set "
       "'REG'. The " + std::to_string(regions.size()) + " elements of 'REG' are:" + region_list +
           ". (E-Unexpected input in non-recovery mode)",
       ""},
      {"an element without quotes", "shock p_POP = uniform 10 ;", "shock p_POP = uniform 10 ;\nashock p_POP(EEU) = 5 ;",
       "ashock p_POP", "Argument number 1 of variable 'p_POP' is 'EEU'. This is not a subset of the required set 'REG'. "
       "A word without quotes names a set: an element of 'REG' is written in double quotes, as in p_POP(\"EEU\"). The " +
           std::to_string(regions.size()) + " elements of 'REG' are:" + region_list +
           ". (E-Unexpected input in non-recovery mode)",
       ""},
      // A shock that the simulation finds it cannot give, long after the statement was read.
      {"a shock below -100 per cent", "shock p_POP = uniform 10 ;", "shock p_POP = uniform -150 ;", "shock p_POP",
       "The shock of -150.0000 per cent to one of the components of 'p_POP' would make the levels value of that "
       "variable negative: a percentage change cannot be below -100 per cent (a shock of -100 per cent takes the "
       "levels value to zero). (E-Shock would make a levels value negative)",
       ""},
      {"a statement that is no longer allowed", "method = johansen ;", "method = johansen ;\nBCV file = sim.bcv ;",
       "BCV file", "BCV files are no longer produced so \"BCV file =\" statements are no longer allowed on a Command "
       "file. Please delete that statement. (E-BCV files no longer produced)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cmf = good;
    const std::size_t at = cmf.find(c.from);
    ASSERT_NE(at, std::string::npos);
    cmf.replace(at, c.from.size(), c.to);
    std::ofstream(dir() / "johansen.cmf", std::ios::binary | std::ios::trunc) << cmf;
    fs::remove(dir() / "johansen.log");
    vz::test::run_options o;
    o.workdir = dir();
    const auto r = vz::test::run_program(binary(), {"-cmf", "johansen.cmf", "-los", "johansen.log"}, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    const std::int32_t line = line_of(cmf, c.at);
    const std::string lead = "The run failed: Command file 'johansen.cmf', line " + std::to_string(line) + ": ";
    const std::string tail = " - see the LOG file 'johansen.log'\n";
    EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
    // The cause itself, whole (for the closure, its end: the counts come before it).
    const std::size_t from = std::min(r.err.size(), lead.size());
    const std::string cause = r.err.substr(from, r.err.size() - from - std::min(r.err.size() - from, tail.size()));
    if (c.log.empty()) {
      EXPECT_EQ(cause, c.cause) << r.err;
    } else {
      EXPECT_EQ(cause.rfind("Closure is not yet valid.", 0), 0u) << r.err;
      ASSERT_GE(cause.size(), c.cause.size());
      EXPECT_EQ(cause.substr(cause.size() - c.cause.size()), c.cause) << r.err;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const std::string log = vz::test::slurp_file(dir() / "johansen.log");
    const std::string note = c.log.empty() ? "(Line " + std::to_string(line) + " of Command file 'johansen.cmf'.)"
                                           : c.log + std::to_string(line) + " of Command file 'johansen.cmf'.)";
    EXPECT_NE(log.find(note), std::string::npos) << log;
  }
}

// The mistakes in the start-up words, given as a modeller gives them (the LOG word last): the line
// on the standard error stream names the word as given and, where the program refuses a word, what
// it takes; also when the word that fails comes before the LOG word.
TEST_F(CommandMistakes, TheStartUpWordsMessagesNameTheWordGiven) {
  copy_examples();
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::vector<std::string> said;  // on the standard error stream
    std::string code;
  };
  const Case cases[] = {
      {"a parameter without its value", {"-cmf", "johansen.cmf", "-p1=", "-los", "run.log"},
       {"Expecting a value after \"=\"", "The word \"-p1=\" has no value."},
       "(E-Expecting \"=\" when using command-line parameters)"},
      {"a parameter without its \"=\"", {"-cmf", "johansen.cmf", "-p2", "-los", "run.log"},
       {"Expecting \"=\" when using command-line parameters", "The word \"-p2\" has no \"=\"."},
       "(E-Expecting \"=\" when using command-line parameters)"},
      {"two LOG words", {"-cmf", "johansen.cmf", "-los", "a.log", "-los", "b.log"},
       {"\"-los\" appears twice on the command line.", "First with 'a.log', then with 'b.log'."},
       "(E-Repeated key on command line)"},
      {"a LOG word of each kind", {"-cmf", "johansen.cmf", "-lon", "a.log", "-los", "b.log"},
       {"\"-lon\" and \"-los\" both appear on the command line"}, "(E-Repeated key on command line)"},
      {"two Command files, the LOG word after them", {"-cmf", "johansen.cmf", "-cmf", "gragg.cmf", "-los", "run.log"},
       {"\"-cmf\" appears twice on the command line.", "First with 'johansen.cmf', then with 'gragg.cmf'."},
       "(E-Repeated key on command line)"},
      {"a method that is none of the methods", {"-cmf", "johansen.cmf", "-meth=rk4", "-los", "run.log"},
       {"The word \"-meth=\" has the value \"rk4\".", "johansen, euler, midpoint, gragg or newton"},
       "(E-Unexpected method after -meth= on command line)"},
      {"a word that is none of the program's", {"-cmf", "johansen.cmf", "-stepz=2", "-los", "run.log"},
       {"The word \"-stepz\" is not one of the program's words.", "The start-up words are:", "-steps=<steps>"},
       "(E-Unexpected option on command line: stepz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::test::run_options o;
    o.workdir = dir();
    const auto r = vz::test::run_program(binary(), c.words, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const auto& w : c.said) EXPECT_NE(r.err.find(w), std::string::npos) << w << "\n" << r.err;
    EXPECT_NE(r.err.find(c.code), std::string::npos) << r.err;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
