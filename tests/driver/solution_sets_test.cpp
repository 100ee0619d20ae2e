// The sets in the Solution file of every run, whatever files of coefficient values it writes (SLC,
// UDC, AVC, CVL) and whether it has a post-simulation part: both programs' one-step example, run
// as a separate process, with each combination. The file is read back here by header name: it has
// each set header once (names, sizes, labels, intertemporal starts and stems, element statuses,
// elements and their positions, set types, and the subset headers), the sets are the model
// description's in its order (with the post-simulation part's set after them), a set read from the
// sets file has the elements of that file, and ha_table tables every variable of the file, one
// line per component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "modelkit/kit_test_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;
using vz::test::slurp_file;

struct program_case {
  const vz::model_program* p;
  const md::model* m;
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / p->name / p->name; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / p->name / "examples"; }
};

// The set headers of a Solution file, each once.
const std::vector<std::string> set_headers = {"STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL",
                                              "ELAD", "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP"};

// The files of coefficient values a run writes besides the Solution file.
struct files_case {
  const char* what;
  std::string statements;
  std::vector<std::string> words;
  const char* written;  // the file it writes (nullptr: none)
  bool udc;             // a UDC file (written by a post-simulation job of its own)
};

// What follows the simulation.
struct post_case {
  const char* what;
  bool statements;  // a post-simulation part: a set of two regions, written to the LOG
  std::vector<std::string> words;
  bool done;  // the post-simulation part is done (its set computed)
};

class SolutionSets : public vz::test::VzTest {
 protected:
  // The example's one-step Command file with `extra` statements at its end, as case.cmf, run with
  // the program's words `words`.
  vz::test::program_run run(const program_case& c, const std::string& extra, const std::vector<std::string>& words) {
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(c.examples()))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(dir() / "case.cmf", std::ios::binary) << slurp_file(dir() / "johansen.cmf") << extra;
    std::vector<std::string> args{"-cmf", "case.cmf", "-los", "case.log"};
    args.insert(args.end(), words.begin(), words.end());
    return vz::test::run_program(c.binary().string(), args, {dir(), 120.0});
  }

  void check(const program_case& c, const files_case& f, const post_case& p) {
    std::vector<std::string> regions;
    {
      kit_test::ha_file s(72, (c.examples() / "sets.har").string());
      regions = s.texts("REG");
    }
    ASSERT_GE(regions.size(), 2U);
    std::string extra = f.statements;
    if (p.statements)
      extra += "xpostsim (begin) ;\nxset PSREG (" + regions[0] + ", " + regions[1] +
               ") ;\nxwrite (set) PSREG to terminal ;\nxpostsim (end) ;\n";
    std::vector<std::string> words = f.words;
    words.insert(words.end(), p.words.begin(), p.words.end());
    const auto r = run(c, extra, words);
    const std::string log = slurp_file(dir() / "case.log");
    ASSERT_EQ(r.exit_code, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("---> Starting the Post-sim Job") != std::string::npos, p.done || f.udc)
        << "a post-simulation job exactly where one is asked for";
    if (f.written != nullptr) {
      EXPECT_TRUE(fs::is_regular_file(dir() / f.written)) << f.written;
    }

    kit_test::ha_file sl4(73, (dir() / "case.sl4").string());
    ASSERT_TRUE(sl4.ok());
    const std::vector<std::string> on_file = sl4.headers();
    for (const std::string& h : set_headers)
      EXPECT_EQ(std::count(on_file.begin(), on_file.end(), std::string(vz::trim_right(h))), 1) << "header \"" << h << "\"";
    // The sets of the model description, in its order, and the post-simulation part's after them
    // (a set of the run's tables also where that part is not done).
    std::vector<std::string> want;
    for (const md::set_def& s : c.m->sets) want.emplace_back(s.name);
    if (p.statements) want.emplace_back("PSREG");
    const std::vector<std::string> names = sl4.texts("STNM");
    ASSERT_EQ(names, want);
    const std::vector<std::int32_t> sizes = sl4.ints("SSZ "), starts = sl4.ints("ELAD");
    const std::string known = sl4.codes("ELST");
    const std::vector<std::string> elements = sl4.texts("STEL");
    ASSERT_EQ(sizes.size(), names.size());
    ASSERT_EQ(starts.size(), names.size());
    ASSERT_EQ(known.size(), names.size());
    EXPECT_EQ(sl4.texts("STLB").size(), names.size());
    EXPECT_EQ(sl4.ints("SIST").size(), names.size());
    EXPECT_EQ(sl4.texts("STIM").size(), names.size());
    EXPECT_EQ(sl4.codes("STTP"), std::string(names.size(), 'n'));
    // Each set's elements where its first one is, for the sets of known elements: those of the
    // model description one after the other from the first.
    std::int32_t next = 1;
    for (std::size_t k = 0; k < c.m->sets.size(); ++k) {
      if (known[k] != 'k') continue;
      EXPECT_EQ(starts[k], next) << names[k];
      next += std::max(sizes[k], 0);
    }
    EXPECT_GE(static_cast<std::int64_t>(elements.size()), next - 1);
    auto elements_of = [&](const std::string& set) {
      const auto k = static_cast<std::size_t>(std::find(names.begin(), names.end(), set) - names.begin());
      std::vector<std::string> v;
      if (k >= names.size() || known[k] != 'k') return v;
      for (std::int32_t e = 0; e < sizes[k]; ++e) {
        const auto at = static_cast<std::size_t>(starts[k] - 1 + e);
        if (at < elements.size()) v.push_back(elements[at]);
      }
      return v;
    };
    EXPECT_EQ(elements_of("REG"), regions);
    if (p.done) {
      EXPECT_EQ(sizes.back(), 2);
      EXPECT_EQ(elements_of("PSREG"), (std::vector<std::string>{regions[0], regions[1]}));
    }
    // The subsets of the model description.
    for (const char* h : {"SSLS", "SSBS", "SSIO", "SSMS"}) EXPECT_EQ(sl4.ints(h).size(), c.m->subsets.size()) << h;

    // ha_table tables every variable of the file: one line per component.
    const std::vector<std::string> vars = sl4.texts("VARS");
    const std::vector<std::int32_t> ncp = sl4.ints("VNCP");
    ASSERT_EQ(vars.size(), ncp.size());
    const auto table =
        vz::test::run_program(std::string(VZ_TOOLS_DIR) + "/ha_table", {"--csv", "--all", "case.sl4"}, {dir(), 60.0});
    ASSERT_EQ(table.exit_code, 0) << table.err;
    std::map<std::string, std::int64_t> lines;
    std::istringstream rows(table.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row.rfind("variable,set 1,element 1,", 0), 0U) << row;
    while (std::getline(rows, row)) ++lines[row.substr(0, row.find(','))];
    std::map<std::string, std::int64_t> want_lines;
    for (std::size_t v = 0; v < vars.size(); ++v) want_lines[vars[v]] = ncp[v];
    EXPECT_EQ(lines, want_lines);
  }
};

TEST_F(SolutionSets, EveryRunWritesTheSetsWhateverFilesItWritesAndWhateverFollowsTheSimulation) {
  const program_case programs[] = {{&agrolat_program::description, &agrolat_model::description},
                                   {&agrolat_noadapt_ghg_program::description, &agrolat_noadapt_ghg_model::description}};
  const files_case files[] = {
      {"the SLC file", "", {}, "case.slc", false},
      {"no SLC file", "slc file = no ;\n", {}, nullptr, false},
      {"SLC and UDC files", "udc file = yes ;\n", {}, "case.udc", true},
      {"a UDC file from the command line", "", {"-udc"}, "case.udc", true},
      {"a UDC file alone", "slc file = no ;\nudc file = yes ;\n", {}, "case.udc", true},
      {"SLC, UDC and AVC files", "udc file = yes ;\navc file = yes ;\n", {}, "case.avc", true},
      {"a CVL file, which a simulation does not write", "cvl file = yes ;\n", {}, "case.slc", false},
  };
  const post_case posts[] = {
      {"no post-simulation statements", false, {}, false},
      {"post-simulation statements", true, {}, true},
      {"post-simulation statements not done (-nps)", true, {"-nps"}, false},
  };
  for (const program_case& c : programs)
    for (const files_case& f : files)
      for (const post_case& p : posts) {
        SCOPED_TRACE(std::string(c.p->name) + ", " + f.what + ", " + p.what);
        check(c, f, p);
      }
}

}  // namespace VZ_TEST_FILE
}  // namespace
