// The common mistakes in a Command file, made in a copy of agrolat's kit example and run as a
// modeller runs it (output to the LOG alone): the line the run leaves on the standard error stream
// names the cause, with the Command file's name and line, and the LOG gives the line too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {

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
      {"a closure short of exogenous variables", " p_MIN_CLF ;", " ;", "exogenous p_",
       "(" + std::to_string(short_by) + " more exogenous). (E-Unexpected input in non-recovery mode)",
       "(The closure begins at line "},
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

}  // namespace
