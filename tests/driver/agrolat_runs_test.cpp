// agrolat on its kit examples, end to end, as a separate process: every example completes and its
// Solution file and updated data read back; the updated data are the base data moved by the
// results as each update's form says; the Gragg extrapolated results agree with an Euler 100-200
// extrapolated run; and the left-hand side of the first pass, read back from the Equations file
// and solved here in double precision by UMFPACK, gives the program's one-step results.
#include <gtest/gtest.h>
#include <umfpack.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/os_process.hpp"
#include "core/platform_constants.hpp"
#include "equations/equations_file_readers.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "support/har_copy.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/updates.hpp"
#include "instance_files.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run_checks.hpp"
#include "instance_values.hpp"
#include "instance_files.hpp"
#include "term_reference.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;
using vz::generated::change_form;

constexpr const md::model& model = agrolat_model::description;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The cumulative results of a Solution file by variable (the components the file retains).
struct solution {
  std::map<std::string, std::vector<double>> results;
  std::size_t count = 0;
  double largest = 0.0;  // the largest result in size
};

// A real header of a Header Array file, first index fastest (empty when absent).
std::vector<double> header_values(const fs::path& file, std::string_view header) {
  kit_test::ha_file f(71, file.string());
  if (!f.ok() || !f.has(header)) return {};
  return f.real_array(header);
}

// The matrix of an Equations file (every column of every condensed variable, column after column)
// with its variables' names and component counts, read by the program's own reader.
struct equations_matrix {
  std::int32_t nvar = 0, nequat = 0, totnum = 0;  // variables, equations, columns
  std::string names;  // 15 characters per variable
  std::vector<std::int32_t> ncomp, irn, colptr;
  std::vector<float> a;
};

equations_matrix read_equations_file(const fs::path& path) {
  equations_matrix m;
  constexpr std::int32_t unit = 75;
  kit_test::ha_file file(unit, path.string());
  EXPECT_TRUE(file.ok()) << path;
  if (!file.ok()) return m;
  vz::errmes_t e;
  equations_file_sizes z;
  rdneq(unit, false, "  ", z, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  if (z.nvar <= 0 || z.eqnz <= 0 || z.numcol <= 0) return m;
  vz::ftext<8> model_name;
  vz::ftext<60> model_id;
  m.names.assign(static_cast<std::size_t>(z.nvar) * 15, ' ');
  m.ncomp.resize(static_cast<std::size_t>(z.nvar));
  m.irn.resize(static_cast<std::size_t>(z.eqnz));
  m.colptr.resize(static_cast<std::size_t>(z.numcol) + 1);
  m.a.resize(static_cast<std::size_t>(z.eqnz));
  std::int32_t version = 0, totnz = 0;
  rdeq4(unit, z.nvar, "NVAR", z.nequat, "NEQUAT", z.eqnz, "EQNZ", z.eqnz, "EQNZ", z.numcol + 1, "NUMCOL", model_name,
        version, model_id, m.nvar, vz::text_array_ref(m.names.data(), 15, z.nvar), m.ncomp, m.nequat, totnz, m.a,
        m.irn, m.totnum, m.colptr, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_EQ(m.nvar, z.nvar);
  return m;
}

class AgrolatRuns : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
    for (const auto& e : fs::directory_iterator(examples))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  // Runs the program on the Command file `cmf` (a file of the working directory); its exit code.
  int run(const std::string& cmf, const std::vector<std::string>& words = {}) {
    const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
    const std::string stem = fs::path(cmf).stem().string();
    std::vector<std::string> argv{binary.string(), "-cmf", cmf, "-los", stem + ".log"};
    argv.insert(argv.end(), words.begin(), words.end());
    vz::os::child_process child(binary.string(), argv, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  // An example's Command file with its text edited (from -> to, each found once), as `name`.
  void write_edited(const std::string& example, const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string text = slurp(dir() / example);
    for (const auto& [from, to] : edits) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    std::ofstream(dir() / name, std::ios::binary) << text;
  }

  // The cumulative results of a Solution file, read by the kit's reader (every component of every
  // variable in place, 0 where the file holds none); the retained components are the endogenous
  // ones, all of a variable's or, for a variable exogenous in part (p_P), those the lists name.
  solution read_solution(const std::string& stem) {
    solution s;
    const auto r = modelkit::read_solution((dir() / (stem + ".sl4")).string());
    EXPECT_EQ(r.error, "") << stem;
    {
      kit_test::ha_file f(72, (dir() / (stem + ".sl4")).string());
      EXPECT_TRUE(f.ok()) << stem;
      const auto retained = f.ints("CMND");
      EXPECT_EQ(retained, f.ints("ORND")) << stem;
      EXPECT_EQ(f.ints("CMNL"), f.ints("ORNL")) << stem;
      EXPECT_EQ(f.real_array("CUMS").size(), static_cast<std::size_t>(std::accumulate(retained.begin(), retained.end(), 0)))
          << stem;
    }
    for (const auto& [name, values] : r.values) {
      const auto& exo = r.exogenous.at(name);
      if (std::all_of(exo.begin(), exo.end(), [](bool x) { return x; })) continue;  // an exogenous variable
      s.results[name] = values;
      for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_TRUE(std::isfinite(values[k])) << stem;
        if (!exo[k]) ++s.count;
      }
    }
    s.largest = r.largest;
    return s;
  }
};

// Which results an example's updated data are checked against.
enum class path_kind { one_step, several_euler_steps, extrapolated };

struct example_case {
  const char* cmf;
  path_kind path;
  const char* shocked;  // the shocked variable
  double uniform;       // its shock to every component; 0: read from shocks.har, header "SHK1"
};

const example_case examples[] = {
    {"johansen.cmf", path_kind::one_step, "p_POP", 10.0},
    {"gragg.cmf", path_kind::extrapolated, "p_POP", 10.0},
    {"autoacc.cmf", path_kind::extrapolated, "p_POP", 10.0},
    {"swap.cmf", path_kind::several_euler_steps, "p_CALORIES", 2.0},
    {"shockfile.cmf", path_kind::several_euler_steps, "p_POP", 0.0},
};

const md::variable_def& variable(std::int32_t n) { return model.variables[static_cast<std::size_t>(n - 1)]; }

// Every example completes; its Solution file and each updated data file read back, and every
// updated coefficient that a data file holds equals its base value moved by the results:
//   a levels variable's coefficient (x its own percentage change)  base (1 + x / 100);
//   an explicit update by the sum of two percentage changes a, b    base (1 + a / 100 + b / 100)
//     after one step, base (1 + a / 100) (1 + b / 100) to the accuracy of the extrapolation;
//   a change of zero                                                 base.
// A multi-step run compounds its steps the same way as the cumulative results of a levels
// variable, but not those of a sum of two changes: those are checked after one step or after
// extrapolation only. An exogenous variable moves by its shock, or not at all.
TEST_F(AgrolatRuns, EveryExampleCompletesAndItsUpdatedDataAreTheBaseMovedByTheResults) {
  for (const example_case& x : examples) {
    SCOPED_TRACE(x.cmf);
    const std::string stem = fs::path(x.cmf).stem().string();
    ASSERT_EQ(run(x.cmf), 0) << slurp(dir() / (stem + ".log"));
    EXPECT_NE(slurp(dir() / (stem + ".log")).find("(The program has completed without error.)"), std::string::npos);
    const solution s = read_solution(stem);
    ASSERT_GT(s.count, 0U);

    std::map<std::string, std::vector<double>> shocks;
    std::vector<double> shock =
        x.uniform != 0.0 ? std::vector<double>{} : header_values(dir() / "shocks.har", "SHK1");
    shocks[x.shocked] = shock;

    // The result of variable v in component k (an exogenous one: its shock, else 0).
    auto result = [&](std::int32_t v, std::size_t k) {
      const std::string name(variable(v).name);
      if (const auto r = s.results.find(name); r != s.results.end()) return r->second.at(k);
      if (name != x.shocked) return 0.0;
      return x.uniform != 0.0 ? x.uniform : shocks[name].at(k);
    };

    // Each updated file holds every header of its base file, with the same extents.
    for (const md::file_def& file : model.files) {
      if (file.name == "SETS" || file.name == "PARAMS") continue;
      const fs::path base = dir() / (lower(file.name) + ".har");
      const fs::path updated = dir() / (stem + "-" + lower(file.name) + ".upd");
      kit_test::ha_file b(73, base.string()), u(74, updated.string());
      ASSERT_TRUE(b.ok() && u.ok()) << updated;
      for (const std::string& h : b.headers()) {
        if (h.starts_with("XX")) continue;
        EXPECT_TRUE(u.has(h)) << updated << " " << h;
        EXPECT_EQ(u.dims(h), b.dims(h)) << updated << " " << h;
      }
    }

    std::int32_t checked = 0, sums_checked = 0;
    for (std::int32_t group = 25; group <= 37; ++group) {
      for (const auto& m : agrolat_updates::sequencer_members(group)) {
        const md::read_def* read = nullptr;
        for (const md::read_def& r : model.reads)
          if (r.coefficient == m.coefficient) read = &r;
        if (read == nullptr) continue;  // computed by formulas: on no data file
        const std::string logical(model.files[static_cast<std::size_t>(read->file - 1)].name);
        const std::vector<double> base = header_values(dir() / (lower(logical) + ".har"), read->header);
        const std::vector<double> updated =
            header_values(dir() / (stem + "-" + lower(logical) + ".upd"), read->header);
        ASSERT_FALSE(base.empty()) << m.name;
        ASSERT_EQ(updated.size(), base.size()) << m.name;
        const bool two = m.form == change_form::two_percents;
        if (two && x.path == path_kind::several_euler_steps) continue;
        // Single-precision values moved once per step and extrapolated: 1e-5 of the value. The
        // product of two changes against their extrapolated sum: the four figures the
        // extrapolation gives.
        const double rel = two && x.path == path_kind::extrapolated ? 1e-4 : 1e-5;
        for (std::size_t k = 0; k < base.size(); ++k) {
          double want = base[k];
          switch (m.form) {
            case change_form::percent:
              want = base[k] * (1.0 + result(m.variables[0], k) / 100.0);
              break;
            case change_form::two_percents: {
              const double a = result(m.variables[0], k) / 100.0, b = result(m.variables[1], k) / 100.0;
              want = x.path == path_kind::one_step ? base[k] * (1.0 + a + b) : base[k] * (1.0 + a) * (1.0 + b);
              break;
            }
            case change_form::zero:
            case change_form::times_zero:
              break;
            default:
              ADD_FAILURE() << m.name << ": a form agrolat does not use";
          }
          EXPECT_NEAR(updated[k], want, rel * std::fabs(want) + 1e-30) << m.name << " component " << k + 1;
        }
        ++checked;
        sums_checked += two ? 1 : 0;
      }
    }
    // The data files hold the levels coefficients of the crops, land, markets, nutrition and health,
    // and the values of the land and water that two changes move.
    EXPECT_GT(checked, 20) << "updated coefficients found on the data files";
    if (x.path != path_kind::several_euler_steps) { EXPECT_GT(sums_checked, 0); }
  }
}

// Two numbers agree to four significant figures: they differ by at most half a unit of the fourth
// figure of the reference.
double half_unit_of_fourth_figure(double reference) {
  if (reference == 0.0) return 0.0;
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(reference))) - 3.0);
}

// The Gragg 2-4-6 example (three subintervals) against Euler 100-200 extrapolated. Where a result
// of the Euler run is itself not yet settled to four figures, its own error estimate (the change
// from an Euler 50-100 extrapolated run, which bounds the error of the finer one) is allowed on top.
// Results near zero are compared absolutely: the results are kept in single precision, so a result
// that comes out of cancelling terms as large as the largest result carries an error of a few
// units of 1e-7 of that result; 1e-6 of the largest result is allowed.
TEST_F(AgrolatRuns, GraggAgreesWithEulerExtrapolatedToFourFigures) {
  ASSERT_EQ(run("gragg.cmf"), 0);
  write_edited("gragg.cmf", "euler.cmf", {{"method = gragg ;", "method = euler ;"},
                                          {"steps = 2 4 6 ;", "steps = 100 200 ;"},
                                          {"subintervals = 3 ;", ""}});
  write_edited("euler.cmf", "coarse.cmf", {{"steps = 100 200 ;", "steps = 50 100 ;"}});
  ASSERT_EQ(run("euler.cmf"), 0) << slurp(dir() / "euler.log");
  ASSERT_EQ(run("coarse.cmf"), 0) << slurp(dir() / "coarse.log");
  // Steps of 1/100 and 1/200 of the shock move the results smoothly: no pass's results differ from
  // the previous pass's by the factor of two that the warning of variation between passes looks for.
  for (const char* log : {"euler.log", "coarse.log"}) {
    const std::string text = slurp(dir() / log);
    EXPECT_NE(text.find("Beginning pass number 2 of"), std::string::npos) << log;
    EXPECT_EQ(text.find("Variation in endogenous values between this"), std::string::npos) << log;
  }
  const solution g = read_solution("gragg"), e = read_solution("euler"), c = read_solution("coarse");
  ASSERT_EQ(g.count, e.count);
  const double near_zero = 1e-6 * e.largest;
  std::size_t strict = 0, total = 0;
  for (const auto& [name, euler] : e.results) {
    const auto& gragg = g.results.at(name);
    const auto& coarse = c.results.at(name);
    ASSERT_EQ(gragg.size(), euler.size()) << name;
    for (std::size_t k = 0; k < euler.size(); ++k) {
      const double difference = std::fabs(gragg[k] - euler[k]);
      const double four = half_unit_of_fourth_figure(euler[k]) + near_zero;
      EXPECT_LE(difference, four + std::fabs(euler[k] - coarse[k]))
          << name << " component " << k + 1 << ": Gragg " << gragg[k] << ", Euler " << euler[k] << ", Euler 50-100 "
          << coarse[k];
      strict += difference <= four ? 1 : 0;
      ++total;
    }
  }
  // All but a handful agree to four figures without the Euler run's own error.
  EXPECT_GE(strict, total - total / 200) << strict << " of " << total;
}

// Writes `to`, a copy of the parameter file `from` in which the slopes of the income elasticities
// (header EINC, EINC_PAR(COM,PARK), the column of the PARK element "slope" found by the header's
// labels) are zero, so that the formula of EINC gives each commodity its constant whatever the
// income. Every other header is copied as it is.
void copy_with_constant_income_elasticities(const fs::path& from, const fs::path& to) {
  vz::test::copy_changing_matrix(from, to, "EINC",
                                 [](std::vector<float>& values, std::int64_t rows, const vz::test::column_of& column) {
                                   const std::int64_t slope = column("slope");
                                   ASSERT_GE(slope, 0) << "no element slope in EINC's labels";
                                   for (std::int64_t c = 0; c < rows; ++c)
                                     values[static_cast<std::size_t>(c + rows * slope)] = 0.0F;
                                 });
}

// The round trip of the income per head and the calories: +S % income per head under the example
// closure (Gragg 2-4-6 over 3 subintervals), then, from the same base data, the closure swapped
// (p_INC_PC endogenous, p_CALORIES exogenous) and each region's p_CALORIES shocked by its result of
// the first run. Were the linearised equations the differential of one system of levels relations,
// the second run would end at the first run's levels by another path: p_INC_PC comes back as S,
// and every result of both runs is the same, to single precision (four units of the last place of
// a level: 4 x 2^-23 x (100 + S) for a result, the largest result's for the others).
// - With the income elasticities constant (EINC_PAR's slopes zero), the round trip closes at +10 %
//   and at +30 %: every block the demands, the calories and the crop markets pass through is the
//   differential of its levels relation.
// - On the example's data the given formula moves EINC with the nominal income per head, and
//   E_QPC, which weighs the income and the price with it, is the differential of no levels
//   relation: the income comes back off by more than 2e-6 S^2 (2e-4 at +10 %, 1.8e-3 at +30 %,
//   about four times the closing tolerance at +10 % and thirty times it at +30 %), as "What the given
//   terms imply" states (its figures are the implications test's).
TEST_F(AgrolatRuns, TheIncomeAndCaloriesRoundTripClosesWhereTheIncomeElasticitiesStay) {
  copy_with_constant_income_elasticities(dir() / "params.har", dir() / "flat.har");
  if (HasFatalFailure()) return;
  struct trip {
    double percent;
    bool constant_elasticities;
  };
  for (const trip t : {trip{10.0, true}, trip{30.0, true}, trip{10.0, false}, trip{30.0, false}}) {
    const std::string name = std::string(t.constant_elasticities ? "flat" : "example") +
                             std::to_string(static_cast<int>(t.percent));
    SCOPED_TRACE(name);
    char shock[32];
    std::snprintf(shock, sizeof shock, "%g", t.percent);
    std::vector<std::pair<std::string, std::string>> data;
    if (t.constant_elasticities) data.emplace_back("file PARAMS = params.har ;", "file PARAMS = flat.har ;");
    auto edits = data;
    edits.emplace_back("shock p_POP = uniform 10 ;", "shock p_INC_PC = uniform " + std::string(shock) + " ;");
    write_edited("gragg.cmf", name + "a.cmf", edits);
    ASSERT_EQ(run(name + "a.cmf"), 0) << slurp(dir() / (name + "a.log"));
    const solution first = read_solution(name + "a");
    const auto& calories = first.results.at("p_CALORIES");
    ASSERT_FALSE(calories.empty());
    std::string back = "shock p_CALORIES =";
    for (const double c : calories) {
      char v[32];
      std::snprintf(v, sizeof v, " %.9g", c);
      back += v;
      EXPECT_GT(c, 0.0);
    }
    edits = data;
    edits.emplace_back("rest endogenous ;", "rest endogenous ;\nswap p_INC_PC = p_CALORIES ;");
    edits.emplace_back("shock p_POP = uniform 10 ;", back + " ;");
    write_edited("gragg.cmf", name + "b.cmf", edits);
    ASSERT_EQ(run(name + "b.cmf"), 0) << slurp(dir() / (name + "b.log"));
    const solution second = read_solution(name + "b");
    const auto& income = second.results.at("p_INC_PC");
    ASSERT_EQ(income.size(), calories.size());
    const double ulps = 4.0 * std::ldexp(1.0, -23);
    double off = 0.0;
    for (const double i : income) off = std::max(off, std::fabs(i - t.percent));
    if (!t.constant_elasticities) {
      EXPECT_GT(off, t.percent * t.percent * 2e-6) << "the income per head came back within " << off;
      continue;
    }
    EXPECT_LE(off, ulps * (100.0 + t.percent));
    // Every other result of the two runs, where both make it endogenous.
    std::size_t compared = 0;
    for (const auto& [variable, a] : first.results) {
      const auto b = second.results.find(variable);
      if (b == second.results.end() || variable == "p_CALORIES") continue;
      ASSERT_EQ(b->second.size(), a.size()) << variable;
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(b->second[k], a[k], ulps * (100.0 + std::max(first.largest, std::fabs(a[k]))))
            << variable << " component " << k + 1;
        ++compared;
      }
    }
    EXPECT_GT(compared, 3000U);
  }
}

// The first pass's left-hand side as the Equations file holds it (every column of every condensed
// variable, whatever the closure), solved here in double precision by UMFPACK for the one-step
// results: the shocked columns times the shock make the right-hand side, the endogenous columns
// the matrix.
TEST_F(AgrolatRuns, TheEquationsFileSolvedIndependentlyGivesTheOneStepResults) {
  write_edited("johansen.cmf", "eqf.cmf", {{"method = johansen ;", "method = johansen ;\nequations file = eqf ;"}});
  ASSERT_EQ(run("eqf.cmf"), 0) << slurp(dir() / "eqf.log");
  const solution s = read_solution("eqf");

  // The closure of the Command file: its entries, whole variables or some of their components
  // (p_P(NFCOM,REG)), read by the kit; p_POP is shocked by 10 percent.
  std::vector<std::string> entries;
  {
    const std::string cmf = slurp(dir() / "eqf.cmf");
    const std::size_t from = cmf.find("\nexogenous ") + 11;
    std::istringstream words(cmf.substr(from, cmf.find(';', from) - from));
    for (std::string w; words >> w;) entries.push_back(w);
  }
  ASSERT_NE(std::find(entries.begin(), entries.end(), "p_POP"), entries.end());
  // The exogenous components of each variable, first argument fastest.
  std::map<std::string, std::vector<bool>> exogenous;
  {
    const auto el = modelkit::instance_elements(model, agrolat_model::example, 1);
    modelkit::instance_values v = modelkit::base_values(model, el, false);
    modelkit::add_command_sets(v, agrolat_model::example, el);
    for (const std::string& entry : entries) {
      const auto x = modelkit::closure_components(model, v, entry);
      ASSERT_EQ(x.problem, "") << entry;
      const auto& var = variable(x.variable);
      std::int64_t size = 1;
      std::vector<std::int64_t> extent;
      for (const auto set : var.args) extent.push_back(v.sizes[static_cast<std::size_t>(set - 1)]), size *= extent.back();
      auto& flags = exogenous[std::string(var.name)];
      flags.resize(static_cast<std::size_t>(size), false);
      std::int64_t combinations = 1;
      for (const auto& at : x.positions) combinations *= static_cast<std::int64_t>(at.size());
      for (std::int64_t c = 0; c < combinations; ++c) {
        std::int64_t rest = c, position = 0, stride = 1;
        for (std::size_t a = 0; a < x.positions.size(); ++a) {
          const auto n = static_cast<std::int64_t>(x.positions[a].size());
          position += (x.positions[a][static_cast<std::size_t>(rest % n)] - 1) * stride;
          rest /= n;
          stride *= extent[a];
        }
        flags[static_cast<std::size_t>(position)] = true;
      }
    }
  }

  const equations_matrix m = read_equations_file(dir() / "eqf.eq4");
  ASSERT_GT(m.nequat, 0);
  const std::int32_t nvar = m.nvar, nequat = m.nequat, totnum = m.totnum;
  const std::string& names = m.names;
  const std::vector<std::int32_t>&ncomp = m.ncomp, &irn = m.irn, &colptr = m.colptr;
  const std::vector<float>& a = m.a;

  std::vector<double> rhs(static_cast<std::size_t>(nequat), 0.0);
  std::vector<int> ti, tj;  // the endogenous columns' entries, as triplets
  std::vector<double> tx;
  struct endogenous_column {
    std::string variable;
    std::size_t component;
  };
  std::vector<endogenous_column> columns;
  std::int32_t col = 0;
  for (std::int32_t v = 0; v < nvar; ++v) {
    std::string name = names.substr(static_cast<std::size_t>(v) * 15, 15);
    name.erase(name.find_last_not_of(' ') + 1);
    const auto flags = exogenous.find(name);
    for (std::int32_t k = 0; k < ncomp[static_cast<std::size_t>(v)]; ++k, ++col) {
      const auto first = static_cast<std::size_t>(colptr[static_cast<std::size_t>(col)] - 1);
      const auto last = static_cast<std::size_t>(colptr[static_cast<std::size_t>(col) + 1] - 1);
      if (flags != exogenous.end() && flags->second.at(static_cast<std::size_t>(k))) {
        if (name != "p_POP") continue;
        for (std::size_t j = first; j < last; ++j) rhs[static_cast<std::size_t>(irn[j] - 1)] -= 10.0 * a[j];
        continue;
      }
      for (std::size_t j = first; j < last; ++j) {
        ti.push_back(irn[j] - 1);
        tj.push_back(static_cast<int>(columns.size()));
        tx.push_back(a[j]);
      }
      columns.push_back({name, static_cast<std::size_t>(k)});
    }
  }
  ASSERT_EQ(col, totnum);
  const int n = static_cast<int>(columns.size());
  ASSERT_EQ(n, nequat) << "the closure leaves a square system";
  // The shock reaches the system.
  EXPECT_TRUE(std::any_of(rhs.begin(), rhs.end(), [](double r) { return r != 0.0; }));

  const int nz = static_cast<int>(tx.size());
  std::vector<int> ap(static_cast<std::size_t>(n) + 1), ai(tx.size());
  std::vector<double> ax(tx.size());
  ASSERT_EQ(umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), ap.data(), ai.data(), ax.data(), nullptr),
            UMFPACK_OK);
  void *symbolic = nullptr, *numeric = nullptr;
  double info[UMFPACK_INFO];
  ASSERT_EQ(umfpack_di_symbolic(n, n, ap.data(), ai.data(), ax.data(), &symbolic, nullptr, info), UMFPACK_OK);
  const int status = umfpack_di_numeric(ap.data(), ai.data(), ax.data(), symbolic, &numeric, nullptr, info);
  umfpack_di_free_symbolic(&symbolic);
  ASSERT_EQ(status, UMFPACK_OK) << "the endogenous columns are singular";
  std::vector<double> x(static_cast<std::size_t>(n));
  const int solved = umfpack_di_solve(UMFPACK_A, ap.data(), ai.data(), ax.data(), x.data(), rhs.data(), numeric, nullptr, info);
  umfpack_di_free_numeric(&numeric);
  ASSERT_EQ(solved, UMFPACK_OK);

  double largest = 0.0;
  for (const double v : x) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0);
  // The program solves in single precision: a result near zero gets 1e-6 of the largest result.
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const auto r = s.results.find(columns[j].variable);
    ASSERT_NE(r, s.results.end()) << columns[j].variable;
    EXPECT_NEAR(r->second.at(columns[j].component), x[j], 1e-4 * std::fabs(x[j]) + 1e-6 * largest)
        << columns[j].variable << " component " << columns[j].component + 1;
  }
}

// A run that writes the Equations file keeps every column on the left-hand side of its first pass
// and forms the right-hand sides from the shocked columns itself; its results are those of the run
// without the file, for one step and for the three calculations of the Gragg example.
TEST_F(AgrolatRuns, WritingTheEquationsFileLeavesTheResults) {
  for (const char* example : {"johansen.cmf", "gragg.cmf"}) {
    SCOPED_TRACE(example);
    const std::string stem = fs::path(example).stem().string();
    const std::string method = stem == "gragg" ? "method = gragg ;" : "method = johansen ;";
    write_edited(example, stem + "-eq.cmf", {{method, method + "\nequations file = " + stem + "-eq ;"}});
    ASSERT_EQ(run(example), 0);
    ASSERT_EQ(run(stem + "-eq.cmf"), 0) << slurp(dir() / (stem + "-eq.log"));
    EXPECT_TRUE(fs::exists(dir() / (stem + "-eq.eq4")));
    const solution plain = read_solution(stem), with_file = read_solution(stem + "-eq");
    ASSERT_EQ(plain.results.size(), with_file.results.size());
    // The same system solved with its columns in another order: single-precision rounding only.
    for (const auto& [name, values] : plain.results)
      for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(with_file.results.at(name).at(k), values[k], 1e-5 * std::fabs(values[k]) + 1e-6 * plain.largest)
            << name << " component " << k + 1;
  }
}

// A run that does not simulate ("simulation = no") but names an Equations file builds the equations
// of the data and writes them: the same matrix as the first pass of a simulation writes, and no
// Solution file or updated data.
TEST_F(AgrolatRuns, ARunWithoutSimulationWritesTheEquationsOfTheData) {
  write_edited("johansen.cmf", "sim.cmf", {{"method = johansen ;", "method = johansen ;\nequations file = sim ;"}});
  write_edited("johansen.cmf", "nosim.cmf", {{"method = johansen ;", "simulation = no ;\nequations file = nosim ;"}});
  ASSERT_EQ(run("sim.cmf"), 0) << slurp(dir() / "sim.log");
  ASSERT_EQ(run("nosim.cmf"), 0) << slurp(dir() / "nosim.log");
  EXPECT_FALSE(fs::exists(dir() / "nosim.sl4"));
  for (const char* data : {"landdata", "markets", "nutrition", "health"})
    EXPECT_FALSE(fs::exists(dir() / ("nosim-" + std::string(data) + ".upd"))) << data;
  EXPECT_TRUE(fs::exists(dir() / "sim-markets.upd"));
  const equations_matrix sim = read_equations_file(dir() / "sim.eq4"), nosim = read_equations_file(dir() / "nosim.eq4");
  ASSERT_GT(sim.nequat, 0);
  EXPECT_EQ(nosim.nequat, sim.nequat);
  EXPECT_EQ(nosim.totnum, sim.totnum);
  EXPECT_EQ(nosim.names, sim.names);
  EXPECT_EQ(nosim.ncomp, sim.ncomp);
  EXPECT_EQ(nosim.colptr, sim.colptr);
  EXPECT_EQ(nosim.irn, sim.irn);
  EXPECT_EQ(nosim.a, sim.a);
}

// A run without equations, closure or shocks whose only job is its SVI file writes the file, the
// same as a run that has the closure.
TEST_F(AgrolatRuns, ARunWithoutEquationsWritesItsSviFile) {
  std::string text = slurp(dir() / "johansen.cmf");
  const std::size_t from = text.find("! Closure"), to = text.find("! Solution method");
  ASSERT_NE(from, std::string::npos);
  ASSERT_LT(from, to);
  std::string alone = text.substr(0, from) + text.substr(to);
  alone = alone.substr(0, alone.find("! Shocks"));
  std::ofstream(dir() / "alone.cmf", std::ios::binary) << alone << "neq = yes ;\nSVI file = alone.svi ;\n";
  std::ofstream(dir() / "closed.cmf", std::ios::binary) << text << "neq = yes ;\nSVI file = closed.svi ;\n";
  ASSERT_EQ(run("closed.cmf"), 0) << slurp(dir() / "closed.log");
  ASSERT_EQ(run("alone.cmf"), 0) << slurp(dir() / "alone.log");
  const std::string closed = slurp(dir() / "closed.svi");
  EXPECT_NE(closed.find("#SETS"), std::string::npos);
  EXPECT_EQ(slurp(dir() / "alone.svi"), closed);
}

// An analysis of the closure ends the run with its Solution and SLC files: the updated data files it
// opened at the start are not left empty (a file of such a name from before stays as it was), the
// Equations, LU and extrapolation accuracy files it never filled go, and so do its work files and
// the AAL file of automatic accuracy, which no subinterval filled.
TEST_F(AgrolatRuns, AnAnalysisOfTheClosureLeavesItsSolutionAndSlcFilesOnly) {
  struct Case {
    std::string example, method, extra;
  };
  for (const auto& [example, method, extra] :
       {Case{"johansen.cmf", "method = johansen ;", ""}, Case{"autoacc.cmf", "method = gragg ;", ""},
        Case{"gragg.cmf", "method = gragg ;", "\nextrapolation accuracy file = yes ;"}}) {
    SCOPED_TRACE(example);
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().filename().string().rfind("ac", 0) == 0) fs::remove(e.path());
    write_edited(example, "ac.cmf",
                 {{method, method + "\nsimulation = analyse-closure ;\nequations file = ac ;\nsave LU file ac ;" + extra}});
    std::ofstream(dir() / "ac-markets.upd", std::ios::binary) << "from before";
    ASSERT_EQ(run("ac.cmf"), 0) << slurp(dir() / "ac.log");
    {
      kit_test::ha_file f(72, (dir() / "ac.sl4").string());
      ASSERT_TRUE(f.ok());
      EXPECT_FALSE(f.dims("ANCL").empty());
    }
    EXPECT_TRUE(fs::exists(dir() / "ac.slc"));
    EXPECT_EQ(slurp(dir() / "ac-markets.upd"), "from before");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("ac", 0) == 0 && name != "ac.cmf" && name != "ac.log" && name != "ac.sl4" && name != "ac.slc" &&
          name != "ac-markets.upd")
        left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// Two shocks with a subtotal each under Gragg 2-4-6: in one subinterval, over the example's three
// and under automatic accuracy. Every result's two subtotals add up to it, to the single precision
// the results are kept in, although each result takes the extrapolation, the average or the last
// calculation's value by its own result code.
TEST_F(AgrolatRuns, TwoSubtotalsAddUpToEveryResultUnderGragg) {
  const std::vector<std::pair<std::string, std::string>> shocks = {
      {"shock p_POP = uniform 10 ;",
       "shock p_POP = uniform 10 ;\nshock p_INC_PC = uniform 20 ;\n"
       "subtotal p_POP = population ;\nsubtotal p_INC_PC = income ;"}};
  struct Case {
    const char* what;
    const char* example;
    std::vector<std::pair<std::string, std::string>> edits;
  };
  const Case cases[] = {
      {"one subinterval", "gragg.cmf", {{"subintervals = 3 ;", ""}}},
      {"three subintervals", "gragg.cmf", {}},
      {"automatic accuracy", "autoacc.cmf", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> edits = shocks;
    edits.insert(edits.end(), c.edits.begin(), c.edits.end());
    write_edited(c.example, "sub.cmf", edits);
    ASSERT_EQ(run("sub.cmf"), 0) << slurp(dir() / "sub.log");
    kit_test::ha_file f(75, (dir() / "sub.sl4").string());
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.texts("STDS"), (std::vector<std::string>{"population", "income"}));
    const std::vector<double> whole = f.real_array("CUMS"), population = f.real_array("001S"),
                              income = f.real_array("002S");
    ASSERT_GT(whole.size(), 3000U);
    ASSERT_EQ(population.size(), whole.size());
    ASSERT_EQ(income.size(), whole.size());
    std::size_t both = 0;
    for (std::size_t k = 0; k < whole.size(); ++k) {
      // Each of the three is single-precision results of the calculations extrapolated: a few
      // units of 1e-6 of the subtotals' size (the 4-step Euler run adds up to 1.6e-5).
      const double scale = std::max(std::fabs(population[k]) + std::fabs(income[k]), 1.0);
      EXPECT_NEAR(population[k] + income[k], whole[k], 1e-5 * scale) << "result " << k + 1;
      if (std::fabs(population[k]) > 1e-3 && std::fabs(income[k]) > 1e-3) ++both;
    }
    EXPECT_GT(both, whole.size() / 4) << "results that both shocks move";
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// At ten times the kit's example, Gragg 2-4-6 over three subintervals with two servants gives every
// cumulative result bit for bit as without them: each servant takes its master's first step and
// the coefficients' values at the start of its subinterval from its master's files (a servant that
// repeated the first pass of a later subinterval itself read other values and stopped on a first
// step differing in the last bits).
TEST_F(AgrolatRuns, ServantsAtTenTimesTheExampleGiveTheSameResults) {
  ASSERT_EQ(modelkit::write_instance(agrolat_model::description, agrolat_model::example, dir().string(), 10), "");
  std::ofstream(dir() / "served.cmf", std::ios::binary) << slurp(dir() / "gragg.cmf") << "servants = 2 ;\n";
  ASSERT_EQ(run("gragg.cmf"), 0) << slurp(dir() / "gragg.log");
  ASSERT_EQ(run("served.cmf"), 0) << slurp(dir() / "served.log");
  const std::vector<double> alone = header_values(dir() / "gragg.sl4", "CUMS");
  const std::vector<double> served = header_values(dir() / "served.sl4", "CUMS");
  ASSERT_GT(alone.size(), 100000u);
  ASSERT_EQ(served.size(), alone.size());
  std::size_t differ = 0;
  for (std::size_t k = 0; k < alone.size(); ++k) differ += served[k] != alone[k] ? 1 : 0;
  EXPECT_EQ(differ, 0u);
}

// The number of values that differ between two lists of values (all of them when the lengths do).
std::size_t values_differing(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t n = 0;
  for (std::size_t k = 0; k < a.size(); ++k) n += a[k] != b[k] ? 1 : 0;
  return n;
}

// With a population shock of 100 % over four subintervals on the kit's example, pivots that the
// first solve of a subinterval found fail their stability test in later passes and some are chosen
// anew. Every assignment of calculations to servants still gives the cumulative and levels results,
// the accuracy summaries and every updated value bit for bit as the run that does all three
// calculations itself: the calculations of a subinterval, and the first solve of the next, start
// from the pivots of its first solve in the master and in a servant alike (the next subinterval
// once started from those that the subinterval's last calculation left, which with servants only a
// servant had seen).
TEST_F(AgrolatRuns, ServantsGiveTheSameResultsWhereReusedPivotsFailInLaterPasses) {
  const std::vector<std::pair<std::string, std::string>> edits{{"shock p_POP = uniform 10 ;", "shock p_POP = uniform 100 ;"},
                                                               {"subintervals = 3 ;", "subintervals = 4 ;"}};
  write_edited("gragg.cmf", "alone.cmf", edits);
  ASSERT_EQ(run("alone.cmf"), 0) << slurp(dir() / "alone.log");
  const std::string log = slurp(dir() / "alone.log");
  // The reuse fails in a later pass of a later subinterval, and the factorisation goes on with
  // pivots of its own.
  const std::size_t second = log.find("+++>  Beginning subinterval number 2.");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(log.find("Failed Reusing pivots in subblock", second), std::string::npos);
  EXPECT_NE(log.find("Only part of previous pivots have been reused", second), std::string::npos);
  // Every real array that the program reads from a file it updates, as the updated file holds it.
  const auto updated = [&](const std::string& stem) {
    std::map<std::string, std::vector<double>> values;
    for (const md::read_def& r : model.reads) {
      const std::string file = lower(model.files[static_cast<std::size_t>(r.file - 1)].name);
      if (file == "sets" || file == "params") continue;
      if (model.coefficients[static_cast<std::size_t>(r.coefficient - 1)].type != 'r') continue;
      values[file + " " + std::string(r.header)] = header_values(dir() / (stem + "-" + file + ".upd"), r.header);
    }
    return values;
  };
  const auto accuracy = [&](const std::string& stem, std::string_view header) {
    kit_test::ha_file f(77, (dir() / (stem + ".sl4")).string());
    return f.ok() ? f.texts(header) : std::vector<std::string>{};
  };
  const std::map<std::string, std::vector<double>> alone_updated = updated("alone");
  ASSERT_GT(alone_updated.size(), 20u);
  for (const auto& [header, values] : alone_updated) EXPECT_FALSE(values.empty()) << header;
  struct served_case {
    std::string statement;
    std::vector<std::string> words;
  };
  const std::vector<served_case> cases{{"servants = 2 ;", {}},
                                       {"servants = 1 ;", {}},
                                       {"servants = 2 ;", {"-deb=145"}},
                                       {"servants = 1 ;", {"-deb=145"}}};
  for (const served_case& c : cases) {
    SCOPED_TRACE(c.statement + (c.words.empty() ? "" : " " + c.words[0]));
    std::ofstream(dir() / "served.cmf", std::ios::binary) << slurp(dir() / "alone.cmf") << c.statement << "\n";
    ASSERT_EQ(run("served.cmf", c.words), 0) << slurp(dir() / "served.log");
    EXPECT_EQ(slurp(dir() / "served.log").find("[Will not be a master.]"), std::string::npos);
    for (const char* header : {"CUMS", "LEVB", "LEVA"}) {
      const std::vector<double> alone = header_values(dir() / "alone.sl4", header);
      EXPECT_GT(alone.size(), 3000u) << header;
      EXPECT_EQ(values_differing(header_values(dir() / "served.sl4", header), alone), 0u) << header;
    }
    for (const char* header : {"ACSV", "ACSD"}) {
      EXPECT_FALSE(accuracy("alone", header).empty()) << header;
      EXPECT_EQ(accuracy("served", header), accuracy("alone", header)) << header;
    }
    const std::map<std::string, std::vector<double>> served_updated = updated("served");
    ASSERT_EQ(served_updated.size(), alone_updated.size());
    for (const auto& [header, values] : alone_updated) {
      const auto found = served_updated.find(header);
      ASSERT_NE(found, served_updated.end()) << header;
      EXPECT_EQ(values_differing(found->second, values), 0u) << header;
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
