// The statement reference (docs/statements.md) is true as written: every example of the page,
// put in its place in a kit Command file of agrolat (a closure statement in the closure, a file
// statement in place of the one for its file, a shock in place of the shock it replaces), runs to
// the end, or is refused as the page says ("the run stops with "E-...""), the refusal naming the
// example's line; every shock-like example (a shock, ashock, tshock or final_level statement) also
// runs under the kit's Gragg Command file, and under both methods its results stay in the model's
// domain. Every refusal that the page names for a case ("refused with "E-..."") is the one a run
// of that case ends with. And the defaults that the page gives are the ones a real run takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "support/page_rows.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}



std::string unquoted(std::string s) {  // `code` and &lt; &gt;
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.substr(1, s.size() - 2);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}}) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) s.replace(at, from.size(), to);
  }
  return s;
}

struct page_row {
  int number = 0;
  std::string statement, values, fallback, meaning, example;
};

std::vector<page_row> statement_rows(const std::string& page) {
  std::vector<page_row> rows;
  std::istringstream in(page);
  for (std::string l; std::getline(in, l);) {
    const auto c = vz::test::page_cells(l);
    if (c.size() != 6 || c[0].empty() || !std::isdigit(static_cast<unsigned char>(c[0][0]))) continue;
    rows.push_back({std::stoi(c[0]), unquoted(c[1]), c[2], unquoted(c[3]), unquoted(c[4]), unquoted(c[5])});
  }
  return rows;
}

// The refusal the page states for a statement ("the run stops with "E-...""), "" for none.
std::string refusal_of(const page_row& r) {
  static const std::regex stops("stops with \"(E-[^\"]*)\"");
  std::smatch m;
  return std::regex_search(r.meaning, m, stops) ? m[1].str() : std::string();
}

// The refusals the page states for a case of a statement ("refused with "E-...""), in its default
// and in what it does.
std::vector<std::string> case_refusals_of(const page_row& r) {
  static const std::regex refused("refused with \"(E-[^\"]*)\"");
  std::vector<std::string> found;
  for (const std::string* cell : {&r.fallback, &r.meaning}) {
    const std::string text = unquoted(*cell);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), refused); it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1].str());
  }
  return found;
}

// A statement that shocks: its example moves the results, so it runs under a multi-step method too.
bool shock_like(const page_row& r) {
  const std::string first = lower(words_of(r.statement).empty() ? std::string() : words_of(r.statement)[0]);
  return first == "shock" || r.values == "as a shock statement";
}

// The statements of an example ("UDC file = yes ; AVC file = yes ;": two).
std::vector<std::string> statements_of(const std::string& example) {
  std::vector<std::string> s;
  std::string cur;
  bool quoted = false;
  for (const char c : example) {
    cur += c;
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      s.push_back(vz::test::trim_blanks(cur));
      cur.clear();
    }
  }
  if (!vz::test::trim_blanks(cur).empty()) s.push_back(vz::test::trim_blanks(cur));
  return s;
}

// A Command file as a list of statements (comments left out), one per line when written.
struct command_file {
  std::vector<std::string> statements;

  static command_file read(const fs::path& p) {
    std::istringstream in(slurp_file(p));
    std::string text;
    for (std::string l; std::getline(in, l);) text += l.substr(0, l.find('!')) + "\n";
    command_file f;
    for (const auto& s : statements_of(text)) {
      std::string one;
      for (const auto& w : words_of(s)) one += (one.empty() ? "" : " ") + w;
      f.statements.push_back(one);
    }
    return f;
  }
  // The statement's words before its "=", in lower case: what another statement of the same
  // kind and object shares ("method", "file markets", "shock p_pop").
  static std::string key(const std::string& s) {
    std::string k;
    for (const auto& w : words_of(s)) {
      if (w == "=" || w == ";") break;
      k += (k.empty() ? "" : " ") + lower(w);
    }
    return k;
  }
  static std::string first(const std::string& s) {
    const auto w = words_of(s);
    return w.empty() ? std::string() : lower(w[0]);
  }
  std::ptrdiff_t find(const std::function<bool(const std::string&)>& f) const {
    const auto it = std::find_if(statements.begin(), statements.end(), f);
    return it == statements.end() ? -1 : it - statements.begin();
  }
  void erase_if(const std::function<bool(const std::string&)>& f) {
    statements.erase(std::remove_if(statements.begin(), statements.end(), f), statements.end());
  }
  std::string text() const {
    std::string t;
    for (const auto& s : statements) t += s + "\n";
    return t;
  }
};

// Puts a statement in its place in the Command file.
void place(command_file& f, const std::string& s) {
  const std::string first = command_file::first(s), key = command_file::key(s);
  const auto rest = f.find([](const std::string& t) { return command_file::first(t) == "rest"; });
  auto insert_at = [&](std::ptrdiff_t at) {
    f.statements.insert(f.statements.begin() + (at < 0 ? static_cast<std::ptrdiff_t>(f.statements.size()) : at), s);
  };
  if (first == "exogenous" || first == "endogenous") {
    // The components it names leave the closure's other statements.
    const auto named = words_of(s);
    for (auto& t : f.statements) {
      const std::string tf = command_file::first(t);
      if (tf != "exogenous" && tf != "endogenous") continue;
      std::string kept;
      for (const auto& w : words_of(t))
        if (std::find(named.begin() + 1, named.end() - 1, w) == named.end() - 1) kept += (kept.empty() ? "" : " ") + w;
      t = kept;
    }
    insert_at(rest);
  } else if (first == "take" || first == "use" || first == "modify") {
    // A closure from an earlier run's file in place of the closure's statements.
    const auto at = f.find([](const std::string& t) { return command_file::first(t) == "exogenous"; });
    f.statements[static_cast<std::size_t>(at)] = s;
    f.erase_if([](const std::string& t) {
      const std::string tf = command_file::first(t);
      return tf == "exogenous" || tf == "endogenous" || tf == "rest";
    });
  } else if (first == "swap") {
    insert_at(rest < 0 ? -1 : rest + 1);
  } else if (first == "homogeneity") {
    // An automated homogeneity simulation brings its own shocks.
    f.erase_if([](const std::string& t) { return command_file::first(t) == "shock"; });
    insert_at(-1);
  } else if (first == "final_level" || first == "change" || first == "percent_change") {
    // A shock given another way, in place of the shock to the same variable.
    const std::string variable = lower(words_of(s)[1]);
    const auto at = f.find([&](const std::string& t) { return command_file::key(t) == "shock " + variable; });
    if (at >= 0) f.statements[static_cast<std::size_t>(at)] = s;
    else insert_at(-1);
  } else {
    const auto at = f.find([&](const std::string& t) { return command_file::key(t) == key; });
    if (at >= 0) f.statements[static_cast<std::size_t>(at)] = s;
    else insert_at(-1);
  }
}

// The examples that need a multi-step method (their statements are read only then).
bool needs_multistep(const std::string& example) {
  for (const char* k : {"automatic accuracy", "accuracy ", "minimum subinterval", "intermediate file",
                        "extrapolation accuracy", "xac-retained"})
    if (lower(example).rfind(k, 0) == 0) return true;
  return false;
}

const fs::path examples_dir = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
std::string binary() { return (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(); }

void copy_examples(const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(examples_dir))
    fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

// One thread for each run's OpenMP loops and BLAS: the runs go four at a time, and idle threads
// that wait for work would take the cores from the other runs.
struct one_thread_each {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  one_thread_each() {
    for (const char* v : {"OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) {
      const char* old = std::getenv(v);
      saved.emplace_back(v, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(v, "1", 1);
    }
  }
  ~one_thread_each() {
    for (const auto& [v, old] : saved) {
      if (old) ::setenv(v.c_str(), old->c_str(), 1);
      else ::unsetenv(v.c_str());
    }
  }
};

struct outcome {
  int row = 0;
  std::string example, refusal, cmf, why;  // why: "" when the run ended as the page says
};

class StatementExamples : public vz::test::VzTest {
 protected:
  // The files that the examples name from an earlier run: base.sl4 and base.en4, written by the
  // kit's Johansen run in the folder of every example.
  void earlier_run(const fs::path& folder) {
    command_file f = command_file::read(examples_dir / "johansen.cmf");
    place(f, "solution file = base.sl4 ;");
    place(f, "save environment file base.en4 ;");
    std::ofstream(folder / "base.cmf") << f.text();
    vz::test::run_options o;
    o.workdir = folder;
    const auto r = vz::test::run_program(binary(), {"-cmf", "base.cmf", "-los", "base.log"}, o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_TRUE(fs::exists(folder / "base.sl4") && fs::exists(folder / "base.en4"));
  }

  // Runs the example in a folder of its own, in the kit's Command file `base` (by default the one
  // its statements need), and says how it ended against what the page says. A shock-like example
  // must leave the results in the model's domain (no domain warning).
  static outcome run_example(const page_row& r, const fs::path& folder, std::string base = {}) {
    outcome o{r.number, r.example, refusal_of(r), {}, {}};
    if (base.empty()) base = needs_multistep(r.example) ? "gragg.cmf" : "johansen.cmf";
    command_file f = command_file::read(examples_dir / base);
    const auto statements = statements_of(r.example);
    for (const auto& s : statements) place(f, s);
    o.cmf = f.text();
    std::ofstream(folder / "example.cmf") << o.cmf;
    // The lines of the example's statements in the file written.
    std::vector<int> lines;
    for (const auto& s : statements)
      lines.push_back(static_cast<int>(
          std::find(f.statements.begin(), f.statements.end(), s) - f.statements.begin() + 1));
    // A LOG statement needs a run that the command line gives no LOG.
    const bool own_log = command_file::first(r.example) == "log";
    vz::test::run_options ro;
    ro.workdir = folder;
    const auto run = vz::test::run_program(
        binary(), own_log ? std::vector<std::string>{"-cmf", "example.cmf"}
                          : std::vector<std::string>{"-cmf", "example.cmf", "-los", "example.log"},
        ro);
    std::ostringstream why;
    if (o.refusal.empty()) {
      if (run.exit_code != 0) why << "exit " << run.exit_code << ": " << run.err << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
      else if (shock_like(r) && run.err.find("outside the model's domain") != std::string::npos)
        why << "under " << base << " the results are outside the model's domain: " << run.err;
    } else if (run.exit_code != 1) {
      why << "exit " << run.exit_code << " where the page says the run stops with \"" << o.refusal << "\"";
    } else if (run.err.find("(" + o.refusal + ")") == std::string::npos) {
      why << "refused otherwise than the page says (\"" << o.refusal << "\"): " << run.err;
    } else {
      bool named = false;
      for (const int l : lines)
        named = named || run.err.find("Command file 'example.cmf', line " + std::to_string(l) + ":") != std::string::npos;
      if (!named) why << "the refusal does not name the example's line: " << run.err;
    }
    o.why = why.str();
    return o;
  }
};

TEST_F(StatementExamples, EveryExampleRunsOrIsRefusedAsThePageSays) {
  const auto rows = statement_rows(slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "statements.md"));
  ASSERT_GT(rows.size(), 100u);
  const one_thread_each threads;
  const fs::path base = dir() / "base";
  copy_examples(base);
  earlier_run(base);
  // Every example where it belongs, and each shock-like one under Gragg's method too.
  struct job {
    page_row row;
    std::string cmf;  // "" where the example's statements place it
  };
  std::vector<job> jobs;
  for (const auto& r : rows) {
    jobs.push_back({r, {}});
    if (shock_like(r)) jobs.push_back({r, "gragg.cmf"});
  }
  // Each run in a copy of the folder; four runs at a time.
  std::vector<outcome> outcomes(jobs.size());
  std::size_t next = 0;
  constexpr std::size_t at_once = 4;
  while (next < jobs.size()) {
    std::vector<std::future<outcome>> runs;
    for (std::size_t k = 0; k < at_once && next < jobs.size(); ++k, ++next) {
      const job& j = jobs[next];
      const fs::path folder = dir() / ("row" + std::to_string(j.row.number) + (j.cmf.empty() ? "" : "-gragg"));
      fs::create_directories(folder);
      for (const auto& e : fs::directory_iterator(base))
        if (e.is_regular_file()) fs::copy_file(e.path(), folder / e.path().filename());
      runs.push_back(std::async(std::launch::async, [j, folder] { return run_example(j.row, folder, j.cmf); }));
    }
    for (std::size_t k = 0; k < runs.size(); ++k) outcomes[next - runs.size() + k] = runs[k].get();
  }
  std::size_t refused = 0, under_gragg = 0;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const outcome& o = outcomes[k];
    refused += o.refusal.empty() || !jobs[k].cmf.empty() ? 0 : 1;
    under_gragg += jobs[k].cmf.empty() ? 0 : 1;
    EXPECT_TRUE(o.why.empty()) << "statement " << o.row << ", example `" << o.example << "`"
                               << (jobs[k].cmf.empty() ? "" : " under gragg.cmf") << ": " << o.why
                               << "\nThe Command file:\n" << o.cmf;
  }
  // The statements that the page says are refused: NSC, NSE, BCV file, NWT.
  EXPECT_EQ(refused, 4u);
  // shock, ashock, tshock and the final_level family at least.
  EXPECT_GE(under_gragg, 4u);
}

// Each refusal that the page names for a case of a statement ("refused with "E-..."") is what a
// run of that case ends with: exit 1 and the message. The cases are the test's own; every refusal
// of the page must have one.
TEST_F(StatementExamples, EveryRefusalOfACaseIsTheRunsOwn) {
  const auto rows = statement_rows(slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "statements.md"));
  struct refusal_case {
    const char* message;
    const char* cmf;  // the kit's Command file it starts from
    std::vector<std::string> place;
    std::vector<std::string> erase;  // the first words of the statements left out
    bool keep_shocks = false;        // the statements placed at the end, the shocks kept
  };
  const std::vector<refusal_case> cases = {
      {"E-Number of steps not specified", "gragg.cmf", {}, {"steps"}},
      {"E-SSL/SUP incompatible with more than one subinterval", "gragg.cmf", {"SSL = all ;"}, {}},
      {"E-AVC/SLC/UDC problem", "johansen.cmf", {"AVC file = yes ;"}, {}},
      {"E-Johansen and auto accuracy inconsistent", "johansen.cmf", {"automatic accuracy = yes ;"}, {}},
      {"E-Unexpected number of steps specified", "gragg.cmf", {"automatic accuracy = yes ;", "steps = 2 4 ;"}, {}},
      {"E-Subinterval/steps problem", "gragg.cmf", {"steps = 2 ;"}, {}},
      {"E-Normal shocks not allowed with auto homo sim", "johansen.cmf", {"homogeneity simulation = nominal ;"}, {},
       true},
      {"E-Unexpected number of threads", "johansen.cmf", {"threads = 0 ;"}, {}},
      {"E-Aut acc and SUP,SSL incompatible", "autoacc.cmf", {"SUP = last ;"}, {}},
      {"E-Log command invalid", "johansen.cmf", {"log file = other.log ;"}, {}},  // the run is given -los
  };
  std::vector<std::string> on_page;
  for (const auto& r : rows)
    for (const auto& m : case_refusals_of(r))
      if (std::find(on_page.begin(), on_page.end(), m) == on_page.end()) on_page.push_back(m);
  ASSERT_FALSE(on_page.empty());
  for (const auto& m : on_page)
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const refusal_case& c) { return m == c.message; }))
        << "the page names \"" << m << "\" and the test has no case of it";
  const one_thread_each threads;
  copy_examples(dir());
  vz::test::run_options o;
  o.workdir = dir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_NE(std::find(on_page.begin(), on_page.end(), std::string(c.message)), on_page.end())
        << "the page no longer names it";
    command_file f = command_file::read(examples_dir / c.cmf);
    for (const auto& e : c.erase)
      f.erase_if([&](const std::string& t) { return command_file::first(t) == e; });
    for (const auto& s : c.place) {
      if (c.keep_shocks) f.statements.push_back(s);
      else place(f, s);
    }
    std::ofstream(dir() / "case.cmf") << f.text();
    const auto r = vz::test::run_program(binary(), {"-cmf", "case.cmf", "-los", "case.log"}, o);
    EXPECT_EQ(r.exit_code, 1) << f.text();
    EXPECT_NE(r.err.find(std::string("(") + c.message + ")"), std::string::npos) << r.err << "\n" << f.text();
  }
}

// The defaults the page gives are those a run takes: the LOG of a run under automatic accuracy
// with none of the statements gives them back.
TEST_F(StatementExamples, TheDefaultsOfThePageAreTheRunsOwn) {
  const auto rows = statement_rows(slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "statements.md"));
  auto fallback = [&](const std::string& statement) {
    for (const auto& r : rows)
      if (r.statement == statement) return r.fallback;
    ADD_FAILURE() << statement;
    return std::string();
  };
  copy_examples(dir());
  command_file f = command_file::read(examples_dir / "gragg.cmf");
  f.erase_if([](const std::string& t) {
    const std::string k = command_file::first(t);
    return k == "steps" || k == "subintervals";
  });
  place(f, "automatic accuracy = yes ;");
  std::ofstream(dir() / "defaults.cmf") << f.text();
  vz::test::run_options o;
  o.workdir = dir();
  const auto r = vz::test::run_program(binary(), {"-cmf", "defaults.cmf", "-los", "defaults.log"}, o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string log = slurp_file(dir() / "defaults.log");
  // The number that follows a text of the LOG, and the one that follows a label in the page's cell.
  auto logged = [&](const std::string& text) {
    const auto at = log.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? NAN : std::strtod(log.c_str() + at + text.size(), nullptr);
  };
  auto paged = [](const std::string& cell, const std::string& label) {
    const auto at = cell.find(label);
    EXPECT_NE(at, std::string::npos) << cell << " has no " << label;
    return at == std::string::npos ? NAN : std::strtod(cell.c_str() + at + label.size(), nullptr);
  };
  const std::string accuracy = fallback("accuracy figures|percent|criterion = * ;");
  EXPECT_EQ(paged(accuracy, "figures "), logged("(Using default accuracy figures value of "));
  EXPECT_EQ(paged(accuracy, "percent "), logged("(Using default accuracy percent value of "));
  EXPECT_NE(log.find("(Using default accuracy criterion DATA.)"), std::string::npos);
  EXPECT_NE(accuracy.find("criterion data"), std::string::npos) << accuracy;
  const std::string subinterval = fallback("minimum subinterval length|fails = * ;");
  EXPECT_FLOAT_EQ(static_cast<float>(paged(subinterval, "length ")),
                  static_cast<float>(logged("(Using default minimum subinterval length of ")));
  EXPECT_NE(log.find("(Will STOP - the default - if minimum subinterval length fails.)"), std::string::npos);
  EXPECT_NE(subinterval.find("fails stop"), std::string::npos) << subinterval;
  EXPECT_EQ(paged(fallback("subintervals = * ;"), "("), logged("(Setting "));
  EXPECT_NE(log.find("(Extrapolating from 2, 4 and 6-step solutions.)"), std::string::npos);
  EXPECT_NE(fallback("steps = ... ;").find("2 4 6 under automatic accuracy"), std::string::npos);
  EXPECT_FLOAT_EQ(static_cast<float>(paged(fallback("Harwell parameter = * ;"), "")),
                  static_cast<float>(logged("(Value of Harwell parameter U to be used is ")));
  EXPECT_EQ(paged(fallback("VZLUSearchDepth = * ;"), ""), logged(" Search depth for LU is set to "));
  EXPECT_FLOAT_EQ(static_cast<float>(paged(fallback("VZLUEpsColFilter = * ;"), "")),
                  static_cast<float>(logged(" Column Filter threshold is set to ")));
  EXPECT_FLOAT_EQ(static_cast<float>(paged(fallback("VZLUHarwellReuseU = * ;"), "")),
                  static_cast<float>(logged(" Harwell parameter for reuse is set to ")));
}

}  // namespace VZ_TEST_FILE
}  // namespace
