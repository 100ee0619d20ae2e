// Loop sections of a hand-written Auxiliary Statement file with nested loops: what each section
// file holds, the units the loop records get, and the malformed files that are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/nd_random_number.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "model/axs_splitting.hpp"
#include "model/kxkvcom1.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz_list_int;

// A framed record: 4-byte length, bytes, length.
std::string framed(const std::string& payload) {
  std::string s(4, '\0');
  const auto n = static_cast<std::int32_t>(payload.size());
  std::memcpy(s.data(), &n, 4);
  return s + payload + s;
}

// A loop record: blanks, kind, instruction group, "b" or "e".
std::string loop(std::int32_t igno, char be, const char* kind = "lp") {
  std::string s = "    " + std::string(kind) + std::string(4, '\0') + be;
  std::memcpy(s.data() + 6, &igno, 4);
  return s;
}

class AxsSplitting : public vz::test::ModelTest {
 protected:
  std::int32_t axsun = 0;

  void SetUp() override {
    ModelTest::SetUp();
    ::setenv("TEMP", dir().c_str(), 1);  // the section files go to the test's directory
    start_run();
  }
  // As at the start of a run: the random numbers seeded (temporary names) and the unit of the
  // Auxiliary Statement file taken from the pool.
  void start_run() {
    nd_random_number::seed_from(12345, 678910);
    vzunit("new", axsun, e);
  }
  void TearDown() override {
    ::unsetenv("TEMP");
    ModelTest::TearDown();
  }

  void write_axs(const std::vector<std::string>& records) {
    std::ofstream f("model.axs", std::ios::binary);
    for (const auto& r : records) f << framed(r);
  }

  // The records of a section, read back as a sequential unformatted file.
  static std::vector<std::string> records_of(std::int32_t unit) {
    std::vector<std::string> out;
    vz::io::rewind(unit);
    for (;;) {
      std::int64_t len = 0;
      if (vz::io::peek_record_length(unit, len) != 0) break;
      std::string r(static_cast<std::size_t>(len), '\0');
      EXPECT_EQ(vz::io::read_record(unit, r.data(), r.size()), 0);
      out.push_back(r);
    }
    return out;
  }

  // Begin and end codes of the loop records as the Auxiliary Table file gives them.
  static void loop_records(const std::string& codes) {
    kxkvcom1::numloopig = static_cast<std::int32_t>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
      kxkvcom1::loopigarray(static_cast<std::int64_t>(i + 1)).beginendtype = std::string(1, codes[i]);
  }
};

TEST_F(AxsSplitting, NestedLoopsGoToSectionsOfTheirOwn) {
  const std::string a = "outside A", b = "in loop 1", c = "in loop 2", d = "back in loop 1", f = "in loop 3";
  const std::string odd = loop(9, 'b', "xx");  // eleven bytes, but not a loop record
  write_axs({a, loop(3, 'b'), b, loop(5, 'b'), c, loop(7, 'e'), d, loop(8, 'e'), "outside E", loop(10, 'b'), odd,
             std::string(300, 'z'), loop(12, 'e')});
  axs_splitting::split_axs_loops(axsun, "model.axs");
  ASSERT_EQ(list_int_size(axs_splitting::unit_list), 4);
  EXPECT_EQ(list_int_get(axs_splitting::unit_list, 1), axsun);
  const std::int32_t u1 = list_int_get(axs_splitting::unit_list, 2);
  const std::int32_t u2 = list_int_get(axs_splitting::unit_list, 3);
  const std::int32_t u3 = list_int_get(axs_splitting::unit_list, 4);
  EXPECT_FALSE(vz::io::is_open(axsun));
  EXPECT_TRUE(std::filesystem::exists("model.axs"));

  // The outer section holds the inner loop's begin record, not its statements or end record.
  EXPECT_EQ(records_of(u1), (std::vector<std::string>{loop(3, 'b'), b, loop(5, 'b'), d, loop(8, 'e')}));
  EXPECT_EQ(records_of(u2), (std::vector<std::string>{loop(5, 'b'), c, loop(7, 'e')}));
  EXPECT_EQ(records_of(u3), (std::vector<std::string>{loop(10, 'b'), odd, std::string(300, 'z'), loop(12, 'e')}));

  // Only the sections stay, registered for deletion at the end of the run; the copy of the
  // statements outside loops is gone.
  std::int32_t split = 0;
  for (const auto& h : termination_types::file_list)
    if (h.file_description == "AXS split") {
      ++split;
      EXPECT_TRUE(h.faction == "delete");
    }
  EXPECT_EQ(split, 3);
  std::int32_t files = 0;
  for (const auto& p : std::filesystem::directory_iterator(dir()))
    if (p.path().string().find("taxs") != std::string::npos) ++files;
  EXPECT_EQ(files, 3);

  loop_records("bbeebe");
  axs_splitting::assign_loop_axs_files(6);
  const std::vector<std::int32_t> want{u1, u2, u1, axsun, u3, axsun};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(kxkvcom1::loopigarray(i).switch_axsun, want[static_cast<std::size_t>(i - 1)]) << i;
  for (std::int32_t u : {u1, u2, u3}) vz::io::close(u, vz::io::close_t::remove);
}

TEST_F(AxsSplitting, AFileWithoutLoops) {
  write_axs({"first", loop(2, 'e', "st"), "last"});
  axs_splitting::split_axs_loops(axsun, "model.axs");
  EXPECT_EQ(list_int_size(axs_splitting::unit_list), 1);
  EXPECT_EQ(list_int_get(axs_splitting::unit_list, 1), axsun);
  for (const auto& p : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(p.path().string().find("taxs"), std::string::npos) << p.path();
  for (const auto& h : termination_types::file_list) EXPECT_FALSE(h.file_description == "AXS split");
  axs_splitting::assign_loop_axs_files(0);  // nothing to assign, the stack pairs up
}

TEST_F(AxsSplitting, LoopRecordsThatDoNotPairUp) {
  write_axs({loop(1, 'b'), "x", loop(2, 'e')});
  axs_splitting::split_axs_loops(axsun, "model.axs");
  const std::int32_t u1 = list_int_get(axs_splitting::unit_list, 2);
  loop_records("b");
  EXPECT_EQ(exit_code_of([] { axs_splitting::assign_loop_axs_files(1); }), 4);
  EXPECT_TRUE(said("Stack not done")) << out();
  vz::io::close(u1, vz::io::close_t::remove);
}

TEST_F(AxsSplitting, MalformedFilesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::string longer(4, '\0');
  const std::int32_t big = axs_splitting::copy_buffer_length + 1;
  std::memcpy(longer.data(), &big, 4);
  longer += std::string(static_cast<std::size_t>(big), 'q') + longer.substr(0, 4);
  std::string mismatch = framed("abc");
  mismatch[mismatch.size() - 4] = 9;
  const Case cases[] = {
      {"a record longer than the copy buffer", longer, "error during read from unit number"},
      {"a record cut short", framed("abcdef").substr(0, 7), "error during read from unit number"},
      {"a length cut short", std::string("\x05\x00", 2), "error during read from unit number"},
      {"a negative length", framed("").replace(0, 4, std::string("\xff\xff\xff\xff", 4)), "error during read from unit number"},
      {"lengths that differ", mismatch, "error during read from unit number"},
      {"an end without a begin", framed(loop(1, 'e')), "error during read from unit number"},
      {"an end after the loops closed", framed(loop(1, 'b')) + framed(loop(1, 'e')) + framed(loop(1, 'e')),
       "error during read from unit number"},
  };
  for (const auto& c : cases) {
    restart();
    start_run();
    {
      std::ofstream f("model.axs", std::ios::binary);
      f << c.bytes;
    }
    EXPECT_EQ(exit_code_of([&] { axs_splitting::split_axs_loops(axsun, "model.axs"); }), 1) << c.what;
    EXPECT_TRUE(said(c.message) || err().find(c.message) != std::string::npos) << c.what << "\n" << out();
    EXPECT_TRUE(said("split_axs_loops")) << c.what;
  }
  restart();
  start_run();
  EXPECT_EQ(exit_code_of([&] { axs_splitting::split_axs_loops(axsun, "missing.axs"); }), 1);
  EXPECT_TRUE(said("E-Unable to open essential file missing.axs")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
