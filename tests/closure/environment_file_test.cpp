// The Environment file in both layouts: written by the closure code, read back by it, and read
// by an independent reader of the records; a Solution file's closure; the complement of a list;
// the compatibility of a closure with the model; damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "closure/closure_compat.hpp"
#include "closure/environment_file.hpp"
#include "command/model_identity.hpp"
#include "closure/variable_list_headers.hpp"
#include "closure_support.hpp"
#include "file_records.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

using namespace vz::test::file_records;

// ---- The closure written in the tests ----------------------------------------------------------

struct closure_data {
  std::vector<vz::ftext<15>> names{"p_a", "p_bb", "s_c", "z"};
  ints ncomp{3, 5, 1, 2};
  ints excmp{3, 2, 0, 1}, endcmp{0, 3, 1, 1};
  ints exlst{2, 4, 2}, endlst{1, 3, 5, 1};
};

class Environment : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);
  }
  // Writes the closure as the closure editor saves it.
  void save(const std::string& path, const closure_data& c, const std::string& layout) {
    vzbas1_variables::programenvfilewritetype = layout;
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, "new", layout == "ha" ? "header" : "unformatted", ok, e);
    ASSERT_TRUE(ok);
    vz::ftext<2> wt = layout;
    vzflwt("wr", u, wt, e);
    if (layout == "ha") {
      const std::int32_t one = 1;
      putiv(u, "XXVN", &one, 1, 1, 1, 1, "Environment file Version number", e);
    }
    wren4(u, "tiny", 7, "the identifier", 4, c.names, c.ncomp, c.excmp, c.endcmp, 10, 3, c.exlst, 4, c.endlst, e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  struct read_back {
    vz::ftext<8> model;
    vz::ftext<60> modid;
    std::int32_t versn = 0, nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
    std::vector<vz::ftext<15>> names = std::vector<vz::ftext<15>>(6);
    ints ncomp = ints(6), excmp = ints(6), endcmp = ints(6), exlst = ints(10), endlst = ints(10);
  };
  read_back load(const std::string& path) {
    read_back r;
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, path, "old", "unformatted", ok, e);
    EXPECT_TRUE(ok);
    rden4(u, r.model, r.versn, r.modid, 6, "MMVAR", r.nvar, r.names, r.ncomp, r.maxncomp, r.excmp, r.endcmp, 10,
          "MMLIST", r.texlst, r.exlst, r.tndlst, r.endlst, true, e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
    return r;
  }
  void same(const read_back& r, const closure_data& c) {
    EXPECT_EQ(r.model, "tiny");
    EXPECT_EQ(r.versn, 7);
    EXPECT_EQ(r.modid, "the identifier");
    EXPECT_EQ(r.nvar, 4);
    EXPECT_EQ(r.maxncomp, 5);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.names[k], c.names[k]);
    EXPECT_EQ(ints(r.ncomp.begin(), r.ncomp.begin() + 4), c.ncomp);
    EXPECT_EQ(ints(r.excmp.begin(), r.excmp.begin() + 4), c.excmp);
    EXPECT_EQ(ints(r.endcmp.begin(), r.endcmp.begin() + 4), c.endcmp);
    EXPECT_EQ(ints(r.exlst.begin(), r.exlst.begin() + r.texlst), c.exlst);
    EXPECT_EQ(ints(r.endlst.begin(), r.endlst.begin() + r.tndlst), c.endlst);
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
};

TEST_F(Environment, HeaderArrayLayoutRoundTripAndItsRecords) {
  const closure_data c;
  save("c.en4", c, "ha");
  same(load("c.en4"), c);
  EXPECT_TRUE(has(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:"));
  EXPECT_TRUE(has(vz::test::screen({"", " THE UNDERLYING MODEL IS 'tiny'.", "  VERSION NUMBER IS 7",
                                    "   IDENTIFIER IS 'the identifier'"})));
  // The same values through the independent reader, headers in the file's order.
  const auto h = ha_headers("c.en4");
  std::vector<std::string> order;
  for (const auto& [name, _] : h) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"XXWT", "XXVN", "MODL", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL"}));
  std::map<std::string, header> by;
  for (const auto& [name, hd] : h) by[name] = hd;
  EXPECT_EQ(by["XXWT"].strings, (std::vector<std::string>{"ha"}));
  EXPECT_EQ(by["XXVN"].values, (ints{1}));
  EXPECT_EQ(vz::trim_right(by["XXVN"].longname), "Environment file Version number");
  ASSERT_EQ(by["MODL"].strings.size(), 3u);
  EXPECT_EQ(by["MODL"].dims, (ints{3, 60}));
  EXPECT_EQ(vz::trim_right(by["MODL"].strings[0]), "tiny");
  EXPECT_EQ(by["MODL"].strings[1], "7" + std::string(59, ' '));
  EXPECT_EQ(vz::trim_right(by["MODL"].longname), "Model name, version number and model identifier");
  EXPECT_EQ(by["VARS"].dims, (ints{4, 15}));
  EXPECT_EQ(vz::trim_right(by["VARS"].strings[1]), "p_bb");
  EXPECT_EQ(vz::trim_right(by["VARS"].longname), "Names of the variables");
  EXPECT_EQ(by["VNCP"].values, c.ncomp);
  EXPECT_EQ(vz::trim_right(by["VNCP"].longname), "Number of components of variables at header VARS");
  EXPECT_EQ(by["OREX"].values, c.excmp);
  EXPECT_EQ(by["OREL"].values, c.exlst);
  EXPECT_EQ(vz::trim_right(by["OREL"].longname), "LIST for Exogenous components");
  EXPECT_EQ(by["ORND"].values, c.endcmp);
  EXPECT_EQ(by["ORNL"].values, c.endlst);
  EXPECT_EQ(vz::trim_right(by["ORND"].longname), "Endogenous components");
}

TEST_F(Environment, OlderLayoutRoundTripAndItsRecords) {
  const closure_data c;
  save("c.en4", c, "4b");
  same(load("c.en4"), c);
  const auto r = records("c.en4");
  std::size_t k = 0;
  EXPECT_EQ(r[k++], "XXWT");
  EXPECT_EQ(char_array(r, k, 2), (std::vector<std::string>{"4b"}));
  EXPECT_EQ(r[k++], "MODL");
  const std::string& m = r[k++];
  ASSERT_EQ(m.size(), 4u + 8 + 4 + 60);
  EXPECT_EQ(m.substr(0, 12), "    tiny    ");
  EXPECT_EQ(i4(m, 12), 7);
  EXPECT_EQ(vz::trim_right(m.substr(16)), "the identifier");
  EXPECT_EQ(r[k++], "VARS");
  const auto names = char_array(r, k, 15);
  EXPECT_EQ(vz::trim_right(names[3]), "z");
  EXPECT_EQ(int_array(r, k), c.ncomp);
  EXPECT_EQ(r[k++], "OREX");
  EXPECT_EQ(int_array(r, k), c.excmp);
  EXPECT_EQ(int_array(r, k), c.exlst);
  EXPECT_EQ(r[k++], "ORND");
  EXPECT_EQ(int_array(r, k), c.endcmp);
  EXPECT_EQ(int_array(r, k), c.endlst);
  EXPECT_EQ(k, r.size());
}

// The number of data items of a header, whatever the file's write style; a header that is not
// there stops.
TEST_F(Environment, DataItemsOfAHeaderInEitherWriteStyle) {
  const closure_data c;
  for (const std::string layout : {"ha", "4b"}) {
    SCOPED_TRACE(layout);
    // Each layout from a fresh start: the stop at the end of the last one ended its run.
    vz::state::reset_all();
    vz::errmes_t e;
    vzscmp(e);
    save("c.en4", c, layout);
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "c.en4", "old", layout == "ha" ? "header" : "unformatted", ok, e);
    ASSERT_TRUE(ok);
    // The older layout has no headers of its own for the lists: they follow "VARS" and "OREX".
    const std::vector<std::pair<const char*, std::size_t>> sizes =
        layout == "ha" ? std::vector<std::pair<const char*, std::size_t>>{{"VNCP", c.ncomp.size()},
                                                                          {"OREL", c.exlst.size()}}
                       : std::vector<std::pair<const char*, std::size_t>>{{"VARS", c.names.size()},
                                                                          {"OREX", c.excmp.size()}};
    std::int32_t n = 0;
    for (const auto& [header, size] : sizes) {
      rhmd1h(u, header, n, e);
      EXPECT_EQ(n, static_cast<std::int32_t>(size)) << header;
    }
    clear_output();
    EXPECT_NE(exit_code_of([&] { rhmd1h(u, "NONE", n, e); }), 0);
    EXPECT_TRUE(has("Header \"NONE\" not found.")) << out();
  }
}

TEST_F(Environment, WholeVariablesHaveNoListEntries) {
  closure_data c;
  c.excmp = {3, 0, 1, 2};
  c.endcmp = {0, 5, 0, 0};
  c.exlst.clear();
  c.endlst.clear();
  vzbas1_variables::programenvfilewritetype = "ha";
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "w.en4", "new", "header", ok, e);
  vz::ftext<2> wt = "ha";
  vzflwt("wr", u, wt, e);
  wren4(u, "tiny", 0, "id", 4, c.names, c.ncomp, c.excmp, c.endcmp, 10, 0, c.exlst, 0, c.endlst, e);
  clseq(u, "keep", e);
  const auto r = load("w.en4");
  EXPECT_EQ(r.texlst, 0);
  EXPECT_EQ(r.tndlst, 0);
  EXPECT_EQ(r.versn, 0);
  std::map<std::string, header> by;
  for (const auto& [name, hd] : ha_headers("w.en4")) by[name] = hd;
  EXPECT_EQ(by["OREL"].dims, (ints{0, 1}));
  EXPECT_EQ(by["MODL"].strings[1], "0" + std::string(59, ' '));
}

TEST_F(Environment, FileWithoutMarkerIsReadInTheOlderLayout) {
  // Written by another writer: the "4b" records without XXWT.
  vzbas1_variables::programenvfilewritetype = "4b";
  const closure_data c;
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "n.en4", "new", "unformatted", ok, e);
  wren4(u, "tiny", 7, "the identifier", 4, c.names, c.ncomp, c.excmp, c.endcmp, 10, 3, c.exlst, 4, c.endlst, e);
  clseq(u, "keep", e);
  same(load("n.en4"), c);
}

TEST_F(Environment, ComponentsOutOfOrderOnlyWarn) {
  closure_data c;
  c.exlst = {4, 2, 2};
  c.endlst = {3, 1, 5, 1};
  save("o.en4", c, "ha");
  const auto r = load("o.en4");
  EXPECT_EQ(ints(r.exlst.begin(), r.exlst.begin() + 3), (ints{4, 2, 2}));
  EXPECT_TRUE(has(vz::test::screen({"", " %%WARNING IN RPTRD", " Components in list for variable number  2",
                                    " are not in strictly increasing order.", " When J= 1", " N3= 4 and N4= 2"})))
      << out();
}

// Damaged files given by the user stop as user errors (exit 1).
struct damage {
  const char* name;
  std::function<void(closure_data&)> change;
  std::string said;
};

TEST_F(Environment, DamagedFilesAreUserErrors) {
  const damage cases[] = {
      {"component 0", [](closure_data& c) { c.exlst = {0, 4, 2}; }, "N3 < 1"},
      {"component beyond", [](closure_data& c) { c.exlst = {2, 9, 2}; }, "N1 < N3"},
      {"count beyond", [](closure_data& c) { c.excmp = {3, 2, 2, 1}; }, "VECTLE(I) < NUMCOM(I)"},
      {"negative count", [](closure_data& c) { c.endcmp = {0, -1, 1, 1}; }, "NUMCOM(I) < 0"},
      {"list too short", [](closure_data& c) { c.exlst = {2, 4}; }, "TOTLIS /= NLISTU"},
      {"a component listed twice", [](closure_data& c) { c.exlst = {4, 4, 2}; }, "E-Component listed twice"},
      // The two lists must be each other's complement: counts that do not add up to the size, or
      // one component in both lists.
      {"counts short of the size",
       [](closure_data& c) {
         c.endcmp = {0, 3, 1, 0};
         c.endlst = {1, 3, 5};
       },
       "components of variable z are not its components once each"},
      {"a component in both lists", [](closure_data& c) { c.endlst = {1, 3, 4, 1}; },
       "components of variable p_bb are not its components once each"},
  };
  for (const auto& d : cases) {
    for (const std::string layout : {"ha", "4b"}) {
      vz::state::reset_all();
      vz::errmes_t e;
      vzscmp(e);
      clear_output();
      closure_data c;
      d.change(c);
      // Written field by field so that the damage reaches the file.
      vzbas1_variables::programenvfilewritetype = layout;
      std::int32_t u = 0;
      vzunit("new", u, e);
      bool ok = false;
      opflpn(u, "d.en4", "new", layout == "ha" ? "header" : "unformatted", ok, e);
      vz::ftext<2> wt = layout;
      vzflwt("wr", u, wt, e);
      wren4(u, "tiny", 7, "id", 4, c.names, c.ncomp, c.excmp, c.endcmp, 10, static_cast<std::int32_t>(c.exlst.size()),
            c.exlst, static_cast<std::int32_t>(c.endlst.size()), c.endlst, e);
      clseq(u, "keep", e);
      vzunit("end", u, e);
      EXPECT_EQ(exit_code_of([&] { load("d.en4"); }), 1) << d.name << " " << layout;
      EXPECT_TRUE(has(d.said)) << d.name << " " << layout << "\n" << out();
    }
  }
}

TEST_F(Environment, DamagedBytesAreUserErrors) {
  const closure_data c;
  save("good.en4", c, "ha");
  std::ifstream f("good.en4", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  // The marker's value follows its long name ("How this file is written - ha or 4b").
  const std::size_t xxwt = bytes.find("ha", bytes.find("or 4b") + 5);
  struct cut {
    const char* name;
    std::string file;
    int code;
  } cases[] = {
      {"cut short", bytes.substr(0, bytes.size() - 30), 1},
      {"no OREX", bytes.substr(0, bytes.find("OREX") - 4), 1},
      // An unknown layout in the marker is refused by the opener of existing binary files before
      // the closure code sees the file: a damaged file, a user error.
      {"bad marker", bytes.substr(0, xxwt) + "zz" + bytes.substr(xxwt + 2), 1},
  };
  for (const auto& k : cases) {
    vz::state::reset_all();
    vz::errmes_t e;
    vzscmp(e);
    clear_output();
    std::ofstream(k.name + std::string(".en4"), std::ios::binary) << k.file;
    const int code = exit_code_of([&] { load(k.name + std::string(".en4")); });
    EXPECT_EQ(code, k.code) << k.name << "\n" << out();
  }
}

TEST_F(Environment, ComplementOfAList) {
  ints finaln(3), finall(10), work(6);
  std::int32_t totinf = 0;
  vz::errmes_t e;
  opptr(3, ints{5, 2, 4}, ints{2, 2, 0}, 2, ints{2, 4}, 10, 6, finaln, totinf, finall, work, e);
  EXPECT_EQ(finaln, (ints{3, 0, 4}));
  EXPECT_EQ(ints(finall.begin(), finall.begin() + totinf), (ints{1, 3, 5}));
  EXPECT_EQ(exit_code_of([&] {
              opptr(1, ints{5}, ints{2}, 2, ints{2, 2}, 10, 6, finaln, totinf, finall, work, e);
            }),
            1);
  EXPECT_TRUE(has("E-addition check failed"));
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { opptr(1, ints{5}, ints{1}, 1, ints{2}, 3, 6, finaln, totinf, finall, work, e); }), 4);
  EXPECT_TRUE(has("Parameter problem with 'MMLIST'"));
}

TEST_F(Environment, CompatibilityOfTheVariables) {
  const std::vector<vz::ftext<15>> model{"p_X", "p_Y", "p_Z"};
  struct check {
    std::vector<vz::ftext<15>> names;
    ints sizes;
    std::string reply;
    std::string said;
  } cases[] = {
      {{"p_x", "P_Y", "p_z"}, {2, 3, 4}, "ok", ""},
      {{"p_X", "p_Y"}, {2, 3}, "no", "indicates there are\n    2 vector variables\n  but the current model has\n    3 vector"},
      {{"p_X", "p_Q", "p_W"}, {2, 3, 9}, "no", "variable number 2 has name 'p_Q'\n  but in the current model\n    variable number 2 has name 'p_Y'."},
      {{"p_X", "p_Y", "p_Z"}, {2, 3, 5}, "no", "variable 'p_Z' has length 5\n  but in the current model\n    variable 'p_Z' has length 4."},
  };
  for (const auto& c : cases) {
    clear_output();
    vz::ftext<2> reply;
    vz::errmes_t e;
    compat("m", 1, 3, model, ints{2, 3, 4}, "other", 9, static_cast<std::int32_t>(c.names.size()), c.names, c.sizes,
           "current model", "old.en4", 'e', reply, e);
    EXPECT_EQ(reply, c.reply);
    if (c.reply == "ok") {
      EXPECT_EQ(out(), "");
    } else {
      EXPECT_TRUE(has("  %% ERROR reading old economic environment."));
      EXPECT_TRUE(has(" Some information on the old file 'old.en4' is incompatible with"));
      EXPECT_TRUE(has(c.said)) << out();
    }
  }
  vz::ftext<1> one;
  vz::errmes_t e;
  compat("m", 1, 3, model, ints{2, 3, 4}, "o", 1, 3, model, ints{2, 3, 4}, "current model", "f", 'e', one, e);
  EXPECT_EQ(one, "o");
  EXPECT_EQ(exit_code_of([&] {
              compat("m", 1, 3, model, ints{2, 3, 4}, "o", 1, 3, model, ints{2, 3, 4}, "old model", "f", 'e', one, e);
            }),
            4);
}

// A Header Array Solution file with backsolved, substituted and omitted variables.
class SolutionFile : public Environment {
 protected:
  void make(const std::string& statuses, const ints& bvcncp, const ints& orex, const ints& orel) {
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "s.sl4", "new", "header", ok, e);
    vz::ftext<2> wt = "ha";
    vzflwt("wr", u, wt, e);
    wmodel(u, "ha", "model", 3, "solution", e);
    std::vector<vz::ftext<15>> all, bvc;
    std::vector<vz::ftext<1>> st;
    for (std::size_t k = 0; k < statuses.size(); ++k) {
      all.emplace_back("v" + std::to_string(k + 1));
      st.emplace_back(std::string(1, statuses[k]));
      if (statuses[k] == 'b' || statuses[k] == 'c') bvc.emplace_back("b" + std::to_string(k + 1));
    }
    putcv(u, "VARS", bvc, static_cast<std::int32_t>(bvc.size()), 1, static_cast<std::int32_t>(bvc.size()), 15, "vars", e);
    putiv(u, "VNCP", bvcncp.data(), static_cast<std::int32_t>(bvcncp.size()), 1, static_cast<std::int32_t>(bvcncp.size()),
          1, "sizes", e);
    putcv(u, "VCNM", all, static_cast<std::int32_t>(all.size()), 1, static_cast<std::int32_t>(all.size()), 15, "names", e);
    putcv(u, "VCS0", st, static_cast<std::int32_t>(st.size()), 1, static_cast<std::int32_t>(st.size()), 1, "status", e);
    putiv(u, "OREX", orex.data(), static_cast<std::int32_t>(orex.size()), 1, static_cast<std::int32_t>(orex.size()), 1,
          "Exogenous components", e);
    putiv(u, "OREL", orel.data(), std::max<std::int32_t>(1, static_cast<std::int32_t>(orel.size())), 1,
          static_cast<std::int32_t>(orel.size()), 1, "LIST for Exogenous components", e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  void read(bool just) {
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "s.sl4", "old", "header", ok, e);
    rdensl(u, just, numcvcfile, 0, 10, cmplst, model, versn, modid, names, sizes, excmp, endcmp, 20, "MMLIST", texlst,
           exlst, tndlst, endlst, false, e);
    clseq(u, "keep", e);
  }
  std::int32_t numcvcfile = 0, versn = 0, texlst = 0, tndlst = 0;
  vz::ftext<8> model;
  vz::ftext<60> modid;
  std::vector<vz::ftext<15>> names = std::vector<vz::ftext<15>>(4);
  ints sizes = ints(4), excmp = ints(4), endcmp = ints(4), exlst = ints(20), endlst = ints(20), cmplst = ints(10);
};

TEST_F(SolutionFile, CondensedVariablesOfTheFile) {
  // Statuses c, b, s, c: VARS holds the first, second and fourth variables.
  make("cbsc", {3, 2, 4}, {1, 0, 4}, {2});
  read(false);
  EXPECT_EQ(numcvcfile, 2);
  EXPECT_EQ(names[0], "v1");
  EXPECT_EQ(names[1], "v4");
  EXPECT_EQ(ints(sizes.begin(), sizes.begin() + 2), (ints{3, 4}));
  EXPECT_EQ(ints(excmp.begin(), excmp.begin() + 2), (ints{1, 4}));
  EXPECT_EQ(ints(endcmp.begin(), endcmp.begin() + 2), (ints{2, 0}));
  EXPECT_EQ(ints(exlst.begin(), exlst.begin() + texlst), (ints{2}));
  EXPECT_EQ(ints(endlst.begin(), endlst.begin() + tndlst), (ints{1, 3}));
  EXPECT_EQ(model, "model");
  EXPECT_EQ(versn, 3);
}

TEST_F(SolutionFile, CountOnlyAndErrors) {
  make("cocb", {2, 2, 1}, {0, 0, 0}, {});
  read(true);
  EXPECT_EQ(numcvcfile, 2);
  EXPECT_EQ(texlst, 0);
  // A backsolved variable with an exogenous component.
  make("cb", {2, 1}, {0, 1}, {});
  EXPECT_EQ(exit_code_of([&] { read(false); }), 1);
  EXPECT_TRUE(has("E-Expect EXCMPFile=0"));
  // More condensed variables than the caller's arrays hold.
  vz::state::reset_all();
  vz::errmes_t e;
  vzscmp(e);
  make("ccccc", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {});
  EXPECT_EQ(exit_code_of([&] { read(false); }), 1);
  EXPECT_TRUE(has("E-More condensed variables on the file than room for them"));
}

TEST_F(SolutionFile, FileOfNamedRecordsIsTheUsersError) {
  // A Solution file written as named records (debug switch 184) carries its closure in another
  // form: the reader of the Header Array headers refuses it as the user's file, naming it.
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "s.sl4", "new", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  vz::ftext<2> wt = "4b";
  vzflwt("wr", u, wt, e);
  clseq(u, "keep", e);
  vzunit("end", u, e);
  EXPECT_EQ(exit_code_of([&] {
              std::int32_t r = 0;
              vz::errmes_t e2;
              vzunit("new", r, e2);
              bool opened = false;
              opflpn(r, "s.sl4", "old", "unformatted", opened, e2);
              rdensl(r, false, numcvcfile, 0, 10, cmplst, model, versn, modid, names, sizes, excmp, endcmp, 20,
                     "MMLIST", texlst, exlst, tndlst, endlst, false, e2);
            }),
            1);
  EXPECT_TRUE(has("E-Can only read HA Solution file"));
  EXPECT_TRUE(has("'s.sl4'"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
