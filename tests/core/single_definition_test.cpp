// One definition of each thing in the library: the variables of a module table (a namespace's
// inline variables that hold state) are declared in one header, and a routine is defined once.
// A lower layer that needs part of a table declares that part as a named sub-table (an inline
// namespace of the table), not as loose variables of the table. A routine is defined twice when
// one namespace defines it in two source files, when the global namespace and another namespace
// both define it (a copy under a module's name shadows the free routine), or when a file keeps
// its own copy of the error stop or the print helper (stop, say), which termination and
// vz_output hold for everyone. No two files of the library share a name (stand-ins aside, which
// go when their subsystem is built).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text without comments, preprocessor lines and the contents of string and character
// literals (a literal becomes ""), so that braces and semicolons are those of the code.
std::string code_only(const std::string& t) {
  std::string out;
  const std::size_t n = t.size();
  std::size_t i = 0;
  bool line_start = true;
  while (i < n) {
    const char c = t[i];
    if (c == '/' && i + 1 < n && t[i + 1] == '/') {
      while (i < n && t[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      const std::size_t e = t.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
      out += ' ';
      continue;
    }
    if (c == '#' && line_start) {
      while (i < n && t[i] != '\n') {
        if (t[i] == '\\' && i + 1 < n && t[i + 1] == '\n') ++i;
        ++i;
      }
      continue;
    }
    if (c == 'R' && i + 1 < n && t[i + 1] == '"' && (i == 0 || !ident_char(t[i - 1]))) {
      const std::size_t open = t.find('(', i + 2);
      if (open != std::string::npos) {
        const std::string close = ")" + t.substr(i + 2, open - i - 2) + "\"";
        const std::size_t e = t.find(close, open);
        i = e == std::string::npos ? n : e + close.size();
        out += "\"\"";
        continue;
      }
    }
    if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(t[i - 1])) != 0))) {
      std::size_t j = i + 1;
      while (j < n && t[j] != c && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
      i = j + 1;
      out += "\"\"";
      line_start = false;
      continue;
    }
    if (c == '\n')
      line_start = true;
    else if (c != ' ' && c != '\t')
      line_start = false;
    out += c;
    ++i;
  }
  return out;
}

std::string squeeze(const std::string& s) {
  std::string r;
  bool blank = false;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      blank = !r.empty();
      continue;
    }
    if (blank) r += ' ';
    blank = false;
    r += c;
  }
  return r;
}

bool starts_with_word(const std::string& s, std::string_view w) {
  return s.size() >= w.size() && s.compare(0, w.size(), w) == 0 && (s.size() == w.size() || !ident_char(s[w.size()]));
}

bool has_word(const std::string& s, std::string_view w) {
  for (std::size_t at = s.find(w); at != std::string::npos; at = s.find(w, at + 1)) {
    const bool before = at == 0 || !ident_char(s[at - 1]);
    const bool after = at + w.size() >= s.size() || !ident_char(s[at + w.size()]);
    if (before && after) return true;
  }
  return false;
}

// The text before the first '(' or '=' that is not inside <...>, and which of the two ended it
// (0 when neither occurs).
std::string head_before(const std::string& s, char& stop_char) {
  int angle = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<')
      ++angle;
    else if (c == '>' && angle > 0)
      --angle;
    else if (angle == 0 && (c == '(' || c == '=')) {
      stop_char = c;
      return s.substr(0, i);
    }
  }
  stop_char = 0;
  return s;
}

// The trailing (possibly qualified) name of a declaration head: "std::int32_t kvmnz::eqnz" gives
// "kvmnz::eqnz"; empty when the head does not end with a name.
std::string trailing_name(std::string h) {
  while (!h.empty() && h.back() == ' ') h.pop_back();
  if (!h.empty() && h.back() == ']') {  // an array declarator
    const std::size_t open = h.rfind('[');
    h = open == std::string::npos ? std::string() : h.substr(0, open);
    while (!h.empty() && h.back() == ' ') h.pop_back();
  }
  std::size_t b = h.size();
  while (b > 0 && (ident_char(h[b - 1]) || h[b - 1] == ':' || h[b - 1] == '~')) --b;
  std::string name = h.substr(b);
  while (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) return {};
  // There must be a type in front of a declared name.
  const std::string before = squeeze(h.substr(0, b));
  if (before.empty()) return {};
  return name;
}

std::string strip_template_head(std::string s) {
  while (starts_with_word(s, "template")) {
    const std::size_t open = s.find('<');
    if (open == std::string::npos) return s;
    int depth = 0;
    std::size_t i = open;
    for (; i < s.size(); ++i) {
      if (s[i] == '<') ++depth;
      if (s[i] == '>' && --depth == 0) break;
    }
    s = squeeze(s.substr(std::min(i + 1, s.size())));
  }
  while (s.rfind("[[", 0) == 0) {
    const std::size_t e = s.find("]]");
    if (e == std::string::npos) break;
    s = squeeze(s.substr(e + 2));
  }
  return s;
}

std::string joined_scope(const std::vector<std::string>& scope) {
  std::string r;
  for (const auto& s : scope) r += (r.empty() ? "" : "::") + s;
  return r;
}

struct variable_decl {
  std::string ns, name, file;
};
struct routine_def {
  std::string scope;      // the namespaces around the definition
  std::string qualifier;  // a qualifier written in the name ("kvmnz" of "kvmnz::reset")
  std::string name, file;
  bool anonymous = false;
};

struct tree_facts {
  std::set<std::string> namespaces{""};
  std::vector<variable_decl> variables;
  std::vector<routine_def> routines;
};

// One file: its namespaces, the inline variables that hold state at namespace scope of a header,
// and the routines defined at namespace scope.
void scan_file(const std::string& rel, const std::string& text, tree_facts& facts) {
  const bool header = rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".hpp") == 0;
  const std::string code = code_only(text);
  struct level {
    bool is_namespace;
    std::string name;
  };
  std::vector<level> stack;
  std::string stmt;
  auto at_namespace_scope = [&] {
    return std::all_of(stack.begin(), stack.end(), [](const level& l) { return l.is_namespace; });
  };
  auto scope_names = [&] {
    std::vector<std::string> names;
    for (const auto& l : stack) names.push_back(l.name);
    return names;
  };
  auto anonymous = [&] {
    return std::any_of(stack.begin(), stack.end(), [](const level& l) { return l.is_namespace && l.name.empty(); });
  };
  auto variable = [&](const std::string& s) {
    if (!header || !at_namespace_scope() || anonymous() || !starts_with_word(s, "inline")) return;
    if (has_word(s, "namespace")) return;
    char stop = 0;
    const std::string head = head_before(s, stop);
    if (stop == '(') return;  // a function
    if (has_word(head, "constexpr") || has_word(head, "const") || has_word(head, "using")) return;
    const std::string name = trailing_name(head);
    if (name.empty() || name.find("::") != std::string::npos) return;
    facts.variables.push_back({joined_scope(scope_names()), name, rel});
  };
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c != '{' && c != '}' && c != ';') {
      stmt += c;
      continue;
    }
    const std::string s = squeeze(stmt);
    stmt.clear();
    if (c == ';') {
      variable(s);
      continue;
    }
    if (c == '}') {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    // An opening brace: a namespace, a variable's initialiser, a routine's body, or another block.
    std::string ns_name;
    bool is_ns = false;
    {
      const std::size_t at = s.rfind("namespace");
      if (at != std::string::npos && (at == 0 || !ident_char(s[at - 1]))) {
        std::string rest = squeeze(s.substr(at + 9));
        if (rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_:") ==
            std::string::npos) {
          is_ns = true;
          ns_name = rest;
        }
      }
    }
    if (is_ns) {
      stack.push_back({true, ns_name});
      facts.namespaces.insert(joined_scope(scope_names()));
      continue;
    }
    if (at_namespace_scope()) {
      variable(s);
      const std::string h = strip_template_head(s);
      char stop = 0;
      const std::string head = head_before(h, stop);
      const bool type_body = starts_with_word(h, "class") || starts_with_word(h, "struct") ||
                             starts_with_word(h, "enum") || starts_with_word(h, "union");
      if (stop == '(' && !type_body && !has_word(head, "operator")) {
        const std::string name = trailing_name(head);
        if (!name.empty()) {
          routine_def r;
          r.scope = joined_scope(scope_names());
          const std::size_t q = name.rfind("::");
          r.qualifier = q == std::string::npos ? std::string() : name.substr(0, q);
          r.name = q == std::string::npos ? name : name.substr(q + 2);
          r.file = rel;
          r.anonymous = anonymous();
          facts.routines.push_back(r);
        }
      }
    }
    stack.push_back({false, {}});
  }
}

bool is_source(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".hpp"; }

// The namespace a definition belongs to, or nothing when its qualifier names a class.
bool owning_namespace(const routine_def& r, const std::set<std::string>& namespaces, std::string& ns) {
  if (r.qualifier.empty()) {
    ns = r.scope;
    return true;
  }
  const std::string nested = r.scope.empty() ? r.qualifier : r.scope + "::" + r.qualifier;
  if (namespaces.count(nested) != 0) {
    ns = nested;
    return true;
  }
  if (namespaces.count(r.qualifier) != 0) {
    ns = r.qualifier;
    return true;
  }
  return false;
}

// Everything defined twice in the library of the tree at root.
std::vector<std::string> single_definition_problems(const fs::path& root) {
  tree_facts facts;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root / "lib"))
    if (e.is_regular_file() && is_source(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, std::set<std::string>> by_file_name;  // a stand-in's transient copies aside
  for (const auto& f : files) {
    const std::string text = slurp(f);
    const std::string rel = fs::relative(f, root).generic_string();
    scan_file(rel, text, facts);
    if (text.substr(0, text.find('\n')).find("STAND-IN") == std::string::npos)
      by_file_name[f.filename().string()].insert(rel);
  }

  std::vector<std::string> problems;
  for (const auto& [name, where] : by_file_name)
    if (where.size() > 1) {
      std::string r;
      for (const auto& w : where) r += (r.empty() ? "" : ", ") + w;
      problems.push_back("two files named " + name + ": " + r);
    }
  // Module tables: the headers that declare each namespace's variables.
  std::map<std::string, std::set<std::string>> table_headers;
  std::map<std::string, std::set<std::string>> variable_headers;
  for (const auto& v : facts.variables) {
    table_headers[v.ns].insert(v.file);
    variable_headers[v.ns + "::" + v.name].insert(v.file);
  }
  auto list = [](const std::set<std::string>& s) {
    std::string r;
    for (const auto& x : s) r += (r.empty() ? "" : ", ") + x;
    return r;
  };
  for (const auto& [ns, headers] : table_headers)
    if (headers.size() > 1)
      problems.push_back("variables of " + (ns.empty() ? std::string("the global namespace") : ns) + " declared in " +
                         std::to_string(headers.size()) + " headers: " + list(headers));
  for (const auto& [name, headers] : variable_headers)
    if (headers.size() > 1) problems.push_back(name + " declared in " + list(headers));

  // Routines: per name, the namespaces and the source files of each.
  std::map<std::string, std::map<std::string, std::set<std::string>>> by_name;  // name -> ns -> files
  for (const auto& r : facts.routines) {
    if (r.anonymous) {
      if (r.name == "stop" || r.name == "say")
        problems.push_back(r.file + ": a private " + r.name + " (use the one of " +
                           (r.name == "stop" ? "termination" : "vz_output") + ")");
      continue;
    }
    std::string ns;
    if (!owning_namespace(r, facts.namespaces, ns)) continue;  // a member of a class
    if ((r.name == "stop" && ns != "termination") || (r.name == "say" && ns != "vz_output"))
      problems.push_back(r.file + ": " + (ns.empty() ? "" : ns + "::") + r.name + " (use the one of " +
                         (r.name == "stop" ? "termination" : "vz_output") + ")");
    by_name[r.name][ns].insert(r.file);
  }
  for (const auto& [name, spaces] : by_name) {
    for (const auto& [ns, in_files] : spaces) {
      std::set<std::string> sources;
      for (const auto& f : in_files)
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".cpp") == 0) sources.insert(f);
      if (sources.size() > 1) problems.push_back((ns.empty() ? "" : ns + "::") + name + " defined in " + list(sources));
    }
    if (spaces.size() > 1 && spaces.count("") != 0) {
      std::set<std::string> where;
      for (const auto& [ns, in_files] : spaces)
        where.insert((ns.empty() ? "" : ns + "::") + name + " (" + list(in_files) + ")");
      problems.push_back(name + " defined both as a free routine and in a namespace: " + list(where));
    }
  }
  return problems;
}

std::string joined(const std::vector<std::string>& lines) {
  std::ostringstream s;
  for (const auto& l : lines) s << l << "\n";
  return s.str();
}

TEST(SingleDefinitions, EveryModuleTableIsInOneHeaderAndEveryRoutineIsDefinedOnce) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  ASSERT_TRUE(fs::is_directory(root / "lib")) << root;
  const std::vector<std::string> problems = single_definition_problems(root);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The check itself, on small trees of its own.
class SingleDefinitionCheck : public vz::test::VzTest {
 protected:
  void put(const std::string& name, const std::string& text) {
    fs::create_directories((dir() / name).parent_path());
    write_file(name, text);
  }
};

TEST_F(SingleDefinitionCheck, FindsSplitTablesCopiedRoutinesAndPrivateHelpers) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> problems;
  };
  const std::string table = "#pragma once\nnamespace dxinc1 {\ninline bool pgdsim = false;  // {a}\n}\n";
  const std::vector<Case> cases = {
      {"one table in one header, its routines in one source",
       {{"lib/model/dxinc1.hpp", table + "namespace dxinc1 {\nvoid reset();\n}\n"},
        {"lib/model/dxinc1.cpp", "namespace dxinc1 {\nvoid reset() { pgdsim = false; }\n}\n"}},
       {}},
      {"a table split over two layers",
       {{"lib/model/dxinc1.hpp", table},
        {"lib/command/run_areas.hpp",
         "namespace dxinc1 {\ninline std::int32_t rdtun = 0;\ninline vz::farray<char> env{vz::fdim(3)};\n}\n"}},
       {"variables of dxinc1 declared in 2 headers: lib/command/run_areas.hpp, lib/model/dxinc1.hpp"}},
      {"one variable declared twice",
       {{"lib/closure/shock_check.hpp", "namespace shsolcheck1 {\ninline bool shsolcheckfatalerror = false;\n}\n"},
        {"lib/driver/shared.hpp", "namespace shsolcheck1 {\ninline bool shsolcheckfatalerror{false};\n}\n"}},
       {"variables of shsolcheck1 declared in 2 headers: lib/closure/shock_check.hpp, lib/driver/shared.hpp",
        "shsolcheck1::shsolcheckfatalerror declared in lib/closure/shock_check.hpp, lib/driver/shared.hpp"}},
      {"a named sub-table, constants and functions in other headers",
       {{"lib/model/kxkvcom1.hpp", "namespace kxkvcom1 {\ninline std::int32_t numst = 0;\n}\n"},
        {"lib/core/clocks.hpp",
         "namespace kxkvcom1 {\ninline namespace random_seed {\ninline std::vector<int> origseedvalues;\n}\n}\n"},
        {"lib/core/more.hpp",
         "namespace kxkvcom1 {\ninline constexpr int dim = 3;\ninline const bool registered = true;\n"
         "inline void helper(std::function<void(int)> f = {}) { f(1); }\n}\n"}},
       {}},
      {"a stand-in of a built routine under the main program's namespace",
       {{"lib/closure/subtotal_statements.cpp", "void kvcsbt(bool iscmdf, int& nsubto) {\n  nsubto = 0;\n}\n"},
        {"lib/driver/solve_setup_standins.cpp",
         "namespace kvprog {\nvoid kvcsbt(bool, int& nsubto) { nsubto = 0; }\n}  // namespace kvprog\n"}},
       {"kvcsbt defined both as a free routine and in a namespace: kvcsbt (lib/closure/subtotal_statements.cpp), "
        "kvprog::kvcsbt (lib/driver/solve_setup_standins.cpp)"}},
      {"one routine defined in two sources",
       {{"lib/closure/model_identity.cpp", "void rmodel(int unit, bool known, int& versio, int fault) {}\n"},
        {"lib/command/equations_standins.cpp", "void rmodel(int unit, bool known, int& versio) {\n}\n"}},
       {"rmodel defined in lib/closure/model_identity.cpp, lib/command/equations_standins.cpp"}},
      {"overloads in a header and its source, members of classes, a reset per module",
       {{"lib/core/unit_pool.hpp", "template <std::size_t N>\nvoid vzuni2(int& u, vz::ftext<N>& d) {\n  f(d);\n}\n"},
        {"lib/core/unit_pool.cpp",
         "void vzuni2(int& u, std::string_view d) {}\nnamespace vzbas1_variables {\nvoid reset() {}\n}\n"},
        {"lib/headerarray/ha_stream.cpp",
         "namespace vz::ha {\nstruct file_stream { void read(); };\nvoid file_stream::read() {}\n"
         "std::int32_t memory_stream::read(char* b) { return 0; }\n}\nnamespace kvmnz {\nvoid reset() {}\n}\n"},
        {"lib/core/io_runtime.cpp", "namespace vz::io {\nint read(int u) { return u; }\n}\n"}},
       {}},
      {"private copies of the error stop and the print helper",
       {{"lib/output/gams_parameters.cpp",
         "namespace {\nvoid stop(std::string_view m, int code, vz::errmes_t& e) {\n  e = m;\n}\n"
         "void say(std::string_view t) { vz_output::vz_to_out('t', 0, t); }\n}  // namespace\n"},
        {"lib/command/data_files.cpp", "namespace kvoadf_detail {\nvoid stop(std::string_view m) {}\n}\n"},
        {"lib/core/termination.cpp",
         "namespace termination {\nvoid stop(std::string_view r, std::string_view m, int c, vz::errmes_t& e) {}\n}\n"},
        {"lib/core/vz_output.hpp", "namespace vz_output {\ntemplate <class... P>\nvoid say(const P&... p) {}\n}\n"}},
       {"lib/command/data_files.cpp: kvoadf_detail::stop (use the one of termination)",
        "lib/output/gams_parameters.cpp: a private stop (use the one of termination)",
        "lib/output/gams_parameters.cpp: a private say (use the one of vz_output)"}},
      {"two files of one name in two layers; stand-ins of one name",
       {{"lib/model/set_expressions.cpp", "namespace kvbas1 {\nvoid kvallsetexp() {}\n}\n"},
        {"lib/sets/set_expressions.cpp", "void kvstexp() {}\n"},
        {"lib/model/memory_planning_standins.cpp", "// STAND-IN for subsystem 16.\nvoid kvtarsz2() {}\n"},
        {"lib/sets/memory_planning_standins.cpp", "// STAND-IN for subsystem 16.\nvoid kvincp() {}\n"}},
       {"two files named set_expressions.cpp: lib/model/set_expressions.cpp, lib/sets/set_expressions.cpp"}},
      {"comments and texts do not count",
       {{"lib/model/a.hpp",
         "// namespace dxinc1 { inline bool x = false; }\nnamespace m {\n"
         "inline std::string t = \"namespace q { inline int y; } {\";\n}\n"},
        {"lib/model/b.hpp",
         "/* namespace m {\ninline int t2;\n} */\nnamespace n {\ninline char c = '{';\n}\n"
         "namespace m {\ninline std::int64_t big = 10'000'000;\n}\n"}},
       {"variables of m declared in 2 headers: lib/model/a.hpp, lib/model/b.hpp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir() / "lib");
    for (const auto& [name, text] : c.files) put(name, text);
    std::vector<std::string> got = single_definition_problems(dir());
    std::vector<std::string> want = c.problems;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << joined(got);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
