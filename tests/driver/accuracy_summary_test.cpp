// What docs/runs.md says of the accuracy summary of a multi-step run holds on the kit's runs that it
// names: near a pole the kit's Gragg run overstates a result by more than a tenth, with the summary
// giving it figures it has not, exit 0 and no warning, while other methods and automatic accuracy
// warn; and a percentage change far off while its level agrees is counted at 0 figures among the
// changes, not among the levels values, and brings no warning. The reference of each comparison is
// the same model solved finely (Gragg 4-6-8 over 30 subintervals, or Gragg over one and three), not
// the run's own output; the figures the page quotes are those of these runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {

namespace fs = std::filesystem;
using vz::test::slurp_file;

const fs::path kit = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A number as the page writes it: a sign, thousands separated by commas, the decimals given.
std::string paged(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, std::fabs(v));
  std::string digits(b);
  const auto point = digits.find('.');
  for (auto at = point == std::string::npos ? digits.size() : point; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (v < 0 ? "-" : "+") + digits + " %";
}

// One component of a variable of a Solution file, as ha_table tables it.
struct component {
  double total = NAN, before = NAN, after = NAN;
};

class AccuracySummary : public vz::test::VzTest {
 protected:
  struct ended {
    int exit_code = -1;
    std::string err, log;
  };
  ended run(const fs::path& folder, const std::string& stem, const std::string& cmf) {
    std::ofstream(folder / (stem + ".cmf")) << cmf;
    const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
    const auto r =
        vz::test::run_program(binary.string(), {"-cmf", stem + ".cmf", "-los", stem + ".log"}, {folder, 600.0});
    return {r.exit_code, r.err, slurp_file(folder / (stem + ".log"))};
  }
  static component value(const fs::path& folder, const std::string& sl4, const std::string& variable,
                         const std::string& elements) {
    const auto r = vz::test::run_program(std::string(VZ_TOOLS_DIR) + "/ha_table", {"--csv", sl4, variable}, {folder, 60.0});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);  // the header: the sets, total, level before, level after
    for (; std::getline(in, line);) {
      if (line.rfind(elements + ",", 0) != 0) continue;
      std::vector<double> v;
      std::istringstream cells(line.substr(elements.size() + 1));
      for (std::string c; std::getline(cells, c, ',');) v.push_back(std::stod(c));
      EXPECT_EQ(v.size(), 3u) << line;
      if (v.size() == 3) return {v[0], v[1], v[2]};
    }
    ADD_FAILURE() << variable << "(" << elements << ") is not on " << sl4;
    return {};
  }
  static bool outside_domain(const ended& e) { return e.err.find("outside the model's domain") != std::string::npos; }
  static const std::string& page() {
    static const std::string text = slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "runs.md");
    return text;
  }
};

// The lines "N results are judged accurate to k figures." of the last summary of the results in a
// LOG, before ("Above is for linearised variables") or after the note, by k (-1: none).
std::vector<long> judged(const std::string& log, bool levels) {
  const auto head = log.rfind("SUMMARY OF CONVERGENCE RESULTS", log.find("NEXT SUMMARY IS FOR ALL UPDATED DATA"));
  const auto note = log.find("Below are for levels values", head);
  const auto end = log.find("(The summary above covers", head);
  std::vector<long> counts(7, -1);
  if (head == std::string::npos || note == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no summary of the results";
    return counts;
  }
  const std::string part = levels ? log.substr(note, end - note) : log.substr(head, note - head);
  static const std::regex line(R"((\d+) results are judged accurate to (\d) figures\.)");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), line); it != std::sregex_iterator(); ++it)
    counts[static_cast<std::size_t>(std::stoi((*it)[2]))] = std::stol((*it)[1]);
  return counts;
}

// Near a pole: the kit's examples with the crop prices shocked by -43.25 % after the swap of the
// page, population +10 %.
TEST_F(AccuracySummary, NearAPoleTheKitsGraggRunOverstatesWithoutAWarning) {
  for (const auto& e : fs::directory_iterator(kit)) fs::copy_file(e.path(), dir() / e.path().filename());
  auto pole = [](std::string cmf) {
    cmf = replaced(cmf, "rest endogenous ;", "rest endogenous ;\nswap p_AOCROPm = p_P(\"crops\",REG) ;");
    return replaced(cmf, "shock p_POP = uniform 10 ;",
                    "shock p_POP = uniform 10 ;\nshock p_P(\"crops\",REG) = uniform -43.25 ;");
  };
  const std::string gragg = pole(slurp_file(kit / "gragg.cmf"));
  const ended coarse = run(dir(), "coarse", gragg + "extrapolation accuracy file = yes ;\n");
  const ended fine = run(dir(), "fine",
                         replaced(replaced(gragg, "steps = 2 4 6 ;", "steps = 4 6 8 ;"), "subintervals = 3 ;",
                                  "subintervals = 30 ;"));
  ASSERT_EQ(coarse.exit_code, 0) << coarse.err;
  ASSERT_EQ(fine.exit_code, 0) << fine.err;
  EXPECT_FALSE(outside_domain(coarse)) << coarse.err;
  EXPECT_EQ(coarse.err, "") << "no warning of any kind";
  const component c = value(dir(), "coarse.sl4", "p_OV_GP_m", "BRA");
  const component f = value(dir(), "fine.sl4", "p_OV_GP_m", "BRA");
  // The levels values: the coarse run more than a tenth above the fine one.
  EXPECT_GT(c.after, 1.1 * f.after) << c.after << " against " << f.after;
  // The Extrapolation Accuracy file gives it 2 figures or more in the third subinterval.
  const std::string xac = slurp_file(dir() / "coarse.xac");
  const auto third = xac.find("EXTRAPOLATION RESULTS for SUBINTERVAL number 3.");
  ASSERT_NE(third, std::string::npos);
  std::smatch m;
  const std::string rest = xac.substr(third);
  ASSERT_TRUE(std::regex_search(rest, m, std::regex(R"(\n p_OV_GP_m\(BRA\) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +\S+ +(\d) L(\d))")));
  EXPECT_GE(std::stoi(m[5]), 2) << m[0];
  // The page's figures are these runs'.
  for (const std::string& quoted : {"`p_OV_GP_m(\"BRA\")` " + paged(c.total, 0), paged(f.total, 1)})
    EXPECT_NE(page().find(quoted), std::string::npos) << "docs/runs.md no longer quotes " << quoted;
  // Euler's method over the same subintervals, and automatic accuracy, warn.
  const ended euler = run(dir(), "euler", replaced(gragg, "method = gragg ;", "method = euler ;"));
  EXPECT_EQ(euler.exit_code, 0);
  EXPECT_TRUE(outside_domain(euler)) << euler.err;
  const ended automatic = run(dir(), "automatic", pole(slurp_file(kit / "autoacc.cmf")));
  EXPECT_EQ(automatic.exit_code, 0);
  EXPECT_TRUE(outside_domain(automatic)) << automatic.err;
  EXPECT_NE(page().find(paged(value(dir(), "euler.sl4", "p_OV_GP_m", "BRA").total, 0)), std::string::npos);
  EXPECT_NE(page().find(paged(value(dir(), "automatic.sl4", "p_OV_GP_m", "BRA").total, 0)), std::string::npos);
}

// A percentage change far off while its level agrees: the kit's instance at 10 times, Euler 2-4-6
// over one subinterval, against Gragg 2-4-6 over one.
TEST_F(AccuracySummary, APercentageChangeFarOffWhileItsLevelAgreesBringsNoWarning) {
  const modelkit::known_model* k = modelkit::find_model("agrolat");
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, dir().string(), 10), "");
  const std::string one = replaced(slurp_file(dir() / "gragg.cmf"), "subintervals = 3 ;", "subintervals = 1 ;");
  const ended euler = run(dir(), "euler", replaced(one, "method = gragg ;", "method = euler ;"));
  const ended gragg = run(dir(), "gragg1", one);
  ASSERT_EQ(euler.exit_code, 0) << euler.err;
  ASSERT_EQ(gragg.exit_code, 0) << gragg.err;
  EXPECT_FALSE(outside_domain(euler)) << euler.err;
  const std::vector<long> changes = judged(euler.log, false), levels = judged(euler.log, true);
  EXPECT_GT(changes[0], 0) << "results at 0 figures among the changes";
  EXPECT_EQ(levels[0], -1);
  EXPECT_EQ(levels[1], -1);
  EXPECT_EQ(levels[2], -1);
  EXPECT_GT(levels[3], 0);
  const std::string elements = "r151,procfood,global";
  const component e = value(dir(), "euler.sl4", "p_QDCROPr", elements);
  const component g = value(dir(), "gragg1.sl4", "p_QDCROPr", elements);
  // The change far off (more than ten times the reference), its level within 2e-4 of it.
  EXPECT_GT(std::fabs(e.total - g.total), 10.0 * std::fabs(g.total)) << e.total << " against " << g.total;
  EXPECT_LT(std::fabs(e.after - g.after), 2.0e-4 * g.after) << e.after << " against " << g.after;
  // The page's figures are these runs'.
  char b[64];
  std::snprintf(b, sizeof b, "+%.4g %%", e.total);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  std::snprintf(b, sizeof b, "+%.3g %%", g.total);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  std::snprintf(b, sizeof b, "%.6f", e.after);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  EXPECT_NE(page().find(std::to_string(changes[0]) + " results accurate to 0 figures"), std::string::npos)
      << changes[0];
}

}  // namespace
