// The Equations file of a pass: the toy system's nonzeros, collected in no particular order,
// ordered into compressed-column form, written in both write types and read back by the reader the
// step solve drivers use, identical; a row without entries reported by name and the file kept;
// the file written only once in a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "equations/equations_file_readers.hpp"
#include "equations/equations_support.hpp"
#include "equations/toy_system.hpp"
#include "headerarray/ha_4b.hpp"
#include "simulation/equation_system.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace em = vz::equation_matrix;
using ints = std::vector<std::int32_t>;
using vz::test::texts;
using vz::test::toy_system;

// The toy system's entries as triples (value, row, column), in an order unlike either sort's.
struct triples {
  std::vector<float> a;
  ints row, col;
};
triples scrambled(const toy_system& t) {
  triples out;
  for (std::int32_t j = 1; j <= static_cast<std::int32_t>(t.cptr.size()); ++j) {
    const std::int32_t end = j < static_cast<std::int32_t>(t.cptr.size()) ? t.cptr[static_cast<std::size_t>(j)]
                                                                          : static_cast<std::int32_t>(t.nonz.size()) + 1;
    for (std::int32_t k = t.cptr[static_cast<std::size_t>(j - 1)]; k < end; ++k) {
      out.a.push_back(t.nonz[static_cast<std::size_t>(k - 1)]);
      out.row.push_back(t.rpos[static_cast<std::size_t>(k - 1)]);
      out.col.push_back(j);
    }
  }
  std::reverse(out.a.begin(), out.a.end());
  std::reverse(out.row.begin(), out.row.end());
  std::reverse(out.col.begin(), out.col.end());
  std::rotate(out.a.begin(), out.a.begin() + 4, out.a.end());
  std::rotate(out.row.begin(), out.row.begin() + 4, out.row.end());
  std::rotate(out.col.begin(), out.col.begin() + 4, out.col.end());
  return out;
}

// Each column's (row, value) pairs, in row order: the system whatever order a column's entries
// stand in.
using columns = std::vector<std::vector<std::pair<std::int32_t, float>>>;
columns by_column(const std::vector<float>& a, const ints& irn, const ints& cptr, std::int32_t ncol) {
  columns c(static_cast<std::size_t>(ncol));
  for (std::int32_t j = 0; j < ncol; ++j) {
    for (std::int32_t k = cptr[static_cast<std::size_t>(j)]; k < cptr[static_cast<std::size_t>(j + 1)]; ++k)
      c[static_cast<std::size_t>(j)].emplace_back(irn[static_cast<std::size_t>(k - 1)], a[static_cast<std::size_t>(k - 1)]);
    std::sort(c[static_cast<std::size_t>(j)].begin(), c[static_cast<std::size_t>(j)].end());
  }
  return c;
}

class EquationSystem : public vz::test::HeaderFileTest {
 protected:
  // The toy system's sets and blocks for the report.
  std::string stelst = "kk", stel = texts({"a1", "a2", "b1", "b2", "b3"}, 12), eqnam = texts({"E_a", "E_b"}, 20),
              eqstat = "cc", cvcnam = texts({"x", "y", "z"}, 15);
  const toy_system toy;

  em::set_tables sets() const {
    em::set_tables s;
    s.stav = s.stelav = true;
    s.mmnst = s.numst = 2;
    s.ssz = toy.ssz;
    s.stelst = vz::text_array(stelst.data(), 1, 2);
    s.elad = toy.elad;
    s.mmel = 5;
    s.stel = vz::text_array(stel.data(), 12, 5);
    return s;
  }
  em::block_tables blocks() const {
    em::block_tables b;
    b.eqav = true;
    b.mmneq = b.numeq = 2;
    b.eqnam = vz::text_array(eqnam.data(), 20, 2);
    b.eqnind = toy.eqnind;
    b.eqstat = vz::text_array(eqstat.data(), 1, 2);
    b.deqstn = 2;
    b.eqstn = toy.eqstn;
    return b;
  }
  // kvoreq on the triples, the file on path when svef; the arrays afterwards.
  struct ordered {
    triples m;
    ints rowptr, colptr;
    bool kpeqs = false;
  };
  ordered order(triples m, bool svef, const std::string& path = "", const std::string& wt = "ha") {
    std::int32_t u = 0;
    if (svef) {
      u = create(path);
      vzbas1_variables::programeqfilewritetype = wt;
      vz::ftext<2> t = wt;
      vzflwt("wr", u, t, e);
    }
    ordered o;
    o.rowptr.assign(7, 0);
    o.colptr.assign(8, 0);
    const auto nnz = static_cast<std::int32_t>(m.a.size());
    kvoreq(u, 3, vz::text_array(cvcnam.data(), 15, 3), toy.ncp, sets(), blocks(), 5, 6, nnz, nnz, m.a, m.row, m.col,
           svef, "toy program", 7, o.rowptr, 8, o.colptr, "toy", 3, "A toy system", o.kpeqs, e);
    if (svef) close(u);
    o.m = std::move(m);
    return o;
  }
};

TEST_F(EquationSystem, OrderedWrittenAndReadBackIdenticalInBothWriteTypes) {
  const columns expected = by_column(toy.nonz, toy.rpos, [&] {
    ints c = toy.cptr;
    c.push_back(10);
    return c;
  }(), 6);
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    restart();
    clear_output();
    const ordered o = order(scrambled(toy), true, "toy." + wt, wt);
    EXPECT_TRUE(o.kpeqs);
    // In memory: column order, valid rows and columns, both sets of starts closed at 10.
    EXPECT_EQ(o.colptr, (ints{1, 3, 4, 7, 7, 8, 10, 0}));
    EXPECT_EQ(o.rowptr, (ints{1, 3, 5, 7, 8, 10, 0}));
    EXPECT_EQ(o.m.col, (ints{1, 1, 2, 3, 3, 3, 5, 6, 6}));
    EXPECT_EQ(by_column(o.m.a, o.m.row, o.colptr, 6), expected);
    EXPECT_TRUE(has(" (Writing the Equations file.)"));
    EXPECT_TRUE(has(" \n In the coefficient matrix for all the equations\n  total number of rows is 5,\n"
                    "  total number of columns is 6, and\n  total number of nonzero entries is 9.\n"))
        << out();
    // Column 4 has no entries: for information only.
    EXPECT_TRUE(has("  FOR INFORMATION ONLY\n   Each of the following columns has no coefficients shown.\n  4\n"));
    EXPECT_TRUE(has(" (Equations file is 'toy." + wt + "'.)"));
    // Read back: the same arrays.
    const std::int32_t u = open_old("toy." + wt);
    vz::ftext<8> model;
    vz::ftext<60> modeli;
    std::vector<vz::ftext<15>> var(3);
    ints ncomp(3), irn(9), colptr(7);
    std::vector<float> a(9);
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    rdeq4(u, 3, "NUMCVC", 5, "MMNROW", 9, "MMNZ1", 9, "MMNZ", 7, "MMNCOL", model, versio, modeli, nvar, var, ncomp, nequat,
          totnz, a, irn, totnum, colptr, e);
    close(u);
    EXPECT_EQ(a, o.m.a);
    EXPECT_EQ(irn, o.m.row);
    EXPECT_EQ(colptr, ints(o.colptr.begin(), o.colptr.begin() + 7));
    EXPECT_EQ(ncomp, toy.ncp);
    EXPECT_EQ(model, "toy");
    EXPECT_EQ(nequat, 5);
  }
}

// Without the Equations file the same matrix is reported and ordered, and nothing stops.
TEST_F(EquationSystem, WithoutTheFileOnlyReportedAndOrdered) {
  triples m = scrambled(toy);
  for (std::size_t k = 0; k < m.row.size(); ++k)
    if (m.row[k] == 3) m.row[k] = 4;  // row 3 (E_b at b1) left without entries
  const ordered o = order(m, false);
  EXPECT_FALSE(o.kpeqs);
  EXPECT_FALSE(has("Writing the Equations file"));
  EXPECT_TRUE(has("   Each of the following equations has no coefficients shown:\n    E_b(\"b1\")\n"));
  EXPECT_EQ(o.rowptr, (ints{1, 3, 5, 5, 8, 10, 0}));
}

// A row without entries: reported by its block and element, the file written and kept, then the
// stop.
TEST_F(EquationSystem, AnEmptyRowStopsWithTheFileKept) {
  triples m = scrambled(toy);
  for (std::size_t k = 0; k < m.row.size(); ++k)
    if (m.row[k] == 3) m.row[k] = 4;
  ordered o;
  std::int32_t u = create("zero.eq4");
  vz::ftext<2> t = "ha";
  vzflwt("wr", u, t, e);
  o.rowptr.assign(7, 0);
  o.colptr.assign(8, 0);
  EXPECT_EQ(exit_code_of([&] {
              kvoreq(u, 3, vz::text_array(cvcnam.data(), 15, 3), toy.ncp, sets(), blocks(), 5, 6, 9, 9, m.a, m.row,
                     m.col, true, "toy", 7, o.rowptr, 8, o.colptr, "toy", 3, "A toy system", o.kpeqs, e);
            }),
            1);
  EXPECT_TRUE(o.kpeqs);
  EXPECT_TRUE(std::filesystem::exists(dir() / "zero.eq4"));
  const std::size_t report = out().find("    E_b(\"b1\")");
  const std::size_t kept = out().find("  However the Equations file will be kept to assist you in");
  ASSERT_NE(report, std::string::npos) << out();
  ASSERT_NE(kept, std::string::npos);
  EXPECT_LT(report, kept);
  EXPECT_TRUE(has(" (Equations file is 'zero.eq4'.)"));
  EXPECT_TRUE(has("E-One row is zero"));
}

// A second Equations file in one run stops before anything is printed.
TEST_F(EquationSystem, WrittenOnceInARun) {
  order(scrambled(toy), true, "one.eq4");
  clear_output();
  EXPECT_EQ(exit_code_of([&] { order(scrambled(toy), true, "two.eq4"); }), 4);
  EXPECT_EQ(out().find("Writing the Equations file"), std::string::npos);
  EXPECT_TRUE(has("E-Equations file written twice"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
