// The list of the files a run writes (core/written_files.hpp) holds every file the programs make:
// each kit example of both programs, each row of the list and each job is run in this process with
// the file gate recording every name put to it, and every such name must be a name of a row, by
// the row's rule, in that run (the names the run's statements and words give, its Command file's
// and its Solution file's name). A name outside every row fails the test, whichever writer made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_gate.hpp"
#include "core/os_seam.hpp"
#include "core/state.hpp"
#include "core/written_files.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "simulation/homogeneity_check.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace wf = written_files;
using vz::test::slurp_file;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ends_with_ci(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == lower(std::string(tail));
}

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The statements of a text ("a ; b ;": two), comments left out, blanks between words made one.
std::vector<std::string> statements_of(const std::string& text) {
  std::vector<std::string> s;
  std::string cur;
  bool quoted = false;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    for (const char c : l.substr(0, l.find('!'))) {
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) {
        std::string one;
        for (const auto& w : words_of(cur)) one += (one.empty() ? "" : " ") + w;
        if (!one.empty()) s.push_back(one + " ;");
        cur.clear();
      } else {
        cur += c;
      }
    }
    cur += ' ';
  }
  return s;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The word of a pattern that takes the name: "{}", "\"{}\"", "-newcmf={}", "{}.sl4" ...; the name
// is the word less what stands around "{}" there.
std::optional<std::string> capture(const std::string& pattern, const std::string& word) {
  const std::size_t at = pattern.find("{}");
  if (at == std::string::npos) return std::nullopt;
  const std::string before = pattern.substr(0, at), after = pattern.substr(at + 2);
  if (word.size() < before.size() + after.size()) return std::nullopt;
  if (lower(word.substr(0, before.size())) != lower(before)) return std::nullopt;
  if (lower(word.substr(word.size() - after.size())) != lower(after)) return std::nullopt;
  return word.substr(before.size(), word.size() - before.size() - after.size());
}

// A word of a pattern that any word matches: a logical name or a name of the model, in capitals,
// or a word in angle brackets ("<second>").
bool any_word(const std::string& w) {
  if (w.size() > 2 && w.front() == '<' && w.back() == '>') return true;
  return std::any_of(w.begin(), w.end(), [](unsigned char c) { return std::isupper(c); }) &&
         std::none_of(w.begin(), w.end(), [](unsigned char c) { return std::islower(c); });
}

// The names a sequence of words (a statement's, or the command line's) gives where the pattern
// has "{}".
std::vector<std::string> given_by(const std::vector<std::string>& pattern, const std::vector<std::string>& words) {
  std::vector<std::string> names;
  if (pattern.empty() || words.size() < pattern.size()) return names;
  for (std::size_t start = 0; start + pattern.size() <= words.size(); ++start) {
    std::optional<std::string> name;
    bool match = true;
    for (std::size_t k = 0; k < pattern.size() && match; ++k) {
      const std::string& p = pattern[k];
      const std::string& w = words[start + k];
      if (const auto c = capture(p, w)) {
        name = c;
      } else if (p.find("{}") != std::string::npos) {
        match = false;
      } else {
        match = lower(p) == lower(w) || any_word(p);
      }
    }
    if (match && name) names.push_back(*name);
  }
  return names;
}

// What a run was given: its Command file's statements, its command line, its folder.
struct run_given {
  std::string cmf_stem;  // the Command file's name less ".cmf" ("" for a job)
  std::vector<std::string> statements;
  std::vector<std::string> args;
  fs::path folder;
  std::vector<std::string> answers;  // the lines of its answers: the Stored-input file's, then those typed
};

// The Solution file's name less ".sl4": the name given in a "solution file" statement, or the
// Command file's.
std::string solution_stem(const run_given& g) {
  std::string stem = g.cmf_stem;
  for (const auto& st : g.statements)
    for (const auto& n : given_by({"solution", "file", "=", "{}", ";"}, words_of(st))) stem = n;
  if (ends_with_ci(stem, ".sl4")) stem.resize(stem.size() - 4);
  return stem;
}

fs::path full(const fs::path& folder, const std::string& name) { return (folder / name).lexically_normal(); }

// Whether a file name is the name of a rule's name, where each part in angle brackets of the rule's
// name stands for any characters of one name ("-<subinterval>.uc8").
bool same_name(const fs::path& seen, const fs::path& rule) {
  if (rule.string().find('<') == std::string::npos) return seen == rule;
  std::string re;
  bool inside = false;
  for (const char c : rule.string()) {
    if (c == '<') {
      inside = true;
      re += "[^/]*";
    } else if (c == '>') {
      inside = false;
    } else if (!inside) {
      re += std::string_view(".^$|()[]*+?{}\\").find(c) == std::string_view::npos ? std::string(1, c)
                                                                                     : std::string("\\") + c;
    }
  }
  return std::regex_match(seen.string(), std::regex(re));
}

// Whether the file or folder `seen` is a name of the row in the run.
bool of_row(const wf::written_file& r, const fs::path& seen, const run_given& g) {
  const std::string suffix(r.suffix);
  // The names given where the row's statements (in the Command file) or words (on the command
  // line) have "{}".
  std::vector<std::string> given;
  const bool statements = r.by == wf::writer::statement || r.by == wf::writer::servant;
  auto take = [&](const std::string& text, bool in_command_file) {
    for (const auto& part : statements_of(text)) {
      if (part.find("{}") == std::string::npos) continue;
      const auto pattern = words_of(part.substr(0, part.size() - 2));
      if (in_command_file) {
        for (const auto& st : g.statements)
          for (const auto& n : given_by(pattern, words_of(st.substr(0, st.size() - 2)))) given.push_back(n);
      } else {
        for (const auto& n : given_by(pattern, g.args)) given.push_back(n);
      }
    }
  };
  if (r.by == wf::writer::option) {
    // The name is the answer after the option's own line.
    auto trimmed = [](const std::string& l) {
      const auto first = l.find_first_not_of(' '), last = l.find_last_not_of(' ');
      return first == std::string::npos ? std::string() : l.substr(first, last - first + 1);
    };
    for (std::size_t k = 0; k + 1 < g.answers.size(); ++k)
      if (lower(trimmed(g.answers[k])) == r.source) given.push_back(trimmed(g.answers[k + 1]));
  } else {
    take(std::string(r.names) + (statements ? "" : " ;"), statements);
  }
  take(std::string(r.with), true);
  auto is = [&](const std::string& name) { return same_name(seen, full(g.folder, name)); };
  switch (r.rule) {
    case wf::name_rule::command: return !g.cmf_stem.empty() && is(g.cmf_stem + suffix);
    case wf::name_rule::temporary: {
      const std::string f = seen.filename().string();
      return seen.parent_path() == fs::temp_directory_path().lexically_normal() && f.size() > suffix.size() &&
             f.rfind("vz", 0) == 0 && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    case wf::name_rule::fixed: return is(suffix);
    case wf::name_rule::solution: {
      const std::string stem = solution_stem(g);
      if (is(stem + suffix)) return true;
      // A servant's folder where one of that name stands already: the name followed by -2, -3 ...
      const std::string f = seen.filename().string(), want = fs::path(stem + suffix).filename().string();
      return r.by == wf::writer::servant && f.size() > want.size() + 1 && f.rfind(want + "-", 0) == 0 &&
             seen.parent_path() == full(g.folder, stem + suffix).parent_path();
    }
    case wf::name_rule::in_folder: {
      if (seen.filename().string().rfind(suffix, 0) != 0) return false;
      // In the folder the servant's word gives, or in a servant's folder that its master made.
      if (r.source.starts_with("-servant"))
        return std::any_of(given.begin(), given.end(),
                           [&](const std::string& n) { return seen.parent_path() == full(g.folder, n); });
      const fs::path stem = full(g.folder, solution_stem(g) + "-ms");
      const std::string parent = seen.parent_path().filename().string();
      return seen.parent_path().parent_path() == stem.parent_path() &&
             parent.rfind(stem.filename().string(), 0) == 0;
    }
    default: break;
  }
  for (const auto& n : given) {
    std::string name = n;
    switch (r.rule) {
      case wf::name_rule::replaced:
        if (ends_with_ci(name, suffix)) name.resize(name.size() - suffix.size());
        name += suffix;
        break;
      case wf::name_rule::added:
        if (!ends_with_ci(name, suffix)) name += suffix;
        break;
      case wf::name_rule::always: name += suffix; break;
      case wf::name_rule::answer: {
        std::istringstream in(slurp_file(full(g.folder, n)));
        std::string l;
        for (int k = 0; k < r.line && std::getline(in, l);) ++k;
        const auto first = l.find_first_not_of(' '), last = l.find_last_not_of(' ');
        name = (first == std::string::npos ? std::string() : l.substr(first, last - first + 1)) + suffix;
        break;
      }
      default: break;
    }
    if (is(name)) return true;
  }
  // The Solution file of a run that names none: the Command file's name with ".sl4".
  return r.by == wf::writer::statement && r.rule == wf::name_rule::replaced && suffix == ".sl4" && given.empty() &&
         !g.cmf_stem.empty() && is(solution_stem(g) + suffix);
}

// A statement's words before its "=", in lower case: what another statement of the same kind and
// object shares ("method", "updated file markets").
std::string key(const std::string& st) {
  std::string k;
  for (auto w : words_of(st)) {
    if (w == "=" || w == ";") break;
    k += (k.empty() ? "" : " ") + lower(w);
  }
  return k;
}

// The statements of a Command file's text with each of more in the place of the one of its key, or
// at the end.
std::string merged(const std::string& text, const std::string& more) {
  std::vector<std::string> into = statements_of(text);
  for (const auto& st : statements_of(more)) {
    const auto at = std::find_if(into.begin(), into.end(), [&](const std::string& s) { return key(s) == key(st); });
    if (at != into.end()) {
      *at = st;
    } else {
      into.push_back(st);
    }
  }
  std::string t;
  for (const auto& st : into) t += st + "\n";
  return t;
}

// The rows that no run of the kit's models can make: the torn system of debug switch 259 needs a
// tear case that fits the model's matrix, and none of the cases fits these models (the tearing's
// own test, tests/lu/tearing_test.cpp, records its files at the gate).
bool no_kit_run_makes(const wf::written_file& r) { return r.by == wf::writer::debug_switch && r.names == "-deb=259"; }

class GateRecord : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  fs::path built(const std::string& file) const { return fs::path(VZ_MODELS_BINARY_DIR) / name() / file; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }

  void SetUp() override {
    VzTest::SetUp();
    const std::string program = built(name()).string();
    vz::os::current().running_program = [program] { return program; };
    for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), dir() / e.path().filename());
  }

  // Runs the program in this process with the gate recording; the names it asked about, each as a
  // full path (folders given relative to the run's folder).
  std::vector<fs::path> recorded(const std::vector<std::string>& args, int& code) {
    vz::state::reset_all();
    const std::string program = built(name()).string();
    vz::os::current().running_program = [program] { return program; };
    // The processor clock goes on, as a real one does, by a millisecond each time it is read: the
    // times the trace (--trace=) works out come to something.
    vz::os::current().cpu_seconds = [this] { return fake_cpu += 0.001; };
    // The jobs of the homogeneity check are the program's own binary, not this test's.
    homogeneity::set_program_finder([program] { return program; });
    // They run as processes of their own, waited for on the real clock (this test's clocks are its own).
    homogeneity::set_job_runner([](const homogeneity::job& j) {
      const std::vector<std::string> args(j.argv.begin() + 1, j.argv.end());
      return vz::test::run_program(j.argv[0], args, {j.workdir.empty() ? fs::current_path() : fs::path(j.workdir), 60.0})
          .exit_code;
    });
    std::vector<vz::file_gate::asked> asked;
    vz::file_gate::record(&asked);
    code = exit_code_of([&] { vz::run_model_program(*GetParam(), args); });
    vz::file_gate::record(nullptr);
    std::vector<fs::path> names;
    for (const auto& a : asked) names.push_back(full(dir(), std::string(a.name.substr(0, a.name.find_last_not_of(' ') + 1))));
    return names;
  }

  // The names of the run outside every row (a line each, "" when none).
  static std::string outside(const std::vector<fs::path>& names, const run_given& g) {
    std::string bad;
    for (const auto& n : names) {
      const auto rows = wf::all();
      if (std::none_of(rows.begin(), rows.end(), [&](const wf::written_file& r) { return of_row(r, n, g); }))
        bad += "\n  " + n.string();
    }
    return bad;
  }

  // Runs a Command file (the text given, under the name given) with the words given; checks every
  // name recorded, and that the row given (if one is) has a name among them. The number of names,
  // for the caller to see the run made some.
  std::size_t check_run(const std::string& cmf, const std::string& text, std::vector<std::string> words, int want,
                        const wf::written_file* row = nullptr, const std::string& sti = {},
                        const std::vector<std::string>& typed = {}) {
    std::string stem = cmf.substr(0, cmf.size() - 4);
    // A new Command file (-newcmf=) is the run's Command file.
    for (const auto& w : words)
      if (w.rfind("-newcmf=", 0) == 0) stem = ends_with_ci(w, ".cmf") ? w.substr(8, w.size() - 12) : w.substr(8);
    write_file(cmf, text);
    // Answers of a Stored-input file take the Command file from there; typed ones, from the terminal.
    std::vector<std::string> args{"-cmf", cmf}, answers;
    if (!sti.empty() || !typed.empty()) args.clear();
    if (!sti.empty()) {
      write_file("answers.sti", sti);
      args = {"-sti", "answers.sti"};
      std::istringstream in(sti);
      for (std::string l; std::getline(in, l);) answers.push_back(l);
    }
    answers.insert(answers.end(), typed.begin(), typed.end());
    if (!typed.empty()) feed_terminal(typed);
    args.insert(args.end(), words.begin(), words.end());
    int code = -1;
    const auto names = recorded(args, code);
    std::string said = out() + err();
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
      if (words[k] == "-los" || words[k] == "-lon" || words[k] == "-log") said += slurp_file(dir() / words[k + 1]);
    EXPECT_EQ(code, want) << said.substr(said.size() > 3000 ? said.size() - 3000 : 0);
    run_given g{stem, statements_of(replaced(text, "<cmf>", stem)), args, dir(), answers};
    EXPECT_EQ(outside(names, g), "") << "names no row of the list of the files a run writes holds";
    for (const auto& n : names)
      for (const auto& r : wf::all())
        if (of_row(r, n, g)) seen.insert(&r);
    if (row != nullptr)
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const fs::path& n) { return of_row(*row, n, g); }))
          << "the run made no file of its row";
    clear_output();
    return names.size();
  }

  // The rows of which the runs so far made a file.
  std::set<const wf::written_file*> seen;
};

TEST_P(GateRecord, EveryNameAKitExampleMakesIsARowsName) {
  int runs = 0;
  for (const auto& e : fs::directory_iterator(examples())) {
    if (e.path().extension() != ".cmf") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string cmf = e.path().filename().string();
    EXPECT_GT(check_run(cmf, slurp_file(e.path()), {"-los", cmf.substr(0, cmf.size() - 4) + ".log"}, 0), 1U);
    ++runs;
  }
  EXPECT_GE(runs, 5);
}

TEST_P(GateRecord, EveryNameARowMakesIsARowsName) {
  const std::string johansen = slurp_file(examples() / "johansen.cmf");
  int number = 0;
  for (const wf::written_file& r : wf::all()) {
    // The jobs below; the servant's own files in the servants' rows; the work files in every run.
    if (r.by == wf::writer::job || r.by == wf::writer::run || r.rule == wf::name_rule::in_folder ||
        no_kit_run_makes(r))
      continue;
    SCOPED_TRACE(std::string(r.source) + " [" + std::string(r.names) + "]");
    const std::string given = "given" + std::to_string(++number);
    if (r.by == wf::writer::option) {
      // The option and the name on lines of their own: of a Stored-input file, or, for the option
      // that adds to an incomplete one, typed at the terminal with the rest in that file.
      const std::string rest = "cmf\ncase.cmf\n\n";
      if (r.source == "asi") {
        write_file(given, rest);
        check_run("case.cmf", johansen, {"-los", "case.log"}, 0, &r, {}, {"asi", given});
      } else {
        if (r.source == "dro" || r.source == "dre") write_file(given, "to go\n");
        check_run("case.cmf", johansen, {"-los", "case.log"}, 0, &r,
                  "bpr\n" + std::string(r.source) + "\n" + given + "\n" + rest);
      }
      continue;
    }
    std::string text = johansen;
    std::vector<std::string> words{"-los", "case.log"};
    const std::string names = replaced(std::string(r.names), "{}", given);
    if (r.by == wf::writer::statement || r.by == wf::writer::servant) {
      text = merged(text, names);
    } else {
      for (const auto& w : words_of(names)) words.push_back(w);
      text = merged(text, replaced(std::string(r.with), "{}", given));
    }
    // The row's LOG is the run's only LOG.
    if (names.rfind("-lo", 0) == 0 || names.rfind("log ", 0) == 0) words.erase(words.begin(), words.begin() + 2);
    // A homogeneity simulation brings its own shocks.
    if (names.find("homogeneity simulation") != std::string::npos) text = replaced(text, "shock p_POP = uniform 10 ;\n", "");
    check_run("case.cmf", text, words, 0, &r);
  }
  // The work files of the subtotals of a run over subintervals.
  {
    SCOPED_TRACE("subtotals over subintervals");
    check_run("case.cmf",
              merged(johansen, "method = gragg ; steps = 2 4 6 ; subintervals = 2 ; subtotal p_POP = population ;"),
              {"-los", "case.log"}, 0);
  }
  // Between them, the runs made a file of every row but the jobs' (run on their own below), the
  // servants' own (made by the servants' processes, which this process does not record) and the
  // tearing's.
  for (const wf::written_file& r : wf::all())
    EXPECT_TRUE(r.by == wf::writer::job || r.source.starts_with("-servant") || no_kit_run_makes(r) ||
                seen.count(&r) == 1)
        << "no run made " << r.what << " (" << r.suffix << ")";
}

TEST_P(GateRecord, EveryNameAJobMakesIsARowsName) {
  // A homogeneity simulation of the example: its Solution file, the values file and the
  // Stored-input file of the job that makes the expected Solution file; the files its jobs made go,
  // so that the jobs may make them again.
  const std::string text = replaced(slurp_file(examples() / "johansen.cmf"), "shock p_POP = uniform 10 ;", "") +
                           "\nhomogeneity simulation = real ;\n";
  ASSERT_GT(check_run("homo.cmf", text, {"-los", "homo.log"}, 0), 1U);
  for (const char* f : {"homo.sl4", "homo-rhomo.val", "homo-rhomo-vantil2.sti"})
    ASSERT_TRUE(fs::is_regular_file(dir() / f)) << f;
  for (const char* f : {"homo-rhomo-expected.sl4", "homo-rhomo-vantil2.log", "homo.sol", "homo-sl4-sol.cmh"})
    EXPECT_TRUE(fs::remove(dir() / f)) << f;
  const std::vector<std::vector<std::string>> jobs = {
      {"-job", "vantil2b", "-sti", "homo-rhomo-vantil2.sti"},
      {"-job", "raftun", "homo", "-homo"},
      {"-job", "vergle", "homo.sl4", "homo-rhomo-expected.sl4", "-sol"},
  };
  for (const auto& args : jobs) {
    SCOPED_TRACE(args[1]);
    int code = -1;
    const auto names = recorded(args, code);
    EXPECT_EQ(code, 0) << out();
    EXPECT_FALSE(names.empty());
    run_given g{"", {}, args, dir()};
    EXPECT_EQ(outside(names, g), "");
    clear_output();
  }
  for (const char* f : {"homo-rhomo-expected.sl4", "homo-rhomo-vantil2.log", "homo.sol", "homo-sl4-sol.cmh"})
    EXPECT_TRUE(fs::is_regular_file(dir() / f)) << f;
}

// The test holds: a name that no row gives fails it.
TEST(GateRecordRule, ANameOutsideEveryRowIsFound) {
  const fs::path here = fs::current_path();
  const run_given g{"case", statements_of("solution file = sim ;\nupdated file MARKETS = up.har ;\n"),
                    {"-cmf", "case.cmf", "-los", "case.log", "--trace=1"}, here,
                    {"bpr", "rpt", " r.txt ", "dre", "gone.txt", "cmf", "case.cmf"}};
  auto in_rows = [&](const std::string& n) {
    const auto rows = wf::all();
    return std::any_of(rows.begin(), rows.end(), [&](const wf::written_file& r) { return of_row(r, full(here, n), g); });
  };
  for (const char* n : {"sim.sl4", "up.har", "case.log", "test.callgraph", "sim.aal", "sim-rhomo.val", "sim-ms2",
                        "r.txt", "gone.txt"})
    EXPECT_TRUE(in_rows(n)) << n;
  for (const char* n : {"case.sl4", "other.har", "sim.xyz", "up.har.bak", "sub/up.har", "case.callgraph", "rpt",
                        "case.cmf", "bpr"})
    EXPECT_FALSE(in_rows(n)) << n;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, GateRecord,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
