// The ha_dump tool on a file holding headers of every type code and data type the writer makes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "core/text_array.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_data_write.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"
#include "tools/ha_dump.hpp"

extern char** environ;

namespace vz::ha::test {
namespace {

// Runs ha_dump with the arguments; returns its exit status and standard output (unless the output
// is thrown away) and, when asked, the peak resident memory of the run in kilobytes.
int run_dump(const std::vector<std::string>& args, std::string& out, long* peak_kb = nullptr,
             bool discard = false) {
  const std::string prog = std::string(VZ_TOOLS_DIR) + "/ha_dump";
  const std::string of = discard ? std::string("/dev/null") : (std::filesystem::current_path() / "dump.out").string();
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
  // The child's own high-water mark of resident memory, read while it runs (its rusage would
  // also count the memory of this process, which it shared until it started the program).
  int status = 0;
  long peak = 0;
  const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
  while (waitpid(pid, &status, peak_kb != nullptr ? WNOHANG : 0) == 0) {
    std::ifstream f(status_file);
    std::string line;
    while (std::getline(f, line))
      if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::stol(line.substr(6)));
    usleep(2000);
  }
  if (peak_kb != nullptr) *peak_kb = peak;
  out = discard ? std::string() : file_bytes(of);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The tool's own printout of a header into a string (in process), with windows of the given size.
std::string printed(std::int32_t unit, const std::string& header, std::int64_t window) {
  struct string_sink final : vz::ha_dump::sink {
    std::string s;
    void put(std::string_view t) override { s.append(t); }
  } out;
  vz::ha_dump::limits lim;
  lim.window = window;
  vz::ha_dump::print_header(unit, header, out, lim);
  return out.s;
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

TEST_F(HaDump, SparseHeadersPrintTheSameInWindowsOfAnySize) {
  const std::string file = (std::filesystem::current_path() / "sparse.har").string();
  open_har(u, file);
  std::vector<float> r(60, 0.0f);
  r[0] = 1.5f;
  r[17] = -2.0f;
  r[59] = 4.0f;
  reg("RLSP", 'r', r, {3, 4, 5});  // version 1, RL sparse
  har_data_write::write_header_to_file(u, "RLSP");
  std::vector<double> d(24, 0.0);
  d[5] = 0.125;
  d[23] = 8.0;
  reg("DBSP", 'd', d, {4, 6});  // version 3, sparse
  har_data_write::write_header_to_file(u, "DBSP");
  std::vector<std::int32_t> i(21, 0);
  i[20] = 7;
  reg("INSP", 'i', i, {3, 7, 1, 1, 1, 1, 1, 1});  // version 3, sparse
  har_data_write::write_header_to_file(u, "INSP");
  close_har(u);

  open_har(u, file, true);
  for (const char* h : {"RLSP", "DBSP", "INSP"}) {
    SCOPED_TRACE(h);
    header_info_types::header_info* hi = nullptr;
    har_files::get_subheader_info(u, h, std::nullopt, hi);
    EXPECT_TRUE(hi->issparse);
    header_info_types::header_info_release(hi);
    const std::string whole = printed(u, h, 1 << 20);
    for (const std::int64_t w : {1, 2, 5, 7, 23})
      EXPECT_EQ(printed(u, h, w), whole) << "window " << w;
  }
  const std::string rl = printed(u, "RLSP", 4);
  EXPECT_EQ(std::count(rl.begin(), rl.end(), '\n'), 60);
  EXPECT_NE(rl.find("(1,1,1,1,1,1,1) 1.5\n"), std::string::npos);
  EXPECT_NE(rl.find("(3,2,2,1,1,1,1) -2\n"), std::string::npos);
  EXPECT_NE(rl.find("(3,4,5,1,1,1,1) 4\n"), std::string::npos);
  EXPECT_NE(rl.find("(2,1,1,1,1,1,1) 0\n"), std::string::npos);
  std::string want;
  for (int c = 1; c <= 7; ++c)
    for (int r = 1; r <= 3; ++r)
      want += "(" + std::to_string(r) + "," + std::to_string(c) + ",1,1,1,1,1,1) " + (r == 3 && c == 7 ? "7" : "0") + "\n";
  EXPECT_EQ(printed(u, "INSP", 2), want);
  close_har(u);
}

// A run that fails reports the time since its own start (not since a start never recorded).
TEST_F(HaDump, AFailingRunReportsItsElapsedTime) {
  bytes big;  // a matrix of ten billion values in a file of a few hundred bytes
  big.rec(bytes().text("BIG "));
  big.rec(bytes().blanks(4).text("2R").text("FULL").text(std::string(70, ' ')).i4(2).i4(100000).i4(100000));
  big.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).r4(1.0f));
  write_bytes("big.har", big.s);
  bytes neg;  // a negative dimension
  neg.rec(bytes().text("NEG "));
  neg.rec(bytes().blanks(4).text("2I").text("FULL").text(std::string(70, ' ')).i4(2).i4(-3).i4(1));
  write_bytes("neg.har", neg.s);
  struct run {
    std::vector<std::string> args;
    std::string message;
  };
  // (A record check names the file, the header and the routine, and stops with "E-Read error".)
  for (const auto& r : std::vector<run>{{{"big.har", "BIG"}, "E-Header \"BIG\" has more values than the file holds"},
                                        {{"neg.har"}, "routine parse_main_header"}}) {
    SCOPED_TRACE(r.message);
    std::string out;
    ASSERT_EQ(run_dump(r.args, out), 1);
    EXPECT_NE(out.find(r.message), std::string::npos) << out;
    EXPECT_NE(out.find("(The program terminated with an error.)"), std::string::npos) << out;
    const bool quick = out.find("\n  Total elapsed time is: less than one second.\n") != std::string::npos ||
                       out.find("\n  Total elapsed time is:  1 seconds.\n") != std::string::npos;
    EXPECT_TRUE(quick) << out;
    EXPECT_EQ(out.find("****"), std::string::npos) << out;
  }
}

// A data record that cannot be read is reported under the name of the header being printed, not
// under the last header the index read.
TEST_F(HaDump, ADamagedDataRecordIsReportedUnderItsHeader) {
  const std::string file = (std::filesystem::current_path() / "two.har").string();
  open_har(u, file);
  std::vector<float> rv{1, 2, 3, 4, 5, 6, 7, 8};
  putrm(u, "AAAA", rv.data(), 2, 4, 2, 4, "first", e);
  putrm(u, "BBBB", rv.data(), 2, 4, 2, 4, "second", e);
  close_har(u);
  std::string b = file_bytes(file);
  // The records of AAAA run from the start up to BBBB's name record; its last one holds the
  // values: the count after its blank prefix is made wrong.
  std::size_t at = 0, last = 0;
  for (;;) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + at, 4);
    if (n == 4 && b.compare(at + 4, 4, "BBBB") == 0) break;
    last = at;
    at += 8 + static_cast<std::size_t>(n);
  }
  const std::int32_t wrong = 12345;
  std::memcpy(b.data() + last + 8, &wrong, 4);
  write_bytes("two.har", b);
  std::string out;
  EXPECT_EQ(run_dump({file, "AAAA"}, out), 1);
  EXPECT_NE(out.find("at header \"AAAA\""), std::string::npos) << out;
  EXPECT_EQ(out.find("at header \"BBBB\""), std::string::npos) << out;
}

// The printout is streamed and the values are read into an array of the file's own type (full
// storage) or in bounded windows (sparse storage): peak memory stays far below what the values
// take as text or as doubles.
TEST_F(HaDump, LargeHeadersPrintInBoundedMemory) {
  const std::string file = (std::filesystem::current_path() / "large.har").string();
  open_har(u, file);
  {
    std::vector<float> full(std::size_t{1} << 22);  // 4 million reals, 16 MB on file
    for (std::size_t k = 0; k < full.size(); ++k) full[k] = static_cast<float>(k % 1000) + 0.5f;
    reg("FULL", 'r', full, {2048, 2048});
    har_data_write::write_header_to_file(u, "FULL");
  }
  {
    std::vector<float> sparse(std::size_t{8} << 20, 0.0f);  // 8.4 million reals, a few nonzero
    sparse[3] = 1.0f;
    sparse[sparse.size() - 1] = 2.0f;
    reg("SPRS", 'r', sparse, {2048, 64, 64});
    har_data_write::write_header_to_file(u, "SPRS");
  }
  close_har(u);
  std::string none;
  long base_kb = 0;
  ASSERT_EQ(run_dump({file}, none, &base_kb, true), 0);  // listing only: the tool's own footprint
  long full_kb = 0;
  ASSERT_EQ(run_dump({file, "FULL"}, none, &full_kb, true), 0);
  long sparse_kb = 0;
  ASSERT_EQ(run_dump({file, "SPRS"}, none, &sparse_kb, true), 0);
  // Full: 16 MB of reals read once (as doubles and text they would take more than 100 MB).
  EXPECT_LT(full_kb - base_kb, 40 * 1024) << "base " << base_kb << " kB, full " << full_kb << " kB";
  // Sparse: windows of 4 million values, scratch included (the whole array as doubles: 64 MB).
  EXPECT_LT(sparse_kb - base_kb, 48 * 1024) << "base " << base_kb << " kB, sparse " << sparse_kb << " kB";
  std::printf("ha_dump peak memory: listing %ld kB, 4M full reals %ld kB, 8M sparse reals %ld kB\n", base_kb,
              full_kb, sparse_kb);
  // The last value of each is printed.
  open_har(u, file, true);
  struct last_line final : vz::ha_dump::sink {
    std::string last;
    std::int64_t lines = 0;
    void put(std::string_view t) override {
      lines += std::count(t.begin(), t.end(), '\n');
      const std::size_t k = t.size() >= 2 ? t.rfind('\n', t.size() - 2) : std::string_view::npos;
      last.assign(k == std::string_view::npos ? t : t.substr(k + 1));
    }
  } out;
  vz::ha_dump::print_header(u, "SPRS", out);
  EXPECT_EQ(out.lines, std::int64_t{8} << 20);
  EXPECT_EQ(out.last, "(2048,64,64,1,1,1,1) 2\n");
  close_har(u);
}

}  // namespace
}  // namespace vz::ha::test
