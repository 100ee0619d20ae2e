// Services over sets and names: the duplicate-name hash table, product-set names, ranked sets and
// size bounds, subset chains, name lookup, intersection sets and set mappings added after
// start-up, and the placeholders of the model compiler's routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/sorting.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vzdup1.hpp"
#include "model/compiler_placeholders.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/product_sets.hpp"
#include "model/ranked_sets.hpp"
#include "model/subset_search.hpp"
#include "model/table.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::ModelTest;

// ---- Duplicate-name hash table -------------------------------------------------------------------

class HashTable : public ModelTest {
 protected:
  std::vector<vz::ftext<12>> list;
  std::int32_t pos = 0, stat = -1, skips = 0;
  void probe(std::string_view s, std::int32_t keylen, bool ignorecase) {
    vzdup1::vzhashpr(s, list, static_cast<std::int32_t>(list.size()), 12, keylen, ignorecase, vzdup1::hashtable,
                     vzdup1::lenhashtable, pos, stat, skips, e);
  }
  // Enters the list into a table of three slots per name.
  void build(std::int32_t keylen, bool ignorecase) {
    vzdup1::allhst("p", 3 * static_cast<std::int32_t>(list.size()), e);
    for (std::size_t k = 0; k < list.size(); ++k) {
      probe(list[k].view(), keylen, ignorecase);
      ASSERT_EQ(stat, 0);
      vzdup1::hashtable(pos) = static_cast<std::int32_t>(k + 1);
    }
  }
};

TEST_F(HashTable, ElfHashTakesTheCharactersFromTheLastToTheFirst) {
  EXPECT_EQ(vzdup1::elf_hash_reversed("abc"), 27009u);
  EXPECT_EQ(vzdup1::elf_hash_reversed("cba"), 26499u);
  std::int32_t slot = 0;
  vzdup1::vzelfhsh("abc   ", 100000, slot, e);  // trailing blanks do not count
  EXPECT_EQ(slot, 27010);
  vzdup1::vzelfhsh("abc", 1000, slot, e);
  EXPECT_EQ(slot, 27009 % 1000 + 1);
  vzdup1::vzelfhsh("            ", 17, slot, e);
  EXPECT_EQ(slot, 1);
  // A long key: the top four bits are folded back and stay clear.
  const std::uint32_t h = vzdup1::elf_hash_reversed("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(h & 0xF0000000u, 0u);
}

TEST_F(HashTable, ProbesFindMembersAndEmptySlots) {
  vzdup1::allhst("p", 0, e);
  EXPECT_EQ(vzdup1::lenhashtable, 1);
  EXPECT_EQ(vzdup1::hashtable(1), -1);
  vzdup1::allhst("d", 5, e);
  EXPECT_EQ(vzdup1::lenhashtable, 5);
  vzdup1::dallhst(e);
  EXPECT_EQ(vzdup1::lenhashtable, 0);
  vzdup1::dallhst(e);  // nothing allocated: nothing happens

  // An empty list: nothing is read (the table is not even there).
  probe("x", 12, false);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(pos, 1);

  list = {"Wheat", "maize", "rice"};
  build(12, true);
  probe("WHEAT", 12, true);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(pos, 1);
  probe("barley", 12, true);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(vzdup1::hashtable(pos), -1);
  vzdup1::dallhst(e);
  build(12, false);
  probe("WHEAT", 12, false);  // another case is another key
  EXPECT_EQ(stat, 0);
}

TEST_F(HashTable, OnlyTheKeyLengthCounts) {
  list = {"abcdefXYZ", "abcdeQ"};
  build(6, false);
  probe("abcdef123", 6, false);  // differs from the seventh character on
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(pos, 1);
  probe("abcdeZ", 6, false);  // differs in the sixth
  EXPECT_EQ(stat, 0);
}

TEST_F(HashTable, AFullTableAndASlotBeyondTheListAreInternalErrors) {
  list = {"a", "b", "c"};
  vzdup1::allhst("p", 3, e);
  for (int k = 1; k <= 3; ++k) vzdup1::hashtable(k) = k;
  EXPECT_EQ(exit_code_of([&] { probe("zz", 12, false); }), 4);
  EXPECT_TRUE(said("E-Hash table full")) << out();
  EXPECT_TRUE(said("VZHashPr")) << out();

  // A slot naming a position beyond the caller's list (the table is larger than the list).
  restart();
  list = {"a", "b"};
  vzdup1::allhst("p", 6, e);
  for (int k = 1; k <= 6; ++k) vzdup1::hashtable(k) = 5;
  EXPECT_EQ(exit_code_of([&] { probe("a", 12, false); }), 4);
  EXPECT_TRUE(said("E-Q out of range")) << out();
}

TEST_F(HashTable, TestStringList) {
  vzdup1::alldup1("p", 2, e);
  vzdup1::dupteststrings(2) = "kept";
  vzdup1::alldup1("d", 5, e);
  EXPECT_EQ(vzdup1::dimdupteststrings, 5);
  EXPECT_EQ(vzdup1::dupteststrings(2).trimmed(), "kept");
  EXPECT_FALSE(vzdup1::dupteststrings2.allocated());
  vzdup1::allhst("p", 4, e);
  vzdup1::vzedp1(e);
  EXPECT_FALSE(vzdup1::dupteststrings.allocated());
  EXPECT_EQ(vzdup1::lenhashtable, 0);
  EXPECT_EQ(exit_code_of([&] { vzdup1::allhst("p", 1, e), vzdup1::allhst("p", 1, e); }), 1);
  EXPECT_TRUE(said("ALLHST")) << out();
}

// ---- Product-set names -----------------------------------------------------------------------------

class ProductNames : public ModelTest {
 protected:
  bool doneok = false;
  vz::ftext<12> prbel1, prbel2, orig1, orig2;
  std::int64_t prben1 = -1, prben2 = -1;
  std::int32_t probsetno = -1;

  // The two factor sets at positions 1.. and after them; the product after both.
  void run(std::string_view name1, const std::vector<std::string>& set1, std::string_view name2,
           const std::vector<std::string>& set2) {
    const auto n1 = static_cast<std::int64_t>(set1.size()), n2 = static_cast<std::int64_t>(set2.size());
    dxinc3::allel("p", static_cast<std::int32_t>(n1 + n2 + n1 * n2), e);
    for (std::int64_t i = 0; i < n1; ++i) dxinc3::stel(1 + i) = set1[static_cast<std::size_t>(i)];
    for (std::int64_t j = 0; j < n2; ++j) dxinc3::stel(1 + n1 + j) = set2[static_cast<std::size_t>(j)];
    kvelpr(0, dxinc3::mmel, dxinc3::stel, name1, name2, "PROD", 1, 1 + n1, 1 + n1 + n2, n1, n2, doneok, prbel1,
           prbel2, prben1, prben2, probsetno, orig1, orig2, e);
  }
  std::string product(std::int64_t k, std::int64_t start) const { return std::string(dxinc3::stel(start + k - 1).trimmed()); }
  std::string longname(std::int64_t k, std::int64_t start) const {
    return std::string(dxinc3::longstel(start + k - 1).trimmed());
  }
};

TEST_F(ProductNames, NamesThatFitAreJoinedWithAnUnderscore) {
  run("REG", {"abcde", "x"}, "COM", {"fghijk", "y"});
  ASSERT_TRUE(doneok);
  EXPECT_EQ(probsetno, 0);
  EXPECT_TRUE(prbel1.blank());
  const std::int64_t start = 5;  // the elements of set 1 vary fastest
  EXPECT_EQ(product(1, start), "abcde_fghijk");
  EXPECT_EQ(product(2, start), "x_fghijk");
  EXPECT_EQ(product(3, start), "abcde_y");
  EXPECT_EQ(product(4, start), "x_y");
  EXPECT_EQ(longname(1, start), "abcde.fghijk");
}

TEST_F(ProductNames, LongNamesAreShortenedKeepingThemDistinct) {
  // Both factors of 6 characters: 6 and 5 characters kept, each name starting with the set's
  // initial and the element's number.
  run("reg", {"france", "brazil"}, "com", {"wheat1", "maize2"});
  ASSERT_TRUE(doneok);
  EXPECT_EQ(product(1, 5), "R1fran_C1whe");
  EXPECT_EQ(product(4, 5), "R2braz_C2mai");
  EXPECT_EQ(longname(4, 5), "brazil.maize2");  // the long name stays readable

  // Longest names of 3 and 10 characters: only the second set is shortened, to 8 characters.
  restart();
  run("A", {"usa", "eu"}, "Bset", {"production", "x"});
  ASSERT_TRUE(doneok);
  EXPECT_EQ(product(1, 5), "usa_B1produc");
  EXPECT_EQ(product(4, 5), "eu_B2x");
}

TEST_F(ProductNames, AShortenedNameKeepsAStartThatIsAlreadyItsPrefix) {
  std::vector<std::string> set1(12, "zzzzzzzz");
  set1[11] = "usa";    // element 12
  set1[2] = "r3abcdef";  // element 3 already starts with its prefix, in lower case
  run("region", set1, "crop", {"barley", "oats"});
  ASSERT_TRUE(doneok);
  EXPECT_EQ(product(12, 15), "R12usa_C1bar");
  EXPECT_EQ(product(3, 15), "R3abcd_C1bar");
}

TEST_F(ProductNames, BlankNamesAndEmptyFactors) {
  run("A", {"", "b"}, "B", {"c"});
  ASSERT_TRUE(doneok);
  EXPECT_EQ(dxinc3::stel(4).trimmed(), " _c");  // one blank before the underscore

  restart();
  run("A", {}, "B", {"c1"});
  EXPECT_TRUE(doneok);
}

TEST_F(ProductNames, AClashOfShortenedNamesIsReported) {
  // 100000 elements named with a letter: the keys of elements 10000 and 100000 are both R10000.
  std::vector<std::string> set1(100000);
  for (std::size_t i = 0; i < set1.size(); ++i) set1[i] = "e" + std::to_string(i + 1);
  run("Region", set1, "Crop", {"a", "bcdef"});
  EXPECT_FALSE(doneok);
  EXPECT_EQ(probsetno, 1);
  EXPECT_EQ(prben1, 10000);
  EXPECT_EQ(prben2, 100000);
  EXPECT_EQ(prbel1.trimmed(), "R10000");
  EXPECT_EQ(prbel2.trimmed(), "R10000");
  EXPECT_EQ(orig1.trimmed(), "e10000");
  EXPECT_EQ(orig2.trimmed(), "e100000");
  EXPECT_TRUE(dxinc3::stel(100003).blank());  // nothing written
}

TEST_F(ProductNames, NamesDifferingOnlyInLetterCaseClash) {
  std::vector<std::string> set2(10, "qqqqqqqq");
  set2[0] = "0abcdefghij";   // shortened C10abcdefghij
  set2[1] = "qqqqqqqqqqqq";
  set2[9] = "c10ABCDEFGH";   // shortened C10ABCDEFGH
  run("x", {"abc"}, "crop", set2);  // 8 characters kept: C10abcde and C10ABCDE
  EXPECT_FALSE(doneok);
  EXPECT_EQ(probsetno, 2);
  EXPECT_EQ(prben1, 1);
  EXPECT_EQ(prben2, 10);
  // An empty first factor does not stop the clash test of the second (11 characters kept).
  restart();
  run("x", {}, "crop", set2);
  EXPECT_FALSE(doneok);
  EXPECT_EQ(prbel1.trimmed(), "C10abcdefgh");
  EXPECT_EQ(prbel2.trimmed(), "C10ABCDEFGH");
}

TEST_F(ProductNames, FileModeWritesWholeRecords) {
  std::int32_t u = 0;
  vzunit("new", u, e);
  vz::io::open_spec how;
  how.file = "elements.tmp";
  how.status = vz::io::status_t::replace;
  how.access = vz::io::access_t::direct;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  how.recl = 52;
  ASSERT_EQ(vz::io::open(u, how), 0);
  const std::vector<std::string> names{"wheat", "rice", "north", "south"};
  for (std::size_t r = 0; r < names.size(); ++r) {
    std::string rec = names[r] + std::string(12 - names[r].size(), ' ') + "a long name with forty characters.....";
    rec.resize(52, '.');
    ASSERT_EQ(vz::io::write_direct(u, static_cast<std::int64_t>(r + 1), rec.data(), 52), 0);
  }
  kvelpr(u, 0, dxinc3::stel, "C", "R", "P", 1, 3, 5, 2, 2, doneok, prbel1, prbel2, prben1, prben2, probsetno, orig1,
         orig2, e);
  ASSERT_TRUE(doneok);
  std::string rec(52, '#');
  ASSERT_EQ(vz::io::read_direct(u, 8, rec.data(), 52), 0);
  EXPECT_EQ(rec, "rice_south" + std::string(42, ' '));  // the long-name part is blank, not left over
}

// ---- Ranked sets and size bounds -----------------------------------------------------------------------

class RankedSets : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dxinc3::allel("p", 10, e);
    const std::vector<std::string> base{"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i) {
      dxinc3::stel(1 + i) = base[static_cast<std::size_t>(i)];
      dxinc3::longstel(1 + i) = "long " + base[static_cast<std::size_t>(i)];
    }
  }
  std::vector<std::string> ranked(std::int32_t n) const {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.emplace_back(dxinc3::stel(6 + i).trimmed());
    return v;
  }
};

TEST_F(RankedSets, ElementsComeInTheOrderOfTheirValues) {
  const std::vector<float> values{3, 1, 2};
  kvstrnk(3, false, 1, 6, dxinc3::mmel, dxinc3::stel, values, e);
  EXPECT_EQ(ranked(3), (std::vector<std::string>{"two", "three", "one"}));
  EXPECT_EQ(dxinc3::longstel(6).trimmed(), "long two");
  kvstrnk(3, true, 1, 6, dxinc3::mmel, dxinc3::stel, values, e);
  EXPECT_EQ(ranked(3), (std::vector<std::string>{"one", "three", "two"}));
}

TEST_F(RankedSets, TiesFollowTheSortAndDownwardsIsTheReverse) {
  const std::vector<float> values{2, 1, 2, 1};
  std::vector<float> sorted(4);
  std::vector<std::int32_t> order(4);
  vzrank(4, false, values, sorted, order, e);
  kvstrnk(4, false, 1, 6, dxinc3::mmel, dxinc3::stel, values, e);
  const std::vector<std::string> base{"one", "two", "three", "four"};
  const auto up = ranked(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(up[static_cast<std::size_t>(i)], base[static_cast<std::size_t>(order[i] - 1)]);
  // Both ones (two, four) before both twos (one, three).
  EXPECT_TRUE((up[0] == "two" || up[0] == "four") && (up[1] == "two" || up[1] == "four"));
  kvstrnk(4, true, 1, 6, dxinc3::mmel, dxinc3::stel, values, e);
  const auto down = ranked(4);
  EXPECT_EQ(std::vector<std::string>(up.rbegin(), up.rend()), down);
  // No elements: nothing written.
  dxinc3::stel(6) = "kept";
  kvstrnk(0, false, 1, 6, dxinc3::mmel, dxinc3::stel, values, e);
  EXPECT_EQ(dxinc3::stel(6).trimmed(), "kept");
}

TEST_F(RankedSets, SizeBoundsFromARecordedFile) {
  vz::farray<std::int32_t> ssz({vz::fdim(5)}), szub({vz::fdim(5)}, 99), szubf({vz::fdim(5)});
  for (int i = 1; i <= 5; ++i) {
    ssz(i) = i;
    szubf(i) = i;  // a recorded bound equal to the size passes
  }
  std::int32_t numst = 3;
  kvszub("o", 5, numst, 5, ssz, szub, szubf, e);
  EXPECT_EQ(numst, 5);
  const std::vector<int> want{99, 99, 99, 4, 5};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(szub(i), want[static_cast<std::size_t>(i - 1)]);
  numst = 2;
  kvszub("e", 5, numst, 5, ssz, szub, szubf, e);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(szub(i), i);
  numst = 0;
  kvszub("e", 5, numst, 0, ssz, szub, szubf, e);
  EXPECT_EQ(numst, 0);

  szubf(3) = 2;
  numst = 1;
  EXPECT_EQ(exit_code_of([&] { kvszub("e", 5, numst, 5, ssz, szub, szubf, e); }), 4);
  EXPECT_TRUE(said("SZUBF(3)=2\n")) << out();
  EXPECT_TRUE(said("SSZ(3)=3\n")) << out();
  EXPECT_TRUE(said("E-SZUBF/SSZ problem")) << out();
  restart();
  numst = 4;
  EXPECT_EQ(exit_code_of([&] { kvszub("e", 5, numst, 3, ssz, szub, szubf, e); }), 4);
  EXPECT_TRUE(said("E-NUMST,NUMSTF problem")) << out();
  restart();
  szubf(3) = 3;
  numst = 1;
  EXPECT_EQ(exit_code_of([&] { kvszub("x", 5, numst, 3, ssz, szub, szubf, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTION x")) << out();
}

// ---- Subset chains and name lookup ---------------------------------------------------------------------

class SubsetChains : public ModelTest {
 protected:
  vz::farray<std::int32_t> stack{vz::fdim(60)};
  bool answer = false;
  std::int32_t level = -1;
  // Relations (small, big), post-simulation flags "n".
  void relations(const std::vector<std::pair<int, int>>& r) {
    restart();
    kxkvcom1::allss("p", static_cast<std::int32_t>(r.size()) + 1, e);
    kxkvcom1::numss = static_cast<std::int32_t>(r.size());
    for (std::size_t k = 0; k < r.size(); ++k) {
      kxkvcom1::ssltsn(static_cast<std::int64_t>(k + 1)) = r[k].first;
      kxkvcom1::ssbgsn(static_cast<std::int64_t>(k + 1)) = r[k].second;
      kxkvcom1::sspostsim(static_cast<std::int64_t>(k + 1)) = "n";
    }
  }
  void ask(int a, int b, bool ignore = false, std::int32_t base = 0, std::int32_t room = 60) {
    kxsmis(a, b, ignore, kxkvcom1::mmnss, kxkvcom1::numss, kxkvcom1::ssltsn, kxkvcom1::ssbgsn, answer, level, room,
           "DSSDECN local to TEST", base, stack, e);
  }
};

TEST_F(SubsetChains, TheFirstChainInDepthFirstOrderWins) {
  const int A = 1, B = 2, C = 3, D = 4, E = 5;
  relations({{A, C}, {C, D}, {D, B}, {A, E}, {E, B}});
  ask(A, B);
  EXPECT_TRUE(answer);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(stack(1), 1);
  EXPECT_EQ(stack(2), 2);
  EXPECT_EQ(stack(3), 3);
  ask(E, B, false, 10);  // a direct relation, above the caller's base
  EXPECT_TRUE(answer);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(stack(11), 5);
  ask(C, C);
  EXPECT_TRUE(answer);
  EXPECT_EQ(level, 0);
  ask(B, A);
  EXPECT_FALSE(answer);
}

TEST_F(SubsetChains, CyclesEndAndBigSetZeroIsNeverFollowed) {
  relations({{1, 2}, {2, 1}, {3, 0}, {0, 5}});
  ask(1, 4);
  EXPECT_FALSE(answer);
  ask(3, 5);  // not through set 0
  EXPECT_FALSE(answer);
  relations({});
  kxkvcom1::numss = 0;
  ask(1, 2);
  EXPECT_FALSE(answer);
}

TEST_F(SubsetChains, PostSimulationRelationsCanBeLeftOut) {
  relations({{1, 2}, {2, 3}});
  kxkvcom1::sspostsim(2) = "y";
  ask(1, 3);
  EXPECT_TRUE(answer);
  ask(1, 3, true);
  EXPECT_FALSE(answer);
  kxkvcom1::sspostsim(1) = "x";  // an invalid flag, met by the direct test
  EXPECT_EQ(exit_code_of([&] { ask(1, 2, true); }), 4);
  EXPECT_TRUE(said("E-Invalid value for SSPOSTSIM")) << out();
  EXPECT_TRUE(said("LitSetNo=1, BigSetNo=2")) << out();
}

TEST_F(SubsetChains, AChainLongerThanTheStackStopsTheRun) {
  relations({{1, 2}, {2, 3}, {3, 4}, {4, 5}});
  EXPECT_EQ(exit_code_of([&] { ask(1, 5, false, 0, 2); }), 4);
  EXPECT_TRUE(said("DSSDECN local to TEST")) << out();
  EXPECT_TRUE(said("E-Parameter value problem")) << out();
  // A negative level is refused.
  restart();
  relations({{1, 2}});
  std::int32_t curlev = -1;
  bool found = false;
  EXPECT_EQ(exit_code_of([&] {
              kxsmns(1, curlev, false, 2, 1, kxkvcom1::ssltsn, kxkvcom1::ssbgsn, 60, "S", 0, stack, found, e);
            }),
            1);
  EXPECT_TRUE(said("E-CURLEV must not be negative")) << out();
}

TEST_F(SubsetChains, NamesAreLookedUpAmongCoefficientsThenVariables) {
  kxkvcom1::allcs(2, e);
  kxkvcom1::numcs = 2;
  kxkvcom1::csnam(1) = "PRICE";
  kxkvcom1::csnam(2) = "Both";
  kxkvcom1::cspostsim(1) = "n";
  kxkvcom1::cspostsim(2) = "y";
  kxkvcom1::allvc(2, e);
  kxkvcom1::numvc = 2;
  kxkvcom1::vcnam(1) = "xPrice";
  kxkvcom1::vcnam(2) = "both";
  bool found = false;
  vz::ftext<1> which;
  vz::ftext<1> psim;
  std::int32_t pos = -1;
  kxsmcv("XPRICE", found, which, pos, 2, 2, kxkvcom1::csnam, 2, 2, kxkvcom1::vcnam, psim, e);
  EXPECT_TRUE(found);
  EXPECT_TRUE(which == "v");
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(psim.blank());
  kxsmcv("BOTH", found, which, pos, 2, 2, kxkvcom1::csnam, 2, 2, kxkvcom1::vcnam, psim, e);
  EXPECT_TRUE(which == "c");
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(psim == "y");
  kxsmcv("nothing", found, which, pos, 2, 2, kxkvcom1::csnam, 2, 2, kxkvcom1::vcnam, psim, e);
  EXPECT_FALSE(found);
  EXPECT_TRUE(which.blank());
  EXPECT_EQ(pos, 0);
}

// ---- Intersection sets and set mappings added after start-up -----------------------------------------

class AddedEntries : public ModelTest {
 protected:
  // n sets named A1..An (set 3 CROP, set 5 REG when present), capacity cap; subsets capacity scap.
  void model(std::int32_t n, std::int32_t cap, std::int32_t scap = 4) {
    using namespace kxkvcom1;
    allst("p", cap, e);
    allss("p", scap, e);
    kvbas1::kvantermnsing(cap, e);
    kvbas1::kvasetexparray(1, e);
    kvbas1::kvasetsingletonarray(1, e);
    numst = n;
    for (int s = 1; s <= n; ++s) {
      stnam(s) = "A" + std::to_string(s);
      stelst(s) = "k";
      ssz(s) = s;
    }
    if (n >= 3) stnam(3) = "CROP";
    if (n >= 5) stnam(5) = "REG";
  }
};

TEST_F(AddedEntries, AnIntersectionSetWithItsExpressionAndTwoSubsets) {
  model(5, 10);
  table::kxaddsetint(3, 5, e);
  using namespace kxkvcom1;
  ASSERT_EQ(numst, 6);
  EXPECT_EQ(numss, 2);
  EXPECT_EQ(stnam(6).trimmed(), "S3INTS5");
  EXPECT_TRUE(stnamedby(6) == "s");
  EXPECT_EQ(stlb(6).trimmed(), "Intersection of set 3 \"CROP\" and set 5 \"REG\"");
  EXPECT_TRUE(sttp(6) == "n" && stszst(6) == "e" && stelst(6) == "E");
  EXPECT_EQ(stiscn(6), -150);
  EXPECT_EQ(stiecn(6), -150);
  EXPECT_EQ(stszcn(6), 0);
  EXPECT_EQ(kvbas1::ntermssetexp(6), 3);
  EXPECT_EQ(kvbas1::numsetsingleton(6), 0);
  EXPECT_EQ(kvbas1::setexparray(1), 3);
  EXPECT_EQ(kvbas1::setexparray(2), -4);
  EXPECT_EQ(kvbas1::setexparray(3), 5);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_TRUE(sstp(r) == "e");
    EXPECT_EQ(ssltsn(r), 6);
    EXPECT_EQ(ssenfn(r), 0);
    EXPECT_EQ(ssenhd(r).view(), "    ");
  }
  EXPECT_EQ(ssbgsn(1), 3);
  EXPECT_EQ(ssbgsn(2), 5);

  bool found = false;
  std::int32_t setno = -1;
  table::kxfindsetint(3, 5, found, setno, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(setno, 6);
  table::kxfindsetint(5, 3, found, setno, e);  // the operands in the other order
  EXPECT_FALSE(found);
  EXPECT_EQ(setno, 0);
}

TEST_F(AddedEntries, TakenNamesGiveWayToSystemNames) {
  model(5, 10);
  kxkvcom1::stnam(2) = "s3ints5";
  kxkvcom1::stnam(4) = "Sys1";
  table::kxaddsetint(3, 5, e);
  EXPECT_EQ(kxkvcom1::stnam(6).trimmed(), "SYS2");
  vz::ftext<12> fresh;
  table::kxfindsyssetname(kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stnam, fresh, e);
  EXPECT_EQ(fresh.trimmed(), "SYS3");
  vz::ftext<4> cut;
  table::kxfindsyssetname(kxkvcom1::mmnst, 0, kxkvcom1::stnam, cut, e);
  EXPECT_EQ(cut.view(), "SYS1");
}

TEST_F(AddedEntries, LongNumbersAreCutToTwelveCharacters) {
  model(3, 60000);
  kxkvcom1::numst = 56789;
  table::kxaddsetint(1234, 56789, e);
  EXPECT_EQ(kxkvcom1::stnam(56790).trimmed(), "S1234INTS567");
}

TEST_F(AddedEntries, ASetOfTheModelWithTheSameExpressionIsFound) {
  model(4, 10);
  kvbas1::ntermssetexp(1) = 2;  // some other expression first
  kvbas1::ntermssetexp(4) = 3;
  kvbas1::kvrasetexparray(5, e);
  const std::vector<int> terms{7, 8, 2, -4, 3};
  for (int k = 1; k <= 5; ++k) kvbas1::setexparray(k) = terms[static_cast<std::size_t>(k - 1)];
  kxkvcom1::stelst(4) = "E";
  bool found = false;
  std::int32_t setno = 0;
  table::kxfindsetint(2, 3, found, setno, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(setno, 4);
}

TEST_F(AddedEntries, FamiliesGrowPastTheirStartUpCapacity) {
  // The set family full, the subset family nearly full.
  model(3, 3, 2);
  kxkvcom1::numss = 1;
  kxkvcom1::ssltsn(1) = 1;
  kxkvcom1::ssbgsn(1) = 2;
  kxkvcom1::ssios(1) = 4;
  table::kxaddsetint(1, 2, e);
  using namespace kxkvcom1;
  EXPECT_EQ(mmnst, 7);
  EXPECT_EQ(numst, 4);
  EXPECT_EQ(ssz(2), 2);   // sizes kept
  EXPECT_EQ(ssz(4), -1);  // the new set's size is not known yet
  EXPECT_GE(kvbas1::dimntermssetexp, 7);
  EXPECT_EQ(stnam(4).trimmed(), "S1INTS2");
  EXPECT_EQ(mmnss, 5);
  EXPECT_EQ(numss, 3);
  EXPECT_EQ(ssbgsn(1), 2);  // earlier relations unchanged
  EXPECT_EQ(ssios(1), 4);
  EXPECT_EQ(ssios(5), -9653);
  EXPECT_EQ(ssmpst.size(), 6);
  // And again, up to more sets than the start-up capacity allowed.
  for (int i = 0; i < 6; ++i) table::kxaddsetint(1, 3, e);
  EXPECT_EQ(numst, 10);
  EXPECT_EQ(kvbas1::ntermssetexp(10), 3);
}

TEST_F(AddedEntries, TooFewTermCountsStopTheRun) {
  model(3, 3);
  kvbas1::ntermssetexp.deallocate();  // counts that cannot follow the growth
  kvbas1::dimntermssetexp = 3;
  kvbas1::ntermssetexp.allocate({vz::fdim(3)});
  kvbas1::numsetsingleton.deallocate();
  kvbas1::dimnumsetsingleton = 0;
  EXPECT_EQ(exit_code_of([&] { table::kxaddsetint(1, 2, e); }), 4);
  EXPECT_TRUE(said("NUMST=4, DimNTermsSetExp=3")) << out();
  EXPECT_TRUE(said("E-DimNTermsSetExp is too small")) << out();
}

TEST_F(AddedEntries, MappingsAreAddedOnce) {
  kxkvcom1::kvallmf("p", 1, e);
  table::kxaddmf("t", 2, 3, e);
  table::kxaddmf("t", 2, 3, e);
  EXPECT_EQ(kxkvcom1::nummf, 1);
  table::kxaddmf("g", 2, 3, e);
  table::kxaddmf("t", 3, 2, e);
  EXPECT_EQ(kxkvcom1::nummf, 3);
  EXPECT_EQ(kxkvcom1::mmnmf, 3);
  EXPECT_TRUE(kxkvcom1::mfneededforkvordx(2) == "g");
  EXPECT_EQ(kxkvcom1::mfdomain(3), 3);
  EXPECT_EQ(kxkvcom1::mfskippos.size(), 3);  // the value positions grew with the family
  EXPECT_EQ(exit_code_of([&] { table::kxaddmf("x", 1, 1, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected NeededFor: x")) << out();
}

// ---- Placeholders -----------------------------------------------------------------------------------------

TEST_F(ModelTest, PlaceholdersReportAndReturn) {
  std::int32_t a = 1, b = 2;
  vz::ftext<12> text("keep");
  kxsel(a, text, e);
  EXPECT_EQ(e.trimmed(), "E-Routine should not be called");
  EXPECT_TRUE(said("Subroutine 'KXSEL' should not be called in this setting.\n")) << out();
  EXPECT_TRUE(said("(ERROR RETURN FROM ROUTINE: VZNCAL)")) << out();
  EXPECT_TRUE(said("  (ERROR RETURN FROM ROUTINE: KXSEL )\n")) << out();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(text.trimmed(), "keep");
  clear_output();
  kxttk9(a, b, text, e);
  EXPECT_TRUE(said("Subroutine 'KXTTK9' should not be called")) << out();
  EXPECT_TRUE(said("(ERROR RETURN FROM ROUTINE: KXTTK9)")) << out();
  clear_output();
  kxcdsc(e);
  kxcnsi(e);
  kxtmo(a, e);
  EXPECT_TRUE(said("'KXTMO'")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
