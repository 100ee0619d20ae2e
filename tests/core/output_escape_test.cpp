// The output routines read their in-text escapes as two backslashes and a letter ("\\\\n" in
// C++ source is a line break). A text holding one backslash before the letter ("\\n" in the
// source) is printed as it stands, a backslash and an n, so no string of the library may hold
// one: the scan below reads every string literal of lib/ and reports such a sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

bool identifier_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The values of the string literals of a C++ source text (comments and character literals
// skipped). Literals that follow one another with only blanks or comments between them are one
// value, as the compiler joins them. A backslash escape of the source gives its character: "\\"
// one backslash, "\n" a newline, "\"" a quote; any other escape gives a character that is
// neither a backslash nor a letter.
std::vector<std::string> literal_values(const std::string& src) {
  std::vector<std::string> values;
  bool joining = false;  // only blanks or comments since the last literal
  std::size_t i = 0;
  const std::size_t n = src.size();
  auto add = [&](std::string v) {
    if (joining) {
      values.back() += v;
    } else {
      values.push_back(std::move(v));
    }
    joining = true;
  };
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < n && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t e = src.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else if (src[i] == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !identifier_char(src[i - 1]))) {
      const std::size_t open = src.find('(', i);
      if (open == std::string::npos) break;
      const std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t e = src.find(delim, open);
      const std::size_t end = e == std::string::npos ? n : e;
      add(src.substr(open + 1, end - open - 1));
      i = e == std::string::npos ? n : e + delim.size();
    } else if (src[i] == '"' || src[i] == '\'') {
      const char q = src[i++];
      std::string v;
      while (i < n && src[i] != q) {
        if (src[i] == '\\' && i + 1 < n) {
          const char c = src[i + 1];
          v += c == '\\' ? '\\' : c == 'n' ? '\n' : c == '"' || c == '\'' ? c : '?';
          i += 2;
        } else {
          v += src[i++];
        }
      }
      ++i;
      if (q == '"') {
        add(std::move(v));
      } else {
        joining = false;
      }
    } else {
      if (src[i] != ' ' && src[i] != '\t' && src[i] != '\n' && src[i] != '\r') joining = false;
      ++i;
    }
  }
  return values;
}

// The places in a text where one backslash, alone, stands before a letter of the output
// routines' escapes (n, b, f, t or %). Two backslashes are the escape itself and three a
// backslash written on purpose; neither is reported.
std::vector<std::string> lone_escapes(std::string_view text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < text.size() && text[i + run] == '\\') ++run;
    const std::size_t after = i + run;
    if (run == 1 && after < text.size() && std::string_view("nbft%").find(text[after]) != std::string_view::npos) {
      const std::size_t from = i >= 20 ? i - 20 : 0;
      found.emplace_back(text.substr(from, after + 21 - from));
    }
    i = after;
  }
  return found;
}

std::size_t faults_in(const std::string& src) {
  std::size_t count = 0;
  for (const std::string& v : literal_values(src)) count += lone_escapes(v).size();
  return count;
}

TEST(OutputEscapes, ScannerFindsEveryLoneBackslashEscape) {
  struct row {
    const char* source;
    std::size_t faults;
  };
  const std::vector<row> rows = {
      {R"(out("\\n There is no header");)", 1},
      {R"(out(" file \\b" + name + "\\b at header");)", 2},
      {R"(out("a\\nb\\nc");)", 2},
      {R"(out("ends with a break\\n");)", 1},
      {R"(out("\\t tab \\f page \\% per cent");)", 3},
      {R"(out("first piece \\"
              "n of the next");)", 1},
      {R"(out("first piece \\" /* a comment */ "n");)", 1},
      {"out(R\"x(one \\n in a raw string)x\");", 1},
      // Not faults:
      {R"(out("\\\\n There is no header");)", 0},
      {R"(out("line one\\\\nline two\\\\b");)", 0},
      {R"(out("a backslash and n on purpose: \\\\\\n");)", 0},
      {R"(write_terminal(text + "\n");)", 0},
      {R"(const char c = '\\'; out("n");)", 0},
      {R"(out("path a\\c\\d");)", 0},
      {R"(out("ends with one \\", n);)", 0},
      {R"(// out("\\n in a comment")
          int x;)", 0},
      {R"(/* out("\\n in a comment") */ int y;)", 0},
      {"out(R\"(two \\\\n in a raw string)\");", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(faults_in(r.source), r.faults);
  }
}

TEST(OutputEscapes, NoLibraryStringHoldsALoneBackslashEscape) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  const fs::path dir = root / "lib";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::size_t scanned = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file()) continue;
    if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc" && ext != ".c") continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    ++scanned;
    for (const std::string& v : literal_values(ss.str())) {
      for (const std::string& at : lone_escapes(v)) {
        ADD_FAILURE() << e.path() << ": one backslash before an escape letter (write two) in \"" << at
                      << "\"";
      }
    }
  }
  EXPECT_GT(scanned, 20u);  // the tree was found and read
}

}  // namespace VZ_TEST_FILE
}  // namespace
