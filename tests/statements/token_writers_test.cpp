// Token writers: counts in advance, the array and stack destinations, and their refusals.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/kxstack.hpp"
#include "statements/statements_test.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

class TokenWriters : public StatementsTest {
 protected:
  std::vector<vz::ftext<4>> recs = std::vector<vz::ftext<4>>(8, vz::ftext<4>("----"));
  std::int32_t dim = 8, nrec = 0;
};

TEST_F(TokenWriters, CountsInAdvance) {
  struct count {
    std::string kind;
    std::int32_t value;
    std::string text;
    std::int32_t records;
  };
  for (const count& c : std::vector<count>{{"in", 999, "", 1},
                                           {"in", 1000, "", 2},
                                           {"in", -99, "", 1},
                                           {"in", -100, "", 2},
                                           {"op", 0, "EMAXS", 1},
                                           {"fn", 0, "ABC", 1},
                                           {"fn", 0, "ABCD", 2},
                                           {"rc", 0, std::string(253, '9'), 85},
                                           {"$p", 0, std::string(40, 'x'), 1}}) {
    SCOPED_TRACE(c.kind + c.text);
    kxttk0(0, dim, "MMREC", recs, 1, c.kind, c.value, c.text, nrec, true, e);
    EXPECT_EQ(nrec, c.records);
  }
  for (const auto& r : recs) EXPECT_EQ(r.str(), "----");  // nothing written
}

TEST_F(TokenWriters, ElementsOfOtherLengths) {
  std::vector<vz::ftext<6>> six(2, vz::ftext<6>("######"));
  std::int32_t d = 2;
  kxttk1(0, d, "MMREC", six, 1, "in", 1234, " ", nrec, e);
  EXPECT_EQ(six[0].str(), "I12*  ");
  EXPECT_EQ(six[1].str(), "34    ");
  std::vector<vz::ftext<2>> two(1, vz::ftext<2>("##"));
  d = 1;
  kxttk1(0, d, "MMREC", two, 1, "op", 0, "RSUM", nrec, e);
  EXPECT_EQ(two[0].str(), "XR");
  std::vector<vz::ftext<0>> nothing(1);
  kxttk1(0, d, "MMREC", nothing, 1, "op", 0, "+", nrec, e);
  EXPECT_EQ(nrec, 1);
}

TEST_F(TokenWriters, IndexTokens) {
  for (std::int32_t i : {5, 99, 999}) {
    kxtio(0, dim, "MMREC", recs, 1, false, i, 0, nrec, e);
    EXPECT_EQ(nrec, 1);
  }
  kxtio(0, dim, "MMREC", recs, 1, false, 5, 2, nrec, e);
  EXPECT_EQ(nrec, 2);
  EXPECT_EQ(recs[0].str(), "J5  ");
  EXPECT_EQ(recs[1].str(), "o2  ");
  kxtio(0, dim, "MMREC", recs, 3, false, 1234, -12345, nrec, e);
  EXPECT_EQ(nrec, 4);
  EXPECT_EQ(recs[2].str() + recs[3].str() + recs[4].str() + recs[5].str(), "J12*34  o-1*2345");
}

TEST_F(TokenWriters, StacksGrowKeepingTheirRecords) {
  kxstack::kxavek("p", 4, 4, e);
  for (std::int32_t k = 1; k <= 3; ++k) kxstack::vesk(k) = std::string("R") + char('0' + k);
  // A two-record token at record 4 of a stack of capacity 4 (exactly one record short).
  kxttk(0, kxstack::mmvesk, "MMVESK", kxstack::vesk, 4, "in", 1234, " ", nrec, e);
  EXPECT_EQ(nrec, 2);
  EXPECT_EQ(kxstack::mmvesk, 10);
  EXPECT_EQ(kxstack::vesk(1).str() + kxstack::vesk(2).str() + kxstack::vesk(3).str(), "R1  R2  R3  ");
  EXPECT_EQ(kxstack::vesk(4).str() + kxstack::vesk(5).str(), "I12*34  ");
  kxstack::kxaoek("p", 1, 1, e);
  kxttk(0, kxstack::mmoesk, "MMOESK", kxstack::oesk, 1, "op", 0, "BFARG", nrec, e);
  kxttk(0, kxstack::mmoesk, "MMOESK", kxstack::oesk, 2, "op", 0, "EFARG", nrec, e);
  EXPECT_EQ(kxstack::mmoesk, 4);
  EXPECT_EQ(kxstack::oesk(1).str() + kxstack::oesk(2).str(), "XBFAXEFA");
}

TEST_F(TokenWriters, OtherDestinationNamesWriteNothing) {
  kxttk(0, dim, "MMXYZ", recs, 1, "in", 1, " ", nrec, e);
  EXPECT_EQ(recs[0].str(), "----");
  EXPECT_EQ(e.trimmed(), "E-Routine should not be called");
  EXPECT_TRUE(said("KXTTK9")) << out();
}

TEST_F(TokenWriters, Refusals) {
  struct refusal {
    std::string name;
    std::function<void()> action;
    std::string routine, message;
  };
  std::vector<vz::ftext<4>> small(2);
  std::int32_t two = 2;
  const std::vector<refusal> cases = {
      {"start below 1", [&] { kxttk1(0, dim, "MMREC", recs, 0, "in", 1, " ", nrec, e); }, "KXTTK0",
       "E-Impossible starting position"},
      {"start behind the array", [&] { kxttk1(0, dim, "MMREC", recs, 10, "in", 1, " ", nrec, e); }, "KXTTK0",
       "E-Impossible starting position"},
      {"unknown kind", [&] { kxttk1(0, dim, "MMREC", recs, 1, "xx", 1, " ", nrec, e); }, "KXTTK0",
       "E-Unexpected TKTP"},
      {"kind between the pairs", [&] { kxttk1(0, dim, "MMREC", recs, 1, "va", 1, " ", nrec, e); }, "KXTTK0",
       "E-Unexpected TKTP"},
      {"text too long", [&] { kxttk1(0, dim, "MMREC", recs, 1, "rc", 0, std::string(254, '1'), nrec, e); },
       "KXTTK0", "E-TKCHA2 too short"},
      {"seven digits", [&] { kxttk1(0, dim, "MMREC", recs, 1, "in", 1234567, " ", nrec, e); }, "KXTTK0",
       "E-TKINT too large"},
      {"six digits and a sign", [&] { kxttk1(0, dim, "MMREC", recs, 1, "in", -100000, " ", nrec, e); }, "KXTTK0",
       "E-TKINT too large"},
      {"smallest integer", [&] { kxttk0(0, dim, "MMREC", recs, 1, "in", INT_MIN, " ", nrec, true, e); }, "KXTTK0",
       "E-TKINT too large"},
      {"array too small", [&] { kxttk1(0, two, "MREC", small, 2, "in", 1234, " ", nrec, e); }, "INCPAR",
       "E-Parameter value problem"},
      {"record array too small", [&] { kxttk(0, two, "MMREC", small, 2, "in", 1234, " ", nrec, e); }, "KXTTK",
       "E-Not enough room in REC [declared in KVPE3T?]"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    for (auto& r : recs) r = "----";
    EXPECT_EQ(exit_code_of(c.action), 4);
    EXPECT_TRUE(said(c.routine)) << out();
    EXPECT_TRUE(said(c.message)) << out();
    for (const auto& r : recs) EXPECT_EQ(r.str(), "----");  // no record of a refused token
  }
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxttk(0, two, "MMREC", small, 2, "in", 1234, " ", nrec, e); }), 4);
  EXPECT_TRUE(said("  KXTTK. STPOS=2, NREC0=2, DNAME=MMREC\n  But DIM=2\n")) << out();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxttk1(0, two, "MREC", small, 2, "in", 1234, " ", nrec, e); }), 4);
  EXPECT_TRUE(said("(Parameter problem with 'MREC'.)")) << out();
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
