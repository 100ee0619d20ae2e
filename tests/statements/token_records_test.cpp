// Token records: what the writers store, and what the readers give back, in memory and on a
// direct-access file; the readers' refusals of malformed lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "statements/statements_test.hpp"
#include "statements/token_reader.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace std::string_literals;

class TokenRecords : public StatementsTest {};

struct round_trip {
  std::string kind;       // as written
  std::int32_t value;     // of an integer token
  std::string text;       // of a text token
  std::vector<std::string> records;
  std::string read_kind;  // as read back
  std::string read_text;  // operator or text as read back (padded to the reader's field)
  std::int32_t read_length;
};

std::vector<round_trip> round_trips() {
  const std::string nul(1, '\0');
  return {
      {"in", -5, "", {"I-5 "}, "in", "", 1},
      {"in", 0, "", {"I0  "}, "in", "", 1},
      {"in", 123, "", {"I123"}, "in", "", 1},
      {"in", -12, "", {"I-12"}, "in", "", 1},
      {"in", 1234, "", {"I12*", "34  "}, "in", "", 1},
      {"in", -12345, "", {"I-1*", "2345"}, "in", "", 1},
      {"in", 999999, "", {"I99*", "9999"}, "in", "", 1},
      {"in", -99999, "", {"I-9*", "9999"}, "in", "", 1},
      {"rv", 12, "", {"C12 "}, "rv", "", 1},
      {"vv", 7, "", {"V7  "}, "vv", "", 1},
      {"st", 4, "", {"S4  "}, "st", "", 1},
      {"el", 3, "", {"E3  "}, "el", "", 1},
      {"i*", 2, "", {"i2  "}, "i*", "", 1},
      {"mp", 9, "", {"m9  "}, "mp", "", 1},
      {"ar", 1, "", {"A1  "}, "ar", "", 1},
      {"ln", 2, "", {"F2  "}, "ln", "", 1},
      {"ex", 3, "", {"e3  "}, "ex", "", 1},
      {"df", 4, "", {"d4  "}, "df", "", 1},
      {"op", 0, "+", {"O+  "}, "op", "+     ", 3},
      {"op", 0, "ALL", {"OALL"}, "op", "ALL   ", 3},
      {"op", 0, ":=", {"O:= "}, "op", ":=    ", 3},
      {"op", 0, "RSUM", {"XRSU"}, "op", "RSUM  ", 3},
      {"op", 0, "ISUM  ", {"XISU"}, "op", "ISUM  ", 3},
      {"op", 0, "BFARG", {"XBFA"}, "op", "BFARG ", 3},
      {"op", 0, "ECOND", {"XECO"}, "op", "ECOND ", 3},
      {"op", 0, "BICE", {"XBIC"}, "op", "BICE  ", 3},
      {"fn", 0, "LOG", {"fLOG"}, "fn", "LOG", 3},
      {"fn", 0, "LOGE", {"fLOG", "*E  "}, "fn", "LOGE  ", 6},
      {"fn", 0, "LN", {"fLN" + nul}, "fn", "LN", 2},
      {"fn", 0, "AB", {"fAB" + nul}, "fn", "AB", 2},
      {"fn", 0, "ABCD", {"fABC", "*D  "}, "fn", "ABCD  ", 6},
      {"rc", 0, "1.0", {"R1.0"}, "rc", "1.0", 3},
      {"rc", 0, "0", {"R0" + nul + nul}, "rc", "0", 1},
      {"rc", 0, "123.456E-12", {"R123", "*.45", "*6E-", "*12 "}, "rc", "123.456E-12 ", 12},
      {"hd", 0, "ABCDEFG", {"HABC", "*DEF", "*G  "}, "hd", "ABCDEFG  ", 9},
      {"lg", 0, "TRUE", {"LTRU", "*E  "}, "lg", "TRUE  ", 6},
      {"$p", 0, "anything", {"p " + nul + nul}, "$p", " ", 1},
  };
}

TEST_F(TokenRecords, RoundTripInMemoryAndOnFile) {
  ASSERT_EQ(vz::io::open(21, {.file = "tokens.dat", .status = vz::io::status_t::replace,
                              .access = vz::io::access_t::direct, .form = vz::io::form_t::unformatted, .recl = 4}),
            0);
  std::int32_t filepos = 1;
  for (const round_trip& c : round_trips()) {
    SCOPED_TRACE(c.kind + " " + std::to_string(c.value) + " " + c.text);
    token_list t;
    t.put_kind(c.kind, c.value, c.text);
    ASSERT_EQ(t.size(), static_cast<std::int32_t>(c.records.size()));
    for (std::size_t k = 0; k < c.records.size(); ++k) EXPECT_EQ(t.record(static_cast<std::int32_t>(k + 1)), c.records[k]);

    // The same token on a direct-access file: the same records, and a count of 0 in advance.
    std::int32_t dim = 0, nrec = -1;
    std::vector<vz::ftext<4>> none;
    kxttk0(21, dim, "MMREC", none, filepos, c.kind, c.value, c.text, nrec, true, e);
    EXPECT_EQ(nrec, 0);
    kxttk1(21, dim, "MMREC", none, filepos, c.kind, c.value, c.text, nrec, e);
    EXPECT_EQ(nrec, t.size());

    for (std::int32_t unit : {0, 21}) {
      const std::int32_t at = unit == 0 ? 1 : filepos;
      const std::int32_t last = unit == 0 ? t.size() : filepos + t.size() - 1;
      std::int32_t nxtpos = 0, tkint = -77, tkos = -77, lchar = 0;
      vz::ftext<2> tktp;
      vz::ftext<6> tkop("??????");
      std::string chr(24, '?');
      kxnxpt2(unit, t.size(), t.view(), at, last, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
      EXPECT_EQ(tktp.str(), c.read_kind);
      EXPECT_EQ(nxtpos, last + 1);
      EXPECT_EQ(tkos, 0);
      if (c.read_kind == "op") {
        EXPECT_EQ(tkop.str(), c.read_text);
        EXPECT_EQ(tkint, 0);
      } else if (!c.read_text.empty()) {
        EXPECT_EQ(lchar, c.read_length);
        EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), c.read_text.substr(0, static_cast<std::size_t>(lchar)));
        EXPECT_EQ(tkint, 0);
      } else {
        EXPECT_EQ(tkint, c.value);
        EXPECT_EQ(lchar, 1);
        EXPECT_EQ(tkop.str(), "      ");
        EXPECT_EQ(chr, std::string(24, '?'));  // left as it was
      }
    }
    filepos += t.size();
  }
}

TEST_F(TokenRecords, OffsetTokensReadAsOne) {
  token_list t;
  t.in(3, 2).in(5).mp(9, -1);
  ASSERT_EQ(t.size(), 5);
  EXPECT_EQ(t.record(1), "J3  ");
  EXPECT_EQ(t.record(2), "o2  ");
  EXPECT_EQ(t.record(3), "I5  ");
  EXPECT_EQ(t.record(4), "n9  ");
  EXPECT_EQ(t.record(5), "o-1 ");
  struct expected {
    std::int32_t at;
    std::string kind;
    std::int32_t value, offset, next;
  };
  for (const expected& x : {expected{1, "in", 3, 2, 3}, expected{3, "in", 5, 0, 4}, expected{4, "mp", 9, -1, 6}}) {
    std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
    vz::ftext<2> tktp;
    vz::ftext<6> tkop;
    vz::ftext<24> chr;
    kxnxpt2(0, t.size(), t.view(), x.at, t.size(), nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
    EXPECT_EQ(tktp.str(), x.kind);
    EXPECT_EQ(tkint, x.value);
    EXPECT_EQ(tkos, x.offset);
    EXPECT_EQ(nxtpos, x.next);
  }
  // An index pointer with an offset: j then o.
  std::vector<vz::ftext<4>> recs(4);
  std::int32_t dim = 4, nrec = 0;
  kxtio(0, dim, "MMREC", recs, 1, true, 12, 3, nrec, e);
  EXPECT_EQ(nrec, 2);
  EXPECT_EQ(recs[0].str(), "j12 ");
  EXPECT_EQ(recs[1].str(), "o3  ");
}

TEST_F(TokenRecords, ReaderDetails) {
  // A leading plus sign; a text read into a field of its own length; elements of another length.
  std::vector<std::string> longer = {"I+7 xx", "fLOGzz", "*E  zz"};
  std::vector<vz::ftext<6>> six(longer.begin(), longer.end());
  std::vector<vz::ftext<2>> two = {vz::ftext<2>("I7")};
  std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
  vz::ftext<2> tktp;
  vz::ftext<6> tkop;
  std::string chr(6, ' ');
  kxnxpt2(0, 3, six, 1, 3, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
  EXPECT_EQ(tkint, 7);
  kxnxpt2(0, 3, six, 2, 3, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
  EXPECT_EQ(chr, "LOGE  ");
  EXPECT_EQ(lchar, 6);
  kxnxpt2(0, 1, two, 1, 1, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
  EXPECT_EQ(tkint, 7);

  // Text outputs of length 0 are not written; the token at maxpos ends there.
  std::string empty;
  token_list t;
  t.fn("ABCDEF").fn("X");
  kxnxpt2(0, t.size(), t.view(), 1, 1, nxtpos, empty, tkint, empty, tkos, chr, lchar, e);
  EXPECT_EQ(nxtpos, 2);
  EXPECT_EQ(chr.substr(0, 3), "ABC");

  // kxnxpt gives the integer-valued operators under their real-valued names, on op tokens only.
  token_list ops;
  ops.op("IPROD").op("BICE").op("IMAXS").op("IMINS").op("ISUM").op("EPROD");
  const char* names[] = {"RPROD ", "BCE   ", "MAXS  ", "MINS  ", "RSUM  ", "EPROD "};
  for (std::int32_t k = 1; k <= ops.size(); ++k) {
    kxnxpt(0, ops.size(), ops.view(), k, ops.size(), nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
    EXPECT_EQ(tkop.str(), names[k - 1]);
  }
  tkop = "IPROD";
  token_list integer;
  integer.tok("in", 4);
  kxnxpt(0, 1, integer.view(), 1, 1, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e);
  EXPECT_EQ(tkop.str(), "      ");
}

TEST_F(TokenRecords, Kxtoix) {
  token_list t;
  t.op("BFM").rv(C1, {ic}).op(":=").rv(X, {ic}).op("/").vv(V1, {ic}).op("EFM");
  std::vector<vz::ftext<1>> marks(10, vz::ftext<1>("n"));
  kxtoix(0, t.size(), t.view(), 1, t.size(), "rv", "y", 10, marks, e);
  std::string got;
  for (const auto& m : marks) got += m.view();
  EXPECT_EQ(got, "yn" "nyn" "nnnnn");
  std::vector<vz::ftext<1>> none(10, vz::ftext<1>("n"));
  kxtoix(0, t.size(), t.view(), 1, t.size(), "mp", "y", 10, none, e);
  for (const auto& m : none) EXPECT_EQ(m.str(), "n");
}

struct refusal {
  std::string name;
  std::vector<std::string> records;
  std::int32_t stpos, maxpos;
  std::size_t chars;  // length of the text field
  std::string routine, message;
};

TEST_F(TokenRecords, ReaderRefusals) {
  const std::vector<refusal> cases = {
      {"blank start", {"    "}, 1, 1, 24, "KXNXPT2", "E-Unexpected next token: \"    \""},
      {"offset record alone", {"o2  "}, 1, 1, 24, "KXNXPT2", "E-Unexpected next token: \"o2  \""},
      {"continuation alone", {"*AB "}, 1, 1, 24, "KXNXPT2", "E-Unexpected next token: \"*AB \""},
      {"offset missing", {"J3  ", "I2  "}, 1, 2, 24, "KXNXPT2", "E-Expected offset"},
      {"offset behind maxpos", {"J3  ", "o2  "}, 1, 1, 24, "KXNXPT2", "E-Expected offset"},
      {"unknown long operator", {"XZZZ"}, 1, 1, 24, "KXNXPT2", "E-Unexpected operator:ZZZ"},
      {"misplaced long operator code", {"XSUV"}, 1, 1, 24, "KXNXPT2", "E-Unexpected operator:SUV"},
      {"integer behind maxpos", {"I5  ", "I6  "}, 2, 1, 24, "KXNXTI", "E-MAXPOS too small"},
      {"second record behind maxpos", {"I12*", "34  "}, 1, 1, 24, "KXNXTI", "E-MAXPOS too small"},
      {"text behind maxpos", {"fAB ", "fCD "}, 2, 1, 24, "KXNXTC", "E-MAXPOS too small"},
      {"no room for continuation", {"fABC", "*DEF", "*GHI"}, 1, 3, 4, "KXNXTC", "E-No room for continuation"},
      {"text too long", {"fABC", "*DEF"}, 1, 2, 4, "KXNXTC", "E-CHAR not long enough"},
      {"record outside the array", {"J3  "}, 1, 5, 24, "KXNXPT2", "E-Token record 2 outside the array"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    std::vector<vz::ftext<4>> recs(c.records.begin(), c.records.end());
    std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
    vz::ftext<2> tktp;
    vz::ftext<6> tkop;
    std::string chr(c.chars, ' ');
    e = "";
    EXPECT_EQ(exit_code_of([&] {
                kxnxpt2(0, static_cast<std::int32_t>(recs.size()), recs, c.stpos, c.maxpos, nxtpos, tktp, tkint, tkop,
                        tkos, chr, lchar, e);
              }),
              4);
    EXPECT_TRUE(said(c.routine)) << out();
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_EQ(e.trimmed(), vz::trim_right(c.message));
    if (c.message == "E-No room for continuation") {
      EXPECT_EQ(chr, "ABCD");
    }
  }
  // The line before a read behind maxpos.
  clear_output();
  std::vector<vz::ftext<4>> recs = {vz::ftext<4>("I5  "), vz::ftext<4>("I6  ")};
  std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
  vz::ftext<2> tktp;
  vz::ftext<6> tkop;
  vz::ftext<24> chr;
  EXPECT_EQ(exit_code_of([&] { kxnxpt2(0, 2, recs, 2, 1, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e); }), 4);
  EXPECT_TRUE(said("KXNXTI. STPOS=2, MAXPOS=1, CURCON=\"I6\"")) << out();

  // kxtoix: a number outside the marks; a stretch that begins behind its end.
  token_list t;
  t.rv(12).rv(1);
  std::vector<vz::ftext<1>> marks(10);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxtoix(0, 2, t.view(), 1, 2, "rv", "y", 10, marks, e); }), 4);
  EXPECT_TRUE(said("E-TKINT out of range")) << out();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxtoix(0, 2, t.view(), 2, 1, "rv", "y", 10, marks, e); }), 4);
  EXPECT_TRUE(said("E-MAXPOS too small")) << out();
}

TEST_F(TokenRecords, FailedRecordTransfers) {
  std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
  vz::ftext<2> tktp;
  vz::ftext<6> tkop;
  vz::ftext<24> chr;
  std::vector<vz::ftext<4>> none;
  e = "E-While reading the statement";
  EXPECT_EQ(exit_code_of([&] { kxnxpt2(33, 0, none, 1, 1, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, e); }), 1);
  EXPECT_TRUE(said("error during read from unit number 33")) << out();
  clear_output();
  std::int32_t dim = 0, nrec = 0;
  EXPECT_EQ(exit_code_of([&] { kxttk1(33, dim, "MMREC", none, 1, "in", 1, " ", nrec, e); }), 1);
  EXPECT_TRUE(said("ERROR during write to unit number 33")) << out();
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
