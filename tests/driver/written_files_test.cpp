// No file a run writes is a file it reads, whatever names it. Made from the pages' own rows: every
// statement that writes a file (docs/statements.md, "Statements that write a file") and every
// start-up word that writes one (docs/runs.md, "Start-up words that write a file") names, in turn,
// each kind of file a run reads (the Command file, a data file, a shock file, the program's binary
// and its .axs and .axt files, the Stored-input file, the Environment, LU and Solution file the
// closure is taken from), plainly and as `lnk/../..` before it, in a run of each program's Johansen
// example, as separate processes. Each such run ends with exit 1 before its first pass, with every
// input byte for byte as it was and nothing new but its LOG; the refusal is the run's record of its
// files ("E-New file would replace an input file"), the LOG's own ("E-LOG file would replace a file
// that is not a LOG"), or, for the few pairs named below, an earlier check that refuses the name.
// A row added to a page is covered by this test as it stands. A kind of input that a row cannot
// name (its name does not end with the suffix the run puts on the file) is shown as such.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "support/page_rows.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;



// The text of each `code` span of a cell, with &lt; and &gt; put back.
std::vector<std::string> code_spans(const std::string& cell) {
  std::vector<std::string> spans;
  for (std::size_t a = cell.find('`'); a != std::string::npos;) {
    const std::size_t b = cell.find('`', a + 1);
    if (b == std::string::npos) break;
    std::string s = cell.substr(a + 1, b - a - 1);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}})
      for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) s.replace(at, from.size(), to);
    spans.push_back(s);
    a = cell.find('`', b + 1);
  }
  return spans;
}

// A file that a row of a page says the run writes.
struct written {
  std::string row;    // the row's statement or word, for messages and the table
  std::string what;   // "the Solution file"
  std::string names;  // statements, or start-up words, with "{}" for the name
  std::string with;   // statements the start-up words need
  bool words = false;
  std::string suffix;  // what the run puts on the name ("" for none)
  bool always = false;  // put on whatever the name ends with
  bool fixed = false;   // the suffix is the whole name, in the folder the run starts in
};

// The rows of the table that follows the heading, of `n` cells each.
std::vector<std::vector<std::string>> table_after(const std::string& page, const std::string& heading, std::size_t n) {
  std::vector<std::vector<std::string>> rows;
  const std::size_t at = page.find("\n" + heading + "\n");
  EXPECT_NE(at, std::string::npos) << heading;
  if (at == std::string::npos) return rows;
  std::istringstream in(page.substr(at + heading.size() + 2));
  bool in_table = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("#", 0) == 0) break;  // the next heading
    const auto c = vz::test::page_cells(l);
    if (c.size() != n) {
      if (in_table) break;
      continue;
    }
    in_table = true;
    if (c[0] == "---" || c[0] == "#" || c[0] == "word") continue;  // the table's head
    rows.push_back(c);
  }
  return rows;
}

// The name rule of a row's last cell: the suffix is its last code span. A file named after the
// Solution file ("the Solution file's name without its `.sl4` ..., followed by `.xac`") is written
// by the row's statements with the stem given as the Solution file's name, as a name the row puts
// its suffix on whatever it ends with.
void read_rule(const std::string& cell, written& w) {
  const auto spans = code_spans(cell);
  w.suffix = spans.empty() ? std::string() : spans.back();
  const bool after_solution = cell.rfind("the Solution file's name without its `.sl4`", 0) == 0;
  EXPECT_TRUE(!after_solution || (spans.size() == 2 && spans[0] == ".sl4")) << cell;
  w.always = !w.suffix.empty() && (after_solution || (cell.find("without its") == std::string::npos &&
                                                       cell.find("where it does not end with it") == std::string::npos));
  EXPECT_TRUE(spans.empty() == (cell == "the name given")) << cell;
  w.fixed = spans.size() == 1 && cell == "`" + spans[0] + "`, in the folder the run starts in";
}

std::vector<written> files_written() {
  std::vector<written> all;
  const std::string statements = slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "statements.md");
  for (const auto& c : table_after(statements, "## Statements that write a file", 5)) {
    written w;
    w.row = code_spans(c[1]).empty() ? c[1] : code_spans(c[1])[0];
    w.what = c[2];
    const auto names = code_spans(c[3]);
    EXPECT_EQ(names.size(), 1U) << c[3];
    if (names.empty()) continue;
    w.names = names[0];
    read_rule(c[4], w);
    all.push_back(w);
  }
  const std::string runs = slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "runs.md");
  for (const auto& c : table_after(runs, "### Start-up words that write a file", 4)) {
    written w;
    w.row = code_spans(c[0]).empty() ? c[0] : code_spans(c[0])[0];
    w.what = c[1];
    w.words = true;
    const auto names = code_spans(c[2]);
    EXPECT_FALSE(names.empty()) << c[2];
    if (names.empty()) continue;
    w.names = names[0];
    if (names.size() > 1) w.with = names[1];
    read_rule(c[3], w);
    all.push_back(w);
  }
  return all;
}

// The kinds of file a run reads, and the name each has in a case: its stem, and its suffix where
// the row puts none on the name.
enum class input { command, data, shock, binary, axs, axt, stored, environment, lu, solution };
constexpr input inputs[] = {input::command, input::data,   input::shock,       input::binary, input::axs,
                            input::axt,     input::stored, input::environment, input::lu,     input::solution};
const char* kind_name(input k) {
  switch (k) {
    case input::command: return "Command file";
    case input::data: return "data file";
    case input::shock: return "shock file";
    case input::binary: return "program";
    case input::axs: return ".axs";
    case input::axt: return ".axt";
    case input::stored: return "Stored-input file";
    case input::environment: return "Environment file read";
    case input::lu: return "LU file read";
    case input::solution: return "Solution file read";
  }
  return "?";
}

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The statements of a text ("a ; b ;": two), comments left out.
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

// A statement's words before its "=", in lower case: what another statement of the same kind and
// object shares ("method", "file sets", "shock p_pop").
std::string key(const std::string& st) {
  std::string k;
  for (auto w : words_of(st)) {
    if (w == "=" || w == ";") break;
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    k += (k.empty() ? "" : " ") + w;
  }
  return k;
}

// Puts each statement in the place of the one of its key, or at the end.
void merge(std::vector<std::string>& into, const std::string& text) {
  for (const auto& st : statements_of(text)) {
    const auto at = std::find_if(into.begin(), into.end(), [&](const std::string& s) { return key(s) == key(st); });
    if (at != into.end()) {
      *at = st;
    } else {
      into.push_back(st);
    }
  }
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

void link_or_copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

// The names of the files that are not as they were: changed, gone or new ("" when none).
std::string changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string d;
  for (const auto& [n, bytes] : before) {
    const auto at = after.find(n);
    if (at == after.end()) d += " gone: " + n;
    else if (at->second != bytes) d += " changed: " + n;
  }
  for (const auto& [n, bytes] : after)
    if (before.count(n) == 0) d += " new: " + n;
  return d;
}

// How a case ended, for the table: refused by the run's record of its files (R), by the LOG's own
// check (L), by an earlier check that the test names (E); "-" where the row cannot name the input.
struct outcome {
  char mark = '?';
};

class WrittenFiles : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  fs::path built(const std::string& file) const { return fs::path(VZ_MODELS_BINARY_DIR) / name() / file; }
  fs::path base() const { return dir() / "base"; }

  void SetUp() override {
    VzTest::SetUp();
    fs::create_directories(base() / "prog");
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"))
      if (e.path().extension() != ".cmf") fs::copy_file(e.path(), base() / e.path().filename());
    johansen = replaced(slurp_file(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples" / "johansen.cmf"), "<cmf>",
                        "case") +
               "\nsolution file = case ;\n";
    // The closure files a case takes its closure from: saved by a first run.
    std::ofstream(base() / "mk.cmf") << replaced(johansen, "solution file = case ;", "solution file = base ;")
                                     << "save environment file base ;\nsave LU file base ;\n";
    const auto r = vz::test::run_program(built(name()).string(), {"-cmf", "mk.cmf", "-los", "mk.log"}, {base(), 60.0});
    ASSERT_EQ(r.exit_code, 0) << slurp_file(base() / "mk.log");
    for (const char* f : {"base.en4", "base.lu4", "base.sl4"}) ASSERT_TRUE(fs::is_regular_file(base() / f)) << f;
    for (const auto& e : fs::directory_iterator(base())) {
      const std::string f = e.path().filename().string(), ext = e.path().extension().string();
      if (e.is_regular_file() && f != "base.en4" && f != "base.lu4" && f != "base.sl4" && ext != ".har" && ext != ".sti")
        fs::remove(e.path());
    }
  }

  // The program under the name prog/<file> in the base folder, with its auxiliary files beside it
  // (made once for each name).
  fs::path program(const std::string& file) {
    const fs::path p = base() / "prog" / file;
    if (!fs::exists(p)) {
      link_or_copy(built(name()), p);
      link_or_copy(built(name() + ".axs"), p.string() + ".axs");
      link_or_copy(built(name() + ".axt"), p.string() + ".axt");
    }
    return p;
  }

  // The name a kind of input has in a case of a row: the suffix the row puts on its file (or its
  // own suffix when the row puts none). "" when the row cannot name it.
  std::string target(input k, const written& w) const {
    const std::string& s = w.suffix;
    // A file of a name of its own can be only a file of the run's folder named so.
    if (w.fixed)
      return k == input::command || k == input::data || k == input::shock || k == input::stored ? s : std::string();
    // A homogeneity simulation brings its own shocks: it reads no shock file.
    if (k == input::shock && w.names.find("homogeneity simulation") != std::string::npos) return {};
    auto stem = [&](const std::string& st, const std::string& own) { return st + (s.empty() ? own : s); };
    switch (k) {
      case input::command: return stem("case", ".cmf");
      case input::data: return stem("sets", ".har");
      case input::shock: return stem("shocks", ".har");
      case input::binary: return "prog/" + name() + s;
      case input::axs: return s.empty() ? "prog/" + name() + ".axs" : std::string();
      case input::axt: return s.empty() ? "prog/" + name() + ".axt" : std::string();
      case input::stored: return stem("answers", ".sti");
      case input::environment: return s.empty() || s == ".en4" ? "base.en4" : std::string();
      case input::lu: return s.empty() || s == ".lu4" ? "base.lu4" : std::string();
      case input::solution: return s.empty() || s == ".sl4" ? "base.sl4" : std::string();
    }
    return {};
  }

  // One case: the row's file named as the input k, spelled plainly or through lnk/../..
  outcome run_case(const written& w, input k, bool through_link, int number) {
    const std::string t = target(k, w);
    if (t.empty()) return {'-'};
    const std::string label = w.row + " [" + w.names + "] as the " + kind_name(k) + " " + t +
                              (through_link ? " (through lnk/../..)" : "");
    SCOPED_TRACE(label);
    const fs::path c = dir() / ("case" + std::to_string(number));
    fs::create_directories(c / "prog");
    fs::create_directories(c / "deep" / "sub");
    fs::create_directory_symlink("deep/sub", c / "lnk");
    for (const auto& e : fs::directory_iterator(base()))
      if (e.is_regular_file()) fs::copy_file(e.path(), c / e.path().filename());
    // The program, under the name the input takes when it is the program.
    const std::string prog_name = k == input::binary ? t.substr(5) : name();
    const fs::path from = program(prog_name);
    for (const std::string ext : {"", ".axs", ".axt"})
      link_or_copy(from.string() + ext, c / "prog" / (prog_name + ext));

    std::vector<std::string> st = statements_of(johansen);
    if (k == input::data) {
      if (t != "sets.har") fs::copy_file(c / "sets.har", c / t);
      merge(st, "file SETS = " + t + " ;");
    } else if (k == input::shock) {
      if (t != "shocks.har") fs::copy_file(c / "shocks.har", c / t);
      merge(st, "shock p_POP = file " + t + " header \"SHK1\" ;");
    } else if (k == input::environment || k == input::lu || k == input::solution) {
      st.erase(std::remove_if(st.begin(), st.end(),
                              [](const std::string& s) { return s.rfind("exogenous", 0) == 0 || s.rfind("rest", 0) == 0; }),
               st.end());
      st.push_back(std::string("take closure from ") +
                   (k == input::environment ? "environment" : k == input::lu ? "LU" : "solution") + " file " + t + " ;");
    }
    std::string arg = w.always && !w.fixed ? t.substr(0, t.size() - w.suffix.size()) : t;
    if (through_link) arg = "lnk/../../" + arg;
    std::vector<std::string> words;
    if (w.words) {
      words = words_of(replaced(w.names, "{}", arg));
      merge(st, replaced(w.with, "{}", arg));
    } else {
      merge(st, replaced(w.names, "{}", arg));
    }
    // A homogeneity simulation brings its own shocks: a shock statement with it is refused.
    if (w.names.find("homogeneity simulation") != std::string::npos)
      st.erase(std::remove_if(st.begin(), st.end(), [](const std::string& x) { return x.rfind("shock ", 0) == 0; }),
               st.end());
    const std::string cmf = k == input::command ? t : "case.cmf";
    {
      std::ofstream out(c / cmf, std::ios::binary);
      for (const auto& s : st) out << s << "\n";
    }
    std::vector<std::string> args;
    if (k == input::stored) {
      std::ofstream(c / t, std::ios::binary) << "bpr\ncmf\ncase.cmf\n\n";
      args = {"-sti", t};
    } else {
      args = {"-cmf", cmf};
    }
    const bool log_row = w.what == "the LOG file";
    if (!log_row) args.insert(args.end(), {"-los", "case.log"});
    args.insert(args.end(), words.begin(), words.end());

    // Every input as it stands: the program by its file (a run that wrote over it in place would
    // change the base folder's program too, which the test compares at its end), the rest by bytes.
    std::map<std::string, std::string> before = vz::test::folder_snapshot(c);
    std::map<std::string, ino_t> programs;
    for (const auto& e : fs::directory_iterator(c / "prog")) {
      struct stat s{};
      ::stat(e.path().c_str(), &s);
      programs[e.path().filename().string()] = s.st_ino;
    }
    const auto r = vz::test::run_program((c / "prog" / prog_name).string(), args, {c, 60.0});
    EXPECT_FALSE(r.timed_out);
    // A run whose LOG is refused writes what it printed on the terminal, or, silent (-los, -lon), into
    // the temporary log that stood in for the LOG (vzxx1.log), which it keeps as its LOG.
    const bool stand_in = log_row && fs::is_regular_file(c / "vzxx1.log");
    const std::string log = !log_row ? slurp_file(c / "case.log") : stand_in ? slurp_file(c / "vzxx1.log") : r.out;
    const std::string tail = log.substr(log.size() > 2500 ? log.size() - 2500 : 0);
    EXPECT_EQ(r.exit_code, 1) << tail << r.err;
    EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("preliminary pass"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("fatal error"), std::string::npos) << "an internal error";
    if (!log_row || w.names.rfind("-los", 0) == 0 || w.names.rfind("-lon", 0) == 0) {
      EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0U) << r.err;
    }
    // Every input as it was, and nothing new but the LOG.
    auto after = vz::test::folder_snapshot(c);
    after.erase("case.log");
    if (stand_in) after.erase("vzxx1.log");
    EXPECT_EQ(changes(before, after), "");
    for (const std::string& n : vz::test::names_in(c))
      EXPECT_TRUE(before.count(n) == 1 || n == "case.log" || (stand_in && n == "vzxx1.log") || n == "prog" ||
                  n == "deep" || n == "lnk")
          << "new: " << n;
    for (const auto& [file, ino] : programs) {
      struct stat s{};
      EXPECT_EQ(::stat((c / "prog" / file).c_str(), &s), 0) << file;
      EXPECT_EQ(s.st_ino, ino) << file << " replaced";
    }
    EXPECT_EQ(vz::test::names_in(c / "prog").size(), programs.size());
    fs::remove_all(c);

    const std::string said = log + r.err;
    if (said.find("(E-New file would replace an input file)") != std::string::npos ||
        said.find("(E-Two files of the run would be one file)") != std::string::npos)
      return {'R'};
    if (said.find("(E-LOG file would replace a file that is not a LOG)") != std::string::npos) return {'L'};
    // The pairs that an earlier check refuses, before the run's record of its files is asked.
    struct earlier {
      std::string names;
      input kind;
      std::string error;
    };
    const earlier known[] = {
        // An updated file over an original data file, and a new data file named like an old one.
        {"updated file MARKETS = {} ;", input::data, "(E-Update file name same as orig file name)"},
        {"xfile (new) out1 \"{}\" ; xtransfer unread from file MARKETS to file out1 ;", input::data,
         "(E-File name conflict)"},
        // The new Command file is written before the Command file is recorded, and the Command
        // file is open then; the program's own words need -cmf.
        {"-newcmf={} -p1=10", input::command, "(E-New file is open as an input file)"},
        {"-newcmf={} -p1=10", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-udc", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-deb=101", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-deb=224", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-deb=54", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-deb=248", input::stored, "Options on command line allowed only if also have \"-cmf\""},
        {"-deb=259", input::stored, "Options on command line allowed only if also have \"-cmf\""},
    };
    for (const earlier& e : known)
      if (e.names == w.names && e.kind == k && said.find(e.error) != std::string::npos) return {'E'};
    ADD_FAILURE() << "refused otherwise: " << r.err << tail;
    return {'?'};
  }

  std::string johansen;
};

TEST_P(WrittenFiles, NoFileARunWritesIsAFileItReads) {
  const std::vector<written> rows = files_written();
  // Both pages have rows: the statements' table and the start-up words' table.
  ASSERT_GE(std::count_if(rows.begin(), rows.end(), [](const written& w) { return !w.words; }), 34);
  ASSERT_GE(std::count_if(rows.begin(), rows.end(), [](const written& w) { return w.words; }), 8);
  std::ostringstream table;
  table << name() << ": R refused by the run's record of its files, L by the LOG's check, E by an earlier check, "
        << "- not nameable (plain / through lnk/../..)\n";
  table << "| file written by |";
  for (const input k : inputs) table << " " << kind_name(k) << " |";
  table << "\n";
  int number = 0, runs = 0;
  for (const written& w : rows) {
    table << "| `" << w.names << "` |";
    for (const input k : inputs) {
      const outcome plain = run_case(w, k, false, ++number);
      const outcome linked = run_case(w, k, true, ++number);
      runs += plain.mark != '-' ? 2 : 0;
      table << " " << plain.mark << " / " << linked.mark << " |";
    }
    table << "\n";
  }
  std::cout << table.str() << runs << " runs\n";
  // The program the cases ran is still the one built.
  for (const auto& e : fs::directory_iterator(base() / "prog")) {
    const std::string file = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    const fs::path original = built(ext == ".axs" || ext == ".axt" ? name() + ext : name());
    EXPECT_TRUE(slurp_file(e.path()) == slurp_file(original)) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WrittenFiles,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
