// The three jobs of the homogeneity check, run in this process on a small Solution file written
// here: the Solution file of expected results, the text of a Solution file's results and the
// comparison of two Solution files; the answers of the Stored-input file; and the inputs that end
// a job.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/process_exit.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "output/output_support.hpp"
#include "run/open_files.hpp"
#include "simulation/homogeneity_check.hpp"
#include "simulation/homogeneity_jobs.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;
using reals = std::vector<float>;
constexpr float unknown = homogeneity_jobs::not_worked_out;

// The reported variables of the Solution file written here: q (2 components, all endogenous and
// retained), x (4 components; 1, 3 and 4 endogenous; 3 and 4 retained), w (1 component).
const std::vector<std::string> names{"q", "x", "w"};
const ints sizes{2, 4, 1};
const reals results{1.5F, 0.5F, 7.0F, 8.0F, 3.0F};  // q1 q2 x3 x4 w1
// The values file: one value per endogenous component (q1 q2 x1 x3 x4 w1).
const reals expected_values{1.0F, 1.0F, 0.25F, 2.5F, 0.4F, unknown};

class HomogeneityJobs : public vz::output_test::OutputTest {
 protected:
  vz::errmes_t e;

  std::int32_t open_new(const std::string& name) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, "new", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return u;
  }
  void write_solution(const std::string& name, const reals& cums = results) {
    std::int32_t u = open_new(name);
    std::vector<vz::ftext<15>> vars;
    for (const auto& n : names) vars.emplace_back(n);
    const std::int32_t one = 1;
    putim(u, "FRST", &one, 1, 1, 1, 1, "A header before the results", e);
    putcv(u, "VARS", vars, 3, 1, 3, 15, "Names of the variables (condensed+backsolved)", e);
    putiv(u, "VNCP", sizes.data(), 3, 1, 3, 1, "Number of components of variables at header VARS", e);
    const ints ornd{2, 3, 1}, ornl{1, 3, 4}, cmnd{2, 2, 1}, cmnl{3, 4}, pcum{1, 3, 5};
    putiv(u, "ORND", ornd.data(), 3, 1, 3, 1, "Endogenous components (condensed+backsolved)", e);
    putiv(u, "ORNL", ornl.data(), 3, 1, 3, 1, "LIST for Endogenous components (condensed+backsolved)", e);
    putiv(u, "CMND", cmnd.data(), 3, 1, 3, 1, "Cumulatively-retained endogenous components", e);
    putiv(u, "CMNL", cmnl.data(), 2, 1, 2, 1, "LIST for Cumulatively-retained endogenous components", e);
    putiv(u, "PCUM", pcum.data(), 3, 1, 3, 1, "Start pos of results", e);
    const auto n = static_cast<std::int32_t>(cums.size());
    putrm(u, "CUMS", cums.data(), n, 1, n, 1, "Cumulative solution (cum-retained endogenous components only)", e);
    const std::int32_t two = 2;
    putim(u, "LAST", &two, 1, 1, 1, 1, "A header after the results", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
  void write_values(const std::string& name, const reals& v = expected_values) {
    std::int32_t u = open_new(name);
    const auto n = static_cast<std::int32_t>(v.size());
    putrm(u, "CUMS", v.data(), n, 1, n, 1, "Expected solution values", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
  void write_stored_input(const std::string& name, std::vector<std::string> lines) {
    std::ofstream out(dir() / name, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
  }
  static std::vector<std::string> stored_lines() {
    const auto f = homogeneity::names_of("sim.sl4", 'r');
    return homogeneity::stored_input_lines("sim.sl4" + std::string(505, ' '), f);
  }
  // A real header of a Header Array file, and the headers of the file.
  reals read_reals(const std::string& file, const std::string& header, std::int32_t n, std::string* lname = nullptr) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, file, "old", "header", ok, e);
    EXPECT_TRUE(ok) << file;
    reals v(static_cast<std::size_t>(n), -1.0F);
    vz::ftext<70> ln;
    getrmc(u, header, v.data(), n, 1, n, 1, ln, e);
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    headers = har_files::get_headers_on_file(u);
    clseq(u, "keep", e);
    vzunit("end", u, e);
    return v;
  }
  std::vector<std::string> headers;
};

// The expected Solution file: every header copied, the retained results replaced by the expected
// values of the same components (x's retained components 3 and 4 are its second and third
// endogenous ones); the job's log names the files.
TEST_F(HomogeneityJobs, ExpectedSolutionFileTakesTheValuesOfItsRetainedComponents) {
  write_solution("sim.sl4");
  write_values("sim-rhomo.val");
  write_stored_input("sim-rhomo-vantil2.sti", stored_lines());
  ASSERT_EQ(exit_code_of([&] {
              homogeneity_jobs::run_job(std::vector<std::string>{"vantil2b", "-sti", "sim-rhomo-vantil2.sti"}, e);
              vz::process_exit(0);
            }),
            0)
      << out();
  std::string lname;
  const reals got = read_reals("sim-rhomo-expected.sl4", "CUMS", 5, &lname);
  // q1 q2 from the values' first two; x3, x4 from the values' 4th and 5th; w from the 6th.
  EXPECT_EQ(got, (reals{expected_values[0], expected_values[1], expected_values[3], expected_values[4], unknown}));
  EXPECT_EQ(lname, "Cumulative solution (cum-retained endogenous components only)");
  EXPECT_EQ(headers, (std::vector<std::string>{"FRST", "VARS", "VNCP", "ORND", "ORNL", "CMND", "CMNL", "PCUM", "CUMS",
                                               "LAST"}));
  // The run's own file is unchanged.
  EXPECT_EQ(read_reals("sim.sl4", "CUMS", 5), results);
  const std::string log = read_file(dir() / "sim-rhomo-vantil2.log");
  EXPECT_NE(log.find("\"sim-rhomo-expected.sl4\""), std::string::npos) << log;
  EXPECT_NE(log.find("5 cumulative results replaced"), std::string::npos) << log;
}

// The text of a Solution file's results: one line per retained component, read back here.
TEST_F(HomogeneityJobs, TextOfTheResults) {
  write_solution("sim.sl4");
  homogeneity_jobs::run_job(std::vector<std::string>{"raftun", "sim", "-homo"}, e);
  const auto lines = vz::output_test::lines_of(read_file(dir() / "sim.sol"));
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[0], "! Results of Solution file \"sim.sl4\"");
  const std::vector<std::pair<std::string, std::int32_t>> where{{"q", 1}, {"q", 2}, {"x", 3}, {"x", 4}, {"w", 1}};
  for (std::size_t k = 0; k < where.size(); ++k) {
    std::istringstream s(lines[k + 1]);
    std::string name;
    std::int32_t component = 0;
    double value = 0.0;
    s >> name >> component >> value;
    EXPECT_EQ(name, where[k].first) << lines[k + 1];
    EXPECT_EQ(component, where[k].second) << lines[k + 1];
    EXPECT_DOUBLE_EQ(value, results[k]) << lines[k + 1];
    EXPECT_EQ(lines[k + 1].substr(15, 10), "        " + std::to_string(where[k].second).substr(0, 1) + " ");
  }
}

// The number after `label` in a line of text.
double number_after(const std::string& line, const std::string& label) {
  const std::size_t at = line.find(label);
  if (at == std::string::npos) return NAN;
  return std::stod(line.substr(at + label.size()));
}

// The comparison: the differences of the components both files have, the largest first, and the
// largest of each variable; a component marked as not worked out is not compared.
TEST_F(HomogeneityJobs, ComparisonOfTwoSolutionFiles) {
  write_solution("sim.sl4");
  const reals other{1.0F, 1.0F, 2.5F, 0.4F, unknown};
  write_solution("other.sl4", other);
  homogeneity_jobs::run_job(std::vector<std::string>{"vergle", "sim.sl4", "other.sl4", "-sol"}, e);
  const auto lines = vz::output_test::lines_of(read_file(dir() / "sim-sl4-sol.cmh"));
  auto line_with = [&](const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return l;
    ADD_FAILURE() << "no line with " << text;
    return std::string();
  };
  EXPECT_EQ(number_after(line_with("Components compared:"), ":"), 4.0);
  EXPECT_EQ(number_after(line_with("Components not compared:"), ":"), 1.0);
  // The differences, computed here from the two files' values, largest first.
  struct diff {
    std::string name;
    std::int32_t component;
    double d;
  };
  const std::vector<diff> want{{"x", 4, std::fabs(8.0 - 0.4)}, {"x", 3, 7.0 - 2.5}, {"q", 1, 0.5}, {"q", 2, 0.5}};
  std::size_t first = 0;
  while (first < lines.size() && lines[first].find("Largest differences") == std::string::npos) ++first;
  ASSERT_LT(first + want.size(), lines.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    const std::string& l = lines[first + 1 + k];
    EXPECT_NE(l.find("\"" + want[k].name + "\" component " + std::to_string(want[k].component) + ":"),
              std::string::npos)
        << l;
    EXPECT_NEAR(number_after(l, "difference "), want[k].d, 1e-6 * want[k].d) << l;
  }
  EXPECT_NEAR(number_after(line_with("\"x\" 2 components"), "largest difference "), 7.6, 1e-6);
  EXPECT_NE(line_with("\"x\" 2 components").find("at component 4"), std::string::npos);
  EXPECT_NEAR(number_after(line_with("\"q\" 2 components"), "largest difference "), 0.5, 1e-7);
  EXPECT_NE(line_with("\"q\" 2 components").find("at component 1"), std::string::npos);
  for (const auto& l : lines) EXPECT_EQ(l.find("\"w\""), std::string::npos) << l;
}

TEST_F(HomogeneityJobs, AnswersOfTheStoredInputFile) {
  homogeneity_jobs::stored_answers a;
  std::string why;
  ASSERT_TRUE(homogeneity_jobs::answers_of(stored_lines(), a, why)) << why;
  EXPECT_EQ(a.job_log, "sim-rhomo-vantil2.log");
  EXPECT_EQ(a.solution, "sim.sl4");
  EXPECT_EQ(a.expected_stem, "sim-rhomo-expected");
  EXPECT_EQ(a.values, "sim-rhomo.val");
  struct bad {
    std::size_t line;  // from 1; 0 drops the last line, 15 adds one
    std::string text;
    std::string why;
  };
  for (const bad& b : {bad{7, "3R", "line 7"}, bad{1, "interactive", "line 1"}, bad{8, "   ", "line 8"},
                       bad{11, std::string(600, 'v'), "line 11"}, bad{0, "", "13 lines"}, bad{15, "more", "15 lines"}}) {
    auto lines = stored_lines();
    if (b.line == 0) {
      lines.pop_back();
    } else if (b.line == 15) {
      lines.push_back(b.text);
    } else {
      lines[b.line - 1] = b.text;
    }
    why.clear();
    EXPECT_FALSE(homogeneity_jobs::answers_of(lines, a, why)) << b.line;
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
}

// Inputs that end a job with a message and a non-zero exit code, and leave no output behind.
TEST_F(HomogeneityJobs, BadInputsEndTheJob) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::function<void()> arrange;
    const char* message;
  };
  auto sti = [this](std::vector<std::string> lines) { write_stored_input("s.sti", std::move(lines)); };
  const std::vector<std::string> vantil2b{"vantil2b", "-sti", "s.sti"};
  auto answers_naming = [](const std::string& solution) {
    auto lines = stored_lines();
    lines[7] = solution;
    return lines;
  };
  const Case cases[] = {
      {"no Stored-input file", vantil2b, [] {}, "E-Stored-input file not found"},
      {"Stored-input file of other answers", vantil2b,
       [&] {
         auto l = stored_lines();
         l[6] = "3R";
         sti(l);
       },
       "E-Unexpected Stored-input file"},
      {"empty Stored-input file", vantil2b, [&] { sti({}); }, "E-Unexpected Stored-input file"},
      {"Solution file missing", vantil2b, [&] { sti(answers_naming("none.sl4")); }, "E-Solution file not found"},
      {"Solution file not a Header Array file", vantil2b,
       [&] {
         std::ofstream(dir() / "text.sl4") << "not a Header Array file\n";
         sti(answers_naming("text.sl4"));
       },
       "E-"},
      {"values file of another size", vantil2b,
       [&] {
         write_solution("sim.sl4");
         write_values("sim-rhomo.val", reals{1.0F, 2.0F});
         sti(stored_lines());
       },
       "E-Values file does not fit the Solution file"},
      {"results beyond CUMS", vantil2b,
       [&] {
         write_solution("sim.sl4", reals{1.0F, 2.0F, 3.0F});
         write_values("sim-rhomo.val");
         sti(stored_lines());
       },
       "E-Unexpected contents of Solution file"},
      {"no Solution file to convert", {"raftun", "none", "-homo"}, [] {}, "E-Solution file not found"},
      {"a Solution file without results", {"raftun", "vals", "-homo"}, [&] { write_values("vals.sl4"); },
       "E-Unexpected contents of Solution file"},
      {"unknown job", {"vergle", "a.sl4", "-sol"}, [] {}, "E-Unexpected job on command line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e = vz::errmes_t{};
    c.arrange();
    EXPECT_NE(stop_code([&] { homogeneity_jobs::run_job(c.words, e); }), 0);
    EXPECT_TRUE(said(c.message)) << out();
    for (const char* f : {"sim-rhomo-expected.sl4", "sim-rhomo-vantil2.log", "none.sol", "vals.sol"})
      EXPECT_FALSE(std::filesystem::exists(dir() / f)) << f;
    clear_output();
    for (const auto& entry : std::filesystem::directory_iterator(dir())) std::filesystem::remove(entry.path());
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
