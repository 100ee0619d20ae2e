// What docs/runs.md says of the accuracy summary of a multi-step run holds on the kit's runs that it
// names: near a pole the kit's Gragg run overstates a result by several per cent, with the
// Extrapolation Accuracy file giving it figures it has not, exit 0 and no warning, as automatic
// accuracy does, while other methods warn, and more subintervals can first move the answer away;
// and a percentage change far off while its level agrees is counted at 0 figures among the
// changes, not among the levels values, and brings no warning. The reference of each comparison is
// the same model solved finely (Gragg 4-6-8 over 30 subintervals, or Gragg over one and three), not
// the run's own output; the figures the page quotes are those of these runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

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

// The figures an Extrapolation Accuracy file gives a result in the third subinterval ("2 L3": 2 of
// the change, 3 of its levels value); -1 each when it is not there.
std::pair<int, int> third_subinterval_figures(const std::string& xac, const std::string& component) {
  const auto third = xac.find("EXTRAPOLATION RESULTS for SUBINTERVAL number 3.");
  if (third == std::string::npos) return {-1, -1};
  std::smatch m;
  const std::string rest = xac.substr(third);
  std::string escaped;
  for (const char c : component) escaped += (c == '(' || c == ')') ? std::string("\\") + c : std::string(1, c);
  if (!std::regex_search(rest, m, std::regex("\n " + escaped + R"( +[-0-9.]+ +[-0-9.]+ +[-0-9.]+ +[-0-9.]+ +\S+ +(\d) L(\d))")))
    return {-1, -1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

// Two numbers rounded to k significant figures are the same.
bool share_figures(double a, double b, int k) {
  char x[64], y[64];
  std::snprintf(x, sizeof x, "%.*e", k - 1, a);
  std::snprintf(y, sizeof y, "%.*e", k - 1, b);
  return std::string(x) == y;
}

// Near a pole: the kit's examples with the swap of the page, population +10 % and the crop prices
// shocked by some -71 % to -72.25 %, where p_OV_GP_m("BRA") rises steeply with the fall (the
// overweight gap's divisor vanishes as the mean intake nears twice the limit). The reference is
// Gragg 4-6-8 over 30 subintervals, which ends without a warning at each of these shocks.
// - The kit's Gragg run (gragg.cmf: Gragg 2-4-6 over 3 subintervals) ends silently (exit 0, nothing
//   on the standard error stream) up to -71.94 % and with the domain warning at -72 %. In that
//   band it overstates the result: at -71 % its levels value is more than 2 % above, where the
//   Extrapolation Accuracy file gives that value 2 figures in the third subinterval that it does
//   not share with the reference; at -71.9 % more than 5 % above; at -71.94 % it is within 0.5 %.
// - At -71.9 % Euler's method over the same subintervals stops ("E-Accuracy too low") after the
//   domain warning, midpoint and Gragg over one subinterval end with it, and automatic accuracy
//   ends silently more than 4 % above the reference.
// - Past the band, at -72.25 %, more subintervals first move the answer away: over 3 the warning
//   and a level below the reference, over 10 no warning and a level further above it than the 3
//   were below, over 30 within 1 %.
// The page quotes the figures of these runs.
TEST_F(AccuracySummary, NearAPoleTheKitsGraggRunOverstatesWithoutAWarning) {
  for (const auto& e : fs::directory_iterator(kit)) fs::copy_file(e.path(), dir() / e.path().filename());
  auto pole = [](std::string cmf, const std::string& percent) {
    cmf = replaced(cmf, "rest endogenous ;", "rest endogenous ;\nswap p_AOCROPm = p_P(\"crops\",REG) ;");
    return replaced(cmf, "shock p_POP = uniform 10 ;",
                    "shock p_POP = uniform 10 ;\nshock p_P(\"crops\",REG) = uniform " + percent + " ;");
  };
  auto subintervals = [](const std::string& cmf, const std::string& steps, int n) {
    return replaced(replaced(cmf, "steps = 2 4 6 ;", "steps = " + steps + " ;"), "subintervals = 3 ;",
                    "subintervals = " + std::to_string(n) + " ;");
  };
  const std::string gragg = slurp_file(kit / "gragg.cmf");
  struct band_case {
    const char* percent;
    bool warned;      // the kit's run ends with the domain warning
    double above;     // its levels value at least this far above the reference (relative; 0: not asked)
    double within;    // within this of it (0: not asked)
  };
  std::map<std::string, std::pair<component, component>> seen;  // coarse and fine, by shock
  for (const band_case& b : {band_case{"-71", false, 0.02, 0.0}, band_case{"-71.9", false, 0.05, 0.0},
                             band_case{"-71.94", false, 0.0, 0.005}, band_case{"-72", true, 0.0, 0.0}}) {
    SCOPED_TRACE(b.percent);
    const std::string stem = std::string("coarse") + b.percent;
    const ended coarse = run(dir(), stem, pole(gragg, b.percent) + "extrapolation accuracy file = yes ;\n");
    const ended fine = run(dir(), std::string("fine") + b.percent, subintervals(pole(gragg, b.percent), "4 6 8", 30));
    ASSERT_EQ(coarse.exit_code, 0) << coarse.err;
    ASSERT_EQ(fine.exit_code, 0) << fine.err;
    EXPECT_EQ(fine.err, "") << "the reference converges";
    const component c = value(dir(), stem + ".sl4", "p_OV_GP_m", "BRA");
    const component f = value(dir(), std::string("fine") + b.percent + ".sl4", "p_OV_GP_m", "BRA");
    seen[b.percent] = {c, f};
    EXPECT_EQ(outside_domain(coarse), b.warned) << coarse.err;
    if (!b.warned) {
      EXPECT_EQ(coarse.err, "") << "no warning of any kind";
    }
    if (b.above > 0.0) {
      EXPECT_GT(c.after, (1.0 + b.above) * f.after) << c.after << " against " << f.after;
    }
    if (b.within > 0.0) {
      EXPECT_LT(std::fabs(c.after / f.after - 1.0), b.within) << c.after << " against " << f.after;
    }
    if (std::string(b.percent) == "-71") {
      const auto [change, level] = third_subinterval_figures(slurp_file(dir() / (stem + ".xac")), "p_OV_GP_m(BRA)");
      EXPECT_GE(level, 2);
      EXPECT_FALSE(share_figures(c.after, f.after, level)) << c.after << " and " << f.after << " share " << level;
    }
  }
  // The page's figures are these runs'.
  for (const char* percent : {"-71", "-71.9"}) {
    const auto& [c, f] = seen[percent];
    for (const std::string& quoted : {paged(c.total, 0), paged(f.total, 1)})
      EXPECT_NE(page().find(quoted), std::string::npos) << "docs/runs.md no longer quotes " << quoted;
  }
  // Other methods at -71.9 %.
  const std::string shocked = pole(gragg, "-71.9");
  const ended euler = run(dir(), "euler", replaced(shocked, "method = gragg ;", "method = euler ;"));
  EXPECT_EQ(euler.exit_code, 1);
  EXPECT_TRUE(outside_domain(euler)) << euler.err;
  EXPECT_NE(euler.err.find("(E-Accuracy too low)"), std::string::npos) << euler.err;
  const ended midpoint = run(dir(), "midpoint", replaced(shocked, "method = gragg ;", "method = midpoint ;"));
  EXPECT_EQ(midpoint.exit_code, 0);
  EXPECT_TRUE(outside_domain(midpoint)) << midpoint.err;
  const ended one = run(dir(), "one", replaced(shocked, "subintervals = 3 ;", "subintervals = 1 ;"));
  EXPECT_EQ(one.exit_code, 0);
  EXPECT_TRUE(outside_domain(one)) << one.err;
  const ended automatic = run(dir(), "automatic", pole(slurp_file(kit / "autoacc.cmf"), "-71.9"));
  EXPECT_EQ(automatic.exit_code, 0);
  EXPECT_EQ(automatic.err, "") << "no warning of any kind";
  const component a = value(dir(), "automatic.sl4", "p_OV_GP_m", "BRA");
  EXPECT_GT(a.after, 1.04 * seen["-71.9"].second.after) << a.after;
  for (const char* stem : {"midpoint", "one", "automatic"})
    EXPECT_NE(page().find(paged(value(dir(), std::string(stem) + ".sl4", "p_OV_GP_m", "BRA").total, 0)), std::string::npos)
        << stem;
  // Past the band: 3, 10 and 30 subintervals against the reference.
  const std::string past = pole(gragg, "-72.25");
  const ended three = run(dir(), "past3", past);
  const ended ten = run(dir(), "past10", subintervals(past, "2 4 6", 10));
  const ended thirty = run(dir(), "past30", subintervals(past, "2 4 6", 30));
  const ended reference = run(dir(), "pastfine", subintervals(past, "4 6 8", 30));
  for (const ended* e : {&three, &ten, &thirty, &reference}) ASSERT_EQ(e->exit_code, 0) << e->err;
  EXPECT_TRUE(outside_domain(three)) << three.err;
  EXPECT_EQ(ten.err, "");
  EXPECT_EQ(thirty.err, "");
  EXPECT_EQ(reference.err, "");
  const double r = value(dir(), "pastfine.sl4", "p_OV_GP_m", "BRA").after;
  const double below3 = 1.0 - value(dir(), "past3.sl4", "p_OV_GP_m", "BRA").after / r;
  const double above10 = value(dir(), "past10.sl4", "p_OV_GP_m", "BRA").after / r - 1.0;
  const double off30 = value(dir(), "past30.sl4", "p_OV_GP_m", "BRA").after / r - 1.0;
  EXPECT_GT(below3, 0.0);
  EXPECT_GT(above10, below3);
  EXPECT_LT(std::fabs(off30), 0.01);
  for (const char* stem : {"past3", "past10", "past30", "pastfine"})
    EXPECT_NE(page().find(paged(value(dir(), std::string(stem) + ".sl4", "p_OV_GP_m", "BRA").total, 0)), std::string::npos)
        << stem;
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
  // The fewest figures of a levels value, which the page quotes.
  int fewest = 3;
  while (fewest < 6 && levels[static_cast<std::size_t>(fewest)] <= 0) ++fewest;
  EXPECT_GT(levels[static_cast<std::size_t>(fewest)], 0);
  EXPECT_NE(page().find("no levels value below " + std::to_string(fewest) + " figures"), std::string::npos) << fewest;
  const std::string elements = "crops,NAF";
  const component e = value(dir(), "euler.sl4", "p_QCONS", elements);
  const component g = value(dir(), "gragg1.sl4", "p_QCONS", elements);
  // The change far off (more than ten times the reference), its level within 2e-4 of it.
  EXPECT_GT(std::fabs(e.total - g.total), 10.0 * std::fabs(g.total)) << e.total << " against " << g.total;
  EXPECT_LT(std::fabs(e.after - g.after), 2.0e-4 * g.after) << e.after << " against " << g.after;
  // The page's figures are these runs'.
  char b[64];
  std::snprintf(b, sizeof b, "%+.4g %%", e.total);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  std::snprintf(b, sizeof b, "%+.3g %%", g.total);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  std::snprintf(b, sizeof b, "%.6f", e.after);
  EXPECT_NE(page().find(b), std::string::npos) << "docs/runs.md no longer quotes " << b;
  EXPECT_NE(page().find(std::to_string(changes[0]) + " results accurate to 0 figures"), std::string::npos)
      << changes[0];
}

}  // namespace VZ_TEST_FILE
}  // namespace
