// READs of a set mapping (MAP of the writers' model: REG -> COM) from Header Array files, text
// files and the terminal, and the checks of a complete mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/dicts.hpp"
#include "core/unit_pool.hpp"
#include "formulas/set_mappings.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "output/model_fixture.hpp"
#include "run/open_files.hpp"
#include "sets/subset_checks.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
constexpr std::int32_t map_cs = 5, reg = 1, com = 2, sub = 3, com3 = 4;

class SetMappings : public vz::output_test::ModelTest {
 protected:
  void more_model() override {
    kvalrd(8, e);
    numrd = 7;
    allig(8, e);
    numig = 7;
    for (std::int32_t r = 1; r <= 7; ++r) {
      rdcsn(r) = map_cs;
      rdfln(r) = 1;
      igtp(r) = "rd";
      igtbn(r) = r;
      igpostsim(r) = "n";
    }
    csmptp(map_cs) = "o";
    kvrun1::fstpas = false;
    dxinc1::prelim = false;
  }
  std::int32_t new_har(const std::string& name, const char* status = "new") {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, status, "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
  static std::vector<vz::ftext<12>> names(const std::vector<std::string>& n) {
    std::vector<vz::ftext<12>> v;
    for (const auto& s : n) v.emplace_back(s);
    return v;
  }
  // A Header Array file holding the names under NAME, 3 reals under REAL, 3 integers under INTS;
  // open for reading on the returned unit.
  std::int32_t har_with(const std::vector<std::string>& n) {
    std::int32_t u = new_har("map.har");
    auto v = names(n);
    if (!v.empty()) putcv(u, "NAME", vz::text_array(v), static_cast<std::int32_t>(v.size()), 1,
                          static_cast<std::int32_t>(v.size()), 12, "Names", e);
    const float r[3] = {1, 2, 3};
    putrv(u, "REAL", r, 3, 1, 3, 1, "Reals", e);
    const std::int32_t i[3] = {1, 2, 3};
    putiv(u, "INTS", i, 3, 1, 3, 1, "Integers", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
    return new_har("map.har", "old");
  }
  std::int32_t text_with(const std::string& text) {
    const std::string name = "map" + std::to_string(++files) + ".txt";
    write_file(name, text);
    std::int32_t u = 0;
    vzunit("new", u, e);
    open_old_text(u, name);
    return u;
  }
  int files = 0;
  // READ number 1 of MAP over set argset (element elt of REG when not 0).
  void read(std::int32_t unit, std::int32_t argset = reg, std::int32_t elt = 0, std::int32_t group = 1) {
    std::array<std::int32_t, 15> full{}, args{}, elts{};
    full[0] = reg;
    args[0] = argset;
    elts[0] = elt;
    vz::ftext<3> order;
    kvrmpe(group, unit, full, args, elts, numss, true, order, e);
  }
  std::vector<std::int32_t> values() {
    const auto& a = storage->coefficients().array(storage->coefficients().find(map_cs));
    const auto v = a.view<std::int32_t>();
    return {v.data(), v.data() + v.size()};
  }
  void set_values(const std::vector<std::int32_t>& v) {
    map = v;
    to_storage();
  }
};

TEST_F(SetMappings, ReadsFromAHeaderArrayFile) {
  struct Case {
    const char* name;
    std::int32_t argset, elt;
    std::vector<std::string> strings;
    std::vector<std::int32_t> expected;
    const char* line;
  };
  const std::vector<Case> cases{
      {"whole domain, case ignored", reg, 0, {"Food", "AGR", "mfg"}, {4, 1, 2}, "Reading the values of set mapping 'MAP'"},
      {"subset: big-set positions, the rest kept", sub, 0, {"svc", "food"}, {2, 3, 4}, "set mapping 'MAP(SUB)'"},
      {"one element", reg, 3, {"svc"}, {2, 4, 3}, "set mapping 'MAP(\"eu\")'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    set_values({2, 4, 1});
    rdhd(1) = "NAME";
    const std::int32_t u = har_with(c.strings);
    read(u, c.argset, c.elt);
    EXPECT_EQ(values(), c.expected);
    EXPECT_TRUE(said(c.line)) << out();
    clnwhf(u, "keep", e);
    std::int32_t uu = u;
    vzunit("end", uu, e);
  }
}

TEST_F(SetMappings, HeaderArrayErrors) {
  struct Case {
    const char* name;
    const char* header;
    std::vector<std::string> strings;
    int exit;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"real data", "REAL", {"agr"}, 1,
       {"Expected character data, found real data", "at header 'REAL'.", "E-Expected character data, found real data"}},
      {"integer data", "INTS", {"agr"}, 1, {"E-Expected character data, found integer data"}},
      {"one name too few", "NAME", {"agr", "mfg"}, 1,
       {"%% Error reading elements for set mapping 'MAP'.", "Expected 3 strings at header 'NAME' but found 2",
        "E-Unexpected number of strings"}},
      {"one name too many", "NAME", {"agr", "mfg", "svc", "food"}, 1, {"but found 4", "E-Unexpected number of strings"}},
      {"name outside the codomain", "NAME", {"agr", "usa", "svc"}, 1,
       {"%% The element 'usa' is not in the codomain of", "the set mapping 'MAP'.", "E-Element not in codomain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    rdhd(1) = c.header;
    const std::int32_t u = har_with(c.strings);
    EXPECT_EQ(model_stop_code([&] { read(u); }), c.exit);
    for (const auto& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << out();
  }
}

TEST_F(SetMappings, ReadsFromATextFile) {
  rdhd(1) = "";
  set_values({1, 1, 1});
  read(text_with("! names of commodities\n3 strings length 12 ;\nsvc\nFOOD\nagr\n"));
  EXPECT_EQ(values(), (std::vector<std::int32_t>{3, 4, 1}));
  read(text_with("2 strings length 8 ;\nmfg\nagr\n"), sub);
  EXPECT_EQ(values(), (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(SetMappings, TextFileErrors) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"strings of 13 even if every name is shorter", "3 strings length 13 ;\nagr\nmfg\nsvc\n",
       {"Found strings of length 13 but expect strings of length 12 or less.", "E-Unexpected length of strings"}},
      {"count", "4 strings length 12 ;\nagr\nmfg\nsvc\nfood\n",
       {"Expected 3 strings at header '' but found 4", "E-Unexpected number of strings"}},
      {"the file ends among the names", "3 strings length 12 ;\nagr\n", {"STOP since end of file reached during", "E--END OF FILE DURING READ"}},
      {"no how-much-data line", "", {"STOP since end of file reached during", "E--END OF FILE DURING READ"}},
      {"a name outside the codomain", "3 strings length 12 ;\nagr\nfish\nsvc\n", {"E-Element not in codomain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    rdhd(1) = "";
    const std::int32_t u = text_with(c.text);
    EXPECT_EQ(model_stop_code([&] { read(u); }), 1);
    for (const auto& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << out();
  }
}

// Typed once in the preliminary pass; the first pass reads the names back from the work file
// under the read number; a later pass asks again.
TEST_F(SetMappings, TerminalReplay) {
  rdfln(5) = -1;
  rdhd(5) = "";
  dxinc1::rdtun = new_har("rdt.har");
  dxinc1::prelim = true;
  feed_terminal({"svc", "svc", "Food"});
  read(0, reg, 0, 5);
  EXPECT_EQ(values(), (std::vector<std::int32_t>{3, 3, 4}));
  EXPECT_TRUE(said("Reading the set mapping 'MAP' which maps")) << out();
  EXPECT_TRUE(said("Expecting 3 character strings, all elements of")) << out();
  clnwhf(dxinc1::rdtun, "keep", e);
  vzunit("end", dxinc1::rdtun, e);

  dxinc1::rdtun = new_har("rdt.har", "old");
  dxinc1::prelim = false;
  dxinc1::didpre = true;
  kvrun1::fstpas = true;
  set_values({1, 1, 1});
  clear_output();
  read(0, reg, 0, 5);
  EXPECT_EQ(values(), (std::vector<std::int32_t>{3, 3, 4}));
  EXPECT_FALSE(said("Expecting")) << out();

  kvrun1::fstpas = false;
  clear_output();
  feed_terminal({"agr"});
  read(0, reg, 2, 5);
  EXPECT_EQ(values(), (std::vector<std::int32_t>{3, 1, 4}));
  EXPECT_TRUE(said("Just reading where the mapping maps the element \"usa\".")) << out();
}

// A run without a preliminary pass has nothing to read back: its first pass asks.
TEST_F(SetMappings, TerminalReadInTheFirstPassOfARunWithoutPreliminaryPass) {
  rdfln(5) = -1;
  rdhd(5) = "";
  kvrun1::fstpas = true;
  feed_terminal({"mfg", "svc", "Food"});
  read(0, reg, 0, 5);
  EXPECT_EQ(values(), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_TRUE(said("Expecting 3 character strings, all elements of")) << out();
}

TEST_F(SetMappings, ProgramErrors) {
  rdhd(1) = "NAME";
  const std::int32_t u = har_with({"agr", "mfg", "svc"});
  EXPECT_EQ(model_stop_code([&] { read(u, com3); }), 4);
  EXPECT_TRUE(said("ArgSetNo(1)=4, FullArgSetNo(1)=1")) << out();
  EXPECT_TRUE(said("E-Not a subset")) << out();
  rdcsn(1) = 1;  // C1 is real, not a mapping
  EXPECT_EQ(model_stop_code([&] { read(u); }), 4);
  EXPECT_TRUE(said("E-Expect set mapping here")) << out();
}

TEST_F(SetMappings, Checks) {
  struct Case {
    const char* name;
    const char* onto;
    std::vector<std::int32_t> values;
    int exit;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"in range, not declared onto", "?", {1, 1, 2}, 0, {}},
      {"every bad position reported", "?", {0, 2, 5}, 1,
       {"%% The value 0 in position 1 of set mapping 'MAP'", "%% The value 5 in position 3 of set mapping 'MAP'",
        "(This value should be between 1 and 4.)", "E-Set mapping goes out of range"}},
      {"onto from 3 elements into 4 never holds", "o", {1, 2, 3}, 1,
       {"%% Set mapping \"MAP\" is not onto since nothing from",
        "set \"REG\" maps onto element \"food\" of set \"COM\".", "E-Mapping MAP          is not onto"}},
      {"unknown onto letter", "x", {1, 2, 3}, 4, {"E-Unexpected ONTOCH: x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    csmptp(map_cs) = c.onto;
    set_values(c.values);
    if (mapping_methods::mapping_checked.created) vz_dict_str_int::dict_str_int_destroy(mapping_methods::mapping_checked);
    if (c.exit == 0) {
      kvchmr(true, map_cs, e);
      EXPECT_EQ(out(), "");
    } else {
      EXPECT_EQ(model_stop_code([&] { kvchmr(true, map_cs, e); }), c.exit);
    }
    for (const auto& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << out();
  }
}

TEST_F(SetMappings, OntoWithElementNamesUnknown) {
  csmpcd(map_cs) = 5;  // SEC: 2 elements, names not known
  csmptp(map_cs) = "o";
  set_values({1, 1, 1});
  EXPECT_EQ(model_stop_code([&] { kvchmr(true, map_cs, e); }), 1);
  EXPECT_TRUE(said("maps onto element number 2 of set \"SEC\".")) << out();
}

// Once a run, whatever keys the subset statements have left in the same record; nothing when
// not due.
TEST_F(SetMappings, CheckedOncePerRun) {
  set_values({0, 1, 1});
  kvchmr(false, map_cs, e);
  using namespace mapping_methods;
  mapping_checked = vz_dict_str_int::create_dict(40, "Map Checks");
  for (std::int32_t key : {map_cs, map_cs - 1000, 1})
    vz_dict_str_int::dict_str_int_set(mapping_checked, m_str::str(std::to_string(key)), 1);
  EXPECT_EQ(model_stop_code([&] { kvchmr(true, map_cs, e); }), 1);
  EXPECT_TRUE(said("E-Set mapping goes out of range"));
  csmptp(map_cs) = "?";
  set_values({1, 2, 3});
  kvchmr(true, map_cs, e);
  set_values({0, 0, 0});
  kvchmr(true, map_cs, e);  // already checked
}

}  // namespace VZ_TEST_FILE
}  // namespace
