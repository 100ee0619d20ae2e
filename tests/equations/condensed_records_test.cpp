// The condensed system's records: the argument information of the condensed (and backsolved)
// variables, the condensed equation blocks, and the submatrix nonzeros information file; read back
// through the Header Array readers.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "equations/condensed_records.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using strings = std::vector<std::string>;
using ints = std::vector<std::int32_t>;

class CondensedRecords : public vz::test::HeaderFileTest {
 protected:
  // Variables: 1 c (set 2), 2 o (set 3), 3 b (sets 2, 3), 4 c (no arguments). Set 1 is a
  // post-simulation set.
  std::vector<vz::ftext<1>> stat{vz::ftext<1>("c"), vz::ftext<1>("o"), vz::ftext<1>("b"), vz::ftext<1>("c")};
  ints nind{1, 1, 2, 0};
  ints stn{2, 3, 2, 3};
  std::vector<vz::ftext<80>> labels{vz::ftext<80>(std::string(80, 'L')), vz::ftext<80>("two"),
                                    vz::ftext<80>("three"), vz::ftext<80>("four")};
  std::vector<vz::ftext<1>> vpq{vz::ftext<1>("q"), vz::ftext<1>("p"), vz::ftext<1>("v"), vz::ftext<1>("u")};
  vz::farray<vz::ftext<1>> postsim{vz::fdim(3)};
  void SetUp() override {
    HeaderFileTest::SetUp();
    postsim(1) = "y";
    postsim(2) = "n";
    postsim(3) = "n";
  }
  ints read_ints(std::int32_t u, std::string_view h) {
    ints v(100);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> ln;
    getivn(u, h, v.data(), 100, 1, nr, nc, ln, e);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  strings read_texts(std::int32_t u, std::string_view h, std::string* lname = nullptr) {
    std::vector<vz::ftext<80>> v(100);
    std::int32_t n = 0, len = 0;
    vz::ftext<70> ln;
    getcvn(u, h, v, 100, 1, n, len, ln, e);
    strings out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(v[static_cast<std::size_t>(k)].trimmed());
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return out;
  }
  std::int32_t reader(const std::string& name) {
    std::int32_t r = 0;
    vzunit("new", r, e);
    bool ok = false;
    opflpn(r, name, "old", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return r;
  }
  void write_vars(const char* action, bool ignore, const char* file = "v.har") {
    const std::int32_t u = create(file);
    kvwcva(action, u, "ha", 4, stat, nind, 4, stn, labels, vpq, ignore, 3, 3, postsim, e);
    clnwhf(u, "keep", e);
  }
};

TEST_F(CondensedRecords, CondensedAndBacksolvedVariablesOnTheSolutionFile) {
  write_vars("b", false);
  const std::int32_t r = reader("v.har");
  EXPECT_EQ(read_ints(r, "VCNA"), (ints{1, 2, 0}));
  EXPECT_EQ(read_ints(r, "VCAR"), (ints{2, 2, 3}));  // the omitted variable's set is stepped over
  std::string ln;
  EXPECT_EQ(read_texts(r, "VCLB", &ln), (strings{std::string(80, 'L'), "three", "four"}));
  EXPECT_EQ(ln, "VCLB - labelling information for variables (condensed+backsolved)");
  EXPECT_EQ(read_texts(r, "VCST", &ln), (strings{"c", "b", "c"}));
  EXPECT_EQ(read_texts(r, "VPQT", &ln), (strings{"q", "v", "u"}));
  EXPECT_EQ(ln, "VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified");
}

// For the Equations file: condensed variables only, the sets renumbered without the
// post-simulation set 1; no status or type headers.
TEST_F(CondensedRecords, CondensedVariablesOnTheEquationsFile) {
  write_vars("c", true);
  const std::int32_t r = reader("v.har");
  EXPECT_EQ(read_ints(r, "VCNA"), (ints{1, 0}));
  EXPECT_EQ(read_ints(r, "VCAR"), (ints{1}));
  std::string ln;
  read_texts(r, "VCLB", &ln);
  EXPECT_EQ(ln, "VCLB - labelling information for variables (condensed only)");
  EXPECT_FALSE(har_files::file_has_header(r, "VCST"));
  EXPECT_FALSE(har_files::file_has_header(r, "VPQT"));
}

TEST_F(CondensedRecords, VariableRecordsRefusals) {
  EXPECT_EQ(exit_code_of([&] { write_vars("x", false, "a.har"); }), 4);
  EXPECT_TRUE(has("E-Unexpected ACTION"));
  restart();
  for (auto& s : stat) s = "b";
  EXPECT_EQ(exit_code_of([&] { write_vars("c", false, "b.har"); }), 4);
  EXPECT_TRUE(has("E-Unexpected TempNUMVC"));
}

// The condensed blocks: names, sizes, quantifiers and their sets; a backsolve block may have rows.
TEST_F(CondensedRecords, CondensedEquationBlocks) {
  const std::vector<vz::ftext<1>> st{vz::ftext<1>("c"), vz::ftext<1>("b"), vz::ftext<1>("c"), vz::ftext<1>("s")};
  const std::vector<vz::ftext<20>> names{vz::ftext<20>("E_one"), vz::ftext<20>("E_two"),
                                         vz::ftext<20>("E_supply_of_goods_x"), vz::ftext<20>("E_four")};
  const std::vector<vz::ftext<80>> lb{vz::ftext<80>("first"), vz::ftext<80>("second"), vz::ftext<80>("third"),
                                      vz::ftext<80>("fourth")};
  struct Case {
    const char* what;
    ints sizes;
    const char* message;
  };
  const Case cases[] = {{"written", {4, 2, 3, 0}, nullptr},
                        {"other block with rows", {4, 2, 3, 1}, "E-Expected EQSZ = 0"},
                        {"negative size", {-1, 2, 3, 0}, "E-Expected EQSZ > 0"}};
  for (const Case& c : cases) {
    const std::int32_t u = create(std::string(c.what) + ".har");
    auto call = [&] {
      kvwcei(u, 0, 4, st, names, c.sizes, ints{1, 1, 2, 0}, 4, ints{2, 3, 2, 3}, lb, 0, 0, true, 3, 3, postsim, e);
    };
    if (c.message != nullptr) {
      EXPECT_EQ(exit_code_of(call), 4) << c.what;
      EXPECT_TRUE(has(c.message)) << c.what;
      restart();
      continue;
    }
    call();
    clnwhf(u, "keep", e);
    const std::int32_t r = reader(std::string(c.what) + ".har");
    EXPECT_EQ(read_texts(r, "EQNM"), (strings{"E_one", "E_supply_of_goods_x"}));
    EXPECT_EQ(read_ints(r, "EQSZ"), (ints{4, 3}));
    EXPECT_EQ(read_ints(r, "EQNA"), (ints{1, 2}));
    EXPECT_EQ(read_ints(r, "EQAR"), (ints{1, 1, 2}));
    EXPECT_EQ(read_texts(r, "EQLB"), (strings{"first", "third"}));
  }
}

class NonzerosFile : public vz::test::HeaderFileTest {
 protected:
  void SetUp() override {
    HeaderFileTest::SetUp();
    numceq = 2;
    ceqnam.allocate({vz::fdim(2)});
    ceqnam(1) = "E_supply_of_goods_x";
    ceqnam(2) = "E_b";
    ceqrinfo.allocate({vz::fdim(4)});
    const float counts[] = {3, -1, -1, 5};
    for (std::int32_t k = 1; k <= 4; ++k) ceqrinfo(k) = counts[k - 1];
    dxinc1::allcvc(2, e);
    dxinc1::numcvc = 2;
    dxinc1::cvcnam(1) = "p_price_of_good";
    dxinc1::cvcnam(2) = "q";
    dxinc1::cvcncp(1) = 7;
    dxinc1::cvcncp(2) = 1;
    alleq(3, e);
    numeq = 3;
    const char* st[] = {"c", "b", "c"};
    const std::int32_t rows[] = {6, 2, 1};
    for (std::int32_t b = 1; b <= 3; ++b) {
      eqstat(b) = st[b - 1];
      neq(b) = rows[b - 1];
    }
    kvrun1::smzfil = "sim";
  }
};

TEST_F(NonzerosFile, WrittenOnlyWhenAskedFor) {
  kvwceqinfo("kv", e);
  EXPECT_FALSE(std::filesystem::exists(dir() / "sim-CEQNZ.har"));
  kvrun1::wrsmz = true;
  kvwceqinfo("kv", e);
  std::int32_t r = 0;
  vzunit("new", r, e);
  bool ok = false;
  opflpn(r, "sim-CEQNZ.har", "old", "header", ok, e);
  ASSERT_TRUE(ok);
  std::vector<float> cnz(4, -9.0F);
  vz::ftext<70> ln;
  getrmc(r, "CNZ ", cnz.data(), 2, 2, 2, 2, ln, e);
  EXPECT_EQ(cnz, (std::vector<float>{3, 0, 0, 5}));
  EXPECT_EQ(ln.trimmed(), "Number of nonzeros in each submatrix in condensed system");
  tphabasicinfo basic;
  tphasetandeltinfo setel;
  vz_header_interface::translate_header_info(r, "CNZ ", std::nullopt, &basic, &setel);
  EXPECT_EQ(setel.setnames[0].trimmed(), "CondEqNames");
  EXPECT_EQ(setel.setnames[1].trimmed(), "CondVcNames");
  const std::string names(setel.stel.begin(), setel.stel.end());
  EXPECT_NE(names.find("E_supply_of_E_b"), std::string::npos) << names;  // cut to 12
  EXPECT_NE(names.find("p_price_of_gq"), std::string::npos) << names;
  std::vector<vz::ftext<20>> cenm(2);
  getcvc(r, "CENM", cenm, 2, 1, 2, 20, ln, e);
  EXPECT_EQ(cenm[0].trimmed(), "E_supply_of_goods_x");  // whole
  std::vector<std::int32_t> ncqb(2), ncvb(2);
  getimc(r, "NCQB", ncqb.data(), 2, 1, 2, 1, ln, e);
  getimc(r, "NCVB", ncvb.data(), 2, 1, 2, 1, ln, e);
  EXPECT_EQ(ncqb, (ints{6, 1}));
  EXPECT_EQ(ncvb, (ints{7, 1}));
}

TEST_F(NonzerosFile, Refusals) {
  EXPECT_EQ(exit_code_of([&] { kvwceqinfo("dx", e); }), 4);
  EXPECT_TRUE(has("E-Unexpected CALLER: dx"));
  restart();
  SetUp();
  kvrun1::wrsmz = true;
  kvrun1::smzfil = "no/such/dir/sim";
  EXPECT_EQ(exit_code_of([&] { kvwceqinfo("kv", e); }), 1);
  EXPECT_TRUE(has("E-Unable to open CEQInfo file"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
