// Refusals whose reason a run once told only in its LOG (or not at all), made in copies of
// agrolat's kit examples and run as a modeller runs them (output to the LOG alone): the one line the
// run leaves on the standard error stream names the word, the header, the file or the limit, with
// the Command file's line where the mistake is in the Command file and no line where it is in a
// start-up word; the LOG holds the error's "%%" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::put_file;
using vz::test::slurp_file;

fs::path examples() { return fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"; }
std::string binary() { return (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(); }

// Replaces the first `from` of a file by `to`.
void edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string t = slurp_file(p);
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos) << p << ": " << from;
  t.replace(at, from.size(), to);
  put_file(p, t);
}

// Renames header `from` of a Header Array file to `to` (its name record: four bytes framed by
// their length on both sides).
void rename_header(const fs::path& p, const std::string& from, const std::string& to) {
  const std::string frame("\x04\0\0\0", 4);
  edit(p, frame + from + frame, frame + to + frame);
}

// The 1-based line of the Command file whose statement text (its comment apart) holds `what`.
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

// The lines of a LOG that begin an error's message ("%%", not a warning).
bool has_error_line(const std::string& log) {
  std::size_t p = 0;
  while (p < log.size()) {
    const std::size_t e = std::min(log.find('\n', p), log.size());
    std::string_view l(log.data() + p, e - p);
    while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
    if (l.substr(0, 2) == "%%" && l.substr(0, 3) != "%%W") return true;
    p = e + 1;
  }
  return false;
}

struct hidden {
  const char* what;
  std::string cmf;                                // the kit Command file the run takes ("" : none)
  std::function<void(const fs::path&)> change;    // the mistake, made in the copy
  std::vector<std::string> words;                 // start-up words after "-cmf <cmf>" (or all, without one)
  std::string at;                                 // the Command file's text on the line of the mistake ("" : none)
  std::vector<std::string> pieces;                // on the standard error stream, in this order
};

class HiddenReasons : public vz::test::VzTest {};

TEST_F(HiddenReasons, EachRefusalNamesWhatIsWrongOnTheErrorStream) {
  const auto& d = agrolat_model::description;
  const auto elements = modelkit::instance_elements(d, agrolat_model::example, 1);
  const auto reg = std::find_if(d.sets.begin(), d.sets.end(), [](const auto& s) { return s.name == "REG"; });
  const auto& regions = elements[static_cast<std::size_t>(reg->number - 1)];
  ASSERT_GE(regions.size(), 2u);
  const auto padded = [](std::string s) {
    s.resize(12, ' ');
    return s;
  };
  const std::string shock = "shock p_POP = uniform 10 ;";
  const std::string long_name(37, 'a');  // with ".har", 41 characters
  // A multi-step run whose accuracy falls short of every face number of 10.
  const auto rough = [](const fs::path& dir) {
    edit(dir / "gragg.cmf", "method = gragg ;", "method = euler ;");
    edit(dir / "gragg.cmf", "shock p_POP = uniform 10 ;", "shock p_POP = uniform 10 ;\nshock p_INC_PC = uniform 80 ;");
  };
  const std::vector<hidden> cases = {
      {"a text shock file whose first line is not its size", "johansen.cmf",
       [&](const fs::path& dir) {
         put_file(dir / "shocks.txt", regions[0] + " 10\n");
         edit(dir / "johansen.cmf", shock, "shock p_POP = file shocks.txt ;");
       },
       {}, "shock p_POP", {"text file 'shocks.txt'", "unexpected word '" + regions[0] + "'"}},
      {"uniform misspelt", "johansen.cmf",
       [&](const fs::path& dir) { edit(dir / "johansen.cmf", shock, "shock p_POP = unifrom 10 ;"); }, {},
       "shock p_POP", {"\"unifrom\""}},
      {"a shock header that the shock file does not hold", "johansen.cmf",
       [&](const fs::path& dir) { edit(dir / "johansen.cmf", shock, "shock p_POP = file shocks.har header \"NONE\" ;"); },
       {}, "shock p_POP", {"\"NONE\"", "shocks.har"}},
      {"a coefficient's header missing from its data file", "johansen.cmf",
       [](const fs::path& dir) { rename_header(dir / "markets.har", "INCP", "INCX"); }, {}, "file MARKETS",
       {"\"INCP\"", "'markets.har'"}},
      {"a mapping's header missing from its data file", "johansen.cmf",
       [](const fs::path& dir) { rename_header(dir / "markets.har", "MAPM", "MAPX"); }, {}, "file MARKETS",
       {"\"MAPM\"", "'markets.har'"}},
      {"a set that holds one element twice", "johansen.cmf",
       [&](const fs::path& dir) { edit(dir / "sets.har", padded(regions[1]), padded(regions[0])); }, {}, "file SETS",
       {"'REG'", "'sets.har'", "'" + regions[0] + "'"}},
      {"a data file that is a link to itself", "johansen.cmf",
       [](const fs::path& dir) {
         fs::remove(dir / "sets.har");
         fs::create_symlink("sets.har", dir / "sets.har");
       },
       {}, "file SETS", {"'sets.har'", "loop of links"}},
      {"an extra file's name longer than 40 characters", "johansen.cmf",
       [&](const fs::path& dir) {
         edit(dir / "johansen.cmf", shock,
              shock + "\nxfile (new) out1 \"" + long_name + ".har\" ;\nxtransfer unread from file MARKETS to file out1 ;");
       },
       {}, "xfile (new) out1", {"40 characters"}},
      {"an LU file used without the equations it was made with", "johansen.cmf",
       [&](const fs::path& dir) { edit(dir / "johansen.cmf", shock, shock + "\nuse lu file base.lu4 ;"); }, {},
       "use lu file", {"'base.lu4'", "Equations file", "take closure from LU file base.lu4"}},
      {"an updated file named like another data file", "johansen.cmf",
       [](const fs::path& dir) {
         edit(dir / "johansen.cmf", "updated file HEALTH = <cmf>-health.upd ;", "updated file HEALTH = markets.har ;");
       },
       {}, "updated file HEALTH", {"\"markets.har\"", "\"HEALTH\"", "\"MARKETS\""}},
      {"Newton's method asked for by a start-up word", "johansen.cmf", nullptr, {"-meth=newton"}, "",
       {"\"-meth=newton\"", "$del_Newton"}},
      {"-h without a Command file", "", nullptr, {"-h"}, "", {"\"-h\" is not one of the program's words", "--help"}},
      {"-xyz without a Command file", "", nullptr, {"-xyz"}, "", {"\"-xyz\" is not one of the program's words"}},
      {"the variables' accuracy in a subinterval below -minvf=", "gragg.cmf", rough, {"-minvf=10"}, "",
       {"accuracy face number of the variables in this subinterval", "\"-minvf=10\""}},
      {"the data's accuracy in a subinterval below -mindf=", "gragg.cmf", rough, {"-mindf=10"}, "",
       {"accuracy face number of the data in this subinterval", "\"-mindf=10\""}},
      {"the variables' accuracy over the run below -minoallvf=", "gragg.cmf", rough, {"-minoallvf=10"}, "",
       {"accuracy face number of the variables over the run", "\"-minoallvf=10\""}},
      {"the data's accuracy over the run below -minoalldf=", "gragg.cmf", rough, {"-minoalldf=10"}, "",
       {"accuracy face number of the data over the run", "\"-minoalldf=10\""}},
  };
  for (const hidden& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = dir() / "case";
    fs::remove_all(run);
    fs::create_directories(run);
    for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), run / e.path().filename());
    if (c.change) c.change(run);
    if (HasFatalFailure()) return;
    std::vector<std::string> words;
    if (!c.cmf.empty()) words = {"-cmf", c.cmf};
    words.insert(words.end(), c.words.begin(), c.words.end());
    words.insert(words.end(), {"-los", "run.log"});
    vz::test::run_options o;
    o.workdir = run;
    const auto r = vz::test::run_program(binary(), words, o);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::string lead = "The run failed: ";
    if (!c.at.empty()) {
      const std::int32_t line = line_of(slurp_file(run / c.cmf), c.at);
      ASSERT_GT(line, 0) << c.at;
      lead += "Command file '" + c.cmf + "', line " + std::to_string(line) + ": ";
    }
    EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
    if (c.at.empty()) EXPECT_EQ(r.err.find("Command file '"), std::string::npos) << r.err;
    // The reason comes before the code in brackets, piece after piece.
    const std::size_t code = r.err.rfind(" (E");
    ASSERT_NE(code, std::string::npos) << r.err;
    std::size_t from = lead.size();
    for (const std::string& piece : c.pieces) {
      const std::size_t at = r.err.find(piece, from);
      EXPECT_TRUE(at != std::string::npos && at < code) << "\"" << piece << "\" in\n" << r.err;
      if (at != std::string::npos) from = at + piece.size();
    }
    EXPECT_NE(r.err.find(" - see the LOG file 'run.log'\n"), std::string::npos) << r.err;
    EXPECT_TRUE(has_error_line(slurp_file(run / "run.log")));
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
