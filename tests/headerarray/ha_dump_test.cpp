// The ha_dump tool on a file holding headers of every type code and data type the writer makes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_array.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_data_write.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

extern char** environ;

namespace vz::ha::test {
namespace {

// Runs ha_dump with the arguments; returns its exit status and standard output.
int run_dump(const std::vector<std::string>& args, std::string& out) {
  const std::string prog = std::string(VZ_TOOLS_DIR) + "/ha_dump";
  const std::string of = (std::filesystem::current_path() / "dump.out").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, of.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0644);
  std::vector<char*> argv{const_cast<char*>(prog.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  out = file_bytes(of);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

class HaDump : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 65;
  vz::errmes_t e;
  template <class T>
  void reg(const std::string& h, char type, std::vector<T>& v, std::vector<std::int32_t> dims) {
    create_header_methods::data_args a;
    hview<T> view{v.data(), static_cast<std::int64_t>(v.size()), 1};
    if constexpr (std::is_same_v<T, float>) a.rdat = view;
    if constexpr (std::is_same_v<T, double>) a.ddat = view;
    if constexpr (std::is_same_v<T, std::int32_t>) a.idat = view;
    a.data_dim = dims;
    create_header_methods::set_header_data_obj(u, h, type, std::nullopt, a);
  }
};

TEST_F(HaDump, ListsEveryTypeAndPrintsValues) {
  const std::string file = (std::filesystem::current_path() / "all.har").string();
  open_har(u, file);
  const std::string strs = "usa eu  ";
  putcv(u, "CHRS", vz::text_array(strs.data(), 4, 2), 2, 1, 2, 4, "strings", e);
  std::vector<std::int32_t> iv{1, 2, 3, 4, 5, 6};
  putim(u, "INTS", iv.data(), 3, 2, 3, 2, "integers", e);
  std::vector<float> rv{1.5f, 2.5f, 0, 0, 0, 0, 0, 8};
  putrm(u, "REAL", rv.data(), 2, 4, 2, 4, "reals", e);
  reg("RL3D", 'r', rv, {2, 2, 2});
  har_data_write::write_header_to_file(u, "RL3D");
  reg("COEF", 'r', rv, {2, 4});
  std::string sub;
  create_header_methods::set_header_sname_via_hname(u, "COEF", "VAL", sub);
  create_header_methods::add_header_friend(u, "COEF", "DATA", sub);
  const std::vector<std::int32_t> addr{1, 3};
  const std::vector<std::int32_t> dims{2, 4};
  const std::vector<std::int32_t> nums{0, 0};
  create_header_methods::set_header_setel_info_via_hname(u, "COEF", {"REG", "COM"}, {"k", "u"}, "usa eu  ", 4, addr, dims,
                                                         nums, sub);
  create_header_methods::add_header_friend(u, "COEF", "DATA", sub);
  har_data_write::write_header_to_file(u, "COEF");
  std::vector<double> dv{0.25, 0.5, 0.75};
  reg("DBLE", 'd', dv, {3});
  har_data_write::write_header_to_file(u, "DBLE");
  std::vector<std::int32_t> i8(2, 7);
  reg("INT8", 'i', i8, {1, 1, 1, 1, 1, 1, 1, 2});
  har_data_write::write_header_to_file(u, "INT8");
  putcv(u, "LONG CHARACTER NAME", vz::text_array(strs.data(), 4, 2), 2, 1, 2, 4, "v3 strings", e);
  close_har(u);

  std::string out;
  ASSERT_EQ(run_dump({file}, out), 0);
  for (const char* line : {"CHRS 1C v1 FULL 2*4 \"strings\" -", "INTS 2I v1 FULL 3x2 \"integers\" -",
                           "REAL 2R v1 FULL 2x4 \"reals\" -", "RL3D RL v1 SPSE 2x2x2x1x1x1x1 \"\" -",
                           "COEF RE v1 SPSE 2x4 \"\" REG(k) COM(u)", "DBLE d v3 FULL 3 \"\" -",
                           "INT8 i v3 FULL 1x1x1x1x1x1x1x2 \"\" -", "LONG CHARACTER NAME c v3 FULL 2*4 \"v3 strings\" -"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  ASSERT_EQ(run_dump({file, "real"}, out), 0);
  EXPECT_EQ(out, "(1,1) 1.5\n(2,1) 2.5\n(1,2) 0\n(2,2) 0\n(1,3) 0\n(2,3) 0\n(1,4) 0\n(2,4) 8\n");
  ASSERT_EQ(run_dump({file, "CHRS"}, out), 0);
  EXPECT_EQ(out, "(1) \"usa\"\n(2) \"eu\"\n");
  ASSERT_EQ(run_dump({file, "DBLE"}, out), 0);
  EXPECT_EQ(out, "(1) 0.25\n(2) 0.5\n(3) 0.75\n");
  ASSERT_EQ(run_dump({file, "INTS"}, out), 0);
  EXPECT_EQ(out, "(1,1) 1\n(2,1) 2\n(3,1) 3\n(1,2) 4\n(2,2) 5\n(3,2) 6\n");
  EXPECT_EQ(run_dump({file, "NONE"}, out), 1);
  EXPECT_EQ(run_dump({"missing.har"}, out), 1);
}

}  // namespace
}  // namespace vz::ha::test
