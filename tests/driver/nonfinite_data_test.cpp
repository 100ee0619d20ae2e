// A NaN or an infinity in the base data never gives a finished run: both programs as separate
// processes on copies of their kit examples, every real header of every data file of the examples
// with its first value made NaN and then +Inf (written with the project's Header Array writer). A
// header the model reads stops the run, exit 1, with a message that names the coefficient read
// from it; no run, whatever header it damaged, ends with exit 0 and a non-finite value in the
// Solution file or the updated data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "ha_out.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run/open_files.hpp"
#include "support/har_copy.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;
namespace md = vz::model_desc;

// The real headers of a Header Array file.
std::vector<std::string> real_headers(const fs::path& file) {
  kit_test::ha_file f(73, file.string());
  std::vector<std::string> out;
  if (!f.ok()) return out;
  for (const std::string& h : f.headers()) {
    vz_header_interface::header_facts facts;
    // (the index of the file is on unit 73 while f lives)
    if (vz_header_interface::get_header_info(73, h, std::nullopt, facts) && facts.data_type == 'r') out.push_back(h);
  }
  return out;
}

// Writes `to`, a copy of the Header Array file `from` with the first value of its real header `h`
// set to v: the other headers copied as they are, h read whole with its sets and elements and
// written again. first_element: the elements of that value as the header's labels give them, such
// as ("g1","irrigated") (empty without labels).
void copy_with_first_value(const fs::path& from, const fs::path& to, const std::string& h, float v,
                           std::string& first_element) {
  vz::test::copy_replacing(from, to, h, [&](std::int32_t in, std::int32_t out) {
    vz::errmes_t e;
    vz_header_interface::header_facts facts;
    ASSERT_TRUE(vz_header_interface::get_header_info(in, h, std::nullopt, facts));
    ha_selection sel;
    sel.numdims = static_cast<std::int32_t>(facts.dims.size());
    std::int64_t n = 1;
    for (std::size_t k = 0; k < facts.dims.size(); ++k) {
      sel.dimarray[k] = sel.hmtoarray[k] = facts.dims[k];
      n *= facts.dims[k];
    }
    ASSERT_GT(n, 0) << h;
    std::vector<float> values(static_cast<std::size_t>(n), 0.0F);
    ha_arrays a;
    a.use_single = true;
    a.sizesinglearray = n;
    a.singlearr = values.data();
    vz::ftext<70> ln;
    std::int32_t ndims = 0;
    tphasetandeltinfo setel;
    tphabasicinfo basic;
    getv3hace(in, h, sel, a, false, ln, ndims, setel, basic, e);
    first_element.clear();
    if (setel.setinfoknown)
      for (std::int32_t k = 0; k < setel.coeffdim; ++k) {
        const auto len = static_cast<std::size_t>(setel.lenstringsinstel);
        const auto at = static_cast<std::size_t>(setel.argelad[static_cast<std::size_t>(k)] - 1) * len;
        ASSERT_LE(at + len, setel.stel.size()) << h;
        std::string name(setel.stel.begin() + static_cast<std::ptrdiff_t>(at),
                         setel.stel.begin() + static_cast<std::ptrdiff_t>(at + len));
        name.erase(name.find_last_not_of(' ') + 1);
        first_element += (k == 0 ? "(\"" : ",\"") + name + "\"";
        if (k + 1 == setel.coeffdim) first_element += ")";
      }
    values[0] = v;
    putv3haess(out, h, sel, a, true, true, setel, ln.trimmed(), false, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
  });
}

// Whether every real value of every header of a Header Array file is finite (false when it cannot
// be read).
bool all_finite(const fs::path& file, std::string& where) {
  kit_test::ha_file f(74, file.string());
  if (!f.ok()) return false;
  for (const std::string& h : f.headers()) {
    vz_header_interface::header_facts facts;
    if (!vz_header_interface::get_header_info(74, h, std::nullopt, facts) || facts.data_type != 'r') continue;
    for (const double x : f.real_array(h))
      if (!std::isfinite(x)) {
        where = file.filename().string() + " " + h;
        return false;
      }
  }
  return true;
}

struct data_file_case {
  const char* program;
  const md::model* model;
  const md::instance* example;
  const char* file;  // a data file of the program's examples
  const char* cmf = "johansen.cmf";  // the example that reads it
};

class NonfiniteData : public vz::test::VzTest, public ::testing::WithParamInterface<data_file_case> {
 protected:
  std::string name() const { return GetParam().program; }
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / name() / name(); }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }
  const md::model& model() const { return *GetParam().model; }
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);  // the compiler code, as the start-up records it: the writer of a new file needs it
  }

  void body();
  // The coefficient the example's run reads from header h of the data file (empty: none).
  std::string coefficient_read_from(const std::string& h) const {
    for (const md::read_def& r : model().reads) {
      if (r.header != h) continue;
      for (const md::file_instance& f : GetParam().example->files)
        if (f.file == r.file && f.actual == GetParam().file)
          return std::string(model().coefficients[static_cast<std::size_t>(r.coefficient - 1)].name);
    }
    return {};
  }
};

TEST_P(NonfiniteData, ANonfiniteValueInAHeaderStopsTheRunNamingItsCoefficient) {
  try {
    body();
  } catch (const vz::ProcessExit& x) {
    ADD_FAILURE() << "ended with " << x.code << "\n" << out();
  }
}
void NonfiniteData::body() {
  const fs::path base = examples() / GetParam().file;
  const std::vector<std::string> headers = real_headers(base);
  ASSERT_FALSE(headers.empty()) << base;
  std::int32_t n = 0;
  const bool shock_file = std::string_view(GetParam().cmf) != "johansen.cmf";
  for (const std::string& h : headers) {
    const std::string coefficient = coefficient_read_from(h);
    // Every real header of the kit's data files is read by the example.
    if (!shock_file) {
      EXPECT_FALSE(coefficient.empty()) << h;
    }
    for (const float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(h + (std::isnan(v) ? " NaN" : " Inf") + " (" + coefficient + ")");
      const fs::path run = dir() / ("case" + std::to_string(++n));
      fs::create_directories(run);
      for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), run / e.path().filename());
      fs::remove(run / GetParam().file);
      std::string first_element;
      copy_with_first_value(base, run / GetParam().file, h, v, first_element);
      vz::test::run_options o;
      o.workdir = run;
      o.time_limit = 60.0;
      const auto r = vz::test::run_program(binary().string(), {"-cmf", GetParam().cmf, "-los", "run.log"}, o);
      const std::string log = slurp_file(run / "run.log");
      EXPECT_FALSE(r.timed_out);
      // A coefficient's value: the run's last error names the coefficient and the header, and the
      // line before it the first element. A shock: the variable and its component.
      std::vector<std::string> told;
      if (shock_file)
        told = {"component number 1 of variable \"" + std::string(GetParam().example->shocked) + "\"",
                "(E-Shock value is not a finite number)"};
      else if (!coefficient.empty())
        told = {"(E-Value of " + coefficient + " read from header \"" + h + "\" is not finite)",
                "   " + coefficient + first_element + "=" + (std::isnan(v) ? "NaN" : "Infinity")};
      if (!told.empty()) {
        EXPECT_EQ(r.exit_code, 1) << log;
      }
      for (const std::string& t : told) EXPECT_NE(log.find(t), std::string::npos) << t << "\n" << log;
      if (r.exit_code == 0) {
        for (const auto& e : fs::directory_iterator(run)) {
          const std::string ext = e.path().extension().string();
          if (ext != ".sl4" && ext != ".upd") continue;
          std::string where;
          EXPECT_TRUE(all_finite(e.path(), where)) << "a non-finite value in " << where << " after exit 0";
        }
      }
      fs::remove_all(run);
    }
  }
}

// Values that overflow in the run: the tiny model's VALUE(food,r001) near the largest float, so
// that TOTAL(r001) = SUM(c, VALUE(c,r001)) and the updated VALUE overflow. With arithmetic problems
// fatal (the default) the run stops at the formula; when the Command file makes them warnings, the
// run still never ends with exit 0 and an infinity in an output.
class OverflowingData : public vz::test::VzTest {};

TEST_F(OverflowingData, NoRunEndsWellWithAnInfinityInAnOutput) {
  vz::errmes_t e;
  vzscmp(e);
  ASSERT_EQ(modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1), "");
  {
    std::int32_t u = 0;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "big.har").string());
    const std::vector<std::string> reg{"r001", "r002", "r003"}, com{"food", "fibre"};
    out.texts("REG", reg, 12, "Regions");
    out.texts("COM", com, 12, "Commodities");
    out.reals("VAL", {3.0e38F, 3.0e38F, 5, 6, 7, 8}, {{"COM", com}, {"REG", reg}}, "VALUE", "VALUE");
    out.reals("ELAS", {0.5F}, {}, "ELAS", "ELAS");
    out.close();
    ASSERT_EQ(out.error(), "");
  }
  struct Case {
    const char* problems;  // the Command file's statement
    const char* told;
  };
  for (const Case c : {Case{"", "(E-Arithmetic problem - arithmetic overflow)"},
                       Case{"arithmetic problems = warn ;\n", "(E-Values that are not finite numbers written)"}}) {
    SCOPED_TRACE(c.told);
    const std::string cmf = std::string("verbal description = overflow ;\nfile DATA = big.har ;\n"
                                        "updated file DATA = <cmf>-data.upd ;\n") +
                            c.problems +
                            "exogenous p_VALUE ;\nrest endogenous ;\nmethod = euler ;\nsteps = 2 ;\n"
                            "shock p_VALUE = 10 20 30 40 50 60 ;\n";
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    fs::remove(dir() / "case.sl4");
    fs::remove(dir() / "case-data.upd");
    vz::test::run_options o;
    o.workdir = dir();
    const auto r = vz::test::run_program((fs::path(VZ_TINY_BINARY_DIR) / "tiny").string(),
                                         {"-cmf", "case.cmf", "-los", "case.log"}, o);
    const std::string log = slurp_file(dir() / "case.log");
    EXPECT_EQ(r.exit_code, 1) << log;
    EXPECT_NE(log.find(c.told), std::string::npos) << log;
    if (*c.problems != '\0') {
      EXPECT_NE(log.find("values that are not finite numbers (NaN or infinity) have been written,"), std::string::npos)
          << log;
      EXPECT_NE(log.find("the first to header \""), std::string::npos) << log;
    }
  }
}

const data_file_case data_files[] = {
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "landdata.har"},
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "params.har"},
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "markets.har"},
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "nutrition.har"},
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "health.har"},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
     "landdata.har"},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
     "markets.har"},
    {"agrolat", &agrolat_model::description, &agrolat_model::example, "shocks.har", "shockfile.cmf"},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
     "shocks.har", "shockfile.cmf"},
};

INSTANTIATE_TEST_SUITE_P(KitData, NonfiniteData, ::testing::ValuesIn(data_files), [](const auto& info) {
  std::string n = std::string(info.param.program) + "_" + info.param.file;  // e.g. agrolat_landdata_har
  for (char& c : n)
    if (c == '.') c = '_';
  return n;
});

}  // namespace VZ_TEST_FILE
}  // namespace
