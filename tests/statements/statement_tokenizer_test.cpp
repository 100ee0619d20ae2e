// The tokenizer of the extra statements over a statement placed in the statement store: the token
// kinds and texts, the lexical errors with their reasons, and the reading position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/vzcm.hpp"
#include "statements/statement_state.hpp"
#include "statements/statement_tokenizer.hpp"
#include "support/vz_test.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using vz::statements::xstatement;
using vz::statements::xtoken;

class TokenizerTest : public VzTest {
 protected:
  vz::errmes_t e;
  xstatement st;

  // The statement text as statement 1 of the store, with two characters before it; reading starts
  // at its first character.
  void place(const std::string& text) {
    vzcm::vzalcm("p", 1, static_cast<std::int32_t>(text.size()) + 2, e);
    vzcm::cmch(1) = vzcm::cmch(2) = ' ';
    for (std::size_t k = 0; k < text.size(); ++k) vzcm::cmch(static_cast<std::int32_t>(k) + 3) = text[k];
    vzcm::ncm = 1;
    vzcm::cmst(1) = 3;
    vzcm::cmen(1) = static_cast<std::int32_t>(text.size()) + 2;
    st = xstatement{1, vzcm::cmen(1), true};
    kxsdec::rdcpos = 2;
  }
  // Every token up to the end, written kind:text.
  std::vector<std::string> tokens(const std::string& text) {
    place(text);
    std::vector<std::string> v;
    xtoken tk;
    for (int guard = 0; guard < 100; ++guard) {
      kxsnt2(true, tk, st, e);
      if (tk.type == 'f') break;
      v.push_back(std::string(1, tk.type) + ":" + std::string(tk.text()));
    }
    return v;
  }
};

struct token_case {
  std::string text;
  std::vector<std::string> expected;
  std::string reason;  // of the one error, "" when none
};

class TokenCases : public TokenizerTest, public ::testing::WithParamInterface<token_case> {};

TEST_P(TokenCases, KindsTextsAndErrors) {
  const token_case& c = GetParam();
  EXPECT_EQ(tokens(c.text), c.expected);
  EXPECT_EQ(kxsdec::nsyer, c.reason.empty() ? 0 : 1) << out();
  EXPECT_EQ(kxpflags::semok, c.reason.empty());
  if (!c.reason.empty()) {
    EXPECT_NE(out().find(c.reason), std::string::npos) << out();
    EXPECT_NE(out().find("Semantic error in Command file statement number 1"), std::string::npos) << out();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Extras, TokenCases,
    ::testing::Values(
        token_case{"abc12 12abc 12 1.5 .5 12.", {"n:abc12", "n:12abc", "d:12", "r:1.5", "r:.5", "r:12."}, ""},
        token_case{"x 1.5.2", {"n:x", "e: ", "d:2"}, " Two decimal points."},
        token_case{"x.y", {"n:x", "r:.", "n:y"}, " Not a real number. (No digit before or after dot.)"},
        token_case{"and And aNd ands sum prod if maxs", {"o:AND", "o:AND", "o:AND", "n:ands", "o:SUM", "o:PROD",
                                                         "o:IF", "o:MAXS"}, ""},
        token_case{"<= >= <> < = ++ -+ -", {"o:LE", "o:GE", "o:NE", "o:LT", "o:=", "o:++", "o:-+", "o:-"}, ""},
        token_case{"\"a b\" #info# \"\" ;", {"q:a b", "i:info", "q: ", "o:;"}, ""},
        token_case{"\"open", {"e: "}, " Expected '\"'."},
        token_case{"$pos $POS", {"$:$POS", "$:$POS"}, ""},
        token_case{"$x", {"e: "}, " Unexpected word."},
        token_case{"a % b", {"n:a", "e: ", "n:b"}, " Unexpected character '%'."},
        token_case{"a\tb", {"n:a", "n:b"}, ""},
        token_case{"a ! b", {"n:a", "e: ", "n:b"}, " KAVRO-like comments are not allowed in \"extra\" statements."},
        token_case{"(a,b)", {"o:(", "n:a", "o:,", "n:b", "o:)"}, ""},
        token_case{std::string(256, 'n'), {"e: ", "n:n"}, " Names and numbers are limited to 255 characters."},
        token_case{"\"" + std::string(256, 'q'), {"e: ", "n:q"}, " Expected '\"'."}));

TEST_F(TokenizerTest, LongestNameAndTextFitTheToken) {
  const std::string name(255, 'n'), text(255, 'q');
  EXPECT_EQ(tokens(name + " \"" + text + "\""), (std::vector<std::string>{"n:" + name, "q:" + text}));
  EXPECT_EQ(kxsdec::nsyer, 0);
}

TEST_F(TokenizerTest, PercentSignIsReportedWithItsCode) {
  tokens("%");
  EXPECT_NE(out().find("[ICHAR value is 37.]"), std::string::npos) << out();
}

TEST_F(TokenizerTest, SavedPositionIsRestoredOnceOnly) {
  place("alpha beta");
  xtoken tk;
  kxsnt2(true, tk, st, e);
  const std::int32_t at = kxsdec::rdcpos;
  kxssrp(e);
  kxsnt2(true, tk, st, e);
  EXPECT_EQ(tk.text(), "beta");
  kxsrrp(e);
  EXPECT_EQ(kxsdec::rdcpos, at);
  EXPECT_FALSE(kxsdec::stok);
  EXPECT_NE(exit_code_of([&] { kxsrrp(e); }), 0);
  EXPECT_NE(out().find("E-values not stored"), std::string::npos);
}

TEST_F(TokenizerTest, ExpectedWordIgnoresCaseButNotLengthOrKind) {
  place("begin BEGINS \"BEGIN\"");
  xtoken tk;
  bool syer = true;
  kxsnt2(true, tk, st, e);
  kxsxw(tk, "BEGIN", syer, st, e);
  EXPECT_FALSE(syer);
  EXPECT_TRUE(out().empty());
  for (int k = 0; k < 2; ++k) {
    kxsnt2(true, tk, st, e);
    kxsxw(tk, "BEGIN", syer, st, e);
    EXPECT_TRUE(syer);
  }
  EXPECT_EQ(kxsdec::nsyer, 2) << "each report counts";
  EXPECT_NE(out().find(" Expecting 'BEGIN'."), std::string::npos);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
