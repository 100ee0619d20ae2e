// The simulation arrays and their allocators, the main program's sizing of them, their memory
// work files, the condensation lists, the small work arrays, the store growth and the
// argument-set queries.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "memory/allocation_budget.hpp"
#include "memory/argument_queries.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/memory_work_files.hpp"
#include "memory/small_work_arrays.hpp"
#include "memory/store_growth.hpp"
#include "memory_test.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;

class SimulationArrays : public MemoryTest {
 protected:
  struct refusal {
    const char* name;
    std::function<void()> call;
    int code;
    const char* message;
  };
  void refused(const std::vector<refusal>& cases) {
    for (const refusal& c : cases) {
      SCOPED_TRACE(c.name);
      clear_output();
      EXPECT_EQ(exit_code_of(c.call), c.code);
      EXPECT_TRUE(said(c.message)) << out();
    }
  }
  static void open_work_file(std::int32_t unit, const char* name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(unit, how), 0);
  }
};

TEST_F(SimulationArrays, AllocatorsStoreTheSizeAndTheStartContents) {
  dxinc5::mmsbt = 2;
  dxinc5::allmnc(0, e);  // a size of 0: arrays of zero extent, colptr of one
  EXPECT_EQ(dxinc5::mmncol, 0);
  EXPECT_EQ(dxinc5::xshock.size(), 0);
  EXPECT_EQ(dxinc5::colptr.size(), 1);
  EXPECT_EQ(dxinc5::shenv.size(), 0);
  dxinc5::all_lstsol(4, e);
  EXPECT_EQ(dxinc5::dim1_lstsol, 4);
  EXPECT_EQ(dxinc5::lstsol.size(), 4 * 3);
  for (std::int64_t k = 1; k <= dxinc5::lstsol.size(); ++k) EXPECT_FLOAT_EQ(dxinc5::lstsol.at(k), -167.123F);
  dxinc5::all_mstsol(5, e);
  EXPECT_EQ(dxinc5::mstsol.size(), 5 * 3 * dxinc5::dmstsl);
  EXPECT_EQ(dxinc5::mstsol(5, 3, 3), 0.0F);
  dxinc5::all_sim1(6, e);
  EXPECT_EQ(dxinc5::dkeep1, 67);
  EXPECT_EQ(dxinc5::ikeep1.size(), 67);
  EXPECT_EQ(dxinc5::iww.size(), 54);
  dxinc5::all_scal(3, e);
  dxinc5::all_scal(8, e);  // frees first: not refused
  EXPECT_EQ(dxinc5::rscal.size(), 8);
  dxinc5::alllva(3, true, e);
  dxinc5::alllva(2, false, e);
  EXPECT_EQ(dxinc5::mmlval, 2);
  dxinc5::allmv(2, e);
  EXPECT_EQ(dxinc5::mvxtpc(2), ' ');
  dxinc5::allsh(3, e);
  vzscmp(e);
  refused({{"allsh twice", [&] { dxinc5::allsh(3, e); }, 1, "(IOSTAT value is 5014.)"},
           {"allmnc twice", [&] { dxinc5::allmnc(3, e); }, 1, "ALLMNC"}});
}

// A group that cannot be had whole is not had at all: the arrays it got are given back before the
// stop, so nothing half allocated is taken for the group later.
TEST_F(SimulationArrays, AGroupBeyondTheBudget) {
  dxinc5::mmsbt = 0;
  vz::mem::budget_bytes = vz::mem::held_bytes() + 4 * 101 + 4 * 50;  // colptr, not the rest
  EXPECT_EQ(exit_code_of([&] { dxinc5::allmnc(100, e); }), 1);
  vz::mem::budget_bytes = -1;
  EXPECT_TRUE(said("Unable to allocate sufficient memory.")) << out();
  EXPECT_TRUE(said("ALLMNC")) << out();
  EXPECT_FALSE(dxinc5::colptr.allocated());
  EXPECT_FALSE(dxinc5::xshock.allocated());
  dxinc5::allmnc(100, e);  // and it can be asked for again
  EXPECT_EQ(dxinc5::colptr.size(), 101);
}

TEST_F(SimulationArrays, FreeRoutinesFreeOnlyWhatIsThere) {
  dxinc5::dall_sol1(e);  // nothing allocated: nothing to do
  dxinc5::dallbnc(e);
  dxinc5::all_sol1(4, e);
  dxinc5::cpmsol.deallocate();
  vzscmp(e);
  refused({{"cpmsol missing while fulsol was there", [&] { dxinc5::dall_sol1(e); }, 4, "(IOSTAT value is 1.)"}});
  dxinc5::all_mstsol(4, e);
  dxinc5::dall_mstsol(e);
  EXPECT_EQ(dxinc5::dim1_mstsol, 0);
  EXPECT_FALSE(dxinc5::mstsol.allocated());
  dxinc5::tdatnfga = 3;
  dxinc5::alldatnfga(10, e);
  dxinc5::kvardatnfga(e);
  EXPECT_EQ(dxinc5::datnfga.size(), 3);
}

TEST_F(SimulationArrays, TheMainProgramsSizes) {
  dxinc5::mmsbt = 1;
  dxinc5::simulation_sizes s;
  s.xmnrow = 10, s.xmncol = 12, s.xmcomp = 4, s.xbncol = 15;
  s.uses_equations = s.simulation = s.shocks = s.closure = true;
  s.newton_terms = true, s.gragg_or_midpoint = true, s.several_subintervals_or_automatic = true;
  s.updated_values = 7;
  dxinc5::allocate_simulation_arrays(s, e);
  EXPECT_EQ(dxinc5::mmcomp, 4);
  EXPECT_EQ(dxinc5::mmnrow, 11);
  EXPECT_EQ(dxinc5::newterr_dim, 12);
  EXPECT_EQ(dxinc5::mmncol, 13);
  EXPECT_EQ(dxinc5::mmlist, 13);
  EXPECT_EQ(dxinc5::mmshk, 12 + 2 * 4 - 10 + 1);
  EXPECT_EQ(dxinc5::mbncol, 16);
  EXPECT_EQ(dxinc5::kxcol, 15);
  EXPECT_EQ(dxinc5::fulsol.size(), 16);
  EXPECT_EQ(dxinc5::dim1_lstsol, 16);
  EXPECT_EQ(dxinc5::dim1_mstsol, 16);
  EXPECT_EQ(dxinc5::dlevres, 16);
  EXPECT_EQ(dxinc5::dsimrw, 50);
  EXPECT_EQ(dxinc5::dvnfga, 16);
  EXPECT_EQ(dxinc5::dimmv, 16);
  EXPECT_EQ(dxinc5::dimdatnfga, 7);
  EXPECT_EQ(dxinc5::rhs.size(), 11);
  EXPECT_EQ(dxinc5::dscal, 1);  // not scaled
  // A run that needs neither equations, closure nor shocks leaves those groups alone and gives
  // the others size 1.
  vz::state::reset_all();
  dxinc5::simulation_sizes none;
  dxinc5::allocate_simulation_arrays(none, e);
  EXPECT_FALSE(dxinc5::cumcol.allocated());
  EXPECT_FALSE(dxinc5::exlst.allocated());
  EXPECT_EQ(dxinc5::mbncol, 1);
  EXPECT_EQ(dxinc5::dim1_mstsol, 1);
  EXPECT_EQ(dxinc5::dsimrw, 1);
}

// The closure and shock flags of a simulation with complementarities take a column each only in a
// run that keeps them: one with complementarities, or one whose column arrays go to the
// simulation work file; every other column-sized array keeps its full size.
TEST_F(SimulationArrays, ComplementarityFlagsSizedByTheRun) {
  struct run {
    const char* name;
    bool complementarities, shared;
    std::int64_t flags;
  };
  const run runs[] = {{"neither", false, false, 1},
                      {"complementarities", true, false, 13},
                      {"shared memory", false, true, 13},
                      {"both", true, true, 13}};
  for (const run& r : runs) {
    SCOPED_TRACE(r.name);
    vz::state::reset_all();
    dxinc5::simulation_sizes s;
    s.xmnrow = 10, s.xmncol = 12, s.xmcomp = 4, s.xbncol = 15;
    s.uses_equations = s.simulation = s.shocks = s.closure = true;
    s.complementarities = r.complementarities;
    s.shared_nonzero_memory = r.shared;
    dxinc5::allocate_simulation_arrays(s, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    EXPECT_EQ(dxinc5::cpxnap.size(), r.flags);
    EXPECT_EQ(dxinc5::cpshap.size(), r.flags);
    EXPECT_EQ(dxinc5::cpxnap(1), ' ');
    EXPECT_EQ(dxinc5::cpshap(r.flags), ' ');
    for (const auto* a : {&dxinc5::env, &dxinc5::bgset1, &dxinc5::sbset1}) EXPECT_EQ(a->size(), 13);
    EXPECT_EQ(dxinc5::cpfsol.size(), 13);
    EXPECT_EQ(dxinc5::lhsmap.size(), 13);
  }
  // The allocator alone keeps the full size unless told otherwise.
  vz::state::reset_all();
  dxinc5::allmnc(6, e);
  EXPECT_EQ(dxinc5::cpxnap.size(), 6);
  vz::state::reset_all();
  dxinc5::allmnc(6, e, false);
  EXPECT_EQ(dxinc5::cpshap.size(), 1);
  EXPECT_EQ(dxinc5::env.size(), 6);
  vz::state::reset_all();
  dxinc5::allmnc(0, e, false);  // no columns: no flags either
  EXPECT_EQ(dxinc5::cpxnap.size(), 0);
}

// The default step solve's LU arrays made in the pass: sizes as all_sim1 (rows + 1) and allsrw
// (5 rows) would give them, each step making only its own arrays, an array already at its size
// kept with its contents, and all given back (and made again) after the last solve. Without the
// choice the steps leave the arrays all_sim1 and allsrw made.
TEST_F(SimulationArrays, SolveArraysMadeInThePass) {
  dxinc5::simulation_sizes s;
  s.xmnrow = 10, s.xmncol = 12, s.xmcomp = 4, s.xbncol = 15;
  s.uses_equations = s.simulation = s.shocks = s.closure = true;
  s.solve_arrays_in_pass = true;
  dxinc5::allocate_simulation_arrays(s, e);
  const std::int64_t rows = 11;
  EXPECT_EQ(dxinc5::sim1_rows, rows);
  EXPECT_EQ(dxinc5::srw_entries, 50);
  EXPECT_EQ(dxinc5::rhs.size(), 1);
  EXPECT_EQ(dxinc5::ikeep1.size(), 17);
  EXPECT_EQ(dxinc5::simrw.size(), 1);

  dxinc5::solve_keep_for_pass(e);
  EXPECT_EQ(dxinc5::ikeep1.size(), 10 * rows + 7);
  EXPECT_EQ(dxinc5::dkeep1, 10 * rows + 7);
  EXPECT_EQ(dxinc5::iww.size(), 9);  // the work arrays not yet
  EXPECT_EQ(dxinc5::simrw.size(), 1);
  dxinc5::ikeep1(5) = 42;
  dxinc5::solve_keep_for_pass(e);
  EXPECT_EQ(dxinc5::ikeep1(5), 42);  // kept as it was

  dxinc5::solve_srw_for_pass(e);
  EXPECT_EQ(dxinc5::simrw.size(), 50);
  EXPECT_EQ(dxinc5::dsimrw, 50);
  dxinc5::solve_work_for_pass(e);
  for (const vz::farray<float>* a :
       {&dxinc5::rhs, &dxinc5::itrefy, &dxinc5::itrefr, &dxinc5::itrfar, &dxinc5::itrefaccwarnvalues})
    EXPECT_EQ(a->size(), rows);
  EXPECT_EQ(dxinc5::itrfdr.size(), rows);
  EXPECT_EQ(dxinc5::iww.size(), 9 * rows);
  dxinc5::rhs(3) = 7.0F;
  dxinc5::solve_work_for_pass(e);
  dxinc5::solve_srw_for_pass(e);
  EXPECT_EQ(dxinc5::rhs(3), 7.0F);
  EXPECT_EQ(dxinc5::ikeep1(5), 42);

  dxinc5::solve_arrays_release(e);
  EXPECT_EQ(e.at(1), ' ');
  for (const bool there : {dxinc5::ikeep1.allocated(), dxinc5::iww.allocated(), dxinc5::rhs.allocated(),
                           dxinc5::itrfdr.allocated(), dxinc5::itrefaccwarnvalues.allocated(),
                           dxinc5::simrw.allocated()})
    EXPECT_FALSE(there);
  dxinc5::solve_keep_for_pass(e);
  dxinc5::solve_work_for_pass(e);
  EXPECT_EQ(dxinc5::ikeep1.size(), 10 * rows + 7);
  EXPECT_EQ(dxinc5::rhs.size(), rows);
  EXPECT_EQ(dxinc5::rhs(3), 0.0F);  // made afresh

  // Without the choice: the arrays of all_sim1 and allsrw, untouched by the steps.
  vz::state::reset_all();
  s.solve_arrays_in_pass = false;
  dxinc5::allocate_simulation_arrays(s, e);
  EXPECT_EQ(dxinc5::rhs.size(), rows);
  EXPECT_EQ(dxinc5::simrw.size(), 50);
  dxinc5::rhs(3) = 7.0F;
  dxinc5::solve_keep_for_pass(e);
  dxinc5::solve_work_for_pass(e);
  dxinc5::solve_arrays_release(e);
  EXPECT_TRUE(dxinc5::rhs.allocated());
  EXPECT_EQ(dxinc5::rhs(3), 7.0F);
}

// The multi-step solutions through their work file: the blocks in the order of the subtotal
// dimension (outer) and the calculation (inner), a block of 20000 values in records of 7997,
// 7997 and 4006 values whose first fields read 3, 2, 1.
TEST_F(SimulationArrays, MultiStepSolutionsThroughTheirWorkFile) {
  constexpr std::int32_t n = 20000, unit = 64;
  dxinc5::mmsbt = 1;
  dxinc5::nsubto = 1;
  dxinc5::mbncol = n + 1;
  dxinc5::kxcol = n;
  dxinc5::all_mstsol(dxinc5::mbncol, e);
  const auto value = [](std::int32_t i, std::int32_t k, std::int32_t m) { return static_cast<float>(i + 0.25 * k + 1000 * m); };
  for (std::int32_t m = 1; m <= dxinc5::dmstsl; ++m)
    for (std::int32_t k = 1; k <= 2; ++k)
      for (std::int32_t i = 1; i <= n; ++i) dxinc5::mstsol(i, k, m) = value(i, k, m);
  // Without the work file nothing changes; the solution is read from memory.
  dxinc5::kvwdmstsol(n, 0, e);
  EXPECT_EQ(dxinc5::dim1_mstsol, n + 1);
  std::vector<float> part(n);
  dxinc5::readpartmstsol(2, 3, n, part, e);
  EXPECT_EQ(part[99], value(100, 2, 3));

  open_work_file(unit, "t.msk");
  kvmemwf::usemstsolwk = true;
  kvmemwf::mstsolwkun = unit;
  dxinc5::kvwdmstsol(n, 0, e);
  EXPECT_EQ(dxinc5::dim1_mstsol, 1);
  EXPECT_EQ(dxinc5::mstsol.size(), 2 * dxinc5::dmstsl);
  // The records of the first block.
  vz::io::rewind(unit);
  const std::int32_t counts[] = {7997, 7997, 4006};
  for (std::int32_t r = 0; r < 3; ++r) {
    std::vector<char> b(4 * 8000);
    std::size_t got = 0;
    const std::int32_t ios = vz::io::read_record(unit, b.data(), b.size(), &got);
    ASSERT_TRUE(ios == 0 || ios == vz::io::ios_short_record) << ios;
    std::int32_t head[3];
    std::memcpy(head, b.data(), 12);
    EXPECT_EQ(head[0], 3 - r);
    EXPECT_EQ(head[1], n);
    EXPECT_EQ(head[2], counts[r]);
    EXPECT_EQ(got, 12U + 4U * static_cast<std::size_t>(counts[r]));
  }
  dxinc5::readpartmstsol(2, 3, n, part, e);
  EXPECT_EQ(part[n - 1], value(n, 2, 3));
  dxinc5::readpartmstsol(1, 2, n, part, e);
  EXPECT_EQ(part[0], value(1, 1, 2));
  dxinc5::kvarmstsol(true, n, 0, e);
  EXPECT_EQ(dxinc5::dim1_mstsol, n + 1);
  for (std::int32_t m = 1; m <= dxinc5::dmstsl; ++m)
    for (std::int32_t k = 1; k <= 2; ++k) {
      EXPECT_EQ(dxinc5::mstsol(1, k, m), value(1, k, m));
      EXPECT_EQ(dxinc5::mstsol(n, k, m), value(n, k, m));
    }
  dxinc5::kvarmstsol(false, n, 0, e);  // a fresh group: zeros
  EXPECT_EQ(dxinc5::mstsol(n, 2, 3), 0.0F);
  vzscmp(e);
  refused({{"subtotal dimension beyond the subtotals", [&] { dxinc5::readpartmstsol(3, 1, n, part, e); }, 4,
            "E-ThisSubto or ThisMSTSL out of expected range"},
           {"calculation 0", [&] { dxinc5::readpartmstsol(1, 0, n, part, e); }, 4,
            "E-ThisSubto or ThisMSTSL out of expected range"},
           {"a work array too small", [&] { dxinc5::readpartmstsol(1, 1, n - 1, part, e); }, 4,
            "E-DimWorkArray is too small"}});
}

// The column-sized arrays and the levels through the Simulation work file; without levels values
// no levels blocks are written or read.
TEST_F(SimulationArrays, ColumnArraysThroughTheSimulationWorkFile) {
  constexpr std::int32_t unit = 65, totcol = 5;
  for (const std::int32_t tlval : {0, 3}) {
    SCOPED_TRACE(tlval);
    vz::state::reset_all();
    open_work_file(unit, "t.smk");
    kvmemwf::usesimwk = true;
    kvmemwf::simwkun = unit;
    dxinc5::mbncol = 5;
    dxinc5::kxcol = 4;
    dxinc5::tlval = tlval;
    dxinc5::allmnc(6, e);
    dxinc5::allbnc(5, e);
    dxinc5::alllva(std::max(tlval, 1), true, e);
    for (std::int32_t k = 1; k <= totcol; ++k) {
      dxinc5::lhsmap(k) = 10 * k;
      dxinc5::cpfsol(k) = 0.5F * static_cast<float>(k);
      dxinc5::cpxnap(k) = 'a';
      dxinc5::cpshap(k) = 'b';
    }
    for (std::int32_t k = 1; k <= 4; ++k) dxinc5::endsol(k) = static_cast<float>(-k);
    for (std::int32_t k = 1; k <= tlval; ++k) dxinc5::pstlev(k) = 7.0F * static_cast<float>(k);
    dxinc5::kvwdsimwk(totcol, true, e);
    EXPECT_FALSE(dxinc5::endsol.allocated());
    EXPECT_FALSE(dxinc5::lhsmap.allocated());
    EXPECT_FALSE(dxinc5::xshock.allocated());
    EXPECT_TRUE(dxinc5::colptr.allocated());  // colptr and shenv stay
    EXPECT_TRUE(dxinc5::shenv.allocated());
    EXPECT_EQ(dxinc5::mmlval, 1);
    dxinc5::kvarsimwk(totcol, e);
    for (std::int32_t k = 1; k <= totcol; ++k) {
      EXPECT_EQ(dxinc5::lhsmap(k), 10 * k);
      EXPECT_EQ(dxinc5::cpfsol(k), 0.5F * static_cast<float>(k));
      EXPECT_EQ(dxinc5::cpshap(k), 'b');
    }
    EXPECT_EQ(dxinc5::endsol(4), -4.0F);
    for (std::int32_t k = 1; k <= tlval; ++k) EXPECT_EQ(dxinc5::pstlev(k), 7.0F * static_cast<float>(k));
    EXPECT_EQ(dxinc5::xshock.size(), 6);
    vz::io::close(unit);
  }
}

TEST_F(SimulationArrays, SolutionsAndAccuracyCodesThroughTheirWorkFiles) {
  constexpr std::int32_t sol1 = 66, fga = 67, mv = 68;
  open_work_file(sol1, "t.s1k");
  open_work_file(fga, "t.fak");
  open_work_file(mv, "t.mvk");
  kvmemwf::usesol1wk = kvmemwf::usefgawk = kvmemwf::usemvwk = true;
  kvmemwf::sol1wkun = sol1, kvmemwf::fgawkun = fga, kvmemwf::mvwkun = mv;
  dxinc5::mmsbt = 1;
  dxinc5::mbncol = 4;
  dxinc5::all_sol1(4, e);
  dxinc5::all_lstsol(4, e);
  for (std::int32_t k = 1; k <= 3; ++k) {
    dxinc5::fulsol(k) = static_cast<float>(k);
    dxinc5::cpmsol(k) = static_cast<float>(10 * k);
    dxinc5::lstsol(k, 2) = static_cast<float>(100 * k);
  }
  dxinc5::kvwdsol1(3, "gragg ", e);
  EXPECT_FALSE(dxinc5::fulsol.allocated());
  EXPECT_EQ(dxinc5::lstsol.size(), 2);
  dxinc5::kvarsol1(true, 3, "gragg ", e);
  EXPECT_EQ(dxinc5::cpmsol(3), 30.0F);
  EXPECT_EQ(dxinc5::lstsol(2, 2), 200.0F);
  EXPECT_EQ(dxinc5::lstsol(4, 1), -167.123F);

  dxinc5::tvnfga = 2;
  dxinc5::allfga(4, e);
  dxinc5::vnfga(1) = "4.5 F";
  dxinc5::vnfga(2) = "3";
  dxinc5::kvwfga(e);
  dxinc5::dalfga(e);
  dxinc5::kvarfga(true, e);
  EXPECT_EQ(dxinc5::vnfga.size(), 2);
  EXPECT_EQ(dxinc5::vnfga(1), "4.5 F");

  dxinc5::tnummv = 2;
  dxinc5::allmv(3, e);
  dxinc5::mvmaxc(2) = 9.5F;
  dxinc5::mvsint(2) = 4;
  dxinc5::mvxtpc(1) = 'p';
  dxinc5::kvwdmv(e);
  EXPECT_FALSE(dxinc5::mvmaxp.allocated());
  dxinc5::kvarmv(true, e);
  EXPECT_EQ(dxinc5::dimmv, 2);
  EXPECT_EQ(dxinc5::mvmaxc(2), 9.5F);
  EXPECT_EQ(dxinc5::mvsint(2), 4);
  EXPECT_EQ(dxinc5::mvxtpc(1), 'p');
}

TEST_F(SimulationArrays, CondensationListsAndSmallWorkArrays) {
  dxinc1::alloccinfo(0, -3, e);
  EXPECT_EQ(kxkvcom1::dimeqoccinfo, 1);
  EXPECT_EQ(kxkvcom1::dimvcoccinfo, 1);
  EXPECT_EQ(kxkvcom1::vcoccsinfo.size(), 1);
  dxinc1::allcvc(3, e);
  EXPECT_EQ(dxinc1::mmncvc, 3);
  dxinc5b::allmco1(5, e);
  dxinc5b::allmco1(2, e);  // replaces the four arrays
  EXPECT_EQ(dxinc5b::ent.size(), 2);
  EXPECT_EQ(dxinc5b::mco, 2);
  dxcomp::kvalcp("p", 3, e);
  dxcomp::kvalcp("d", 4, e);
  EXPECT_EQ(dxcomp::cpint.extent(1), dxcomp::d1cpin);
  EXPECT_EQ(dxcomp::cpint.extent(2), 4);
  EXPECT_EQ(dxcomp::cpreal.size(), 8);
  vzaccsum::kvacsall("v", 3, e);
  vzaccsum::varaccsumstrings(2) = "line";
  vzaccsum::numvarsumstrings = 2;
  vzaccsum::kvacsall("v", 4, e);
  EXPECT_TRUE(vzaccsum::varaccsumstrings(2).blank());
  EXPECT_EQ(vzaccsum::numvarsumstrings, 0);
  vzrwk::vzarwi8(5, e);
  EXPECT_EQ(vzrwk::drwork, 5);
  vzrwk::vzdrw(e);
  vzscmp(e);
  refused({{"allcvc twice", [&] { dxinc1::allcvc(3, e); }, 1, "(IOSTAT value is 5014.)"},
           {"allcow d before p", [&] { dxinc8::allcow("d", 2, e); }, 4, "(IOSTAT value is 1.)"},
           {"allcow another action", [&] { dxinc8::allcow("x", 2, e); }, 4, "E-Unexpected ACTION"},
           {"kvacsall x", [&] { vzaccsum::kvacsall("x", 2, e); }, 4, "E-Unexpected SumType"},
           {"vzdrw twice", [&] { vzrwk::vzdrw(e); }, 4, "(IOSTAT value is 1.)"}});
}

TEST_F(SimulationArrays, StoresGrowKeepingTheirEntries) {
  struct Case {
    std::int32_t curval, minsiz, grown;
  };
  const std::vector<Case> cases{{10, 11, 15}, {10, 40, 40}, {1, 2, 2}, {10, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.curval) + " -> " + std::to_string(c.minsiz));
    vz::state::reset_all();
    dxinc3::allel("p", c.curval, e);
    for (std::int32_t k = 1; k <= c.curval; ++k) {
      dxinc3::stel(k) = "e" + std::to_string(k);
      dxinc3::longstel(k) = "long " + std::to_string(k);
    }
    kvincp(c.minsiz, c.curval, "MMEL", e);
    EXPECT_EQ(dxinc3::mmel, c.grown);
    EXPECT_EQ(dxinc3::stel.size(), c.grown);
    for (std::int32_t k = 1; k <= c.curval; ++k) {
      EXPECT_EQ(dxinc3::stel(k), "e" + std::to_string(k));
      EXPECT_EQ(dxinc3::longstel(k), "long " + std::to_string(k));
    }
  }
  dxinc3::kvaiinsvsk("p", 3, 3, e);
  kvincp(7, dxinc3::dim_iins_values_stack, "Dim_IINS_Values_Stack", e);
  EXPECT_EQ(dxinc3::dim_iins_values_stack, 14);
  dxinc6::allssm("p", 4, e);
  for (std::int64_t k = 1; k <= 4; ++k) dxinc6::ssmp(k) = 10 * k;
  kvincpi8(5, dxinc6::dssmp, "DSSMP", e);
  EXPECT_EQ(dxinc6::dssmp, 6);
  EXPECT_EQ(dxinc6::ssmp(4), 40);
  vzscmp(e);
  refused({{"a name in lower case", [&] { kvincp(20, dxinc3::mmel, "mmel", e); }, 4, "E-Unexpected DNAME 'mmel'"},
           {"another capacity", [&] { kvincp(20, dxinc3::mmel + 1, "MMEL", e); }, 4, "E-curval/MMEL problem"},
           {"another 8-byte store", [&] { kvincpi8(20, 6, "DSSMX", e); }, 4, "E-Unexpected DNAME 'DSSMX'"},
           {"another map capacity", [&] { kvincpi8(20, 5, "DSSMP", e); }, 4, "E-curval/DSSMP problem"}});
}

TEST_F(SimulationArrays, ArgumentSetQueries) {
  using namespace kxkvcom1;
  allst("p", 3, e);
  numst = 3;
  ssz(1) = 3, ssz(2) = 4, ssz(3) = 2;
  allcs(2, e);
  numcs = 2;
  csstn.allocate({vz::fdim(3)});
  csnind(1) = 0, csstnp(1) = 1;  // a scalar
  csnind(2) = 3, csstnp(2) = 1;
  csstn(1) = 2, csstn(2) = 1, csstn(3) = 3;
  cstp(1) = "r", cstp(2) = "r";
  allvc(1, e);
  numvc = 1;
  std::array<std::int32_t, 15> sizes{}, sets{};
  dxinc5::getsizesarray("cs", 1, sizes, e);
  for (const std::int32_t s : sizes) EXPECT_EQ(s, 1);
  std::int32_t nind = -1;
  dxinc5::getfullargsetno("cs", 1, nind, sets, e);
  EXPECT_EQ(nind, 0);
  for (const std::int32_t s : sets) EXPECT_EQ(s, 0);
  dxinc5::getsizesarray("cs", 2, sizes, e);
  EXPECT_EQ((std::vector<std::int32_t>(sizes.begin(), sizes.begin() + 4)), (std::vector<std::int32_t>{4, 3, 2, 1}));
  std::int32_t rank = 0;
  kvptrdim("uc", 2, rank, e);
  EXPECT_EQ(rank, 3);
  kvptrdim("cs", 1, rank, e);
  EXPECT_EQ(rank, 1);
  vzscmp(e);
  refused({{"coefficient 0", [&] { dxinc5::getfullargsetno("cs", 0, nind, sets, e); }, 4, "E-CSVCNO out of range (cs)"},
           {"a variable beyond the last", [&] { dxinc5::getfullargsetno("vc", 2, nind, sets, e); }, 4,
            "E-CSVCNO out of range (vc)"},
           {"another kind", [&] { dxinc5::getsizesarray("xx", 1, sizes, e); }, 4, "E-Unexpected CSVCTP: xx"}});
}

}  // namespace VZ_TEST_FILE
}  // namespace
