// Text files kept in data files: a Command file copied into a Header Array file and into a file of
// "4b" records, and back out to sequential and direct-access text files; the records each form
// holds, checked byte by byte; a data file without the text; the stops.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command/text_headers.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/token_records.hpp"
#include "run/open_files.hpp"
#include "data_file_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using strings = std::vector<std::string>;

// The file's records as their 4-byte lengths frame them (an independent reader).
strings framed(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), {});
  strings r;
  for (std::size_t p = 0; p + 4 <= b.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + p, 4);
    r.push_back(b.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  return r;
}
std::int32_t i4(const std::string& s, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// Three lines, the longest (the second) with 40 significant characters, the third blank.
const std::string command_file = "method = euler ;\nsteps = 2 4 6 ;     ! forty characters i\n   \n";

class TextHeaders : public vz::test::DataFileTest {
 protected:
  // The Command file copied into a new data file by action ("ttoha" or "tto4b"), after the
  // file's write-type marker; its number of lines.
  std::int32_t copy_in(const std::string& action, const std::string& path) {
    write_file("t.cmf", command_file);
    const std::int32_t text = open("t.cmf", "old", "formatted");
    const std::int32_t data = open(path, "new", "header");
    vz::ftext<2> type = action.substr(3);
    vzflwt("wr", data, type, e);
    std::int32_t totlin = 0;
    bool headfd = false;
    vzdt4b(action, text, data, 512, "CMDF", headfd, totlin, e);
    close(text);
    close(data);
    return totlin;
  }
  // The text of the data file copied out to a new sequential text file.
  std::string copy_out(const std::string& action, const std::string& path, const std::string& header, bool& headfd) {
    const std::int32_t data = open(path, "old", "unformatted");
    const std::int32_t text = open("out.txt", "new", "formatted");
    std::int32_t totlin = 0;
    vzdt4b(action, text, data, 512, header, headfd, totlin, e);
    close(text);
    close(data);
    return read_file(dir() / "out.txt");
  }
};

TEST_F(TextHeaders, TheCommandFileInAHeaderArrayFile) {
  EXPECT_EQ(copy_in("ttoha", "c.har"), 3);
  strings r = framed("c.har");
  ASSERT_EQ(r.size(), 6u);
  r.erase(r.begin(), r.begin() + 3);  // the marker
  EXPECT_EQ(r[0], "CMDF");
  EXPECT_EQ(r[1].substr(4, 2), "1C");
  EXPECT_EQ(vz::trim_right(r[1].substr(10, 70)), "Lines of the Command file");
  EXPECT_EQ(i4(r[1], 84), 3);   // strings
  EXPECT_EQ(i4(r[1], 88), 40);  // of 40 characters
  EXPECT_EQ(r[2].substr(16, 40), "method = euler ;                        ");
  EXPECT_EQ(r[2].substr(56, 40), "steps = 2 4 6 ;     ! forty characters i");
  EXPECT_EQ(r[2].substr(96, 40), std::string(40, ' '));
  bool found = false;
  EXPECT_EQ(copy_out("hatot", "c.har", "CMDF", found),
            "method = euler ;\nsteps = 2 4 6 ;     ! forty characters i\n \n");
  EXPECT_TRUE(found);
}

TEST_F(TextHeaders, TheCommandFileInRecordsOfTheOlderLayout) {
  EXPECT_EQ(copy_in("tto4b", "c.4b"), 3);
  strings r = framed("c.4b");
  ASSERT_EQ(r.size(), 7u);
  r.erase(r.begin(), r.begin() + 2);  // the marker
  EXPECT_EQ(r[0], "CMDF");
  EXPECT_EQ(r[1].size(), 12u);
  EXPECT_EQ(r[1].substr(0, 4), "    ");
  EXPECT_EQ(i4(r[1], 4), 3);
  EXPECT_EQ(i4(r[1], 8), 40);
  EXPECT_EQ(r[2], "    method = euler ;                        ");
  EXPECT_EQ(r[4], "    " + std::string(40, ' '));
  bool found = false;
  EXPECT_EQ(copy_out("4btot", "c.4b", "CMDF", found),
            "method = euler ;\nsteps = 2 4 6 ;     ! forty characters i\n \n");
  EXPECT_TRUE(found);
  // Record for record into another "4b" file.
  const std::int32_t from = open("c.4b", "old", "unformatted");
  const std::int32_t to = open("d.4b", "new", "unformatted");
  std::int32_t totlin = 0;
  vzdt4b("4bto4b", from, to, 0, "CMDF", found, totlin, e);
  close(from);
  close(to);
  EXPECT_EQ(framed("d.4b"), strings(r.begin(), r.end()));
}

// Through the direct-access text file: records of lldaf characters at full length.
TEST_F(TextHeaders, DirectAccessTextFiles) {
  copy_in("ttoha", "c.har");
  const std::int32_t data = open("c.har", "old", "unformatted");
  const std::int32_t direct = open_direct("t.dir", "new", 50);
  std::int32_t totlin = 0;
  bool found = false;
  vzdt4b("hatod", direct, data, 50, "CMDF", found, totlin, e);
  close(data);
  EXPECT_EQ(totlin, 3);
  vz::ftext<50> rec;
  kxgtrc(direct, 2, rec, e);
  EXPECT_EQ(rec.view(), "steps = 2 4 6 ;     ! forty characters i          ");
  // And from the direct-access file into "4b" records.
  const std::int32_t out = open("e.4b", "new", "unformatted");
  vzdt4b("dto4b", direct, out, 50, "KXFL", found, totlin, e);
  close(direct);
  close(out);
  const strings r = framed("e.4b");
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], "KXFL");
  EXPECT_EQ(i4(r[1], 8), 40);
}

TEST_F(TextHeaders, ADataFileWithoutTheTextCopiesNothing) {
  copy_in("tto4b", "c.4b");
  bool found = true;
  EXPECT_EQ(copy_out("4btot", "c.4b", "STFL", found), "");
  EXPECT_FALSE(found);
  copy_in("ttoha", "c.har");
  found = true;
  EXPECT_EQ(copy_out("hatot", "c.har", "STFL", found), "");
  EXPECT_FALSE(found);
}

TEST_F(TextHeaders, Stops) {
  struct stop_case {
    std::string action, header, text;
    std::int32_t lldaf;
    int code;
    const char* message;
  };
  const std::vector<stop_case> cases{
      {"ttoxx", "CMDF", command_file, 512, 4, "E-Unexpected ACTION: ttoxx"},
      {"ttoha", "CMD", command_file, 512, 4, "E-HEADER problem"},
      {"dtoha", "CMDF", command_file, 513, 4, "E-MMLINE is too small"},
      {"ttoha", "CMDF", "", 512, 1, "E-Text to copy has no lines"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const stop_case& c = cases[k];
    SCOPED_TRACE(c.message);
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzscmp(e);
    write_file("s.cmf", c.text);
    const std::int32_t text = open("s.cmf", "old", "formatted");
    const std::int32_t data = open("s" + std::to_string(k) + ".har", "new", "header");
    std::int32_t totlin = 0;
    bool found = false;
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vzdt4b(c.action, text, data, c.lldaf, c.header, found, totlin, e); }), c.code);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
}

// A direct-access target shorter than the lines of the "4b" text.
TEST_F(TextHeaders, DirectRecordsShorterThanTheLines) {
  copy_in("tto4b", "c.4b");
  const std::int32_t data = open("c.4b", "old", "unformatted");
  const std::int32_t direct = open_direct("t.dir", "new", 30);
  std::int32_t totlin = 0;
  bool found = false;
  EXPECT_EQ(exit_code_of([&] { vzdt4b("4btod", direct, data, 30, "CMDF", found, totlin, e); }), 4);
  EXPECT_NE(out().find("E-LLDAF,MAXL problem"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
