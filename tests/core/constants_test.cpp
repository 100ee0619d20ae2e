// Platform constants, the compiler code of this build, machine constants, the 32-bit size test,
// the memory probe on a fake allocator, and the start-up report lines.
#include <gtest/gtest.h>

#include <regex>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/os_seam.hpp"
#include "core/vzrun.hpp"
#include "core/build_info.hpp"
#include "core/platform_constants.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;

class Constants : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    saved_rcon_ = vzrun::vzrcon;
  }
  void TearDown() override {
    vzrun::vzrcon = saved_rcon_;
    VzTest::TearDown();
  }
  static std::int32_t bnf1(std::string_view key) {
    std::int32_t v = -999;
    vz::errmes_t e;
    vzbnf1(key, v, e);
    EXPECT_TRUE(e.blank()) << key;
    return v;
  }

 private:
  vz::ftext<128> saved_rcon_;
};

TEST_F(Constants, IntegerConstants) {
  struct row {
    const char* key;
    std::int32_t value;
  };
  const std::vector<row> rows = {
      {"ff", 12},          {"mmrli", 8000},      {"mmrlr", 8000},       {"mmrlch", 30000},
      {"mmrdr", 200},      {"tab", 9},           {"page width", 132},   {"page width   ", 132},
      {"page length", 58}, {"chprl", 4},         {"chpi", 4},           {"machf", 6},
      {"mxrecl", 32000},   {"max read length", 512}, {"ctrlz", 26},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(bnf1(r.key), r.value);
  }
}

TEST_F(Constants, SystemDependentConstants) {
  struct row {
    const char* os;
    std::int32_t dirsep;
    std::int32_t case_sensitive;
  };
  for (const row& r : std::vector<row>{{"windows", 92, 0}, {"unix", 47, 1}}) {
    SCOPED_TRACE(r.os);
    const std::string os = r.os;
    vz::os::current().system_name = [os] { return os; };
    EXPECT_EQ(bnf1("dirsep"), r.dirsep);
    EXPECT_EQ(bnf1("case-sensitive file names"), r.case_sensitive);
  }
  vz::os::current().system_name = [] { return std::string("os2"); };
  std::int32_t v = 0;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzbnf1("dirsep", v, e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected OpSystem:os2");
}

TEST_F(Constants, UnknownIntegerKeyIsInternalError) {
  std::int32_t v = 0;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzbnf1("Page width", v, e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected key");
}

TEST_F(Constants, TextConstants) {
  struct row {
    const char* key;
    std::string text;
    std::int32_t length;
  };
  const std::vector<row> rows = {
      {"npch", std::string(1, '\x01'), 1}, {"max real", "3.39E38", 7},
      {"min real", "-3.39E38", 8},         {"max int  ", "2147483647", 10},
      {"min int", "-2147483647", 11},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.key);
    vz::ftext<12> field("zzzz");
    std::int32_t len = 0;
    vz::errmes_t e;
    vzbnfc(r.key, field, len, e);
    EXPECT_EQ(field.trimmed(), r.text);
    EXPECT_EQ(len, r.length);
  }
  vz::ftext<5> five;
  std::int32_t len = 0;
  vz::errmes_t e;
  vzbnfc("max int", five, len, e);
  EXPECT_EQ(five.view(), "21474");
  EXPECT_EQ(len, 10);

  EXPECT_EQ(exit_code_of([&] { vzbnfc("max  int", five, len, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Unexpected key");
  EXPECT_NE(out().find("Unexpected KEY 'max  int'."), std::string::npos);
}

TEST_F(Constants, CompilerCodeAndVersion) {
  vz::errmes_t e;
  vzscmp(e);
  EXPECT_EQ(vzrun::vzrcon.sub(27, 28), "G6");
  vz::ftext<8> code("xxxxxxxx");
  vzccmp(code, e);
  EXPECT_EQ(code.view(), "GF64    ");
  // The version text names the compiler that built the library (this test's own, in one build),
  // not the code that the files carry.
  vz::ftext<50> version;
  vzccver(version, e);
#if defined(__clang__)
  const std::string own = "clang++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
                          std::to_string(__clang_patchlevel__);
#else
  const std::string own = "g++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
                          std::to_string(__GNUC_PATCHLEVEL__);
#endif
  EXPECT_EQ(version.trimmed(), own + " 64 bit");
  EXPECT_TRUE(e.blank());

  vz::ftext<5> shortfield;
  EXPECT_EQ(exit_code_of([&] { vzccmp(shortfield, e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-CMPILE not long enough");
  vzrun::vzrcon.at(27) = 'Z';
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { vzccmp(code, e2); }), 4);
  EXPECT_EQ(e2.trimmed(), "E-Unknown compiler:Z6");
}

TEST_F(Constants, SizeTestDependsOnCompilerCode) {
  struct row {
    const char* short_form;
    std::int64_t bytes;
    bool too_big;
    std::int64_t max;
  };
  const std::vector<row> rows = {
      {"G6", 4000000000LL, false, 0},         {"G3", 4000000000LL, true, 1800000000},
      {"G3", 1800000000LL, false, 1800000000}, {"L5", 1800000001LL, true, 1800000000},
      {"I3", 1LL, false, 1800000000},          {"I6", 4000000000LL, false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.short_form) + " " + std::to_string(r.bytes));
    vzrun::vzrcon.at(27) = r.short_form[0];
    vzrun::vzrcon.at(28) = r.short_form[1];
    bool too_big = !r.too_big;
    std::int64_t max = -1;
    vz::errmes_t e;
    vztoobigtoa(r.bytes, "real", too_big, max, e);
    EXPECT_EQ(too_big, r.too_big);
    EXPECT_EQ(max, r.max);
  }
}

TEST_F(Constants, MachineConstants) {
  const std::vector<std::uint32_t> single{0x34000032u, 0x33800008u, 0x00000001u, 0x00800028u,
                                          0x7F7FFFBDu};
  const std::vector<std::uint64_t> dbl{0x3CB000000000000Eull, 0x3CA0000000000037ull,
                                       0x0000000000000001ull, 0x0010000000000011ull,
                                       0x7FEFFFFFFFFFFFE2ull};
  for (std::int32_t i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fd05a(i)), single[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fd05ad(i)), dbl[static_cast<std::size_t>(i - 1)]);
  }
  EXPECT_EQ(fd05a(1), 1.1921E-07f);
  EXPECT_NE(fd05a(1), 0x1p-23f);
  EXPECT_EQ(fd05ad(5), 1.79769313486231E+308);

  EXPECT_EQ(exit_code_of([] { fd05a(6); }), 4);
  EXPECT_EQ(out(), " INUM =  6 OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n");
  clear_output();
  EXPECT_EQ(exit_code_of([] { fd05ad(0); }), 4);
  EXPECT_EQ(out(), " INUM =  0 OUT OF RANGE IN FD05AD. EXECUTION TERMINATED.\n");
}

// A fake heap that grants blocks up to a total and counts what it hands out.
struct fake_heap {
  explicit fake_heap(std::size_t l) : limit(l) {}
  std::size_t limit;
  std::size_t in_use = 0;
  std::vector<std::pair<void*, std::size_t>> blocks;
  std::size_t next = 16;

  vz::memory_probe::block_source source() {
    return {[this](std::size_t bytes) -> void* {
              if (in_use + bytes > limit) return nullptr;
              in_use += bytes;
              void* p = reinterpret_cast<void*>(next);
              next += 16;
              blocks.emplace_back(p, bytes);
              return p;
            },
            [this](void* p) {
              for (auto it = blocks.begin(); it != blocks.end(); ++it) {
                if (it->first == p) {
                  in_use -= it->second;
                  blocks.erase(it);
                  return;
                }
              }
              ADD_FAILURE() << "freed a block that was not handed out";
            }};
  }
};

TEST_F(Constants, MemoryProbe) {
  struct row {
    std::size_t limit_bytes;
    std::int64_t min_reals;
    std::int64_t max_reals;
  };
  const std::int64_t mb_reals = 1048576 / 4;
  const std::vector<row> rows = {
      {300u << 20, 300 * mb_reals - 10 * mb_reals / 4 * 4 - 4, 300 * mb_reals},
      {(5u << 20) + 123, 5 * mb_reals - 10 * mb_reals / 4 * 4 - 4, 5 * mb_reals + 30},
      // Not even one megabyte: trials of fewer than 4 reals ask for four empty blocks.
      {100, 24, 27},
      {0, 0, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.limit_bytes);
    fake_heap heap{r.limit_bytes};
    std::int32_t reals = -1;
    vz::errmes_t e;
    ASSERT_TRUE(vz::memory_probe::largest_allocatable(heap.source(), 4, reals, e));
    EXPECT_GE(reals, r.min_reals);
    EXPECT_LE(reals, r.max_reals);
    EXPECT_EQ(heap.in_use, 0u);  // every block given back
  }
}

TEST_F(Constants, MemoryReport) {
  // Everything is granted: the probe stops at the largest trial without bisection.
  std::int64_t trials = 0;
  vz::memory_probe::current_source() = {[&](std::size_t) -> void* {
                                          ++trials;
                                          return reinterpret_cast<void*>(16);
                                        },
                                        [](void*) {}};
  float mb = 0;
  vz::errmes_t e;
  vzhmem("at the start", mb, e);
  EXPECT_EQ(mb, 8192.0f);
  EXPECT_EQ(out(), " \n  (Are approx   8192.0 Mb of allocatable memory available\n  at the "
                   "start.)\n");
  // Four blocks per trial: 1 MB doubled 12 times, then the largest trial; no bisection.
  EXPECT_EQ(trials, 4 * 14);

  fake_heap none{0};
  vz::memory_probe::current_source() = none.source();
  clear_output();
  vzhmem("later", mb, e);
  EXPECT_LT(mb, 1e-4f);
  EXPECT_NE(out().find("approx      0.0 Mb"), std::string::npos);
}

TEST_F(Constants, StartUpReportLines) {
  vz::errmes_t e;
  vz_echo_omp_info(e);
  vz_echo_svn_rev();
  vzeopsys(e);
  const std::string o = out();
  EXPECT_EQ(o.find("  BLAS library: OpenBlas\n  OPENMP number of threads: "), 0u);
  // The build's date and commit, as the build recorded them.
  const std::regex built("\n  Built on (\\d{4}-\\d\\d-\\d\\d) from commit ([0-9a-f]{12}|unknown)\\.\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(o, m, built)) << o;
  EXPECT_EQ(m[2].str(), vz::build_info::commit());
  EXPECT_NE(o.find("\n  Operating System is "), std::string::npos);
  EXPECT_TRUE(e.blank());
}

}  // namespace VZ_TEST_FILE
}  // namespace
