// Sets formed at run time on the tiny model: its own sets (two read from its data file, one
// listed), then sets of every construction added to its tables: names read from a file (with long
// names after "::" and ":::"), copies of equal sets, intertemporal stem names, selections, products,
// ranked sets and set expressions; run-time placement with the layout check; the element-name
// rules and duplicates with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "sets_support.hpp"

namespace {

namespace fs = std::filesystem;
using vz::test::SetsTest;
using V = std::vector<std::string>;
using namespace kxkvcom1;

TEST_F(SetsTest, TinySetsFormedInTheirStatementsOrder) {
  form_tiny_sets();
  EXPECT_EQ(names(1), (V{"r001", "r002", "r003"}));
  EXPECT_EQ(names(2), (V{"food", "fibre"}));
  EXPECT_EQ(names(3), (V{"food"}));
  // REG and COM took the places before the listed set, whose name moved up behind them.
  EXPECT_EQ(stadd(1), 1);
  EXPECT_EQ(stadd(2), 4);
  EXPECT_EQ(stadd(3), 6);
  EXPECT_EQ(dxinc1::tpstel, 6);
  EXPECT_EQ(stszub(1), 3);
  EXPECT_NE(out().find(" Set 'REG'\n (Opened, as header, existing file 'data.har'.)\n   [Set has size 3.]"),
            std::string::npos)
      << out();
  // Long names of names read without one are the names themselves.
  EXPECT_EQ(long_names(1), (V{"r001", "r002", "r003"}));
  // A second pass leaves every set as it is and prints nothing.
  kvrun1::fstpas = false;
  dxinc1::prelim = false;
  clear_output();
  form(2);
  EXPECT_TRUE(out().empty());
}

TEST_F(SetsTest, NamesWithLongNamesFromAFile) {
  form_tiny_sets();
  names_file({{"LNG", {"usa:::United States", "ab::cd", "plain"}}});
  const std::int32_t g = add_set("LONG", 'n', 'e', 10, 'r');
  read_from(g, "LNG");
  form(g);
  const std::int32_t s = igtbn(g);
  EXPECT_EQ(names(s), (V{"usa", "ab", "plain"}));
  EXPECT_EQ(long_names(s), (V{"United States", "ab:cd", "plain"}));
  EXPECT_EQ(stszub(s), 3);
}

TEST_F(SetsTest, CopiesOfEqualSets) {
  form_tiny_sets();
  const std::int32_t g = add_set("COM2", 'n', 'e', 5, '=', -130, -130, 2);
  form(g);
  EXPECT_EQ(names(igtbn(g)), (V{"food", "fibre"}));
  // An intertemporal copy of a non-intertemporal set is noted.
  const std::int32_t gi = add_set("COMI", 'i', 'e', 5, '=', -130, -130, 2);
  form(gi);
  EXPECT_NE(out().find("  [Converting non-intertemporal set to intertemporal]"), std::string::npos);
}

TEST_F(SetsTest, IntertemporalStemNames) {
  form_tiny_sets();
  const std::int32_t g = add_set("TIME", 'i', 'e', 10, 'i', 0, 0, 0, 2, "t");
  form(g);
  const std::int32_t t = igtbn(g);
  EXPECT_EQ(names(t), (V{"t[0]", "t[1]", "t[2]"}));
  EXPECT_EQ(stist(t), 0);
  const std::int32_t gn = add_set("PAST", 'i', 'e', 10, 'i', 0, 0, -1, 0, "t");
  form(gn);
  EXPECT_EQ(names(igtbn(gn)), (V{"t[-1]", "t[0]"}));
  // An end before the start gives an empty set.
  const std::int32_t ge = add_set("NONE", 'i', 'e', 10, 'i', 0, 0, 3, 1, "t");
  form(ge);
  EXPECT_EQ(ssz(igtbn(ge)), 0);
  // A non-intertemporal copy loses the brackets of the names, not of the long names.
  const std::int32_t gc = add_set("TIMEN", 'n', 'e', 10, '=', -130, -130, t);
  form(gc);
  EXPECT_EQ(names(igtbn(gc)), (V{"t0", "t1", "t2"}));
  EXPECT_EQ(long_names(igtbn(gc)), (V{"t[0]", "t[1]", "t[2]"}));
  EXPECT_NE(out().find("  [Converting intertemporal set to non-intertemporal]"), std::string::npos);
}

TEST_F(SetsTest, SelectionByASetFormulasFlags) {
  form_tiny_sets();
  const std::int32_t r = add_subset(0, 1, 3, 'f');
  const std::int32_t g = add_set("SEL", 'n', 'e', 3, 'F', -200, -200, 1, r);
  ssltsn(r) = igtbn(g);
  // The set formula's flags for r1, r2, r3.
  dxinc6::ssmp(ssmpst(r)) = 1;
  dxinc6::ssmp(ssmpst(r) + 1) = 0;
  dxinc6::ssmp(ssmpst(r) + 2) = 1;
  form(g);
  EXPECT_EQ(names(igtbn(g)), (V{"r001", "r003"}));
  // The flags became the positions of the selected elements, followed by zeros.
  EXPECT_EQ(dxinc6::ssmp(ssmpst(r)), 1);
  EXPECT_EQ(dxinc6::ssmp(ssmpst(r) + 1), 3);
  EXPECT_EQ(dxinc6::ssmp(ssmpst(r) + 2), 0);
}

TEST_F(SetsTest, SelectionOfNothing) {
  form_tiny_sets();
  const std::int32_t r = add_subset(0, 1, 3, 'f');
  const std::int32_t g = add_set("SEL", 'n', 'e', 3, 'F', -200, -200, 1, r);
  for (std::int32_t k = 0; k < 3; ++k) dxinc6::ssmp(ssmpst(r) + k) = 0;
  form(g);
  EXPECT_EQ(ssz(igtbn(g)), 0);
}

TEST_F(SetsTest, ProductOfTwoSets) {
  form_tiny_sets();
  const std::int32_t g = add_set("COMREG", 'n', 'e', 6, 'p', -140, -140, 2, 1);
  form(g);
  const V n = names(igtbn(g));
  ASSERT_EQ(n.size(), 6U);
  EXPECT_EQ(n.front(), "food_r001");
  EXPECT_EQ(n[1], "fibre_r001");
  EXPECT_EQ(n.back(), "fibre_r003");
}

TEST_F(SetsTest, RankedSets) {
  form_tiny_sets();
  // The ranking values: coefficient 2 (TOTAL over REG) holds 3, 1, 2.
  coefficient_values(2, {3.0F, 1.0F, 2.0F});
  const std::int32_t up = add_set("UP", 'n', 'e', 3, 'R', -210, -210, 1, 2, "u");
  form(up);
  EXPECT_EQ(names(igtbn(up)), (V{"r002", "r003", "r001"}));
  const std::int32_t down = add_set("DOWN", 'n', 'e', 3, 'R', -210, -210, 1, 2, "d");
  form(down);
  EXPECT_EQ(names(igtbn(down)), (V{"r001", "r003", "r002"}));
  const std::int32_t bad = add_set("BAD", 'n', 'e', 3, 'R', -210, -210, 1, 2, "");
  EXPECT_EQ(exit_code_of([&] { form(bad); }), 4);
  EXPECT_NE(out().find("(E-Unexpected ISTEM value for Set Ranked:"), std::string::npos);
}

TEST_F(SetsTest, SetExpressions) {
  form_tiny_sets();
  const std::int32_t g = add_set("ALL", 'n', 'e', 10, 'E', -150, -150);
  set_expression(igtbn(g), {1, -3, 2, -3, -20 - 1}, {"extra"});
  form(g);
  EXPECT_EQ(names(igtbn(g)), (V{"r001", "r002", "r003", "food", "fibre", "extra"}));
  // A - B of a set of unknown elements: the size alone.
  const std::int32_t gl = add_set("UNK", 'n', 'f', 1, 'u');
  form(gl);
  const std::int32_t gc = add_set("REST", 'n', 'f', 3, 'u', -100, -100);
  set_expression(igtbn(gc), {1, -6, igtbn(gl)});
  form(gc);
  EXPECT_EQ(ssz(igtbn(gc)), 2);
}

TEST_F(SetsTest, SizeFromAnIntegerCoefficient) {
  form_tiny_sets();
  names_file({{"TWO", {"a", "b"}}});
  coefficient_values(4, {2.0F});
  const std::int32_t g = add_set("SIZED", 'n', 'c', 5, 'r');
  stszcn(igtbn(g)) = 4;
  read_from(g, "TWO");
  form(g);
  EXPECT_EQ(names(igtbn(g)), (V{"a", "b"}));
}

TEST_F(SetsTest, PlacementBeforeSetsThatHavePositions) {
  // COM first: it goes before the listed set; then REG goes before both and moves their names up.
  form(3);
  EXPECT_EQ(stadd(2), 1);
  EXPECT_EQ(stadd(3), 3);
  form(2);
  EXPECT_EQ(stadd(1), 1);
  EXPECT_EQ(stadd(2), 4);
  EXPECT_EQ(stadd(3), 6);
  EXPECT_EQ(names(2), (V{"food", "fibre"}));
  EXPECT_EQ(dxinc3::stel(6), "food");
}

// Sets that cannot be formed: the stop and its lines.
struct refusal {
  const char* what;
  std::function<std::int32_t(SetsTest&)> setup;  // returns the statement to form
  bool sertab;
  int code;
  const char* message;
  const char* line;
};

class SetRefusals : public SetsTest, public ::testing::WithParamInterface<refusal> {
 public:
  std::int32_t add(const std::string& n, char t, char sz, std::int32_t m, char el) { return add_set(n, t, sz, m, el); }
  void read(std::int32_t g, const std::string& h) { read_from(g, h); }
  void file(const std::vector<std::pair<std::string, std::vector<std::string>>>& h) { names_file(h); }
  void values(std::int32_t c, const std::vector<float>& v) { coefficient_values(c, v); }
};

std::function<std::int32_t(SetsTest&)> read_names(std::vector<std::string> names, char szst = 'e',
                                                  std::int32_t max = 10) {
  return [names, szst, max](SetsTest& t) {
    auto& r = static_cast<SetRefusals&>(t);
    r.file({{"NMS", names}});
    const std::int32_t g = r.add("NAMES", 'n', szst, max, 'r');
    r.read(g, "NMS");
    return g;
  };
}

TEST_P(SetRefusals, StopWithTheirMessages) {
  const refusal& c = GetParam();
  form_tiny_sets();
  const std::int32_t g = c.setup(*this);
  if (c.code == 0) {
    form(g, c.sertab);
  } else {
    EXPECT_EQ(exit_code_of([&] { form(g, c.sertab); }), c.code);
    EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out();
  }
  if (*c.line) { EXPECT_NE(out().find(c.line), std::string::npos) << out(); }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetRefusals,
    ::testing::Values(
        refusal{"a leading blank with the model compiler's rules", read_names({" usa"}), true, 1,
                "E-Illegal element name (KAVRO style)", " Element number 1 \" usa\" does not begin with a letter."},
        refusal{"a leading blank kept with the flexible style", read_names({" usa"}), false, 0, "", ""},
        refusal{"a name beginning with a digit", read_names({"2ndGen"}), true, 1, "E-Illegal element name (KAVRO style)",
                " Element number 1 \"2ndGen\" does not begin with a letter."},
        refusal{"a blank inside a name", read_names({"a b"}), true, 1, "E-Illegal element name (KAVRO style)",
                " Element number 1 \"a b\" has a space in its name."},
        refusal{"a character outside the rules", read_names({"us$"}), true, 1, "E-Illegal element name (KAVRO style)",
                " Element number 1 \"us$\" contains character \"$\"."},
        refusal{"the statement that allows such names", read_names({"us$"}), true, 1,
                "E-Illegal element name (KAVRO style)", "\"set elements read style = flexible ;\""},
        refusal{"names differing only in case", read_names({"Usa", "USA"}), false, 1, "E-Duplicate names",
                " %% Set 'NAMES' (header 'NMS' of file 'names.har') holds one name twice: element numbers 1 and 2 are "
                "the same 'Usa' (ignoring case)."},
        refusal{"a blank name", read_names({"a", ""}), false, 1, "E-One name blank",
                "  Element name number 2 is all blanks."},
        refusal{"more names than the maximum", read_names({"a", "b", "c"}, 'e', 2), true, 1, "E-Too many names",
                "  At header 'NMS' expected at most 2 names but found 3."},
        refusal{"a size coefficient other than the number of names",
                [](SetsTest& t) {
                  static_cast<SetRefusals&>(t).values(4, {3.0F});
                  const std::int32_t g = read_names({"a", "b"}, 'c', 5)(t);
                  kxkvcom1::stszcn(kxkvcom1::igtbn(g)) = 4;
                  return g;
                },
                true, 1, "E-Unexpected number of names", "  At header 'NMS' expected 3 names but found 2."},
        refusal{"a header that is not on the file",
                [](SetsTest& t) {
                  auto& r = static_cast<SetRefusals&>(t);
                  r.file({{"NMS", {"a"}}});
                  const std::int32_t g = r.add("NAMES", 'n', 'e', 5, 'r');
                  r.read(g, "NONE");
                  return g;
                },
                true, 1, "E-HEADER NOT FOUND", " %% There is no header 'NONE' on file 'names.har'."},
        refusal{"an element file that cannot be opened",
                [](SetsTest& t) {
                  auto& r = static_cast<SetRefusals&>(t);
                  const std::int32_t g = r.add("NAMES", 'n', 'e', 5, 'r');
                  r.read(g, "NMS");
                  return g;
                },
                true, 1, "E-New file not opened", ""},
        refusal{"a size above the maximum",
                [](SetsTest& t) {
                  auto& r = static_cast<SetRefusals&>(t);
                  r.values(4, {7.0F});
                  const std::int32_t g = r.add("BIG", 'n', 'c', 5, 'u');
                  kxkvcom1::stszcn(kxkvcom1::igtbn(g)) = 4;
                  return g;
                },
                true, 1, "E-Unexpected set size", " Specified size 7 exceeds maximum size 5."},
        refusal{"a size coefficient not allocated",
                [](SetsTest& t) {
                  auto& r = static_cast<SetRefusals&>(t);
                  const std::int32_t g = r.add("BIG", 'n', 'c', 5, 'u');
                  kxkvcom1::stszcn(kxkvcom1::igtbn(g)) = 4;
                  return g;
                },
                true, 4, "E-Coeff not allocated", " %% Coeff number 4 \"ELAS\" is not allocated yet"},
        refusal{"an unknown size status",
                [](SetsTest& t) { return static_cast<SetRefusals&>(t).add("ODD", 'n', 'x', 5, 'u'); }, true, 4,
                "E-Unexpected TYPE, SZST and/or ELST", "TYPE=\"n\", SZST=\"x\""}),
    [](const auto& info) {
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(SetsTest, RunTimeSizesTakeAllTheNames) {
  form_tiny_sets();
  dxinc1::runtsz = true;
  names_file({{"NMS", {"a", "b", "c"}}});
  const std::int32_t g = add_set("NAMES", 'n', 'e', 2, 'r');
  read_from(g, "NMS");
  form(g);
  EXPECT_EQ(ssz(igtbn(g)), 3);
  EXPECT_EQ(stszub(igtbn(g)), 3);
}

TEST_F(SetsTest, LayoutCheckFindsAWrongPosition) {
  form_tiny_sets();
  stadd(3) = 7;  // the listed set's names said to start one place too far
  const std::int32_t g = add_set("COM2", 'n', 'e', 5, '=', -130, -130, 2);
  EXPECT_EQ(exit_code_of([&] { form(g); }), 4);
  EXPECT_NE(out().find(" %% For set number 3, ELAD is 7 but it should be 6."), std::string::npos) << out();
  EXPECT_NE(out().find("(E-ELAD,SSZ,STELST not consistent)"), std::string::npos);
}

}  // namespace

TEST_F(SetsTest, AHeaderSayingMoreNamesThanItsFileHoldsStops) {
  form_tiny_sets();
  dxinc1::runtsz = true;  // no largest size to stop it
  names_file({{"NMS", {"a", "b", "c"}}});
  // The header's dimensions (2 dimensions: 3 names of 1 character) said to be 100000 names.
  {
    const fs::path f = dir() / "names.har";
    std::string bytes;
    {
      std::ifstream in(f, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string dims("\x02\0\0\0\x03\0\0\0\x01\0\0\0", 12);
    const std::size_t at = bytes.find(dims);
    ASSERT_NE(at, std::string::npos);
    const std::int32_t many = 100000;
    std::memcpy(bytes.data() + at + 4, &many, 4);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
  }
  const std::int32_t g = add_set("NAMES", 'n', 'e', 2, 'r');
  read_from(g, "NMS");
  EXPECT_EQ(exit_code_of([&] { form(g); }), 1);
  EXPECT_NE(out().find("  Header 'NMS' says it holds 100000 names, more than the file can hold."), std::string::npos)
      << out();
  EXPECT_NE(out().find("(E-Header holds more names than its file)"), std::string::npos);
  EXPECT_LT(dxinc3::mmel, 100000);
}
