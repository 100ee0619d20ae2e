// Inputs read as the user meant them: both programs as separate processes on copies of their kit
// examples.
// - The shock file of the example (shockfile.cmf, header "SHK1" over REG) written with its labels
//   in the reverse order, each region keeping its own value: refused, exit 1, the line on the
//   standard error stream naming the file, the header, the set and the first element that
//   differs; warned about (and read by position, as a data file is) under "check-on-read elements =
//   warn ;". The same values written with the labels in the set's order: each region's result is
//   its own shock (p_POP is exogenous).
// - markets.har with a second header INCP of other values appended: the duplicate-header warning
//   lines naming the file and the header, and the run's policy: stopped by default, under "warn"
//   the run goes on with the last copy, its results those of a file holding that copy alone.
// - A subtotal description of 77 characters runs (the Solution file holds it whole), 78 is
//   refused; a run from "-newcmf=" that fails keeps the Command file it wrote (one that replaces an
//   earlier file once the run knows that file is none it reads).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "ha_out.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "modelkit/kit_test_util.hpp"
#include "support/model_tables.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tools/ha_dump.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;
using vz::test::slurp_file;

struct kit_program {
  const char* name;
  const md::model* model;
  const md::instance* example;
};
const kit_program programs[] = {
    {"agrolat", &agrolat_model::description, &agrolat_model::example},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example},
};

// The headers of a Header Array file as their bytes, in the order of the file: a header's name
// record (4 bytes) and the records after it up to the next name record.
std::vector<std::pair<std::string, std::string>> header_blocks(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> blocks;
  std::size_t p = 0;
  while (p + 4 <= bytes.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
    const std::string whole = bytes.substr(p, 8 + static_cast<std::size_t>(n));
    if (n == 4 || blocks.empty())
      blocks.emplace_back(bytes.substr(p + 4, 4), whole);
    else
      blocks.back().second += whole;
    p += 8 + static_cast<std::size_t>(n);
  }
  return blocks;
}

class KitInputs : public vz::test::VzTest, public ::testing::WithParamInterface<kit_program> {
 protected:
  std::string name() const { return GetParam().name; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }
  fs::path folder() const { return dir() / "run"; }
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);  // the compiler code: the writer of a new file needs it
    fs::create_directories(folder());
    for (const auto& f : fs::directory_iterator(examples())) fs::copy_file(f.path(), folder() / f.path().filename());
    reg = vz::test::set_elements(*GetParam().model, *GetParam().example)[0];
  }
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(folder() / file, std::ios::binary) << text;
  }
  vz::test::program_run run(const std::vector<std::string>& args) const {
    const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / name() / name();
    const auto r = vz::test::run_program(binary.string(), args, {folder(), 120.0});
    EXPECT_FALSE(r.timed_out);
    return r;
  }
  // The Command file `cmf` of the examples with the statements added, run as case.cmf.
  vz::test::program_run run_case(const std::string& cmf, const std::string& statements) const {
    write("case.cmf", slurp_file(examples() / cmf) + "\n" + statements);
    return run({"-cmf", "case.cmf", "-los", "case.log"});
  }
  std::string log() const { return slurp_file(folder() / "case.log"); }
  std::string log_tail() const {
    const std::string l = log();
    return l.substr(l.size() > 4000 ? l.size() - 4000 : 0);
  }
  // A header over REG with the given labels, written through the kit's writer.
  void write_reg_header(const std::string& file, const std::string& header, const std::vector<float>& values,
                        const std::vector<std::string>& labels, const std::string& coefficient) const {
    modelkit::ha_out o(81, (folder() / file).string());
    o.reals(header, values, {{"REG", labels}}, coefficient, coefficient);
    o.close();
    ASSERT_TRUE(o.error().empty()) << o.error();
  }
  // The values of a header over REG of a file.
  std::vector<double> reals(const std::string& file, const std::string& header) const {
    kit_test::ha_file f(82, (folder() / file).string());
    EXPECT_TRUE(f.ok()) << file;
    return f.ok() ? f.real_array(header) : std::vector<double>{};
  }
  // Every variable of the Solution file as ha_table tables it.
  std::string table(const std::string& solution, const std::string& variable = "") const {
    std::vector<std::string> args{"--csv"};
    if (variable.empty()) args.push_back("--all");
    args.push_back(solution);
    if (!variable.empty()) args.push_back(variable);
    const auto r = vz::test::run_program(std::string(VZ_TOOLS_DIR) + "/ha_table", args, {folder(), 60.0});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // The "total" column of a variable over REG, by element.
  std::map<std::string, double> totals(const std::string& solution, const std::string& variable) const {
    std::map<std::string, double> t;
    std::istringstream in(table(solution, variable));
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
      if (c1 == std::string::npos || c2 == std::string::npos) continue;
      t[line.substr(0, c1)] = std::stod(line.substr(c1 + 1, c2 - c1 - 1));
    }
    return t;
  }
  std::vector<std::string> reg;
};

// Region k (in the set's order) has the shock 1 + k; written with the labels reversed it is refused
// naming what differs, and in the set's order each region's result is its own shock.
TEST_P(KitInputs, AShockFileWhoseLabelsAreInAnotherOrderIsRefused) {
  ASSERT_EQ(reg.size(), 17u);
  const std::vector<std::string> reversed(reg.rbegin(), reg.rend());
  std::vector<float> by_label, reversed_values;
  for (std::size_t k = 0; k < reg.size(); ++k) by_label.push_back(1.0F + static_cast<float>(k));
  reversed_values.assign(by_label.rbegin(), by_label.rend());  // each label keeps its own value

  write_reg_header("shocks.har", "SHK1", reversed_values, reversed, "POP");
  auto r = run_case("shockfile.cmf", "");
  EXPECT_EQ(r.exit_code, 1) << log_tail();
  const std::string named = "Check-on-read: header 'SHK1' of file 'shocks.har' (read as the shock values of p_POP): "
                            "element 1 of set 'REG' at argument 1 is '" +
                            reg.back() + "' but expected '" + reg.front() + "'";
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Command file 'case.cmf', line "), std::string::npos) << r.err;
  EXPECT_NE(log().find("(Element information mismatch reading from header 'SHK1')"), std::string::npos) << log_tail();
  EXPECT_FALSE(fs::exists(folder() / "case.sl4"));

  // Warned about: read by position, as a data file with such labels is.
  r = run_case("shockfile.cmf", "check-on-read elements = warn ;\n");
  EXPECT_EQ(r.exit_code, 0) << log_tail();
  EXPECT_NE(log().find("(%%WARNING. Element info mismatch reading from header 'SHK1')"), std::string::npos)
      << log_tail();
  EXPECT_NE(log().find("header 'SHK1' of file 'shocks.har' (read as the shock values of p_POP): element 1 of set 'REG'"),
            std::string::npos)
      << log_tail();
  auto got = totals("case.sl4", "p_POP");
  for (std::size_t k = 0; k < reg.size(); ++k) EXPECT_NEAR(got[reg[k]], reversed_values[k], 1e-5) << reg[k];

  // In the set's order: every region its own shock.
  write_reg_header("shocks.har", "SHK1", by_label, reg, "POP");
  r = run_case("shockfile.cmf", "");
  EXPECT_EQ(r.exit_code, 0) << log_tail();
  EXPECT_EQ(log().find("mismatch reading from header"), std::string::npos) << log_tail();
  got = totals("case.sl4", "p_POP");
  ASSERT_EQ(got.size(), reg.size());
  for (std::size_t k = 0; k < reg.size(); ++k) EXPECT_NEAR(got[reg[k]], by_label[k], 1e-5) << reg[k];
}

// A second INCP, of values 10 % above the first, appended to markets.har.
TEST_P(KitInputs, ADataFileHoldingAHeaderTwiceFollowsTheDuplicateHeaderPolicy) {
  const std::vector<double> incp = reals("markets.har", "INCP");
  ASSERT_EQ(incp.size(), reg.size());
  std::vector<float> other;
  for (const double x : incp) other.push_back(static_cast<float>(1.1 * x));
  write_reg_header("incp.har", "INCP", other, reg, "INC_PC");
  const std::string markets = slurp_file(folder() / "markets.har");
  const auto blocks = header_blocks(markets);
  const auto second = header_blocks(slurp_file(folder() / "incp.har"));
  ASSERT_EQ(second.size(), 1u);
  std::size_t position = 0;  // of the first INCP among the headers of markets.har
  std::string alone;         // markets.har with the second INCP in the first's place
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].first == "INCP") position = k + 1;
    alone += blocks[k].first == "INCP" ? second[0].second : blocks[k].second;
  }
  ASSERT_GT(position, 0u);
  const std::string doubled = markets + second[0].second;
  write("markets.har", doubled);
  const std::string positions =
      "(at positions " + std::to_string(position) + " and " + std::to_string(blocks.size() + 1) + " of its headers)";

  // The default policy stops the run, naming the file and the header; the file stays as it was.
  auto r = run_case("johansen.cmf", "");
  EXPECT_EQ(r.exit_code, 1) << log_tail();
  EXPECT_NE(r.err.find("File 'markets.har' holds header 'INCP' 2 times " + positions +
                       ": reading it would be unpredictable (E-Duplicate headers)"),
            std::string::npos)
      << r.err;
  std::size_t at = 0;
  for (const std::string& line :
       {std::string("%%WARNING.   This Header Array file contains two or more"), std::string("are unpredictable."),
        "       " + std::to_string(position) + "                  INCP",
        "       " + std::to_string(blocks.size() + 1) + "                  INCP",
        std::string("(Headers above are on file 'markets.har'.)")}) {
    at = log().find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log_tail();
  }
  EXPECT_EQ(slurp_file(folder() / "markets.har"), doubled);
  EXPECT_FALSE(fs::exists(folder() / "case.sl4"));

  // Under "warn" the run reads the last copy, once said: its results are a file's holding it alone.
  r = run_case("johansen.cmf", "duplicate headers = warn ;\n");
  EXPECT_EQ(r.exit_code, 0) << log_tail();
  const std::string line = "(%%WARNING. File 'markets.har' holds header 'INCP' 2 times " + positions +
                           ": the run reads the last of them.)";
  std::size_t lines = 0;
  for (std::size_t p = log().find(line); p != std::string::npos; p = log().find(line, p + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log_tail();
  EXPECT_NE(log().find("There have been duplicate headers on at least one file."), std::string::npos) << log_tail();
  const std::string with_both = table("case.sl4");
  write("markets.har", alone);
  r = run_case("johansen.cmf", "");
  EXPECT_EQ(r.exit_code, 0) << log_tail();
  EXPECT_EQ(log().find("duplicate headers"), std::string::npos);
  EXPECT_EQ(table("case.sl4"), with_both);
}

// The description is the text between "=" and ";".
TEST_P(KitInputs, SubtotalDescriptionsTakeSeventySevenCharacters) {
  std::string d77 = "Population shock";
  d77.resize(77, 'x');
  auto r = run_case("shockfile.cmf", "subtotal p_POP = " + d77 + " ;\n");
  EXPECT_EQ(r.exit_code, 0) << log_tail();
  {
    // The Solution file holds the whole description, as ha_dump prints it.
    struct string_sink final : vz::ha_dump::sink {
      std::string s;
      void put(std::string_view t) override { s.append(t); }
    } printed;
    kit_test::ha_file f(83, (folder() / "case.sl4").string());
    ASSERT_TRUE(f.ok());
    vz::ha_dump::print_header(83, "STDS", printed);
    EXPECT_EQ(printed.s, "(1) \"" + d77 + "\"\n");
  }
  EXPECT_NE(log().find("(Subtotal description is '" + d77 + "'.)"), std::string::npos) << log_tail();
  r = run_case("shockfile.cmf", "subtotal p_POP = " + d77 + "y ;\n");
  EXPECT_EQ(r.exit_code, 1) << log_tail();
  EXPECT_NE(r.err.find("Subtotal description is too long."), std::string::npos) << r.err;
  EXPECT_NE(log().find("(Subtotal descriptions cannot exceed 77 characters.)"), std::string::npos) << log_tail();
}

// A run from "-newcmf=" that fails (a shock to a variable the model does not have) keeps the new
// Command file, with the parameter put in.
TEST_P(KitInputs, AFailedRunKeepsTheCommandFileItWrote) {
  write("case.cmf", slurp_file(examples() / "johansen.cmf") + "\nshock p_NOSUCH = <p1> ;\n");
  const auto r = run({"-cmf", "case.cmf", "-newcmf=made", "-p1=10", "-los", "case.log"});
  EXPECT_EQ(r.exit_code, 1) << log_tail();
  EXPECT_NE(r.err.find("E-Unknown variable"), std::string::npos) << r.err;
  ASSERT_TRUE(fs::is_regular_file(folder() / "made.cmf")) << log_tail();
  const std::string made = slurp_file(folder() / "made.cmf");
  EXPECT_NE(made.find("\nshock p_NOSUCH = 10 ;\n"), std::string::npos) << made;
  EXPECT_EQ(made.find("<p1>"), std::string::npos) << made;
  EXPECT_FALSE(fs::exists(folder() / "made.sl4"));

  // Over an earlier file of its name: kept as well once the run knows every file it reads (that
  // file might have been one of them); a run that fails before, in its options, leaves the earlier
  // file as it was and says so.
  write("made.cmf", "earlier\n");
  auto again = run({"-cmf", "case.cmf", "-newcmf=made", "-p1=10", "-los", "case.log"});
  EXPECT_EQ(again.exit_code, 1) << log_tail();
  EXPECT_EQ(slurp_file(folder() / "made.cmf"), made);
  EXPECT_NE(log().find("(Kept, although the run failed: file 'made.cmf'.)"), std::string::npos) << log_tail();
  write("made.cmf", "earlier\n");
  write("case.cmf", slurp_file(examples() / "johansen.cmf") + "\ncheck-on-read exact = warn ; ! <p1>\n");
  again = run({"-cmf", "case.cmf", "-newcmf=made", "-p1=10", "-los", "case.log"});
  EXPECT_EQ(again.exit_code, 1) << log_tail();
  EXPECT_NE(again.err.find("E-Unexpected check-on-read statement"), std::string::npos) << again.err;
  EXPECT_EQ(slurp_file(folder() / "made.cmf"), "earlier\n");
  EXPECT_NE(log().find("(Not kept, since the run failed: new file 'made.cmf'; the file of this name from before is "
                       "unchanged.)"),
            std::string::npos)
      << log_tail();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KitInputs, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<kit_program>& i) {
                           return std::string(i.param.name) == "agrolat" ? std::string("agrolat") : std::string("noadapt");
                         });

}  // namespace VZ_TEST_FILE
}  // namespace
