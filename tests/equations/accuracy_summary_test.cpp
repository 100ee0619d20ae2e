// The accuracy summaries as headers of the Solution file: written in strings as long as their
// longest line, cleared, copied from one file to another; the echo of Header Array writes as it
// was; kinds and actions that do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/file_records.hpp"
#include "core/ftext.hpp"
#include "core/vzrun.hpp"
#include "equations/accuracy_summary.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_4b.hpp"
#include "memory/small_work_arrays.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::test::file_records;
using strings = std::vector<std::string>;

class AccuracySummary : public vz::test::HeaderFileTest {
 protected:
  // The summaries: the variables' lines of kind vkind, the data's lines of kind dkind.
  void fill(const strings& var, char vkind, const strings& data, char dkind) {
    vzaccsum::kvacsall("v", std::max<std::int32_t>(static_cast<std::int32_t>(var.size()), 1), e);
    vzaccsum::kvacsall("d", std::max<std::int32_t>(static_cast<std::int32_t>(data.size()), 1), e);
    for (std::size_t k = 0; k < var.size(); ++k) vzaccsum::varaccsumstrings(static_cast<std::int64_t>(k) + 1) = var[k];
    for (std::size_t k = 0; k < data.size(); ++k) vzaccsum::dataaccsumstrings(static_cast<std::int64_t>(k) + 1) = data[k];
    vzaccsum::numvarsumstrings = static_cast<std::int32_t>(var.size());
    vzaccsum::numdatasumstrings = static_cast<std::int32_t>(data.size());
    vzaccsum::varaccsumtype = vkind;
    vzaccsum::dataaccsumtype = dkind;
  }
  // vzwiacs action on a new file after its marker; the headers of the file.
  std::vector<std::pair<std::string, header>> write(const std::string& path, const std::string& action,
                                                    std::int32_t from = 0) {
    const std::int32_t u = create(path);
    vz::ftext<2> t = "ha";
    vzflwt("wr", u, t, e);
    vzwiacs(action, u, from, e);
    close(u);
    auto h = ha_headers(path);
    h.erase(h.begin());  // the marker
    return h;
  }
};

TEST_F(AccuracySummary, WrittenInStringsAsLongAsTheLongestLine) {
  fill({"first line", std::string(59, '.') + "x", "third"}, '1', {" ", "  "}, 'o');
  const auto h = write("s.sl4", "w");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].first, "ACSV");
  EXPECT_EQ(h[0].second.dims, (ints{3, 60}));
  EXPECT_EQ(vz::trim_right(h[0].second.longname), "Variable Accuracy Summary");
  EXPECT_EQ(vz::trim_right(h[0].second.strings[2]), "third");
  EXPECT_EQ(h[1].first, "ACSD");
  EXPECT_EQ(h[1].second.dims, (ints{2, 1}));
  EXPECT_EQ(vz::trim_right(h[1].second.longname), "Overall Updated Data Accuracy Summary");
}

TEST_F(AccuracySummary, ClearedOrOnlyOneSummary) {
  fill({"a"}, '1', {"b"}, '1');
  vzwiacs("i", 0, 0, e);
  EXPECT_TRUE(write("none.sl4", "w").empty());
  fill({}, ' ', {"data line"}, '1');
  const auto h = write("d.sl4", "w");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].first, "ACSD");
  EXPECT_EQ(vz::trim_right(h[0].second.longname), "Updated Data Accuracy Summary");
}

// Copied unchanged from a file that has them; a file without them gives nothing.
TEST_F(AccuracySummary, CopiedFromAnotherFile) {
  fill({}, ' ', {"data line", "second"}, 'o');
  write("from.sl4", "w");
  const std::int32_t in = open_old("from.sl4");
  const auto h = write("to.sl4", "rw", in);
  close(in);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].first, "ACSD");
  EXPECT_EQ(vz::trim_right(h[0].second.strings[1]), "second");
  vzwiacs("i", 0, 0, e);
  write("empty.sl4", "w");
  const std::int32_t none = open_old("empty.sl4");
  EXPECT_TRUE(write("to2.sl4", "rw", none).empty());
  close(none);
}

TEST_F(AccuracySummary, TheEchoIsAsItWasAndUnknownKindsStop) {
  vzseha("on", e);
  fill({"a"}, '1', {}, ' ');
  write("e.sl4", "w");
  vz::ftext<5> echo;
  vzeha(echo, e);
  EXPECT_EQ(echo.trimmed(), "on");
  EXPECT_FALSE(has("Header \"ACSV\""));
  fill({"a"}, 'z', {}, ' ');
  EXPECT_EQ(exit_code_of([&] { write("k.sl4", "w"); }), 4);
  EXPECT_TRUE(has("E-Unexpected VarAccSumType:z"));
  restart();
  EXPECT_EQ(exit_code_of([&] { vzwiacs("x", 0, 0, e); }), 4);
  EXPECT_TRUE(has("E-Unexpected ACTION:x"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
