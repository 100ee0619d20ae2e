// A Header Array file opened to be read that holds two headers of one name (apart from case): the
// duplicate-header warning lines, the file and the header named, and the run's duplicate-header
// policy, as for a new file; a file read is never removed. The files are made byte by byte, so that
// the writer (which keeps one header of a name) cannot hide the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dup_headers.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/process_exit.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::string i4(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
std::string record(const std::string& body) { return i4(static_cast<std::int32_t>(body.size())) + body + i4(static_cast<std::int32_t>(body.size())); }

// A file of 1 x 1 integer headers: names[k] holding values[k].
void write_headers(const std::string& path, const std::vector<std::string>& names, const std::vector<std::int32_t>& values) {
  std::string f;
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string name = names[k];
    name.resize(4, ' ');
    f += record(name);
    f += record(std::string(4, ' ') + "2I" + "FULL" + std::string(70, ' ') + i4(2) + i4(1) + i4(1));
    f += record(std::string(4, ' ') + i4(1) + i4(1) + i4(1) + i4(1) + i4(1) + i4(1) + i4(1) + i4(values[k]));
  }
  std::ofstream(path, std::ios::binary) << f;
}

class ReadDuplicates : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    start();
  }
  // The process at its start, with the compiler code that the start-up stores.
  void start() {
    vz::state::reset_all();
    vz::throw_on_exit();
    clear_output();
    vzscmp(e);
  }
  vz::errmes_t e;
  std::int32_t unit = 0;
  // The policy of the run set as the option statement sets it.
  void policy(char letter) {
    char fat = letter, occ = 'n';
    std::int32_t u = 0;
    vzdphs('s', fat, occ, u, e);
  }
  // Opens the file to be read; 0, or the exit code of the stop (with the stop's message in cause).
  int open(const std::string& path) {
    vzunit("new", unit, e);
    try {
      bool ok = false;
      opflpn(unit, path, "old", "header", ok, e);
      EXPECT_TRUE(ok);
    } catch (const vz::ProcessExit& x) {
      cause = vz::run_cause::message();
      return x.code;
    }
    return 0;
  }
  std::int32_t value(const std::string& header) {
    std::int32_t v = -1;
    vz::ftext<70> lname;
    getimc(unit, header, &v, 1, 1, 1, 1, lname, e);
    return v;
  }
  std::size_t count(const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t at = out().find(text); at != std::string::npos; at = out().find(text, at + 1)) ++n;
    return n;
  }
  std::string cause;
};

TEST_F(ReadDuplicates, TheFatalPoliciesStopTheRunNamingTheFileAndTheHeader) {
  for (const char letter : {'d', 'k'}) {
    SCOPED_TRACE(letter);
    start();
    write_headers("dup.har", {"INCP", "OTHR", "INCP"}, {1, 5, 2});
    const std::string before = read_file("dup.har");
    policy(letter);
    EXPECT_EQ(open("dup.har"), 1);
    EXPECT_EQ(cause,
              "File 'dup.har' holds header 'INCP' 2 times (at positions 1 and 3 of its headers): reading it would be "
              "unpredictable");
    // The warning lines of a new file with duplicates, in order, with the details.
    std::size_t at = 0;
    for (const char* line :
         {"%%WARNING.   This Header Array file contains two or more", "results of reading data from such a file",
          "are unpredictable.", "       1                  INCP", "       3                  INCP",
          "**** END OF WARNING about duplicate headers.", "(Headers above are on file 'dup.har'.)",
          "E-Duplicate headers"}) {
      at = out().find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << out();
    }
    EXPECT_EQ(count("OTHR"), 0u) << "a header the file holds once is no duplicate";
    // The file read stays as it was, whatever the policy does with a new file.
    EXPECT_EQ(read_file("dup.har"), before);
  }
}

TEST_F(ReadDuplicates, TheOtherPoliciesGoOnAndSayWhichHeaderIsRead) {
  struct Case {
    char policy;
    std::vector<std::string> names;
    std::string asked;
    std::int32_t read;  // the value of the header read by that name
    std::string line;
  };
  const std::vector<Case> cases{
      {'w', {"INCP", "OTHR", "INCP"}, "INCP", 3,
       " (%%WARNING. File 'dup.har' holds header 'INCP' 2 times (at positions 1 and 3 of its headers): the run reads "
       "the last of them.)"},
      {'i', {"INCP", "INCP", "OTHR", "INCP"}, "INCP", 4,
       " (%%WARNING. File 'dup.har' holds header 'INCP' 3 times (at positions 1, 2 and 4 of its headers): the run "
       "reads the last of them.)"},
      {'w', {"OTHR", "incp", "INCP"}, "incp", 3,
       " (%%WARNING. File 'dup.har' holds header 'incp' 2 times (at positions 2 and 3 of its headers): the run reads "
       "the last of them.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    start();
    std::vector<std::int32_t> values;
    for (std::size_t k = 0; k < c.names.size(); ++k) values.push_back(static_cast<std::int32_t>(k) + 1);
    write_headers("dup.har", c.names, values);
    policy(c.policy);
    ASSERT_EQ(open("dup.har"), 0) << out();
    EXPECT_EQ(count(c.line), 1u) << out();
    EXPECT_EQ(count("This Header Array file contains two or more"), 1u) << out();
    EXPECT_EQ(value(c.asked), c.read);
    // Opened again (as a run does in each pass): reported once.
    clseq(unit, "keep", e);
    vzunit("end", unit, e);
    ASSERT_EQ(open("dup.har"), 0);
    EXPECT_EQ(count("This Header Array file contains two or more"), 1u) << out();
    // The closing warning of the run names the file.
    vz::errmes_t closing;
    char fat = ' ', occ = ' ';
    std::int32_t u = 0;
    vzdphs('m', fat, occ, u, closing);
    EXPECT_NE(out().find("There have been duplicate headers on at least one file.\n First such file is\n dup.har"),
              std::string::npos)
        << out();
    EXPECT_EQ(closing, "W-Have been duplicate headers");
  }
}

TEST_F(ReadDuplicates, AFileOfDistinctHeadersIsReadWithoutAWord) {
  write_headers("one.har", {"INCP", "INCQ", "incr"}, {1, 2, 3});
  policy('d');
  ASSERT_EQ(open("one.har"), 0);
  EXPECT_EQ(out().find("WARNING"), std::string::npos) << out();
  EXPECT_EQ(value("INCQ"), 2);
}

}  // namespace VZ_TEST_FILE
}  // namespace
