// The library's storage hooks over a small storage of hand-written rows: the views they hand out,
// the allocation, filling and release of one coefficient with the shape tables they keep, the
// update-change and variable arrays, their errors, the row names of a small equation system and
// the post-simulation flags.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/termination_types.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc4.hpp"
#include "model/equation_row_names.hpp"
#include "model/kvbas1.hpp"
#include "model/kvincf.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "model/table_family.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using vz::storage::array_row;

// Sets: 1 REG (r1 r2 r3), 2 COM (c1 .. c4), 3 NONE (empty).
// Coefficients of the tables: 1 integer over REG; 2 a real scalar; 3 real over REG x COM; 4 real
// over NONE; 5 real over COM x REG; 6 real over REG that the storage does not hold; 7 strings
// over a set of 5 elements (set 4), 12 characters each. Updated: 3 and 5.
// Variables: 1 over REG x COM, 2 a scalar, 3 without an array, 4 over NONE.
constexpr std::array<array_row, 5> coefficient_rows{{{1, 'i', 1, {1}},
                                                     {2, 'r', 0, {}},
                                                     {3, 'r', 2, {1, 2}},
                                                     {4, 'r', 1, {3}},
                                                     {5, 'r', 2, {2, 1}}}};
constexpr std::array<array_row, 2> update_rows{{{3, 'r', 2, {1, 2}}, {5, 'r', 2, {2, 1}}}};
constexpr std::array<array_row, 3> variable_rows{{{1, 'r', 2, {1, 2}}, {2, 'r', 0, {}}, {4, 'r', 1, {3}}}};

class StorageHooks : public vz::test::ModelTest {
 protected:
  vz::storage::table_storage storage{coefficient_rows, update_rows, variable_rows};
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;

  void SetUp() override {
    ModelTest::SetUp();
    load_tables();
    vz::storage::register_model_storage(&storage);
  }

  // The process back at its start, with the tables loaded and the storage registered again.
  void fresh() {
    restart();
    load_tables();
    vz::storage::register_model_storage(&storage);
  }

  static void load_tables() {
    vz::errmes_t e;
    allst("p", 4, e);
    numst = 4;
    const std::array<const char*, 4> names{"REG", "COM", "NONE", "KIND"};
    const std::array<std::int32_t, 4> sizes{3, 4, 0, 5};
    const std::array<std::int32_t, 4> first{1, 4, 8, 8};
    for (int s = 1; s <= 4; ++s) {
      stnam(s) = names[s - 1];
      ssz(s) = sizes[s - 1];
      stadd(s) = first[s - 1];
      stelst(s) = "k";
      stpostsim(s) = "n";
    }
    dxinc3::allel("p", 12, e);
    const std::array<const char*, 12> elements{"r1", "r2", "r3", "c1", "c2", "c3", "c4", "k1", "k2", "k3", "k4", "k5"};
    for (int i = 1; i <= 12; ++i) dxinc3::stel(i) = elements[i - 1];

    allcs(7, e);
    numcs = 7;
    const std::vector<std::vector<std::int32_t>> args{{1}, {}, {1, 2}, {3}, {2, 1}, {1}, {4}};
    const std::array<const char*, 7> cnames{"MAP", "SCALAR", "VALUE", "NOTHING", "FLOW", "EXTRA", "LABEL"};
    csstn.allocate({vz::fdim(8)}, 0);
    std::int32_t p = 1;
    for (int c = 1; c <= 7; ++c) {
      csnam(c) = cnames[c - 1];
      cstp(c) = c == 1 ? "i" : c == 7 ? "s" : "r";
      csiufm(c) = c == 3 || c == 5 ? "y" : "n";
      cspostsim(c) = "n";
      csnind(c) = static_cast<std::int32_t>(args[c - 1].size());
      csstnp(c) = p;
      for (std::int32_t s : args[c - 1]) csstn(p++) = s;
    }
    cschlen(7) = 12;

    allvc(4, e);
    numvc = 4;
    vcstn.allocate({vz::fdim(4)}, 0);
    const std::vector<std::vector<std::int32_t>> vargs{{1, 2}, {}, {1}, {3}};
    const std::array<const char*, 4> vnames{"p_VALUE", "p_SCALAR", "p_FREE", "p_NONE"};
    p = 1;
    for (int v = 1; v <= 4; ++v) {
      vcnam(v) = vnames[v - 1];
      vcnind(v) = static_cast<std::int32_t>(vargs[v - 1].size());
      vcstnp(v) = p;
      vcstat(v) = v == 3 ? "s" : "c";
      for (std::int32_t s : vargs[v - 1]) vcstn(p++) = s;
    }
  }

  // Every member of the real record except d views its dummy (d = 0: all of them).
  void expect_real_dummies_except(int d) const {
    const std::array<vz::farray<float>*, 7> dummies{&kvbas1::tempra1, &kvbas1::tempra2, &kvbas1::tempra3,
                                                     &kvbas1::tempra4, &kvbas1::tempra5, &kvbas1::tempra6,
                                                     &kvbas1::tempra7};
    for (int m = 1; m <= kvbas1::pointer_members; ++m)
      if (m != d) { EXPECT_EQ(rp.member(m).data(), dummies[static_cast<std::size_t>(std::min(m, 7) - 1)]->data()) << m; }
  }
  void expect_integer_dummies() const {
    for (int m = 1; m <= 7; ++m) EXPECT_EQ(ip.member(m).size(), 1) << m;
    EXPECT_EQ(ip.pivalues1.data(), kvbas1::tempia1.data());
  }
};

TEST_F(StorageHooks, AllocationRecordsSizeExtentsAndMultipliersOfEveryPosition) {
  kval1c(3, e);  // sets of sizes 3 and 4
  EXPECT_TRUE(csisallocated(3));
  EXPECT_EQ(cssize(3), 12);
  const std::array<std::int32_t, 7> dim{3, 4, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 7> mult{1, 3, 3, 3, 3, 3, 3};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(csdim(3, i), dim[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(csmult(3, i), mult[static_cast<std::size_t>(i - 1)]) << i;
  }
  kval1c(2, e);  // a scalar
  EXPECT_EQ(cssize(2), 1);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(csdim(2, i), 1);
    EXPECT_EQ(csmult(2, i), 1);
  }
  // The first argument set is not always the lower set number: COM x REG.
  kval1c(5, e);
  EXPECT_EQ(csdim(5, 1), 4);
  EXPECT_EQ(csdim(5, 2), 3);
  kvctp(5, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 4);
  EXPECT_EQ(rp.prvalues2.extent(2), 3);
  std::int64_t position = 0;
  const std::array<std::int32_t, 2> at{2, 3};
  csarrpos(5, at, position);
  EXPECT_EQ(&rp.prvalues2(2, 3), rp.prvalues2.data() + (position - 1));
}

// The tables against the arrays the program holds: each change of the tables that the arrays
// cannot serve is named; coefficients of strings and a variable without an array need none.
TEST_F(StorageHooks, TablesThatTheArraysCannotServeAreNamed) {
  numcs = 7;
  EXPECT_EQ(storage.disagreement(false), "coefficient EXTRA is not one of the program's");
  struct change {
    void (*apply)();
    bool variables;
    std::string why;
  };
  const std::vector<change> changes = {
      {[] {}, true, ""},
      {[] {
         numcs = 7;  // with EXTRA and LABEL, both of strings
         cstp(6) = "s";
       },
       true, ""},
      {[] { cstp(1) = "r"; }, false, "coefficient MAP holds reals where the program holds integers"},
      {[] { cstp(2) = "i"; }, false, "coefficient SCALAR holds integers where the program holds reals"},
      {[] { cstp(2) = "s"; }, false, "coefficient SCALAR holds strings where the program holds numbers"},
      {[] { csstn(csstnp(3) + 1) = 1; }, false, "coefficient VALUE is over other sets than the program's"},
      {[] { csnind(4) = 0; }, false, "coefficient NOTHING is over other sets than the program's"},
      {[] { csiufm(2) = "y"; }, false, "coefficient SCALAR is updated where the program does not update it"},
      {[] { vcstn(vcstnp(1)) = 2; }, false, ""},
      {[] { vcstn(vcstnp(1)) = 2; }, true, "variable p_VALUE is over other sets than the program's"},
      {[] { vcnind(4) = 0; }, true, "variable p_NONE is over other sets than the program's"},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.why);
    fresh();
    numcs = 5;
    c.apply();
    EXPECT_EQ(storage.disagreement(c.variables), c.why);
  }
}

TEST_F(StorageHooks, AViewShowsTheArrayInTheMemberOfItsRankAndLeavesEveryOtherMemberOnItsDummy) {
  kval1c(3, e);
  kvctp(3, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2.rank(), 2);
  EXPECT_EQ(rp.prvalues2.extent(1), 3);
  EXPECT_EQ(rp.prvalues2.extent(2), 4);
  EXPECT_EQ(rp.prvalues2.lbound(1), 1);
  expect_real_dummies_except(2);
  expect_integer_dummies();
  rp.prvalues2(3, 4) = 7.5F;
  kvctp(3, rp, dp, ip, cp, e);  // the same storage again
  EXPECT_EQ(rp.prvalues2(3, 4), 7.5F);

  // An integer coefficient: pivalues1, every real member on its dummy.
  kval1c(1, e);
  kvctp(1, rp, dp, ip, cp, e);
  EXPECT_EQ(ip.pivalues1.extent(1), 3);
  EXPECT_NE(ip.pivalues1.data(), kvbas1::tempia1.data());
  expect_real_dummies_except(0);

  // A scalar: one element in prvalues1.
  kval1c(2, e);
  kvctp(2, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues1.size(), 1);
  EXPECT_NE(rp.prvalues1.data(), kvbas1::tempra1.data());
}

TEST_F(StorageHooks, FillOnAllocationAndOnReinitialisationWithIntegerTruncation) {
  struct fill_case {
    float value;
    std::int32_t integer;
  };
  const fill_case cases[] = {{-1.5F, -1}, {2.7F, 2}, {-2.7F, -2}, {0.0F, 0}, {3e10F, 2147483647}};
  for (const fill_case& c : cases) {
    fresh();
    kvincf::incfrl = c.value;
    kval1c(1, e);
    kval1c(3, e);
    kvctp(1, rp, dp, ip, cp, e);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ip.pivalues1(i), c.integer) << c.value;
    kvctp(3, rp, dp, ip, cp, e);
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(rp.prvalues2(i, j), c.value);
  }
  // Filling off: allocation leaves the values alone, re-initialisation changes nothing.
  kvctp(3, rp, dp, ip, cp, e);
  rp.prvalues2(1, 1) = 4.0F;
  kvincf::incflg = false;
  kval1cv2(false, true, 3, e);
  EXPECT_EQ(rp.prvalues2(1, 1), 4.0F);
  // Filling on: the re-initialisation fills again; without doinit it changes nothing.
  kvincf::incflg = true;
  kvincf::incfrl = 9.0F;
  kval1cv2(false, false, 3, e);
  EXPECT_EQ(rp.prvalues2(1, 1), 4.0F);
  kval1cv2(false, true, 3, e);
  EXPECT_EQ(rp.prvalues2(1, 1), 9.0F);
  EXPECT_EQ(rp.prvalues2(3, 4), 9.0F);
}

TEST_F(StorageHooks, AnAllocatedCoefficientIsLeftAloneByAllocation) {
  kval1c(3, e);
  kvctp(3, rp, dp, ip, cp, e);
  rp.prvalues2(2, 2) = 5.0F;
  ssz(1) = 10;
  kval1c(3, e);
  kval1cv2(true, true, 3, e);
  kvctp(3, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2(2, 2), 5.0F);
  EXPECT_EQ(rp.prvalues2.extent(1), 3);
  EXPECT_EQ(csdim(3, 1), 3);
  EXPECT_EQ(cssize(3), 12);
}

// The size check runs whatever is asked of an allocated array: a set size gone wrong since its
// allocation stops a re-initialisation and the size test alone alike.
TEST_F(StorageHooks, TheSizeCheckRunsForAnArrayAlreadyAllocated) {
  for (const bool doinit : {true, false}) {
    SCOPED_TRACE(doinit);
    fresh();
    kval1c(3, e);
    ASSERT_TRUE(csisallocated(3));
    ssz(2) = -1;
    EXPECT_EQ(exit_code_of([&] { kval1cv2(false, doinit, 3, e); }), 4);
    EXPECT_TRUE(said("E-Set size should not be negative")) << out();
  }
}

TEST_F(StorageHooks, ReleaseAndAllocationAgainWithTheSetSizesOfThatMoment) {
  kval1c(3, e);
  kvda1c(3, e);
  EXPECT_FALSE(csisallocated(3));
  EXPECT_EQ(cssize(3), 12);  // kept until the next allocation
  EXPECT_FALSE(storage.coefficients().array(3).allocated());
  kvda1c(3, e);  // not marked: nothing
  ssz(1) = 2;
  ssz(2) = 5;
  kval1c(3, e);
  EXPECT_EQ(cssize(3), 10);
  EXPECT_EQ(csmult(3, 2), 2);
  kvctp(3, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 2);
  EXPECT_EQ(rp.prvalues2.extent(2), 5);
  // A number of the tables without an array here, marked allocated by someone: only the mark goes.
  csisallocated(6) = true;
  kvda1c(6, e);
  EXPECT_FALSE(csisallocated(6));
}

TEST_F(StorageHooks, AnEmptySetGivesAnAllocatedArrayOfNoElements) {
  kval1c(4, e);
  EXPECT_TRUE(csisallocated(4));
  EXPECT_EQ(cssize(4), 0);
  kvctp(4, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues1.extent(1), 0);
  EXPECT_EQ(rp.prvalues1.size(), 0);
  EXPECT_NE(rp.prvalues1.data(), nullptr);
  EXPECT_NE(rp.prvalues1.data(), kvbas1::tempra1.data());
}

TEST_F(StorageHooks, ACoefficientOfStringsIsViewedInItsStoreAndNoFurther) {
  dxinc4::allchcsmem("p", 100, e);
  cschwkst(7) = 21;
  csisallocated(7) = true;
  for (int i = 1; i <= 100; ++i) dxinc4::chcsmem(i) = static_cast<char>('a' + i % 26);
  kvctp(7, rp, dp, ip, cp, e);
  EXPECT_EQ(cp.pcvalues1.extent(1), 60);  // 5 elements of 12 characters
  EXPECT_EQ(&cp.pcvalues1(1), &dxinc4::chcsmem(21));
  expect_real_dummies_except(0);
  expect_integer_dummies();
  // A block that would run past the end of its store is refused.
  cschwkst(7) = 50;
  EXPECT_EQ(exit_code_of([&] { kvctp(7, rp, dp, ip, cp, e); }), 4);
  EXPECT_TRUE(said("E-Coeff outside its store")) << out();
}

TEST_F(StorageHooks, ViewOfACoefficientThatIsNotAllocated) {
  kval1c(3, e);
  kvda1c(3, e);
  EXPECT_EQ(exit_code_of([&] { kvctp(3, rp, dp, ip, cp, e); }), 4);
  EXPECT_TRUE(said("%% Coeff number 3 \"VALUE\" is not allocated yet are about to use it.")) << out();
  EXPECT_TRUE(said("E-Coeff not allocated")) << out();
  EXPECT_TRUE(said("KVCTP")) << out();
  // Where an error context takes the error, every member keeps its dummy.
  fresh();
  termination_types::activate_error_handling("kvdxen1clos");
  kvctp(3, rp, dp, ip, cp, e);
  expect_real_dummies_except(0);
}

TEST_F(StorageHooks, ErrorsOfTheCoefficientHooks) {
  struct error_case {
    const char* what;
    void (*call)(vz::errmes_t&);
    int code;
    const char* message;
    const char* routine;
  };
  const error_case cases[] = {
      {"re-initialise what is not allocated", [](vz::errmes_t& e) { kval1cv2(false, true, 3, e); }, 4,
       "E-Expect CSNO to be allocated", "KVAL1CV2"},
      {"a number beyond the tables", [](vz::errmes_t& e) { kval1c(8, e); }, 4, "E - csno out of range", "KVTARSZ2"},
      {"number 0", [](vz::errmes_t& e) { kval1c(0, e); }, 4, "E - csno out of range", "KVTARSZ2"},
      {"a coefficient the program does not store", [](vz::errmes_t& e) { kval1c(6, e); }, 1, "E-Unexpected CSNO",
       "SSAL1C"},
      {"view beyond the tables", [](vz::errmes_t& e) {
         kvbas1::tpcsvcrpointers r;
         kvbas1::tpcsvcdpointers d;
         kvbas1::tpcsvcipointers i;
         kvbas1::tpcscpointers c;
         kvctp(8, r, d, i, c, e);
       }, 1, "E-Unexpected CSNO", "KVCTP"},
  };
  for (const error_case& c : cases) {
    fresh();
    EXPECT_EQ(exit_code_of([&] { c.call(e); }), c.code) << c.what;
    EXPECT_TRUE(said(c.message)) << c.what << "\n" << out();
    EXPECT_TRUE(said(c.routine)) << c.what << "\n" << out();
  }
  // The per-number routine itself refuses numbers without an array.
  for (std::int32_t n : {0, 6, 8}) {
    restart();
    EXPECT_EQ(exit_code_of([&] { storage.ssctp(n, rp, dp, ip, cp, e); }), 1) << n;
    EXPECT_TRUE(said("E-Unexpected CSNO")) << n;
    EXPECT_TRUE(said("SSCTP")) << n;
  }
}

TEST_F(StorageHooks, ACoefficientWithoutAnArrayHereIsNeverMarkedAllocated) {
  termination_types::activate_error_handling("kvdxen1clos");
  kval1c(6, e);
  EXPECT_FALSE(csisallocated(6));
  EXPECT_TRUE(said("%% Coeff number 6 \"EXTRA\" has no array in this program.")) << out();
}

TEST_F(StorageHooks, AFailedAllocationSaysWhatFailedAndSetsNoMark) {
  vz::tables::entry_limit = 11;
  EXPECT_EQ(exit_code_of([&] { kval1c(3, e); }), 1);
  EXPECT_TRUE(said("%% Cannot obtain memory for the values of coefficient number 3 \"VALUE\" (3 x 4 values of 4 bytes).")) << out();
  EXPECT_TRUE(said("%% Unable to allocate sufficient memory.")) << out();
  EXPECT_TRUE(said("SSAL1C")) << out();
  fresh();
  vz::tables::entry_limit = 11;
  termination_types::activate_error_handling("kvdxen1clos");
  kval1c(3, e);
  EXPECT_FALSE(csisallocated(3));
  EXPECT_FALSE(storage.coefficients().array(3).allocated());
  // The scalar still fits.
  kval1c(2, e);
  EXPECT_TRUE(csisallocated(2));
}

TEST_F(StorageHooks, ASecondAllocationOfTheSameArrayIsReportedAsSuch) {
  storage.ssal1c(true, true, 3, mmnst, ssz, e);
  EXPECT_EQ(exit_code_of([&] { storage.ssal1c(true, true, 3, mmnst, ssz, e); }), 1);
  EXPECT_TRUE(said("%% Trying to allocate something already allocated.")) << out();
  EXPECT_TRUE(said("(IOSTAT value is 5014.)")) << out();
}

TEST_F(StorageHooks, UpdateChangesAllocatedAllAtOnceAndMarkedFromTheTables) {
  // Before the allocation the view is refused.
  EXPECT_EQ(exit_code_of([&] { kvutp(3, rp, dp, e); }), 4);
  EXPECT_TRUE(said("%% Updated coeff number 3 \"VALUE\" is not allocated yet are about to use it.")) << out();
  fresh();
  storage.ssaluc(mmnst, ssz, e);
  EXPECT_TRUE(csucisallocated(3));
  EXPECT_TRUE(csucisallocated(5));
  EXPECT_FALSE(csucisallocated(1));
  kvutp(5, rp, dp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 4);
  EXPECT_EQ(rp.prvalues2.extent(2), 3);
  expect_real_dummies_except(2);
  // A second allocation with other set sizes keeps the shapes.
  ssz(2) = 7;
  storage.ssaluc(mmnst, ssz, e);
  kvutp(5, rp, dp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 4);
  // Released, then allocated with the sizes of that moment.
  storage.ssdauc(e);
  for (int c = 1; c <= numcs; ++c) EXPECT_FALSE(csucisallocated(c));
  EXPECT_FALSE(storage.updates().array(2).allocated());
  storage.ssaluc(mmnst, ssz, e);
  kvutp(5, rp, dp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 7);
  // A coefficient without an update-change array.
  for (std::int32_t n : {1, 4, 0, 8}) {
    fresh();
    EXPECT_EQ(exit_code_of([&] { kvutp(n, rp, dp, e); }), 1) << n;
    EXPECT_TRUE(said("E-Unexpected CSNO")) << n;
    EXPECT_TRUE(said("SSUTP")) << n;
  }
}

TEST_F(StorageHooks, InTheSuitesSimulatorTheUpdateChangeViewAlsoAsksForTheMark) {
  storage.ssaluc(mmnst, ssz, e);
  kvbas1::isdorvex = true;
  kvutp(3, rp, dp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 3);
  csucisallocated(3) = false;
  EXPECT_EQ(exit_code_of([&] { kvutp(3, rp, dp, e); }), 4);
  EXPECT_TRUE(said("%% Updated coeff number 3 \"VALUE\" is not allocated yet are about to use it.")) << out();
  EXPECT_TRUE(said("KVUTP")) << out();
}

TEST_F(StorageHooks, AnUpdatedCoefficientWithoutAnArrayHereGetsNoMark) {
  csiufm(6) = "y";
  termination_types::activate_error_handling("kvdxen1clos");
  storage.ssaluc(mmnst, ssz, e);
  EXPECT_TRUE(said("%% Coeff number 6 \"EXTRA\" is updated but has no update-change array in this program.")) << out();
  EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO");
  EXPECT_FALSE(csucisallocated(6));
  EXPECT_TRUE(csucisallocated(3));
}

TEST_F(StorageHooks, AFailedUpdateChangeAllocationSetsNoMarkAndTheOthersGoOn) {
  vz::tables::entry_limit = 11;
  termination_types::activate_error_handling("kvdxen1clos");
  storage.ssaluc(mmnst, ssz, e);
  EXPECT_TRUE(said("%% Cannot obtain memory for the update changes of coefficient number 3 \"VALUE\"")) << out();
  EXPECT_FALSE(csucisallocated(3));
  EXPECT_FALSE(csucisallocated(5));
  vz::tables::entry_limit = 12;
  storage.ssaluc(mmnst, ssz, e);
  EXPECT_TRUE(csucisallocated(3));
}

TEST_F(StorageHooks, VariableArraysAllocatedAllAtOnce) {
  EXPECT_EQ(exit_code_of([&] { kvvtp(1, rp, dp, ip, cp, e); }), 4);
  EXPECT_TRUE(said("%% Variable number 1 \"p_VALUE\" is not allocated yet are about to use it.")) << out();
  EXPECT_TRUE(said("E-Variable not allocated")) << out();
  fresh();
  storage.ssalvc(mmnst, ssz, e);
  kvvtp(1, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 3);
  EXPECT_EQ(rp.prvalues2.extent(2), 4);
  expect_real_dummies_except(2);
  rp.prvalues2(1, 1) = 3.0F;
  kvvtp(2, rp, dp, ip, cp, e);  // a scalar: one element in prvalues1
  EXPECT_EQ(rp.prvalues1.size(), 1);
  expect_real_dummies_except(1);
  kvvtp(4, rp, dp, ip, cp, e);  // over the empty set
  EXPECT_EQ(rp.prvalues1.size(), 0);
  EXPECT_TRUE(storage.variables().array(3).allocated());
  // Allocating again changes nothing.
  ssz(1) = 9;
  storage.ssalvc(mmnst, ssz, e);
  kvvtp(1, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2(1, 1), 3.0F);
  EXPECT_EQ(rp.prvalues2.extent(1), 3);
  storage.ssdavc(e);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(storage.variables().array(k).allocated());
  storage.ssalvc(mmnst, ssz, e);
  kvvtp(1, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues2.extent(1), 9);
  for (std::int32_t n : {3, 0, 5}) {
    fresh();
    EXPECT_EQ(exit_code_of([&] { kvvtp(n, rp, dp, ip, cp, e); }), 1) << n;
    EXPECT_TRUE(said("E-Unexpected VCNO")) << n;
    EXPECT_TRUE(said("SSVTP")) << n;
  }
}

TEST_F(StorageHooks, TheVariableAllocationChecksEverySizeAndGoesOnAfterAFailure) {
  vz::tables::entry_limit = 11;
  termination_types::activate_error_handling("kvdxen1clos");
  storage.ssalvc(mmnst, ssz, e);
  EXPECT_TRUE(said("%% Cannot obtain memory for the values of variable number 1 \"p_VALUE\" (3 x 4 values of 4 bytes).")) << out();
  EXPECT_FALSE(storage.variables().array(1).allocated());
  EXPECT_TRUE(storage.variables().array(2).allocated());
  EXPECT_TRUE(storage.variables().array(3).allocated());
  // A variable number beyond the tables is refused by the size check.
  restart();
  load_tables();
  numvc = 3;
  EXPECT_EQ(exit_code_of([&] { storage.ssalvc(mmnst, ssz, e); }), 4);
  EXPECT_TRUE(said("E - vcno out of range")) << out();
}

TEST_F(StorageHooks, WithoutRegisteredStorageTheHooksStop) {
  vz::storage::register_model_storage(nullptr);
  EXPECT_EQ(exit_code_of([&] { kval1c(3, e); }), 4);
  EXPECT_TRUE(said("E-No model storage registered")) << out();
}

TEST_F(StorageHooks, TheSizeCheckBeforeAnAllocation) {
  kvtarsz2("cs", 3, e);
  kvtarsz2("vc", 4, e);
  EXPECT_EQ(e.view(), std::string(70, ' '));
  struct size_case {
    const char* kind;
    std::int32_t number;
    const char* message;
  };
  for (const size_case c : {size_case{"cs", 0, "E - csno out of range"}, {"vc", 5, "E - vcno out of range"},
                            {"xx", 1, "E-bad csvctp (cs/vc)"}}) {
    restart();
    load_tables();
    EXPECT_EQ(exit_code_of([&] { kvtarsz2(c.kind, c.number, e); }), 4) << c.message;
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_TRUE(said("KVTARSZ2")) << out();
  }
  restart();
  load_tables();
  cstp(3) = "q";
  EXPECT_EQ(exit_code_of([&] { kvtarsz2("cs", 3, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CSTP: q")) << out();
  // Bytes: 4 a value, 8 for a real coefficient held in 8 bytes, 1 a character.
  std::int64_t bytes = 0;
  kvcvsizbytes("cs", 5, bytes, e);
  EXPECT_EQ(bytes, 48);
  kvbas1::usedoublec = true;
  kvcvsizbytes("cs", 5, bytes, e);
  EXPECT_EQ(bytes, 96);
  kvcvsizbytes("cs", 7, bytes, e);
  EXPECT_EQ(bytes, 60);
  kvcvsizbytes("vc", 1, bytes, e);
  EXPECT_EQ(bytes, 48);
}

TEST_F(StorageHooks, EightByteCoefficientsAreRefusedNamingTheFile) {
  vz::storage::set_precision(4, "model.axt", e);
  EXPECT_FALSE(kvbas1::usedoublec);
  EXPECT_FALSE(kvbas1::usedoubleu);
  EXPECT_EQ(exit_code_of([&] { vz::storage::set_precision(8, "dir/model.axt", e); }), 1);
  EXPECT_TRUE(said("%% The Auxiliary Table file \"dir/model.axt\" asks for coefficient values in 8-byte reals")) << out();
  EXPECT_TRUE(said("E-COPR 8 (8-byte reals) not supported: dir/model.axt")) << out();
  // Should the refusal be skipped, the update changes still refuse the 8-byte setting.
  restart();
  load_tables();
  kvbas1::usedoubleu = true;
  EXPECT_EQ(exit_code_of([&] { storage.ssaluc(mmnst, ssz, e); }), 4);
}

// ---- Row names of the equation system and post-simulation flags ----

class RowNames : public StorageHooks {
 protected:
  // Blocks: 1 E_a over REG x COM (condensed), 2 E_b over REG (backsolve), 3 E_c without arguments
  // (condensed), 4 E_d over COM (condensed).
  void SetUp() override {
    StorageHooks::SetUp();
    load_equations();
  }
  void load_equations() {
    alleq(4, e);
    alleqs(4, e);
    numeq = 4;
    const std::array<const char*, 4> names{"E_a", "E_b", "E_c", "E_d"};
    const std::array<std::int32_t, 4> nind{2, 1, 0, 1};
    const std::array<const char*, 4> stat{"c", "b", "c", "c"};
    for (int b = 1; b <= 4; ++b) {
      eqnam(b) = names[b - 1];
      eqnind(b) = nind[b - 1];
      eqstat(b) = stat[b - 1];
    }
    const std::array<std::int32_t, 4> sets{1, 2, 1, 2};
    for (int k = 1; k <= 4; ++k) eqstn(k) = sets[k - 1];
  }
  std::string name_of(std::int32_t row) {
    std::string text(64, ' ');
    std::int32_t length = 0;
    vzeqn1(row, text, length, e);
    return text.substr(0, static_cast<std::size_t>(length));
  }
};

TEST_F(RowNames, RowsAreNamedByTheirBlockAndElementsOverTheCondensedBlocks) {
  EXPECT_EQ(name_of(1), "E_a(\"r1\",\"c1\")");
  EXPECT_EQ(name_of(2), "E_a(\"r2\",\"c1\")");
  EXPECT_EQ(name_of(4), "E_a(\"r1\",\"c2\")");
  EXPECT_EQ(name_of(12), "E_a(\"r3\",\"c4\")");
  EXPECT_EQ(name_of(13), "E_c");  // E_b is not in the condensed system
  EXPECT_EQ(name_of(14), "E_d(\"c1\")");
  EXPECT_EQ(name_of(17), "E_d(\"c4\")");
  // A shorter text keeps what fits.
  std::string text(5, ' ');
  std::int32_t length = 0;
  vzeqn1(12, text, length, e);
  EXPECT_EQ(text, "E_a(\"");
  EXPECT_EQ(length, 5);
}

TEST_F(RowNames, ARowBeyondTheSystemStops) {
  for (std::int32_t row : {18, 0}) {
    fresh();
    load_equations();
    EXPECT_EQ(exit_code_of([&] { name_of(row); }), 4) << row;
    EXPECT_TRUE(said("E-EQBLNO problem no 1")) << out();
    EXPECT_TRUE(said("VZEQN0")) << out();
  }
}

TEST_F(RowNames, WithoutTheTablesARowIsNamedByItsNumber) {
  std::string text(20, ' ');
  std::int32_t length = 0;
  vzeqn0(15, true, mmnst, numst, std::span<const std::int32_t>(ssz.data(), 4), stelst,
         std::span<const std::int32_t>(stadd.data(), 4), false, dxinc3::mmel, dxinc3::stel, true, mmneq, numeq, eqnam,
         std::span<const std::int32_t>(eqnind.data(), 4), eqstat, true, deqstn,
         std::span<const std::int32_t>(eqstn.data(), 4), text, length, e);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), "number 15");
  EXPECT_EQ(length, 9);
  // Counting over all blocks: row 13 is in E_b.
  vzeqn0(13, true, mmnst, numst, std::span<const std::int32_t>(ssz.data(), 4), stelst,
         std::span<const std::int32_t>(stadd.data(), 4), true, dxinc3::mmel, dxinc3::stel, true, mmneq, numeq, eqnam,
         std::span<const std::int32_t>(eqnind.data(), 4), eqstat, false, deqstn,
         std::span<const std::int32_t>(eqstn.data(), 4), text, length, e);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), "E_b(\"r1\")");
}

TEST_F(RowNames, PostSimulationFlags) {
  allss("p", 3, e);
  numss = 3;
  ssltsn(3) = 2;
  ssbgsn(3) = 1;
  for (int k = 1; k <= 3; ++k) sspostsim(k) = "n";
  stpostsim(2) = "y";
  cspostsim(4) = "y";
  struct flag_case {
    void (*hook)(std::int32_t, vz::text_field, vz::errmes_t&);
    std::int32_t number;
    const char* flag;
  };
  for (const flag_case c : {flag_case{&kxsstp, 2, "y"}, {&kxsstp, 1, "n"}, {&kxsstp, 0, "n"}, {&kxsssp, 3, "n"},
                            {&kxsssp, -1, "n"}, {&kxscsp, 4, "y"}, {&kxscsp, 3, "n"}, {&kxscsp, 0, "n"}}) {
    vz::ftext<3> flag("???");
    c.hook(c.number, flag, e);
    EXPECT_EQ(flag.view(), std::string(c.flag) + "  ") << c.number;
  }
  // Number 0 does not read the table, whatever it holds.
  stpostsim(1) = "x";
  vz::ftext<1> flag;
  kxsstp(0, flag, e);
  EXPECT_TRUE(flag == "n");
}

TEST_F(RowNames, AFlagOtherThanYesOrNoStops) {
  allss("p", 3, e);
  numss = 3;
  ssltsn(3) = 2;
  ssbgsn(3) = 1;
  struct bad_case {
    void (*hook)(std::int32_t, vz::text_field, vz::errmes_t&);
    vz::farray<vz::ftext<1>>* table;
    std::int32_t number;
    const char* first_line;
    const char* message;
    const char* routine;
  };
  const bad_case cases[] = {
      {&kxsstp, &stpostsim, 3, "PSIMCH=\"x\", SETNO=3", "E-Invalid value for STPOSTSIM", "KXSSTP"},
      {&kxsssp, &sspostsim, 3, "PSIMCH=\"x\", SSNO=3", "E-Invalid value for SSPOSTSIM", "KXSSSP"},
      {&kxscsp, &cspostsim, 3, "PSIMCH=\"x\", CSNO=3", "E-Invalid value for CSPOSTSIM", "KXSCSP"},
  };
  for (const bad_case& c : cases) {
    clear_output();
    (*c.table)(3) = "x";
    vz::ftext<1> flag;
    EXPECT_EQ(exit_code_of([&] { c.hook(c.number, flag, e); }), 4) << c.routine;
    EXPECT_TRUE(said(c.first_line)) << out();
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_TRUE(said(c.routine)) << out();
    EXPECT_EQ(said("LitSetNo=2, BigSetNo=1"), c.table == &sspostsim) << out();
    (*c.table)(3) = "n";
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
