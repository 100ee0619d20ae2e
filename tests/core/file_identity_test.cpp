// Two names are one file when they are: the same path however spelled (".", "..", links on the
// way and at the name), the same existing file (hard links), or the same name in one folder that
// two paths reach (a bind mount: device and inode of the folder, which no resolution of the path
// unifies). Names of other files, one letter's case among them on a case-sensitive disk, are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_identity.hpp"
#include "support/scratch_mount.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace id = vz::file_identity;

class FileIdentity : public vz::test::VzTest {};

bool one(const std::string& a, const std::string& b, bool case_sensitive = true) {
  return id::same(id::of(a, case_sensitive), id::of(b, case_sensitive));
}

TEST_F(FileIdentity, SpellingsLinksAndHardLinksOfOneFile) {
  fs::create_directories("deep/sub");
  fs::create_directory_symlink("deep/sub", "lnk");
  fs::create_symlink("x.upd", "l2");
  fs::create_symlink("l2", "l1");  // a chain of links to x.upd, which is not there
  std::ofstream("old.har") << "data";
  fs::create_hard_link("old.har", "deep/hard.har");
  const std::string abs = fs::current_path().string();
  struct Case {
    std::string a, b;
    bool one;
  };
  const std::vector<Case> cases = {
      {"x.upd", "./x.upd", true},
      {"x.upd", "lnk/../../x.upd", true},  // lnk is deep/sub: two folders up is here
      {"x.upd", "deep/sub/../../x.upd", true},
      {"x.upd", abs + "/x.upd", true},
      {"x.upd", "l1", true},
      {"old.har", "deep/hard.har", true},
      {"old.har", "lnk/../hard.har", true},
      {"x.upd", "x.upd   ", true},
      {"x.upd", "X.upd", false},
      {"x.upd", "deep/x.upd", false},
      {"x.upd", "lnk/../x.upd", false},  // that is deep/x.upd
      {"old.har", "old.har.har", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(one(c.a, c.b), c.one);
    EXPECT_EQ(one(c.b, c.a), c.one);
  }
  // Where file names are not case-sensitive, case does not count.
  EXPECT_TRUE(one("BASE.en4", "base.en4", false));
  EXPECT_FALSE(one("BASE.en4", "base.en4", true));
  EXPECT_FALSE(one("", "x.upd"));
}

// A folder bound to another (mount --bind real view): view/x.upd and real/x.upd are one file,
// whether or not it exists yet, though no resolution of their paths makes them one.
TEST_F(FileIdentity, AFolderSeenThroughABindMountIsOneFolder) {
  fs::create_directories("real");
  const vz::test::bind_mount m(fs::current_path() / "real", fs::current_path() / "view");
  if (!m.mounted()) GTEST_SKIP() << "needs the right to mount (bind)";
  ASSERT_NE(fs::canonical("view"), fs::canonical("real")) << "the paths are two";
  EXPECT_TRUE(one("view/x.upd", "real/x.upd"));  // a new file: by the folder and the name
  EXPECT_FALSE(one("view/x.upd", "real/y.upd"));
  std::ofstream("real/x.upd") << "earlier";
  EXPECT_TRUE(one("view/x.upd", "real/x.upd"));  // an existing file: by the file
  const id::id before = id::of("view/new.upd");
  std::ofstream("real/new.upd") << "made since";
  EXPECT_TRUE(id::same(before, id::of("real/new.upd"))) << "a name taken before the file was made";
  fs::create_directories("real/sub");
  EXPECT_TRUE(one("view/sub/../x.upd", "real/x.upd"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
