// Input/output and allocation error reports: exact texts, messages and codes; the file-name
// lines; the error-return lines.
#include <gtest/gtest.h>

#include <string>

#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "screen_text.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
using vz::test::screen;
using vz::test::VzTest;

class IoErrors : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);  // the build's compiler code, as at program start-up
    std::int32_t d = 0;
    vzuni2("begin", d, "", e);
  }
  // A pool unit with a description and, when name is given, a text file connected.
  std::int32_t unit_with(std::string_view desc, std::string_view name = "") {
    std::int32_t u = 0;
    vzuni2("new", u, desc, e);
    if (!name.empty()) {
      io::open_spec s;
      s.file = name;
      s.status = io::status_t::replace;
      EXPECT_EQ(io::open(u, s), 0);
    }
    return u;
  }
  // The terminal lines as the user sees them.
  std::string report() const { return screen(out()); }
  vz::errmes_t e;
};

TEST_F(IoErrors, ReportsOfReadWriteAndEndOfFile) {
  const std::int32_t u = unit_with("TXTFIL", "data.txt");
  struct Case {
    void (*call)(std::int32_t, vz::errmes_t&);
    std::string lines;
    const char* message;
  };
  const Case cases[] = {
      {[](std::int32_t n, vz::errmes_t& m) { vzrerr(n, 5008, m); },
       "\n  **STOP since error during read from unit number 51.\n     (IOSTAT value is 5008.)\n",
       "E-Read error"},
      {[](std::int32_t n, vz::errmes_t& m) { vzwerr(n, 28, m); },
       "\n  ** ERROR during write to unit number 51.\n     (IOSTAT value is 28.)\n"
       " Is the disk full?\n\n",
       "E-WRITE ERROR"},
      {[](std::int32_t n, vz::errmes_t& m) { vzeofe(n, m); },
       "\n  **STOP since end of file reached during\n    a read statement from unit number 51.\n",
       "E--END OF FILE DURING READ"},
  };
  for (const auto& c : cases) {
    clear_output();
    vz::errmes_t m;
    c.call(u, m);
    EXPECT_TRUE(m == c.message) << m.view();
    EXPECT_EQ(report().substr(0, c.lines.size()), c.lines);
    // Then the unit's description and file.
    EXPECT_EQ(report().substr(c.lines.size(), 40), "  [Unit is TXTFIL]\n  File is: data.txt\n\n");
  }
}

TEST_F(IoErrors, AllocationReports) {
  struct Case {
    std::int32_t status;
    std::string first;
    const char* message;
  };
  const Case cases[] = {
      {5014, "\n %% Trying to allocate something already allocated.\n (IOSTAT value is 5014.)\n",
       "E-Trying to allocate something already allocated"},
      {41, "\n %% Unable to allocate sufficient memory.\n (IOSTAT value is 41.)\n",
       "E-Insufficient memory"},
  };
  for (const auto& c : cases) {
    clear_output();
    vz::errmes_t m;
    vzaerr(c.status, m);
    EXPECT_TRUE(m == c.message);
    EXPECT_EQ(report().substr(0, c.first.size()), c.first);
  }
  clear_output();
  vz::errmes_t m;
  vzderr(2, m);
  EXPECT_TRUE(m == "E-Deallocation error");
  EXPECT_EQ(report().rfind("\n %% Error deallocating memory.\n (IOSTAT value is 2.)\n", 0), 0u);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { vzderr(1, m); }), 4);
  EXPECT_EQ(report().rfind(
                "\n %% Trying to deallocate something not allocated.\n (IOSTAT value is 1.)\n", 0),
            0u);
  EXPECT_NE(out().find("E-Trying to deallocate something not allocated"), std::string::npos);
}

TEST_F(IoErrors, FileNameLines) {
  const std::string name40(36, 'n');
  const std::int32_t u = unit_with("", name40 + ".txt");
  const std::string msg30(30, 'm');
  const std::string msg60(60, 'm');
  struct Case {
    std::int32_t outun;
    std::string mes;
    bool error_in_buffer;
    std::string lines;
  };
  const std::string nm = name40 + ".txt";
  const Case cases[] = {
      {0, msg30, false, "(" + msg30 + " '" + nm + "'.)\n"},
      {0, msg60, false, "(" + msg60 + "\n  '" + nm + "'.)\n"},
      {0, msg60, true, "(" + msg60 + "\n '" + nm + "'.)\n"},
  };
  for (const auto& c : cases) {
    clear_output();
    vz::errmes_t m = c.error_in_buffer ? "E-earlier" : "";
    vziefn(c.outun, u, c.mes, m);
    EXPECT_EQ(report(), c.lines) << c.mes.size();
  }
  // To a unit: lines that are comments in a text file.
  const std::int32_t w = unit_with("", "notes.txt");
  vz::errmes_t m;
  vziefn(w, u, msg30, m);  // 30 + 40 + 2 = 72: two lines
  vziefn(w, u, "short", m);
  io::close(w);
  EXPECT_EQ(read_file(dir() / "notes.txt"),
            "! (" + msg30 + "\n ! '" + nm + "'.)\n! (short '" + nm + "'.)\n");
}

TEST_F(IoErrors, FileNameOfAnUnconnectedUnit) {
  const std::int32_t u = unit_with("");
  vz::errmes_t m;
  vziefn(0, u, "About", m);
  EXPECT_TRUE(m == "E-INQUIRE ERROR");
  EXPECT_EQ(report(),
            "\n   ** INQUIRE ERROR on unit number     51.\n      (IOSTAT value is      0.)\n"
            "\n  (ERROR RETURN FROM ROUTINE: VZIEFN)\n  (E-INQUIRE ERROR)\n");
  clear_output();
  vz::errmes_t earlier = "E-earlier";
  vziefn(0, u, "About", earlier);
  EXPECT_EQ(out(), "");
}

TEST_F(IoErrors, ErrorReturnLines) {
  peret("CLSEQ");
  peretm("VZREW", "E-ERROR REWINDING FILE");
  peretm("OPSEQ", std::string(70, ' '));
  peret(std::string(60, 'X'));
  peretm(std::string(60, 'Y'), "E-x");
  EXPECT_EQ(report(),
            "  (ERROR RETURN FROM ROUTINE: CLSEQ)\n"
            "\n  (ERROR RETURN FROM ROUTINE: VZREW)\n  (E-ERROR REWINDING FILE)\n"
            "\n  (ERROR RETURN FROM ROUTINE: OPSEQ)\n  ( )\n"
            " **ERROR during internal write in PERET.\n"
            "\n **ERROR during internal write in PERETM.\n");
}

}  // namespace VZ_TEST_FILE
}  // namespace
