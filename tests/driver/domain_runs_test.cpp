// agrolat under a large price shock, as a separate process: a simulation whose levels leave the
// model's domain is not told as a success. Either the run stays in the domain (no level of a price
// or quantity changes sign, and Gragg 2-4-6 over 3 subintervals agrees with 4-6-8 over 10), or it
// ends with exit 0 and "domain" warnings: one LOG line for every component whose levels change
// sign (found here from the Solution file's levels before and its cumulative results), the LOG's
// summary and one line on the standard error stream under -los, and a mark in the updated data
// that a next run from them reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run_checks.hpp"
#include "support/har_copy.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class DomainRuns : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
    for (const auto& e : fs::directory_iterator(examples))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  vz::test::program_run run(const std::string& cmf) {
    const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
    const std::string stem = fs::path(cmf).stem().string();
    vz::test::run_options o;
    o.workdir = dir();
    o.time_limit = 300.0;
    return vz::test::run_program(binary.string(), {"-cmf", cmf, "-los", stem + ".log"}, o);
  }

  // The kit's one-step example turned into the large-shock experiment: the crop prices made
  // exogenous in place of the market shifters and raised by `price` percent, the population by 10 %.
  void write_experiment(const std::string& name, double price, const std::string& steps, int subintervals,
                        const std::string& data_prefix = {}, const std::string& method = "gragg") {
    std::string text = vz::test::slurp_file(dir() / "johansen.cmf");
    auto replace = [&](const std::string& from, const std::string& to) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
    replace("method = johansen ;", "method = " + method + " ;");
    replace("steps = 1 ;", "steps = " + steps + " ;\nsubintervals = " + std::to_string(subintervals) + " ;");
    char shock[64];
    std::snprintf(shock, sizeof shock, "%g", price);
    replace("shock p_POP = uniform 10 ;", "swap p_AOCROPm = p_P(\"crops\",REG) ;\nshock p_POP = uniform 10 ;\n"
                                          "shock p_P(\"crops\",REG) = uniform " + std::string(shock) + " ;");
    if (!data_prefix.empty())
      for (const std::string f : {"landdata", "markets", "nutrition", "health"})
        replace("= " + f + ".har ;", "= " + data_prefix + "-" + f + ".upd ;");
    std::ofstream(dir() / name, std::ios::binary) << text;
  }

  // The components whose levels change sign, worked out from the Solution file: a component of a
  // variable with levels values (LVOK) whose level before (LEVB) is above zero and whose level
  // after its cumulative result (compounded for a percentage change) is below zero. Names as the
  // LOG writes them: the variable and its elements.
  std::set<std::string> sign_changes(const std::string& stem) {
    std::set<std::string> out;
    const std::string path = (dir() / (stem + ".sl4")).string();
    const auto results = modelkit::read_solution(path);
    EXPECT_EQ(results.error, "");
    kit_test::ha_file f(73, path);
    EXPECT_TRUE(f.ok());
    const auto names = f.texts("VARS");
    const auto levels = f.texts("LVOK");
    const auto before = f.real_array("LEVB");
    // The change type of each model variable ("c" an ordinary change), by name.
    std::map<std::string, std::string> type;
    {
      const auto all = f.texts("VCNM"), t = f.texts("VCT0");
      for (std::size_t i = 0; i < all.size() && i < t.size(); ++i) type[all[i]] = t[i];
    }
    EXPECT_EQ(names.size(), levels.size());
    std::size_t at = 0;
    for (std::size_t v = 0; v < names.size() && v < levels.size(); ++v) {
      if (levels[v] != "y") continue;
      const auto& r = results.values.at(names[v]);
      const bool ordinary = type[names[v]] == "c";
      for (std::size_t k = 0; k < r.size(); ++k) {
        if (!(before.at(at + k) > 0.0)) continue;
        const double after = ordinary ? before[at + k] + r[k] : before[at + k] * (1.0 + r[k] / 100.0);
        if (after < 0.0) out.insert(names[v] + "#" + std::to_string(k));
      }
      at += r.size();
    }
    EXPECT_EQ(at, before.size());
    return out;
  }

  // The LOG's sign-change lines, as variable and component count per variable.
  static std::map<std::string, std::size_t> logged_by_variable(const std::string& log) {
    std::map<std::string, std::size_t> out;
    const std::string key = "%%WARNING. The levels value of ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
      const std::size_t from = at + key.size();
      const std::size_t end = log.find_first_of("( ", from);
      ++out[log.substr(from, end - from)];
    }
    return out;
  }
  // The domain warnings of the extrapolation's convergence that the LOG names: each component or
  // updated data value that did not converge, and each component of the movement check's list.
  static std::size_t convergence_warnings(const std::string& log) {
    std::set<std::string> names;
    const std::regex said(R"(%%WARNING\. The extrapolation did not converge for ([^:]+):)");
    const std::regex moved(R"(\n %% (\S+) in subinterval number \d+\.)");
    for (const std::regex* re : {&said, &moved})
      for (auto m = std::sregex_iterator(log.begin(), log.end(), *re); m != std::sregex_iterator(); ++m)
        names.insert((*m)[1].str());
    return names.size();
  }
  static std::map<std::string, std::size_t> by_variable(const std::set<std::string>& s) {
    std::map<std::string, std::size_t> out;
    for (const auto& c : s) ++out[c.substr(0, c.find('#'))];
    return out;
  }
};

bool has_header(const fs::path& file, std::string_view header) {
  kit_test::ha_file f(74, file.string());
  return f.ok() && f.has(header);
}

// +60 % and +30 % on the crop prices, and falls of 50 % and 80 %: within the domain, or told to be
// outside it; at least one of them (the fall of 80 %, under which the overweight gap indicators
// pass zero) is outside, so that the warnings are seen. A fall of 100 % in one Johansen step takes the crop
// prices to zero exactly, which is no change of sign.
TEST_F(DomainRuns, ALargePriceShockStaysInTheDomainOrEndsWithDomainWarnings) {
  struct shock_case {
    double price;
    const char* method;
    const char* coarse_steps;
    int coarse_subintervals;
    const char* fine_steps;
    int fine_subintervals;
    bool chained;  // a next run starts from the updated data
  };
  int outside = 0;
  for (const shock_case& sc : {shock_case{60.0, "gragg", "2 4 6", 3, "4 6 8", 10, true},
                               shock_case{30.0, "gragg", "2 4 6", 3, "4 6 8", 10, true},
                               shock_case{-50.0, "gragg", "2 4 6", 3, "4 6 8", 10, true},
                               shock_case{-80.0, "gragg", "2 4 6", 3, "4 6 8", 10, true},
                               shock_case{-100.0, "johansen", "1", 1, "1", 1, false}}) {
    const double price = sc.price;
    SCOPED_TRACE(std::to_string(price) + " % by " + sc.method);
    write_experiment("coarse.cmf", price, sc.coarse_steps, sc.coarse_subintervals, {}, sc.method);
    write_experiment("fine.cmf", price, sc.fine_steps, sc.fine_subintervals, {}, sc.method);
    const auto coarse = run("coarse.cmf");
    const auto fine = run("fine.cmf");
    const std::string log = vz::test::slurp_file(dir() / "coarse.log");
    ASSERT_EQ(coarse.exit_code, 0) << log;
    ASSERT_EQ(fine.exit_code, 0);
    const std::set<std::string> changed = sign_changes("coarse");
    const auto a = modelkit::read_solution((dir() / "coarse.sl4").string());
    const auto b = modelkit::read_solution((dir() / "fine.sl4").string());
    bool agree = true;
    for (const auto& [name, values] : a.values)
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double x = values[k], y = b.values.at(name)[k];
        if (std::fabs(x - y) > 1e-4 * std::max(std::fabs(y), 1.0)) agree = false;
      }
    const bool in_domain = changed.empty() && agree;
    const bool warned = log.find("(There were ") != std::string::npos && log.find(" domain warning") != std::string::npos;
    if (in_domain) {
      EXPECT_FALSE(warned) << log;
      EXPECT_FALSE(has_header(dir() / "coarse-markets.upd", "XDOM"));
      EXPECT_EQ(coarse.err.find("outside the model's domain"), std::string::npos) << coarse.err;
      continue;
    }
    ++outside;
    // Outside: every sign change named in the LOG, the summary, the standard error stream.
    EXPECT_EQ(logged_by_variable(log), by_variable(changed));
    EXPECT_NE(log.find("%%WARNING. The results of this simulation are outside the model's domain"), std::string::npos);
    if (!changed.empty()) {
      EXPECT_NE(log.find("(There were " + std::to_string(changed.size() + convergence_warnings(log)) +
                         " domain warnings.)"),
                std::string::npos)
          << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
      EXPECT_NE(coarse.err.find(std::to_string(changed.size()) + " levels values changed sign"), std::string::npos)
          << coarse.err;
    }
    EXPECT_NE(coarse.err.find("outside the model's domain"), std::string::npos) << coarse.err;
    EXPECT_NE(coarse.err.find("coarse.log"), std::string::npos) << coarse.err;
    EXPECT_EQ(coarse.out, "");
    for (const std::string f : {"landdata", "markets", "nutrition", "health"})
      EXPECT_TRUE(has_header(dir() / ("coarse-" + f + ".upd"), "XDOM")) << f;
    EXPECT_FALSE(has_header(dir() / "markets.har", "XDOM"));
    if (!sc.chained) continue;

    // A run from the marked data says what it read, and marks its own updated data.
    write_experiment("next.cmf", 1.0, "2 4 6", 1, "coarse");
    const auto next = run("next.cmf");
    const std::string next_log = vz::test::slurp_file(dir() / "next.log");
    ASSERT_EQ(next.exit_code, 0) << next_log;
    EXPECT_NE(next_log.find("%%WARNING. The data file 'coarse-markets.upd' (logical name 'MARKETS') was written by a "
                            "run whose results left the model's domain"),
              std::string::npos)
        << next_log;
    EXPECT_NE(next.err.find("coarse-markets.upd"), std::string::npos) << next.err;
    EXPECT_TRUE(has_header(dir() / "next-markets.upd", "XDOM"));
  }
  EXPECT_GT(outside, 0);
}

// Automatic accuracy, which redoes subintervals until its accuracy holds, still tells results
// outside the domain: every sign change of the Solution file's levels is a warning of the LOG.
TEST_F(DomainRuns, AutomaticAccuracyOutsideTheDomainEndsWithDomainWarnings) {
  write_experiment("auto.cmf", -80.0, "2 4 6", 2);
  std::string text = vz::test::slurp_file(dir() / "auto.cmf");
  const std::string at = "subintervals = 2 ;\n";
  const std::size_t where = text.find(at);
  ASSERT_NE(where, std::string::npos);
  text.insert(where + at.size(), "automatic accuracy = yes ;\naccuracy figures = 4 ;\naccuracy percent = 90 ;\n");
  std::ofstream(dir() / "auto.cmf", std::ios::binary) << text;
  const auto r = run("auto.cmf");
  const std::string log = vz::test::slurp_file(dir() / "auto.log");
  ASSERT_EQ(r.exit_code, 0) << log;
  const std::set<std::string> changed = sign_changes("auto");
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(logged_by_variable(log), by_variable(changed));
  EXPECT_NE(log.find("(There were " + std::to_string(changed.size() + convergence_warnings(log)) + " domain warnings.)"),
            std::string::npos);
  EXPECT_NE(r.err.find(std::to_string(changed.size()) + " levels values changed sign"), std::string::npos) << r.err;
  EXPECT_TRUE(has_header(dir() / "auto-markets.upd", "XDOM"));
}

// The components whose levels values the extrapolation judged accurate to 0 figures in some
// subinterval, read from the run's Extrapolation Accuracy file: every line of a component's three
// results carries its result code and figures at column 92, and a percentage change its levels
// figures after " L" at column 98 (a name longer than 25 characters stands on the line before).
// The file holds the accepted attempt at each subinterval only.
std::set<std::string> no_figure_on_xac(const std::string& text) {
  static const std::set<std::string> codes = {"EMA", "ERA", "XMA", "XRA", "C0 ", "FC0", "CX ", "FCX", "MVC",
                                              "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};
  std::set<std::string> out;
  std::istringstream in(text);
  std::string line, long_name;
  bool results = false;
  while (std::getline(in, line)) {
    if (line.find("---> EXTRAPOLATION RESULTS") != std::string::npos) results = true;
    if (!results) continue;
    if (line.size() < 96 || line.starts_with("  -->") || !codes.contains(line.substr(91, 3))) {
      if (line.size() > 1 && line[1] != ' ' && line.find(' ', 1) == std::string::npos) long_name = line.substr(1);
      continue;
    }
    std::string name = line.substr(1, 25);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) name = long_name;
    long_name.clear();
    const std::string code = line.substr(91, 3);
    if (code == "C0 " || code == "FC0") continue;  // judged zero
    const int figures = line.size() >= 99 && line.substr(96, 2) == " L" ? line[98] - '0' : line[95] - '0';
    if (figures == 0) out.insert(name);
  }
  return out;
}

// What the LOG names after key, up to the next end.
std::set<std::string> named_in_log(const std::string& log, const std::string& key, char end) {
  std::set<std::string> out;
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    out.insert(log.substr(from, log.find(end, from) - from));
  }
  return out;
}

// The count of "N results are judged accurate to 0 figures." in a summary of the LOG: after
// several subintervals the overall one, of the updated data or of the results' levels values; after
// one, the updated data's. 0 when the summary has no such line.
std::size_t without_a_figure(const std::string& log, bool overall, bool data) {
  std::size_t from = log.find(!overall ? "NEXT SUMMARY IS FOR ALL UPDATED DATA"
                              : data   ? "\n  ACCURACY SUMMARY FOR OVERALL DATA"
                                       : "\n  ACCURACY SUMMARY FOR OVERALL RESULTS");
  if (from == std::string::npos) return 0;
  if (!data) from = log.find("Below are for levels values", from);
  const std::size_t to = log.find(overall ? "END OF ACCURACY SUMMARY" : "face\"", from);
  const std::string block = log.substr(from, to == std::string::npos ? std::string::npos : to - from);
  std::smatch m;
  if (!std::regex_search(block, m, std::regex(R"(\n +(\d+) results are judged accurate to 0 figures\.)"))) return 0;
  return static_cast<std::size_t>(std::stoul(m[1].str()));
}

// A fall of the crop prices by 73 %, by Gragg 2-4-6 over 1 and 3 subintervals and 4-6-8 over 10:
// p_OV_GP_m(BRA) rises by some 1,500 % or 36,000 % or falls by 5,900 % (4-6-8 over 200
// subintervals gives about -22,000 %), and the extrapolation itself judges results accurate to no
// figure. So does a fall of 73 % under automatic accuracy, which redoes a subinterval. Each such
// run tells it: the LOG names every component whose levels value the extrapolation (its
// Extrapolation Accuracy file, which keeps the accepted attempts) judged accurate to 0 figures in
// some subinterval, as many as the overall summary counts, and as many updated data values as the
// updated data's summary has without a figure; one domain warning for each of them and for each
// sign change; the domain summary, the line on the standard error stream and XDOM in every
// updated file; never "completed without warnings". The population's +10 % over 1 and 3
// subintervals, which converges, stays silent.
TEST_F(DomainRuns, ResultsTheExtrapolationJudgesAccurateToNoFigureAreOutsideTheDomain) {
  struct domain_case {
    const char* stem;
    double price;  // the crop prices' shock; 0: the examples' own +10 % population alone
    const char* steps;
    int subintervals;
    bool automatic = false;
  } cases[] = {
      {"fall246x1", -73.0, "2 4 6", 1},  {"fall246x3", -73.0, "2 4 6", 3}, {"fall468x10", -73.0, "4 6 8", 10},
      {"fall73auto", -73.0, "2 4 6", 2, true}, {"pop246x1", 0.0, "2 4 6", 1}, {"pop246x3", 0.0, "2 4 6", 3},
  };
  const auto regions = kit_test::ha_file(75, (dir() / "sets.har").string()).texts("REG");
  const std::size_t bra = static_cast<std::size_t>(std::find(regions.begin(), regions.end(), "BRA") - regions.begin());
  ASSERT_LT(bra, regions.size());
  std::vector<double> falls;
  for (const domain_case& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string stem = c.stem, cmf = stem + ".cmf";
    std::string text;
    if (c.price != 0.0) {
      write_experiment(cmf, c.price, c.steps, c.subintervals);
      text = vz::test::slurp_file(dir() / cmf);
    } else {
      text = vz::test::slurp_file(dir() / "gragg.cmf");
      const std::size_t at = text.find("subintervals = 3 ;");
      ASSERT_NE(at, std::string::npos);
      text.replace(at, 18, "subintervals = " + std::to_string(c.subintervals) + " ;");
    }
    const std::size_t method = text.find("method = gragg ;");
    ASSERT_NE(method, std::string::npos);
    text.replace(method, 16,
                 std::string("method = gragg ;\nextrapolation accuracy file = yes ;\n") +
                     (c.automatic ? "automatic accuracy = yes ;\naccuracy figures = 4 ;\naccuracy percent = 90 ;\n" : ""));
    std::ofstream(dir() / cmf, std::ios::binary) << text;
    const auto r = run(cmf);
    const std::string log = vz::test::slurp_file(dir() / (stem + ".log"));
    ASSERT_EQ(r.exit_code, 0) << log;
    EXPECT_EQ(r.out, "");
    if (c.automatic) {
      EXPECT_NE(log.find("Redoing subinterval number"), std::string::npos);
    }
    const std::set<std::string> xac = no_figure_on_xac(vz::test::slurp_file(dir() / (stem + ".xac")));
    std::set<std::string> results, data;
    for (const auto& n : named_in_log(log, "%%WARNING. The extrapolation did not converge for ", ':'))
      (n.starts_with("the updated value of ") ? data : results).insert(n);
    EXPECT_EQ(results, xac);
    EXPECT_EQ(data.size(), without_a_figure(log, c.subintervals > 1, true));
    if (c.subintervals > 1) {
      EXPECT_EQ(xac.size(), without_a_figure(log, true, false));
    }
    // The domain warnings: the components above and those of the movement check's list, the updated
    // data values, the sign changes.
    std::set<std::string> components = xac;
    const std::regex moved(R"(\n %% (\S+) in subinterval number \d+\.)");
    for (auto m = std::sregex_iterator(log.begin(), log.end(), moved); m != std::sregex_iterator(); ++m)
      components.insert((*m)[1].str());
    const std::size_t warnings = sign_changes(stem).size() + components.size() + data.size();
    if (c.price == 0.0) {
      EXPECT_EQ(warnings, 0U) << log;
      EXPECT_EQ(r.err, "");
      EXPECT_NE(log.find("(The program has completed without warnings.)"), std::string::npos);
      for (const std::string f : {"landdata", "markets", "nutrition", "health"})
        EXPECT_FALSE(has_header(dir() / (stem + "-" + f + ".upd"), "XDOM")) << f;
      continue;
    }
    ASSERT_FALSE(xac.empty()) << log;
    if (c.price == -73.0 && !c.automatic) {
      EXPECT_TRUE(xac.contains("p_OV_GP_m(BRA)"));
      const auto a = modelkit::read_solution((dir() / (stem + ".sl4")).string());
      ASSERT_EQ(a.error, "");
      falls.push_back(a.values.at("p_OV_GP_m").at(bra));
    }
    EXPECT_EQ(log.find("(The program has completed without warnings.)"), std::string::npos);
    EXPECT_NE(log.find("(There were " + std::to_string(warnings) + " domain warnings.)"), std::string::npos)
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("%%WARNING. The results of this simulation are outside the model's domain"), std::string::npos);
    const std::string told = "the extrapolation did not converge for " + std::to_string(components.size()) + " components";
    EXPECT_NE(log.find(told), std::string::npos);
    EXPECT_NE(r.err.find("Warning: the results are outside the model's domain: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    if (!data.empty()) {
      EXPECT_NE(r.err.find(" and " + std::to_string(data.size()) + " updated data values"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find("see the LOG file '" + stem + ".log'"), std::string::npos) << r.err;
    for (const std::string f : {"landdata", "markets", "nutrition", "health"})
      EXPECT_TRUE(has_header(dir() / (stem + "-" + f + ".upd"), "XDOM")) << f;
  }
  // The three coarse results of p_OV_GP_m(BRA) under the fall of 73 % are far apart: none
  // within half of another.
  ASSERT_EQ(falls.size(), 3U);
  for (std::size_t i = 0; i < falls.size(); ++i)
    for (std::size_t j = i + 1; j < falls.size(); ++j)
      EXPECT_GT(std::fabs(falls[i] - falls[j]), 0.5 * std::max(std::fabs(falls[i]), std::fabs(falls[j])))
          << falls[i] << " " << falls[j];
}

// Every kit example of both programs converges and stays silent: exit 0, nothing on either
// stream, "completed without warnings", no mark in its updated data.
TEST_F(DomainRuns, EveryKitExampleOfBothProgramsIsSilent) {
  for (const std::string program : {"agrolat", "agrolat_noAdapt_ghg"}) {
    const fs::path folder = dir() / program;
    fs::create_directory(folder);
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / program / "examples"))
      fs::copy_file(e.path(), folder / e.path().filename());
    std::size_t examples = 0;
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / program / "examples")) {
      if (e.path().extension() != ".cmf") continue;
      ++examples;
      const std::string stem = e.path().stem().string();
      SCOPED_TRACE(program + " " + stem);
      vz::test::run_options o;
      o.workdir = folder;
      o.time_limit = 300.0;
      const auto r = vz::test::run_program((fs::path(VZ_MODELS_BINARY_DIR) / program / program).string(),
                                           {"-cmf", stem + ".cmf", "-los", stem + ".log"}, o);
      const std::string log = vz::test::slurp_file(folder / (stem + ".log"));
      ASSERT_EQ(r.exit_code, 0) << log;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
      EXPECT_NE(log.find("(The program has completed without warnings.)"), std::string::npos);
      for (const auto& f : fs::directory_iterator(folder)) {
        if (f.path().extension() != ".upd" || !f.path().stem().string().starts_with(stem + "-")) continue;
        EXPECT_FALSE(has_header(f.path(), "XDOM")) << f.path();
      }
    }
    EXPECT_EQ(examples, 5U);
  }
}

// The components of a variable that the LOG says changed sign, by their names in the LOG.
std::set<std::string> named_sign_changes(const std::string& log, const std::string& variable) {
  std::set<std::string> out;
  const std::string key = "%%WARNING. The levels value of " + variable + "(";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const std::size_t from = at + key.size() - variable.size() - 1;
    out.insert(log.substr(from, log.find(')', from) + 1 - from));
  }
  return out;
}

// The fitted calories tmp_CAL_COMM(i, r) = CAL_PAR(i, const) + CAL_PAR(i, slope) ln INC_PC(r) +
// slack_cal of a folder's base data, and after a change of the income per head by `percent`: the
// same relation at the new income (E_tmp_CAL_COMM's terms are its exact differential), worked
// out here in double precision from the data files. By name as the LOG writes a component.
struct fitted_calories {
  std::map<std::string, double> before, after;
};
fitted_calories fitted_calories_of(const fs::path& folder, const std::string& params, double percent) {
  fitted_calories out;
  kit_test::ha_file sets(76, (folder / "sets.har").string());
  const auto foods = sets.texts("FCOM"), regions = sets.texts("REG"), park = sets.texts("PARK");
  const auto at_const = static_cast<std::size_t>(std::find(park.begin(), park.end(), "const") - park.begin());
  const auto at_slope = static_cast<std::size_t>(std::find(park.begin(), park.end(), "slope") - park.begin());
  EXPECT_LT(at_const, park.size());
  EXPECT_LT(at_slope, park.size());
  kit_test::ha_file p(77, (folder / params).string());
  kit_test::ha_file m(78, (folder / "markets.har").string());
  const auto par = p.real_array("CALP"), income = m.real_array("INCP");
  EXPECT_EQ(par.size(), foods.size() * park.size());
  EXPECT_EQ(income.size(), regions.size());
  if (par.size() != foods.size() * park.size() || income.size() != regions.size()) return out;
  const double slack = static_cast<double>(1.0e-7F);
  for (std::size_t r = 0; r < regions.size(); ++r)
    for (std::size_t i = 0; i < foods.size(); ++i) {
      const double c = par[i + foods.size() * at_const], b = par[i + foods.size() * at_slope];
      const std::string name = "p_tmp_CAL_COMM(" + foods[i] + "," + regions[r] + ")";
      out.before[name] = c + b * std::log(income[r]) + slack;
      out.after[name] = c + b * std::log(income[r] * (1.0 + percent / 100.0)) + slack;
    }
  return out;
}

// The kit's Gragg example with the income per head shocked by `percent` in place of the
// population, from the parameter file given.
void write_income_shock(const fs::path& folder, const std::string& cmf, double percent, const std::string& params) {
  std::string text = vz::test::slurp_file(folder / "gragg.cmf");
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  char shock[64];
  std::snprintf(shock, sizeof shock, "shock p_INC_PC = uniform %g ;", percent);
  replace("shock p_POP = uniform 10 ;", shock);
  replace("file PARAMS = params.har ;", "file PARAMS = " + params + " ;");
  std::ofstream(folder / cmf, std::ios::binary) << text;
}

// The sign check takes each component whose level is above zero before the run, whatever the
// other components of its variable: the fitted calories made below zero at base in the regions of
// less than a middle income M and above zero in the others (CAL_PAR(i, slope) 0.3, CAL_PAR(i,
// const) -0.3 ln M), a fall of 30 % of the income per head takes those of the regions with an
// income between M and M / 0.7 below zero. The LOG names each of them, as the Solution file's levels
// and the levels relation give them, and none of those at or below zero before; with the
// components below zero at base the run used to say nothing of them.
TEST_F(DomainRuns, EachComponentAboveZeroBeforeTheRunKeepsItsSignWhateverTheOthersOfItsVariable) {
  std::vector<double> income = kit_test::ha_file(79, (dir() / "markets.har").string()).real_array("INCP");
  ASSERT_GE(income.size(), 3u);
  std::sort(income.begin(), income.end());
  const std::size_t mid = income.size() / 2;
  const double middle = std::sqrt(income[mid - 1] * income[mid]);
  vz::test::copy_changing_matrix(dir() / "params.har", dir() / "mixed.har", "CALP",
                                 [&](std::vector<float>& values, std::int64_t rows, const vz::test::column_of& column) {
                                   const std::int64_t at_const = column("const"), at_slope = column("slope");
                                   ASSERT_GE(at_const, 0);
                                   ASSERT_GE(at_slope, 0);
                                   for (std::int64_t i = 0; i < rows; ++i) {
                                     values[static_cast<std::size_t>(i + rows * at_slope)] = 0.3F;
                                     values[static_cast<std::size_t>(i + rows * at_const)] =
                                         static_cast<float>(-0.3 * std::log(middle));
                                   }
                                 });
  if (HasFatalFailure()) return;
  write_income_shock(dir(), "mixed.cmf", -30.0, "mixed.har");
  const auto r = run("mixed.cmf");
  const std::string log = vz::test::slurp_file(dir() / "mixed.log");
  ASSERT_EQ(r.exit_code, 0) << log;
  const fitted_calories f = fitted_calories_of(dir(), "mixed.har", -30.0);
  std::set<std::string> expected;
  std::size_t below_before = 0;
  for (const auto& [name, before] : f.before) {
    below_before += before <= 0.0 ? 1 : 0;
    if (before > 0.0 && f.after.at(name) < 0.0) expected.insert(name);
  }
  ASSERT_GT(below_before, 0u);
  ASSERT_GT(expected.size(), 0u);
  const std::set<std::string> named = named_sign_changes(log, "p_tmp_CAL_COMM");
  EXPECT_EQ(named, expected);
  for (const auto& n : named) EXPECT_GT(f.before.at(n), 0.0) << n;
  // Every sign change of the Solution file's levels is named, and counted on the standard error stream.
  const std::set<std::string> changed = sign_changes("mixed");
  EXPECT_EQ(logged_by_variable(log), by_variable(changed));
  EXPECT_NE(r.err.find(std::to_string(changed.size()) + " levels values changed sign"), std::string::npos) << r.err;
  EXPECT_TRUE(has_header(dir() / "mixed-markets.upd", "XDOM"));
}

// At ten times the example the fitted calories stay above zero after a fall of 30 % of the income
// per head (the kit's band: 0.5 or more at base, a slope below 0.5), as the levels relation says
// and the run finds; after a fall of 90 % those that the relation takes below zero are every one
// named in the LOG, and nothing else of them.
TEST_F(DomainRuns, AtTenTimesTheExampleAFallOfTheIncomePerHeadNamesEveryFittedCalorieLevelThatChangesSign) {
  const modelkit::known_model* k = modelkit::find_model("agrolat");
  ASSERT_NE(k, nullptr);
  const fs::path big = dir() / "big";
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, big.string(), 10), "");
  vz::test::run_options o;
  o.workdir = big;
  o.time_limit = 300.0;
  const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
  for (const double percent : {-30.0, -90.0}) {
    SCOPED_TRACE(percent);
    const std::string stem = percent > -50.0 ? "fall30" : "fall90";
    write_income_shock(big, stem + ".cmf", percent, "params.har");
    const auto r = vz::test::run_program(binary.string(), {"-cmf", stem + ".cmf", "-los", stem + ".log"}, o);
    const std::string log = vz::test::slurp_file(big / (stem + ".log"));
    ASSERT_EQ(r.exit_code, 0) << log;
    const fitted_calories f = fitted_calories_of(big, "params.har", percent);
    ASSERT_EQ(f.before.size(), 5100u);
    std::set<std::string> expected;
    for (const auto& [name, before] : f.before) {
      EXPECT_GE(before, 0.5 - 1e-6) << name;
      if (f.after.at(name) < 0.0) expected.insert(name);
    }
    const std::set<std::string> named = named_sign_changes(log, "p_tmp_CAL_COMM");
    if (percent == -30.0) {
      EXPECT_TRUE(expected.empty());
      EXPECT_TRUE(named.empty());
      // The run's levels after are the relation's.
      const auto s = modelkit::read_solution((big / (stem + ".sl4")).string());
      ASSERT_EQ(s.error, "");
      const auto& results = s.values.at("p_tmp_CAL_COMM");
      ASSERT_EQ(results.size(), f.before.size());
      std::size_t compared = 0;
      // By position: foods fastest, as the Solution file holds them.
      kit_test::ha_file sets(81, (big / "sets.har").string());
      const auto foods = sets.texts("FCOM"), regions = sets.texts("REG");
      for (std::size_t rr = 0; rr < regions.size(); ++rr)
        for (std::size_t i = 0; i < foods.size(); ++i) {
          const std::string name = "p_tmp_CAL_COMM(" + foods[i] + "," + regions[rr] + ")";
          const double level = f.before.at(name) * (1.0 + results.at(i + foods.size() * rr) / 100.0);
          EXPECT_NEAR(level, f.after.at(name), 1e-4 * f.after.at(name)) << name;
          ++compared;
        }
      EXPECT_EQ(compared, 5100u);
      continue;
    }
    // Those the relation leaves within 1e-3 of zero are the method's to decide.
    std::set<std::string> clear, near;
    for (const auto& [name, after] : f.after) (std::fabs(after) < 1e-3 ? near : clear).insert(name);
    std::set<std::string> named_clear, expected_clear;
    for (const auto& n : named)
      if (clear.contains(n)) named_clear.insert(n);
    for (const auto& n : expected)
      if (clear.contains(n)) expected_clear.insert(n);
    ASSERT_GT(expected_clear.size(), 0u);
    EXPECT_EQ(named_clear, expected_clear);
    for (const auto& n : named) EXPECT_TRUE(clear.contains(n) || near.contains(n)) << n;
    EXPECT_NE(r.err.find("levels values changed sign"), std::string::npos) << r.err;
  }
}

// The examples' own experiment stays in the domain: no domain warning, no mark, nothing on stderr.
TEST_F(DomainRuns, TheExamplesExperimentHasNoDomainWarning) {
  const auto r = run("gragg.cmf");
  const std::string log = vz::test::slurp_file(dir() / "gragg.log");
  ASSERT_EQ(r.exit_code, 0) << log;
  EXPECT_TRUE(sign_changes("gragg").empty());
  EXPECT_EQ(log.find("domain warning"), std::string::npos);
  EXPECT_EQ(r.err.find("outside the model's domain"), std::string::npos) << r.err;
  EXPECT_FALSE(has_header(dir() / "gragg-markets.upd", "XDOM"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
