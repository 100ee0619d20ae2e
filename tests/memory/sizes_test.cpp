// Sizes of coefficients and variables and the checks on them, the condensed system's layout,
// and reals and counts as text.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "memory/argument_queries.hpp"
#include "memory/condensed_layout.hpp"
#include "memory/decimal_text.hpp"
#include "memory/model_report.hpp"
#include "memory_test.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;

class Sizes : public MemoryTest {
 protected:
  // Sets of sizes 3, 4, 0, 50000; coefficients: 1 scalar real, 2 strings of 12 over sets 1 and 2,
  // 3 real over set 3 (empty), 4 real of 10 values (set 5), 5 integer over sets 4 and 4;
  // variables: 1 scalar, 2 over sets 1 and 2 (status c), 3 over sets 4 and 4 (status c), 4 the
  // same (status s).
  void tables() {
    using namespace kxkvcom1;
    allst("p", 5, e);
    numst = 5;
    ssz(1) = 3, ssz(2) = 4, ssz(3) = 0, ssz(4) = 50000, ssz(5) = 10;
    allcs(5, e);
    numcs = 5;
    const std::vector<std::vector<std::int32_t>> cargs{{}, {1, 2}, {3}, {5}, {4, 4}};
    const char types[] = {'r', 's', 'r', 'r', 'i'};
    csstn.allocate({vz::fdim(6)});
    std::int32_t p = 0;
    for (std::int32_t c = 1; c <= 5; ++c) {
      csnam(c) = "C" + std::to_string(c);
      cstp(c) = std::string(1, types[c - 1]);
      csnind(c) = static_cast<std::int32_t>(cargs[c - 1].size());
      csstnp(c) = p + 1;
      for (const std::int32_t a : cargs[c - 1]) csstn(++p) = a;
    }
    cschlen(2) = 12;
    allvc(4, e);
    numvc = 4;
    const std::vector<std::vector<std::int32_t>> vargs{{}, {1, 2}, {4, 4}, {4, 4}};
    const char status[] = {'c', 'c', 'c', 's'};
    vcstn.allocate({vz::fdim(6)});
    p = 0;
    for (std::int32_t v = 1; v <= 4; ++v) {
      vcnam(v) = "V" + std::to_string(v);
      vcstat(v) = std::string(1, status[v - 1]);
      vcnind(v) = static_cast<std::int32_t>(vargs[v - 1].size());
      vcstnp(v) = p + 1;
      for (const std::int32_t a : vargs[v - 1]) vcstn(++p) = a;
    }
  }
};

TEST_F(Sizes, ValuesBytesAndRanks) {
  tables();
  struct Case {
    const char* kind;
    std::int32_t number;
    std::int64_t values;
    std::int64_t bytes_single, bytes_double;
    std::int32_t rank;
  };
  const std::vector<Case> cases{
      {"cs", 1, 1, 4, 8, 1},
      {"cs", 2, 3 * 4 * 12, 144, 144, 1},  // characters, one byte each
      {"cs", 3, 0, 0, 0, 1},
      {"cs", 4, 10, 40, 80, 1},
      {"cs", 5, 2500000000LL, 10000000000LL, 10000000000LL, 2},
      {"vc", 1, 1, 4, 4, 1},
      {"vc", 2, 12, 48, 48, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + std::to_string(c.number));
    std::int64_t values = -1, bytes = -1;
    kvcvsizi8(c.kind, c.number, values, e);
    EXPECT_EQ(values, c.values);
    kvbas1::usedoublec = false;
    kvcvsizbytes(c.kind, c.number, bytes, e);
    EXPECT_EQ(bytes, c.bytes_single);
    kvbas1::usedoublec = true;
    kvcvsizbytes(c.kind, c.number, bytes, e);
    EXPECT_EQ(bytes, c.bytes_double);
    std::int32_t rank = 0;
    kvptrdim(c.kind, c.number, rank, e);
    EXPECT_EQ(rank, c.rank);
  }
  std::int32_t size = 0;
  kvcvsiz("vc", 2, size, e);
  EXPECT_EQ(size, 12);
  kvcvsiz("vc", 4, size, e);  // not of status b, c or B: not checked
  kvtarsz2("cs", 4, e);       // a 64-bit build allows it
}

TEST_F(Sizes, ArraysTooLargeAndBadRequests) {
  tables();
  std::int32_t size = 0;
  std::int64_t size8 = 0;
  const std::array<std::int32_t, 2> dims{50000, 50000};
  struct Case {
    const char* name;
    std::function<void()> call;
    int code;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases{
      {"a condensed variable past the largest integer", [&] { kvcvsiz("vc", 3, size, e); }, 1,
       {"\n  %% It seems that the array for Variable V3 has size\n    larger than 2147483647. At present ORVANTE does "
        "not allow such arrays.\n",
        "E-One array too large"}},
      {"a product past the largest integer at the second dimension",
       [&] { kvtarsz(2, dims, "Coefficient X", size, e); }, 1, {"the array for Coefficient X has size"}},
      {"coefficient 0", [&] { kvcvsizi8("cs", 0, size8, e); }, 4, {"E - csno out of range"}},
      {"a variable beyond the last", [&] { kvcvsizi8("vc", 5, size8, e); }, 4, {"E - vcno out of range"}},
      {"another kind", [&] { kvcvsizi8("cx", 1, size8, e); }, 4, {"E-bad csvctp (cs/vc)"}},
      {"a negative set size", [&] { kxkvcom1::ssz(1) = -1, kvcvsizi8("cs", 2, size8, e); }, 4,
       {"E-Set size should not be negative"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    EXPECT_EQ(exit_code_of(c.call), c.code);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
  }
  EXPECT_EQ(size, 0);  // a refused product
}

TEST_F(Sizes, RealsAsDecimalText) {
  struct Case {
    float x;
    const char* type;
    std::int32_t w, d, ex;
    const char* text;
  };
  const std::vector<Case> cases{
      {3.14159F, "F", 10, 2, 0, "3.14"},          {0.5F, "F", 10, 2, 0, "0.50"},
      {-2.5F, "F", 10, 2, 0, "-2.50"},            {12345678.9F, "F", 10, 2, 0, "**********"},
      {976.5615F, "F", 10, 2, 0, "976.56"},       {1234.5F, "E", 12, 3, 2, "0.123E+04"},
      {1234.5F, "ES", 12, 3, 0, "1.234E+03"},     {2.0F, "F", 10, 2, 3, "2.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vz::ftext<12> t;
    std::int32_t len = 0;
    kvr2dnc(c.x, c.type, c.w, c.d, c.ex, t, len, e);
    EXPECT_EQ(t.trimmed(), c.text);
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.text).size()));
  }
  struct Bad {
    const char* type;
    std::int32_t w, d;
    const char* message;
  };
  const std::vector<Bad> bad{{"F", 10, 8, "E-ndecimal+nexponents too big"},
                             {"X", 10, 2, "E-illegal formattype"},
                             {"FE", 10, 2, "E-illegal formattype"},
                             {"F", 13, 2, "E-char string too small for field width"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    clear_output();
    vz::ftext<12> t;
    std::int32_t len = 0;
    EXPECT_EQ(exit_code_of([&] { kvr2dnc(1.0F, b.type, b.w, b.d, 0, t, len, e); }), 4);
    EXPECT_TRUE(said(b.message)) << out();
  }
}

TEST_F(Sizes, CountsAsCompactText) {
  struct Case {
    float x;
    const char* text;
  };
  const std::vector<Case> cases{{9999.9F, "9999"}, {10000.0F, "10 thousand"}, {12345678.0F, "12 million"}, {0.0F, "0"}};
  for (const Case& c : cases) {
    vz::ftext<20> t;
    vzrpsize(c.x, t, e);
    EXPECT_EQ(t.trimmed(), c.text);
  }
  vz::ftext<8> narrow;
  EXPECT_EQ(exit_code_of([&] { vzrpsize(12345678.0F, narrow, e); }), 4);
  EXPECT_TRUE(said("E-OutputString too short")) << out();
  clear_output();
  vz::ftext<20> t;
  EXPECT_EQ(exit_code_of([&] { vzrpsize(-1.0F, t, e); }), 4);
  EXPECT_TRUE(said("E-Expect InputReal to be positive")) << out();
}

TEST_F(Sizes, RowsAndColumnsBeforeEachObject) {
  using s1 = vz::ftext<1>;
  struct Case {
    const char* name;
    std::vector<std::int32_t> ncp;
    std::vector<s1> stat;
    std::vector<std::int32_t> before;
    std::int32_t total;
  };
  const std::vector<Case> cases{
      {"c, b, c", {4, 5, 6}, {"c", "b", "c"}, {0, 4, 4}, 10},
      {"none of status c", {4, 5}, {"b", "o"}, {0, 0}, 0},
      {"a single one of status c", {7}, {"c"}, {0}, 7},
      {"none at all", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> colbf(c.ncp.size(), -1), rowbf(1, -1);
    std::int32_t totcol = -1, totrow = -1;
    const std::vector<std::int32_t> neq{3};
    const std::vector<s1> eqstat{s1("c")};
    kvrcbf(static_cast<std::int32_t>(c.ncp.size()), c.ncp, c.stat, 1, neq, eqstat, colbf, rowbf, totcol, totrow, e);
    EXPECT_EQ(colbf, c.before);
    EXPECT_EQ(totcol, c.total);
    EXPECT_EQ(totrow, 3);
  }
  std::vector<std::int32_t> one(1);
  std::int32_t t1 = 0, t2 = 0;
  const std::vector<std::int32_t> n1{2};
  const std::vector<s1> b{s1("b")}, c{s1("c")};
  EXPECT_EQ(exit_code_of([&] { kvrcbf(1, n1, b, 1, n1, c, one, one, t1, t2, e); }), 4);
  EXPECT_TRUE(said("E-No vectors in condensed system")) << out();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kvrcbf(1, n1, c, 1, n1, b, one, one, t1, t2, e); }), 4);
  EXPECT_TRUE(said("E-No equations in condensed system")) << out();
}

// The layout of the model tables: components per variable and block (an object flagged "n" still
// advances the argument position), offsets, and the check against the arrays' dimensions.
TEST_F(Sizes, LayoutOfTheModelTables) {
  using namespace kxkvcom1;
  allst("p", 2, e);
  numst = 2;
  ssz(1) = 3, ssz(2) = 2;
  allvc(3, e);
  numvc = 3;
  vcstn.allocate({vz::fdim(4)});
  nvcstn = 4;
  const std::int32_t vn[] = {1, 2, 1}, vs[] = {1, 1, 2, 2};
  const char* vp[] = {"y", "n", "y"};
  for (std::int32_t v = 1; v <= 3; ++v) vcnind(v) = vn[v - 1], vcpgch(v) = vp[v - 1], vcstat(v) = "c";
  for (std::int32_t k = 1; k <= 4; ++k) vcstn(k) = vs[k - 1];
  alleq(2, e);
  numeq = 2;
  alleqs(3, e);
  neqstn = 3;
  eqnind(1) = 2, eqnind(2) = 1, eqpgch(1) = "y", eqpgch(2) = "y", eqstat(1) = "c", eqstat(2) = "c";
  eqstn(1) = 1, eqstn(2) = 2, eqstn(3) = 2;
  kvpreq(10, 8, e);
  EXPECT_EQ(ncp(1), 3);
  EXPECT_EQ(ncp(2), 0);
  EXPECT_EQ(ncp(3), 2);  // set 2, after the two arguments of variable 2
  EXPECT_EQ(colbf(3), 3);
  EXPECT_EQ(dxinc1::totcol, 5);
  EXPECT_EQ(neq(1), 6);
  EXPECT_EQ(rowbf(2), 6);
  EXPECT_EQ(dxinc1::totrow, 8);  // equal to the rows of the arrays: passes
  EXPECT_EQ(exit_code_of([&] { kvpreq(10, 7, e); }), 4);
  EXPECT_TRUE(said("(Parameter problem with 'MMNROW'.)")) << out();
  vcpgch(1) = "x";
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kvpreq(10, 8, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected OBINCH")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
