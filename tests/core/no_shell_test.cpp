// No part of the code base hands anything to a shell: no call of system or popen, no exec of a
// program, no shell named as the program to start. Programs start through posix_spawn with an
// argument vector only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

// Splits C++ source into code (comments and literals blanked) and the text of its string
// literals.
void split_source(const std::string& src, std::string& code, std::string& literals) {
  code.clear();
  literals.clear();
  std::size_t i = 0;
  const std::size_t n = src.size();
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < n && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t e = src.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
      code += ' ';
    } else if (src[i] == 'R' && i + 1 < n && src[i + 1] == '"') {
      const std::size_t open = src.find('(', i);
      const std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t e = src.find(delim, open);
      const std::size_t end = e == std::string::npos ? n : e;
      literals += src.substr(open + 1, end - open - 1) + "\n";
      i = e == std::string::npos ? n : e + delim.size();
      code += "\"\"";
    } else if (src[i] == '"' || src[i] == '\'') {
      const char q = src[i++];
      std::string lit;
      while (i < n && src[i] != q) {
        if (src[i] == '\\' && i + 1 < n) lit += src[i++];
        lit += src[i++];
      }
      ++i;
      if (q == '"') literals += lit + "\n";
      code += "\"\"";
    } else {
      code += src[i++];
    }
  }
}

// The ways of reaching a shell found in one source text.
std::vector<std::string> shell_uses(const std::string& src) {
  std::string code, literals;
  split_source(src, code, literals);
  static const std::regex calls(
      R"((^|[^A-Za-z0-9_])(system|popen|_popen|wordexp|execl|execlp|execle|execv|execvp|execvpe|execve|fexecve)\s*\()");
  // "cmd" counts as the Windows shell alone or before its /c or /k switch, so that a message
  // that merely begins with the word ("cmd has to be ...") is not taken for one.
  static const std::regex shells(
      R"((^|[/\\])(sh|bash|dash|zsh|ksh|csh|cmd\.exe)(\s|$)|(^|[/\\])cmd(\s+/[cCkK]|$))");
  std::vector<std::string> found;
  for (std::sregex_iterator it(code.begin(), code.end(), calls), end; it != end; ++it) {
    found.push_back((*it)[2].str() + "(");
  }
  std::istringstream lines(literals);
  std::string lit;
  while (std::getline(lines, lit)) {
    if (std::regex_search(lit, shells)) found.push_back("\"" + lit + "\"");
  }
  return found;
}

TEST(NoShell, ScannerFindsEveryWayToAShell) {
  struct row {
    const char* source;
    std::size_t uses;
  };
  const std::vector<row> rows = {
      {"int r = system(cmd.c_str());", 1},
      {"std::system(\"copy a b\");", 1},
      {"FILE* f = popen(\"ls\", \"r\");", 1},
      {"execvp(argv[0], argv.data());", 1},
      {"execl(\"/bin/true\", \"true\", nullptr);", 1},
      {"posix_spawn(&pid, \"/bin/sh\", nullptr, nullptr, argv, environ);", 1},
      {"const char* prog = \"cmd.exe\";", 1},
      {"spawn(\"bash\", {\"-c\", text});", 1},
      {"const char* c = \"cmd /c del x\";", 1},
      {"const char* c = \"cmd\";", 1},
      // Not calls of a shell:
      {"std::filesystem::copy_file(a, b);", 0},
      {"auto s = vz::os::system_name();", 0},
      {"operating_system(x); my_popen_count = 2;", 0},
      {"// system(\"old way\") is gone\nint x;", 0},
      {"/* popen(\"ls\") */ int y;", 0},
      {"const char* t = \"see system(3)\";", 0},
      {"posix_spawn(&pid, \"/bin/true\", nullptr, nullptr, argv, environ);", 0},
      {"msg = \"finish\";", 0},
      {"msg = \"cmd has to be --trace=info_level\";", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(shell_uses(r.source).size(), r.uses);
  }
}

TEST(NoShell, NoSourceReachesAShell) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  const fs::path self = fs::weakly_canonical(fs::path(__FILE__));
  std::size_t scanned = 0;
  for (const char* folder : {"lib", "models", "tools", "bench", "tests"}) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file()) continue;
      if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc" && ext != ".c") continue;
      if (fs::weakly_canonical(e.path()) == self) continue;  // this scanner's own fixtures
      std::ifstream f(e.path(), std::ios::binary);
      std::ostringstream ss;
      ss << f.rdbuf();
      ++scanned;
      for (const std::string& use : shell_uses(ss.str())) {
        ADD_FAILURE() << e.path() << " reaches a shell through " << use;
      }
    }
  }
  EXPECT_GT(scanned, 20u);  // the tree was found and read
}

}  // namespace VZ_TEST_FILE
}  // namespace
