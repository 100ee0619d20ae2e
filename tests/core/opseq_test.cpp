// Sequential files: opening with its statuses, retries and write test; closing; positioning at
// the end; rewind and backspace reports; appending a text file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/seqfile_deps.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "screen_text.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
using vz::test::screen;
using vz::test::VzTest;

class SeqFiles : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    std::int32_t d = 0;
    vzuni2("begin", d, "", e);
  }
  std::int32_t take(std::string_view desc = "test") {
    std::int32_t u = 0;
    vzuni2("new", u, desc, e);
    return u;
  }
  bool open(std::int32_t unit, std::string_view name, std::string_view status,
            std::string_view form, std::int32_t dsrecl = 0) {
    bool ok = false;
    acrecl = -7;
    opseq(unit, name, status, form, dsrecl, acrecl, ok, e);
    return ok;
  }
  static std::int32_t width(std::int32_t unit) {
    vz::errmes_t x;
    vzunit("width", unit, x);
    return unit;
  }
  static std::string framed(const std::string& p) {
    std::string n(4, '\0');
    for (int i = 0; i < 4; ++i) n[static_cast<std::size_t>(i)] = static_cast<char>(p.size() >> (8 * i));
    return n + p + n;
  }
  // The size of the file as this process sees it (a new file is put in place when it is closed).
  static std::int64_t size_seen(const std::string& name) {
    io::inquiry q;
    io::inquire_file(name, q);
    return q.size;
  }
  vz::errmes_t e;
  std::int32_t acrecl = 0;
};

TEST_F(SeqFiles, NewFormattedRecordLengthAndWidth) {
  struct Case {
    std::int32_t dsrecl, acrecl, width;
  };
  const Case cases[] = {{50, 80, 80}, {5000, 5000, 999}, {0, 0, 132}, {200, 200, 200},
                        {40000, 32000, 999}};
  for (const auto& c : cases) {
    const std::int32_t u = take();
    ASSERT_TRUE(open(u, "rl.txt", "new", "formatted", c.dsrecl)) << c.dsrecl;
    EXPECT_EQ(acrecl, c.acrecl);
    EXPECT_EQ(width(u), c.width);
    // The write test left nothing behind (in the file as this process sees it until it is closed).
    EXPECT_EQ(size_seen("rl.txt"), 0);
    ASSERT_EQ(io::write_line(u, std::string(static_cast<std::size_t>(std::max(80, c.acrecl)), 'x')),
              0);
    clseq(u, "delete", e);
    EXPECT_FALSE(std::filesystem::exists(dir() / "rl.txt"));
  }
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(out(), "");
}

TEST_F(SeqFiles, NewOverAFileOpenElsewhere) {
  // Another unit writes the file: it is closed and deleted first.
  const std::int32_t writer = take();
  ASSERT_TRUE(open(writer, "busy.bin", "new", "unformatted"));
  ASSERT_EQ(io::write_record(writer, "old data", 8), 0);
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "busy.bin", "nwk", "unformatted"));
  EXPECT_FALSE(io::is_open(writer));
  EXPECT_EQ(screen(out()), "\n  (Existing file 'busy.bin' has been deleted.)\n");
  EXPECT_EQ(size_seen("busy.bin"), 0);
  EXPECT_EQ(io::unit_of_file("busy.bin"), u);

  // Another unit reads it as an existing file: the input is not destroyed.
  write_file("input.txt", "precious\n");
  const std::int32_t reader = take();
  ASSERT_TRUE(open(reader, "input.txt", "old", "formatted"));
  clear_output();
  const std::int32_t v = take();
  EXPECT_EQ(exit_code_of([&] { open(v, "input.txt", "new", "formatted"); }), 1);
  EXPECT_NE(screen(out()).find("UNABLE TO CREATE NEW FILE 'input.txt'."), std::string::npos);
  EXPECT_NE(out().find("E-New file is open as an input file"), std::string::npos);
  EXPECT_EQ(read_file(dir() / "input.txt"), "precious\n");
}

TEST_F(SeqFiles, OldFilesAndTheirFailures) {
  write_file("in.txt", "line one\n");
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "in.txt   ", "OLD", "Formatted"));  // blank-padded name
  std::string line;
  ASSERT_EQ(io::read_line(u, line), 0);
  EXPECT_EQ(line, "line one");
  EXPECT_EQ(io::write_line(u, "no"), io::ios_bad_action);  // opened for reading only
  clseq(u, "keep", e);
  EXPECT_EQ(sleeps, 0);

  // A missing file: four tries a second apart, then the reason for the opener.
  ASSERT_FALSE(open(u, "missing.txt", "old", "formatted"));
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(oseq::omess, 4);
  EXPECT_FALSE(oseq::openiostatset);
  EXPECT_EQ(acrecl, 0);

  // A blank name: nothing is tried.
  sleeps = 0;
  ASSERT_FALSE(open(u, "      ", "old", "formatted"));
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(acrecl, -7);

  // A file that cannot be created: the status of the last failing open is kept.
  ASSERT_FALSE(open(u, "no_such_dir/new.txt", "new", "formatted"));
  EXPECT_EQ(sleeps, 3);
  EXPECT_TRUE(oseq::openiostatset);
  EXPECT_EQ(oseq::openiostat, io::ios_os_error);
  EXPECT_NE(vzbas1_variables::iomsgstring.view().find("no_such_dir/new.txt"), std::string::npos);
}

TEST_F(SeqFiles, StatusAndFormWordsMustFitExactly) {
  const std::int32_t u = take();
  struct Case {
    const char* status;
    const char* form;
  };
  const Case bad[] = {{"old   ", "formatted"}, {"ol", "formatted"}, {"old", "formatted "},
                      {"new", "binary"}, {"replace", "stream"}};
  for (const auto& c : bad) {
    clear_output();
    EXPECT_EQ(exit_code_of([&] { open(u, "x.txt", c.status, c.form); }), 4) << c.status;
    EXPECT_NE(out().find("E-Unexpected STATUS or FORM"), std::string::npos);
  }
}

TEST_F(SeqFiles, ReadWriteOldFileIsOpenedTwiceAndRewound) {
  write_file("rw.txt", "a\nb\n");
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "rw.txt", "wro", "formatted", 100));
  EXPECT_EQ(acrecl, 100);
  std::string line;
  ASSERT_EQ(io::read_line(u, line), 0);
  EXPECT_EQ(line, "a");
  ASSERT_EQ(io::write_line(u, "B"), 0);
  clseq(u, "keep", e);
  EXPECT_EQ(read_file(dir() / "rw.txt"), "a\nB\n");
  // 'wro' on a missing file fails like 'old'.
  EXPECT_FALSE(open(u, "none.txt", "wro", "formatted"));
  EXPECT_EQ(oseq::omess, 4);
}

TEST_F(SeqFiles, StreamAndUnformattedWriteTests) {
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "s.bin", "new", "stream"));
  EXPECT_EQ(size_seen("s.bin"), 0);
  ASSERT_EQ(io::write_bytes(u, "abc", 3), 0);
  clseq(u, "keep", e);
  EXPECT_EQ(read_file(dir() / "s.bin"), "abc");
  ASSERT_TRUE(open(u, "s.bin", "old", "stream"));
  char b[3];
  ASSERT_EQ(io::read_bytes(u, b, 3), 0);
  clseq(u, "keep", e);
}

TEST_F(SeqFiles, OldBinaryFileOfAnotherCompilerIsRefused) {
  write_file("la.bin", std::string("\xFD\x10", 2) + "HEAD" + std::string("\x14", 1));
  const std::int32_t u = take();
  EXPECT_FALSE(open(u, "la.bin", "old", "unformatted"));
  EXPECT_EQ(oseq::omess, 22);
  EXPECT_FALSE(oseq::openiostatset);
  // With the test switched off the file opens.
  vz::seqfile_deps::set_rcon(10, 'n');
  EXPECT_TRUE(open(u, "la.bin", "old", "unformatted"));
}

TEST_F(SeqFiles, ClosingKeepsDeletesAndRefusesBadStatus) {
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "k.txt", "new", "formatted"));
  ASSERT_EQ(io::write_line(u, "kept"), 0);
  clseq(u, "keep", e);
  EXPECT_TRUE(e == "");
  EXPECT_EQ(read_file(dir() / "k.txt"), "kept\n");
  EXPECT_TRUE(vzbas1_variables::unitalloc[1]);  // the unit is still handed out

  // A temporary copy is deleted even with 'keep'.
  ASSERT_TRUE(open(u, "k.txt", "old", "formatted"));
  std::int32_t x = u;
  vzuni2("tempcopy", x, "", e);
  clfile(u, "keep", e);
  EXPECT_FALSE(std::filesystem::exists(dir() / "k.txt"));
  vz::ftext<1> mark;
  vzuni2("tempc?", x, mark, e);
  EXPECT_EQ(mark.view(), "n");

  // Capitals inside a fatal error: kept, with an explanation.
  ASSERT_TRUE(open(u, "c.txt", "new", "formatted"));
  clear_output();
  vz::errmes_t fatal = "E-Something failed earlier";
  clfile(u, "KEEP", fatal);
  EXPECT_EQ(screen(out()),
            " (In subroutine CLFILE,\n  status set to 'keep' for file in fatal error situation.)\n");
  EXPECT_FALSE(io::is_open(u));
  EXPECT_TRUE(std::filesystem::exists(dir() / "c.txt"));
  // The same outside a fatal error: refused.
  ASSERT_TRUE(open(u, "c.txt", "old", "formatted"));
  clear_output();
  EXPECT_EQ(exit_code_of([&] { clfile(u, "KEEP", e); }), 4);
  EXPECT_EQ(screen(out()).substr(0, 46), " Status must be lowercase 'keep' or 'delete'\n\n");
  EXPECT_NE(out().find("(E-Unexpected status)"), std::string::npos);
}

// A close whose buffered output cannot be written is tried again a second apart, four times in
// all; a shortage (the disk full, the limit on a file's size reached) does not pass in a second,
// so a close that meets one is tried once, with no wait. Either way the failure is reported once,
// with its status, and the unit's file is not kept as if it were whole.
TEST_F(SeqFiles, ACloseThatMeetsAShortageIsNotTriedAgain) {
  struct Case {
    const char* what;
    int err;
    std::int32_t status;
    int sleeps;  // the waits between the tries
  };
  const Case cases[] = {{"the disk full", ENOSPC, io::ios_disk_full, 0},
                        {"the limit on a file's size", EFBIG, io::ios_file_too_large, 0},
                        {"an error of the device, no shortage", EIO, io::ios_os_error, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    std::int32_t d = 0;
    vzuni2("begin", d, "", e);
    io::begin_run();
    clear_output();
    sleeps = 0;
    e = "";
    const std::int32_t u = take();
    ASSERT_TRUE(open(u, "out.txt", "new", "formatted"));
    ASSERT_EQ(io::write_line(u, "a line that waits in the buffer"), 0);
    io::fail_writes_after(0, c.err);
    clfile(u, "keep", e);
    io::fail_writes_after(-1, 0);
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_TRUE(e == "E-Error closing unit") << e.view();
    const std::string shown = screen(out());
    EXPECT_NE(shown.find("** ERROR closing file attached to unit number"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(IOSTAT value is " + std::to_string(c.status).insert(0, 6 - std::to_string(c.status).size(), ' ') + ".)"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("ThisTry"), std::string::npos) << shown;
    io::close_all();
    EXPECT_FALSE(io::finish_outputs(true).success);
    EXPECT_FALSE(std::filesystem::exists(dir() / "out.txt"));
  }
}

TEST_F(SeqFiles, ClosingAnUnconnectedUnit) {
  const std::int32_t u = take();
  EXPECT_EQ(exit_code_of([&] { clseq(u, "keep", e); }), 4);
  EXPECT_NE(screen(out()).find("[ %% There is no file connected to unit 51]"), std::string::npos);
  EXPECT_NE(out().find("E-No file connected to unit"), std::string::npos);
  // While the run is stopping, the closing goes on quietly.
  clear_output();
  vz::seqfile_deps::set_stopping(true);
  vz::errmes_t clean;
  clseq(u, "keep", clean);
  EXPECT_NE(screen(out()).find("[VZFLATUN. %% There is no file connected to unit 51]"),
            std::string::npos);
}

TEST_F(SeqFiles, EndseqPositionsAfterTheLastRecord) {
  struct Case {
    const char* form;
    const char* type;
    std::string bytes;
    std::string after;  // the file after one more record is written
  };
  const Case cases[] = {
      {"unformatted", "unformatted", framed("r1") + framed("r22"),
       framed("r1") + framed("r22") + framed("NEW")},
      {"unformatted", "UNFORMATTED", "", framed("NEW")},
      {"formatted", "formatted", "l1\nl2\n", "l1\nl2\nNEW\n"},
      {"formatted", "Formatted", "", "NEW\n"},
  };
  for (const auto& c : cases) {
    write_file("e.dat", c.bytes);
    const std::int32_t u = take();
    ASSERT_TRUE(open(u, "e.dat", "wro", c.form));
    bool endok = false;
    endseq(u, c.type, endok, e);
    EXPECT_TRUE(endok) << c.type;
    if (std::string_view(c.form) == "formatted") {
      ASSERT_EQ(io::write_line(u, "NEW"), 0);
    } else {
      ASSERT_EQ(io::write_record(u, "NEW", 3), 0);
    }
    clseq(u, "keep", e);
    EXPECT_EQ(read_file(dir() / "e.dat"), c.after) << c.type;
  }
}

TEST_F(SeqFiles, EndseqOnHeaderFiles) {
  for (const std::string& bytes : {std::string(), std::string("x"), framed("HEAD") + framed("data")}) {
    write_file("h.har", bytes);
    const std::int32_t u = take();
    ASSERT_TRUE(open(u, "h.har", "wro", "stream"));
    bool endok = false;
    endseq(u, "header", endok, e);
    EXPECT_TRUE(endok);
    std::int64_t pos = 0;
    io::get_pos(u, pos);
    EXPECT_EQ(pos, bytes.size() <= 1 ? 1 : static_cast<std::int64_t>(bytes.size()) + 1);
    clseq(u, "keep", e);
  }
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "h.har", "wro", "stream"));
  bool endok = true;
  EXPECT_EQ(exit_code_of([&] { endseq(u, "headers", endok, e); }), 1);
  EXPECT_NE(out().find("E-UNEXPECTED FILE TYPE"), std::string::npos);
  EXPECT_FALSE(endok);
}

TEST_F(SeqFiles, RewindAndBackspaceReports) {
  const std::int32_t u = take("REWUN");
  vzrew(u, e);  // nothing connected
  EXPECT_TRUE(e == "E-ERROR REWINDING FILE");
  EXPECT_EQ(screen(out()),
            "\n"
            "   ** ERROR rewinding file attached to unit number     51.\n"
            "  [Unit is REWUN ]\n"
            "      (IOSTAT value is   5003.)\n"
            "\n"
            "  (ERROR RETURN FROM ROUTINE: VZREW)\n"
            "  (E-ERROR REWINDING FILE)\n");
  clear_output();
  vzrew(u, e);  // an error already in the buffer: quiet
  EXPECT_EQ(out(), "");

  vz::errmes_t ok;
  ASSERT_TRUE(open(u, "b.bin", "new", "unformatted"));
  for (const char* r : {"one", "two", "six"}) ASSERT_EQ(io::write_record(u, r, 3), 0);
  vzbsp(u, 0, ok);
  vzbsp(u, 2, ok);
  char b[3];
  ASSERT_EQ(io::read_record(u, b, 3), 0);
  EXPECT_EQ(std::string(b, 3), "two");
  EXPECT_TRUE(ok == "");
  clseq(u, "keep", ok);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { vzbsp(u, 1, ok); }), 1);
  EXPECT_EQ(screen(out()).rfind(
                "\n  ** ERROR backspacing file attached to unit number 51.\n"
                "     (IOSTAT value is 5003.)\n  [Unit is REWUN ]\n",
                0),
            0u);
  EXPECT_NE(out().find("E-ERROR backspacing file"), std::string::npos);
}

TEST_F(SeqFiles, AppendTextFile) {
  write_file("add.txt", "first  \n\n" + std::string(300, 'z') + "\n");
  const std::int32_t u = take();
  ASSERT_TRUE(open(u, "log.txt", "new", "formatted"));
  ASSERT_EQ(io::write_line(u, "head"), 0);
  vzaptf(u, "add.txt", e);
  clseq(u, "keep", e);
  EXPECT_EQ(read_file(dir() / "log.txt"), "head\nfirst\n \n" + std::string(256, 'z') + "\n");
  EXPECT_FALSE(vzbas1_variables::unitalloc[2]);  // the text file's unit went back
  EXPECT_EQ(exit_code_of([&] { vzaptf(u, "absent.txt", e); }), 1);
  EXPECT_NE(out().find("E-Unable to open old text file"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
