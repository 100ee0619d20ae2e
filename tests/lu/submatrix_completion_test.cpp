#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lu/new_entry_position.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu_support_model.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/kxkvcom1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using cells = std::set<std::pair<i32, i32>>;  // (row, column)

// Sets I and J of 3 elements and K, 2 elements of I; condensed variables x(I,J) (columns 1..9) and
// y(I) (columns 10..12); condensed blocks E(I,J) (rows 1..9) whose only term is x(i,j), and F(I)
// (rows 10..12) whose term in y runs over K.
class SubmatrixCompletion : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    lu_test::small_model m;
    m.sets = {{"I", {"i1", "i2", "i3"}}, {"J", {"j1", "j2", "j3"}}, {"K", {"i1", "i2"}}};
    m.variables = {{"x", {1, 2}, 'c', 'c'}, {"y", {1}, 'c', 'c'}};
    m.equations = {{"E", {1, 2}, 'c', 'c'}, {"F", {1}, 'c', 'c'}};
    m.install();
    namespace k = kxkvcom1;
    k::eqnsubmat.allocate({vz::fdim(2)}, 1);
    // One submatrix per block: variable, occurrences, start of its argument records.
    k::eqoccinfo.allocate({vz::fdim(6)}, 0);
    const i32 occ[6] = {1, 1, 1, 2, 1, 3};
    for (i32 i = 1; i <= 6; ++i) k::eqoccinfo(i) = occ[i - 1];
    // x(i,j) in E: equation indices 1 and 2 over I and J; y in F: equation index 1 over K.
    k::vcoccinfo.allocate({vz::fdim(3)}, 0);
    k::vcoccsinfo.allocate({vz::fdim(3)}, 0);
    const i32 idx[3] = {1, 2, 1}, set[3] = {1, 2, 3};
    for (i32 i = 1; i <= 3; ++i) {
      k::vcoccinfo(i) = idx[i - 1];
      k::vcoccsinfo(i) = set[i - 1];
    }
    dxinc5::colptr.allocate({vz::fdim(13)}, 0);
  }
  // The LHS in column order in arrays of the given length.
  void put(const cells& c, i32 length) {
    vz::errmes_t e;
    kvmnz::allmnz(kvmnz::len_eqrow() > 0 ? "d" : "p", length, length, e);
    i32 k = 0;
    for (i32 col = 1; col <= 12; ++col) {
      dxinc5::colptr(col) = k + 1;
      for (const auto& [r, cc] : c)
        if (cc == col) {
          ++k;
          kvmnz::eqrow(k) = r;
          kvmnz::eqcol(k) = cc;
          kvmnz::eqcoef(k) = 1.0f;
        }
    }
    dxinc5::colptr(13) = k + 1;
    lhsnz = k;
  }
  cells lhs() const {
    cells c;
    for (i32 col = 1; col <= 12; ++col)
      for (i32 q = dxinc5::colptr(col); q < dxinc5::colptr(col + 1); ++q) {
        EXPECT_EQ(kvmnz::eqcol(q), col);
        c.insert({kvmnz::eqrow(q), col});
      }
    EXPECT_EQ(dxinc5::colptr(13), lhsnz + 1);
    return c;
  }
  void complete(bool transpose, bool& ok) {
    vz::errmes_t e;
    kvsim3sm(600, 2, {1, 2}, {1, 2}, transpose, lhsnz, 99, 99, 99, ok, e);
  }
  i32 lhsnz = 0;
};

TEST_F(SubmatrixCompletion, DiagonalForATermOverTheEquationsIndicesFullOtherwise) {
  const cells start{{1, 1}, {5, 5}, {2, 4}, {10, 10}, {12, 11}, {3, 12}};
  for (bool transpose : {false, true}) {
    put(start, 100);
    bool ok = false;
    clear_output();
    complete(transpose, ok);
    EXPECT_TRUE(ok);
    cells want = start;
    for (i32 d = 1; d <= 9; ++d) want.insert({d, d});  // x(i,j) in E(i,j): the diagonal, not all 81
    for (i32 r = 10; r <= 12; ++r)
      for (i32 c = 10; c <= 12; ++c) want.insert({r, c});  // y over a subset: the whole block
    EXPECT_EQ(lhs(), want) << transpose;
    EXPECT_EQ(lhsnz, static_cast<i32>(want.size()));
    EXPECT_NE(out().find("[New submatrix is of size 9 by 9.]"), std::string::npos) << out();
    EXPECT_NE(out().find("[Set AllArgsOk false due to arg number 1, so not SpecialCase.]"), std::string::npos);
    EXPECT_NE(out().find("NumberNewEntries2=14"), std::string::npos);  // 7 + 7
    // The added entries are zeros; the ones there before keep their values.
    for (i32 q = 1; q <= lhsnz; ++q)
      EXPECT_EQ(kvmnz::eqcoef(q), start.count({kvmnz::eqrow(q), kvmnz::eqcol(q)}) ? 1.0f : 0.0f) << q;
  }
}

TEST_F(SubmatrixCompletion, EntriesThatDoNotFitStopTheAdding) {
  const cells start{{1, 1}, {5, 5}};
  put(start, 5);  // room for three more
  bool ok = true;
  complete(false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lhsnz, 5);
  EXPECT_NE(out().find("SpecialCase1. Setting StoredSubmatEntriesOk false. ThisEqCoefPos=6, MaxEqCoefPosUse=99."),
            std::string::npos)
      << out();
  const cells c = lhs();
  EXPECT_EQ(c.size(), 5u);
}

// ---- The position of a new entry ----

class NewEntryPosition : public vz::test::VzTest {};

TEST_F(NewEntryPosition, BelowInAndAboveTheBlockOfItsRow) {
  // Blocks of the permuted matrix: 1..2 (triangular), 3..5, 6; tables from position 2T+1 = 13.
  const i32 t = 6, bs = 13;
  dxinc5::iww.allocate({vz::fdim(9 * t)}, 0);
  const i32 first[6] = {-1, -1, 3, 3, 3, 6}, last[6] = {2, 2, 5, 5, 5, 6}, block[6] = {1, 1, 2, 2, 2, 3},
            size[6] = {2, 2, 3, 3, 3, 1};
  for (i32 r = 1; r <= t; ++r) {
    dxinc5::iww(bs + r) = first[r - 1];
    dxinc5::iww(bs + t + r) = last[r - 1];
    dxinc5::iww(bs + 2 * t + r) = block[r - 1];
    dxinc5::iww(bs + 3 * t + r) = size[r - 1];
  }
  struct Case {
    i32 row, col;
    const char* pos;
    i32 number, size;
  } cases[] = {{4, 3, "in", 2, 3}, {4, 2, "below", -1, -1}, {4, 6, "above", -1, -1}, {2, 1, "in", 1, 2},
               {6, 6, "in", 3, 1},  {1, 5, "above", -1, -1}, {6, 5, "below", -1, -1}};
  for (const auto& c : cases) {
    vz::ftext<20> pos;
    i32 number = 0, sz = 0;
    vz::errmes_t e;
    kvsim3pm2(c.row, c.col, t, bs, pos, number, sz, e);
    EXPECT_EQ(pos.trimmed(), c.pos) << c.row << "," << c.col;
    EXPECT_EQ(number, c.number) << c.row << "," << c.col;
    EXPECT_EQ(sz, c.size) << c.row << "," << c.col;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
