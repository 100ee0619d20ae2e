// Component lists on files in both write types: round trips, the empty list of a closure that
// takes variables whole, a Header Array list asked of a file that is not a Header Array file, and
// lists whose component numbers are out of order or out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "closure/file_records.hpp"
#include "core/ftext.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_4b.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::test::file_records;

// Four variables of 3, 5, 1 and 2 components.
const ints sizes{3, 5, 1, 2};

class ComponentLists : public vz::test::HeaderFileTest {
 protected:
  void write(const std::string& path, const std::string& wt, const ints& numcom, const ints& list,
             const char* form = "header") {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, "new", form, ok, e);
    vz::ftext<2> t = wt;
    vzflwt("wr", u, t, e);
    wrptr(u, "OREX", wt, "Exogenous components", 4, 4, numcom, static_cast<std::int32_t>(list.size()), 10, list, e);
    close(u);
  }
  std::pair<ints, ints> read(const std::string& path) {
    const std::int32_t u = open_old(path);
    ints numcom(4, 0), list(10, 0);
    std::int32_t totlis = 0;
    rptrd(u, "OREX", false, "  ", 4, sizes, numcom, totlis, 10, "MMLIST", list, e, termination::user_err_id);
    close(u);
    list.resize(static_cast<std::size_t>(totlis));
    return {numcom, list};
  }
};

TEST_F(ComponentLists, RoundTripInBothWriteTypes) {
  struct list_case {
    ints numcom, list;
  };
  const std::vector<list_case> cases{{{3, 2, 0, 1}, {2, 4, 2}}, {{0, 5, 1, 2}, {}}};
  for (const std::string wt : {"ha", "4b"}) {
    for (const list_case& c : cases) {
      SCOPED_TRACE(wt + " with " + std::to_string(c.list.size()) + " numbers");
      write("c.sl4", wt, c.numcom, c.list);
      EXPECT_EQ(read("c.sl4"), (std::pair{c.numcom, c.list}));
    }
  }
  // The Header Array form: the counts, and the numbers under the name ending in "L".
  write("h.sl4", "ha", {3, 2, 0, 1}, {2, 4, 2});
  const auto h = ha_headers("h.sl4");
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[1].first, "OREX");
  EXPECT_EQ(h[2].first, "OREL");
  EXPECT_EQ(h[2].second.values, (ints{2, 4, 2}));
  EXPECT_EQ(vz::trim_right(h[2].second.longname), "LIST for Exogenous components");
}

// Asked for the Header Array form on a file of records, the writer refuses and names the file,
// rather than writing a form that its reader would not look for.
TEST_F(ComponentLists, HeaderArrayFormOnAFileOfRecordsIsRefused) {
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "seq.cnd", "new", "unformatted", ok, e);
  clear_output();
  EXPECT_EQ(exit_code_of([&] {
              wrptr(u, "CMND", "ha", "Retained endogenous", 4, 4, ints{3, 2, 0, 1}, 3, 10, ints{2, 4, 2}, e);
            }),
            4);
  EXPECT_NE(out().find("seq.cnd"), std::string::npos) << out();
  EXPECT_NE(out().find("E-Header Array form on a file that is not a Header Array file"), std::string::npos);
  EXPECT_EQ(read_file(dir() / "seq.cnd"), "");
  restart();
  const std::int32_t h = create("l.sl4");
  EXPECT_EQ(exit_code_of([&] { wrptr(h, "OREL", "ha", "x", 4, 4, ints{3, 2, 0, 1}, 3, 10, ints{2, 4, 2}, e); }), 4);
  EXPECT_NE(out().find("E-Headers must not agree"), std::string::npos);
}

// Numbers out of order are read with a warning each; a number outside the variable is fatal.
TEST_F(ComponentLists, NumbersOutOfOrderOrOutOfRange) {
  write("o.sl4", "ha", {3, 3, 0, 1}, {4, 2, 5, 2});
  clear_output();
  EXPECT_EQ(read("o.sl4").second, (ints{4, 2, 5, 2}));
  EXPECT_NE(out().find(" %%WARNING IN RPTRD"), std::string::npos);
  EXPECT_NE(out().find(" N3= 4 and N4= 2"), std::string::npos);
  EXPECT_EQ(e.trimmed(), "W-Components not in increasing order");
  write("z.sl4", "4b", {3, 2, 0, 1}, {2, 6, 2});
  EXPECT_EQ(exit_code_of([&] { read("z.sl4"); }), 1);
  EXPECT_NE(out().find("N1 < N3"), std::string::npos) << out();
}

// A component listed twice, next to itself or apart, would be counted twice by the closure that
// reads the list: fatal, naming the component and the variable.
TEST_F(ComponentLists, AComponentListedTwiceIsFatal) {
  for (const ints& second : {ints{3, 3, 5}, ints{3, 5, 3}}) {
    restart();
    write("t.sl4", "ha", {0, 3, 0, 1}, {second[0], second[1], second[2], 2});
    clear_output();
    EXPECT_EQ(exit_code_of([&] { read("t.sl4"); }), 1);
    EXPECT_NE(out().find(" Component 3 of variable number  2"), std::string::npos) << out();
    EXPECT_NE(out().find("E-Component listed twice"), std::string::npos) << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
