// The equation system of a pass on the kit's tiny model (p_TOTAL backsolved, so that the
// condensed system has 9 rows and the 12 columns of p_VALUE and p_PRICE): the levels information,
// the Equations file of the first step read back by the drivers' reader, the column order handed to
// the step solve driver, and the passes that skip or stop. Then the tiny model's own linearised
// system, worked out in the test from its equations and data: its order, its all-zero and empty
// rows and columns, and what the Newton error terms of the step receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "closure/closure_support.hpp"
#include "closure/file_records.hpp"
#include "command/kvsim_vz.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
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
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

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
  // The tiny model's tables and the pass's nonzeros, from the start state. With whole_model every
  // variable stays in the condensed system and no nonzero is collected yet.
  void prepare(bool whole_model = false) {
    namespace k = kxkvcom1;
    solves = 0;
    args = kveqb_args{};
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    if (!whole_model) {
      // p_TOTAL backsolved: the condensed variables p_VALUE and p_PRICE.
      k::vcstat(2) = "b";
      dxinc1::numcvc = 2;
      dxinc1::cvcnam(2) = "p_PRICE";
      dxinc1::cvcncp(2) = 6;
      dxinc1::totcol = ncol;
    }
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v) dxinc1::cvctp(v) = "p";
    dxinc1::totrow = nrow;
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
    for (std::int32_t j = 1; j <= ncol && !whole_model; ++j) {
      // Collected in the reverse of column order.
      const std::int32_t at = ncol + 1 - j;
      kvmnz::eqcoef(at) = value(j);
      kvmnz::eqrow(at) = row_of(j);
      kvmnz::eqcol(at) = j;
    }
    kvmnz::eqnz = whole_model ? 0 : ncol;
    dxinc1::method = "euler";
    dxinc1::pgdsim = true;
    dxinc1::fmrhsc = false;
    kveqb_solve::replacement = [this](bool defaultdriver, step_solve_args& s, vz::errmes_t&) {
      ++solves;
      default_driver = defaultdriver;
      organised = s.lhsorganised;
    };
  }
  // The pass, with the Solution file (and the Equations file when asked for) open as the run
  // opens them.
  void pass(bool svef) {
    kvun1::slnun = open_new("run.sl4");
    if (svef) kvun1::eqsun = open_new("run.eq4", vzbas1_variables::programeqfilewritetype.view());
    args.svef = svef;
    kveqb(args, e);
    close(kvun1::slnun);
    if (svef) close(kvun1::eqsun);
  }
  std::int32_t open_new(const std::string& path, std::string_view write_type = "ha") {
    const std::int32_t u = create(path);
    vz::ftext<2> t = write_type;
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
    if (c.svef) {
      EXPECT_EQ(headers("run.eq4").size(), 1u);  // the marker only
    }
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
  kvpf1::rcpu = true;
  pass(false);
  EXPECT_EQ(solves, 1);
  EXPECT_FALSE(default_driver);
  EXPECT_TRUE(organised);
  EXPECT_FALSE(has("CPU for organising"));  // nothing was organised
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

// The tiny model's linearised equations at its data, every variable in the condensed system:
//   E_TOTAL(r):   TOTAL(r)*p_TOTAL(r) - SUM(c, VALUE(c,r)*p_VALUE(c,r)) = 0
//   E_PRICE(c,r): 1.0*p_PRICE(c,r) - ELAS*p_VALUE(c,r) = 0
// with TOTAL(r) = SUM(c, VALUE(c,r)). Columns: p_VALUE 1-6, p_TOTAL 7-9, p_PRICE 10-15; rows:
// E_TOTAL 1-3, E_PRICE 4-9; the first index runs fastest. The third region (r003) has no data, so
// that its row of E_TOTAL and the column of its p_TOTAL hold only zeros.
struct tiny_system {
  static constexpr std::int32_t ncom = 2, nreg = 3, rows = 9, cols = 15;
  float value[ncom][nreg] = {{1.0F, 2.0F, 0.0F}, {4.0F, 5.0F, 0.0F}};  // VALUE(c,r)
  float elas = 0.5F;
  struct entry {
    std::int32_t row, col;
    float a;
  };
  static std::int32_t cr(std::int32_t c, std::int32_t r) { return c + ncom * (r - 1); }
  float total(std::int32_t r) const { return value[0][r - 1] + value[1][r - 1]; }
  // The entries in row order, as the collection hands them over; without keep_zeros the zero
  // entries are not collected.
  std::vector<entry> entries(bool keep_zeros) const {
    std::vector<entry> out;
    auto put = [&](std::int32_t row, std::int32_t col, float a) {
      if (a != 0.0F || keep_zeros) out.push_back({row, col, a});
    };
    for (std::int32_t r = 1; r <= nreg; ++r) {
      put(r, 6 + r, total(r));
      for (std::int32_t c = 1; c <= ncom; ++c) put(r, cr(c, r), -value[c - 1][r - 1]);
    }
    for (std::int32_t r = 1; r <= nreg; ++r)
      for (std::int32_t c = 1; c <= ncom; ++c) {
        put(3 + cr(c, r), 9 + cr(c, r), 1.0F);
        put(3 + cr(c, r), cr(c, r), -elas);
      }
    return out;
  }
};

// Each column's (row, value) pairs in row order.
using column_entries = std::vector<std::vector<std::pair<std::int32_t, float>>>;
column_entries by_column(const std::vector<tiny_system::entry>& es) {
  column_entries c(tiny_system::cols);
  for (const auto& x : es) c[static_cast<std::size_t>(x.col - 1)].emplace_back(x.row, x.a);
  for (auto& one : c) std::sort(one.begin(), one.end());
  return c;
}
column_entries by_column(std::span<const float> a, std::span<const std::int32_t> irn, std::span<const std::int32_t> cptr) {
  column_entries c(tiny_system::cols);
  for (std::size_t j = 0; j < c.size(); ++j) {
    for (std::int32_t k = cptr[j]; k < cptr[j + 1]; ++k)
      c[j].emplace_back(irn[static_cast<std::size_t>(k - 1)], a[static_cast<std::size_t>(k - 1)]);
    std::sort(c[j].begin(), c[j].end());
  }
  return c;
}
// Column starts from the number of entries of each column.
ints starts_of(const column_entries& c) {
  ints s{1};
  for (const auto& one : c) s.push_back(s.back() + static_cast<std::int32_t>(one.size()));
  return s;
}

class TinySystemPass : public PassEquations {
 protected:
  void SetUp() override {
    vz::test::HeaderFileTest::SetUp();
    prepare(true);
  }
  // The collected nonzeros of the pass.
  void collect(const std::vector<tiny_system::entry>& es) {
    std::int32_t k = 0;
    for (const auto& x : es) {
      ++k;
      kvmnz::eqrow(k) = x.row;
      kvmnz::eqcol(k) = x.col;
      kvmnz::eqcoef(k) = x.a;
    }
    kvmnz::eqnz = k;
  }
  std::span<const std::int32_t> driver_colptr() const {
    return std::span<const std::int32_t>(dxinc5::colptr.storage()).first(static_cast<std::size_t>(tiny_system::cols) + 1);
  }
  tiny_system sys;
};

// The first step with an Equations file, in both write types: the 21 entries (zeros kept) in
// column order for the driver, with their row and column numbers; the all-zero row named by its
// block and element, the all-zero column by its number; the file holds the same system.
TEST_F(TinySystemPass, TheFirstStepOrdersReportsAndWritesTheSystem) {
  const auto es = sys.entries(true);
  ASSERT_EQ(es.size(), 21u);  // 3 per E_TOTAL row, 2 per E_PRICE row
  const column_entries want = by_column(es);
  EXPECT_EQ(want[0], (std::vector<std::pair<std::int32_t, float>>{{1, -1.0F}, {4, -0.5F}}));  // p_VALUE(food,r1)
  EXPECT_EQ(want[6], (std::vector<std::pair<std::int32_t, float>>{{1, 5.0F}}));               // TOTAL(r1) = 1 + 4
  const ints starts = starts_of(want);

  // Rows and columns whose entries are all zero, found from the formula.
  std::vector<bool> row_nonzero(tiny_system::rows + 1, false), col_nonzero(tiny_system::cols + 1, false);
  for (const auto& x : es) {
    if (x.a == 0.0F) continue;
    row_nonzero[static_cast<std::size_t>(x.row)] = true;
    col_nonzero[static_cast<std::size_t>(x.col)] = true;
  }
  ints zero_rows, zero_cols;
  for (std::int32_t r = 1; r <= tiny_system::rows; ++r)
    if (!row_nonzero[static_cast<std::size_t>(r)]) zero_rows.push_back(r);
  for (std::int32_t c = 1; c <= tiny_system::cols; ++c)
    if (!col_nonzero[static_cast<std::size_t>(c)]) zero_cols.push_back(c);
  ASSERT_EQ(zero_rows, (ints{3}));  // E_TOTAL("r003")
  ASSERT_EQ(zero_cols, (ints{9}));  // p_TOTAL("r003")

  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    restart();
    prepare(true);
    vzbas1_variables::programeqfilewritetype = wt;
    collect(es);
    kvpf1::rcpu = true;
    pass(true);
    EXPECT_EQ(solves, 1);
    EXPECT_TRUE(kvlg1::kpeqs);
    EXPECT_TRUE(std::regex_search(out(), std::regex(R"(\[CPU for organising equations is [ 0-9]{9}\.[0-9]{2} seconds\.\])")))
        << out();
    EXPECT_TRUE(has("  total number of rows is 9,\n  total number of columns is 15, and\n"
                    "  total number of nonzero entries is 21.\n"))
        << out();

    // In memory: each column's entries together, as the formula gives them.
    EXPECT_EQ(ints(driver_colptr().begin(), driver_colptr().end()), starts);
    EXPECT_EQ(by_column(kvmnz::eqcoef.storage(), kvmnz::eqrow.storage(), driver_colptr()), want);
    for (std::int32_t j = 1; j <= tiny_system::cols; ++j)
      for (std::int32_t k = starts[static_cast<std::size_t>(j - 1)]; k < starts[static_cast<std::size_t>(j)]; ++k)
        EXPECT_EQ(kvmnz::eqcol(k), j) << k;

    EXPECT_TRUE(has("   In each of the following equations, the\n    only coefficients shown are zero.\n"
                    "    E_TOTAL(\"r003\")\n"))
        << out();
    EXPECT_TRUE(has("   In each of the following columns,\n    the only coefficients shown are zero.\n  9\n"));
    EXPECT_FALSE(has("has no coefficients shown"));

    // The file: the same system, its variables and their sizes.
    const std::int32_t u = open_old("run.eq4");
    vz::ftext<8> model;
    vz::ftext<60> modeli;
    std::vector<vz::ftext<15>> var(3);
    ints ncomp(3), irn(21), cptr(tiny_system::cols + 1);
    std::vector<float> a(21);
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    rdeq4(u, 3, "NUMCVC", tiny_system::rows, "MMNROW", 21, "MMNZ1", 21, "MMNZ", tiny_system::cols + 1, "MMNCOL",
          model, versio, modeli, nvar, var, ncomp, nequat, totnz, a, irn, totnum, cptr, e);
    close(u);
    EXPECT_EQ(ncomp, (ints{6, 3, 6}));
    EXPECT_EQ(nequat, tiny_system::rows);
    EXPECT_EQ(totnum, tiny_system::cols);
    EXPECT_EQ(cptr, starts);
    EXPECT_EQ(by_column(a, irn, cptr), want);
  }
}

// The collection left out the zero entries: E_TOTAL("r003") has none, and the Equations file, once
// written, is kept while the run stops before the solve; the empty column is for information.
TEST_F(TinySystemPass, AnEmptyRowStopsThePassWithTheFileKept) {
  const auto es = sys.entries(false);
  ASSERT_EQ(es.size(), 18u);
  collect(es);
  kvun1::slnun = open_new("run.sl4");
  kvun1::eqsun = open_new("run.eq4");
  args.svef = true;
  EXPECT_EQ(exit_code_of([&] { kveqb(args, e); }), 1);  // the run's end closes both files
  EXPECT_EQ(solves, 0);
  EXPECT_TRUE(kvlg1::kpeqs);
  EXPECT_TRUE(has("   Each of the following equations has no coefficients shown:\n    E_TOTAL(\"r003\")\n")) << out();
  EXPECT_TRUE(has("  FOR INFORMATION ONLY\n   Each of the following columns has no coefficients shown.\n  9\n"));
  EXPECT_TRUE(has("E-One row is zero"));
  const auto eq = headers("run.eq4");
  ASSERT_EQ(eq.count("NONZ"), 1u);
  EXPECT_EQ(eq.at("NONZ").reals.size(), 18u);
  const ints starts = starts_of(by_column(es));
  EXPECT_EQ(eq.at("CPTR").values, ints(starts.begin(), starts.end() - 1));  // no closing start on the file
}

// The Newton error terms of the step are reported when the run asks for them, or when Newton
// corrections are in use and the pass does not simulate (the tiny model has no "$del_Newton", which
// the report says).
TEST_F(TinySystemPass, NewtonTermsReportedWhenAskedFor) {
  struct newton_case {
    bool calcnewterr, usenwt, pgdsim, called;
  };
  const std::vector<newton_case> cases{{true, false, true, true},
                                       {false, true, false, true},
                                       {false, true, true, false},
                                       {false, false, false, false}};
  for (const newton_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.calcnewterr << c.usenwt << c.pgdsim);
    restart();
    prepare(true);
    dxinc5::all_newterr(tiny_system::rows, e);
    for (std::int32_t r = 1; r <= tiny_system::rows; ++r) dxinc5::newterr(r) = 0.25F * static_cast<float>(r);
    collect(sys.entries(true));
    delnewtl::calcnewterr = c.calcnewterr;
    args.usenwt = c.usenwt;
    dxinc1::pgdsim = c.pgdsim;
    args.newtan = "n";
    args.newtcn = 2;
    kvrun1::kstep = 3;
    kvrun1::ksint = 2;
    clear_output();
    pass(false);
    EXPECT_EQ(has(" Variable $del_newton not found."), c.called);
    EXPECT_EQ(solves, c.pgdsim ? 1 : 0);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
