// Coefficient storage accounting, and coefficient memory during a pass: allocation of every
// coefficient, the allocation before a group and the freeing after the last group that needs a
// coefficient in the low-memory modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/storage_accounting.hpp"
#include "memory_test.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/psimmod2.hpp"
#include "model/storage_hooks.hpp"
#include "run/program_start.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;

// Sets of sizes 3, 10, 500; coefficients: 1 strings (3 values, 10 characters), 2 strings (3 values,
// 10 characters), 3 real over set 3 (500 values, updated), 4 integer over set 2 (10 values,
// updated), 5 real scalar, 6 real over set 1 in the post-simulation part; variables of status c
// (set 1), s (set 2), b (set 2).
class Accounting : public MemoryTest {
 protected:
  void tables() {
    using namespace kxkvcom1;
    allst("p", 3, e);
    numst = 3;
    ssz(1) = 3, ssz(2) = 10, ssz(3) = 500;
    allcs(6, e);
    numcs = 6;
    csstn.allocate({vz::fdim(5)});
    const std::int32_t sets[] = {1, 1, 3, 2, 0, 1};
    const char types[] = {'s', 's', 'r', 'i', 'r', 'r'};
    std::int32_t p = 0;
    for (std::int32_t c = 1; c <= 6; ++c) {
      cstp(c) = std::string(1, types[c - 1]);
      csnind(c) = sets[c - 1] > 0 ? 1 : 0;
      csstnp(c) = p + 1;
      if (sets[c - 1] > 0) csstn(++p) = sets[c - 1];
      cspostsim(c) = c == 6 ? "y" : "n";
      csiufm(c) = c == 3 || c == 4 ? "y" : "n";
      cssmch(c) = "y";
      cschlen(c) = 10;
    }
    allvc(3, e);
    numvc = 3;
    vcstn.allocate({vz::fdim(3)});
    const char status[] = {'c', 's', 'b'};
    const std::int32_t vsets[] = {1, 2, 2};
    for (std::int32_t v = 1; v <= 3; ++v) {
      vcstat(v) = std::string(1, status[v - 1]);
      vcnind(v) = 1, vcstnp(v) = v, vcstn(v) = vsets[v - 1];
    }
    allss("p", 1, e);
    kvallmfval("p", 1, e);
    vzsprn("KVPROG1");
  }
};

TEST_F(Accounting, TotalsAndPositions) {
  tables();
  kvbpre(e);
  EXPECT_EQ(kxkvcom1::csdim(3, 1), -1);
  EXPECT_EQ(kxkvcom1::csdim(3, 2), 1);
  EXPECT_EQ(dxinc6::nssmp, 0);
  bool didpre = false;
  kvapr1(true, didpre, e);
  EXPECT_TRUE(didpre);
  EXPECT_EQ(kxkvcom1::csdim(3, 1), 500);
  EXPECT_EQ(dxinc1::tprcm, 501);
  EXPECT_EQ(dxinc1::tpicm, 10);
  EXPECT_EQ(dxinc4::tprcmdouble, 501.0);
  // Strings: the first starts at 1, the second after its 30 characters.
  EXPECT_EQ(kxkvcom1::cschwkst(1), 1);
  EXPECT_EQ(kxkvcom1::cschwkst(2), 31);
  EXPECT_EQ(dxinc4::tpchcsmem, 60);
  // Without mapping formulas the mapping values hold one unknown value, and all are done.
  EXPECT_EQ(kxkvcom1::mfvaluesarray.size(), 1);
  EXPECT_EQ(kxkvcom1::mfvaluesarray(1), -1);
  EXPECT_TRUE(kxkvcom1::mfalldonefstpas);
  // The post-simulation part.
  kvapr1(false, didpre, e);
  EXPECT_EQ(psimmod2::tprcmps, 3);

  kvapr3_inputs in;
  in.didpre = true, in.doeq = true, in.xmnrow = 7;
  const kvapr3_results r = kvapr3(in, e);
  EXPECT_EQ(r.tpucm, 510);
  EXPECT_EQ(r.largest_updated, 500);
  EXPECT_EQ(r.simulation_values, 3 + 10);
  EXPECT_EQ(r.condensed_backsolved, 3 + 10);
  EXPECT_EQ(r.rows_backsolved, 7 + 10);
  // The updated coefficients on the data work file: 500 values take 4 records.
  EXPECT_EQ(kxkvcom1::dwkpos(3), 1);
  EXPECT_EQ(kxkvcom1::dwkpos(4), 5);
  EXPECT_EQ(kxkvcom1::dwkpos(1), 0);
  // The variable work store: the substituted variable takes no room.
  EXPECT_EQ(kxkvcom1::vcwkst(1), 1);
  EXPECT_EQ(kxkvcom1::vcwkst(2), 0);
  EXPECT_EQ(kxkvcom1::vcwkst(3), 4);
  EXPECT_EQ(kxkvcom1::vcwkst(4), 14);

  in.doeq = false;
  kxkvcom1::dwkpos(3) = 77;
  const kvapr3_results none = kvapr3(in, e);
  EXPECT_EQ(none.tpucm + none.simulation_values + none.largest_updated, 0);
  EXPECT_EQ(kxkvcom1::dwkpos(3), 77);

  kxkvcom1::haveconvertediinstosums = true;
  kvapr1(true, didpre, e);
  EXPECT_EQ(kxkvcom1::mfvaluesarray.size(), 1);

  in.doeq = true;
  vzsprn("DORVEX");
  EXPECT_EQ(exit_code_of([&] { kvapr3(in, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected PRNAME DORVEX")) << out();
}

TEST_F(Accounting, BytesOfTheAllocatedCoefficients) {
  tables();
  using namespace kxkvcom1;
  cssize(3) = 500, cssize(4) = 10, cssize(6) = 3, cssize(1) = 30;
  csisallocated(3) = csisallocated(4) = csisallocated(6) = csisallocated(1) = true;
  kvbas1::usedoublec = true;
  kvcsmem(e);
  EXPECT_EQ(totprecsmemnow, 500 * 8 + 10 * 4 + 30);
  EXPECT_EQ(totpostcsmemnow, 3 * 8);
  csisallocated(3) = false;
  kvbas1::usedoublec = false;
  kvcsmem(e);
  EXPECT_EQ(totprecsmemnow, 10 * 4 + 30);
  EXPECT_EQ(maxprecsmem, 500 * 8 + 10 * 4 + 30);  // the largest so far
  // The memory held by coefficient values and update changes (strings through their stores).
  dxinc4::allchcsmem("p", 60, e);
  psimmod2::allchcsmemps("p", 1, e);
  csisallocated(3) = true;
  csucisallocated(3) = true;
  psimmod2::csucmemalloc(e);
  EXPECT_EQ(kvmemwf::coeffmemalloc, 500.0F * 4 + 10 * 4 + 3 * 4 + 60 + 1);
  EXPECT_EQ(kvmemwf::updatedcoeffmemalloc, 500.0F * 4);
  cstp(4) = "x";
  EXPECT_EQ(exit_code_of([&] { psimmod2::csucmemalloc(e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CSTP: x")) << out();
}

// Coefficient memory: statement list (groups) 1 formula of C1 from C2 and C3; 2 write of C3 to a
// Header Array file; 3 read of C4; 4 formula of C2 from C4; 5 loop begin; 6 formula of C4 from
// C4; 7 loop end. Every coefficient real over a set of 4 (C4 a scalar).
class CoefficientMemory : public MemoryTest {
 protected:
  std::unique_ptr<vz::storage::table_storage> storage;
  vz::mem::coefficient_memory_hooks registered;  // those of the layers above, put back afterwards
  static inline std::vector<std::int32_t> range_tested, scratch_writes, scratch_reads;

  void SetUp() override {
    MemoryTest::SetUp();
    using namespace kxkvcom1;
    allst("p", 1, e);
    numst = 1;
    ssz(1) = 4;
    stpostsim(1) = "n";
    allcs(4, e);
    numcs = 4;
    csstn.allocate({vz::fdim(3)});
    for (std::int32_t c = 1; c <= 4; ++c) {
      cstp(c) = "r";
      cspostsim(c) = "n";
      csnind(c) = c == 4 ? 0 : 1;
      csstnp(c) = c;
      if (c < 4) csstn(c) = 1;
    }
    static const std::array<vz::storage::array_row, 4> rows{
        {{1, 'r', 1, {1}}, {2, 'r', 1, {1}}, {3, 'r', 1, {1}}, {4, 'r', 0, {}}}};
    storage = std::make_unique<vz::storage::table_storage>(rows, std::span<const vz::storage::array_row>{},
                                                           std::span<const vz::storage::array_row>{});
    vz::storage::register_model_storage(storage.get());
    allig(7, e);
    numig = 7;
    const char* types[] = {"fm", "wr", "rd", "fm", "lp", "fm", "lp"};
    const std::vector<std::vector<std::int32_t>> lists{{1, 2, 3}, {3}, {4}, {2, 4}, {}, {4, 4}, {}};
    allrig(12, e);
    std::int32_t p = 0;
    for (std::int32_t g = 1; g <= 7; ++g) {
      igtp(g) = types[g - 1];
      igpostsim(g) = "n";
      doig(g) = "y";
      ncsrig(g) = static_cast<std::int32_t>(lists[g - 1].size());
      for (const std::int32_t c : lists[g - 1]) csrig(++p) = c;
    }
    igtbn(2) = 1;  // write 1
    kxkvalwr("p", 1, e);
    wrfln(1) = 1;
    allfl(2, e);
    flfm(1) = "h";
    igtbn(5) = 1, igtbn(7) = 2;
    numloopig = 2;
    loopigarray(1).beginendtype = "b";
    loopigarray(2).beginendtype = "e";
    range_tested.clear(), scratch_writes.clear(), scratch_reads.clear();
    registered = vz::mem::coefficient_hooks;
    vz::mem::coefficient_hooks.range_test = [](std::int32_t c, vz::errmes_t&) {
      range_tested.push_back(c);
      return c != 1;
    };
    vz::mem::coefficient_hooks.scratch = [](std::string_view action, std::int32_t c, vz::errmes_t&) {
      (action == "w" ? scratch_writes : scratch_reads).push_back(c);
    };
  }
  void TearDown() override {
    vz::mem::coefficient_hooks = registered;
    vz::storage::register_model_storage(nullptr);
    MemoryTest::TearDown();
  }
  static std::vector<bool> allocated() {
    std::vector<bool> v;
    for (std::int32_t c = 1; c <= 4; ++c) v.push_back(kxkvcom1::csisallocated(c));
    return v;
  }
};

TEST_F(CoefficientMemory, NormalRuleAllocatesOnceAndFreesNothing) {
  kvalanpc(e);
  EXPECT_EQ(allocated(), (std::vector<bool>{true, true, true, true}));
  kvchmemaftig(1, e);
  EXPECT_EQ(allocated(), (std::vector<bool>{true, true, true, true}));
  EXPECT_FALSE(kxkvcom1::igdone(1));  // not even marked
  kvdaac(e);
  EXPECT_EQ(allocated(), (std::vector<bool>{false, false, false, false}));
  kvchmembefig(1, e);  // the target of a formula
  EXPECT_EQ(allocated(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(kxkvcom1::totprecsmemnow, 16);
  kvalanpc(e);
  kvalanpcv2(false, true, e);  // initialise again: every coefficient must be allocated
  EXPECT_EQ(exit_code_of([&] {
              kxkvcom1::csisallocated(2) = false;
              kvalanpcv2(false, true, e);
            }),
            4);
  EXPECT_TRUE(said("E-Expect CSNO to be allocated")) << out();
}

TEST_F(CoefficientMemory, LowMemoryFreesAfterTheLastUse) {
  using namespace kxkvcom1;
  kvbas1::datamaniplowmem = true;
  kvalanpc(e);
  csvrp(3) = 1;
  // After group 4: C2 (no later use) is range-free and freed; C4 is a scalar and stays.
  kvchmemaftig(4, e);
  EXPECT_TRUE(igdone(4));
  EXPECT_EQ(allocated(), (std::vector<bool>{true, false, true, true}));
  // After group 1: C2 is used by group 4, C3 only by the write to a Header Array file in group 2:
  // the rest of the list stays.
  kvalanpc(e);
  kvchmemaftig(1, e);
  EXPECT_EQ(allocated(), (std::vector<bool>{false, true, true, true}));
  // With debug switch 234 later writes do not keep a coefficient: C3 is range-tested and freed.
  kvdebg::debg(234) = 1;
  kvalanpc(e);
  kvchmemaftig(1, e);
  kvdebg::debg(234) = 0;
  EXPECT_EQ(allocated(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(range_tested, std::vector<std::int32_t>{3});
  // Inside a loop nothing is freed.
  kvalanpc(e);
  kvchmemaftig(6, e);
  EXPECT_EQ(allocated(), (std::vector<bool>{true, true, true, true}));
  // A failed range test stops the run.
  csvrp(1) = 1;
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kvchmemaftig(1, e); }), 1);
  EXPECT_TRUE(said("E-Range test failed")) << out();
  kvbas1::datamaniplowmem = false;
}

TEST_F(CoefficientMemory, MinimumMemoryKeepsValuesOnScratchFiles) {
  kvbas1::datamanipminmem = true;
  kvdebg::debg(234) = 1;  // the later write does not keep C3
  kvchmembefig(1, e);  // the target and the coefficients it reads, read back from their files
  EXPECT_EQ(allocated(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(scratch_reads, (std::vector<std::int32_t>{2, 3}));
  kvchmemaftig(1, e);  // the target saved, every coefficient of the list freed
  EXPECT_EQ(scratch_writes, std::vector<std::int32_t>{1});
  EXPECT_EQ(allocated(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(kxkvcom1::totprecsmemnow, 0);
  kvdebg::debg(234) = 0;
  // Without scratch files a freed coefficient would lose its values: the mode is refused.
  vz::mem::coefficient_hooks.scratch = nullptr;
  EXPECT_EQ(exit_code_of([&] { kvchmemaftig(1, e); }), 4);
  EXPECT_TRUE(said("E-No scratch files for the minimum-memory mode")) << out();
  kvbas1::datamanipminmem = false;
  // The name of a scratch file never leaves the folder.
  kxkvcom1::csnam(2) = "../etc/x y";
  EXPECT_EQ(vz::mem::scratch_file_name(2), "___etc_x_y.har");
}

TEST_F(CoefficientMemory, FormulaStacksFollowTheLargestSet) {
  dxinc1b::mmdxrs = 2, dxinc1b::mmdxis = 2, dxinc1b::mmdxlg = 2;
  dxinc1b::allril(2, 2, 2, e);
  kxkvcom1::ssz(1) = 100;
  kvchmmtog(e);
  EXPECT_EQ(dxinc1b::dmmtog, 100);
  kxkvcom1::ssz(1) = 101;
  kvchmmtog(e);
  EXPECT_EQ(dxinc1b::dmmtog, 100);  // unchanged above 100
}

}  // namespace VZ_TEST_FILE
}  // namespace
