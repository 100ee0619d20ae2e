// Binary files of other compilers: the two record framings on hand-made bytes, the quick test,
// the conversion, corrupt markers and temporary names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/io_runtime.hpp"
#include "core/nd_random_number.hpp"
#include "core/other_compiler.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/seqfile_deps.hpp"
#include "core/unit_pool.hpp"
#include "screen_text.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
using vz::test::screen;
using vz::test::VzTest;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}
std::string payload(std::size_t n, char c) { return std::string(n, c); }
std::string fu(const std::string& p) {
  std::string n(4, '\0');
  for (int i = 0; i < 4; ++i) n[static_cast<std::size_t>(i)] = static_cast<char>(p.size() >> (8 * i));
  return n + p + n;
}

// Hand-made la-form files: the worked 63- and 64-byte records, and a 4-byte name record.
const std::string la_63 = bytes({0xFC}) + payload(63, 'a') + bytes({0x01, 0x01});
const std::string la_64 = bytes({0x01, 0x01}) + payload(64, 'b') + bytes({0x01, 0x09});
const std::string la_4 = bytes({0x10}) + "HEAD" + bytes({0x14});  // trailing value 5: 5*4+0
const std::string la_head = bytes({0xFD});

class OtherCompiler : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    std::int32_t d = 0;
    vzuni2("begin", d, "", e);
    nd_random_number::seed_from(12345, 678910);
    vzscmp(e);  // the build's compiler code, as at program start-up
    ::unsetenv("TEMP");
  }
  void TearDown() override {
    ::unsetenv("TEMP");
    VzTest::TearDown();
  }
  // Runs the reader/writer; returns (doneok, result).
  std::pair<bool, bool> run(std::string_view rd, std::string_view in, std::string_view wr,
                            std::string_view outname, bool silent = true) {
    bool doneok = false, result = false;
    vztclf(rd, in, wr, outname, silent, doneok, result, e);
    return {doneok, result};
  }
  vz::errmes_t e;
};

TEST_F(OtherCompiler, MarkersOfBothForms) {
  struct Case {
    std::int32_t value;
    const char* action;
    std::string file;
    std::int32_t extra;
  };
  const Case cases[] = {
      {0, "s", bytes({0x00}), 0},
      {63, "s", bytes({0xFC}), 0},
      {64, "s", bytes({0x01, 0x01}), 1},
      {64, "e", bytes({0x01, 0x01}), 1},
      {66, "e", bytes({0x01, 0x09}), 1},
      {16383, "s", bytes({0xFD, 0xFF}), 1},
      {16384, "s", bytes({0x02, 0x00, 0x01}), 2},
      {16384, "e", bytes({0x01, 0x00, 0x02}), 2},
      {4194304, "s", bytes({0x03, 0x00, 0x00, 0x01}), 3},
  };
  for (const auto& c : cases) {
    io::open_spec s;
    s.file = "m.bin";
    s.status = io::status_t::replace;
    s.access = io::access_t::stream;
    s.form = io::form_t::unformatted;
    ASSERT_EQ(io::open(60, s), 0);
    std::int32_t extra = -1;
    wr_lse(60, c.action, c.value, extra, e);
    EXPECT_EQ(extra, c.extra) << c.value;
    ASSERT_EQ(io::close(60), 0);
    EXPECT_EQ(read_file(dir() / "m.bin"), c.file) << c.value << c.action;
    if (std::string_view(c.action) == "s") {  // and read back
      s.status = io::status_t::old_file;
      ASSERT_EQ(io::open(60, s), 0);
      std::int32_t rlen = 0, size = 0;
      bool eof = true;
      get_rl(60, true, rlen, size, eof, e);
      EXPECT_EQ(rlen, c.value);
      EXPECT_EQ(size, c.extra);
      EXPECT_FALSE(eof);
      get_rl(60, true, rlen, size, eof, e);
      EXPECT_TRUE(eof);
      EXPECT_EQ(rlen, -1);
      EXPECT_EQ(size, -1);
      ASSERT_EQ(io::close(60), 0);
    }
  }
  std::int32_t extra = 0;
  EXPECT_EQ(exit_code_of([&] { wr_lse(60, "x", 1, extra, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTION"), std::string::npos);
}

TEST_F(OtherCompiler, ConvertsTheWorkedExamplesBothWays) {
  write_file("la.bin", la_head + la_63 + la_64 + la_4);
  EXPECT_EQ(run("lah", "la.bin", "fuj", "fu.bin"), std::make_pair(true, true));
  const std::string want_fu = fu(payload(63, 'a')) + fu(payload(64, 'b')) + fu("HEAD");
  EXPECT_EQ(read_file(dir() / "fu.bin"), want_fu);
  // And back: the la writer gives the same bytes as the hand-made file.
  EXPECT_EQ(run("fuj", "fu.bin", "lah", "la2.bin"), std::make_pair(true, true));
  EXPECT_EQ(read_file(dir() / "la2.bin"), la_head + la_63 + la_64 + la_4);
  // Units went back to the pool, files were closed.
  EXPECT_FALSE(vzbas1_variables::unitalloc[1]);
  EXPECT_FALSE(io::is_open(51));
  // A record over 16 KB and one with a 3-byte marker survive a round trip.
  const std::string big = fu(payload(20000, 'x')) + fu(payload(5000000, 'y')) + fu("");
  write_file("big.fu", big);
  EXPECT_EQ(run("fuj", "big.fu", "lah", "big.la"), std::make_pair(true, true));
  EXPECT_EQ(run("lah", "big.la", "fuj", "big2.fu"), std::make_pair(true, true));
  EXPECT_EQ(read_file(dir() / "big2.fu"), big);
}

TEST_F(OtherCompiler, QuickTestAndEmptyFiles) {
  write_file("name_first.la", la_head + la_4 + la_63);
  write_file("data_first.la", la_head + la_63);
  write_file("only_head.la", la_head);
  write_file("empty.bin", "");
  write_file("name_first.fu", fu("HEAD") + fu("data"));
  struct Case {
    const char* code;
    const char* file;
    bool result;
  };
  const Case cases[] = {
      {"laq", "name_first.la", true},  {"laq", "data_first.la", false},
      {"laq", "only_head.la", true},   {"lah", "only_head.la", true},
      {"laq", "name_first.fu", false}, {"fuq", "name_first.fu", true},
      {"fuq", "data_first.la", false}, {"laq", "empty.bin", false},
      {"fuq", "empty.bin", false},     {"lah", "name_first.la", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.code, c.file, "   ", ""), std::make_pair(true, c.result)) << c.code << c.file;
  }
  // A file holding only the first byte converts into an empty file.
  EXPECT_EQ(run("lah", "only_head.la", "fuj", "out.fu"), std::make_pair(true, true));
  EXPECT_EQ(read_file(dir() / "out.fu"), "");
  // Verdicts are printed only when asked to speak.
  clear_output();
  run("laq", "empty.bin", "", "", false);
  run("fuq", "empty.bin", "", "", false);
  run("laq", "name_first.fu", "", "", false);
  run("laq", "missing.bin", "", "", false);
  EXPECT_EQ(screen(out()),
            "\n This is an emtpy file.\n\n"
            "\n This is an emtpy file.\n\n"
            "\n This is not a Lahey file.\n\n"
            "Unable to open old file missing.bin\n");
}

TEST_F(OtherCompiler, CorruptMarkersAreNotTheForm) {
  std::string bad_tail = la_head + la_63;
  bad_tail[bad_tail.size() - 1] = 0x05;  // value differs, size bits still 1
  std::string bad_size = la_head + la_63;
  bad_size[bad_size.size() - 1] = 0x00;  // size bits say 1 byte where 2 belong
  struct Case {
    std::string file;
    const char* code;
    const char* verdict;
  };
  const Case cases[] = {
      {la_head + la_4 + bad_tail.substr(1), "lah", "This is not a Lahey file"},
      {bad_size, "lah", "This is not a Lahey file"},
      {fu("abc").substr(0, 11) + "x", "fuj", "This is not a Fujitsu file"},
      {fu("abc") + bytes({1, 2}), "fuj", "This is not a Fujitsu file"},
      {bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "xxxx", "fuj", "This is not a Fujitsu file"},
  };
  for (const auto& c : cases) {
    write_file("bad.bin", c.file);
    clear_output();
    const bool la_out = c.code[0] == 'l';
    EXPECT_EQ(run(c.code, "bad.bin", la_out ? "fuj" : "lah", "part.bin", false),
              std::make_pair(true, false))
        << c.verdict;
    EXPECT_EQ(screen(out()), std::string("\n ") + c.verdict + ".\n\n");
  }
  // The records before the broken one stay in the output.
  write_file("bad.bin", la_head + la_4 + bad_tail.substr(1));
  run("lah", "bad.bin", "fuj", "part.bin");
  EXPECT_EQ(read_file(dir() / "part.bin"), fu("HEAD") + fu(payload(63, 'a')).substr(0, 67));
  // A record cut short stops the run as an end of file during a read.
  write_file("cut.bin", la_head + la_63.substr(0, 30));
  EXPECT_EQ(exit_code_of([&] { run("lah", "cut.bin", "   ", ""); }), 1);
  EXPECT_NE(out().find("E--END OF FILE DURING READ"), std::string::npos);
}

TEST_F(OtherCompiler, BadCodesAreInternalErrors) {
  write_file("x.bin", la_head);
  EXPECT_EQ(exit_code_of([&] { run("xyz", "x.bin", "", ""); }), 4);
  EXPECT_NE(out().find("E-Unexpected RDFLTP"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { run("laq", "x.bin", "fuq", "y.bin"); }), 4);
  EXPECT_NE(out().find("E-Unexpected WRFLTP"), std::string::npos);
}

TEST_F(OtherCompiler, OpeningTestAndConversion) {
  write_file("la.har", la_head + la_4 + la_63);
  write_file("fu.har", fu("HEAD") + fu("xyz"));
  std::int32_t omess = 0;
  vzlahtbf("la.har", omess, e);
  EXPECT_EQ(omess, 22);
  omess = 0;
  vzlahtbf("fu.har", omess, e);
  EXPECT_EQ(omess, 0);

  ::setenv("TEMP", dir().c_str(), 1);
  bool isconv = false;
  vz::ftext<512> convnm;
  vzcvbf("la.har", isconv, convnm, e);
  ASSERT_TRUE(isconv);
  const std::string tmp(vz::trim_right(convnm.view()));
  EXPECT_EQ(read_file(tmp), fu("HEAD") + fu(payload(63, 'a')));
  EXPECT_EQ(screen(out()), "[Converted Lahey file \"la.har\" to Fujitsu file \"" + tmp + "\".]\n");
  // A file of this build is left alone.
  vzcvbf("fu.har", isconv, convnm, e);
  EXPECT_FALSE(isconv);
  EXPECT_EQ(vz::trim_right(convnm.view()), "fu.har");
  // Conversion off: nothing happens; 'y' converts quietly.
  vz::seqfile_deps::set_rcon(12, 'n');
  vzcvbf("la.har", isconv, convnm, e);
  EXPECT_FALSE(isconv);
  clear_output();
  vz::seqfile_deps::set_rcon(12, 'y');
  vzcvbf("la.har", isconv, convnm, e);
  EXPECT_TRUE(isconv);
  EXPECT_EQ(out(), "");
  // A field shorter than the name.
  vz::ftext<3> tiny;
  EXPECT_EQ(exit_code_of([&] { vzcvbf("la.har", isconv, tiny, e); }), 4);
  EXPECT_NE(out().find("E-CONVNM not long enough"), std::string::npos);
}

TEST_F(OtherCompiler, ConversionSwitchLetters) {
  struct Case {
    char letter;
    bool convlf, echcon;
  };
  for (const Case c : {Case{'y', true, false}, Case{'Y', true, true}, Case{'n', false, false}}) {
    vz::seqfile_deps::set_rcon(12, c.letter);
    bool convlf = !c.convlf, echcon = !c.echcon;
    vzclf(convlf, echcon, e);
    EXPECT_EQ(convlf, c.convlf);
    EXPECT_EQ(echcon, c.echcon);
  }
  vz::seqfile_deps::set_rcon(12, 'q');
  bool convlf = true, echcon = true;
  vz::errmes_t earlier = "E-earlier";
  vzclf(convlf, echcon, earlier);  // an error already: repaired quietly
  EXPECT_FALSE(convlf || echcon);
  EXPECT_EQ(vz::seqfile_deps::rcon(12), 'n');
  vz::seqfile_deps::set_rcon(12, 'q');
  EXPECT_EQ(exit_code_of([&] { vzclf(convlf, echcon, e); }), 4);
  EXPECT_NE(out().find("VZRCON(12:12)"), std::string::npos);
}

TEST_F(OtherCompiler, TemporaryNames) {
  vz::ftext<512> a, b;
  vzlahtmn(".tmg", a, e);  // TEMP not set: the system's temporary directory
  const std::string sys = std::filesystem::temp_directory_path().string();
  const std::string an(vz::trim_right(a.view()));
  ASSERT_EQ(an.rfind(sys + "/vz", 0), 0u) << an;
  const std::string digits = an.substr(sys.size() + 3, 19);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(an.substr(sys.size() + 22), ".tmg");
  // The name is claimed: an empty file of this run's, which the run's end (here the reset) removes.
  ASSERT_TRUE(std::filesystem::exists(an));
  EXPECT_EQ(std::filesystem::file_size(an), 0u);
  // TEMP is read once per run.
  ::setenv("TEMP", dir().c_str(), 1);
  vzlahtmn("taxs", b, e);
  EXPECT_EQ(std::string(vz::trim_right(b.view())).rfind(sys + "/vz", 0), 0u);
  vz::state::reset_all();
  EXPECT_FALSE(std::filesystem::exists(an));
  EXPECT_FALSE(std::filesystem::exists(std::string(vz::trim_right(b.view()))));
  vzlahtmn("taxs", b, e);
  const std::string bn(vz::trim_right(b.view()));
  EXPECT_EQ(bn.rfind(dir().string() + "/vz", 0), 0u) << bn;
  EXPECT_EQ(bn.size(), dir().string().size() + 3 + 19 + 4);
  EXPECT_NE(a.view(), b.view());
}

// The random digits alone repeat whenever the generator starts alike (the tests' fixed clock, or no
// seed at all): the names still differ, and each is a new file, never one that exists.
TEST_F(OtherCompiler, TemporaryNamesUniqueUnderAFixedGenerator) {
  ::setenv("TEMP", dir().c_str(), 1);
  std::set<std::string> names;
  for (int k = 0; k < 20; ++k) {
    nd_random_number::seed_from(12345, 678910);
    vz::ftext<512> n;
    vzlahtmn(".tmg", n, e);
    const std::string name(vz::trim_right(n.view()));
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_TRUE(std::filesystem::exists(name));
  }
  nd_random_number::reset();  // no seed: the generator gives 0 every time
  for (int k = 0; k < 5; ++k) {
    vz::ftext<512> n;
    vzlahtmn(".tmg", n, e);
    EXPECT_TRUE(names.insert(std::string(vz::trim_right(n.view()))).second);
  }
  EXPECT_FALSE(vz::is_error(e));
}

// A TEMP folder where no file can be made is reported at once (a user's error), not after a million
// tries of names.
TEST_F(OtherCompiler, TemporaryFolderThatCannotHoldFiles) {
  ::setenv("TEMP", (dir() / "missing").c_str(), 1);
  vz::ftext<512> n;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exit_code_of([&] { vzlahtmn(".tmg", n, e); }), 1);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_NE(out().find("E-Cannot find new temporary file name"), std::string::npos);
  EXPECT_NE(out().find(dir().string() + "/missing"), std::string::npos);
}

// A file that begins in the other framing but is damaged further on is a user's error naming the
// file; the copy begun for it is not left behind.
TEST_F(OtherCompiler, DamagedForeignFileIsAUserError) {
  ::setenv("TEMP", (dir() / "tmp").c_str(), 1);
  std::filesystem::create_directory(dir() / "tmp");
  std::string damaged = la_head + la_4 + la_63;
  damaged.back() = static_cast<char>(0x05);  // the trailing marker of the 63-byte record
  write_file("bad.har", damaged);
  bool isconv = false;
  vz::ftext<512> convnm;
  EXPECT_EQ(exit_code_of([&] { vzcvbf("bad.har", isconv, convnm, e); }), 1);
  EXPECT_FALSE(isconv);
  EXPECT_NE(out().find("'bad.har'"), std::string::npos) << out();
  EXPECT_NE(out().find("E-Could not do file conversion"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir() / "tmp"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
