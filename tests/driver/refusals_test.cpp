// The refusals a modeller meets with a Command file, a data file or the start-up words, made in
// copies of both programs' kit examples and run as a modeller runs them: with the output in the LOG
// alone (-los), in the LOG and on the terminal (-log) and on the terminal alone (no LOG word). In
// every mode a refused run ends with exit 1 and one line on the standard error stream that gives
// the Command file's line (where there is one) and the reason as the LOG gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "ha_out.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::put_file;
using vz::test::slurp_file;


// Replaces the first `from` of a file by `to` (the test's own mistake when `from` is not there).
void edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string t = slurp_file(p);
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos) << p << ": " << from;
  t.replace(at, from.size(), to);
  put_file(p, t);
}

// The 1-based line of the Command file whose statement text (its comment apart) holds `what`, 0
// when none does.
std::int32_t line_of(const std::string& text, const std::string& what) {
  std::int32_t n = 0;
  std::size_t p = 0;
  while (p <= text.size()) {
    const std::size_t e = std::min(text.find('\n', p), text.size());
    ++n;
    const std::string line = text.substr(p, e - p);
    if (line.substr(0, line.find('!')).find(what) != std::string::npos) return n;
    p = e + 1;
  }
  return 0;
}

struct program {
  std::string name;
  std::vector<std::vector<std::string>> elements;  // of every set, at the kit's size
  std::vector<std::string> regions;
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / name / name; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name / "examples"; }
};

template <class D, class I>
program facts(const std::string& name, const D& d, const I& example) {
  program p;
  p.name = name;
  p.elements = modelkit::instance_elements(d, example, 1);
  const auto reg = std::find_if(d.sets.begin(), d.sets.end(), [](const auto& s) { return s.name == "REG"; });
  p.regions = p.elements[static_cast<std::size_t>(reg->number - 1)];
  return p;
}

const std::vector<program>& programs() {
  static const std::vector<program> p{facts("agrolat", agrolat_model::description, agrolat_model::example),
                                      facts("agrolat_noAdapt_ghg", agrolat_noadapt_ghg_model::description,
                                            agrolat_noadapt_ghg_model::example)};
  return p;
}

// Where a run sends its output.
struct mode {
  const char* what;
  std::vector<std::string> words;  // after the Command file's words
  bool log;                        // a LOG is written (run.log)
  bool terminal;                   // the run's output goes to the standard output stream
};
const mode modes[] = {{"-los", {"-los", "run.log"}, true, false},
                      {"-log", {"-log", "run.log"}, true, true},
                      {"no LOG word", {}, false, true}};

// The offset of the first record of a file of 4-byte framed records whose name record is `name`,
// and the offset of the record that follows it.
std::size_t record_after_name(const std::string& b, std::string_view name) {
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + at, 4);
    if (n < 0) break;
    if (n == 4 && b.compare(at + 4, 4, name) == 0) return at + 12;
    at += 8 + static_cast<std::size_t>(n);
  }
  return std::string::npos;
}

// The first header's name of a Header Array file.
std::string first_header(const std::string& b) { return b.size() >= 8 ? b.substr(4, 4) : std::string(); }

struct refusal {
  const char* what;
  std::string cmf;  // the kit Command file run
  // Changes the copy of the examples in the folder (the Command file, a data file).
  std::function<void(const fs::path&, const program&)> change;
  std::string at;  // the text of the Command file on the line of the error
  // The reason on the standard error stream, piece after piece, and the error's code.
  std::function<std::vector<std::string>(const fs::path&, const program&)> reason;
  std::string code;
};

class Refusals : public vz::test::VzTest {
 protected:
  fs::path fresh_copy(const program& p, const std::string& tag) const {
    const fs::path run = dir() / (p.name + "-" + tag);
    fs::remove_all(run);
    fs::create_directories(run);
    for (const auto& e : fs::directory_iterator(p.examples())) fs::copy_file(e.path(), run / e.path().filename());
    return run;
  }
};

// The statements of the closure end with this one; a swap follows it.
const std::string rest = "rest endogenous ;";

std::vector<refusal> refusals() {
  using pieces = std::vector<std::string>;
  const auto same = [](pieces p) { return [p](const fs::path&, const program&) { return p; }; };
  return {
      {"a decimal comma in a uniform shock", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", "shock p_POP = uniform 10 ;", "shock p_POP = uniform 10,5 ;");
       },
       "shock p_POP",
       same({"\"10,5\" is not a number as it stands: a comma or \"/\" ends a number, and the digits after it would be "
             "dropped. The decimal mark is a point, as in 10.5."}),
       "(E-Digits after the comma or slash that ends a number)"},
      {"a decimal comma in the accuracy percent", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", "steps = 1 ;", "steps = 1 ;\naccuracy percent = 1,5 ;");
       },
       "accuracy percent",
       same({"\"1,5\" is not a number as it stands", "The decimal mark is a point, as in 1.5."}),
       "(E-Digits after the comma or slash that ends a number)"},
      {"a shock to a backsolved variable", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", "shock p_POP = uniform 10 ;", "shock p_QCROPgl = uniform 10 ;");
       },
       "shock p_QCROPgl",
       same({"'p_QCROPgl' is a backsolved variable: the condensation took it out of the system the run solves (its "
             "values are computed from its equation E_QCROPgl after each solve), so it is endogenous and cannot be "
             "shocked."}),
       "(E-Variable not in the condensed system)"},
      {"a backsolved variable swapped", "johansen.cmf",
       [](const fs::path& d, const program&) { edit(d / "johansen.cmf", rest, rest + "\nswap p_AOCROPm = p_QCROPgl ;"); },
       "swap p_AOCROPm",
       same({"'p_QCROPgl' is a backsolved variable", "so it is endogenous and cannot be swapped: only a variable of "
             "that system can be made exogenous."}),
       "(E-Variable not in the condensed system)"},
      {"a backsolved variable summed over", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", "shock p_POP = uniform 10 ;", "shock p_POP = uniform 10 ;\nsubtotal p_QCROPgl = output ;");
       },
       "subtotal p_QCROPgl",
       same({"'p_QCROPgl' is a backsolved variable", "so it is endogenous and has no exogenous components to be summed "
             "over."}),
       "(E-Variable not in the condensed system)"},
      {"an endogenous variable summed over", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", "shock p_POP = uniform 10 ;", "shock p_POP = uniform 10 ;\nsubtotal p_QCROPr = output ;");
       },
       "subtotal p_QCROPr",
       same({"No exogenous components chosen to be summed over: a subtotal sums the effects of shocks to exogenous "
             "components, and the statement names none."}),
       "(E-Nothing summed over)"},
      {"an element without quotes in a swap", "johansen.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "johansen.cmf", rest, rest + "\nswap p_AOCROPm = p_P(crops,REG) ;");
       },
       "swap p_AOCROPm",
       same({"Unknown set name 'crops'. A word without quotes names a set: an element is written in double quotes, as "
             "in \"crops\" ('crops' is an element of '"}),
       "(E-Error reading set arguments)"},
      // A damaged data file is placed at its own file statement, whichever file it is.
      {"a record of the sets file whose prefix is not blank", "johansen.cmf",
       [](const fs::path& d, const program&) {
         std::string b = slurp_file(d / "sets.har");
         const std::size_t type = record_after_name(b, first_header(b));
         ASSERT_NE(type, std::string::npos);
         b[type + 4] = 'x';  // the type record's blank prefix
         put_file(d / "sets.har", b);
       },
       "file SETS",
       [](const fs::path&, const program& p) {
         return pieces{"Error-Encountered error while reading file \"sets.har\" at header \"" +
                       std::string(vz::trim_right(first_header(slurp_file(p.examples() / "sets.har")))) + "\""};
       },
       "(E-Nonblank at start of record)"},
      {"a record of the markets file whose length fields differ", "johansen.cmf",
       [](const fs::path& d, const program&) {
         std::string b = slurp_file(d / "markets.har");
         b[8] = 5;  // the first name record's closing length
         put_file(d / "markets.har", b);
       },
       "file MARKETS", same({"Error-Encountered error while reading file \"markets.har\" at header"}),
       "(E-Record length mismatch)"},
      {"five zero bytes after the last header of the markets file", "johansen.cmf",
       [](const fs::path& d, const program&) { put_file(d / "markets.har", slurp_file(d / "markets.har") + std::string(5, '\0')); },
       "file MARKETS",
       same({"File 'markets.har' is damaged: it holds bytes after the end of header '", "' that are not a header."}),
       "(E-Bytes after the end of a header that are not a header)"},
      {"a shock header of integers", "shockfile.cmf",
       [](const fs::path& d, const program& p) {
         std::vector<std::int32_t> v(p.regions.size(), 5);
         modelkit::ha_out o(78, (d / "ints.har").string());
         o.ints("SHKI", v, "integer shocks");
         o.close();
         ASSERT_TRUE(o.error().empty()) << o.error();
         edit(d / "shockfile.cmf", "shock p_POP = file shocks.har header \"SHK1\" ;",
              "shock p_POP = file ints.har header \"SHKI\" ;");
       },
       "shock p_POP", same({"Expected real data but found integer data on the file."}), "(E-Unexpected data type)"},
      {"a text shock file of integers", "shockfile.cmf",
       [](const fs::path& d, const program& p) {
         std::string t = std::to_string(p.regions.size()) + " integer ;\n";
         for (std::size_t k = 0; k < p.regions.size(); ++k) t += "5 ";
         put_file(d / "shocks.txt", t + "\n");
         edit(d / "shockfile.cmf", "shock p_POP = file shocks.har header \"SHK1\" ;", "shock p_POP = file shocks.txt ;");
       },
       "shock p_POP", same({"Expected real data but found integer data on the file."}),
       "(E-Unexpected input in non-recovery mode)"},
      // A shock of -100 per cent that Gragg's last pass would have to give from a levels value of zero.
      {"a shock of -100 per cent under Gragg's method", "gragg.cmf",
       [](const fs::path& d, const program&) {
         edit(d / "gragg.cmf", "shock p_POP = uniform 10 ;", "shock p_POP = uniform -100 ;");
       },
       "shock p_POP",
       same({"The shock of -100.0000 per cent to one of the components of 'p_POP",
             "would result in that variable being exactly zero (in levels)",
             "This would make it impossible to assign a shock to this percentage-change variable on pass number"}),
       "(E-Will not be able to partition shock)"},
  };
}

TEST_F(Refusals, EachNamesItsLineAndItsReasonOnTheErrorStreamInEveryOutputMode) {
  for (const program& p : programs()) {
    for (const refusal& r : refusals()) {
      for (const mode& m : modes) {
        SCOPED_TRACE(p.name + ": " + r.what + ", " + m.what);
        const fs::path run = fresh_copy(p, "case");
        r.change(run, p);
        if (HasFatalFailure()) return;
        const std::string cmf = slurp_file(run / r.cmf);
        const std::int32_t line = line_of(cmf, r.at);
        ASSERT_GT(line, 0) << r.at;
        std::vector<std::string> words{"-cmf", r.cmf};
        words.insert(words.end(), m.words.begin(), m.words.end());
        vz::test::run_options o;
        o.workdir = run;
        const auto res = vz::test::run_program(p.binary().string(), words, o);
        EXPECT_EQ(res.exit_code, 1) << res.err;
        // One line: the place, the reason piece after piece, the code, the LOG.
        EXPECT_EQ(std::count(res.err.begin(), res.err.end(), '\n'), 1) << res.err;
        const std::string lead =
            "The run failed: Command file '" + r.cmf + "', line " + std::to_string(line) + ": ";
        EXPECT_EQ(res.err.rfind(lead, 0), 0u) << res.err;
        std::size_t from = lead.size();
        for (const std::string& piece : r.reason(run, p)) {
          const std::size_t at = res.err.find(piece, from);
          EXPECT_NE(at, std::string::npos) << "\"" << piece << "\" in\n" << res.err;
          if (at != std::string::npos) from = at + piece.size();
        }
        const std::string tail =
            " " + r.code + (m.log ? " - see the LOG file 'run.log'\n" : " (no LOG file was written)\n");
        ASSERT_GE(res.err.size(), tail.size());
        EXPECT_EQ(res.err.substr(res.err.size() - tail.size()), tail) << res.err;
        // What the run printed (its LOG, or the terminal) gives the line and the message, marked "%%".
        const std::string printed = m.log ? slurp_file(run / "run.log") : res.out;
        EXPECT_NE(printed.find("(Line " + std::to_string(line) + " of Command file '" + r.cmf + "'.)"),
                  std::string::npos)
            << printed.substr(printed.size() > 3000 ? printed.size() - 3000 : 0);
        EXPECT_NE(printed.find("%%"), std::string::npos);
        if (m.terminal) {
          EXPECT_FALSE(res.out.empty());
        } else {
          EXPECT_EQ(res.out, "");
        }
      }
    }
  }
}

// The refusals of the start-up words, which have no Command-file line.
TEST_F(Refusals, TheStartUpWordsRefusalsNameTheWordAsTyped) {
  for (const program& p : programs()) {
    SCOPED_TRACE(p.name);
    const fs::path run = fresh_copy(p, "words");
    vz::test::run_options o;
    o.workdir = run;
    // "-los" with no name after it is named as typed, not as the "-lon" it stands for.
    auto r = vz::test::run_program(p.binary().string(), {"-cmf", "johansen.cmf", "-los"}, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "The run failed: Expected a file name to follow '-los' on the command line. (E-File name missing on "
              "command line) (no LOG file was written)\n");
    // A program word with a Stored-input file: its own words need "-cmf".
    put_file(run / "start.sti", "bpr\ncmf\njohansen.cmf\n\n");
    for (const mode& m : modes) {
      SCOPED_TRACE(m.what);
      std::vector<std::string> words{"-sti", "start.sti", "-steps=2"};
      words.insert(words.end(), m.words.begin(), m.words.end());
      r = vz::test::run_program(p.binary().string(), words, o);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err.rfind("The run failed: Processing command line. The word \"-steps=2\" is one of the program's "
                            "own words, which are taken only with a Command file named by \"-cmf\"",
                            0),
                0u)
          << r.err;
      EXPECT_NE(r.err.find("(E-Options on command line allowed only if also have \"-cmf\")"), std::string::npos)
          << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      const std::string printed = m.log ? slurp_file(run / "run.log") : r.out;
      EXPECT_NE(printed.find("%% Processing command line. The word \"-steps=2\""), std::string::npos) << printed;
    }
  }
}

// A Command file saved with a UTF-8 byte-order mark runs as the same file without it; an empty
// file at the LOG's name is taken (nothing could be lost), a file that is not a LOG still is not.
TEST_F(Refusals, AByteOrderMarkIsSkippedAndAnEmptyFileIsTakenForTheLog) {
  for (const program& p : programs()) {
    SCOPED_TRACE(p.name);
    const fs::path run = fresh_copy(p, "bom");
    put_file(run / "bom.cmf", "\xEF\xBB\xBF" + slurp_file(run / "johansen.cmf"));
    vz::test::run_options o;
    o.workdir = run;
    auto r = vz::test::run_program(p.binary().string(), {"-cmf", "bom.cmf", "-los", "bom.log"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The LOG shows the Command file without the mark.
    const std::string log = slurp_file(run / "bom.log");
    EXPECT_EQ(log.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(log.find("(Finished reading the command file.)"), std::string::npos);

    put_file(run / "empty.log", "");
    r = vz::test::run_program(p.binary().string(), {"-cmf", "johansen.cmf", "-los", "empty.log"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(slurp_file(run / "empty.log").find("This ORVANTE log file was created"), std::string::npos);
    put_file(run / "notes.log", " ");
    r = vz::test::run_program(p.binary().string(), {"-cmf", "johansen.cmf", "-los", "notes.log"}, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("(E-LOG file would replace a file that is not a LOG)"), std::string::npos) << r.err;
    EXPECT_EQ(slurp_file(run / "notes.log"), " ");
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
