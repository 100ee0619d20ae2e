// The closure step on the programs' example instances and the tiny model: closures from the kit's
// Command files, saved to and taken from Environment and LU files, modified closures, the CHECK
// report of a closure that is not valid, and the error cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "closure/closure_step.hpp"
#include "command/input_guard.hpp"
#include "command/saved_closure_files.hpp"
#include "support/run_program.hpp"
#include "memory/dxinc5.hpp"
#include "closure_support.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "instance_files.hpp"
#include "instance_values.hpp"
#include "term_reference.hpp"
#include "model/dxinc1.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "run/open_files.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;

struct program {
  const char* name;
  const md::model* m;
  const md::instance* inst;
};
const program programs[] = {
    {"agrolat", &agrolat_model::description, &agrolat_model::example},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example},
};

class ClosureStep : public vz::test::VzTest {
 protected:
  void model(const md::model& m, const md::instance& inst) {
    vz::state::reset_all();
    vz::test::fill_model_tables(m, inst);
    dxinc1::pgdsim = true;
    clear_output();
  }
  // The closure step as the main program calls it; the exit code, or 0 when it returned.
  // With named, the files the Command file names are first recorded among the run's files, as the
  // run's set-up records them before the first pass.
  int run(const std::string& cmf, bool usoebc = false, bool named = false) {
    vz::test::load_command_file(*this, cmf);
    clear_output();
    return exit_code_or_zero([&] {
      vz::errmes_t e;
      if (named) {
        input_guard::protect_named_input_files();
        if (!saved_closure_files::note(e)) return;
      }
      vzunit("new", envun, e);
      kven("kv", usoebc, "test program", 8000, 8000, 30000, envun, false, uma28, luop, savelu, saveun,
           std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
           std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
    });
  }
  template <class F>
  int exit_code_or_zero(F&& f) {
    try {
      f();
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  // The exogenous components of each condensed variable.
  std::vector<std::int32_t> exogenous() const {
    return std::vector<std::int32_t>(dxinc1::excmp.data(), dxinc1::excmp.data() + dxinc1::numcvc);
  }
  std::int32_t count(const std::string& name, bool exo = true) const {
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v)
      if (dxinc1::cvcnam(v) == name) return exo ? dxinc1::excmp(v) : dxinc1::endcmp(v);
    ADD_FAILURE() << "no condensed variable " << name;
    return -1;
  }
  std::int32_t size(const std::string& name) const {
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v)
      if (dxinc1::cvcnam(v) == name) return dxinc1::cvcncp(v);
    return -1;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  // The kit's reading of the instance's closure at its own sizes: per variable, how many of its
  // components the entries make exogenous (entries that name a command set without elements are
  // left out, as the kit's Command files leave them out).
  std::map<std::string, std::int64_t> kit_exogenous(const program& p, bool swapped) const {
    auto el = modelkit::instance_elements(*p.m, *p.inst, 1);
    modelkit::instance_values v = modelkit::base_values(*p.m, el, false);
    modelkit::add_command_sets(v, *p.inst, el);
    std::vector<std::string_view> closure(p.inst->exogenous.begin(), p.inst->exogenous.end());
    if (swapped) closure = modelkit::swapped_closure(p.inst->exogenous, p.inst->swap_out, p.inst->swap_in);
    std::map<std::string, std::int64_t> out;
    for (const auto entry : closure) {
      const auto x = modelkit::closure_components(*p.m, v, entry);
      EXPECT_EQ(x.problem, "") << entry;
      std::int64_t n = 1;
      for (const auto& at : x.positions) n *= static_cast<std::int64_t>(at.size());
      if (x.variable != 0) out[std::string(p.m->variables[static_cast<std::size_t>(x.variable - 1)].name)] += n;
    }
    return out;
  }
  std::string kit_cmf(const program& p, const std::string& file) const {
    for (const auto& [name, text] : modelkit::command_files(*p.m, *p.inst))
      if (name == file) return text;
    ADD_FAILURE() << "no Command file " << file;
    return {};
  }
  std::int32_t envun = 0, saveun = 0;
  float uma28 = 0;
  bool luop = false, savelu = false, abtsim = false;
};

TEST_F(ClosureStep, KitCommandFilesOfBothPrograms) {
  for (const program& p : programs) {
    for (const char* file : {"johansen.cmf", "gragg.cmf", "autoacc.cmf", "shockfile.cmf", "swap.cmf"}) {
      model(*p.m, *p.inst);
      ASSERT_EQ(run(kit_cmf(p, file)), 0) << p.name << " " << file << "\n" << out();
      const bool swapped = std::string(file) == "swap.cmf";
      // Every variable has the exogenous components the kit's reading of the closure gives it; the
      // component list holds those of the variables that are exogenous in part.
      std::int64_t listed = 0;
      for (const auto& [name, n] : kit_exogenous(p, swapped)) {
        EXPECT_EQ(count(name), n) << p.name << " " << file << " " << name;
        if (n < size(name)) listed += n;
      }
      const std::int32_t total = std::accumulate(dxinc1::excmp.data(), dxinc1::excmp.data() + dxinc1::numcvc, 0);
      EXPECT_EQ(total, dxinc1::totcol - dxinc1::totrow) << p.name << " " << file;
      EXPECT_EQ(dxinc5::texlst, listed);
      if (swapped) {
        EXPECT_EQ(count(std::string(p.inst->swap_in)), size(std::string(p.inst->swap_in)));
        EXPECT_TRUE(has(" (Swapped " + std::to_string(size(std::string(p.inst->swap_in))) + " component(s) of '" +
                        std::string(p.inst->swap_out) + "' and '" + std::string(p.inst->swap_in) + "'.)"));
      }
      EXPECT_TRUE(has("\n  CHOICE OF ECONOMIC ENVIRONMENT\n"));
      EXPECT_TRUE(has(" [ Current closure is valid, namely,"));
      EXPECT_TRUE(has(" (Completed specifying a closure.)"));
      EXPECT_FALSE(abtsim);
      EXPECT_FALSE(luop);
      EXPECT_FLOAT_EQ(uma28, 0.1F);
    }
  }
}

TEST_F(ClosureStep, SavedEnvironmentUsedAndModified) {
  for (const char* layout : {"ha", "4b"}) {
    const program& p = programs[0];
    model(*p.m, *p.inst);
    vzbas1_variables::programenvfilewritetype = layout;
    ASSERT_EQ(run(kit_cmf(p, "swap.cmf") + "save environment file swapped ;\n"), 0) << out();
    EXPECT_TRUE(has(" Saved Environment file 'swapped.en4'"));
    const auto want = exogenous();

    model(*p.m, *p.inst);
    vzbas1_variables::programenvfilewritetype = layout;
    ASSERT_EQ(run("use environment file swapped.en4 ;\n"), 0) << out();
    EXPECT_EQ(exogenous(), want);
    EXPECT_TRUE(has("ENVIRONMENT FILE TO BE USED"));
    EXPECT_TRUE(has(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:"));

    // Modified: the swap taken back.
    model(*p.m, *p.inst);
    vzbas1_variables::programenvfilewritetype = layout;
    ASSERT_EQ(run("modify closure from environment file swapped ;\nswap p_CALORIES = p_INC_PC ;\n"
                  "save environment file back ;\n"),
              0)
        << out();
    EXPECT_EQ(count("p_INC_PC"), size("p_INC_PC"));
    EXPECT_EQ(count("p_CALORIES"), 0);
    // Saving over the file being modified is refused by the file it names, whatever the spelling,
    // once the run has recorded its files (before the first pass); the file stays as it was.
    const std::string before = vz::test::slurp_file("swapped.en4");
    for (const char* name : {"swapped", "swapped.en4", "./swapped.EN4", "sub/../swapped"}) {
      SCOPED_TRACE(name);
      std::filesystem::create_directories("sub");
      model(*p.m, *p.inst);
      vzbas1_variables::programenvfilewritetype = layout;
      EXPECT_EQ(run(std::string("modify closure from environment file swapped ;\nsave environment file ") + name +
                        " ;\n",
                    false, true),
                1);
      EXPECT_TRUE(has("%% A file that this run writes would replace a file that it reads:")) << out();
      EXPECT_TRUE(has("(E-New file would replace an input file)")) << out();
      EXPECT_EQ(vz::test::slurp_file("swapped.en4"), before);
    }
    // Another name is another file on a case-sensitive disk, however like the first: saved.
    model(*p.m, *p.inst);
    vzbas1_variables::programenvfilewritetype = layout;
    EXPECT_EQ(run("modify closure from environment file swapped ;\nsave environment file SWAPPED.en4 ;\n", false, true),
              0)
        << out();
    EXPECT_TRUE(has(" Saved Environment file 'SWAPPED.en4'")) << out();
    EXPECT_EQ(vz::test::slurp_file("swapped.en4"), before);
    EXPECT_TRUE(std::filesystem::is_regular_file("SWAPPED.en4"));
  }
}

TEST_F(ClosureStep, ClosureTakenFromAnLuFile) {
  const program& p = programs[1];
  model(*p.m, *p.inst);
  ASSERT_EQ(run(kit_cmf(p, "johansen.cmf") + "save LU file <cmf>-lu ;\n"), 0) << out();
  EXPECT_TRUE(savelu);
  EXPECT_TRUE(vz::io::is_open(saveun));
  const auto want = exogenous();
  // The solve would write its factors and the pivot threshold next.
  vz::errmes_t e;
  const float u = 0.25F;
  putrv(saveun, "UVAL", &u, 1, 1, 1, 1, "pivot threshold", e);
  clseq(saveun, "keep", e);
  model(*p.m, *p.inst);
  ASSERT_EQ(run("take closure from lu file t-lu ;\n"), 0) << out();
  EXPECT_EQ(exogenous(), want);
  EXPECT_TRUE(has("LU FILE TO BE USED"));
  EXPECT_TRUE(has("(Will calculate LU decomposition of LHS matrix from scratch - not reading"));
  EXPECT_FALSE(luop);
  // "use lu file" needs an old LU file whose factors can be used.
  model(*p.m, *p.inst);
  EXPECT_EQ(run("use lu file t-lu ;\n"), 1);
  EXPECT_TRUE(has(" %% Cannot use LU file 't-lu")) << out();
  EXPECT_TRUE(has("a run uses the LU decomposition of an LU file only when it takes its equations from an earlier "
                  "run's Equations file"))
      << out();
  // With an existing Equations file it stays open for its factors.
  model(*p.m, *p.inst);
  ASSERT_EQ(run("use lu file t-lu ;\n", true), 0) << out();
  EXPECT_TRUE(luop);
  EXPECT_TRUE(vz::io::is_open(envun));
  EXPECT_FLOAT_EQ(uma28, 0.25F);
  EXPECT_TRUE(has(" Value of U from old LU file is"));
}

TEST_F(ClosureStep, ClosureNotValidGivesTheEcho) {
  const program& p = programs[0];
  model(*p.m, *p.inst);
  // The kit's closure less one exogenous variable (and less the entries of command sets, which have
  // no elements at the example's sizes).
  std::string cmf = "exogenous";
  std::vector<std::string_view> sets;
  for (const auto& c : p.inst->command_sets) sets.push_back(c.name);
  std::set<std::string> exogenous_variables;
  for (const std::string_view x : p.inst->exogenous) {
    if (x == "p_POP" || modelkit::names_command_set(x, sets)) continue;
    cmf += " " + std::string(x);
    exogenous_variables.insert(std::string(x.substr(0, x.find('('))));
  }
  EXPECT_EQ(run(cmf + " ;\nrest endogenous ;\n"), 1);
  EXPECT_TRUE(has("  Current Closure on Command file:\n    [Variables are grouped according to their set arguments.]"));
  // The condensed blocks and the condensed variables without an exogenous component of a group of
  // argument sets, counted from the model description.
  const auto group = [&](std::vector<std::int32_t> sets_of_group) {
    std::int32_t equations = 0, variables = 0;
    for (const auto& e : p.m->equations)
      if (e.status == md::eq_status::condensed && std::vector<std::int32_t>(e.args.begin(), e.args.end()) == sets_of_group)
        ++equations;
    for (const auto& v : p.m->variables)
      if (v.status == md::var_status::condensed && std::vector<std::int32_t>(v.args.begin(), v.args.end()) == sets_of_group &&
          !exogenous_variables.count(std::string(v.name)))
        ++variables;
    return std::pair{"!" + std::to_string(equations) + " equations",
                     "!" + std::to_string(variables) + " variables with ALL components endogenous"};
  };
  const auto scalars = group({}), regions = group({1});
  EXPECT_TRUE(has(vz::test::screen({"", "! SCALARS (ie MACROS)", scalars.first, scalars.second, "Endogenous", "p_PCROP"})));
  EXPECT_TRUE(has(vz::test::screen({"", "! REG  [Size: 17.]", regions.first, regions.second,
                                    " ?? Possible closure problem here ??", "Endogenous"})));
  EXPECT_TRUE(has(" ?? Possible closure problem here ??"));
  EXPECT_TRUE(has(" There may be a problem with the following "));
  EXPECT_TRUE(has("\n   REG\n"));  // the suspect type, after two blanks
  EXPECT_TRUE(has(" End of Closure on Command file."));
  EXPECT_TRUE(has(" %% E-Environment not ok for using."));
  EXPECT_TRUE(has("(You require 17 more exogenous.)"));
}

struct failure {
  const char* name;
  std::string cmf;
  std::string said;
  int code;
};

TEST_F(ClosureStep, ErrorCases) {
  const program& p = programs[0];
  const failure cases[] = {
      {"unknown variable", "exogenous p_UNKNOWN ;\nrest endogenous ;\n",
       "'p_UNKNOWN' is not one of the variables (linear or levels).", 1},
      {"bad swap", "exogenous p_POP ;\nrest endogenous ;\nswap p_POP = p_P ;\n", "E-Swap failed", 1},
      {"missing rest", "exogenous p_POP ;\n", "Maybe put \"rest endogenous ;\" in Command file?", 1},
      {"wrong size values", "exogenous p_POP = positive value on file v.txt ;\nrest endogenous ;\n",
       " values but found 2.", 1},
      {"closure statements beside a file", "use environment file old ;\nexogenous p_POP ;\n",
       "cannot be used with statements: ", 1},
      {"no such environment file", "use environment file nothing ;\n", "", 1},
      {"two take statements", "take closure from environment file a ;\ntake closure from lu file b ;\n",
       "%% Found more than one command beginning with ", 1},
  };
  for (const auto& c : cases) {
    model(*p.m, *p.inst);
    write_file("v.txt", "2 ;\n1 2\n");
    EXPECT_EQ(run(c.cmf), c.code) << c.name << "\n" << out();
    EXPECT_TRUE(has(c.said)) << c.name << "\n" << out();
  }
}

TEST_F(ClosureStep, IncompatibleAndOversizedFiles) {
  // An Environment file of the tiny model offered to agrolat.
  model(tiny_model::description, tiny_model::example);
  ASSERT_EQ(run("exogenous p_VALUE ;\nrest endogenous ;\nsave environment file tiny ;\n"), 0) << out();
  const program& p = programs[0];
  model(*p.m, *p.inst);
  EXPECT_EQ(run("use environment file tiny ;\n"), 1);
  EXPECT_TRUE(has(" The environment read from the file indicates there are\n    3 vector variables"));
  EXPECT_TRUE(has(" (The environment on file 'tiny.en4' is not compatible with your model.)"));
  // agrolat's Environment file offered to the tiny model has more variables than it.
  ASSERT_TRUE(true);
  model(*p.m, *p.inst);
  ASSERT_EQ(run(kit_cmf(p, "johansen.cmf") + "save environment file big ;\n"), 0);
  model(tiny_model::description, tiny_model::example);
  EXPECT_EQ(run("use environment file big ;\n"), 1);
  EXPECT_TRUE(has(" variables but the current model only has 3 variables\n   in the condensed system."));
}

TEST_F(ClosureStep, SavingOverAFileInUseIsRefused) {
  model(tiny_model::description, tiny_model::example);
  // A data file of the run, open for reading.
  write_file("data.en4", "data");
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "data.en4", "old", "formatted", ok, e);
  ASSERT_TRUE(ok);
  EXPECT_EQ(run("exogenous p_VALUE ;\nrest endogenous ;\nsave environment file data ;\n"), 1);
  EXPECT_TRUE(has("That file is in use in this run and would be lost."));
  EXPECT_EQ(read_file("data.en4"), "data");
}

TEST_F(ClosureStep, TablesMustAgreeWithTheCondensedLists) {
  model(tiny_model::description, tiny_model::example);
  dxinc1::numcvc = 2;
  EXPECT_EQ(run("exogenous p_VALUE ;\nrest endogenous ;\n"), 4);
  EXPECT_TRUE(has("E - NUMCVC incorrect"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
