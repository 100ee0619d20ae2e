// Check-on-read of a header's set and element information against C1 (REG x COM) of the writers'
// model: the information as the writers give it for C1, changed one way or another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/process_exit.hpp"
#include "core/run_cause.hpp"
#include "model/check_on_read.hpp"
#include "output/model_fixture.hpp"
#include "output/set_element_info.hpp"

namespace {
namespace VZ_TEST_FILE {

class CheckOnRead : public vz::output_test::ModelTest {
 public:
  tphasetandeltinfo info;
  tphabasicinfo basic;
  const std::array<std::int32_t, 7> sets{1, 2}, whole{};
  std::array<std::int64_t, 7> filled{3, 4, 1, 1, 1, 1, 1};

  // The information of C1's header as written from the model.
  void written() {
    const std::array<std::int32_t, 15> none{};
    kvhasecv("cs", 1, false, none, none, info, e);
    ASSERT_TRUE(info.coeffdimknown);
    ASSERT_TRUE(info.setinfoknown);
  }
  // Element name p of the header's element list.
  void rename_element(std::int64_t p, const std::string& name) {
    const auto len = static_cast<std::size_t>(info.lenstringsinstel);
    std::string n = name;
    n.resize(len, ' ');
    std::copy(n.begin(), n.end(), info.stel.begin() + static_cast<std::ptrdiff_t>((p - 1) * static_cast<std::int64_t>(len)));
  }
  bool check(const char* chstel, const char* file = "") {
    bool ok = false;
    kvcse(chstel, "C001", 1, sets, whole, filled, info, basic, ok, e, file);
    return ok;
  }
};

TEST_F(CheckOnRead, MatchesAndWhatIsLeftOut) {
  written();
  EXPECT_TRUE(check("fffy"));
  EXPECT_TRUE(check("fffn"));
  // Element names differing in case match.
  rename_element(info.argelad[0], "AUS");
  EXPECT_TRUE(check("fffy"));
  // No coefficient information: nothing is checked.
  info.csname = "OTHER";
  info.coeffdimknown = false;
  EXPECT_TRUE(check("fffy"));
  EXPECT_EQ(out(), "");
  // Not exact: an argument the READ fills at one position is left out, whatever its set.
  written();
  info.setnames[1] = "NOSUCHSET";
  filled[1] = 1;
  EXPECT_TRUE(check("fffn"));
}

TEST_F(CheckOnRead, FatalMismatches) {
  struct Case {
    const char* name;
    const char* chstel;
    std::function<void(CheckOnRead&)> change;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"three arguments on the file", "fffy", [](CheckOnRead& t) { t.info.coeffdim = 3; t.info.argstatus[2] = 'u'; },
       {"%% Number of arguments on file is 3, expected 2.", "(Number of arguments information mismatch reading from header 'C001')"}},
      {"a set on the file that the model does not have", "fffn", [](CheckOnRead& t) { t.info.setnames[1] = "GOODS"; },
       {"%% Unexpected set \"GOODS\" on the file.", "Unexpected since this set is not in the KAV file.",
        "(Set information mismatch reading from header 'C001')"}},
      {"sets warn, elements fatal: the element list stops first", "wffn",
       [](CheckOnRead& t) {
         t.info.setnames[1] = "SUB";
         t.rename_element(t.info.argelad[0] + 1, "uk");
       },
       {"%% Element number 2 in set at argument 1 on file", "is 'uk' but expected 'usa'.", "(Set is 'REG'.)",
        "(Element information mismatch reading from header 'C001')"}},
      {"another coefficient name", "fffn", [](CheckOnRead& t) { t.info.csname = "C9"; },
       {"%% Coefficient name on file is 'C9' but expected 'C1'."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    written();
    c.change(*this);
    clear_output();
    EXPECT_EQ(model_stop_code([&] { check(c.chstel); }), 1);
    for (const std::string& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << out();
    EXPECT_TRUE(said("You can turn off check-on-read."));
    EXPECT_TRUE(said("E:Check-on-read fatal error"));
    info = tphasetandeltinfo{};
    filled = {3, 4, 1, 1, 1, 1, 1};
  }
}

TEST_F(CheckOnRead, Warnings) {
  // Both warn: the set at argument 2 comes before the element lists.
  written();
  info.setnames[1] = "SUB";
  rename_element(info.argelad[0] + 1, "uk");
  EXPECT_FALSE(check("wwwn"));
  EXPECT_TRUE(said("(%%WARNING. Set info mismatch reading from header 'C001')"));
  EXPECT_FALSE(said("Set at argument"));  // no detail lines for a warning
  EXPECT_EQ(e.trimmed(), "W-Check-on-read warning");
  // The coefficient name only warned about; sets and elements not checked.
  clear_output();
  written();
  info.csname = "C9";
  EXPECT_FALSE(check("nnwn"));
  EXPECT_TRUE(said("(%%WARNING. Coefficient info mismatch reading from header 'C001')"));
  // Nothing checked at all.
  EXPECT_TRUE(check("nnnn"));
}

// What differs is named with the file and the header: in the error's message (the line a failed
// run leaves on the standard error stream) and, for a warning, in a line of the LOG.
TEST_F(CheckOnRead, TheFileTheHeaderTheSetAndTheElementAreNamed) {
  struct Case {
    const char* name;
    const char* chstel;
    std::function<void(CheckOnRead&)> change;
    std::string named;  // after "<where>: "
  };
  const std::string where = "header 'C001' of file 'data.har' (coefficient C1)";
  const std::vector<Case> cases{
      {"an element of the list in another place", "wfnn", [](CheckOnRead& t) { t.rename_element(t.info.argelad[0] + 2, "aus"); },
       "element 3 of set 'REG' at argument 1 is 'aus' but expected 'eu'"},
      {"another set at an argument", "ffnn", [](CheckOnRead& t) { t.info.setnames[0] = "SUB"; },
       "set 'SUB' at argument 1 but expected 'REG'"},
      {"a set the model does not have", "ffnn", [](CheckOnRead& t) { t.info.setnames[1] = "GOODS"; },
       "set 'GOODS' at argument 2 is not a set of the model"},
      {"three arguments", "fffy", [](CheckOnRead& t) { t.info.coeffdim = 3; t.info.argstatus[2] = 'u'; },
       "3 arguments but expected 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    written();
    c.change(*this);
    clear_output();
    std::string message;  // taken before the stop returns the process to its start
    EXPECT_EQ(model_stop_code([&] {
                try {
                  check(c.chstel, "data.har");
                } catch (const vz::ProcessExit&) {
                  message = vz::run_cause::message();
                  throw;
                }
              }),
              1);
    EXPECT_EQ(message, "Check-on-read: " + where + ": " + c.named);
    EXPECT_TRUE(said("(The header is on file 'data.har'.)")) << out();
    info = tphasetandeltinfo{};
    filled = {3, 4, 1, 1, 1, 1, 1};
  }
  // A warning: the Parts' line, then the line that names them, with the first element of the
  // other set's labels that differs.
  written();
  info.setnames[0] = "SUB";
  rename_element(info.argelad[0], "usa");
  clear_output();
  EXPECT_FALSE(check("wfnn", "data.har"));
  EXPECT_TRUE(said("(%%WARNING. Set info mismatch reading from header 'C001')")) << out();
  EXPECT_TRUE(said(" (" + where + ": set 'SUB' at argument 1 but expected 'REG', its element 1 'usa' where 'aus' is expected.)"))
      << out();
  EXPECT_EQ(e.trimmed(), "W-Check-on-read warning");
}

}  // namespace VZ_TEST_FILE
}  // namespace
