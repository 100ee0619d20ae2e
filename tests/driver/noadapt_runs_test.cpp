// The program agrolat_noAdapt_ghg run as a separate process on its kit examples (Johansen, Gragg
// 2-4-6 over 3 subintervals, automatic accuracy, a closure swap, shocks from a file), its results
// read back from the Solution file and its updated data, and checked against what is known apart
// from the program:
// - Gragg 2-4-6 extrapolated agrees with Euler 100-200 extrapolated (a Command file written here);
// - a levels coefficient that a single percentage-change variable updates is, after one Johansen
//   step, its base value times (1 + result/100);
// - the left-hand side of the first pass, read from the Equations file, solved here with a dense
//   LU in double precision, gives the program's Johansen results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/process_exit.hpp"
#include "core/ftext.hpp"
#include "core/os_process.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "equations/equations_file_readers.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/data_container_types.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_header_methods.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "run/open_files.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "instance_files.hpp"
#include "noadapt_reference.hpp"
#include "noadapt_terms.hpp"
#include "term_reference.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = agrolat_noadapt_ghg_model;
using vz::model_desc::update_kind;
using vz::model_desc::var_status;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

// One variable of the Solution file: its name, components and where its cumulative results start
// (-1: exogenous, no results).
struct solution_variable {
  std::string name;
  std::int32_t components = 0;
  std::int64_t first = -1;
};

// The results of a run: every variable of the Solution file and the cumulative results of the
// endogenous ones, in the file's variable order.
struct run_results {
  std::vector<solution_variable> variables;
  std::vector<double> cumulative;
  const solution_variable* find(std::string_view name) const {
    for (const auto& v : variables)
      if (v.name == name) return &v;
    return nullptr;
  }
  // The result of every component of variable name: its cumulative results when endogenous, else
  // the shock given (the same for every component).
  std::vector<double> of(std::string_view name, double shock) const {
    const solution_variable* v = find(name);
    if (v == nullptr) return {};
    if (v->first < 0) return std::vector<double>(static_cast<std::size_t>(v->components), shock);
    return {cumulative.begin() + v->first, cumulative.begin() + v->first + v->components};
  }
};

bool exogenous_in_example(std::string_view name) {
  return std::find(md::example.exogenous.begin(), md::example.exogenous.end(), name) != md::example.exogenous.end();
}

class NoadaptRuns : public vz::test::VzTest {
 protected:
  const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat_noAdapt_ghg" / "agrolat_noAdapt_ghg";

  void SetUp() override {
    VzTest::SetUp();
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat_noAdapt_ghg" / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  // Runs the program on the Command file name (in the working directory), its LOG to "<name>.log";
  // the exit code.
  int run(const std::string& cmf) {
    const std::string stem = fs::path(cmf).stem().string();
    std::vector<std::string> args{binary.string(), "-cmf", cmf, "-los", stem + ".log"};
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log(const std::string& stem) { return slurp(dir() / (stem + ".log")); }

  // The text of example Command file name with each "from" replaced by its "to".
  std::string edited(const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string text = slurp(dir() / name);
    for (const auto& [from, to] : edits) {
      const std::size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
  }

  struct har {
    std::int32_t u = 0;
    vz::errmes_t e;
    explicit har(const fs::path& p) {
      vzunit("new", u, e);
      vz::ha::test::open_har(u, p.string(), true);
    }
    ~har() {
      vz::ha::test::close_har(u);
      vzunit("end", u, e);
    }
    // The real values of a header of any rank, first index fastest; empty when it holds other
    // than n values (any number when n is -1).
    std::vector<double> reals(std::string_view header, std::int64_t n) {
      vz_header_interface::header_facts f;
      if (!vz_header_interface::get_header_info(u, header, std::nullopt, f)) return {};
      std::int64_t count = 1;
      for (const std::int32_t d : f.dims) count *= d;
      if (n >= 0 && count != n) return {};
      n = count;
      std::vector<float> v(static_cast<std::size_t>(n), -999.0F);
      const std::vector<std::int32_t> first(f.dims.size(), 1);
      indexing_types::indexer* ix = nullptr;
      indexing_types::indexer_init(ix, f.dims, first, f.dims);
      data_container_types::data_args a;
      a.rdat = vz::ha::hview<float>{v.data(), n, 1};
      a.index = ix;
      create_header_methods::register_header_data_obj(u, header, std::nullopt, a);
      read_header_methods::read_header_data(u, header);
      indexing_types::indexer_release(ix);
      return {v.begin(), v.end()};
    }
    std::vector<std::int32_t> ints(std::string_view header, std::int32_t n) {
      std::vector<std::int32_t> v(static_cast<std::size_t>(n), -1);
      std::int32_t nr = 0, nc = 0;
      vz::ftext<70> ln;
      getivn(u, header, v.data(), n, 1, nr, nc, ln, e);
      return v;
    }
    std::vector<std::string> texts(std::string_view header, std::int32_t n) {
      std::vector<vz::ftext<15>> v(static_cast<std::size_t>(n));
      std::int32_t ns = 0, chl = 0;
      vz::ftext<70> ln;
      getcvn(u, header, v, n, 1, ns, chl, ln, e);
      std::vector<std::string> out;
      for (std::int32_t k = 0; k < ns; ++k) out.emplace_back(v[static_cast<std::size_t>(k)].trimmed());
      return out;
    }
  };

  // The Solution file "<stem>.sl4": its variables (names and components), which of them the
  // example closure (with out made endogenous and in exogenous) leaves endogenous, and their
  // cumulative results, endogenous components in variable order.
  run_results results(const std::string& stem, std::string_view out = {}, std::string_view in = {}) {
    run_results r;
    try {
      read_results(r, stem, out, in);
    } catch (const vz::ProcessExit&) {
      ADD_FAILURE() << "reading " << stem << ".sl4 ended the process:\n" << this->out();
    }
    return r;
  }
  void read_results(run_results& r, const std::string& stem, std::string_view out, std::string_view in) {
    har f(dir() / (stem + ".sl4"));
    const std::vector<std::string> names = f.texts("VARS", 200);
    const std::vector<std::int32_t> ncp = f.ints("VNCP", static_cast<std::int32_t>(names.size()));
    std::int64_t endogenous = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      solution_variable v{names[k], ncp[k], -1};
      const bool exo = (exogenous_in_example(v.name) && v.name != out) || v.name == in;
      if (!exo) {
        v.first = endogenous;
        endogenous += v.components;
      }
      r.variables.push_back(v);
    }
    r.cumulative = f.reals("CUMS", endogenous);
    EXPECT_EQ(static_cast<std::int64_t>(r.cumulative.size()), endogenous)
        << stem << ": the cumulative results are not the endogenous components of the variables";
  }
};

// The example's shock, uniform over p_POP.
constexpr double pop_shock = 10.0;

// Every example ends with exit 0 and a Solution file and updated data whose results are finite and
// not all zero; the LOG shows the passes and subintervals of each method as the program words them.
TEST_F(NoadaptRuns, EveryKitExampleRunsThroughToItsFiles) {
  struct example {
    const char* cmf;
    std::vector<std::string> lines;  // in this order in the LOG
    const char* out = "";            // the closure swap
    const char* in = "";
  };
  const std::vector<example> examples = {
      {"johansen.cmf", {" --->  Beginning pass number 1 of 1-pass calculation.", "(Cumulative solution obtained.)"}},
      {"gragg.cmf",
       {" +++>  Beginning subinterval number 1.", " --->  Beginning pass number 1 of 3-pass calculation, subinterval 1.",
        " --->  Beginning pass number 7 of 7-pass calculation, subinterval 3.", "---> Beginning the extrapolation."}},
      {"autoacc.cmf", {" +++>  Beginning subinterval number 1.", "---> Beginning the extrapolation."}},
      {"swap.cmf", {" --->  Beginning pass number 2 of 2-pass calculation."}, "p_INC_PC", "p_QCRPFOOD"},
      {"shockfile.cmf", {" --->  Beginning pass number 2 of 2-pass calculation."}},
  };
  for (const example& x : examples) {
    SCOPED_TRACE(x.cmf);
    const std::string stem = fs::path(x.cmf).stem().string();
    ASSERT_EQ(run(x.cmf), 0) << log(stem);
    const std::string text = log(stem);
    std::size_t at = 0;
    for (const auto& l : x.lines) {
      at = text.find(l, at);
      ASSERT_NE(at, std::string::npos) << "not in the LOG (in this order): " << l;
    }
    EXPECT_NE(text.find("(The program has completed without"), std::string::npos);
    const run_results r = results(stem, x.out, x.in);
    ASSERT_FALSE(r.cumulative.empty());
    double largest = 0.0;
    for (const double v : r.cumulative) {
      ASSERT_TRUE(std::isfinite(v));
      largest = std::max(largest, std::abs(v));
    }
    EXPECT_GT(largest, 0.1);
    for (const char* upd : {"-landdata.upd", "-markets.upd"}) EXPECT_TRUE(fs::exists(dir() / (stem + upd))) << upd;
  }
}

// Gragg 2-4-6 over 3 subintervals, extrapolated, agrees with Euler 100-200 extrapolated to 4
// significant figures on every endogenous component. The Euler extrapolation's own error is of
// the order of the square of its step length (1e-4 relative for a 10 per cent shock); Gragg's is
// far smaller. Results that are zero in exact arithmetic come out of single-precision solves as
// rounding noise: a component counts as zero below 1e-5 of the largest result (some hundred times
// the single-precision rounding of the largest one).
TEST_F(NoadaptRuns, GraggAgreesWithEulerExtrapolatedToFourFigures) {
  ASSERT_EQ(run("gragg.cmf"), 0) << log("gragg");
  std::ofstream(dir() / "euler.cmf") << edited("gragg.cmf", {{"method = gragg ;", "method = euler ;"},
                                                             {"steps = 2 4 6 ;", "steps = 100 200 ;"},
                                                             {"subintervals = 3 ;", ""},
                                                             {"<cmf>", "euler"},
                                                             {"<cmf>", "euler"}});
  ASSERT_EQ(run("euler.cmf"), 0) << log("euler");
  EXPECT_NE(log("euler").find("(Extrapolating from 100 and 200-step solutions.)"), std::string::npos) << log("euler");
  const run_results g = results("gragg"), e = results("euler");
  ASSERT_EQ(g.cumulative.size(), e.cumulative.size());
  double largest = 0.0;
  for (const double v : e.cumulative) largest = std::max(largest, std::abs(v));
  const double zero = 1.0e-5 * largest;
  std::int32_t compared = 0;
  for (const auto& v : g.variables) {
    if (v.first < 0) continue;
    for (std::int32_t k = 0; k < v.components; ++k) {
      const double gv = g.cumulative[static_cast<std::size_t>(v.first + k)];
      const double ev = e.cumulative[static_cast<std::size_t>(v.first + k)];
      EXPECT_NEAR(gv, ev, std::max(5.0e-4 * std::abs(ev), zero)) << v.name << " component " << k + 1;
      if (std::abs(ev) > zero) ++compared;
    }
  }
  // Many results move: the comparison is not one of zeros.
  EXPECT_GT(compared, static_cast<std::int32_t>(g.cumulative.size() / 4));
}

// The example swap (p_INC_PC endogenous, p_QCRPFOOD exogenous, the crops processed into food 2 %
// higher), solved by Gragg 2-4-6 over 3 subintervals, gives each region's income per head of the
// levels relations, worked out here from the base data in double precision. The food supply of
// processed food stays (p_QSFOOD is given): TFP_PROC_FD QCRPFOOD = its base value, with TFP_PROC_FD =
// (P(crops) QCRPFOOD + PNCRPFOOD QNCRPFOOD) / VCONS(procfood), the non-crop input QNCRPFOOD in fixed
// proportion to QCONS(procfood) and the prices given, so that the consumption of processed food
// grows by q = P QC1^2 / (QC0 (P QC0 + PN QN0) - PN QN0 QC1); the demand per head (the population
// given) grows by as much, and its levels relation ln QPC = EINC_PAR(const) ln INC_PC +
// EINC_PAR(slope) (ln INC_PC)^2 / 2 + a constant, whose differential is E_QPC_3, gives the income.
TEST_F(NoadaptRuns, TheSwapFindsTheIncomePerHeadOfTheLevelsRelations) {
  std::ofstream(dir() / "swapg.cmf") << edited("swap.cmf", {{"method = euler ;", "method = gragg ;"},
                                                            {"steps = 2 ;", "steps = 2 4 6 ;\nsubintervals = 3 ;"},
                                                            {"<cmf>", "swapg"},
                                                            {"<cmf>", "swapg"}});
  ASSERT_EQ(run("swapg.cmf"), 0) << log("swapg");
  const std::vector<double> income = results("swapg", "p_INC_PC", "p_QCRPFOOD").of("p_INC_PC", 0.0);
  auto data = [&](std::int32_t coefficient) {
    const auto read = std::find_if(std::begin(md::reads), std::end(md::reads),
                                   [&](const auto& rd) { return rd.coefficient == coefficient; });
    EXPECT_NE(read, std::end(md::reads));
    har markets(dir() / "markets.har");
    return markets.reals(read->header, -1);
  };
  const std::vector<double> inc = data(27), qcons = data(24), vcons = data(25), par = data(30), qcrpfood = data(23),
                            vncrpfood = data(42), pncrpfood = data(44);
  const std::size_t regions = inc.size(), commodities = qcons.size() / regions;
  ASSERT_EQ(income.size(), regions);
  ASSERT_EQ(commodities, 4u);  // crops, livestock, procfood, nonfood; PARK const, slope
  ASSERT_EQ(par.size(), 2 * commodities);
  const std::size_t crops = 0, procfood = 2;
  const double k = par[procfood], slope = par[procfood + commodities];
  ASSERT_GT(slope, 0.0);
  for (std::size_t r = 0; r < regions; ++r) {
    SCOPED_TRACE(r + 1);
    const double p = vcons[crops + r * commodities] / qcons[crops + r * commodities], pn = pncrpfood[r];
    const double qc0 = qcrpfood[r], qc1 = 1.02 * qc0, qn0 = vncrpfood[r];
    const double q = p * qc1 * qc1 / (qc0 * (p * qc0 + pn * qn0) - pn * qn0 * qc1);
    const double l0 = std::log(inc[r]);
    // slope / 2 l1^2 + k l1 - (k l0 + slope / 2 l0^2 + ln q) = 0, the root above l0.
    const double c = k * l0 + 0.5 * slope * l0 * l0 + std::log(q);
    const double l1 = (-k + std::sqrt(k * k + 2.0 * slope * c)) / slope;
    const double want = 100.0 * (std::exp(l1 - l0) - 1.0);
    EXPECT_GT(want, 5.0);
    EXPECT_NEAR(income[r], want, 1.0e-4 * std::abs(want));
  }
}

// Writing the Equations file changes how the first pass collects its matrix (the whole matrix, the
// closure applied in the solve), not the results: Euler 2 steps and Gragg 2-4-6 with an Equations
// file give the results of the runs without one, and their shocked components add up to the shock.
TEST_F(NoadaptRuns, AnEquationsFileLeavesTheResultsOfAMultiStepRunAsTheyAre) {
  for (const auto& [cmf, method] : {std::pair<std::string, std::string>{"shockfile.cmf", "method = euler ;"},
                                    std::pair<std::string, std::string>{"gragg.cmf", "method = gragg ;"}}) {
    SCOPED_TRACE(cmf);
    const std::string stem = fs::path(cmf).stem().string();
    ASSERT_EQ(run(cmf), 0) << log(stem);
    std::ofstream(dir() / "witheq.cmf") << edited(cmf, {{method, "equations file = witheq ;\n" + method}});
    ASSERT_EQ(run("witheq.cmf"), 0) << log("witheq");
    const run_results without = results(stem), with = results("witheq");
    ASSERT_EQ(with.cumulative.size(), without.cumulative.size());
    for (std::size_t k = 0; k < with.cumulative.size(); ++k)
      EXPECT_NEAR(with.cumulative[k], without.cumulative[k], 1.0e-5 * std::max(std::abs(without.cumulative[k]), 1.0))
          << "component " << k + 1;
  }
}

// A Johansen run from the Equations file and the SLC file of the example's Johansen run gives its
// results, without building the first left-hand side, and updated data with the same values.
TEST_F(NoadaptRuns, AJohansenRunFromOldFilesGivesTheResultsOfTheRunThatWroteThem) {
  std::ofstream(dir() / "old.cmf") << edited("johansen.cmf", {{"method = johansen ;", "equations file = old ;\nmethod = johansen ;"}});
  ASSERT_EQ(run("old.cmf"), 0) << log("old");
  std::ofstream(dir() / "new.cmf")
      << edited("johansen.cmf", {{"method = johansen ;", "use equations file old ;\nuse slc file old ;\nmethod = johansen ;"}});
  ASSERT_EQ(run("new.cmf"), 0) << log("new");
  EXPECT_EQ(log("new").find("[Starting KVCSM2W submatrices]"), std::string::npos);
  const run_results before = results("old"), after = results("new");
  ASSERT_EQ(after.cumulative.size(), before.cumulative.size());
  for (std::size_t k = 0; k < after.cumulative.size(); ++k)
    EXPECT_NEAR(after.cumulative[k], before.cumulative[k], 1.0e-5 * std::max(std::abs(before.cumulative[k]), 1.0))
        << "component " << k + 1;
  // The updated files hold the headers of those of the run from the data, each with its values.
  for (const char* file : {"landdata.upd", "markets.upd"}) try {
    har was(dir() / (std::string("old-") + file)), is(dir() / (std::string("new-") + file));
    const std::vector<std::string> headers = har_files::get_headers_on_file(was.u);
    EXPECT_EQ(har_files::get_headers_on_file(is.u), headers) << file;
    for (const std::string& h : headers) {
      vz_header_interface::header_facts fw, fi;
      ASSERT_TRUE(vz_header_interface::get_header_info(was.u, h, std::nullopt, fw));
      ASSERT_TRUE(vz_header_interface::get_header_info(is.u, h, std::nullopt, fi));
      EXPECT_EQ(fi.dims, fw.dims) << file << " " << h;
      EXPECT_EQ(fi.data_type, fw.data_type) << file << " " << h;
      EXPECT_EQ(fi.c_len, fw.c_len) << file << " " << h;
      if (fw.data_type == 'c' && fw.c_len <= 15) {
        EXPECT_EQ(is.texts(h, fw.dims.at(0)), was.texts(h, fw.dims.at(0))) << file << " " << h;
      } else if (fw.data_type == 'r') {
        const std::vector<double> a = was.reals(h, -1), b = is.reals(h, -1);
        ASSERT_EQ(b.size(), a.size()) << file << " " << h;
        for (std::size_t k = 0; k < a.size(); ++k)
          EXPECT_NEAR(b[k], a[k], 1.0e-5 * std::max(std::abs(a[k]), 1.0)) << file << " " << h << " " << k;
      }
    }
  } catch (const vz::ProcessExit&) {
    ADD_FAILURE() << "reading " << file << " ended the process:\n" << out();
  }
}

// The first pass of a run from old files takes the set mappings from the SLC file without the
// checks of the reads: a value out of range there is still refused where it is used as an index,
// with the mapping named, and never read or written out of bounds.
TEST_F(NoadaptRuns, AMappingOutOfRangeOnTheOldSlcFileIsRefusedWhereItIsUsed) {
  std::ofstream(dir() / "old.cmf") << edited("johansen.cmf", {{"method = johansen ;", "equations file = old ;\nmethod = johansen ;"}});
  ASSERT_EQ(run("old.cmf"), 0) << log("old");
  // bad.slc: old.slc with the first value of coefficient 1, a set mapping, out of range.
  {
    har in(dir() / "old.slc");
    vz_header_interface::header_facts f;
    ASSERT_TRUE(vz_header_interface::get_header_info(in.u, "0001", std::nullopt, f));
    ASSERT_EQ(f.data_type, 'i');
    ASSERT_EQ(f.dims.size(), 2u);
    ASSERT_EQ(f.dims[1], 1);  // a mapping of one set, as a column
    std::vector<std::int32_t> values = in.ints("0001", f.dims[0]);
    values[0] = 1000000;
    std::int32_t out = 0;
    vz::errmes_t e;
    vzunit("new", out, e);
    bool ok = false;
    opflpn(out, (dir() / "bad.slc").string(), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    for (const std::string& h : har_files::get_headers_on_file(in.u)) {
      if (h == "0001")
        putim(out, h, values.data(), f.dims[0], 1, f.dims[0], 1, f.lname, e);
      else
        vztrhd(h, in.u, out, e);
    }
    clnwhf(out, "keep", e);
    vzunit("end", out, e);
  }
  for (const char* method : {"method = johansen ;", "method = euler ;\nsteps = 2 ;"}) {
    SCOPED_TRACE(method);
    std::ofstream(dir() / "new.cmf")
        << edited("johansen.cmf", {{"method = johansen ;\nsteps = 1 ;", std::string("use equations file old ;\nuse slc file bad ;\n") + method}});
    EXPECT_EQ(run("new.cmf"), 1) << log("new");
    const std::string text = log("new");
    EXPECT_NE(text.find("(E-Set mapping goes out of range)"), std::string::npos) << text;
    EXPECT_NE(text.find("The value 1000000 in position 1 of set mapping"), std::string::npos) << text;
  }
}

// After one Johansen step, every read levels coefficient that one percentage-change variable
// updates (an automatic levels update, or an explicit update by the variable alone) is its base
// value times (1 + result/100), component by component; the exogenous p_POP's result is its shock.
// A read coefficient whose update reads other variables (through a mapping, or none) that the
// example leaves unchanged keeps its base value exactly.
TEST_F(NoadaptRuns, JohansenUpdatesTheLevelsByTheirPercentageChange) {
  ASSERT_EQ(run("johansen.cmf"), 0) << log("johansen");
  const run_results r = results("johansen");
  std::int32_t changed = 0, kept = 0;
  bool pop_checked = false;
  for (const auto& u : md::updates) {
    const auto& coef = md::coefficients[static_cast<std::size_t>(u.coefficient - 1)];
    const auto read = std::find_if(std::begin(md::reads), std::end(md::reads),
                                   [&](const auto& rd) { return rd.coefficient == u.coefficient; });
    if (read == std::end(md::reads)) continue;  // a formula's coefficient: not on the updated data
    SCOPED_TRACE(std::string(coef.name));
    std::string actual;
    for (const auto& fi : md::example.files)
      if (fi.file == read->file) actual = std::string(fi.actual);
    std::string lower(md::files[static_cast<std::size_t>(read->file - 1)].name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    har base(dir() / actual), updated(dir() / ("johansen-" + lower + ".upd"));
    const std::vector<double> b = base.reals(read->header, -1), a = updated.reals(read->header, -1);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(b.empty());

    const auto* var = u.variables.empty() ? nullptr : &md::variables[static_cast<std::size_t>(u.variables[0] - 1)];
    if (var != nullptr && u.variables.size() == 1 && var->change == 'p' &&
        std::equal(var->args.begin(), var->args.end(), coef.args.begin(), coef.args.end())) {
      if (u.kind == update_kind::levels) { EXPECT_EQ(var->levels, u.coefficient) << var->name; }
      const std::vector<double> x = r.of(var->name, var->name == "p_POP" ? pop_shock : 0.0);
      ASSERT_EQ(x.size(), b.size()) << var->name;
      for (std::size_t k = 0; k < x.size(); ++k) {
        const double want = b[k] * (1.0 + x[k] / 100.0);
        EXPECT_NEAR(a[k], want, 2.0e-6 * std::abs(want) + 1.0e-30) << "component " << k + 1;
      }
      pop_checked = pop_checked || var->name == "p_POP";
      ++changed;
      continue;
    }
    for (const std::int32_t v : u.variables) {
      const auto& other = md::variables[static_cast<std::size_t>(v - 1)];
      for (const double x : r.of(other.name, other.name == "p_POP" ? pop_shock : 0.0)) ASSERT_EQ(x, 0.0) << other.name;
    }
    EXPECT_EQ(a, b);
    ++kept;
  }
  EXPECT_TRUE(pop_checked);
  EXPECT_GE(changed, 20);
  EXPECT_GE(kept, 1);
}

// A dense LU with partial pivoting in double precision: solves a x = b for the n x n matrix a
// (column-major); false when a pivot is zero.
bool dense_solve(std::vector<double> a, std::vector<double>& b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::abs(a[k * n + i]) > std::abs(a[k * n + p])) p = i;
    if (a[k * n + p] == 0.0) return false;
    if (p != k) {
      for (std::size_t j = 0; j < n; ++j) std::swap(a[j * n + k], a[j * n + p]);
      std::swap(b[k], b[p]);
    }
    const double pivot = a[k * n + k];
    for (std::size_t i = k + 1; i < n; ++i) a[k * n + i] /= pivot;
    for (std::size_t j = k + 1; j < n; ++j) {
      const double akj = a[j * n + k];
      if (akj == 0.0) continue;
      for (std::size_t i = k + 1; i < n; ++i) a[j * n + i] -= a[k * n + i] * akj;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < i; ++k) b[i] -= a[k * n + i] * b[k];
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= a[k * n + i] * b[k];
    b[i] /= a[i * n + i];
  }
  return true;
}

// The matrix of the first pass, read from the Equations file of a Johansen run, is the model's
// condensed matrix at the example's data as the kit's reference of the terms gives it; split by the
// closure into its endogenous columns (the left-hand side) and its exogenous ones (times the
// shocks, the right-hand side), and solved here in double precision: the program's results of the
// condensed variables agree to 1e-4 relative (against the largest result for those near zero).
TEST_F(NoadaptRuns, TheFirstPassMatrixSolvedHereGivesTheProgramsResults) {
  std::ofstream(dir() / "jeq.cmf") << edited("johansen.cmf", {{"method = johansen ;", "equations file = jeq ;\nmethod = johansen ;"}});
  ASSERT_EQ(run("jeq.cmf"), 0) << log("jeq");
  vz::errmes_t e;
  vzscmp(e);
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "jeq.eq4", "old", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  equations_file_sizes s;
  rdneq(u, false, "?", s, e);
  ASSERT_GT(s.nequat, 0);
  vz::ftext<8> model;
  vz::ftext<60> modeli;
  std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  std::vector<vz::ftext<15>> var(static_cast<std::size_t>(s.nvar));
  std::vector<std::int32_t> ncomp(static_cast<std::size_t>(s.nvar)), irn(static_cast<std::size_t>(s.eqnz)),
      colptr(static_cast<std::size_t>(s.numcol + 1));
  std::vector<float> a(static_cast<std::size_t>(s.eqnz));
  rdeq4(u, s.nvar, "NVAR", s.nequat, "NROW", s.eqnz, "NZ1", s.eqnz, "NZ", s.numcol + 1, "NCOL", model, versio, modeli,
        nvar, var, ncomp, nequat, totnz, a, irn, totnum, colptr, e);
  clseq(u, "keep", e);
  vzunit("end", u, e);
  ASSERT_EQ(nequat, s.nequat);

  // The matrix is the one the model's terms give at the example's data, worked out apart from the
  // program in double precision (every entry, none more, none less).
  {
    auto el = modelkit::instance_elements(md::description, md::example, 1);
    for (const auto& st : md::description.sets)
      if (st.kind == vz::model_desc::set_kind::listed) el[static_cast<std::size_t>(st.number - 1)] = {std::string(st.elements)};
    modelkit::instance_values iv = modelkit::base_values(md::description, el);
    modelkit::noadapt_reference::rules().shape(iv);
    ASSERT_TRUE(modelkit::noadapt_reference::rules().check(iv).empty());
    const auto reference = modelkit::condensed_matrix(md::description, &modelkit::noadapt_terms::entries, iv, nullptr);
    std::map<std::pair<std::int64_t, std::int64_t>, double> file;
    for (std::int32_t c = 1; c <= totnum; ++c)
      for (std::int32_t z = colptr[static_cast<std::size_t>(c - 1)]; z < colptr[static_cast<std::size_t>(c)]; ++z)
        file[{irn[static_cast<std::size_t>(z - 1)], c}] += a[static_cast<std::size_t>(z - 1)];
    std::erase_if(file, [](const auto& kv) { return kv.second == 0.0; });
    EXPECT_EQ(file.size(), reference.size());
    // An entry whose parts cancel (the world productivity index's weights, where every region's
    // index is 1 at base) is single-precision noise in the program: it is held to 1e-6 of the
    // largest entry of its row besides 1e-5 of itself.
    std::map<std::int64_t, double> row_largest;
    for (const auto& r : reference) row_largest[r.row] = std::max(row_largest[r.row], std::abs(r.value));
    for (const auto& r : reference) {
      const auto f = file.find({r.row, r.column});
      ASSERT_NE(f, file.end()) << "no entry at row " << r.row << " column " << r.column;
      EXPECT_NEAR(f->second, r.value, 1.0e-5 * std::abs(r.value) + 1.0e-6 * row_largest[r.row])
          << "row " << r.row << " column " << r.column;
    }
  }

  // Columns by variable, in the file's variable order; each endogenous column gets its place among
  // the unknowns, each exogenous one moves to the right-hand side with its shock.
  const run_results r = results("jeq");
  const auto n = static_cast<std::size_t>(nequat);
  std::vector<double> lhs(n * n, 0.0), rhs(n, 0.0);
  std::vector<std::pair<std::string, std::int64_t>> unknowns;  // variable, first unknown
  std::size_t col = 0, unknown = 0;
  for (std::int32_t v = 0; v < nvar; ++v) {
    const std::string name(var[static_cast<std::size_t>(v)].trimmed());
    const bool exo = exogenous_in_example(name);
    const double shock = name == "p_POP" ? pop_shock : 0.0;
    if (!exo) unknowns.emplace_back(name, static_cast<std::int64_t>(unknown));
    for (std::int32_t k = 0; k < ncomp[static_cast<std::size_t>(v)]; ++k, ++col) {
      for (std::int32_t z = colptr[col]; z < colptr[col + 1]; ++z) {
        const auto row = static_cast<std::size_t>(irn[static_cast<std::size_t>(z - 1)] - 1);
        const double value = a[static_cast<std::size_t>(z - 1)];
        if (exo)
          rhs[row] -= value * shock;
        else
          lhs[unknown * n + row] += value;
      }
      if (!exo) ++unknown;
    }
  }
  ASSERT_EQ(col, static_cast<std::size_t>(totnum));
  ASSERT_EQ(unknown, n) << "the closure leaves as many unknowns as rows";
  ASSERT_TRUE(dense_solve(lhs, rhs, n));

  double largest = 0.0;
  for (const double x : rhs) largest = std::max(largest, std::abs(x));
  ASSERT_GT(largest, 0.1);
  for (const auto& [name, first] : unknowns) {
    const solution_variable* v = r.find(name);
    ASSERT_NE(v, nullptr) << name;
    ASSERT_GE(v->first, 0) << name;
    for (std::int32_t k = 0; k < v->components; ++k) {
      const double want = rhs[static_cast<std::size_t>(first + k)];
      EXPECT_NEAR(r.cumulative[static_cast<std::size_t>(v->first + k)], want, 1.0e-4 * std::max(std::abs(want), 1.0e-2 * largest))
          << name << " component " << k + 1;
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
