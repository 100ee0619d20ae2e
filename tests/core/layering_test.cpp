// The folders of lib/ are layers in the order of lib/LAYERS, lowest first: a file of the library
// includes only headers of its own folder or of lower ones, and so does a test suite
// tests/<folder>. Every folder of lib/ is listed in that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

// The layer order of <root>/lib/LAYERS: one folder name a line, '#' starts a comment line.
// Problems with the file itself are added to problems.
std::vector<std::string> read_layers(const fs::path& root, std::vector<std::string>& problems) {
  std::vector<std::string> layers;
  std::ifstream in(root / "lib" / "LAYERS");
  if (!in) {
    problems.push_back("lib/LAYERS: cannot be read");
    return layers;
  }
  static const std::regex name("[a-z_]+");
  std::string line;
  for (int no = 1; std::getline(in, line); ++no) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!std::regex_match(line, name)) {
      problems.push_back("lib/LAYERS:" + std::to_string(no) + ": not a folder name: \"" + line +
                         "\"");
    } else if (std::find(layers.begin(), layers.end(), line) != layers.end()) {
      problems.push_back("lib/LAYERS:" + std::to_string(no) + ": " + line + " listed twice");
    } else {
      layers.push_back(line);
    }
  }
  return layers;
}

bool is_source(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".hpp" || ext == ".cpp" || ext == ".h" || ext == ".cc" || ext == ".inc";
}

// Every include of a layer above rank in the files under dir (recursively), as
// "<file>:<line>: includes <header> (<its layer> is above <layer>)".
void check_folder(const fs::path& root, const fs::path& dir, const std::string& layer,
                  const std::map<std::string, std::size_t>& rank,
                  std::vector<std::string>& problems) {
  static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/([^"]+)\")");
  const std::size_t mine = rank.at(layer);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    for (int no = 1; std::getline(in, line); ++no) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const auto it = rank.find(m[1].str());
      if (it == rank.end() || it->second <= mine) continue;
      problems.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(no) +
                         ": includes " + m[1].str() + "/" + m[2].str() + " (" + m[1].str() +
                         " is above " + layer + ")");
    }
  }
}

// Everything wrong with the layering of the tree at root.
std::vector<std::string> layering_problems(const fs::path& root) {
  std::vector<std::string> problems;
  const std::vector<std::string> layers = read_layers(root, problems);
  std::map<std::string, std::size_t> rank;
  for (std::size_t i = 0; i < layers.size(); ++i) rank[layers[i]] = i;

  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(root / "lib"))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    if (rank.count(folder) == 0) {
      problems.push_back("lib/" + folder + ": folder missing from lib/LAYERS");
      continue;
    }
    check_folder(root, root / "lib" / folder, folder, rank, problems);
  }
  // A test suite tests/<folder> stands where its folder stands.
  if (fs::is_directory(root / "tests")) {
    for (const std::string& folder : layers) {
      const fs::path dir = root / "tests" / folder;
      if (fs::is_directory(dir)) check_folder(root, dir, folder, rank, problems);
    }
  }
  return problems;
}

std::string joined(const std::vector<std::string>& lines) {
  std::ostringstream s;
  for (const auto& l : lines) s << l << "\n";
  return s.str();
}

TEST(Layering, EveryIncludeOfTheLibraryAndItsTestsStaysAtOrBelowItsFolder) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  ASSERT_TRUE(fs::is_regular_file(root / "lib" / "LAYERS")) << root;
  const std::vector<std::string> problems = layering_problems(root);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(Layering, TheOrderStartsWithTheCoreAndEndsWithTheDriver) {
  const fs::path root = fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path();
  std::vector<std::string> problems;
  const std::vector<std::string> layers = read_layers(root, problems);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  ASSERT_FALSE(layers.empty());
  EXPECT_EQ(layers.front(), "core");
  EXPECT_EQ(layers.back(), "driver");
}

// The check itself, on small trees of its own.
class LayeringCheck : public vz::test::VzTest {
 protected:
  void put(const std::string& name, const std::string& text) {
    fs::create_directories((dir() / name).parent_path());
    write_file(name, text);
  }
};

TEST_F(LayeringCheck, FindsUpwardIncludesUnlistedFoldersAndBadLines) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> problems;
  };
  const std::string layers = "# lowest first\nlow\nmid\nhigh\n";
  const std::vector<Case> cases = {
      {"downward and same-layer includes are fine",
       {{"lib/LAYERS", layers},
        {"lib/mid/a.cpp", "#include \"mid/a.hpp\"\n#include \"low/b.hpp\"\n#include <vector>\n"},
        {"lib/high/c.hpp", "  #  include \"mid/a.hpp\"\n#include \"other/x.hpp\"\n"}},
       {}},
      {"an upward include is named by file and line",
       {{"lib/LAYERS", layers},
        {"lib/low/b.cpp", "#include \"low/b.hpp\"\n\n#include \"high/c.hpp\"\n"},
        {"lib/low/sub/d.hpp", "#include \"mid/a.hpp\" // a comment\n"}},
       {"lib/low/b.cpp:3: includes high/c.hpp (high is above low)",
        "lib/low/sub/d.hpp:1: includes mid/a.hpp (mid is above low)"}},
      {"a folder of lib/ that the order does not list",
       {{"lib/LAYERS", layers}, {"lib/extra/e.cpp", "#include \"high/c.hpp\"\n"}},
       {"lib/extra: folder missing from lib/LAYERS"}},
      {"a test suite stands where its folder stands",
       {{"lib/LAYERS", layers},
        {"lib/low/b.hpp", ""},
        {"tests/low/b_test.cpp", "#include \"support/vz_test.hpp\"\n#include \"mid/a.hpp\"\n"},
        {"tests/high/c_test.cpp", "#include \"low/b.hpp\"\n"}},
       {"tests/low/b_test.cpp:2: includes mid/a.hpp (mid is above low)"}},
      {"a bad order file",
       {{"lib/LAYERS", "low\nMid-dle\nlow\n"}, {"lib/low/b.hpp", ""}},
       {"lib/LAYERS:2: not a folder name: \"Mid-dle\"", "lib/LAYERS:3: low listed twice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir() / "lib");
    fs::remove_all(dir() / "tests");
    for (const auto& [name, text] : c.files) put(name, text);
    EXPECT_EQ(layering_problems(dir()), c.problems);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
