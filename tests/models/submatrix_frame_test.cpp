// The frame and shapes of the generated submatrix routines, shared by the model programs: the label
// and action record, the variable's flag and the equations flag, the keep rule (zeros, the closure's
// "x" columns), the summing of entries of one column, the division guard with its first-failure
// record and report, the count in the submatrix report and its echo, the row buffer checked against
// the widest row, and the rows and columns of each shape.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/vz_callinfo.hpp"
#include "equation_support.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/submatrix_shapes.hpp"
#include "statements/current_action.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::generated;
using vz::test::collected_entry;
using I = std::int32_t;

// Equation 1 (rows after 10) with variable 1 over sets (2, 3) (8 components after column 5) and
// variable 2 over set 1 (3 components after column 13); sets 1, 2, 3 of 3, 4 and 2 elements.
constexpr submatrix_site cells_site{901, 50, 1, 1, 1, 1, "E_TEST", "p_CELL", {{"r", 1}}};
constexpr submatrix_site regions_site{902, 50, 1, 2, 1, 2, "E_TEST", "p_REG", {{"y", 1}, {"XX01", 1}}};

class SubmatrixFrame : public vz::test::ReportingTest {
 protected:
  vz::errmes_t e;
  vz::pass_arguments pass;
  void SetUp() override {
    ReportingTest::SetUp();
    using namespace kxkvcom1;
    allst("p", 3, e);
    numst = 3;
    ssz(1) = 3;
    ssz(2) = 4;
    ssz(3) = 2;
    allvc(2, e);
    numvc = 2;
    ncp(1) = 8;
    colbf(1) = 5;
    ncp(2) = 3;
    colbf(2) = 13;
    smnd(1) = smnd(2) = "y";
    alleq(1, e);
    numeq = 1;
    rowbf(1) = 10;
    ceqrinfo.allocate({vz::fdim(1), vz::fdim(2)}, -1.0F);
    dxinc5b::allmco1(8, e);
    kvmnz::allmnz("p", 100, 100, e);
    kvmnz::eqnz = 0;
  }
  equation_call call() { return {pass, e}; }
  static std::vector<collected_entry> stored() { return vz::test::collected(); }
};

bool same(const std::vector<collected_entry>& a, const std::vector<collected_entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].row != b[k].row || a[k].column != b[k].column ||
        !(a[k].value == b[k].value || (std::isnan(a[k].value) && std::isnan(b[k].value))))
      return false;
  return true;
}

TEST_F(SubmatrixFrame, LabelsItsCallAndRecordsTheAction) {
  std::string label;
  run_submatrix(cells_site, call(), 1, false, [&](submatrix_frame&) {
    const auto& c = vz_callinfo::cinfo;
    label = std::string(c.stack_name[static_cast<std::size_t>(c.stack_ptr - 1)].view());
  });
  EXPECT_EQ(label, "submatrix p_CELL                ");  // 32 characters
  EXPECT_EQ(vz_callinfo::cinfo.stack_ptr, 0);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "submatrix for variable \"p_CELL\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"E_TEST\"");
  EXPECT_EQ(aritherror::currentigno, 50);
  EXPECT_EQ(aritherror::currentigtp.view(), "sm");
  EXPECT_EQ(aritherror::currentactno1, 1);
  EXPECT_EQ(aritherror::currentactno2, 1);
  EXPECT_EQ(kxkvcom1::ceqrinfo(1, 1), 0.0F);  // computed, without entries
}

TEST_F(SubmatrixFrame, NotComputedWhenNotWantedOrWithoutEquations) {
  struct row {
    const char* what;
    const char* smnd;
    bool doeq;
  };
  for (const row& r : {row{"the variable's submatrices not wanted", "n", true}, row{"no equations", "y", false}}) {
    SCOPED_TRACE(r.what);
    dxinc1::echo1 = true;
    kxkvcom1::smnd(1) = r.smnd;
    pass.doeq = r.doeq;
    bool ran = false;
    run_submatrix(cells_site, call(), 1, false, [&](submatrix_frame&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(kxkvcom1::ceqrinfo(1, 1), -1.0F);
    EXPECT_EQ(aritherror::currentactno2, 1);  // the record is filled all the same
    EXPECT_EQ(vz_callinfo::cinfo.stack_ptr, 0);
    EXPECT_EQ(out(), "");
  }
}

// Row 1: 2 in column 1, 0 in column 2, NaN in column 3, the constant 1 in column 4; row 2: -1.5 in
// column 5. With the closure applied, column 3 has status "x" and column 4 "s" (its shock 2).
TEST_F(SubmatrixFrame, TheKeepRuleDropsZerosUnlessKeptAndTheClosuresXColumns) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  dxinc5::allmnc(20, e);
  dxinc5::allmnr(20, e);
  for (I c = 1; c <= 20; ++c) {
    dxinc5::shenv(c, 1) = 'n';
    dxinc5::lhsmap(c) = 100 + c;
  }
  dxinc5::shenv(8, 1) = 'x';
  dxinc5::shenv(9, 1) = 's';
  dxinc5::xshock(9) = 2.0F;
  struct row {
    const char* what;
    bool kzc, fmrhsc;
    std::vector<collected_entry> kept;
    float count;
  };
  const row table[] = {
      {"the whole matrix", false, false, {{11, 6, 2.0F}, {11, 8, nan}, {11, 9, 1.0F}, {12, 10, -1.5F}}, 4.0F},
      {"zeros kept", true, false, {{11, 6, 2.0F}, {11, 7, 0.0F}, {11, 8, nan}, {11, 9, 1.0F}, {12, 10, -1.5F}}, 5.0F},
      // Column 3 dropped by the routine, column 4 to the shock side (counted), the rest at their
      // left-hand-side columns.
      {"the closure applied", false, true, {{11, 106, 2.0F}, {12, 110, -1.5F}}, 3.0F},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    kvmnz::eqnz = 0;
    dxinc1::kzc = r.kzc;
    dxinc1::fmrhsc = r.fmrhsc;
    run_submatrix(cells_site, call(), 4, false, [&](submatrix_frame& f) {
      f.entry(1, 2.0F);
      f.entry(2, 0.0F);
      f.entry(3, nan);
      f.constant(4, 1.0F);
      f.row(1);
      f.entry(5, -1.5F);
      f.row(2);
    });
    EXPECT_TRUE(same(stored(), r.kept));
    EXPECT_EQ(kxkvcom1::ceqrinfo(1, 1), r.count);
  }
  EXPECT_EQ(dxinc5::cumcol(11, 1), 2.0F);  // the constant times the shock of column 4
}

TEST_F(SubmatrixFrame, SummandsOfOneColumnAddUpInTheOrderTheirColumnsFirstOccur) {
  struct row {
    const char* what;
    bool kzc;
    std::vector<collected_entry> kept;
  };
  // Row 1: 1.5 and 2.5 in column 3, 4 in column 1, 1 and -1 in column 2; row 2 starts afresh.
  const row table[] = {
      {"sums that cancel dropped by the collection", false, {{11, 8, 4.0F}, {11, 6, 4.0F}, {12, 8, 7.0F}}},
      {"sums that cancel kept with zeros", true, {{11, 8, 4.0F}, {11, 6, 4.0F}, {11, 7, 0.0F}, {12, 8, 7.0F}}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    kvmnz::eqnz = 0;
    dxinc1::kzc = r.kzc;
    run_submatrix(cells_site, call(), 8, true, [](submatrix_frame& f) {
      f.summand(1, 3, 1.5F);
      f.summand(1, 1, 4.0F);
      f.summand(1, 3, 2.5F);
      f.summand(1, 2, 1.0F);
      f.summand(1, 2, -1.0F);
      f.row(1);
      f.summand(2, 3, 7.0F);
      f.row(2);
    });
    EXPECT_TRUE(same(stored(), r.kept));
  }
}

TEST_F(SubmatrixFrame, AZeroDivisorGivesOneAndTheFirstIsRecordedAndReportedAfterTheRows) {
  run_submatrix(regions_site, call(), 3, false, [](submatrix_frame& f) {
    EXPECT_EQ(f.divide(6.0, 3.0, 1, 1), 2.0);
    EXPECT_FALSE(f.zero_divisor(1.0, 2.0, 1, 1));
    EXPECT_EQ(f.divide(-1.0, 0.0, 2, 2, 3), 1.0);
    EXPECT_TRUE(f.zero_divisor(5.0, -0.0, 5, 3));  // a later one: not recorded again
    EXPECT_EQ(f.error_code(), submatrix_division_code);
    EXPECT_TRUE(vz::test::reports.empty());
    f.entry(1, 1.0F);
    f.row(1);
  });
  ASSERT_EQ(vz::test::reports.size(), 1u);
  const auto& r = vz::test::reports[0];
  EXPECT_EQ(r.ier, 2);
  EXPECT_EQ(r.division, 2);
  EXPECT_EQ(r.names, (std::vector<std::string>{"y", "XX01"}));
  EXPECT_EQ(r.sets, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(r.values, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(r.value1, -1.0F);
  EXPECT_EQ(r.value2, 0.0F);
  EXPECT_EQ(kxkvcom1::ceqrinfo(1, 2), 1.0F);  // the entries computed with the 1 are handed on
}

TEST_F(SubmatrixFrame, TheEchoNamesTheVariableAndCountsTheNonzeros) {
  dxinc1::echo1 = true;
  run_submatrix(cells_site, call(), 2, false, [](submatrix_frame& f) {
    f.entry(1, 1.0F);
    f.entry(2, 3.0F);
    f.row(1);
  });
  EXPECT_NE(out().find("    Submatrix for variable 'p_CELL'"), std::string::npos) << out();
  EXPECT_NE(out().find("    (Number of nonzeros is 2.)"), std::string::npos) << out();
  // No report of the count after a zero divisor.
  clear_output();
  run_submatrix(cells_site, call(), 1, false, [](submatrix_frame& f) { f.divide(1.0, 0.0, 1, 1); });
  EXPECT_EQ(out().find("Number of nonzeros"), std::string::npos) << out();
}

TEST_F(SubmatrixFrame, ARowBufferSmallerThanTheWidestRowIsAnInternalError) {
  const int code = exit_code_of([&] { run_submatrix(cells_site, call(), 9, false, [](submatrix_frame&) {}); });
  EXPECT_NE(code, 0);
  EXPECT_EQ(e.trimmed(), "E-Row buffer of 8 entries for a row of 9");
}

// ---- The shapes ----

// The rows and columns of each shape over sets 1 (3), 2 (4) and 3 (2), with set 3 empty where told.
class SubmatrixShapes : public SubmatrixFrame {
 protected:
  vz::farray<std::int32_t> to_row{vz::fdim(4)};  // cell g to row: 2, 1, 2, 3
  void SetUp() override {
    SubmatrixFrame::SetUp();
    const I values[] = {2, 1, 2, 3};
    for (I g = 1; g <= 4; ++g) to_row(g) = values[g - 1];
  }
  // The entries stored, as (row in the block, column in the variable, value).
  static std::vector<collected_entry> entries(I rows_before, I columns_before) {
    std::vector<collected_entry> out;
    for (const auto& x : vz::test::collected()) out.push_back({x.row - rows_before, x.column - columns_before, x.value});
    return out;
  }
};

TEST_F(SubmatrixShapes, MappedCellsTakeTheCellsOfTheRowsElement) {
  // Rows j of set 1; the cells (g, b) of sets (2, 3): entry 10 g + b where cell g is in row j.
  const auto value = [](submatrix_frame&, I g, I b) { return static_cast<float>(10 * g + b); };
  mapped_cells(cells_site, call(), {1}, {2, 3}, to_row.view(), value);
  EXPECT_TRUE(same(entries(10, 5), {{1, 2, 21.0F}, {1, 6, 22.0F}, {2, 1, 11.0F}, {2, 3, 31.0F}, {2, 5, 12.0F},
                                    {2, 7, 32.0F}, {3, 4, 41.0F}, {3, 8, 42.0F}}));
  // With zeros kept every row has all 8 candidates, in ascending column.
  kvmnz::eqnz = 0;
  dxinc1::kzc = true;
  mapped_cells(cells_site, call(), {1}, {2, 3}, to_row.view(), value);
  const auto all = entries(10, 5);
  ASSERT_EQ(all.size(), 24u);
  for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k].column, static_cast<I>(k % 8) + 1);
  EXPECT_EQ(all[1].value, 21.0F);
  EXPECT_EQ(all[0].value, 0.0F);
  dxinc1::kzc = false;
  // Rows (j, h) of sets (1, 3); the cells (g, h) of the row's regime.
  kvmnz::eqnz = 0;
  mapped_cells(cells_site, call(), {1, 3}, {2, 3, true}, to_row.view(), [](submatrix_frame&, I g, I b) {
    return static_cast<float>(10 * g + b);
  });
  EXPECT_TRUE(same(entries(10, 5), {{1, 2, 21.0F}, {2, 1, 11.0F}, {2, 3, 31.0F}, {3, 4, 41.0F}, {4, 6, 22.0F},
                                    {5, 5, 12.0F}, {5, 7, 32.0F}, {6, 8, 42.0F}}));
}

TEST_F(SubmatrixShapes, MappedSumsAddTheSummandsOfACell) {
  // Rows j of set 1; cell g's summand g j goes to column g mod 3 + 1 of variable 2 (2, 3, 1, 2).
  const auto column = [](I g) { return g % 3 + 1; };
  const auto value = [](submatrix_frame&, I g, I j, I) { return static_cast<float>(g * j); };
  enum class form { mapping, test, every_row };
  struct row {
    const char* what;
    form condition;
    bool kzc;
    std::vector<collected_entry> kept;
  };
  const row table[] = {
      // The cells of row j by to_row: row 1 cell 2, row 2 cells 1 and 3, row 3 cell 4.
      {"the cells of the row", form::mapping, false, {{1, 3, 2.0F}, {2, 2, 2.0F}, {2, 1, 6.0F}, {3, 2, 12.0F}}},
      // The same condition as a test of (g, j).
      {"the cells of the row by a test", form::test, false, {{1, 3, 2.0F}, {2, 2, 2.0F}, {2, 1, 6.0F}, {3, 2, 12.0F}}},
      // With zeros kept every cell gives its column an entry, 0 for the cells of other rows.
      {"with zeros kept", form::mapping, true,
       {{1, 2, 0.0F}, {1, 3, 2.0F}, {1, 1, 0.0F}, {2, 2, 2.0F}, {2, 3, 0.0F}, {2, 1, 6.0F}, {3, 2, 12.0F}, {3, 3, 0.0F},
        {3, 1, 0.0F}}},
      // In every row every cell: columns 2 (cells 1 and 4), 3 and 1 in the order they first occur.
      {"every cell in every row", form::every_row, false,
       {{1, 2, 5.0F}, {1, 3, 2.0F}, {1, 1, 3.0F}, {2, 2, 10.0F}, {2, 3, 4.0F}, {2, 1, 6.0F}, {3, 2, 15.0F}, {3, 3, 6.0F},
        {3, 1, 9.0F}}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    kvmnz::eqnz = 0;
    dxinc1::kzc = r.kzc;
    switch (r.condition) {
      case form::mapping: mapped_sums(regions_site, call(), {1}, 2, 1, column, to_row.view(), value); break;
      case form::test:
        mapped_sums(regions_site, call(), {1}, 2, 1, column, [&](I g, I j) { return to_row(g) == j; }, value);
        break;
      case form::every_row: mapped_sums(regions_site, call(), {1}, 2, 1, column, every_row, value); break;
    }
    EXPECT_TRUE(same(entries(10, 13), r.kept));
  }
  // A value of the mapping beyond the variable's components: a user error naming the mapping and
  // the element, before any entry.
  kvmnz::eqnz = 0;
  kxkvcom1::allcs(1, e);
  kxkvcom1::csnam(1) = "MAP_TEST";
  to_row(3) = 5;
  const auto beyond = [&] { mapped_sums(regions_site, call(), {1}, 2, 1, [&](I g) { return to_row(g); }, every_row, value); };
  EXPECT_EQ(exit_code_of(beyond), 1);
  EXPECT_EQ(kvmnz::eqnz, 0);
  EXPECT_EQ(e.trimmed(), "E-Set mapping goes out of range");
  EXPECT_NE(out().find("The value 5 in position 3 of set mapping 'MAP_TEST'"), std::string::npos) << out();
  EXPECT_NE(out().find("(This value should be between 1 and 3.)"), std::string::npos) << out();
}

TEST_F(SubmatrixShapes, AFixedElementGivesOneColumnARowAndARowLoopOneFreeIndex) {
  // One entry a row: column 4 - j of variable 2, the value j; the constant -1 in column j.
  fixed_entries(regions_site, call(), {1}, [](I j, I) { return 4 - j; }, [](submatrix_frame&, I j, I) {
    return static_cast<float>(j);
  });
  EXPECT_TRUE(same(entries(10, 13), {{1, 3, 1.0F}, {2, 2, 2.0F}, {3, 1, 3.0F}}));
  kvmnz::eqnz = 0;
  fixed_constants(regions_site, call(), {1}, [](I j, I) { return j; }, -1.0F);
  EXPECT_TRUE(same(entries(10, 13), {{1, 1, -1.0F}, {2, 2, -1.0F}, {3, 3, -1.0F}}));
  // One row: the free index k of set 1 in column k.
  kvmnz::eqnz = 0;
  row_loop(regions_site, call(), {}, 1, [](I, I k) { return k; }, [](submatrix_frame&, I, I k) {
    return static_cast<float>(k) / 2.0F;
  });
  EXPECT_TRUE(same(entries(10, 13), {{1, 1, 0.5F}, {1, 2, 1.0F}, {1, 3, 1.5F}}));
}

TEST_F(SubmatrixShapes, EmptySetsGiveNoRowsOrEmptyRows) {
  kxkvcom1::ssz(1) = 0;
  dxinc1::kzc = true;
  // Rows over an empty set: none, and the count 0.
  fixed_constants(regions_site, call(), {1}, [](I j, I) { return j; }, 1.0F);
  EXPECT_EQ(kvmnz::eqnz, 0);
  EXPECT_EQ(kxkvcom1::ceqrinfo(1, 2), 0.0F);
  // One row over an empty free index: the row is still handed on, without entries.
  row_loop(regions_site, call(), {}, 1, [](I, I k) { return k; }, [](submatrix_frame&, I, I) { return 1.0F; });
  EXPECT_EQ(kvmnz::eqnz, 0);
  EXPECT_EQ(kxkvcom1::ceqrinfo(1, 2), 0.0F);
}

}  // namespace VZ_TEST_FILE
}  // namespace
