// The left-hand side of a step from the tiny model's equation matrix under a closure: the
// endogenous columns packed in order with their column numbers, the checks that stop a step
// before the factorisation, the entries given their rows and columns back after an analysis, and
// the reports on a structurally singular left-hand side in the model's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "equations/zero_rows_columns.hpp"
#include "lu/lhs_assembly.hpp"
#include "lu/lu_return_codes.hpp"
#include "core/kvdebg.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48mod.hpp"
#include "lu/singularity_report.hpp"
#include "lu_check_reader.hpp"
#include "manref/vzmanref.hpp"
#include "tiny_lhs.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ints = std::vector<i32>;
namespace tl = vz::test::tiny_lhs;

class LhsAssembly : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzmanref::use_vzmanref = false;  // the old-style references
  }
  // Assembles the LHS of the tiny matrix under the closure; returns the exit code (0: returned).
  int assemble(const ints& closure, std::string_view caller = "kv", const tl::data& d = {}) {
    tl::load_tables(closure);
    tl::load_matrix(d);
    nendco.assign(6, 0);
    try {
      pzflhm(caller, vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(), vz::equation_matrix::model_blocks(true),
             tl::nrow, dxinc5::tndlst, kvmnz::eqcoef.storage(), kvmnz::eqcol.storage(), kvmnz::eqrow.storage(),
             dxinc5::colptr.storage(), 0, 0, 0, nz, nendco, tl::nrow + 2, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  bool has(const std::string& t) const { return out().find(t) != std::string::npos; }

  vz::errmes_t e;
  i32 nz = 0;
  ints nendco;
};

// A partly endogenous p_VALUE and p_PRICE: the endogenous columns of the equation matrix, in
// component order, with their entries unchanged and each column's order kept.
TEST_F(LhsAssembly, EndogenousColumnsPackedInOrder) {
  const ints closure{2, 7, 8, 9, 10, 12, 13, 14, 15};
  ASSERT_EQ(assemble(closure), 0) << out();
  const std::vector<tl::entry> m = tl::equation_matrix({});
  ints colptr{1}, row, icn;
  std::vector<float> val;
  for (std::size_t k = 0; k < closure.size(); ++k) {
    for (const tl::entry& x : m) {
      if (x.col != closure[k]) continue;
      row.push_back(x.row);
      val.push_back(x.val);
      icn.push_back(static_cast<i32>(k) + 1);
    }
    colptr.push_back(static_cast<i32>(row.size()) + 1);
  }
  EXPECT_EQ(nz, static_cast<i32>(row.size()));
  EXPECT_EQ(ints(kvmnz::eqrow.data(), kvmnz::eqrow.data() + nz), row);
  EXPECT_EQ(ints(kvmnz::eqcol.data(), kvmnz::eqcol.data() + nz), icn);
  EXPECT_EQ(std::vector<float>(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + nz), val);
  EXPECT_EQ(ints(dxinc5::colptr.data(), dxinc5::colptr.data() + closure.size() + 1), colptr);
  EXPECT_TRUE(has("(Total number of endogenous variables is 9.)"));
  EXPECT_TRUE(has("in the left hand side matrix is " + std::to_string(nz) + ".)"));
  EXPECT_FALSE(kvsin1::lhsing);
}

// What stops the step before the factorisation.
TEST_F(LhsAssembly, Refusals) {
  struct refusal {
    const char* what;
    ints closure;
    const char* caller;
    int code;
    std::vector<std::string> texts;
    bool lhsing;
  };
  const std::vector<refusal> cases = {
      {"a row without entries", {1, 7, 10, 8, 12, 13, 9, 14, 15}, "kv", 1,
       {"LHS matrix must be structurally singular, because", "E_PRICE(\"fibre\",\"r001\")",
        "E-One row or column of LHS matrix has no entries"},
       true},
      {"more columns than rows", {1, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "pz", 1,
       {" **STOP since NENDOG is not equal to the number of equations.", " DO NOT do LU decomposition.",
        "E-NENDOG does not equal NEQUAT"},
       false},
      {"another caller", tl::usual_closure(), "xx", 4, {"E-Unexpected CALLER"}, false},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    clear_output();
    EXPECT_EQ(assemble(c.closure, c.caller), c.code);
    for (const std::string& t : c.texts) EXPECT_TRUE(has(t)) << t << "\n" << out();
    EXPECT_EQ(kvsin1::lhsing, c.lhsing);
  }
}

// After a factorisation has rearranged a real matrix's entries, every entry is given its own row and
// column back; a keep array that leaves an entry outside every column stops the run.
TEST_F(LhsAssembly, EntriesGivenTheirRowsAndColumnsBack) {
  vz::lutool::coo_matrix a;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_matrix_market(VZ_MATRIX_DIR "/west0067.mtx", a, err)) << err;
  const i32 n = a.nrows, ne = a.nnz();
  tl::nonzero_room(4 * ne);
  std::multiset<std::tuple<i32, i32, float>> given;
  for (i32 k = 1; k <= ne; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    kvmnz::eqrow(k) = a.row[q];
    kvmnz::eqcol(k) = a.col[q];
    kvmnz::eqcoef(k) = static_cast<float>(a.val[q]);
    given.emplace(a.row[q], a.col[q], static_cast<float>(a.val[q]));
  }
  vz::farray<float> cntl({5});
  vz::farray<i32> icntl({9}), info({12}), lindepj;
  ma48i(cntl.view(), icntl.view());
  dxinc5::ikeep1.allocate({10 * n + 7});
  float rinfo = 0;
  ma48mod::ma48a_clean(n, n, ne, 1, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
                       dxinc5::ikeep1.view(), cntl.view(), icntl.view(), info.view(), rinfo, lindepj);
  ASSERT_EQ(info(1), 0);
  vz::farray<float> w({4 * n});
  vz::farray<i32> iw({6 * n});
  i32 job = 1;
  ma48bg(n, n, ne, job, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl.view(), icntl.view(), w.view(), iw.view(),
         info.view(), rinfo, kvdebg::mmdebg, kvdebg::debg.view(), e);
  ASSERT_EQ(info(1), 0);
  kvolhs(ne, n, kvmnz::eqrow.view(), kvmnz::eqcol.view(), dxinc5::ikeep1.view(), e);
  std::multiset<std::tuple<i32, i32, float>> back;
  for (i32 k = 1; k <= ne; ++k) back.emplace(kvmnz::eqrow(k), kvmnz::eqcol(k), kvmnz::eqcoef(k));
  EXPECT_EQ(back, given);
  // The last column's range cut short: its last entry belongs to no column.
  dxinc5::ikeep1(5 * n + 2 + n) -= 1;
  EXPECT_EQ(exit_code_of([&] { kvolhs(ne, n, kvmnz::eqrow.view(), kvmnz::eqcol.view(), dxinc5::ikeep1.view(), e); }), 4);
  EXPECT_TRUE(has("is not positive.)"));
  EXPECT_TRUE(has("E-EQCOL problem"));
}

// The closure that leaves a variable without an equation: the analysis finds structural rank 8
// and the report names one of region r1's four variables and one of region r2's three equations.
TEST_F(LhsAssembly, StructuralSingularityNamedInTheModelsTerms) {
  ASSERT_EQ(assemble(tl::singular_closure()), 0) << out();
  const i32 n = tl::nrow;
  vz::farray<float> cntl({5});
  vz::farray<i32> icntl({9}), info({12}), lindepj;
  ma48i(cntl.view(), icntl.view());
  dxinc5::ikeep1.allocate({10 * n + 7});
  dxinc1::totrow = n;
  float rinfo = 0;
  ma48mod::ma48a_clean(n, n, nz, 1, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
                       dxinc5::ikeep1.view(), cntl.view(), icntl.view(), info.view(), rinfo, lindepj);
  ASSERT_EQ(info(1), -4);
  ASSERT_EQ(info(10), 8);
  clear_output();
  kvsim_vz::print_singularity_report(info(10));
  EXPECT_TRUE(has("Structural rank is 8. Hence rank deficiency is 1."));
  EXPECT_TRUE(has("then it would not be possible\n   to solve for variable \"")) << out();
  const std::vector<std::string> variables{"p_VALUE(\"food\",\"r001\")", "p_TOTAL(\"r001\")", "p_PRICE(\"food\",\"r001\")"};
  const std::vector<std::string> equations{"E_TOTAL(\"r002\")", "E_PRICE(\"food\",\"r002\")", "E_PRICE(\"fibre\",\"r002\")"};
  auto named = [&](const std::vector<std::string>& names, const std::string& before, const std::string& after) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& x) { return has(before + x + after); });
  };
  EXPECT_EQ(named(variables, "to solve for variable \"", "\"."), 1) << out();
  EXPECT_EQ(named(equations, " Equation \"", "\" would not be used."), 1) << out();
}

// The wording by the number of singular pairs: one pair in sentences, two or more as lists, none
// only the rank line and the references.
TEST_F(LhsAssembly, SingularityReportWordingByRankDeficiency) {
  tl::load_tables(tl::usual_closure());
  const i32 n = tl::nrow;
  dxinc1::totrow = n;
  dxinc5::ikeep1.allocate({10 * n + 7});
  // Pairs: (row 1, LHS column 2 = p_TOTAL("r2")), (row 5, column 4 = p_PRICE("food","r1")).
  dxinc5::ikeep1(1) = 1;
  dxinc5::ikeep1(2) = 5;
  dxinc5::ikeep1(n + 1) = 2;
  dxinc5::ikeep1(n + 2) = 4;
  kvsim_vz::print_singularity_report(n - 2);
  EXPECT_EQ(out(),
            " \n"
            "  Structural rank is 7. Hence rank deficiency is 2.\n"
            "   [See section 15.1 of VZD-3.]\n"
            "   [See section 15.2 of VZD-3.]\n"
            "  If the equations were used to solve for the other\n"
            "   7 endogenous variables, then it would not be possible\n"
            "    to solve for the following 2 variables.\n"
            "   [See section 15.2 of VZD-3.]\n"
            "    p_TOTAL(\"r002\")\n"
            "    p_PRICE(\"food\",\"r001\")\n"
            " \n"
            "  The following 2 equations would not be used.\n"
            "   E_TOTAL(\"r001\")\n"
            "   E_PRICE(\"fibre\",\"r001\")\n"
            " \n");
  clear_output();
  kvsim_vz::print_singularity_report(n);
  EXPECT_EQ(out(),
            " \n"
            "  Structural rank is 9. Hence rank deficiency is 0.\n"
            "   [See section 15.1 of VZD-3.]\n"
            "   [See section 15.2 of VZD-3.]\n");
}

// One set of linearly dependent columns, or rows when the transpose is factorised.
TEST_F(LhsAssembly, LinearlyDependentSet) {
  tl::load_tables(tl::usual_closure());
  vz::farray<i32> lindepj({1});
  lindepj(1) = 3;
  for (const bool tr : {false, true}) {
    clear_output();
    kvsim_vz::print_identified_lindep(lindepj, tr);
    const std::string what = tr ? "equations" : "variables";
    EXPECT_TRUE(has(" A singluarity has been detected during analysis stage "));
    EXPECT_TRUE(has("one set of linear dependent " + what + " has been identified"));
    EXPECT_TRUE(has(tr ? "solve with 'LU decompose transpose=no;'" : "solve with 'LU decompose transpose=yes;'"));
    EXPECT_TRUE(has(" The set of linear dependent " + what + " is:"));
    EXPECT_TRUE(has(tr ? "    E_TOTAL(\"r003\")" : "    p_TOTAL(\"r003\")")) << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
