// Operator precedence, the copy of an operator's records, and the one-record operator codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/kxstack.hpp"
#include "statements/operator_precedence.hpp"
#include "statements/statements_test.hpp"
#include "statements/token_reader.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

class Precedence : public StatementsTest {};

TEST_F(Precedence, Numbers) {
  const std::pair<std::string, std::int32_t> table[] = {
      {"^", 5},      {"RN", 10},    {"VN", 10},   {"RP", 20},    {"VP", 20},    {"/", 40},     {"*", 40},
      {"SM", 40},    {"R-", 60},    {"V-", 60},   {"R+", 70},    {"V+", 70},    {"-+", 70},    {"++", 70},
      {"LT", 72},    {"LE", 72},    {"EQ", 72},   {"NE", 72},    {"GT", 72},    {"GE", 72},    {"NOT", 74},
      {"AND", 76},   {"OR", 78},    {"ECE", 80},  {"ESUM", 80},  {"EMAXS", 80}, {"EMINS", 80}, {"EPROD", 82},
      {"RPROD", 88}, {"BCE", 90},   {"RSUM", 90}, {"VSUM", 90},  {"VSU(", 90},  {"MAXS", 90},  {"MINS", 90},
      {")", 100},    {"(", 102},    {"ECOND", 105}, {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112}, {":=", 113},
      {"EALL", 120}, {"ALL", 130},  {"EEQ", 140}, {"EFM", 140},  {"EUD", 140},  {"BEQ", 150},  {"BFM", 150},
      {"BUD", 150}};
  for (const auto& [op, number] : table) EXPECT_EQ(kxprec(op, e), number) << op;
}

TEST_F(Precedence, UnknownCodes) {
  struct refusal {
    std::string op, message;
  };
  // The message is shown without its trailing blanks.
  for (const refusal& c : {refusal{"+", "(E-Unknown operator: +)"}, refusal{"LTX", "(E-Unknown operator: LTX)"},
                           refusal{"RPRODX", "(E-Length error for 'RPRODX')"},
                           refusal{"      ", "(E-Length error for '      ')"}}) {
    SCOPED_TRACE(c.op);
    clear_output();
    EXPECT_EQ(exit_code_of([&] { kxprec(c.op, e); }), 4);
    EXPECT_TRUE(said("KXPREC")) << out();
    EXPECT_TRUE(said(c.message)) << out();
  }
}

TEST_F(Precedence, OperatorRecordsFollowTheirOperator) {
  allocate_rewrite_stacks();
  token_list t;
  t.op("RSUM").op("+");
  kxstack::tpopsk = 1;
  kxstack::opsk(1) = "RSUM";
  kxpsop(0, t.size(), t.view(), 1, 2, e);
  EXPECT_EQ(kxstack::tpoesk, 1);
  EXPECT_EQ(kxstack::oelsk(1), 1);
  EXPECT_EQ(kxstack::oesk(1).str(), "XRSU");
  kxstack::tpopsk = 2;
  kxpsop(0, t.size(), t.view(), 2, 2, e);  // no records
  EXPECT_EQ(kxstack::tpoesk, 1);
  EXPECT_EQ(kxstack::oelsk(2), 0);
  // Growth of the operator-word stack keeps its records.
  kxstack::tpoesk = kxstack::mmoesk;
  kxstack::tpopsk = 3;
  kxpsop(0, t.size(), t.view(), 1, 3, e);
  EXPECT_EQ(kxstack::mmoesk, 44);
  EXPECT_EQ(kxstack::oesk(1).str(), "XRSU");
  EXPECT_EQ(kxstack::oesk(21).str() + kxstack::oesk(22).str(), "XRSUO+  ");
  EXPECT_EQ(kxstack::oelsk(3), 2);
}

TEST_F(Precedence, OperatorCodesMatchNoTokenRecord) {
  const vz::ftext<4> codes[] = {lengths::andop, lengths::bceop, lengths::bcoop, lengths::eceop, lengths::ecoop,
                                lengths::esuop, lengths::lbop,  lengths::rbop,  lengths::divop, lengths::starop,
                                lengths::rnop,  lengths::rconepointzero,        lengths::rconenopointzero};
  std::set<std::string> distinct;
  for (const auto& c : codes) {
    distinct.insert(c.str());
    // No reader takes one of them for a token.
    std::vector<vz::ftext<4>> one{c};
    std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
    vz::ftext<2> tktp;
    vz::ftext<6> tkop;
    vz::ftext<24> chr;
    clear_output();
    EXPECT_EQ(exit_code_of([&] { kxnxpt2(0, 1, one, 1, 1, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e); }), 4);
    EXPECT_TRUE(said("E-Unexpected next token")) << out();
  }
  EXPECT_EQ(distinct.size(), 13u);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
