// The report on rows and columns without entries or with only zero entries, for a whole Equations
// file ("eqs") and for the left-hand side of a step ("lhs"), as the terminal shows it; the names
// of columns and rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "core/ftext.hpp"
#include "equations/zero_rows_columns.hpp"
#include "equations_support.hpp"
#include "manref/vzmanref.hpp"
#include "model/equation_row_names.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace em = vz::equation_matrix;
using ints = std::vector<std::int32_t>;
using strings = std::vector<std::string>;
using vz::test::screen;
using vz::test::texts;

// The toy system's tables: sets A = {a1, a2} and B = {b1, b2, b3}; variables x(A), y, z(B);
// blocks E_a(A) (rows 1, 2) and E_b(B) (rows 3 to 5); a third block of status "e" between them
// that has no rows when only condensed blocks count.
struct tables {
  std::string stnam = texts({"A", "B"}, 12), stelst = "kk", stel = texts({"a1", "a2", "b1", "b2", "b3"}, 12);
  ints ssz{2, 3}, elad{1, 3};
  std::string vnam = texts({"x", "y", "z"}, 15);
  ints ncomp{2, 1, 3}, vcnind{1, 0, 1}, vcstn{1, 2};
  std::string eqnam = texts({"E_a", "E_gone", "E_b"}, 20), eqstat = "cec";
  ints eqnind{1, 1, 1}, eqstn{1, 2, 2};

  em::set_tables sets(bool available) const {
    em::set_tables s;
    s.stav = s.stelav = available;
    s.mmnst = s.numst = 2;
    s.ssz = ssz;
    s.stelst = vz::text_array(stelst.data(), 1, 2);
    s.elad = elad;
    s.mmel = 5;
    s.stel = vz::text_array(stel.data(), 12, 5);
    return s;
  }
  em::column_tables columns(bool args) const {
    em::column_tables c;
    c.mmnvar = c.nvar = c.mmnvr2 = 3;
    c.vnam = vz::text_array(vnam.data(), 15, 3);
    c.ncomp = ncomp;
    c.endcmp = ncomp;
    c.vcarav = args;
    c.vcnind = vcnind;
    c.dvcstn = 2;
    c.vcstn = vcstn;
    return c;
  }
  em::block_tables blocks(bool available) const {
    em::block_tables b;
    b.eqav = available;
    b.mmneq = b.numeq = 3;
    b.eqnam = vz::text_array(eqnam.data(), 20, 3);
    b.eqnind = eqnind;
    b.eqstat = vz::text_array(eqstat.data(), 1, 3);
    b.useqst = true;
    b.deqstn = 3;
    b.eqstn = eqstn;
    return b;
  }
};

// Row 3 has no entries, row 5 only a zero; column 4 has no entries, column 2 only zeros (a NaN
// counts as not zero, so column 6 is fine).
struct matrix {
  std::vector<float> a{1.0F, 0.0F, 2.0F, 0.0F, 3.0F, 0.0F, std::numeric_limits<float>::quiet_NaN(), 4.0F};
  ints row{1, 2, 2, 4, 4, 5, 1, 2};
  ints col{1, 2, 3, 3, 5, 5, 6, 6};
};

class ZeroRowsColumns : public vz::test::HeaderFileTest {
 protected:
  void SetUp() override {
    HeaderFileTest::SetUp();
    vzmanref::use_vzmanref = false;  // the references of the older form: a fixed text
  }
  struct flags {
    bool rowne = false, rowaez = false, colne = false, colaez = false;
  };
  flags check(std::string_view type, bool named, const matrix& m = {}) {
    const tables t;
    flags f;
    eqrcz2(5, 6, type, static_cast<std::int32_t>(m.a.size()), m.a, m.row, m.col, t.columns(named), t.sets(named),
           t.blocks(named), 7, 8, f.rowne, f.rowaez, f.colne, f.colaez, e);
    return f;
  }
};

TEST_F(ZeroRowsColumns, AnEquationsFileWithRowsNamedAndColumnsByNumber) {
  const flags f = check("eqs", true);
  EXPECT_TRUE(f.rowne && f.rowaez && f.colne && f.colaez);
  const std::string refs = screen({"  [see sections 15.1 and 15.2 of VZD-3]", "  [see sections 15.1 and 15.2 of VZD-3]"});
  const std::string columns_text =
      screen({"  In a simulation, the corresponding components of the", "   relevant variables must be made EXOGENOUS.",
              "", "  Look at a map of the variables (use the program VORKA",
              "   to produce such a map) to see which components of", "   which variables these numbers correspond to."});
  EXPECT_EQ(out(), screen({"", " %% SERIOUS PROBLEM.", "  Each of the following equations has no coefficients shown:",
                           "   E_b(\"b1\")", "  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
                           "   using this Equations file since any LHS Matrix will be", "   structurally singular."}) +
                       refs +
                       screen({"", " %% SERIOUS PROBLEM.", "  In each of the following equations, the",
                               "   only coefficients shown are zero.", "   E_b(\"b1\")", "   E_b(\"b3\")",
                               "  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
                               "   using this Equations file since any LHS Matrix will be",
                               "   numerically singular and may be structurally singular."}) +
                       refs +
                       screen({"", " FOR INFORMATION ONLY", "  Each of the following columns has no coefficients shown.",
                               " 4"}) +
                       columns_text +
                       screen({"", " FOR INFORMATION ONLY", "  In each of the following columns,",
                               "   the only coefficients shown are zero.", " 2, 4"}) +
                       columns_text);
}

// The left-hand side of a step: rows by number (no equation tables), columns named.
TEST_F(ZeroRowsColumns, ALeftHandSideWithRowsByNumberAndColumnsNamed) {
  tables t;
  const matrix m;
  flags f;
  eqrcz2(5, 6, "lhs", static_cast<std::int32_t>(m.a.size()), m.a, m.row, m.col, t.columns(true), t.sets(true),
         t.blocks(false), 7, 8, f.rowne, f.rowaez, f.colne, f.colaez, e);
  EXPECT_TRUE(has(screen({"", " %% SERIOUS PROBLEM.", "  The endogenous part of each of the following equations has ",
                          "   no coefficients shown:", " 3", "  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
                          "   using this closure since the LHS Matrix is", "   structurally singular."})))
      << out();
  EXPECT_TRUE(has(screen({"  Look at a map of the equations (use the program VORKA",
                          "   to produce such a map) to see which equations in",
                          "   your KAVRO Input file these numbers correspond to.",
                          "   (Equation numbers in that map are the same as",
                          "    equation or row numbers in the LHS Matrix.)"})));
  EXPECT_TRUE(has(screen({" 3, 5"})));
  EXPECT_TRUE(has(screen({"", " %% SERIOUS PROBLEM.", "  Each of the following columns in the LHS Matrix has no ",
                          "   coefficients shown.", "   z(\"b1\")", "  This means the LHS Matrix is structurally singular.",
                          "  [See sections 15.1 and 15.2 of VZD-3]"})))
      << out();
  EXPECT_TRUE(has(screen({"   x(\"a2\")", "   z(\"b1\")",
                          "  This means the LHS Matrix is numerically singular, and may be structurally singular."})));
}

TEST_F(ZeroRowsColumns, AFullMatrixReportsNothing) {
  matrix m;
  m.a = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  m.row = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5};
  m.col = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4};
  const flags f = check("eqs", true, m);
  EXPECT_FALSE(f.rowne || f.rowaez || f.colne || f.colaez);
  EXPECT_EQ(out(), "");
}

// Names of columns and rows: a variable with some of its components as columns, and the texts
// without set elements.
TEST_F(ZeroRowsColumns, NamesOfColumnsAndRows) {
  const std::string vnam = texts({"short", "v"}, 15);
  const ints ncomp{2, 12}, endcmp{2, 3}, endlst{3, 7, 9};
  em::column_tables c;
  c.mmnvar = c.nvar = 2;
  c.vnam = vz::text_array(vnam.data(), 15, 2);
  c.ncomp = ncomp;
  c.endcmp = endcmp;
  c.endlst = endlst;
  vz::ftext<256> chr;
  std::int32_t lchar = 0;
  eqdvlh(4, c, em::set_tables{}, chr, lchar, e);
  EXPECT_EQ(chr.trimmed(), "Variable \"v\", component number 7");
  EXPECT_EQ(lchar, 32);
  const tables t;
  vzeqn0(17, false, 2, 2, t.ssz, vz::text_array(t.stelst.data(), 1, 2), t.elad, false, 5,
         vz::text_array(t.stel.data(), 12, 5), false, 3, 3, vz::text_array(t.eqnam.data(), 20, 3), t.eqnind,
         vz::text_array(t.eqstat.data(), 1, 3), true, 3, t.eqstn, chr, lchar, e);
  EXPECT_EQ(chr.trimmed(), "number 17");
  EXPECT_EQ(lchar, 9);
  EXPECT_EQ(exit_code_of([&] { eqdvlh(6, c, em::set_tables{}, chr, lchar, e); }), 4);
  EXPECT_TRUE(has("E-variable number not found"));
}

TEST_F(ZeroRowsColumns, Stops) {
  EXPECT_EQ(exit_code_of([&] { check("rhs", true); }), 4);
  EXPECT_TRUE(has("E-Unexpected type"));
  restart();
  const tables t;
  const matrix m;
  flags f;
  EXPECT_EQ(exit_code_of([&] {
              eqrcz2(5, 6, "eqs", 8, m.a, m.row, m.col, t.columns(true), t.sets(true), t.blocks(true), 6, 8, f.rowne,
                     f.rowaez, f.colne, f.colaez, e);
            }),
            1);
  EXPECT_TRUE(has("DMRWPT too small"));
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Columns of an Equations file listed by number, runs of them as ranges: columns 2 to 4, 9 to 19
// and 21 to 40 have no entries; 7 and 8 only zeros, so that they join the ranges of the second
// list.
TEST_F(ZeroRowsColumns, RunsOfColumnsListedAsRanges) {
  const tables t;
  const std::vector<float> a{1.0F, 2.0F, 3.0F, 0.0F, 0.0F, 4.0F, 5.0F, 6.0F};
  const ints row{1, 2, 3, 4, 4, 5, 5, 4};
  const ints col{1, 5, 6, 7, 8, 20, 1, 1};
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  vz::errmes_t e;
  eqrcz2(5, 40, "eqs", static_cast<std::int32_t>(a.size()), a, row, col, t.columns(false), t.sets(false),
         t.blocks(false), 7, 42, rowne, rowaez, colne, colaez, e);
  EXPECT_FALSE(rowne || rowaez);
  EXPECT_TRUE(colne && colaez);
  const std::string columns_text =
      screen({"  In a simulation, the corresponding components of the", "   relevant variables must be made EXOGENOUS.",
              "", "  Look at a map of the variables (use the program VORKA",
              "   to produce such a map) to see which components of", "   which variables these numbers correspond to."});
  EXPECT_EQ(out(), screen({"", " FOR INFORMATION ONLY", "  Each of the following columns has no coefficients shown.",
                           " 2-4, 9-19, 21-40"}) +
                       columns_text +
                       screen({"", " FOR INFORMATION ONLY", "  In each of the following columns,",
                               "   the only coefficients shown are zero.", " 2-4, 7-19, 21-40"}) +
                       columns_text);
}

}  // namespace VZ_TEST_FILE
}  // namespace
