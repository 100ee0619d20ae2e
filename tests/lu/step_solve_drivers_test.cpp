// The step solve drivers, the default and the classic with either family: passes of the kit's tiny
// model against the model's closed form, pivots reused on the next pass, the redo of a subinterval
// from the pivot work file, an old LU file read to the same bits, a structurally singular closure
// reported in the model's terms, a generated system and shared matrices against the LU check, the
// classic driver's debug aids and block statistics, the LU alternatives test and the tuning run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command/ma50flo_settings.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "equations/equations_file.hpp"
#include "headerarray/ha_4b.hpp"
#include "lu/classic_step_solve.hpp"
#include "lu/default_step_solve.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "lu_check_reader.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "lu_support_model.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvrun1.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"
#include "tiny_lhs.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
namespace tl = vz::test::tiny_lhs;

// A new unformatted file of the "4b" write type, as the run opens the LU and
// Equations files.
i32 new_4b_file(const char* path, std::string_view status, vz::errmes_t& e) {
  i32 u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, path, status, "unformatted", ok, e);
  EXPECT_TRUE(ok);
  if (status == "new") {
    vz::ftext<2> wt = "4b";
    vzflwt("wr", u, wt, e);
  }
  return u;
}

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StepSolveDrivers : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzmanref::use_vzmanref = false;
    kvpf1::mmi = kvpf1::mmr = 8000;
    kvpf1::rcpu = false;
  }

  // The tiny model's tables and matrix under the closure, the run's arrays for
  // one calculation of `steps` Euler steps, and the shock work file with the
  // shocks of p_VALUE (columns 1..6).
  void prepare(const std::vector<i32>& closure, i32 steps = 1) {
    tl::load_tables(closure);
    tl::load_matrix(d, 400);
    const i32 n = static_cast<i32>(closure.size());
    dxinc1::totrow = n;
    dxinc1::totcol = tl::ncol;
    dxinc1::method = "euler";
    dxinc1::pgdsim = true;
    dxinc5::nsubto = 0;
    dxinc5::nmstsl = 1;
    dxinc5::mstsl[1] = steps;
    dxinc5::mbncol = tl::ncol + 1;
    dxinc5::allmnr(n + 1, e);
    dxinc5::all_mstsol(dxinc5::mbncol, e);
    dxinc5::all_sim1(n + 1, e);
    dxinc5::all_scal(n + 1, e);
    dxinc5::allsrw(5 * (n + 1), e);
    dxinc5::allsh(8, e);
    // The closure codes: endogenous columns on the LHS, the p_VALUE columns
    // shocked.
    for (i32 j = 1; j <= tl::ncol; ++j) dxinc5::shenv(j, 1) = ' ';
    for (i32 j : closure) dxinc5::shenv(j, 1) = 'n';
    for (i32 j = 1; j <= 6; ++j)
      if (dxinc5::shenv(j, 1) != 'n') dxinc5::shenv(j, 1) = 's';
    for (i32 v = 1; v <= 3; ++v) dxinc1::cvctp(v) = "p";  // percentage changes
    dxinc1::shcomp(1) = 6;
    dxinc1::shcomp(2) = dxinc1::shcomp(3) = 0;
    kvrun1::ksint = kvrun1::nsint = kvrun1::kmstsl = kvrun1::kstep = 1;
    // The shock work file.
    vzunit("new", kvun1::swkun, e);
    bool ok = false;
    opflpn(kvun1::swkun, "run.swk", "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    vz::io::write_record(kvun1::swkun, "SHOC", 4);
    wr1r1b(kvun1::swkun, 6, shocks.data(), 1, 6, 8000, "    ", e);
    vzrew(kvun1::swkun, e);
    args = step_solve_args{};
    args.caller = "kv";
    args.newtan = "u";
    args.npassa = steps;
  }
  // One pass; the exit code (0: the call returned).
  int pass(i32 kstepa) {
    args.kstepa = kstepa;
    kvrun1::kstep = kstepa;
    try {
      if (classic)
        kvsim(args, e);
      else
        kvsim_vz::kvsim_opt(args, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  // A pass whose nonzero arrays (room entries each) hold the LHS a already, in LHS column numbering:
  // one condensed variable x over a set of a.nrows elements and one equation block.
  void organised_pass(const vz::lutool::coo_matrix& a, i32 room) {
    const i32 n = a.nrows, ne = a.nnz();
    lu_test::install_one_block(n);
    dxinc1::pgdsim = true;
    dxinc5::mmcomp = 1;
    dxinc5::allmnc(n + 1, e);
    dxinc5::allmnr(n + 1, e);
    dxinc5::mbncol = n + 1;
    dxinc5::all_mstsol(dxinc5::mbncol, e);
    dxinc5::all_sim1(n + 1, e);
    dxinc5::all_scal(n + 1, e);
    dxinc5::allsrw(5 * (n + 1), e);
    dxinc5::allsh(1, e);
    dxinc5::mstsl[1] = 1;
    tl::nonzero_room(room);
    for (i32 k = 1; k <= ne; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      kvmnz::eqrow(k) = a.row[q];
      kvmnz::eqcol(k) = a.col[q];
      kvmnz::eqcoef(k) = static_cast<float>(a.val[q]);
    }
    kvmnz::eqnz = ne;
    kvun1::swkun = new_4b_file("run.swk", "new", e);
    vz::io::write_record(kvun1::swkun, "SHOC", 4);
    wr1r1b(kvun1::swkun, 1, shocks.data(), 1, 0, 8000, "    ", e);
    args = step_solve_args{};
    args.caller = "kv";
    args.newtan = "u";
    args.lhsorganised = true;
  }
  bool has(const std::string& t) const { return out().find(t) != std::string::npos; }
  // The solution of the first pass of an Euler calculation of `steps` steps, in
  // LHS column order (p_TOTAL(r), then p_PRICE(c,r)), worked out from the
  // equations:
  //   p_TOTAL(r) = SUM(c, VALUE(c,r) x(c,r)) / TOTAL(r),  p_PRICE(c,r) = ELAS
  //   x(c,r),
  // with x(c,r) the pass's share of the percentage-change shock.
  std::vector<double> closed_form(i32 steps) const {
    std::vector<double> x(6), sol;
    for (std::size_t k = 0; k < 6; ++k) {
      // The first pass takes an equal share of the levels change: the shock
      // over the steps.
      const double s = shocks[k];
      x[k] = s / steps;
    }
    for (std::size_t r = 0; r < 3; ++r) {
      const double v1 = d.value[2 * r], v2 = d.value[2 * r + 1];
      sol.push_back((v1 * x[2 * r] + v2 * x[2 * r + 1]) / (v1 + v2));
    }
    for (std::size_t k = 0; k < 6; ++k) sol.push_back(d.elas * x[k]);
    return sol;
  }
  void expect_solution(const std::vector<double>& want) {
    ASSERT_EQ(static_cast<i32>(want.size()), dxinc1::totrow);
    for (i32 i = 1; i <= dxinc1::totrow; ++i)
      EXPECT_NEAR(dxinc5::cumcol(i, 1), want[static_cast<std::size_t>(i - 1)],
                  1e-5 * (1.0 + std::fabs(want[static_cast<std::size_t>(i - 1)])))
          << "row " << i;
  }

  tl::data d;
  std::vector<float> shocks{10.0F, -4.0F, 2.5F, 8.0F, -1.0F, 3.0F};
  step_solve_args args;
  vz::errmes_t e;
  bool classic = false;  // the classic driver (args.use48 its family)
};

// One Johansen pass: the progress lines, the factorisation and the solution of
// the equations.
TEST_F(StepSolveDrivers, OnePassSolvesTheModel) {
  prepare(tl::usual_closure());
  ASSERT_EQ(pass(1), 0) << out();
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_TRUE(args.use48);
  EXPECT_TRUE(has("(Beginning a simulation.)"));
  EXPECT_TRUE(has("(Calculating the LU decomposition.)"));
  EXPECT_TRUE(has("(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is"));
  expect_solution(closed_form(1));
  double sumabs = 0.0;
  for (double v : closed_form(1)) sumabs += std::fabs(v);
  EXPECT_NEAR(args.prevas, sumabs, 1e-4 * sumabs);
  // The run's only factorisation: nothing that the analysis keeps for a later one stays.
  EXPECT_FALSE(ma48mod::diag_perm.allocated());
  EXPECT_FALSE(ma48mod::strong_perm.allocated());
  EXPECT_FALSE(ma48mod::block_starts.allocated());
}

// The second pass of a two-step calculation reuses the first pass's pivots and,
// its shocks compounding to a smaller share, gives no convergence warning; a
// pass whose sum moves by more than a factor two does.
TEST_F(StepSolveDrivers, SecondPassReusesThePivotsAndComparesTheSums) {
  prepare(tl::usual_closure(), 2);
  ASSERT_EQ(pass(1), 0) << out();
  expect_solution(closed_form(2));
  const float first = args.prevas;
  // The orders of the first pass stay for the second to reuse, and go after the last.
  EXPECT_TRUE(ma48mod::diag_perm.allocated());
  EXPECT_TRUE(ma48mod::strong_perm.allocated());
  EXPECT_TRUE(ma48mod::block_starts.allocated());
  tl::load_matrix(d, 400);  // the second pass's equations (the data are not updated here)
  clear_output();
  ASSERT_EQ(pass(2), 0) << out();
  EXPECT_TRUE(has("(There are now "));
  EXPECT_TRUE(has("(Beginning simulation for pass number 2 of a 2-pass simulation.)"));
  EXPECT_TRUE(has("ReUse of pivots successful")) << out();
  EXPECT_FALSE(has("Variation in endogenous values"));
  EXPECT_FALSE(vz::is_error(e));
  EXPECT_FALSE(ma48mod::diag_perm.allocated());
  EXPECT_FALSE(ma48mod::strong_perm.allocated());
  EXPECT_FALSE(ma48mod::block_starts.allocated());
  // The same pass against a previous sum of a third: more than twice as large.
  tl::load_matrix(d, 400);
  args.prevas = args.prevas / 3.0F;
  clear_output();
  ASSERT_EQ(pass(2), 0) << out();
  EXPECT_TRUE(has("Variation in endogenous values between this")) << out();
  EXPECT_EQ(e.view().substr(0, 39), "W-Variation in solutions between passes");
  EXPECT_GT(first, 0.0F);
}

// With automatic accuracy the first pass saves its factorisation; the redone
// subinterval reads it back instead of analysing and gives the same solution
// bit for bit.
TEST_F(StepSolveDrivers, RedoneSubintervalReadsThePivotWorkFile) {
  prepare(tl::usual_closure());
  vzunit("new", kvun1::pwkun, e);
  bool ok = false;
  opflpn(kvun1::pwkun, "run.pwk", "new", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  // The second subinterval (a redo of the first reads the Equations file
  // again).
  kvrun1::ksint = kvrun1::nsint = args.ksinta = 2;
  args.autacc = true;
  args.sidone = args.silen = 0.5;
  ASSERT_EQ(pass(1), 0) << out();
  std::vector<float> first;
  for (i32 i = 1; i <= dxinc1::totrow; ++i) first.push_back(dxinc5::cumcol(i, 1));
  tl::load_matrix(d, 400);
  for (i32 i = 1; i <= dxinc1::totrow; ++i) dxinc5::cumcol(i, 1) = 0.0F;
  args.rustp1 = true;
  clear_output();
  ASSERT_EQ(pass(1), 0) << out();
  EXPECT_TRUE(has("(Read LU decomposition from PWK file.)"));
  EXPECT_FALSE(has("(Calculating the LU decomposition.)"));
  for (i32 i = 1; i <= dxinc1::totrow; ++i) EXPECT_EQ(dxinc5::cumcol(i, 1), first[static_cast<std::size_t>(i - 1)]);
}

// The first pass saves its factorisation on a new LU file; a later run that
// starts from the same Equations file takes the factorisation from that LU file
// instead of analysing, and solves to the same bits.
TEST_F(StepSolveDrivers, StepFromASavedLuFileGivesTheSameBits) {
  struct driver {
    const char* name;
    bool classic, use48;
  };
  for (const driver dr :
       {driver{"default", false, true}, driver{"classic MA48", true, true}, driver{"classic MA28", true, false}}) {
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzmanref::use_vzmanref = false;
    kvpf1::mmi = kvpf1::mmr = 8000;
    kvpf1::rupiv = false;
    vzbas1_variables::programenvfilewritetype = "4b";
    prepare(tl::usual_closure());
    classic = dr.classic;
    args.use48 = dr.use48;
    // The Equations file of the run, from the pass's whole matrix.
    const i32 eq = new_4b_file("run.eq4", "new", e);
    wreq4(eq, "4b", "tiny", 1, "tiny model", 3, 3, dxinc1::cvcnam, std::span<const i32>(dxinc1::cvcncp.data(), 3),
          tl::nrow, kvmnz::mmnz, kvmnz::eqnz, std::span<const float>(kvmnz::eqcoef.data(), kvmnz::eqnz),
          std::span<const i32>(kvmnz::eqrow.data(), kvmnz::eqnz), tl::ncol + 1, tl::ncol,
          std::span<const i32>(dxinc5::colptr.data(), tl::ncol + 1), e);
    clseq(eq, "keep", e);
    kvun1::saveun = new_4b_file("run.lu4", "new", e);
    kvlg1::savelu = true;
    ASSERT_EQ(pass(1), 0) << dr.name << "\n" << out();
    EXPECT_TRUE(has("New LU file is")) << dr.name << "\n" << out();
    EXPECT_FALSE(kvlg1::savelu);
    std::vector<float> first;
    for (i32 i = 1; i <= dxinc1::totrow; ++i) first.push_back(dxinc5::cumcol(i, 1));

    // The later run: the Equations file read, the LU file open as the old one; without refinement
    // and residual checks the LHS is not even assembled; the classic driver, forced to enlarge the
    // arrays before it reads the file, does the pass again (twice: the second time the file is
    // read).
    struct later {
      bool checks, forced;
    };
    for (const later l : {later{true, false}, later{false, false}, later{true, true}}) {
      if (l.forced && !dr.classic) continue;
      vz::state::reset_all();
      e = vz::errmes_t{};
      vzmanref::use_vzmanref = false;
      kvpf1::mmi = kvpf1::mmr = 8000;
      kvpf1::rupiv = false;
      vzbas1_variables::programenvfilewritetype = "4b";
      prepare(tl::usual_closure());
      classic = dr.classic;
      args.use48 = dr.use48;
      for (i32 k = 1; k <= kvmnz::eqnz; ++k) kvmnz::eqcoef(k) = -1.0F;  // the values come from the file
      kvrun1::usoebc = true;
      kvun1::eqsun = new_4b_file("run.eq4", "old", e);
      kvun1::envun = new_4b_file("run.lu4", "old", e);
      kvlg1::luop = true;
      kvpf1::itref = kvpf1::wrnens = l.checks;
      kvdebg::debg(129) = l.forced ? 1 : 0;
      clear_output();
      ASSERT_EQ(pass(1), 0) << dr.name << "\n" << out();
      EXPECT_FALSE(has("(Calculating the LU decomposition.)")) << dr.name << "\n" << out();
      EXPECT_EQ(has("in the left hand side matrix is"), l.checks) << dr.name;
      EXPECT_EQ(has("(Redoing simulation with MMNZ allocation number 2.)"), l.forced) << dr.name << "\n" << out();
      EXPECT_FALSE(kvlg1::luop) << dr.name;
      for (i32 i = 1; i <= dxinc1::totrow; ++i)
        EXPECT_EQ(dxinc5::cumcol(i, 1), first[static_cast<std::size_t>(i - 1)]) << dr.name << " row " << i;
    }
  }
}

// A closure that leaves a variable without an equation: under the main
// program's singularity context the pass returns with the error, lhsing set and
// the report in the model's terms.
TEST_F(StepSolveDrivers, StructurallySingularClosureIsReported) {
  prepare(tl::singular_closure());
  termination_types::extra_output.push_back("kvdxeqb1_sing");
  ASSERT_EQ(pass(1), 0) << out();
  termination_types::extra_output.pop_back();
  EXPECT_EQ(e.view().substr(0, 27), "E-LHS structurally singular");
  EXPECT_TRUE(kvsin1::lhsing);
  EXPECT_TRUE(has("Structural rank is 8. Hence rank deficiency is 1.")) << out();
  EXPECT_TRUE(has("would not be used."));
  // Outside the context the run ends.
  tl::load_matrix(d, 400);
  vzrew(kvun1::swkun, e);
  EXPECT_EQ(pass(1), 1);
}

// A pass whose nonzero arrays already hold the LHS and whose right-hand side was collected: on a
// generated system and on shared matrices the solution of the default driver, and of the classic
// driver with either family, is the negated solution of the LU check's default path; also when the
// nonzero arrays are too small at first and enlarged.
TEST_F(StepSolveDrivers, OrganisedLhsAgreesWithTheLuCheck) {
  namespace lt = vz::lutool;
  std::vector<lt::coo_matrix> systems{lt::model_matrix(lt::model_shape_for_order(120))};
  for (const char* name : {"west0067", "cage5", "impcol_a"}) {
    lt::coo_matrix m;
    std::string why;
    ASSERT_TRUE(lt::read_matrix_market(std::string(VZ_MATRIX_DIR "/") + name + ".mtx", m, why)) << why;
    systems.push_back(m);
  }
  struct driver {
    const char* name;
    bool classic, use48;
    int room;  // entries of the nonzero arrays per entry of the matrix (0: plenty)
  };
  for (const driver dr : {driver{"default", false, true, 0}, driver{"classic MA48", true, true, 0},
                          driver{"classic MA28", true, false, 0}, driver{"classic MA48, small", true, true, 2},
                          driver{"classic MA28, small", true, false, 2}})
    for (const lt::coo_matrix& a : systems) try {
        vz::state::reset_all();
        classic = dr.classic;
        kvpf1::rupiv = false;  // one pass: nothing to reuse
        e = vz::errmes_t{};
        kvpf1::mmi = kvpf1::mmr = 8000;
        const i32 n = a.nrows, ne = a.nnz();
        std::vector<double> b(static_cast<std::size_t>(n));
        for (i32 i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = 1.0 + static_cast<double>(i % 7) / 4.0;
        // The LU check's default path.
        std::vector<double> want;
        {
          lt::default_lu lu(a);
          ASSERT_EQ(lu.analyse(a.val), 0);
          ASSERT_EQ(lu.factorise(), 0);
          ASSERT_EQ(lu.solve(b, want), 0);
        }
        organised_pass(a, dr.room == 0 ? 40 * ne : dr.room * ne + 2);
        for (i32 i = 1; i <= n; ++i) dxinc5::cumcol(i, 1) = static_cast<float>(b[static_cast<std::size_t>(i - 1)]);
        args.use48 = dr.use48;
        ASSERT_EQ(pass(1), 0) << dr.name << "\n" << out();
        EXPECT_FALSE(vz::is_error(e)) << e.view();
        std::vector<double> got(static_cast<std::size_t>(n));
        for (i32 i = 1; i <= n; ++i) got[static_cast<std::size_t>(i - 1)] = -dxinc5::cumcol(i, 1);
        EXPECT_LT(lt::relative_difference(got, want), 1e-4) << dr.name << ", order " << n;
        if (dr.room != 0) {
          EXPECT_GT(std::max(kvmnz::mmnz, kvmnz::mmnz1), dr.room * ne + 2) << dr.name << ", order " << n;
        }
        EXPECT_LT(lt::relative_residual(a, got, b), 1e-5) << dr.name << ", order " << n;
      } catch (const vz::ProcessExit& x) {
        FAIL() << out();
      }
}

// The classic driver with either family: the first pass solves the model, the second reuses the
// first pass's pivots (kept on the pivot work file) and solves the same system again; MA28 also
// without a copy of the LHS (no refinement or residual checks).
TEST_F(StepSolveDrivers, ClassicDriverSolvesWithEitherFamily) {
  struct run {
    bool use48, checks;  // checks: refinement and residual checks (MA28 then keeps a copy of the LHS)
  };
  for (const run r : {run{true, true}, run{false, true}, run{false, false}}) {
    const bool use48 = r.use48;
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzmanref::use_vzmanref = false;
    kvpf1::mmi = kvpf1::mmr = 8000;
    prepare(tl::usual_closure(), 2);
    vzunit("new", kvun1::pwkun, e);
    bool ok = false;
    opflpn(kvun1::pwkun, "run.pwk", "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    kvlg1::pwkop = true;
    classic = true;
    args.use48 = use48;
    kvpf1::itref = kvpf1::wrnens = r.checks;
    ASSERT_EQ(pass(1), 0) << out();
    EXPECT_FALSE(vz::is_error(e)) << e.view();
    expect_solution(closed_form(2));
    tl::load_matrix(d, 400);
    clear_output();
    ASSERT_EQ(pass(2), 0) << out();
    EXPECT_TRUE(has("(Calculating the LU decomposition reusing pivots.)")) << (use48 ? "MA48\n" : "MA28\n") << out();
    EXPECT_FALSE(vz::is_error(e)) << e.view();
    // The second pass's shocks: the second half of the levels change, x(1 + s/200)... the
    // equations are linear in the pass's shares, so the solution is that of the shares.
    std::vector<double> x(6), want;
    for (std::size_t k = 0; k < 6; ++k) {
      const double s = shocks[k];
      x[k] = 100.0 * (s / 2.0) / (100.0 + s / 2.0);
    }
    for (std::size_t r = 0; r < 3; ++r) {
      const double v1 = d.value[2 * r], v2 = d.value[2 * r + 1];
      want.push_back((v1 * x[2 * r] + v2 * x[2 * r + 1]) / (v1 + v2));
    }
    for (std::size_t k = 0; k < 6; ++k) want.push_back(d.elas * x[k]);
    expect_solution(want);
  }
}

// The classic driver's ways of recovering and of taking a factorisation it made before, with either
// family: a reuse of pivots that fails (forced by a debug switch) is followed by a fresh analysis;
// a redone subinterval reads its first factorisation back from the pivot work file to the same
// bits.
TEST_F(StepSolveDrivers, ClassicDriverRecoversAndReadsItsPivotWorkFile) {
  for (const bool use48 : {true, false}) {
    const std::string family = use48 ? "MA48" : "MA28";
    auto fresh = [&](i32 room, i32 steps) {
      vz::state::reset_all();
      e = vz::errmes_t{};
      vzmanref::use_vzmanref = false;
      kvpf1::mmi = kvpf1::mmr = 8000;
      prepare(tl::usual_closure(), steps);
      tl::nonzero_room(room);
      tl::load_matrix(d, room);
      vzunit("new", kvun1::pwkun, e);
      bool ok = false;
      opflpn(kvun1::pwkun, "run.pwk", "new", "unformatted", ok, e);
      ASSERT_TRUE(ok);
      kvlg1::pwkop = true;
      classic = true;
      args.use48 = use48;
    };
    // A failed reuse of pivots on the second pass (MA48: forced).
    if (use48) {
      fresh(400, 2);
      ASSERT_EQ(pass(1), 0) << out();
      tl::load_matrix(d, 400);
      kvdebg::debg(38) = 1;
      kvdebg::debg(54) = 1;  // the LHS rebuilt after the failure checked against the copy saved before
      clear_output();
      ASSERT_EQ(pass(2), 0) << out();
      EXPECT_TRUE(has("reusing pivots unsuccessful. INFO(1) = -7.)")) << out();
      EXPECT_TRUE(has(" [DEBG(54). Checked restored LHS is ok]")) << out();
      EXPECT_TRUE(has("(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is")) << out();
      EXPECT_FALSE(vz::is_error(e)) << e.view();
      kvdebg::debg(38) = kvdebg::debg(54) = 0;
    }

    // The redo of a subinterval (the second; no reuse of pivots from the first) from the pivot
    // work file.
    fresh(400, 1);
    kvpf1::rupiv = false;
    kvrun1::ksint = kvrun1::nsint = args.ksinta = 2;
    args.autacc = true;
    args.sidone = args.silen = 0.5;
    ASSERT_EQ(pass(1), 0) << family << "\n" << out();
    std::vector<float> first;
    for (i32 i = 1; i <= dxinc1::totrow; ++i) first.push_back(dxinc5::cumcol(i, 1));
    tl::load_matrix(d, 400);
    for (i32 i = 1; i <= dxinc1::totrow; ++i) dxinc5::cumcol(i, 1) = 0.0F;
    args.rustp1 = true;
    clear_output();
    ASSERT_EQ(pass(1), 0) << family << "\n" << out();
    EXPECT_TRUE(has("(Read LU decomposition from PWK file.)")) << family << "\n" << out();
    EXPECT_FALSE(has("(Calculating the LU decomposition.)")) << family;
    for (i32 i = 1; i <= dxinc1::totrow; ++i)
      EXPECT_EQ(dxinc5::cumcol(i, 1), first[static_cast<std::size_t>(i - 1)]) << family << " row " << i;
  }
}

// The classic driver's debug aids on the tiny model: the dump of the LHS, the right-hand side and
// the solution to a file beside the Solution file (here without one: MODEL.lh), the listing of
// the LHS and the reports on the diagonal blocks, whose pivots are named in the model's terms.
TEST_F(StepSolveDrivers, ClassicDriverDebugAids) {
  prepare(tl::usual_closure());
  classic = true;
  kvpf1::rupiv = false;
  for (const i32 sw : {101, 170, 102, 150, 110}) kvdebg::debg(sw) = 1;
  ASSERT_EQ(pass(1), 0) << out();
  EXPECT_TRUE(has("Written first part of LH values etc to file MODEL.lh")) << out();
  EXPECT_TRUE(has("Written RHS to file MODEL.lh")) << out();
  EXPECT_TRUE(has("DEBG(170). 9 (TOTROW+1) COLPTR values follow:")) << out();
  EXPECT_TRUE(has("LHSNZ=9, TOTROW=9. Nonzeros in LHS follow in order EQCOEF,EQROW.")) << out();
  EXPECT_TRUE(has("Ended check on diag entries")) << out();
  EXPECT_FALSE(has("Diagonal entry not found")) << out();
  EXPECT_TRUE(has("diagonal blocks of which 0 are non-triangular.")) << out();
  // The nine pivots: each equation row with the variable it is solved for.
  for (const char* pivot : {"Eq: E_TOTAL(\"r001\"), Var: p_TOTAL(\"r001\")",
                            "Eq: E_PRICE(\"fibre\",\"r003\"), Var: p_PRICE(\"fibre\",\"r003\")"})
    EXPECT_TRUE(has(pivot)) << pivot << "\n" << out();
  EXPECT_EQ(kvdebg::debg(101), 0);
  // The dump: sizes, the LHS's 9 values, rows and columns, the negated right-hand side and the
  // solution.
  const std::string bytes = file_bytes("MODEL.lh");
  std::vector<std::string> recs;
  for (std::size_t q = 0; q + 4 <= bytes.size();) {
    i32 len = 0;
    std::memcpy(&len, bytes.data() + q, 4);
    recs.push_back(bytes.substr(q + 4, static_cast<std::size_t>(len)));
    q += 8 + static_cast<std::size_t>(len);
  }
  ASSERT_EQ(recs.size(), 6u);
  EXPECT_EQ(recs[0].size(), 8u);
  for (std::size_t r = 1; r <= 5; ++r) EXPECT_EQ(recs[r].size(), 36u) << r;
  const std::vector<double> want = closed_form(1);
  for (std::size_t i = 0; i < 9; ++i) {
    float x = 0.0F;
    std::memcpy(&x, recs[5].data() + 4 * i, 4);
    EXPECT_NEAR(x, want[i], 1e-5 * (1.0 + std::fabs(want[i]))) << i;
  }
}

// The block statistics of the classic driver's factorisation (debug switch 2): the tiny model's LHS
// under the usual closure is a diagonal matrix (each equation holds one endogenous component), so
// there are 9 blocks of one row, no off-diagonal entries and 9 nonzeros after the factorisation.
TEST_F(StepSolveDrivers, ClassicDriverBlockStatistics) {
  for (const bool use48 : {true, false}) {
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzmanref::use_vzmanref = false;
    kvpf1::mmi = kvpf1::mmr = 8000;
    prepare(tl::usual_closure());
    classic = true;
    args.use48 = use48;
    kvpf1::rupiv = false;
    kvdebg::debg(2) = 1;
    ASSERT_EQ(pass(1), 0) << out();
    EXPECT_TRUE(has("[Information about diagonal and off-diagonal blocks.] ----")) << out();
    EXPECT_TRUE(has("[End of info about diagonal and off-diagonal blocks.] ----")) << out();
    if (use48) {
      EXPECT_TRUE(has("nonzeros in the off-diagonal blocks.)")) << out();
    } else {
      EXPECT_TRUE(has(" (Total number of entries in all off-diagonal blocks is 0.)")) << out();
      EXPECT_TRUE(has(" (Total number of nonzeros in diag blocks after LU decomp is 9.)")) << out();
      EXPECT_TRUE(has(" (Largest diagonal block is of order 1.")) << out();
    }
    expect_solution(closed_form(1));
  }
}

// Debug switch 46 makes the classic driver treat the second pass of the first subinterval's LHS as
// numerically singular, so that the main program redoes the subinterval.
TEST_F(StepSolveDrivers, ClassicDriverPretendsANumericallySingularLhs) {
  prepare(tl::usual_closure(), 2);
  classic = true;
  kvpf1::rupiv = false;
  kvdebg::debg(46) = 1;
  ASSERT_EQ(pass(1), 0) << out();
  EXPECT_FALSE(kvsin1::lhsing);
  tl::load_matrix(d, 400);
  termination_types::extra_output.push_back("kvdxeqb1_sing");
  ASSERT_EQ(pass(2), 0) << out();
  termination_types::extra_output.pop_back();
  EXPECT_TRUE(kvsin1::lhsing);
  EXPECT_EQ(e.view().substr(0, 37), "E-LHS numerically singular - DEBG(46)");
}

// The classic driver on a structurally singular closure reports it in the model's terms.
TEST_F(StepSolveDrivers, ClassicDriverReportsAStructurallySingularClosure) {
  for (const bool use48 : {true, false}) {
    vz::state::reset_all();
    e = vz::errmes_t{};
    vzmanref::use_vzmanref = false;
    kvpf1::mmi = kvpf1::mmr = 8000;
    prepare(tl::singular_closure(), 2);
    classic = true;
    args.use48 = use48;
    kvpf1::rupiv = false;
    termination_types::extra_output.push_back("kvdxeqb1_sing");
    const int code = pass(1);
    termination_types::extra_output.pop_back();
    ASSERT_EQ(code, 0) << out();
    EXPECT_TRUE(vz::is_error(e)) << e.view();
    EXPECT_TRUE(kvsin1::lhsing);
    EXPECT_TRUE(has("Structural rank is 8. Hence rank deficiency is 1.")) << out();
    EXPECT_TRUE(has("structurally singular solve modified equations = yes ;")) << out();
  }
}

// The LU alternatives test of the classic driver on a shared matrix: six factorisations of the same
// LHS, a table of their times and smallest sizes, and the run ends normally; it refuses the
// transpose option.
TEST_F(StepSolveDrivers, LuAlternativesTestPrintsItsTable) {
  namespace lt = vz::lutool;
  lt::coo_matrix a;
  std::string why;
  ASSERT_TRUE(lt::read_matrix_market(VZ_MATRIX_DIR "/west0067.mtx", a, why)) << why;
  const i32 ne = a.nnz();
  for (const bool transpose : {true, false}) {
    vz::state::reset_all();
    e = vz::errmes_t{};
    kvpf1::mmi = kvpf1::mmr = 8000;
    organised_pass(a, 40 * ne);
    args.ludecomposetranspose = transpose;
    classic = true;
    kvdebg::debg(177) = 1;
    if (transpose) {
      EXPECT_EQ(pass(1), 4);
      EXPECT_TRUE(has("E-LUDecomposeTranspose must not be true when DEBG(177) is set")) << out();
      continue;
    }
    ASSERT_EQ(pass(1), 0) << out();
    for (const char* h : {"LU decomposing LHS using MA48\n", "LU decomposing transpose of LHS using MA48\n",
                          "LU decomposing LHS using MA28\n", "LU decomposing transpose of LHS using MA28\n",
                          "LU decomposing LHS using MA48 and Markowitz pivots\n",
                          "LU decomposing transpose of LHS using MA48 and Markowitz pivots\n"})
      EXPECT_TRUE(has(std::string(" ---> ") + h)) << h;
    // Each table line: the sizes are at least the LHS's entries.
    for (const char* l :
         {" CPU for LU decomp of LHS using MA48 was ", " CPU for LU decomp of transpose of LHS using MA48 was ",
          " CPU for LU decomp of LHS using MA28 was ", " CPU for LU decomp of transpose of LHS using MA28 was ",
          " CPU for LU decomp via MA48 and Markowitz pivots was ",
          " CPU for LU decomp of transpose via MA48 and Markowitz was "}) {
      const auto at = out().find(l);
      ASSERT_NE(at, std::string::npos) << l;
      const auto is = out().find(" is ", at);
      ASSERT_NE(is, std::string::npos) << l;
      EXPECT_GE(std::stoi(out().substr(is + 4)), ne) << l;
    }
  }
}

// The tuning run on a shared matrix: every depth and threshold timed, the
// recommendation printed with the smallest MMNZ of the fastest filter run, and
// the program ended.
TEST_F(StepSolveDrivers, TuningRunPrintsItsTable) {
  vz::lutool::coo_matrix a;
  std::string why;
  ASSERT_TRUE(vz::lutool::read_matrix_market(VZ_MATRIX_DIR "/west0067.mtx", a, why)) << why;
  const i32 n = a.nrows, ne = a.nnz();
  dxinc1::totrow = n;
  kvmnz::allmnz("p", 20 * ne, 20 * ne, e);
  for (i32 k = 1; k <= ne; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    kvmnz::eqrow(k) = a.row[q];
    kvmnz::eqcol(k) = a.col[q];
    kvmnz::eqcoef(k) = static_cast<float>(a.val[q]);
  }
  dxinc5::all_sim1(n, e);
  dxinc5::allsrw(5 * n, e);
  vz::farray<float> cntl({5});
  vz::farray<i32> icntl({9}), info({12}, 0);
  ma48i(cntl.view(), icntl.view());
  EXPECT_EQ(
      exit_code_of([&] { kvsim_vz::optimize_factorization(ne, 0.1F, info.view(), icntl.view(), cntl.view(), e); }), 0);
  for (const char* depth : {"32", "64", "128", "256", "512", "1024", "2048"})
    EXPECT_TRUE(has(std::string("Testing VZLUSearchDepth value of ") + depth)) << depth;
  for (const char* eps : {"0.005", "0.01", "0.02", "0.05", "0.1"})
    EXPECT_TRUE(has(std::string("Testing VZLUEpsColFilter value of ") + eps + "\n")) << eps;
  EXPECT_TRUE(has(" Recommended input settings are:"));
  EXPECT_TRUE(has(" VZLUSearchDepth  = " + std::to_string(m_ma50flo::lu_max_search) + ";")) << out();
  EXPECT_TRUE(has(" start with mmnz  = ")) << out();
  // Every value's analysis leaves the same entries to factorise: the
  // recommended MMNZ is at least the matrix's entries.
  const auto at = out().find(" start with mmnz  = ");
  EXPECT_GE(std::stoi(out().substr(at + 20)), ne);
}

}  // namespace VZ_TEST_FILE
}  // namespace
