// The levels results at the end of the Solution file, in both written forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "memory/kvmemwf.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "output/output_support.hpp"
#include "run/open_files.hpp"
#include "simulation/levels_results.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;
using reals = std::vector<float>;

// Three listed variables of 2, 3 and 1 components; the first and the last have levels.
class LevelsResults : public vz::output_test::OutputTest {
 protected:
  vz::errmes_t e;
  std::vector<vz::ftext<1>> lvok{vz::ftext<1>("y"), vz::ftext<1>("n"), vz::ftext<1>("y")};
  ints ncp{2, 3, 1};
  reals pre{10.0F, 20.0F, 30.0F}, post{11.0F, 22.0F, 29.5F};
  reals lins{1, 2, 3, 4, 5, 6};
  std::int32_t open(const std::string& name, const char* status, const char* form) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, status, form, ok, e);
    EXPECT_TRUE(ok) << name;
    return u;
  }
  void write(const char* type, const char* which, std::int32_t tlval, const std::string& file = "sim.sl4") {
    const std::int32_t u = open(file, "new", type == std::string("ha") ? "header" : "unformatted");
    wrlsl4(u, type, which, 3, lvok, 6, 6, lins, 3, tlval, pre, post, ncp, 2, 10, e);
    if (type == std::string("ha")) {
      clnwhf(u, "keep", e);
    } else {
      clseq(u, "keep", e);
    }
  }
};

TEST_F(LevelsResults, HeaderArrayForm) {
  write("ha", "A", 3);
  const std::int32_t u = open("sim.sl4", "old", "header");
  std::vector<std::int32_t> plev(3), marker(1, -1);
  vz::ftext<70> ln;
  getimc(u, "LV61", marker.data(), 1, 1, 1, 1, ln, e);
  EXPECT_EQ(marker, ints{0});
  EXPECT_EQ(ln.trimmed(), "No data here. Just a marker on the file.");
  std::vector<vz::ftext<1>> ok(3);
  getcvc(u, "LVOK", ok, 3, 1, 3, 1, ln, e);
  EXPECT_EQ(std::string(ok[0].view()) + std::string(ok[1].view()) + std::string(ok[2].view()), "yny");
  std::int32_t nr = 0, nc = 0;
  getivn(u, "PLEV", plev.data(), 3, 1, nr, nc, ln, e);
  EXPECT_EQ(plev, (ints{1, 0, 3}));  // the first value of each variable with levels
  reals b(3), a(3);
  getrvn(u, "LEVB", b.data(), 3, 1, nr, nc, ln, e);
  getrvn(u, "LEVA", a.data(), 3, 1, nr, nc, ln, e);
  EXPECT_EQ(b, pre);
  EXPECT_EQ(a, post);
  EXPECT_EQ(ln.trimmed(), "Post-sim levels results for all levels variables (cond+backs, inc exog");
}

TEST_F(LevelsResults, NoVariableWithLevelsAndPartialWrites) {
  lvok = {vz::ftext<1>("n"), vz::ftext<1>("n"), vz::ftext<1>("n")};
  write("ha", "A", 0);
  std::int32_t u = open("sim.sl4", "old", "header");
  std::vector<std::int32_t> plev(3, -1);
  vz::ftext<70> ln;
  std::int32_t nr = 0, nc = 0;
  getivn(u, "PLEV", plev.data(), 3, 1, nr, nc, ln, e);
  EXPECT_EQ(plev, (ints{0, 0, 0}));
  std::int32_t n = -1;
  hahmd1(u, "LEVB", n, e);
  EXPECT_EQ(n, 0);
  clseq(u, "keep", e);
  // "L" writes nothing in this form; "b" only LEVB.
  lvok = {vz::ftext<1>("y"), vz::ftext<1>("n"), vz::ftext<1>("y")};
  write("ha", "L", 3, "l.sl4");
  write("ha", "b", 3, "b.sl4");
  u = open("l.sl4", "old", "header");
  EXPECT_FALSE(har_files::file_has_header(u, "LVOK"));
  EXPECT_FALSE(har_files::file_has_header(u, "LEVB"));
  u = open("b.sl4", "old", "header");
  EXPECT_TRUE(har_files::file_has_header(u, "LEVB"));
  EXPECT_FALSE(har_files::file_has_header(u, "LEVA"));
}

TEST_F(LevelsResults, Refusals) {
  struct Case {
    const char* type;
    const char* which;
    std::int32_t tlval;
    const char* message;
  };
  const Case cases[] = {{"ha", "x", 3, "E-Unexpected WhichToWrite:x"},
                        {"hb", "A", 3, "E-Unexpected WriteType:hb"},
                        {"ha", "A", 4, "SKIP/TLVAL problem"}};
  for (const Case& c : cases) {
    EXPECT_EQ(stop_code([&] { write(c.type, c.which, c.tlval, std::string(c.which) + c.type + ".sl4"); }), 4)
        << c.message;
    EXPECT_TRUE(said(c.message)) << c.message << out();
  }
  EXPECT_TRUE(said("SKIP=3, TLVAL=4"));
}

// The "4b" form: the records after STLV hold the levels of the cumulatively-retained components
// (here component 2 of the first variable and components 1 and 3 of the second, which has no
// levels: 1.0E10 in every table).
TEST_F(LevelsResults, SequentialRecordFormWithRetainedComponents) {
  kvmemwf::cndwkfil = "sim.cdk";
  const std::int32_t cnd = open("sim.cdk", "new", "header");
  wrptr(cnd, "CMND", "ha", " ", 3, 3, ints{1, 2, 0}, 3, 10, ints{2, 1, 3}, e);
  clnwhf(cnd, "keep", e);
  const std::int32_t u0 = open("sim.sl4", "new", "unformatted");
  wrlsl4(u0, "4b", "A", 3, lvok, 6, 6, lins, 3, 3, pre, post, ncp, 3, 10, e);
  clseq(u0, "keep", e);
  ASSERT_FALSE(vz::is_error(e)) << e.view() << out();
  const std::int32_t u = open("sim.sl4", "old", "unformatted");
  vz::ftext<4> work;
  posfil(u, "STLV", work, e);
  auto next = [&](std::size_t n) {
    std::int64_t length = 0;
    EXPECT_EQ(vz::io::peek_record_length(u, length), 0);
    EXPECT_EQ(static_cast<std::size_t>(length), n);
    std::vector<char> rec(static_cast<std::size_t>(length));
    EXPECT_EQ(vz::io::read_record(u, rec.data(), rec.size()), 0);
    return rec;
  };
  auto int_at = [](const std::vector<char>& r, std::size_t off) {
    std::int32_t v = 0;
    std::memcpy(&v, r.data() + off, 4);
    return v;
  };
  EXPECT_EQ(int_at(next(8), 4), 3);
  EXPECT_EQ(int_at(next(8), 4), 3);  // three retained components
  const reals expected[] = {{20.0F, 1.0E10F, 1.0E10F}, {22.0F, 1.0E10F, 1.0E10F}, {22.0F - 20.0F, 1.0E10F, 1.0E10F}};
  for (std::int32_t table = 1; table <= 3; ++table) {
    const auto head = next(12);
    EXPECT_EQ(int_at(head, 4), 0);
    EXPECT_EQ(int_at(head, 8), table);
    const auto title = next(81);
    ASSERT_EQ(title.size(), 81U);
    // The counts, the component numbers and the values, through the reader of such arrays.
    std::vector<std::int32_t> counts(3), list(3);
    reals got(3);
    std::int32_t n = 0;
    vz::ftext<4> tf;
    r1i1bd(u, 3, "D", counts.data(), 1, n, "    ", tf, e);
    EXPECT_EQ(counts, (ints{1, 2, 0}));
    r1i1bd(u, 3, "D", list.data(), 1, n, "    ", tf, e);
    EXPECT_EQ(list, (ints{2, 1, 3}));
    r1r1bd(u, 3, "D", got.data(), 1, n, "    ", tf, e);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(got, expected[table - 1]) << table;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
