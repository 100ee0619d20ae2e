#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "lu/ma28_reuse.hpp"
#include "lu/singular_lhs.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {static_cast<std::int64_t>(std::max<std::size_t>(v.size(), 1))});
}
template <class T>
vz::fview<const T> cview(const std::vector<T>& v) {
  return vz::fview<const T>(v.data(), {static_cast<std::int64_t>(std::max<std::size_t>(v.size(), 1))});
}

// A 4 x 4 left-hand side by columns: column 1 rows 1, 2; column 2 rows 2, 2 (two entries of row 2
// next to each other), 3; column 3 row 4; column 4 rows 1, 4. Row 3 is also listed in some cases.
class SingularLhs : public vz::test::VzTest {
 protected:
  static constexpr i32 u = 62;
  fvec coef{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  ivec row{1, 2, 2, 2, 3, 4, 1, 4};
  ivec col = ivec(8, 0);
  ivec colptr{1, 3, 6, 7};
  fvec rhs{10.0f, 20.0f, 30.0f, 40.0f};
  i32 lhsnz = 8;
  std::vector<vz::ftext<128>> eqs, vars;

  void modify(const ivec& rowno, const ivec& colno, i32 mmnz) {
    vz::ha::test::open_har(u, "run.sl4");
    vz::errmes_t e;
    const i32 nprob = static_cast<i32>(rowno.size());
    eqs.assign(std::max<std::size_t>(rowno.size(), 1), vz::ftext<128>());
    vars = eqs;
    for (i32 j = 0; j < nprob; ++j) {
      eqs[static_cast<std::size_t>(j)] = "equation of row " + std::to_string(rowno[static_cast<std::size_t>(j)]);
      vars[static_cast<std::size_t>(j)] = "variable " + std::to_string(j + 1);
    }
    coef.resize(static_cast<std::size_t>(mmnz));
    row.resize(static_cast<std::size_t>(mmnz));
    col.resize(static_cast<std::size_t>(mmnz));
    kvsing(mmnz, view(coef), view(row), view(col), u, 4, view(rhs), 0.0f, lhsnz, vz::text_array(eqs),
           vz::text_array(vars), cview(colptr), nprob, cview(rowno), cview(colno), e);
    vz::ha::test::close_har(u);
  }
  std::vector<std::array<float, 3>> entries() const {
    std::vector<std::array<float, 3>> v;
    for (i32 k = 0; k < lhsnz; ++k)
      v.push_back({coef[static_cast<std::size_t>(k)], static_cast<float>(row[static_cast<std::size_t>(k)]),
                   static_cast<float>(col[static_cast<std::size_t>(k)])});
    return v;
  }
};

TEST_F(SingularLhs, ListedRowsAreReplacedByOneEntryEach) {
  // Row 2 (three entries, two of them next to each other) fixes variable 3; row 3 fixes variable 1.
  modify({2, 3}, {0, 3, 1, 0}, 8);
  const std::vector<std::array<float, 3>> want{
      {1.0f, 1.0f, 1.0f}, {6.0f, 4.0f, 3.0f}, {7.0f, 1.0f, 4.0f}, {8.0f, 4.0f, 4.0f}, {1.0f, 2.0f, 3.0f},
      {1.0f, 3.0f, 1.0f}};
  EXPECT_EQ(entries(), want);
  EXPECT_EQ(rhs, (fvec{10.0f, 0.0f, 0.0f, 40.0f}));
  // The altered equations and variables on the Solution file.
  vz::ha::test::open_har(u, "run.sl4", true);
  std::string text(2 * 128, '#');
  i32 ns = -1, cl = -1;
  vz::ftext<70> ln;
  vz::errmes_t e;
  getcvn(u, "STSE", vz::text_array_ref(text.data(), 128, 2), 2, 1, ns, cl, ln, e);
  EXPECT_EQ(ns, 2);
  EXPECT_EQ(std::string(vz::trim_right(text.substr(0, 128))), "equation of row 2");
  EXPECT_EQ(std::string(ln.trimmed()), "Altered equations");
  getcvn(u, "STSV", vz::text_array_ref(text.data(), 128, 2), 2, 1, ns, cl, ln, e);
  EXPECT_EQ(std::string(vz::trim_right(text.substr(128, 128))), "variable 2");
  EXPECT_EQ(std::string(ln.trimmed()), "Altered variables");
}

TEST_F(SingularLhs, NoRowsOrAnEmptyRowAndTheCapacity) {
  modify({}, {0, 0, 0, 0}, 8);
  EXPECT_EQ(lhsnz, 8);
  EXPECT_EQ(col, (ivec{1, 1, 2, 2, 2, 3, 4, 4}));  // rebuilt from the column starts
  vz::state::reset_all();
  // Row 3 has one entry: 7 remain, and the replacement fills the 8 places exactly.
  lhsnz = 8;
  modify({3}, {0, 0, 1, 0}, 8);
  EXPECT_EQ(lhsnz, 8);
  EXPECT_EQ(entries().back(), (std::array<float, 3>{1.0f, 3.0f, 1.0f}));
  EXPECT_EQ(rhs[2], 0.0f);
}

TEST_F(SingularLhs, TooLittleRoomStops) {
  // Only the first five entries (columns 3 and 4 empty): row 4 has none, so its replacement
  // needs a sixth place.
  lhsnz = 5;
  colptr = {1, 3, 6, 6};
  EXPECT_EQ(exit_code_of([&] { modify({4}, {0, 0, 0, 1}, 5); }), 1);
  EXPECT_NE(out().find("E-MMNZ not large enough to modify equations"), std::string::npos);
}

// ---- Reuse of MA28 factors kept on the pivot work file ----

class Ma28Reuse : public vz::test::VzTest {
 protected:
  static constexpr i32 u = 63;
  // "PIV2", then the MA28 group: its name, a prefix with IDISP(1), and a factor array of n values.
  void pivot_file(std::string_view thead, i32 n) {
    vz::io::open_spec how;
    how.file = "pivots.wk";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(u, how), 0);
    vz::io::write_record(u, "PIV1", 4);
    vz::io::write_record(u, "PIV2", 4);
    vz::io::write_record(u, vz::ftext<4>(thead).data(), 4);
    vz::io::begin_write_record(u);
    vz::io::write_item(u, "    ", 4);
    const i32 idisp1 = 17;
    vz::io::write_item(u, &idisp1, 4);
    vz::io::end_write_record(u);
    const fvec factors(static_cast<std::size_t>(n), 1.5f);
    vz::errmes_t e;
    wr1r1b(u, n, factors.data(), 1, n, 8000, "    ", e);
  }
  bool need_analysis(i32 kstepa, i32 kmstsl, i32 lhscst, std::array<i32, 2>& idisp, i32& n2) {
    bool nd28a = false;
    vz::errmes_t e;
    kvsim4(kstepa, kmstsl, true, true, u, lhscst, nd28a, idisp, n2, "PIV2", e);
    return nd28a;
  }
};

TEST_F(Ma28Reuse, TheStoredFactorsMustEndBeforeThisStepsMatrix) {
  std::array<i32, 2> idisp{};
  i32 n2 = 0;
  // First step of the first calculation: an analysis without looking at the file.
  EXPECT_TRUE(need_analysis(1, 1, 100, idisp, n2));
  EXPECT_EQ(idisp[0], 0);
  pivot_file("MA28", 99);
  EXPECT_FALSE(need_analysis(2, 1, 100, idisp, n2));
  EXPECT_EQ(idisp, (std::array<i32, 2>{17, 99}));
  EXPECT_EQ(n2, 99);
  EXPECT_TRUE(need_analysis(1, 2, 99, idisp, n2));
  bool nd28a = false;
  vz::errmes_t e;
  kvsim4(2, 1, false, true, u, 100, nd28a, idisp, n2, "PIV2", e);
  EXPECT_TRUE(nd28a);
}

TEST_F(Ma28Reuse, AGroupOfAnotherKindOrNoneStops) {
  pivot_file("MA48", 5);
  std::array<i32, 2> idisp{};
  i32 n2 = 0;
  EXPECT_NE(exit_code_of([&] { need_analysis(2, 1, 10, idisp, n2); }), 0);
  EXPECT_NE(out().find("POSITION: 928"), std::string::npos) << out();
  vz::state::reset_all();
  clear_output();
  pivot_file("MA28", 5);
  bool nd28a = false;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { kvsim4(2, 1, true, true, u, 10, nd28a, idisp, n2, "PIV3", e); }), 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
