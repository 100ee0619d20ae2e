// The numbers of Command-file statements are read the one way in every statement that takes one: a
// number whose word goes on with digits after the comma or "/" that ends it ("10,5", "2/3") is
// refused with the statement's line, the value and the hint that the decimal mark is a point; a
// number written with a point is taken whole, and a bare trailing comma is read as a free-format
// read reads it. Every statement of the reader's table that takes a number is tried, each
// alternative of its keywords, in a copy of agrolat's kit Command file, run as a modeller runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/cmf_reader.hpp"
#include "core/ftext.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "support/page_rows.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::put_file;
using vz::test::slurp_file;




// A statement that takes a number: the prototype it has the shape of (its number in the reader's
// table), the statement with "@" where the number stands, the kit Command file it goes into and the
// statement of that file it replaces ("": it is added at the end).
struct number_statement {
  int prototype;
  std::string statement;
  std::string cmf = "johansen.cmf";
  std::string replaces = {};
};

const std::vector<number_statement>& statements() {
  static const std::vector<number_statement> s{
      {11, "shock p_POP = uniform @ ;", "johansen.cmf", "shock p_POP = uniform 10 ;"},
      {11, "shock p_INC_PC = @ ;"},
      {11, "shock p_INC_PC = 17*@ ;"},
      {12, "Harwell parameter = @ ;"},
      {16, "steps = @ ;", "johansen.cmf", "steps = 1 ;"},
      {19, "display width = @ ;"},
      {19, "display length = @ ;"},
      {19, "display decimals = @ ;"},
      {25, "version = @ ;"},
      {41, "RQF = @ ;"},
      {44, "subintervals = @ ;"},
      {63, "accuracy figures = @ ;"},
      {63, "accuracy percent = @ ;"},
      {64, "minimum subinterval length = @ ;"},
      {68, "debug options = @ ;"},
      {72, "start with MMNZ = @ ;"},
      {72, "start with MMNZ1 = @ ;"},
      {72, "start with MMNZ2 = @ ;"},
      {74, "ashock p_INC_PC = uniform @ ;"},
      {79, "tshock p_INC_PC = uniform @ ;"},
      {83, "complementarity steps_approx_run = @ ;"},
      {83, "complementarity redo_step_min_fraction = @ ;"},
      {88, "final_level p_INC_PC = uniform @ ;"},
      {88, "change p_INC_PC = uniform @ ;"},
      {88, "percent_change p_INC_PC = uniform @ ;"},
      {88, "tfinal_level p_INC_PC = uniform @ ;"},
      {88, "achange p_INC_PC = uniform @ ;"},
      {88, "tchange p_INC_PC = uniform @ ;"},
      {88, "apercent_change p_INC_PC = uniform @ ;"},
      {88, "tpercent_change p_INC_PC = uniform @ ;"},
      {90, "initialise coefficients = @ ;"},
      {90, "initialize coefficients = @ ;"},
      {93, "VZLUSearchDepth = @ ;"},
      {94, "VZLUEpsColFilter = @ ;"},
      {95, "VZLUHarwellReuseU = @ ;"},
      {97, "VZLUMaxColDense = @ ;"},
      {101, "Newton steps-per-euler = @ ;", "gragg.cmf"},
      {101, "Newton extra-steps-at-end = @ ;", "gragg.cmf"},
      {102, "report Newton min_error = @ ;"},
      {118, "threads = @ ;"},
  };
  return s;
}

// The statements of the reader's table that take a number and are tried elsewhere or not at all.
const std::map<int, std::string> elsewhere{
    // The tolerances of prototype 83 are read only in a model with complementarities: the closure
    // tests read them (ComplementaritySettings); its other alternatives are tried here.
    {119, "takes the name of a tearing case, not a number"},
    {120, "is read by no routine of these programs"},
};

class CommandNumbers : public vz::test::VzTest {
 protected:
  static std::string binary() { return (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(); }
  // A copy of the kit's examples with the Command file `cmf` holding `statement`; its line.
  std::int32_t prepare(const number_statement& s, const std::string& statement) const {
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
    std::string t = slurp_file(dir() / s.cmf);
    std::size_t at = 0;
    if (s.replaces.empty()) {
      if (!t.empty() && t.back() != '\n') t += '\n';
      at = t.size();
      t += statement + "\n";
    } else {
      at = t.find(s.replaces);
      EXPECT_NE(at, std::string::npos) << s.replaces;
      if (at == std::string::npos) return 0;
      t.replace(at, s.replaces.size(), statement);
    }
    put_file(dir() / s.cmf, t);
    fs::remove(dir() / "run.log");
    return static_cast<std::int32_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
  }
  vz::test::program_run run(const std::string& cmf) const {
    vz::test::run_options o;
    o.workdir = dir();
    return vz::test::run_program(binary(), {"-cmf", cmf, "-los", "run.log"}, o);
  }
};

std::string with(std::string statement, const std::string& value) {
  statement.replace(statement.find('@'), 1, value);
  return statement;
}

// Every prototype of the reader's table whose row of the statement reference says it takes a
// number has its statements here (or the reason why not), and each statement has its prototype's
// shape.
TEST_F(CommandNumbers, EveryStatementThatTakesANumberIsTried) {
  const auto protos = cmf_prototypes();
  std::set<int> tried;
  for (const auto& s : statements()) {
    ASSERT_GE(s.prototype, 1);
    ASSERT_LE(static_cast<std::size_t>(s.prototype), protos.size());
    tried.insert(s.prototype);
    // The statement's first words match the prototype's, word for word, up to the number.
    std::istringstream pw(std::string(protos[static_cast<std::size_t>(s.prototype - 1)].trimmed()));
    std::istringstream sw(s.statement);
    for (std::string p, w; pw >> p && sw >> w;) {
      if (p == "*" || p == "..." || w.find('@') != std::string::npos) break;
      bool ismat = false;
      vz::ftext<512> match;
      std::int32_t endm = 0;
      vz::errmes_t e;
      cmmat(w, p, ismat, match, endm, e);
      EXPECT_TRUE(ismat) << s.statement << ": '" << w << "' against '" << p << "'";
    }
  }
  const std::regex takes_number("number|percent|value");
  int rows = 0;
  std::istringstream page(slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "statements.md"));
  for (std::string row; std::getline(page, row);) {
    const auto c = vz::test::page_cells(row);
    if (c.size() != 6 || c[0].empty() || !std::all_of(c[0].begin(), c[0].end(), ::isdigit)) continue;
    ++rows;
    const int k = std::stoi(c[0]);
    if (!std::regex_search(c[2], takes_number)) continue;
    EXPECT_TRUE(tried.count(k) == 1 || elsewhere.count(k) == 1)
        << "statement " << k << " " << c[1] << " takes a number (" << c[2] << ") and is not tried";
  }
  EXPECT_EQ(static_cast<std::size_t>(rows), protos.size());
}

TEST_F(CommandNumbers, ANumberThatGoesOnAfterItsCommaOrSlashIsRefusedWithItsLine) {
  for (const auto& s : statements()) {
    for (const std::string value : {"1,5", "2/3"}) {
      const std::string statement = with(s.statement, value);
      SCOPED_TRACE(statement);
      const std::int32_t line = prepare(s, statement);
      ASSERT_GT(line, 0);
      const auto r = run(s.cmf);
      EXPECT_EQ(r.exit_code, 1) << r.err;
      const std::string lead = "The run failed: Command file '" + s.cmf + "', line " + std::to_string(line) + ": \"" +
                               value + "\" is not a number as it stands: a comma or \"/\" ends a number, and the digits "
                               "after it would be dropped.";
      EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
      EXPECT_NE(r.err.find("(E-Digits after the comma or slash that ends a number)"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      const std::string log = slurp_file(dir() / "run.log");
      EXPECT_NE(log.find("(Line " + std::to_string(line) + " of Command file '" + s.cmf + "'.)"), std::string::npos);
      EXPECT_NE(log.find("%% \"" + value + "\" is not a number as it stands"), std::string::npos);
    }
  }
}

// The hint: a decimal comma is shown with a point where the statement takes a real number, and
// the statement's kind of number where it takes a whole one.
TEST_F(CommandNumbers, TheHintFitsWhatTheStatementTakes) {
  const struct {
    number_statement s;
    std::string value, hint;
  } cases[] = {
      {{11, "shock p_POP = uniform @ ;", "johansen.cmf", "shock p_POP = uniform 10 ;"}, "10,5",
       "The decimal mark is a point, as in 10.5. (E-"},
      {{63, "accuracy percent = @ ;"}, "1,5", "The decimal mark is a point, as in 1.5. (E-"},
      {{11, "shock p_INC_PC = @ ;"}, "-0,25", "The decimal mark is a point, as in -0.25; the values of a list are "
                                              "separated by blanks. (E-"},
      {{44, "subintervals = @ ;"}, "1,5", "The statement takes a whole number there. (E-"},
      {{16, "steps = @ ;", "johansen.cmf", "steps = 1 ;"}, "2,4,6",
       "The statement takes whole numbers there, separated by blanks. (E-"},
      {{64, "minimum subinterval length = @ ;"}, "1,0e-6", "The decimal mark is a point. (E-"},
  };
  for (const auto& c : cases) {
    const std::string statement = with(c.s.statement, c.value);
    SCOPED_TRACE(statement);
    prepare(c.s, statement);
    const auto r = run(c.s.cmf);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("\"" + c.value + "\" is not a number as it stands"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
  }
}

// A number with a point is taken whole; a bare trailing comma ends the number as the free-format
// read has it; the kit's statement as it stands runs as before.
TEST_F(CommandNumbers, APointIsTakenAndABareTrailingCommaIsRead) {
  const number_statement uniform{11, "shock p_POP = uniform @ ;", "johansen.cmf", "shock p_POP = uniform 10 ;"};
  const auto& d = agrolat_model::description;
  const auto reg = std::find_if(d.sets.begin(), d.sets.end(), [](const auto& s) { return s.name == "REG"; });
  const std::size_t regions =
      modelkit::instance_elements(d, agrolat_model::example, 1)[static_cast<std::size_t>(reg->number - 1)].size();
  for (const auto& [value, shown] : std::vector<std::pair<std::string, std::string>>{
           {"10.5", "10.50000"}, {"10", "10.00000"}, {"10,", "10.00000"}, {"10,,,", "10.00000"}}) {
    SCOPED_TRACE(value);
    prepare(uniform, with(uniform.statement, value));
    const auto r = run("johansen.cmf");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(slurp_file(dir() / "run.log").find("All " + std::to_string(regions) + " are equal to " + shown),
              std::string::npos);
  }
  const number_statement percent{63, "accuracy percent = @ ;"};
  for (const std::string value : {"1.5", "5,"}) {
    SCOPED_TRACE(value);
    prepare(percent, with(percent.statement, value));
    const auto r = run("johansen.cmf");
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
