// The test files of a suite are compiled in batches, several files one translation unit
// (tests/CMakeLists.txt). A file joins a batch only when it says so by a line
// "namespace VZ_TEST_FILE {" and then holds all its own code in that namespace, which is a different
// name for each file of a batch: outside it, only includes, comments and the namespaces that enclose
// it; no macro left defined at its end. Then no file of a batch sees another's declarations,
// using-directives, aliases or macros. The build's batches hold exactly the files that say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

const char* const marker = "namespace VZ_TEST_FILE {";

using vz::test::slurp_file;

// The brace depth at the start of each line of src, braces in comments, string and character
// literals (raw strings among them) not counted.
std::vector<int> depth_at_lines(const std::string& src) {
  std::vector<int> at{0};
  int depth = 0;
  const std::size_t n = src.size();
  auto skip_to = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < n; ++k)
      if (src[k] == '\n') at.push_back(depth);
    return to;
  };
  std::size_t i = 0;
  while (i < n) {
    const char c = src[i];
    if (c == '\n') {
      at.push_back(depth);
      ++i;
    } else if (src.compare(i, 2, "//") == 0) {
      const std::size_t e = src.find('\n', i);
      i = e == std::string::npos ? n : e;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t e = src.find("*/", i + 2);
      i = skip_to(i, e == std::string::npos ? n : e + 2);
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      const std::size_t open = src.find('(', i + 2);
      if (open == std::string::npos) return at;
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t e = src.find(close, open + 1);
      i = skip_to(i, e == std::string::npos ? n : e + close.size());
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1]))))) {
      std::size_t k = i + 1;
      while (k < n && src[k] != c && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
      i = k + 1;
    } else {
      if (c == '{') ++depth;
      if (c == '}') --depth;
      ++i;
    }
  }
  return at;
}

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool marked(const std::string& src) {
  std::istringstream in(src);
  for (std::string line; std::getline(in, line);)
    if (line == marker) return true;
  return false;
}

// What in the text of a marked file could reach the other files of its batch, as
// "<line>: <what>"; empty when all of its own code is in its namespace VZ_TEST_FILE.
std::vector<std::string> leaks(const std::string& src) {
  std::vector<std::string> lines;
  {
    std::istringstream in(src);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::vector<int> depth = depth_at_lines(src);
  std::vector<std::string> found;
  auto say = [&](std::size_t k, const std::string& what) {
    found.push_back(std::to_string(k + 1) + ": " + what);
  };
  static const std::regex enclosing(R"(namespace( [A-Za-z_][A-Za-z_0-9:]*)? \{)");
  static const std::regex closing(R"(\}(\s*//.*)?)");
  static const std::regex define(R"(^\s*#\s*define\s+([A-Za-z_][A-Za-z_0-9]*))");
  static const std::regex undef(R"(^\s*#\s*undef\s+([A-Za-z_][A-Za-z_0-9]*))");
  std::set<std::string> defined;
  bool in_comment = false;
  int files = 0;  // VZ_TEST_FILE blocks opened
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string t = trimmed(lines[k]);
    std::smatch m;
    if (std::regex_search(lines[k], m, define)) defined.insert(m[1]);
    if (std::regex_search(lines[k], m, undef)) defined.erase(m[1]);
    // A line that starts inside a block comment, or opens one, holds no code at this depth.
    if (in_comment) {
      if (t.find("*/") != std::string::npos) in_comment = false;
      continue;
    }
    if (t.rfind("/*", 0) == 0) {
      if (t.find("*/") == std::string::npos) in_comment = true;
      continue;
    }
    const int d = k < depth.size() ? depth[k] : 0;
    if (t.empty() || t.rfind("//", 0) == 0) continue;
    if (d == 0) {
      if (t.rfind("#include", 0) == 0) continue;
      if (std::regex_match(t, enclosing)) {
        std::size_t next = k + 1;
        while (next < lines.size() && trimmed(lines[next]).empty()) ++next;
        if (next < lines.size() && lines[next] == marker) continue;
        say(k, "a namespace that does not open with " + std::string(marker));
        continue;
      }
      if (std::regex_match(t, closing)) continue;
      say(k, "outside the file's namespace: " + t);
    } else if (d == 1) {
      if (lines[k] == marker) {
        ++files;
        continue;
      }
      if (std::regex_match(t, closing)) continue;
      say(k, "outside the file's namespace: " + t);
    }
  }
  if (files == 0) found.push_back("no line \"" + std::string(marker) + "\"");
  for (const std::string& name : defined) found.push_back("macro left defined: " + name);
  return found;
}

struct leak_case {
  const char* what;
  const char* text;
  bool clean;
};

TEST(UnitBatches, AFileIsCleanOnlyWhenAllItsCodeIsInItsNamespace) {
  const leak_case cases[] = {
      {"one anonymous namespace", "#include <x>\nnamespace {\nnamespace VZ_TEST_FILE {\nint f();\n}  // namespace VZ_TEST_FILE\n}  // namespace\n", true},
      {"inside a named namespace", "namespace vz::test {\n\nnamespace VZ_TEST_FILE {\nint f();\n}\n}\n", true},
      {"two blocks", "namespace {\nnamespace VZ_TEST_FILE {\n}\n}\nnamespace {\nnamespace VZ_TEST_FILE {\n}\n}\n", true},
      {"braces in literals and comments",
       "namespace {\nnamespace VZ_TEST_FILE {\nconst char* a = \"}}\";\nchar b = '}';\n// }\n/* }\n} */\nconst char* c = R\"x(\n}\n)x\";\nint d = 1'000;\n}\n}\n", true},
      {"a macro defined and undefined", "namespace {\nnamespace VZ_TEST_FILE {\n#define M 1\n#undef M\n}\n}\n", true},
      {"a helper before the namespace", "int g();\nnamespace {\nnamespace VZ_TEST_FILE {\n}\n}\n", false},
      {"a using-directive at file scope", "using namespace std;\nnamespace {\nnamespace VZ_TEST_FILE {\n}\n}\n", false},
      {"a declaration beside the file's namespace", "namespace {\nint g();\nnamespace VZ_TEST_FILE {\n}\n}\n", false},
      {"a test after the namespace", "namespace {\nnamespace VZ_TEST_FILE {\n}\n}\nTEST(A, B) {}\n", false},
      {"a second namespace without the marker", "namespace {\nnamespace VZ_TEST_FILE {\n}\n}\nnamespace {\nint g();\n}\n", false},
      {"a macro left defined", "#define M 1\nnamespace {\nnamespace VZ_TEST_FILE {\n}\n}\n", false},
      {"no marker", "namespace {\nint g();\n}\n", false},
  };
  for (const leak_case& c : cases) {
    const std::vector<std::string> l = leaks(c.text);
    EXPECT_EQ(l.empty(), c.clean) << c.what << (l.empty() ? "" : ": " + l.front());
  }
}

// The test files under tests/, and which of them say they may join a batch.
std::set<std::string> test_files(const fs::path& root, bool only_marked) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root / "tests")) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() < 9 || name.substr(name.size() - 9) != "_test.cpp") continue;
    if (only_marked && !marked(slurp_file(e.path()))) continue;
    files.insert(fs::canonical(e.path()).string());
  }
  return files;
}

TEST(UnitBatches, EveryFileThatJoinsABatchKeepsItsCodeInItsNamespace) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  const std::set<std::string> files = test_files(root, true);
  EXPECT_GT(files.size(), 100u);
  for (const std::string& f : files) {
    for (const std::string& l : leaks(slurp_file(f)))
      ADD_FAILURE() << fs::relative(f, root).string() << ":" << l;
  }
}

// The build's batches (the unity sources CMake writes for every suite) hold the files that say so,
// and no other.
TEST(UnitBatches, TheBuildsBatchesHoldExactlyTheMarkedFiles) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  const fs::path build = fs::path(VZ_TOOLS_DIR).parent_path();
  std::set<std::string> batched;
  static const std::regex included(R"re(^#include "([^"]+)")re");
  for (const auto& e : fs::recursive_directory_iterator(build / "tests" / "CMakeFiles")) {
    if (!e.is_regular_file() || e.path().parent_path().filename() != "Unity" ||
        e.path().extension() != ".cxx")
      continue;
    std::istringstream in(slurp_file(e.path()));
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, included)) batched.insert(fs::canonical(m[1].str()).string());
    }
  }
  const std::set<std::string> marked_files = test_files(root, true);
  for (const std::string& f : marked_files)
    EXPECT_TRUE(batched.count(f)) << f << " says it joins a batch but the build compiles it alone";
  for (const std::string& f : batched)
    EXPECT_TRUE(marked_files.count(f)) << f << " is in a batch without its own namespace";
}

}  // namespace VZ_TEST_FILE
}  // namespace
