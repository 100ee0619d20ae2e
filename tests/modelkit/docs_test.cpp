// The reference pages of docs/: the committed pages are what `modelkit docs` writes from the code's
// tables today (so a statement, variable or block added without its text, or a text changed without
// the pages, fails here), the statement reference names every prototype of the Command-file reader,
// and the model references give every variable of both programs a meaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "command/cmf_reader.hpp"
#include "command/ma50flo_settings.hpp"
#include "command/option_settings.hpp"
#include "command/solution_statements.hpp"
#include "core/state.hpp"
#include "model/kvrun1.hpp"
#include "description_checks.hpp"
#include "descriptions.hpp"
#include "docs.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;
namespace fs = std::filesystem;

const fs::path source_dir = VZ_SOURCE_DIR;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The cells of a table row "| a | b | c |" (escaped bars "\|" stay in their cell).
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> c;
  std::string cur;
  for (std::size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '\\' && k + 1 < row.size() && row[k + 1] == '|') {
      cur += "\\|";
      ++k;
    } else if (row[k] == '|') {
      const auto b = cur.find_first_not_of(' '), e = cur.find_last_not_of(' ');
      c.push_back(b == std::string::npos ? std::string() : cur.substr(b, e - b + 1));
      cur.clear();
    } else {
      cur += row[k];
    }
  }
  return c;
}

std::string escaped(std::string_view s) {
  std::string t;
  for (const char ch : s) t += ch == '|' ? std::string("\\|") : std::string(1, ch);
  return t;
}

// A folder of its own under the system's temporary folder, removed at the end.
struct temp_folder {
  fs::path path;
  temp_folder() {
    std::random_device r;
    path = fs::temp_directory_path() / ("vztest_docs_" + std::to_string(r()) + std::to_string(r()));
  }
  ~temp_folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(Docs, TheCommittedPagesAreWhatTheCodeWrites) {
  temp_folder t;
  ASSERT_EQ(modelkit::write_docs(t.path.string(), source_dir.string()), "");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(t.path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"agrolat.md", "agrolat_noAdapt_ghg.md", "runs.md", "statements.md"}));
  for (const auto& n : names) {
    const fs::path committed = source_dir / "docs" / n;
    ASSERT_TRUE(fs::exists(committed)) << committed << " is missing: run `modelkit docs docs` in the source folder";
    EXPECT_TRUE(read(committed) == read(t.path / n))
        << "docs/" << n << " differs from what `modelkit docs` writes: regenerate it with `modelkit docs docs`";
  }
}

TEST(Docs, TheStatementReferenceNamesEveryPrototypeOfTheReader) {
  const auto rows = lines_of(read(source_dir / "docs" / "statements.md"));
  const auto protos = cmf_prototypes();
  ASSERT_GT(protos.size(), 100u);
  for (std::size_t k = 0; k < protos.size(); ++k) {
    const std::string p(protos[k].trimmed());
    const std::string shown = p.substr(p.find_first_not_of(' '));
    bool found = false;
    for (const auto& r : rows) {
      const auto c = cells(r);
      if (c.size() == 6 && c[0] == std::to_string(k + 1) && c[1] == "`" + escaped(shown) + "`") {
        found = true;
        EXPECT_FALSE(c[4].empty()) << p;
        EXPECT_GT(c[5].size(), 2u) << p << ": no example";
      }
    }
    EXPECT_TRUE(found) << "statement " << k + 1 << " \"" << p << "\" has no row in docs/statements.md";
  }
}

// The defaults the statement reference gives are the reader's own: the start values of its settings
// (after the whole process is reset) and the defaults its statements take. A run's LOG shows the
// ones it echoes (driver tests, StatementExamples); these are the others.
TEST(Docs, TheStatementDefaultsAreTheReadersOwn) {
  vz::state::reset_all();
  std::map<std::string, std::string> defaults;
  for (const auto& r : lines_of(read(source_dir / "docs" / "statements.md"))) {
    const auto c = cells(r);
    if (c.size() == 6 && !c[0].empty() && std::isdigit(static_cast<unsigned char>(c[0][0]))) defaults[c[1]] = c[3];
  }
  auto number_after = [&](const std::string& statement, const std::string& label) {
    const auto it = defaults.find("`" + escaped(statement) + "`");
    EXPECT_NE(it, defaults.end()) << statement;
    if (it == defaults.end()) return std::nan("");
    const auto at = it->second.find(label);
    EXPECT_NE(at, std::string::npos) << it->second << " has no " << label;
    return at == std::string::npos ? std::nan("") : std::strtod(it->second.c_str() + at + label.size(), nullptr);
  };
  EXPECT_EQ(number_after("VZLUSearchDepth = * ;", ""), m_ma50flo::lu_max_search);
  EXPECT_FLOAT_EQ(static_cast<float>(number_after("VZLUEpsColFilter = * ;", "")), m_ma50flo::lu_eps_col);
  EXPECT_EQ(number_after("VZLUMaxColDense = * ;", ""), m_ma50flo::lu_max_col_dense);
  EXPECT_FLOAT_EQ(static_cast<float>(number_after("VZLUHarwellReuseU = * ;", "")), m_ma50flo::lu_reuse_u);
  const run_options o{};
  EXPECT_EQ(number_after("display file|width|length|decimals = * ;", "width "), o.dsppw);
  EXPECT_EQ(number_after("display file|width|length|decimals = * ;", "length "), o.dsppl);
  EXPECT_EQ(number_after("display file|width|length|decimals = * ;", "decimals "), o.dspdec);
  EXPECT_EQ(number_after("RQF = * ;", ""), o.reqf);
  EXPECT_EQ(number_after("threads = * ;", ""), kvrun1::numthreadsforsm);
  EXPECT_EQ(number_after("subintervals = * ;", ""), kvrun1::nsint);
  const kvondf_settings k{};
  EXPECT_EQ(number_after("accuracy figures|percent|criterion = * ;", "figures "), k.accfig);
  EXPECT_FLOAT_EQ(static_cast<float>(number_after("accuracy figures|percent|criterion = * ;", "percent ")), k.accpc);
  EXPECT_FLOAT_EQ(static_cast<float>(number_after("minimum subinterval length|fails = * ;", "length ")), k.minsil);
  EXPECT_EQ(number_after("Newton shock|steps-per-euler|extra-steps-at-end = * ;", "steps-per-euler: "), newti::nwtcad);
  EXPECT_EQ(number_after("Newton shock|steps-per-euler|extra-steps-at-end = * ;", "extra-steps-at-end: "), newti::nwtext);
}

TEST(Docs, TheModelReferencesGiveEveryVariableAMeaning) {
  for (const std::string_view program : {"agrolat", "agrolat_noAdapt_ghg"}) {
    const modelkit::known_model* k = modelkit::find_model(program);
    ASSERT_NE(k, nullptr);
    const auto rows = lines_of(read(source_dir / "docs" / (std::string(program) + ".md")));
    std::int32_t stored = 0;
    for (const auto& v : k->model->variables) {
      stored += v.array ? 1 : 0;
      bool found = false;
      for (const auto& r : rows) {
        const auto c = cells(r);
        if (c.size() == 9 && c[0] == "`" + std::string(v.name) + "`") {
          found = true;
          EXPECT_FALSE(c[2].empty()) << program << ": " << v.name << " has no meaning";
        }
      }
      EXPECT_TRUE(found) << program << ": " << v.name << " has no row in its reference";
    }
    EXPECT_EQ(stored, program == "agrolat" ? 164 : 59);
    for (const auto& e : k->model->equations) {
      bool found = false;
      for (const auto& r : rows) {
        const auto c = cells(r);
        if (c.size() == 5 && c[0] == "`" + std::string(e.name) + "`") found = !c[3].empty() && !c[4].empty();
      }
      EXPECT_TRUE(found) << program << ": block " << e.name << " has no row with a meaning and a relation";
    }
  }
}

TEST(Docs, APrototypeWithoutAStatementTextIsRefused) {
  std::vector<std::string> protos;
  for (const auto& p : cmf_prototypes()) protos.emplace_back(p.trimmed());
  std::vector<std::string> missing;
  modelkit::statements_page(protos, missing);
  EXPECT_TRUE(missing.empty()) << missing.front();
  protos.insert(protos.begin() + 3, "brand-new option = yes|NO ;");
  const std::string page = modelkit::statements_page(protos, missing);
  EXPECT_EQ(missing, std::vector<std::string>{"brand-new option = yes|NO ;"});
  EXPECT_EQ(page.find("brand-new"), std::string::npos);
}

TEST(Docs, AVariableOrBlockWithoutItsTextIsRefused) {
  for (const std::string_view program : {"agrolat", "agrolat_noAdapt_ghg"}) {
    const modelkit::known_model* k = modelkit::find_model(program);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(modelkit::check_description(*k->model).empty());
    md::model m = *k->model;
    m.variable_texts = m.variable_texts.first(m.variable_texts.size() - 1);
    EXPECT_FALSE(modelkit::check_description(m).empty()) << program << ": a variable without its text";
    m = *k->model;
    m.equation_texts = m.equation_texts.subspan(1);
    EXPECT_FALSE(modelkit::check_description(m).empty()) << program << ": the blocks' texts shifted by one";
    // A label longer than the 80 characters of the Auxiliary Table file.
    std::vector<md::variable_text> texts(k->model->variable_texts.begin(), k->model->variable_texts.end());
    const std::string longer(81, 'x');
    texts[0].label = longer;
    m = *k->model;
    m.variable_texts = texts;
    EXPECT_FALSE(modelkit::check_description(m).empty()) << program << ": a label of 81 characters";
  }
}

TEST(Docs, BlockRelationsAreReadFromTheTableOfTheBlocks) {
  const modelkit::known_model* k = modelkit::find_model("agrolat");
  ASSERT_NE(k, nullptr);
  const std::string md =
      "| block | simple terms |\n|---|---|\n| E_QPC | not this table |\n\n"
      "| block | levels relation | simple terms |\n|---|---|---|\n"
      "| E_QCONS, E_VCONS | R1 | t |\n"
      "| E_QCROPwi ... E_QCROPw | R2 | t |\n"
      "| E_nothing | R3 | t |\n"
      "\n| E_QPC | after the table | t |\n";
  const auto r = modelkit::block_relations(*k->model, md);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"E_QCONS", "R1"}, {"E_VCONS", "R1"}, {"E_QCROPwi", "R2"}, {"E_QCROPwr", "R2"}, {"E_QCROPw", "R2"}};
  EXPECT_EQ(r, want);
}

}  // namespace VZ_TEST_FILE
}  // namespace
