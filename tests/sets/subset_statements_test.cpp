// SUBSET statements at run time on sets read from a file of the tiny model: the map by element
// names, composed from earlier statements, once per run and in the pass that forms it, adjacent
// blocks; intertemporal subsets by names and by index range; positions mapped through a chain.
#include <gtest/gtest.h>

#include "model/dxinc6.hpp"
#include "sets/subset_checks.hpp"
#include "sets/subset_statements.hpp"
#include "sets_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class SubsetStatements : public vz::test::SetsTest {
 protected:
  std::int32_t read_set(const std::string& name, const std::string& header) {
    const std::int32_t g = add_set(name, 'n', 'e', 10, 'r');
    read_from(g, header);
    form(g);
    return igtbn(g);
  }
  // A SUBSET statement of the given kind, its map not reserved; returns its instruction group.
  std::int32_t subset_statement(std::int32_t small, std::int32_t big, char kind = 'e') {
    const std::int32_t r = add_subset(small, big, 0, kind);
    ssmpst(r) = 0;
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
  std::vector<std::int64_t> map_of(std::int32_t r) {
    std::vector<std::int64_t> v;
    for (std::int32_t k = 0; k < ssz(ssltsn(r)); ++k) v.push_back(dxinc6::ssmp(ssmpst(r) + k));
    return v;
  }
  bool said(std::string_view t) const { return out().find(t) != std::string::npos; }
};

TEST_F(SubsetStatements, MapsByNamesAndComposedOncePerRun) {
  form_tiny_sets();
  names_file({{"BIG", {"a", "b", "c", "d"}}, {"MID", {"b", "c", "d"}}, {"LIT", {"D", "b"}}});
  const std::int32_t big = read_set("BIG", "BIG"), mid = read_set("MID", "MID"), lit = read_set("LIT", "LIT");
  const std::int32_t g1 = subset_statement(mid, big), g2 = subset_statement(lit, mid);
  const std::int32_t g3 = subset_statement(lit, big, 's');
  clear_output();
  const std::int64_t before = dxinc6::nssmp;
  for (const std::int32_t g : {g1, g2, g3}) kvniss(g, e);
  EXPECT_TRUE(said("'MID' as a subset of 'BIG'"));
  EXPECT_TRUE(said("'LIT' as a subset of 'MID'"));
  EXPECT_TRUE(said("'LIT' as a subset of 'BIG'"));
  EXPECT_EQ(map_of(igtbn(g1)), (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(map_of(igtbn(g2)), (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(map_of(igtbn(g3)), (std::vector<std::int64_t>{4, 2}));
  // Adjacent blocks in the order of reservation.
  EXPECT_EQ(ssmpst(igtbn(g1)), before + 1);
  EXPECT_EQ(ssmpst(igtbn(g2)), before + 4);
  EXPECT_EQ(ssmpst(igtbn(g3)), before + 6);
  // Met again: nothing, not even the line.
  clear_output();
  kvniss(g1, e);
  EXPECT_EQ(out(), "");
  // Positions through the chain; the same set leaves the position as it is.
  std::int32_t p = 0;
  kvss2bs(1, lit, big, numss, p, e);
  EXPECT_EQ(p, 4);
  kvss2bs(2, lit, lit, numss, p, e);
  EXPECT_EQ(p, 2);
  std::int32_t n = -1, n0 = -1;
  kvnssbf(1, n, e);
  EXPECT_EQ(n, 0);
  kvnssbf(g1, n0, e);
  kvnssbf(g3 + 1, n, e);
  EXPECT_EQ(n, n0 + 3);
  kvnssbf(g3, n, e);
  EXPECT_EQ(n, n0 + 2);
}

TEST_F(SubsetStatements, DueInThePassThatFormsIt) {
  form_tiny_sets();
  names_file({{"BIG", {"a", "b"}}, {"LIT", {"b"}}});
  const std::int32_t big = read_set("BIG", "BIG"), lit = read_set("LIT", "LIT");
  const std::int32_t g = subset_statement(lit, big);
  // The first pass of a run with a preliminary pass: not now, and not marked as done.
  dxinc1::prelim = false;
  dxinc1::dopre = true;
  kvrun1::fstpas = true;
  clear_output();
  kvniss(g, e);
  EXPECT_EQ(out(), "");
  EXPECT_LE(ssmpst(igtbn(g)), 0);
  // Its preliminary pass.
  dxinc1::prelim = true;
  kvniss(g, e);
  EXPECT_TRUE(said("'LIT' as a subset of 'BIG'"));
  EXPECT_EQ(map_of(igtbn(g)), std::vector<std::int64_t>{2});
  // A chain of one statement for a composed map; a set that is no subset.
  const std::int32_t gs = subset_statement(lit, big, 's');
  EXPECT_EQ(exit_code_of([&] { kvniss(gs, e); }), 4);
  EXPECT_TRUE(said("E-Expect LEVEL>1 ThisSSTP=\"s\" case"));
}

TEST_F(SubsetStatements, NotASubsetInTheChain) {
  form_tiny_sets();
  names_file({{"BIG", {"a", "b"}}, {"LIT", {"b"}}});
  const std::int32_t big = read_set("BIG", "BIG"), lit = read_set("LIT", "LIT");
  std::int32_t p = 0;
  EXPECT_EQ(exit_code_of([&] { kvss2bs(1, lit, big, numss, p, e); }), 4);
  EXPECT_TRUE(said("Set \"LIT\" is not a subset of set \"BIG\"."));
  EXPECT_TRUE(said("E-Not a subset"));
}

TEST_F(SubsetStatements, IntertemporalSubsets) {
  form_tiny_sets();
  // By index range: big 0 .. 10, small 2 .. 12 (the last element is outside), small 2 .. 10.
  struct Case {
    std::int32_t small_first, small_size;
    std::int32_t exit;
    const char* said;
  };
  for (const Case& c : {Case{2, 11, 1, "The last element of 'SMALL' is not in 'TIME'."}, Case{2, 9, 0, ""},
                        Case{-1, 3, 1, "The first element of 'SMALL' is not in 'TIME'."}}) {
    SCOPED_TRACE(c.small_first);
    const std::int32_t t = igtbn(add_set("TIME", 'i', 'c', 20, 'i'));
    const std::int32_t s = igtbn(add_set("SMALL", 'i', 'c', 20, 'i'));
    stist(t) = 0;
    ssz(t) = 11;
    stist(s) = c.small_first;
    ssz(s) = c.small_size;
    const std::int32_t g = subset_statement(s, t);
    clear_output();
    if (c.exit == 0) {
      kviss(g, e);
      EXPECT_EQ(ssios(igtbn(g)), 2);
    } else {
      EXPECT_EQ(exit_code_of([&] { kviss(g, e); }), c.exit);
      EXPECT_TRUE(said(c.said));
      EXPECT_TRUE(said("E-Not a subset"));
    }
  }
}

TEST_F(SubsetStatements, IntertemporalSubsetByNamesWithAGap) {
  form_tiny_sets();
  names_file({{"YRS", {"y1", "y2", "y3", "y4", "y5", "y6"}}, {"SUB", {"y3", "y4", "y6"}}, {"OK", {"y2", "y3"}}});
  const std::int32_t big = read_set("YRS", "YRS"), sub = read_set("SUB", "SUB"), ok = read_set("OK", "OK");
  sttp(big) = sttp(sub) = sttp(ok) = "i";
  stelstorig(sub) = stelstorig(ok) = "f";
  const std::int32_t gok = subset_statement(ok, big);
  kviss(gok, e);
  EXPECT_EQ(ssios(igtbn(gok)), 1);
  const std::int32_t g = subset_statement(sub, big);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kviss(g, e); }), 1);
  EXPECT_TRUE(said("Intertemporal set SUB is not a subset of intertemporal set YRS."));
  EXPECT_TRUE(said("The elements of SUB have gaps or do not respect the order of YRS."));
  EXPECT_TRUE(said("E-Not an intertemporal subset"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
