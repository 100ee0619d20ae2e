// Subset checks on sets read from a file of the tiny model: a subset found by element names
// (letter case ignored), one whose elements are not all in the big set (the exact report), element
// numbers read from a data file, and a set that is the complement of another within its big set.
#include <gtest/gtest.h>

#include "core/kvdebg.hpp"
#include "model/dxinc6.hpp"
#include "sets/subset_checks.hpp"
#include "sets_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class Subsets : public vz::test::SetsTest {
 protected:
  std::int32_t read_set(const std::string& name, const std::string& header) {
    const std::int32_t g = add_set(name, 'n', 'e', 10, 'r');
    read_from(g, header);
    form(g);
    return igtbn(g);
  }
  std::vector<std::int64_t> map_of(std::int32_t r) {
    std::vector<std::int64_t> v;
    for (std::int32_t k = 0; k < ssz(ssltsn(r)); ++k) v.push_back(dxinc6::ssmp(ssmpst(r) + k));
    return v;
  }
  // The element numbers of a subset, as a data file's integer header of rows x cols.
  void numbers_file(const std::string& header, const std::vector<std::int32_t>& v, std::int32_t rows,
                    std::int32_t cols) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "numbers.har", "new", "header", ok, e);
    putim(u, header, v.data(), rows, cols, rows, cols, "numbers", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
    afn(3, 1) = "numbers.har";
  }
  void by_numbers(std::int32_t r, const std::string& header) {
    kvssen(3, kvrun1::lfnord, 1, mmnfl, afn, afs, kvrun1::rdun, header, ssz(ssltsn(r)), ssz(ssbgsn(r)),
           ssmpst(r) - 1, e);
  }
};

TEST_F(Subsets, ByNamesIgnoringCase) {
  form_tiny_sets();
  names_file({{"SMAL", {"abc", "x"}}, {"BIG", {"ABC", "y", "x"}}});
  const std::int32_t s = read_set("SMALL", "SMAL"), b = read_set("BIGGER", "BIG");
  const std::int32_t r = add_subset(s, b, 2);
  kvssel(s, b, ssmpst(r) - 1, e);
  EXPECT_EQ(map_of(r), (std::vector<std::int64_t>{1, 3}));
  kvdebg::debg(249) = 1;  // the linear cross-check agrees
  kvssel(s, b, ssmpst(r) - 1, e);
  EXPECT_EQ(map_of(r), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(Subsets, EmptySmallSetAfterTheBigSetIsChecked) {
  form_tiny_sets();
  names_file({{"NONE", {}}, {"BIG", {"a", "b"}}, {"DUPS", {"a", "A"}}});
  const std::int32_t s = read_set("EMPTY", "NONE"), b = read_set("BIGGER", "BIG");
  const std::int32_t r = add_subset(s, b, 0);
  kvssel(s, b, ssmpst(r) - 1, e);
  // A big set with names that differ only in case cannot hold a subset.
  const std::int32_t d = add_set("DUPS", 'n', 'e', 10, 'r');
  read_from(d, "DUPS");
  kxkvcom1::ssz(igtbn(d)) = 2;
  stadd(igtbn(d)) = stadd(b);
  dxinc3::stel(stadd(b) + 1) = "A";
  EXPECT_EQ(exit_code_of([&] { kvssel(s, igtbn(d), ssmpst(r) - 1, e); }), 4);
  EXPECT_NE(out().find("(E-Found duplicate elements in set DUPS"), std::string::npos) << out();
}

TEST_F(Subsets, ElementsNotInTheBigSet) {
  form_tiny_sets();
  names_file({{"SMAL", {"a", "zz"}}, {"BIG", {"a", "b"}}});
  const std::int32_t s = read_set("SMALL", "SMAL"), b = read_set("BIGGER", "BIG");
  const std::int32_t r = add_subset(s, b, 2);
  EXPECT_EQ(exit_code_of([&] { kvssel(s, b, ssmpst(r) - 1, e); }), 1);
  EXPECT_NE(out().find("  Must stop because set 'SMALL' is not\n"
                       "   a subset of the set 'BIGGER'. This is because\n"
                       "    element 'zz' of set 'SMALL' is not\n"
                       "     an element of set 'BIGGER'.\n"),
            std::string::npos)
      << out();
  EXPECT_NE(out().find("(E-Subset declaration not satisfied)"), std::string::npos);
}

TEST_F(Subsets, SetOfAQuotedElementNotInTheBigSet) {
  form_tiny_sets();
  names_file({{"ONE", {"usa"}}, {"BIG", {"a", "b"}}});
  const std::int32_t s = read_set("S@usa", "ONE"), b = read_set("BIGGER", "BIG");
  const std::int32_t r = add_subset(s, b, 1);
  EXPECT_EQ(exit_code_of([&] { kvssel(s, b, ssmpst(r) - 1, e); }), 1);
  EXPECT_NE(out().find("Please note that the set 'S@usa' is probably a set"), std::string::npos) << out();
  EXPECT_NE(out().find("\"usa\" in a statement in your KAVRO Input file."), std::string::npos) << out();
  EXPECT_NE(out().find("4.2.4"), std::string::npos) << out();
}

struct numbers_case {
  const char* what;
  std::vector<std::int32_t> values;
  std::int32_t rows, cols;
  const char* message;  // "" accepted
  const char* line;
};

class ElementNumbers : public Subsets, public ::testing::WithParamInterface<numbers_case> {};

TEST_P(ElementNumbers, ReadFromADataFile) {
  const numbers_case& c = GetParam();
  form_tiny_sets();
  names_file({{"SMAL", {"x", "y", "z"}}, {"BIG", {"a", "b", "c", "d"}}});
  const std::int32_t s = read_set("SMALL", "SMAL"), b = read_set("BIGGER", "BIG");
  const std::int32_t r = add_subset(s, b, 3, 'n');
  numbers_file("SNUM", c.values, c.rows, c.cols);
  if (!*c.message) {
    by_numbers(r, "SNUM");
    std::vector<std::int64_t> expected(c.values.begin(), c.values.end());
    EXPECT_EQ(map_of(r), expected);
  } else {
    EXPECT_EQ(exit_code_of([&] { by_numbers(r, "SNUM"); }), 1);
    EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out();
    EXPECT_NE(out().find(c.line), std::string::npos) << out();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ElementNumbers,
    ::testing::Values(numbers_case{"a row", {1, 2, 4}, 1, 3, "", ""},
                      numbers_case{"a column out of order", {3, 1, 2}, 3, 1, "", ""},
                      numbers_case{"a matrix", {1, 2, 3, 4}, 2, 2, "E-Matrix found when vector expected",
                                   "   found a matrix of size 2 by 2."},
                      numbers_case{"too few", {1, 2}, 2, 1, "E-Size mismatch",
                                   "  At header 'SNUM' expected 3 integers but found 2."},
                      numbers_case{"two equal", {1, 3, 3}, 3, 1, "E-Values not distinct",
                                   "   found two equal to 3."},
                      numbers_case{"an equal pair out of order", {2, 1, 1}, 3, 1, "E-Values not distinct",
                                   "   found two equal to 1."},
                      numbers_case{"a zero", {0, 1, 2}, 3, 1, "E-Value out of range", "    but one is equal to 0."}),
    [](const auto& info) {
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

class Complements : public Subsets {
 protected:
  std::int32_t big = 0, removed = 0, small = 0, statement = 0, relation = 0;
  // BIG = (a, b, c, d); REMOVED within it; SMALL its complement in BIG, declared a subset of BIG.
  void make(const std::vector<std::string>& removed_names) {
    form_tiny_sets();
    names_file({{"BIG", {"a", "b", "c", "d"}}, {"REM", removed_names}});
    big = read_set("BIGGER", "BIG");
    removed = read_set("REMOVED", "REM");
    const std::int32_t rr = add_subset(removed, big, static_cast<std::int64_t>(removed_names.size()));
    kvssel(removed, big, ssmpst(rr) - 1, e);
    subset_statement(rr);
    const std::int32_t g = add_set("SMALL", 'n', 'f', 4, 'u', -100, -100, big, removed);
    small = igtbn(g);
    ssz(small) = 4 - static_cast<std::int32_t>(removed_names.size());
    relation = add_subset(small, big, 0, 'C');
    ssmpst(relation) = -9653;  // its map is reserved by the check
    statement = subset_statement(relation);
  }
  // A SUBSET statement of the relation; returns its number.
  std::int32_t subset_statement(std::int32_t r) {
    const std::int32_t g = numig + 1;
    vz::test::grow_column(igtp, g);
    vz::test::grow_column(igtbn, g);
    vz::test::grow_column(igpostsim, g);
    numig = g;
    igtp(g) = "ss";
    igtbn(g) = r;
    igpostsim(g) = "n";
    return g;
  }
};

TEST_F(Complements, MapOfTheElementsLeft) {
  make({"b", "d"});
  const std::int64_t before = dxinc6::nssmp;
  kvssc(statement, e);
  EXPECT_EQ(map_of(relation), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(dxinc6::nssmp, before + 2);  // counted once
  EXPECT_NE(out().find("'SMALL' as a subset of 'BIGGER'"), std::string::npos);
  // The same statement again does nothing.
  clear_output();
  kvssc(statement, e);
  EXPECT_TRUE(out().empty());
  EXPECT_EQ(dxinc6::nssmp, before + 2);
}

TEST_F(Complements, EmptyRemovedSet) {
  make({});
  kvssc(statement, e);
  EXPECT_EQ(map_of(relation), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(Complements, SizeThatDoesNotFit) {
  make({"b"});
  ssz(small) = 2;
  EXPECT_EQ(exit_code_of([&] { kvssc(statement, e); }), 1);
  EXPECT_NE(out().find("(E-ssz(litstn) /= nfound)"), std::string::npos) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
