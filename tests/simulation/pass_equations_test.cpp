// The equation system of a pass on the kit's tiny model (p_TOTAL backsolved, so that the
// condensed system has 9 rows and the 12 columns of p_VALUE and p_PRICE): the levels information,
// the Equations file of the first step read back by the drivers' reader, the column order handed to
// the step solve driver, and the passes that skip or stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "closure/file_records.hpp"
#include "command/kvsim_vz.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
#include "core/kvdebg.hpp"
#include "equations/equations_file_readers.hpp"
#include "equations/equations_support.hpp"
#include "headerarray/ha_4b.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/equation_system.hpp"
#include "simulation/solve_driver_standins.hpp"
#include "tiny/model_description.hpp"

namespace {

using namespace vz::test::file_records;
using strings = std::vector<std::string>;

// Entry j (1..12) stands in column j, row (j - 1) mod 9 + 1, with the value j / 2; every row has
// an entry.
constexpr std::int32_t ncol = 12, nrow = 9;
float value(std::int32_t j) { return static_cast<float>(j) / 2.0F; }
std::int32_t row_of(std::int32_t j) { return (j - 1) % nrow + 1; }

class PassEquations : public vz::test::HeaderFileTest {
 protected:
  void SetUp() override {
    HeaderFileTest::SetUp();
    prepare();
  }
  // The tiny model's tables and the pass's nonzeros, from the start state.
  void prepare() {
    namespace k = kxkvcom1;
    solves = 0;
    args = kveqb_args{};
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    // p_TOTAL backsolved: the condensed variables p_VALUE and p_PRICE.
    k::vcstat(2) = "b";
    dxinc1::numcvc = 2;
    dxinc1::cvcnam(2) = "p_PRICE";
    dxinc1::cvcncp(2) = 6;
    dxinc1::cvctp(1) = dxinc1::cvctp(2) = "p";
    dxinc1::totrow = nrow;
    dxinc1::totcol = ncol;
    for (std::int32_t st = 1; st <= k::numst; ++st) k::stpostsim(st) = "n";
    for (std::int32_t ss = 1; ss <= k::numss; ++ss) k::sspostsim(ss) = "n";
    k::neq(1) = 3;
    k::neq(2) = 6;
    // Levels: p_VALUE's are the coefficient VALUE; p_TOTAL has none; p_PRICE's ORIG_LEVEL is 1.0.
    k::vclev(1) = 1;
    k::vclev(2) = 0;
    k::vclev(3) = -1;
    k::vclevc(3) = "1.0";
    dxinc5::allmnr(nrow + 1, e);
    kvmnz::allmnz("p", 40, 40, e);
    for (std::int32_t j = 1; j <= ncol; ++j) {
      // Collected in the reverse of column order.
      const std::int32_t at = ncol + 1 - j;
      kvmnz::eqcoef(at) = value(j);
      kvmnz::eqrow(at) = row_of(j);
      kvmnz::eqcol(at) = j;
    }
    kvmnz::eqnz = ncol;
    dxinc1::method = "euler";
    dxinc1::pgdsim = true;
    dxinc1::fmrhsc = false;
    solve_driver_standins::hook = [this](bool defaultdriver, step_solve_args& s) {
      ++solves;
      default_driver = defaultdriver;
      organised = s.lhsorganised;
    };
  }
  // The pass, with the Solution file (and the Equations file when asked for) open as the run
  // opens them.
  void pass(bool svef) {
    kvun1::slnun = open_new("run.sl4");
    if (svef) kvun1::eqsun = open_new("run.eq4");
    args.svef = svef;
    kveqb(args, e);
    close(kvun1::slnun);
    if (svef) close(kvun1::eqsun);
  }
  std::int32_t open_new(const std::string& path) {
    const std::int32_t u = create(path);
    vz::ftext<2> t = "ha";
    vzflwt("wr", u, t, e);
    return u;
  }
  // The column starts the driver gets.
  ints colptr() const { return ints(dxinc5::colptr.storage().begin(), dxinc5::colptr.storage().begin() + ncol + 1); }
  std::map<std::string, header> headers(const std::string& path) {
    std::map<std::string, header> h;
    for (const auto& [name, one] : ha_headers(path)) h[name] = one;
    return h;
  }

  kveqb_args args;
  int solves = 0;
  bool default_driver = false, organised = true;
};

TEST_F(PassEquations, TheFirstStepWritesTheLevelsAndTheEquationsFileThenSolves) {
  pass(true);
  EXPECT_EQ(solves, 1);
  EXPECT_TRUE(default_driver);
  EXPECT_FALSE(organised);
  EXPECT_TRUE(kvlg1::kpeqs);
  // The levels: every variable on the Solution file, the condensed ones on the Equations file.
  const auto sl = headers("run.sl4");
  EXPECT_EQ(sl.at("VCLE").strings, (strings{" lvp_VALUEVALUE", " nlp_TOTAL     ", " olp_PRICE1.0  "}));
  EXPECT_EQ(sl.at("VCLE").longname, "Info about levels value of variables lv=levels var, ol=ORIG_LEV       ");
  const auto eq = headers("run.eq4");
  EXPECT_EQ(eq.at("VCLE").strings, (strings{" lvp_VALUEVALUE", " olp_PRICE1.0  "}));
  strings order;
  for (const auto& [name, _] : ha_headers("run.eq4")) order.push_back(name);
  // (the condensed variables' statuses and types go only on the Solution file)
  EXPECT_EQ(order, (strings{"XXWT", "VCLE", "STNM", "SSZ ", "STLB", "ELST", "STEL", "ELAD", "VCNA", "VCAR", "VCLB",
                            "EQNM", "EQSZ", "EQNA", "EQAR", "EQLB", "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP",
                            "MODL", "VARS", "VNCP", "NROW", "NONZ", "RPOS", "CPTR", "VCTP"}));
  EXPECT_EQ(eq.at("VARS").strings.size(), 2u);
  EXPECT_EQ(eq.at("EQSZ").values, (ints{3, 6}));
  // What the driver gets: column order, one entry a column.
  ints starts;
  for (std::int32_t j = 1; j <= ncol + 1; ++j) starts.push_back(j);
  EXPECT_EQ(colptr(), starts);
  // The file, as the drivers read it: the same system.
  const std::int32_t u = open_old("run.eq4");
  vz::ftext<8> model;
  vz::ftext<60> modeli;
  std::vector<vz::ftext<15>> var(2);
  ints ncomp(2), irn(ncol), cptr(ncol + 1);
  std::vector<float> a(ncol);
  std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  rdeq4(u, 2, "NUMCVC", nrow, "MMNROW", ncol, "MMNZ1", ncol, "MMNZ", ncol + 1, "MMNCOL", model, versio, modeli, nvar,
        var, ncomp, nequat, totnz, a, irn, totnum, cptr, e);
  close(u);
  EXPECT_EQ(cptr, starts);
  for (std::int32_t j = 1; j <= ncol; ++j) {
    EXPECT_EQ(irn[static_cast<std::size_t>(j - 1)], row_of(j));
    EXPECT_EQ(a[static_cast<std::size_t>(j - 1)], value(j));
  }
  EXPECT_EQ(ncomp, (ints{6, 6}));
}

// After the nonzero arrays were enlarged (the second allocation), or without an Equations file
// to save, the step only puts the matrix in column order for the driver: the sort leaves the
// column numbers 0.
TEST_F(PassEquations, OtherPassesOnlyPutTheMatrixInColumnOrder) {
  struct pass_case {
    std::int32_t nmnzal;
    bool svef;
  };
  for (const pass_case& c : {pass_case{2, true}, pass_case{1, false}}) {
    SCOPED_TRACE(c.nmnzal);
    restart();
    prepare();
    nwnz::nmnzal = c.nmnzal;
    pass(c.svef);
    EXPECT_EQ(solves, 1);
    if (c.svef) EXPECT_EQ(headers("run.eq4").size(), 1u);  // the marker only
    EXPECT_EQ(colptr()[static_cast<std::size_t>(ncol)], ncol + 1);
    EXPECT_EQ(kvmnz::eqcol(1), 0);
    EXPECT_EQ(kvmnz::eqrow(1), row_of(1));
    EXPECT_FALSE(has("Writing the Equations file"));
  }
}

// A pass that organises nothing still solves; one that does not simulate stops before the solve.
TEST_F(PassEquations, PathMethodAndNoSimulation) {
  dxinc1::method = "path";
  pass(false);
  EXPECT_EQ(solves, 1);
  EXPECT_EQ(kvmnz::eqcol(1), ncol);  // untouched
  dxinc1::method = "euler";
  dxinc1::pgdsim = false;
  pass(false);
  EXPECT_EQ(solves, 1);
}

// The classic driver when the Command file chose it; the debug check of the columns.
TEST_F(PassEquations, ClassicDriverAndTheColumnCheck) {
  kvsim_vz::usevzlu = false;
  dxinc1::fmrhsc = true;
  pass(false);
  EXPECT_EQ(solves, 1);
  EXPECT_FALSE(default_driver);
  EXPECT_TRUE(organised);
  kvdebg::debg(259) = 1;
  kvmnz::eqcol(3) = ncol + 1;
  EXPECT_EQ(exit_code_of([&] { pass(false); }), 4);
  EXPECT_TRUE(has("EQCol(3)=13"));
  EXPECT_TRUE(has("EQCol out of range"));
}

TEST_F(PassEquations, Stops) {
  dxinc1::numbvc = 2;
  EXPECT_EQ(exit_code_of([&] { pass(false); }), 4);
  EXPECT_TRUE(has("E-NUMCVC/NUMBVC problem"));
  restart();
  prepare();
  kxkvcom1::vclev(2) = -2;
  EXPECT_EQ(exit_code_of([&] { pass(true); }), 4);
  EXPECT_TRUE(has("E-Unexpected VCLEV value"));
}

}  // namespace
