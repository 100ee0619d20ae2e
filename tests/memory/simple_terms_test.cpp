// Simple terms: their description records as the model kit writes them (the tiny model's terms)
// and as built here for every loop shape and type, the entries they give, the records they
// consume, their refusals; and the position helpers and record counts beside them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "aux_files.hpp"
#include "core/io_runtime.hpp"
#include "descriptions.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/model_report.hpp"
#include "memory/simple_terms.hpp"
#include "memory_test.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "support/model_tables.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::MemoryTest;
using triple = std::tuple<std::int32_t, std::int32_t, float>;  // row, column, value

// The description of one simple term, written as the Auxiliary Statement file holds it.
struct term {
  char sign = '+';
  std::string type = "cf";
  std::string constant;
  std::vector<std::int32_t> loops;  // set of each loop, the equation's first (outermost first)
  std::int32_t neqall = 0;
  std::int32_t vnum = 1;
  std::vector<std::int32_t> vipos;
  std::int32_t csno = 0;
  std::vector<std::int32_t> cipos;
  std::int32_t nall = -1;  // -1: the number of loops
};

struct record {
  std::string b = "    ";
  record& i4(std::int32_t v) {
    char t[4];
    std::memcpy(t, &v, 4);
    b.append(t, 4);
    return *this;
  }
  record& text(std::string t, std::size_t n) {
    t.resize(n, ' ');
    b += t;
    return *this;
  }
};

class SimpleTerms : public MemoryTest {
 protected:
  static constexpr std::int32_t unit = 63;
  std::int32_t strhnz = 0;
  // Values of the coefficients: V(c,r) = 10 c + r over COM x REG (real), I(r) = r - 5 over REG
  // (integer), D(r,c) = r + c / 8 over REG x COM (double).
  std::vector<float> v;
  std::vector<std::int32_t> iv;
  std::vector<double> dv;

  // Sets REG (3), COM (2), BIG (6); variables x(COM,REG), y(REG), z, w(BIG); coefficients V, I, D.
  void tables() {
    using namespace kxkvcom1;
    allst("p", 3, e);
    numst = 3;
    ssz(1) = 3, ssz(2) = 2, ssz(3) = 6;
    allvc(4, e);
    numvc = 4;
    const std::vector<std::vector<std::int32_t>> vargs{{2, 1}, {1}, {}, {3}};
    vcstn.allocate({vz::fdim(5)});
    std::int32_t p = 0;
    for (std::int32_t k = 1; k <= 4; ++k) {
      vcnam(k) = std::string(1, "xyzw"[k - 1]);
      vcnind(k) = static_cast<std::int32_t>(vargs[k - 1].size());
      vcstnp(k) = p + 1;
      for (std::int32_t j = 1; j <= 7; ++j) vcdim(k, j) = 1;
      for (std::size_t j = 0; j < vargs[k - 1].size(); ++j) {
        vcstn(++p) = vargs[k - 1][j];
        vcdim(k, static_cast<std::int32_t>(j) + 1) = ssz(vargs[k - 1][j]);
      }
    }
    allcs(3, e);
    numcs = 3;
    csnind(1) = 2, csnind(2) = 1, csnind(3) = 2;
    ceqrinfo.allocate({vz::fdim(4), vz::fdim(4)}, 0.0F);
    kvmnz::allmnz2("p", 100, 100, 100, e);
    for (std::int32_t r = 1; r <= 3; ++r)
      for (std::int32_t c = 1; c <= 2; ++c) v.push_back(static_cast<float>(10 * c + r));
    // V is stored first index fastest: (c, r) at c - 1 + 2 (r - 1); the loop above fills r outer.
    for (std::int32_t r = 1; r <= 3; ++r) iv.push_back(r - 5);
    for (std::int32_t c = 1; c <= 2; ++c)
      for (std::int32_t r = 1; r <= 3; ++r) dv.push_back(r + c / 8.0);
  }
  void open_terms(const std::vector<term>& terms) {
    vz::io::open_spec how;
    how.file = "terms.axs";
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    ASSERT_EQ(vz::io::open(unit, how), 0);
    for (const term& t : terms) {
      record d;
      d.text(std::string(1, t.sign), 1).text(t.type, 2).i4(static_cast<std::int32_t>(t.constant.size()));
      d.text(t.constant, 20).i4(1).i4(t.neqall).i4(static_cast<std::int32_t>(t.loops.size()) - t.neqall);
      d.i4(t.nall >= 0 ? t.nall : static_cast<std::int32_t>(t.loops.size()));
      for (const std::int32_t s : t.loops) d.i4(s);
      d.i4(t.vnum);
      for (const std::int32_t p : t.vipos) d.i4(p);
      d.i4(t.csno).i4(2).i4(3);
      ASSERT_EQ(vz::io::write_record(unit, d.b.data(), d.b.size()), 0);
      if (t.type == "cf") {
        record c;
        for (const std::int32_t p : t.cipos) c.i4(p);
        ASSERT_EQ(vz::io::write_record(unit, c.b.data(), c.b.size()), 0);
      }
    }
    vz::io::rewind(unit);
  }
  term_values values_of(std::int32_t csno) const {
    term_values t;
    if (csno == 1) {
      t.usesingle = true, t.singlearr = v.data(), t.sizesinglearray = 6, t.dimarray[0] = 2, t.dimarray[1] = 3;
    } else if (csno == 2) {
      t.useint = true, t.intarr = iv.data(), t.sizeintarray = 3, t.dimarray[0] = 3;
    } else if (csno == 3) {
      t.usedouble = true, t.doublearr = dv.data(), t.sizedoublearray = 6, t.dimarray[0] = 3, t.dimarray[1] = 2;
    }
    return t;
  }
  // The next term of the file, after 10 rows and 20 columns, the whole matrix collected.
  void next(std::int32_t csno, bool doeq = true, char needsm = 'y', bool svef = true, bool kzc = false) {
    kvcsm2(doeq, unit, 1, needsm, false, 10, 20, 0, values_of(csno), kzc, false, svef, false, strhnz, false, 0, e);
  }
  static std::vector<triple> taken() {
    std::vector<triple> t;
    for (std::int32_t k = 1; k <= kvmnz::eqnz; ++k) t.emplace_back(kvmnz::eqrow(k), kvmnz::eqcol(k), kvmnz::eqcoef(k));
    kvmnz::eqnz = 0;
    return t;
  }
};

TEST_F(SimpleTerms, EveryLoopShapeAndType) {
  tables();
  struct Case {
    const char* name;
    term t;
    std::vector<triple> want;
  };
  std::vector<Case> cases;
  {
    // - 1.0 y(r) over REG: -1 at (10 + r, 20 + r).
    Case c{"constant, one loop", {'-', "rc", "1.0", {1}, 1, 2, {1}, 0, {}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r) c.want.emplace_back(10 + r, 20 + r, -1.0F);
    cases.push_back(c);
  }
  {
    // SUM(c, COM, V(c,r) x(c,r)) over REG: two entries a row, in the order of c.
    Case c{"coefficient summed over an extra index", {'+', "cf", "", {1, 2}, 1, 1, {2, 1}, 1, {2, 1}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r)
      for (std::int32_t k = 1; k <= 2; ++k) c.want.emplace_back(10 + r, 20 + k + 2 * (r - 1), static_cast<float>(10 * k + r));
    cases.push_back(c);
  }
  {
    // 2.5 w("element 5") over REG: the fixed element in every row.
    Case c{"a fixed argument", {'+', "rc", "2.5", {1}, 1, 4, {-5}, 0, {}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r) c.want.emplace_back(10 + r, 25, 2.5F);
    cases.push_back(c);
  }
  {
    // V(c,r) x(c,r) over (COM, REG): the loops run REG outer, COM inner, so rows are first index fastest.
    Case c{"two equation loops", {'+', "cf", "", {1, 2}, 2, 1, {2, 1}, 1, {2, 1}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r)
      for (std::int32_t k = 1; k <= 2; ++k)
        c.want.emplace_back(10 + k + 2 * (r - 1), 20 + k + 2 * (r - 1), static_cast<float>(10 * k + r));
    cases.push_back(c);
  }
  {
    // - I(r) y(r): integer values.
    Case c{"integer coefficient, minus", {'-', "cf", "", {1}, 1, 2, {1}, 2, {1}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r) c.want.emplace_back(10 + r, 20 + r, static_cast<float>(5 - r));
    cases.push_back(c);
  }
  {
    // D(r,c) x(c,r) over (COM, REG): double values taken in single precision.
    Case c{"double coefficient", {'+', "cf", "", {1, 2}, 2, 1, {2, 1}, 3, {1, 2}}, {}};
    for (std::int32_t r = 1; r <= 3; ++r)
      for (std::int32_t k = 1; k <= 2; ++k)
        c.want.emplace_back(10 + k + 2 * (r - 1), 20 + k + 2 * (r - 1), static_cast<float>(r + k / 8.0));
    cases.push_back(c);
  }
  {
    // 3 z: no loop, one row and one entry.
    Case c{"scalar equation and variable", {'+', "rc", "3", {}, 0, 3, {}, 0, {}}, {{11, 21, 3.0F}}};
    cases.push_back(c);
  }
  std::vector<term> terms;
  for (const Case& c : cases) terms.push_back(c.t);
  open_terms(terms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    next(c.t.csno);
    EXPECT_EQ(taken(), c.want);
  }
  EXPECT_EQ(kxkvcom1::ceqrinfo(2, 3), 1.0F);  // the last term's count in its cell
}

// SUM(c, COM, W(r,c) x(r,c)) over REG with 1100 regions and 5 commodities, W's regions fastest:
// a row's values lie 1100 apart, rows' values side by side (the rows are read a block at a time,
// more than one block here).
// Every row's entries in the order of c, zeros left out unless kept, each row once.
TEST_F(SimpleTerms, ASumOverAnIndexThatStepsThroughItsCoefficientGivesEveryRowInOrder) {
  using namespace kxkvcom1;
  constexpr std::int32_t nreg = 1100, ncom = 5;
  allst("p", 2, e);
  numst = 2;
  ssz(1) = nreg, ssz(2) = ncom;
  allvc(1, e);
  numvc = 1;
  vcstn.allocate({vz::fdim(2)});
  vcnam(1) = "x";
  vcnind(1) = 2;
  vcstnp(1) = 1;
  for (std::int32_t j = 1; j <= 7; ++j) vcdim(1, j) = 1;
  vcstn(1) = 1, vcstn(2) = 2;
  vcdim(1, 1) = nreg, vcdim(1, 2) = ncom;
  allcs(1, e);
  numcs = 1;
  csnind(1) = 2;
  ceqrinfo.allocate({vz::fdim(4), vz::fdim(4)}, 0.0F);
  kvmnz::allmnz2("p", nreg * ncom, nreg * ncom, nreg * ncom, e);
  const auto w = [](std::int32_t r, std::int32_t c) {
    return (r * 7 + c) % 4 == 0 ? 0.0F : static_cast<float>(r + 100 * c);
  };
  std::vector<float> values;
  for (std::int32_t c = 1; c <= ncom; ++c)
    for (std::int32_t r = 1; r <= nreg; ++r) values.push_back(w(r, c));
  term_values t;
  t.usesingle = true, t.singlearr = values.data(), t.sizesinglearray = nreg * ncom;
  t.dimarray[0] = nreg, t.dimarray[1] = ncom;
  const term sum{'-', "cf", "", {1, 2}, 1, 1, {1, 2}, 1, {1, 2}};
  open_terms({sum, sum});
  for (const bool kzc : {false, true}) {
    SCOPED_TRACE(kzc ? "zeros kept" : "zeros left out");
    std::vector<triple> want;
    for (std::int32_t r = 1; r <= nreg; ++r)
      for (std::int32_t c = 1; c <= ncom; ++c)
        if (kzc || w(r, c) != 0.0F) want.emplace_back(10 + r, 20 + r + nreg * (c - 1), -w(r, c));
    kvcsm2(true, unit, 1, 'y', false, 10, 20, 0, t, kzc, false, true, false, strhnz, false, 0, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(taken(), want);
    EXPECT_EQ(kxkvcom1::ceqrinfo(2, 3), static_cast<float>(want.size()));
  }
}

// A term not needed in this pass, or in an equation not worked out, still consumes its records:
// the next term is read right.
TEST_F(SimpleTerms, RecordsConsumedWhenNotWorkedOut) {
  tables();
  const term with_coefficient{'+', "cf", "", {1, 2}, 1, 1, {2, 1}, 1, {2, 1}};
  const term constant{'-', "rc", "1.0", {1}, 1, 2, {1}, 0, {}};
  open_terms({with_coefficient, constant, with_coefficient, constant});
  next(1, true, 'n');
  next(0, true, 'n');
  next(1, false);
  EXPECT_TRUE(taken().empty());
  next(0);
  EXPECT_EQ(taken(), (std::vector<triple>{{11, 21, -1.0F}, {12, 22, -1.0F}, {13, 23, -1.0F}}));
}

TEST_F(SimpleTerms, RefusedDescriptions) {
  tables();
  struct Case {
    const char* name;
    term t;
    const char* message;
  };
  const std::vector<Case> cases{
      {"another type", {'+', "xx", "1", {1}, 1, 2, {1}, 0, {}}, "E-Unexpected TYPE: xx"},
      {"loop counts that do not add up", {'+', "rc", "1", {1}, 1, 2, {1}, 0, {}, 2}, "E-NALL problem"},
      {"more than 8 loops", {'+', "rc", "1", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, 2, {1}, 0, {}}, "E-MMALL too small"},
      {"a constant that is no number", {'+', "rc", "abc", {1}, 1, 2, {1}, 0, {}}, "E-Conversion to real failed"},
      {"another sign", {'*', "rc", "1", {1}, 1, 2, {1}, 0, {}}, "E-Unexpected SIGN"},
      {"a loop that is not there", {'+', "rc", "1", {1}, 1, 2, {3}, 0, {}}, "E-Auxiliary Statement file not consistent"},
      // y over REG (3 elements): a fixed element 4, and a loop over BIG (6 elements).
      {"a fixed element beyond the variable's set", {'+', "rc", "1", {1}, 1, 2, {-4}, 0, {}},
       "E-Auxiliary Statement file not consistent"},
      {"a loop larger than the variable's set", {'+', "rc", "1", {3}, 1, 2, {1}, 0, {}},
       "E-Auxiliary Statement file not consistent"},
      // V(3, r): the third element of COM (2 elements) is beyond V's values at the last region.
      {"a coefficient position beyond its values", {'+', "cf", "", {1}, 1, 2, {1}, 1, {-3, 1}},
       "E-Auxiliary Statement file not consistent"},
      // A fixed element whose number has no 4-byte negative.
      {"the lowest 4-byte number as the variable's position", {'+', "rc", "1", {1}, 1, 2, {INT32_MIN}, 0, {}},
       "E-Auxiliary Statement file not consistent"},
      {"the lowest 4-byte number as a coefficient position", {'+', "cf", "", {1}, 1, 2, {1}, 1, {INT32_MIN, 1}},
       "E-Auxiliary Statement file not consistent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::io::close(unit);
    open_terms({c.t});
    clear_output();
    // A description the file cannot hold is a damaged file: a user error that names the file.
    EXPECT_EQ(exit_code_of([&] { next(c.t.csno); }), 1);
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_TRUE(said("on the Auxiliary Statement file")) << out();
  }
  clear_output();
  EXPECT_EQ(exit_code_of([&] {
              kvcsm2(true, unit, 1, 'y', false, 0, 0, 0, values_of(0), false, true, true, true, strhnz, false, 0, e);
            }),
            4);
  EXPECT_TRUE(said("E-STRHS/NDEWK problem")) << out();
  // The end of the file.
  vz::io::close(unit);
  open_terms({});
  clear_output();
  EXPECT_NE(exit_code_of([&] { next(0); }), 0);
  EXPECT_TRUE(said("end of file reached")) << out();
}

// With the closure applied, a shocked entry goes to the right-hand side; with zero entries kept a
// shocked entry of value 0 is counted too (it adds nothing).
TEST_F(SimpleTerms, ClosureAppliedAndTheCounts) {
  tables();
  dxinc5::mmsbt = 0;
  dxinc5::allmnc(30, e);
  dxinc5::allmnr(20, e);
  for (std::int32_t c = 21; c <= 26; ++c) dxinc5::shenv(c, 1) = 'n';
  dxinc5::shenv(22, 1) = 's';
  dxinc5::xshock(22) = 4.0F;
  for (std::int32_t c = 21; c <= 26; ++c) dxinc5::lhsmap(c) = c - 20;
  // I(r) y(r) over REG; y(2) is shocked.
  iv = {-1, 0, 2};
  open_terms({{'+', "cf", "", {1}, 1, 2, {1}, 2, {1}}, {'+', "cf", "", {1}, 1, 2, {1}, 2, {1}}});
  next(2, true, 'y', false);
  EXPECT_EQ(taken(), (std::vector<triple>{{11, 1, -1.0F}, {13, 3, 2.0F}}));
  EXPECT_EQ(kxkvcom1::ceqrinfo(2, 3), 2.0F);  // the shocked entry is 0: skipped
  next(2, true, 'y', false, true);
  EXPECT_EQ(taken().size(), 2U);
  EXPECT_EQ(kxkvcom1::ceqrinfo(2, 3), 3.0F);  // kept zeros: the shocked zero counts on the right
  EXPECT_FLOAT_EQ(dxinc5::cumcol(12, 1), 0.0F);
}

// The tiny model's terms as the kit writes them: the entries are the coefficients' values (or
// the constant) with their signs, at the rows of the equation's own indices.
TEST_F(SimpleTerms, TheTinyModelsTerms) {
  const auto* kit = modelkit::find_model("tiny");
  ASSERT_NE(kit, nullptr);
  vz::test::fill_model_tables(*kit->model, *kit->instance);
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double r8 = 0, c8 = 0, m8 = 0;
  kvapr2("kv", true, true, xmnrow, xmncol, xmcomp, r8, c8, m8, e);  // the variables' dimension tables
  const std::int32_t nreg = kxkvcom1::ssz(1), ncom = kxkvcom1::ssz(2);
  kxkvcom1::ceqrinfo.allocate({vz::fdim(2), vz::fdim(3)}, 0.0F);
  kvmnz::allmnz2("p", 100, 100, 100, e);
  ASSERT_EQ(modelkit::write_aux_files(*kit->model, (dir() / "tiny").string()), "");
  const std::string path = (dir() / "tiny.axs").string();
  vz::io::open_spec how;
  how.file = path;
  how.status = vz::io::status_t::old_file;
  how.form = vz::io::form_t::unformatted;
  ASSERT_EQ(vz::io::open(unit, how), 0);
  for (;;) {
    char b[8] = {};
    std::size_t got = 0;
    const std::int32_t ios = vz::io::read_record(unit, b, sizeof b, &got);
    ASSERT_TRUE(ios == 0 || ios == vz::io::ios_short_record);
    if (got == 4 && std::string(b, 4) == "BEQS") break;
  }
  // VALUE(c,r) = 10 c + r, TOTAL(r) = r, ELAS = 0.5; p_VALUE(c,r) columns 1..6, p_TOTAL 7..9,
  // p_PRICE 10..15; E_TOTAL rows 1..3, E_PRICE rows 4..9.
  std::vector<float> value, total, elas{0.5F};
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) value.push_back(static_cast<float>(10 * c + r));
  for (std::int32_t r = 1; r <= nreg; ++r) total.push_back(static_cast<float>(r));
  const auto of = [&](const std::vector<float>& a, std::int32_t d1, std::int32_t d2) {
    term_values t;
    t.usesingle = true, t.singlearr = a.data(), t.sizesinglearray = static_cast<std::int64_t>(a.size());
    t.dimarray[0] = d1, t.dimarray[1] = d2;
    return t;
  };
  const std::int32_t ncol_value = ncom * nreg;
  struct Step {
    std::int32_t eq, var;
    term_values values;
  };
  const std::vector<Step> steps{{1, 2, of(total, nreg, 1)}, {1, 1, of(value, ncom, nreg)}, {2, 3, term_values{}},
                                {2, 1, of(elas, 1, 1)}};
  const std::int32_t rowbf[] = {0, nreg}, colbf[] = {0, ncol_value, ncol_value + nreg};
  for (const Step& s : steps) {
    char skip[32];
    ASSERT_EQ(vz::io::read_record(unit, skip, 6), 0);   // "sf"
    ASSERT_EQ(vz::io::read_record(unit, skip, 18), 0);  // the head
    kvcsm2(true, unit, 1, 'y', false, rowbf[s.eq - 1], colbf[s.var - 1], 0, s.values, false, false, true, false,
           strhnz, false, 0, e);
  }
  std::vector<triple> want;
  for (std::int32_t r = 1; r <= nreg; ++r) want.emplace_back(r, ncol_value + r, static_cast<float>(r));
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) want.emplace_back(r, c + ncom * (r - 1), -static_cast<float>(10 * c + r));
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c)
      want.emplace_back(nreg + c + ncom * (r - 1), ncol_value + nreg + c + ncom * (r - 1), 1.0F);
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) want.emplace_back(nreg + c + ncom * (r - 1), c + ncom * (r - 1), -0.5F);
  EXPECT_EQ(taken(), want);
}

TEST_F(SimpleTerms, PositionsAndRecordCounts) {
  struct Pos {
    std::int32_t n;
    std::array<std::int32_t, 10> i, m;
    std::int64_t want;
  };
  const std::vector<Pos> positions{
      {2, {3, 2}, {4, 9}, 7},
      {0, {5}, {5}, 1},
      {1, {4}, {1}, 4},
      {3, {2, 3, 4}, {5, 6, 99}, 2 + 5 * ((3 - 1) + 6 * (4 - 1))},
  };
  for (const Pos& p : positions) EXPECT_EQ(kxdfor(p.n, p.i, p.m, e), p.want) << p.n;
  std::int32_t col = 0;
  kxvccl(0, 2, {3, 2}, {4, 9}, col, e);
  EXPECT_EQ(col, 7);
  EXPECT_EQ(exit_code_of([&] { kxdfor(11, {}, {}, e); }), 1);
  EXPECT_TRUE(said("E-NOT YET IMPLEMENTED")) << out();
  EXPECT_TRUE(said("Not implemented for N = 11.")) << out();

  // Records of a coefficient of 1, 180 and 181 values on the data work file.
  using namespace kxkvcom1;
  allst("p", 3, e);
  numst = 3;
  ssz(1) = 1, ssz(2) = 180, ssz(3) = 181;
  allcs(3, e);
  numcs = 3;
  csstn.allocate({vz::fdim(3)});
  for (std::int32_t c = 1; c <= 3; ++c) {
    csnind(c) = 1, csstnp(c) = c, csstn(c) = c, cstp(c) = "r";
  }
  EXPECT_EQ(kvcsmr(1, e), 2);
  EXPECT_EQ(kvcsmr(2, e), 2);
  EXPECT_EQ(kvcsmr(3, e), 3);
}

}  // namespace VZ_TEST_FILE
}  // namespace
