// Small helpers of the run library, the remaining run-control switches, creation information,
// the duplicate-header policy and opening files by purpose.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run/creation_info.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "run/open_files.hpp"
#include "run/run_helpers.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class RunLibTest : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  std::int32_t new_unit() {
    std::int32_t u = 0;
    vzunit("new", u, e);
    return u;
  }
};

TEST_F(RunLibTest, BlockCopy) {
  const std::array<std::int32_t, 7> d{3, 2, 1, 1, 1, 1, 1};
  std::vector<float> a1{1, 2, 3, 4, 5, 6}, a2(6, 0);
  vzeqar(d, a1.data(), a2.data(), {2, 1, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1}, e);
  EXPECT_EQ(a2, (std::vector<float>{0, 2, 3, 0, 5, 6}));
  std::vector<double> b1{1, 2, 3, 4, 5, 6}, b2(6, 0);
  vzeqardbl(d, b1.data(), b2.data(), {1, 2, 1, 1, 1, 1, 1}, {3, 0, 1, 1, 1, 1, 1}, e);
  EXPECT_EQ(b2, std::vector<double>(6, 0));  // a length of 0 copies nothing
  for (auto [s, n, code] : std::vector<std::tuple<std::array<std::int32_t, 7>, std::array<std::int32_t, 7>, std::string>>{
           {{0, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "POSITION: 110"},
           {{1, 1, 1, 1, 1, 1, 1}, {1, 1, -1, 1, 1, 1, 1}, "POSITION: 230"},
           {{3, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1}, "POSITION: 310"}}) {
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e2;
    EXPECT_GE(exit_code_of([&] { vzeqar(d, a1.data(), a2.data(), s, n, e2); }), 1);
    EXPECT_NE(out().find(code), std::string::npos) << out();
  }
}

TEST_F(RunLibTest, RealToText) {
  struct Case {
    float value;
    std::int32_t ndec;
    std::string text;  // into 8 characters
  };
  const std::vector<Case> cases = {
      {1.5f, 2, "   1.50 "},
      {0.0f, 2, "   0.00*"},
      {-12.26f, 1, "  -12.3 "},
      {123456.0f, 2, "+****** "},  // exponent form does not fit in 7 either
  };
  for (const auto& c : cases) {
    vz::ftext<8> t;
    rtoch(c.value, c.ndec, t, e);
    EXPECT_EQ(t.view(), vz::ftext<8>(c.text).view()) << c.value;
  }
  vz::ftext<8> t;
  EXPECT_EQ(exit_code_of([&] { rtoch(1.0f, 6, t, e); }), 1);
  EXPECT_EQ(exit_code_of([&] { rtoch(1.0f, -1, t, e); }), 1);
}

TEST_F(RunLibTest, SuffixesAndCharacters) {
  struct Case {
    std::string orig, suffix, result;
  };
  for (const auto& c : std::vector<Case>{{"run1.sti", ".log", "run1.log"},
                                         {"run1", ".log", "run1.log"},
                                         {"a.b.c", ".x", "a.b.x"}}) {
    vz::ftext<20> n;
    vzcfe(c.orig, c.suffix, n, e);
    EXPECT_EQ(n, c.result) << c.orig;
  }
  vz::ftext<4> small;
  EXPECT_EQ(exit_code_of([&] { vzcfe("abcd.e", ".log", small, e); }), 4);
  vz::state::reset_all();

  bool found = false;
  std::int32_t pos = -1;
  vzfplc("a.b.c", ".", found, pos, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 4);
  vzfplc("aaa", "aa", found, pos, e);
  EXPECT_EQ(pos, 2);
  vzfplc("abc", "x", found, pos, e);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0);

  vz::ftext<12> t("my sim x");
  vzrcst(t, " ", "@", e);
  EXPECT_EQ(t.view(), "my@sim@x    ");
  EXPECT_EQ(exit_code_of([&] { vzrcst(t, "ab", "@", e); }), 1);
}

TEST_F(RunLibTest, RemainingSwitches) {
  bool b = false;
  vzfprt(b, e);
  EXPECT_TRUE(b);
  vzcmdf(b, e);
  EXPECT_FALSE(b);
  vzefo(b, e);
  EXPECT_TRUE(b);
  vzeci(b, e);
  EXPECT_TRUE(b);
  vztlf(b, e);
  EXPECT_TRUE(b);
  vz::ftext<5> eha;
  vzeha(eha, e);
  EXPECT_EQ(eha.view(), "on   ");
  vzseha("off", e);
  vzeha(eha, e);
  EXPECT_EQ(eha.view(), "off  ");
  std::int32_t v = 0;
  vzpvi(v, e);
  EXPECT_EQ(v, 1);
  vzspvi(41000);
  vzpvi(v, e);
  EXPECT_EQ(v, 41000);
  for (auto [conv, echo, letter] : std::vector<std::tuple<bool, bool, char>>{
           {false, true, 'n'}, {true, false, 'y'}, {true, true, 'Y'}}) {
    vzsclf(conv, echo, e);
    EXPECT_EQ(vzrun::vzrcon.at(12), letter);
  }
  EXPECT_EQ(exit_code_of([&] { vzseha("of", e); }), 4);
  EXPECT_NE(out().find("(E-Unexpected EHA)"), std::string::npos);
  vz::state::reset_all();
  EXPECT_EQ(exit_code_of([&] { vzseha("local ", e); }), 4);
  vz::state::reset_all();
  vzrun::vzrcon.at(5) = 'x';
  EXPECT_EQ(exit_code_of([&] { vzfprt(b, e); }), 1);  // a user-error code
}

TEST_F(RunLibTest, ReleaseText) {
  vz::ftext<70> r;
  relinf(r, e);
  EXPECT_EQ(r, "<ORVANTE Release 12.0.002   December 2018>");
  EXPECT_EQ(vzrun::rcni(14), 120002);
}

TEST_F(RunLibTest, CreationInformationOfTextFiles) {
  const std::int32_t u = new_unit();
  vz::io::open_spec how;
  how.file = "made.txt";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(u, how), 0);
  wrcref(u, "my program", "formatted", e);
  vz::io::close(u);
  const std::string text = read_file(dir() / "made.txt");
  EXPECT_EQ(text.substr(0, 5), "CREI ");
  EXPECT_NE(text.find("\nmy program "), std::string::npos);

  how.status = vz::io::status_t::old_file;
  ASSERT_EQ(vz::io::open(u, how), 0);
  rcrepw(u, "formatted", true, 0, e);
  EXPECT_EQ(out(),
            " \n  !  This file was created  by the program\n  !    my program\n  !  which accesses some of "
            "the routines in the ORVANTE software release\n  !    <ORVANTE Release 12.0.002   December "
            "2018>\n \n");
  clear_output();
  write_file("plain.txt", "no tag\n");
  vz::io::close(u);
  how.file = "plain.txt";
  ASSERT_EQ(vz::io::open(u, how), 0);
  rcrepw(u, "formatted", true, 0, e);
  EXPECT_EQ(out(), " \n  !  (There is no CREATION information on this file.)\n");
  std::string first;
  vz::io::read_line(u, first);
  EXPECT_EQ(first, "no tag");  // rewound
}

TEST_F(RunLibTest, CreationInformationOfBinaryFiles) {
  for (const bool older : {false, true}) {
    vz::state::reset_all();
    clear_output();
    const std::int32_t u = new_unit();
    vz::io::open_spec how;
    how.file = "made.bin";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(u, how), 0);
    if (older) {
      vz::io::write_record(u, "CREI", 4);
      const std::string rec = "    " + std::string(vz::ftext<70>("old program").view()) +
                              std::string(vz::ftext<70>("old release").view());
      vz::io::write_record(u, rec.data(), rec.size());
    } else {
      wrcref(u, "new program", "unformatted", e);
    }
    vz::io::close(u);
    how.status = vz::io::status_t::old_file;
    ASSERT_EQ(vz::io::open(u, how), 0);
    rcrepw(u, "unformatted", true, 0, e);
    EXPECT_NE(out().find(older ? " !    old program\n" : " !    new program\n"), std::string::npos) << out();
    EXPECT_NE(out().find(older ? "created  by" : "created at 12:00:00 on 16-DEC-2026 by"), std::string::npos);
  }
}

// A binary file whose creation record does not begin with its four blanks is a damaged file of
// the user's: a user's error, in both layouts of the record, never an internal one.
TEST_F(RunLibTest, DamagedCreationRecordOfABinaryFileIsAUserError) {
  for (const std::size_t length : {std::size_t{214}, std::size_t{144}}) {
    SCOPED_TRACE(length);
    vz::state::reset_all();
    clear_output();
    const std::int32_t u = new_unit();
    vz::io::open_spec how;
    how.file = "damaged.bin";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(u, how), 0);
    vz::io::write_record(u, "CREI", 4);
    const std::string rec = "xy  " + std::string(length - 4, ' ');
    vz::io::write_record(u, rec.data(), rec.size());
    vz::io::close(u);
    how.status = vz::io::status_t::old_file;
    ASSERT_EQ(vz::io::open(u, how), 0);
    EXPECT_EQ(exit_code_of([&] { rcrepw(u, "unformatted", true, 0, e); }), 1);
    EXPECT_NE(out().find("ERROR reading Creation Information"), std::string::npos) << out();
  }
}

TEST_F(RunLibTest, TimeDateStampInTextFiles) {
  const std::int32_t u = new_unit();
  vz::io::open_spec how;
  how.file = "stamp.txt";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(u, how), 0);
  const vz::ftext<40> when("at 12:00:00 on 16-DEC-2026");
  wrtmdt(u, "formatted", when.view(), "XXTD", "when made", e);
  bool found = false;
  vz::ftext<40> got;
  vz::ftext<70> lname;
  rdtmdt(u, "formatted", "XXTD", found, got, lname, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(got, when);
  rdtmdt(u, "formatted", "XXZZ", found, got, lname, e);
  EXPECT_FALSE(found);
  EXPECT_EQ(got, "??");
  EXPECT_EQ(lname, "?");
  EXPECT_EQ(exit_code_of([&] { wrtmdt(u, "formatted", "short", "XXTD", "x", e); }), 4);
}

TEST_F(RunLibTest, DuplicateHeaderPolicy) {
  char fat = 'd', occ = 'n';
  std::int32_t unit = 0;
  vzdphs('s', fat, occ, unit, e);
  vzdphs('?', fat, occ, unit, e);
  EXPECT_EQ(fat, 'd');
  EXPECT_EQ(occ, 'n');

  // Policy i: an occurrence is recorded quietly, the closing warning names the first file.
  const std::int32_t u = new_unit();
  vz::io::open_spec how;
  how.file = "dup.har";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(u, how), 0);
  fat = 'i';
  occ = ' ';
  vzdphs('s', fat, occ, unit, e);
  occ = 'y';
  unit = u;
  vzdphs('o', fat, occ, unit, e);
  EXPECT_EQ(fat, 'i');
  EXPECT_EQ(out(), "");
  vz::errmes_t closing;
  vzdphs('m', fat, occ, unit, closing);
  EXPECT_EQ(out(),
            " \n %%WARNING. There have been duplicate headers on at least one file.\n First such file is\n "
            "dup.har\n See the LOG file (if is one) for details.\n \n");
  EXPECT_EQ(closing, "W-Have been duplicate headers");

  // Setting the policy again clears the first file; the occurrence stays.
  clear_output();
  fat = 'w';
  occ = ' ';
  vzdphs('s', fat, occ, unit, e);
  vzdphs('m', fat, occ, unit, closing);
  EXPECT_EQ(out().find("First such file"), std::string::npos);
  EXPECT_NE(out().find("duplicate headers"), std::string::npos);

  fat = 'k';
  vzdphs('s', fat, occ, unit, e);
  occ = 'y';
  EXPECT_EQ(exit_code_of([&] { vzdphs('o', fat, occ, unit, e); }), 1);
  vz::state::reset_all();
  fat = 'x';
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { vzdphs('s', fat, occ, unit, e2); }), 4);
  EXPECT_EQ(vzrun::vzrcon.at(16), 'd');
}

TEST_F(RunLibTest, OpeningByPurpose) {
  write_file("in.txt", "line\n");
  std::int32_t u = new_unit();
  bool ok = false;
  opflpn(u, "in.txt", "Old", "FORMATTED", ok, e);
  EXPECT_TRUE(ok);
  EXPECT_NE(out().find("(Opened, as text, existing file 'in.txt'.)"), std::string::npos);
  EXPECT_NE(out().find("(There is no CREATION information on this file.)"), std::string::npos);
  vz::io::close(u);

  clear_output();
  u = new_unit();
  opflpn(u, "missing.txt", "old", "formatted", ok, e);
  EXPECT_FALSE(ok);
  EXPECT_NE(out().find(" %% UNABLE TO OPEN FILE 'missing.txt'."), std::string::npos) << out();
  EXPECT_NE(out().find("It seems that the file does not exist."), std::string::npos);

  clear_output();
  u = new_unit();
  opflpn(u, "out.txt", "new", "formatted", ok, e);
  EXPECT_TRUE(ok);
  EXPECT_NE(out().find("(Opened new text file 'out.txt'.)"), std::string::npos);
  EXPECT_EQ(out().find("CREATION"), std::string::npos);

  // With the opening echo off, nothing is echoed at all.
  clear_output();
  vzsefo(false, e);
  u = new_unit();
  opflpn(u, "in.txt", "old", "formatted", ok, e);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out(), "");

  EXPECT_EQ(exit_code_of([&] { opflpn(u, "in.txt", "od", "formatted", ok, e); }), 4);
  EXPECT_NE(out().find("(E-UNEXPECTED STATUS: od OR TYPE: formatted)"), std::string::npos);
}

TEST_F(RunLibTest, NameDialogue) {
  write_file("RESULT.SL4", "");
  write_file("result.sl4", "");
  struct Case {
    std::vector<std::string> typed;
    std::string used;
  };
  for (const auto& c : std::vector<Case>{{{"RESULT.SL4"}, "RESULT.SL4"}, {{"result"}, "result.sl4"}}) {
    vz::state::reset_all();
    feed_terminal(c.typed);
    vz::ftext<512> name;
    bool ok = false;
    opapps(new_unit(), "old", "formatted", ".sl4", name, ok, e);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, c.used);
  }
  // A failed default is not offered again.
  vz::state::reset_all();
  clear_output();
  feed_terminal({"", "y", "result.sl4"});
  vz::ftext<512> name;
  std::int32_t acrecl = 0, l = 0;
  bool ok = false;
  opsfl(new_unit(), false, " ", "old", "formatted", false, " ", true, "nodefault.txt", 0, acrecl, name, l,
        false, ok, e);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "result.sl4");
  const std::string& o = out();
  EXPECT_EQ(o.find("use the name", o.find("use the name") + 1), std::string::npos);
  // A blank name outside recovery mode stops the run.
  vz::state::reset_all();
  vzsrec(false, e);
  feed_terminal({""});
  EXPECT_EQ(exit_code_of([&] { opfile(new_unit(), "old", "formatted", name, ok, e); }), 1);
  EXPECT_NE(out().find(" Filenames should not begin with a blank character."), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
