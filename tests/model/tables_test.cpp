// What the families of the model tables do beyond the common contract: their start values, the
// set and subset program parts, the coefficient growth, the mapping lookup and value store, the
// loop-index lookup, and the work-store positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/termination_types.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class Tables : public vz::test::ModelTest {};

TEST_F(Tables, EveryFamilyStartsEmptyAndAFamilyOfCountZeroHasOneEntry) {
  EXPECT_EQ(mmnst, 0);
  EXPECT_FALSE(stnam.allocated());
  EXPECT_FALSE(ssz.allocated());
  allst("p", 0, e);
  EXPECT_EQ(mmnst, 1);
  EXPECT_EQ(ssz(1), -1);
  EXPECT_TRUE(stnamedby(1) == "u");
  alleq(1, e);
  alleqs(1, e);
  EXPECT_EQ(eqnam.size(), 1);
  EXPECT_EQ(eqstn.size(), 1);
  allvc(1, e);
  EXPECT_EQ(vcnam.size(), 1);
  EXPECT_EQ(vcnind.size(), 2);
  EXPECT_EQ(vcwkst.size(), 2);
  EXPECT_EQ(vcdim.size(), 7);
  allfl(1, e);
  EXPECT_EQ(afn.extent(2), 9);
  EXPECT_EQ(afs.size(), 9);
  EXPECT_EQ(flrls(1), 0);
  EXPECT_TRUE(fltempcopy(1) == "n");
  kvalrd(4, e);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(rdlnm(r).view(), std::string(70, ' '));
    EXPECT_EQ(rddrls(r), 0);
  }
  allig(3, e);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(igdone(i));
  allcs(5, e);
  for (int c = 1; c <= 5; ++c) {  // also the entries beyond numcs
    EXPECT_FALSE(csisallocated(c));
    EXPECT_FALSE(csucisallocated(c));
    EXPECT_EQ(cssize(c), -1);
    EXPECT_EQ(cschwkst(c), 0);
    EXPECT_FALSE(csow(c));
    EXPECT_FALSE(dxsinglevectargetarr(c).vector.allocated());
  }
  EXPECT_EQ(csdim.extent(2), 7);
  EXPECT_EQ(ucwkst.size(), 6);
}

TEST_F(Tables, GrowingTheSetsKeepsTheirSizesAndCodes) {
  allst("p", 5, e);
  for (int s = 1; s <= 5; ++s) {
    stnam(s) = "SET" + std::to_string(s);
    stelst(s) = "k";
    ssz(s) = 10 * s;
    stist(s) = s;
  }
  // Large enough already: the shared part is untouched and the sizes stay.
  kxalst("d", 5, 5, e);
  allst("d", 5, e);
  EXPECT_EQ(mmnst, 5);
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(ssz(s), 10 * s);
  // Growth: old entries keep names, codes and sizes; new ones are "u" and size -1.
  kxalst("d", 2 * mmnst + 1, mmnst + 1, e);
  allst("d", mmnst, e);
  EXPECT_EQ(mmnst, 11);
  for (int s = 1; s <= 11; ++s) {
    if (s <= 5) {
      EXPECT_EQ(stnam(s).trimmed(), "SET" + std::to_string(s));
      EXPECT_TRUE(stelst(s) == "k");
      EXPECT_EQ(ssz(s), 10 * s);
      EXPECT_EQ(stist(s), s);
    } else {
      EXPECT_TRUE(stnamedby(s) == "u");
      EXPECT_EQ(ssz(s), -1);
    }
  }
}

TEST_F(Tables, SubsetProgramPartStartsAtTheMarker) {
  allss("p", 4, e);
  EXPECT_EQ(ssios.size(), 4);
  EXPECT_EQ(ssmpst.size(), 5);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(ssios(k), -9653);
    EXPECT_EQ(ssmpst(k), -9653);
  }
  ssios(1) = 3;
  allss("d", 4, e);  // rebuilt at the capacity: the offsets are computed again
  EXPECT_EQ(ssios(1), -9653);
  ssios(2) = 7;
  ssmpst(2) = 12;
  kxalss("d", 9, 5, e);
  vz::tables::grow_subset_program_part(4, e);
  EXPECT_EQ(ssios.size(), 9);
  EXPECT_EQ(ssios(2), 7);
  EXPECT_EQ(ssmpst(2), 12);
  EXPECT_EQ(ssios(9), -9653);
}

TEST_F(Tables, SetFamilyRetriesSilentlyAndSubsetFamilyReportsFirst) {
  allst("p", 4, e);
  allss("p", 4, e);
  vz::tables::entry_limit = 8;
  kxalst("d", 9, 5, e);  // 9 cannot be had, 5 can: no report
  EXPECT_EQ(mmnst, 5);
  EXPECT_FALSE(said("Unable to allocate"));
  EXPECT_EQ(exit_code_of([&] { kxalss("d", 9, 5, e); }), 1);
  EXPECT_TRUE(said("%% Unable to allocate sufficient memory.")) << out();
  EXPECT_TRUE(said("KXALSS")) << out();
}

TEST_F(Tables, AnUnexpectedActionIsReportedAndTakenAsFirstAllocation) {
  EXPECT_EQ(exit_code_of([&] { kxalst("x", 3, 3, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTION")) << out();
  restart();
  termination_types::activate_error_handling("kvdxen1clos");
  allst("q", 3, e);
  termination_types::deactivate_error_handling("kvdxen1clos");
  EXPECT_EQ(mmnst, 3);
  EXPECT_EQ(ssz(3), -1);
  // With the capacity large enough a wrong action is not even noticed.
  restart();
  allst("p", 3, e);
  kxalst("x", 2, 2, e);
  EXPECT_EQ(out(), "");
}

TEST_F(Tables, CoefficientGrowthKeepsEveryField) {
  allcs(2, e);
  csnam(1) = "PRICE";
  cstp(1) = "r";
  csow(2) = true;
  csmptp(2) = "ab";
  kxkvalcs("d", 6, e);
  EXPECT_EQ(mmncs, 6);
  EXPECT_EQ(csnam(1).trimmed(), "PRICE");
  EXPECT_TRUE(cstp(1) == "r");
  EXPECT_TRUE(csow(2));
  EXPECT_TRUE(csmptp(2) == "ab");
  for (int c = 3; c <= 6; ++c) EXPECT_FALSE(csow(c));
}

TEST_F(Tables, MappingLookupAndGrowth) {
  kvallmf("p", 0, e);
  EXPECT_EQ(mmnmf, 1);
  bool found = true;
  std::int32_t mfno = 9;
  findmfnumber(1, 2, "t", found, mfno, e);
  EXPECT_FALSE(found);
  EXPECT_EQ(mfno, 0);
  EXPECT_EQ(mfskippos(1), -1);

  kvallmf("d", 3, e);
  nummf = 2;
  mfdomain(1) = mfdomain(2) = 4;
  mfcodomain(1) = mfcodomain(2) = 7;
  mfneededforkvordx(1) = "g";
  mfneededforkvordx(2) = "t";
  findmfnumber(4, 7, "t", found, mfno, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(mfno, 2);
  findmfnumber(4, 7, "t ", found, mfno, e);  // trailing blanks do not count
  EXPECT_EQ(mfno, 2);
  findmfnumber(4, 7, "tg", found, mfno, e);  // a second non-blank character matches nothing
  EXPECT_FALSE(found);
  findmfnumber(7, 4, "g", found, mfno, e);
  EXPECT_FALSE(found);

  // "d" with a capacity large enough changes nothing.
  kxalmf("d", 2, 2, e);
  EXPECT_EQ(mmnmf, 3);
  EXPECT_EQ(mfdomain(2), 4);
  // Growing the family brings the value positions along, keeping those already there.
  mfskippos(2) = 17;
  kxalmf("d", 7, 4, e);
  EXPECT_EQ(mmnmf, 7);
  EXPECT_EQ(mfskippos.size(), 7);
  EXPECT_EQ(mfskippos(2), 17);
  EXPECT_EQ(mfskippos(7), -1);
  EXPECT_EQ(mfcodomain(1), 7);
}

TEST_F(Tables, MappingValueStoreKeepsTheValuesInUse) {
  kvallmfval("p", 1, e);
  EXPECT_EQ(dimmfvaluesarray, 1);
  EXPECT_EQ(mfvaluesarray(1), -1);
  EXPECT_EQ(topmfvaluesarray, 0);
  kvallmfval("d", 4, e);
  for (int i = 1; i <= 3; ++i) mfvaluesarray(i) = 100 + i;
  topmfvaluesarray = 2;
  kvallmfval("d", 8, e);
  EXPECT_EQ(dimmfvaluesarray, 8);
  EXPECT_EQ(topmfvaluesarray, 2);
  const std::vector<int> want{101, 102, -1, -1, -1, -1, -1, -1};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(mfvaluesarray(i), want[i - 1]) << i;
  restart();
  EXPECT_NE(exit_code_of([&] { kvallmfval("d", 3, e); }), 0);
  EXPECT_TRUE(said("%% Trying to deallocate something not allocated.")) << out();
}

TEST_F(Tables, LoopIndexLookup) {
  vz::farray<vz::ftext<12>> innam({vz::fdim(4)});
  innam(1) = "reg";
  innam(3) = "commodity";
  bool is = true;
  std::int32_t index = 0, set = 0, loop = 0;
  // The model programs never push onto the loop stack: never a loop index.
  indexisloopindex2("reg", 4, innam, is, index, set, loop, e);
  EXPECT_FALSE(is);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(set, -1);
  EXPECT_EQ(loop, -1);

  allig(5, e);
  igtbn(2) = 6;
  igtbn(4) = 8;
  toploopigstack = 2;
  loopigstack(1).indexnumber = 3;
  loopigstack(1).setnumber = 11;
  loopigstack(1).igno = 2;
  loopigstack(2).indexnumber = 3;
  loopigstack(2).setnumber = 12;
  loopigstack(2).igno = 4;
  indexisloopindex2("COMMODITY", 4, innam, is, index, set, loop, e);  // letter case ignored
  EXPECT_TRUE(is);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(set, 11);  // the outermost loop wins
  EXPECT_EQ(loop, 6);
  indexisloopindex("commodityXYZ", 4, innam, is, index, set, e);  // the first 12 characters count
  EXPECT_FALSE(is);
  indexisloopindex("commodity   extra", 4, innam, is, index, set, e);
  EXPECT_TRUE(is);
}

TEST_F(Tables, WorkStorePositionsOfTheSelectedVariables) {
  allst("p", 3, e);
  numst = 3;
  ssz(1) = 4;
  ssz(2) = 0;
  ssz(3) = 5;
  allvc(6, e);
  vcstn.allocate({vz::fdim(10)});
  // Variables: x(1) status c, y(1,3) o, z(2) b (size 0), w() B, v(3) s, u(3,3) c.
  struct var {
    const char* stat;
    std::vector<int> sets;
  };
  const std::vector<var> vars{{"c", {1}}, {"o", {1, 3}}, {"b", {2}}, {"B", {}}, {"s", {3}}, {"c", {3, 3}}};
  std::int32_t p = 1;
  numvc = 6;
  for (int v = 1; v <= 6; ++v) {
    vcstat(v) = vars[v - 1].stat;
    vcnind(v) = static_cast<std::int32_t>(vars[v - 1].sets.size());
    vcstnp(v) = p;
    for (int s : vars[v - 1].sets) vcstn(p++) = s;
  }
  setupvcwkst(e);
  const std::vector<std::int64_t> want{1, 0, 5, 5, 0, 6, 31};
  for (int v = 1; v <= 7; ++v) EXPECT_EQ(vcwkst(v), want[v - 1]) << v;

  // No variables: the store starts and ends at 1.
  numvc = 0;
  setupvcwkst(e);
  EXPECT_EQ(vcwkst(1), 1);
}

TEST_F(Tables, WorkStorePositionsPassTheFourByteRange) {
  allst("p", 1, e);
  numst = 1;
  ssz(1) = 2000000000;
  allvc(2, e);
  vcstn.allocate({vz::fdim(2)});
  numvc = 2;
  for (int v = 1; v <= 2; ++v) {
    vcstat(v) = "c";
    vcnind(v) = 1;
    vcstnp(v) = v;
    vcstn(v) = 1;
  }
  setupvcwkst(e);
  EXPECT_EQ(vcwkst(2), 2000000001);
  EXPECT_EQ(vcwkst(3), 4000000001);
}

TEST_F(Tables, ElementAddressesInEightBytes) {
  allst("p", 4, e);
  numst = 2;
  stadd(1) = 1;
  stadd(2) = 41;
  setupeladi8(e);
  setupeladi8(e);  // again without releasing: rebuilt
  ASSERT_EQ(eladi8.size(), 4);
  EXPECT_EQ(eladi8(2), 41);
  EXPECT_EQ(eladi8(3), 0);
  dealleladi8(e);
  EXPECT_FALSE(eladi8.allocated());
  dealleladi8(e);  // nothing to release: nothing happens
  EXPECT_EQ(out(), "");
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

TEST_F(Tables, PositionOfACoefficientValue) {
  allcs(2, e);
  csnind(1) = 2;
  csmult(1, 1) = 1;
  csmult(1, 2) = 4;
  const std::vector<std::int32_t> at{3, 2};
  std::int64_t position = 0;
  csarrpos(1, at, position);
  EXPECT_EQ(position, 3 + 4);
  csnind(2) = 0;  // a scalar
  csarrpos(2, at, position);
  EXPECT_EQ(position, 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
