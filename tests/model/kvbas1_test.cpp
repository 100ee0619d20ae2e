// The program module: names of the updated-coefficient files, the value-pointer records and
// their flat views, and the stored set expressions with their headers and stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.hpp"
#include "core/termination_types.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "model/array_utils.hpp"
#include "model/kvbas1.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::ModelTest;

class Kvbas1 : public ModelTest {};

TEST_F(Kvbas1, UpdatedCoefficientFileNames) {
  struct Case {
    const char* cmf;
    std::int32_t kmstsl, ksint;
    const char* name;
  };
  const Case cases[] = {
      {"sim.cmf", 2, 3, "sim-3-2.uc6"},
      {"sim.cmf", 4, 3, "sim-3.uc8"},
      {"sim.cmf", 1, 12, "sim-12-1.uc5"},
      {"sim.cmf", 3, 0, "sim-0-3.uc7"},
      {"run", 1, 1, "run-1-1.uc5"},
      {"a.b.cmf", 1, 1, "a-1-1.uc5"},
      {"./old.runs/sim.cmf", 2, 3, "./old.runs/sim-3-2.uc6"},  // a "." of a directory does not end the base
  };
  for (const auto& c : cases) {
    vzbas1_variables::cmdfil = c.cmf;
    vz::ftext<40> name;
    kvbas1::getucxfilename(c.kmstsl, c.ksint, name, e);
    EXPECT_EQ(name.trimmed(), c.name) << c.cmf;
  }
  // The caller's text of any length: cut when shorter.
  vzbas1_variables::cmdfil = "sim.cmf";
  vz::ftext<6> shortname;
  kvbas1::getucxfilename(2, 3, shortname, e);
  EXPECT_EQ(shortname.view(), "sim-3-");
  for (std::int32_t bad : {0, 5}) {
    restart();
    vz::ftext<40> name;
    EXPECT_NE(exit_code_of([&] { kvbas1::getucxfilename(bad, 1, name, e); }), 0);
    EXPECT_TRUE(said("E-Unexpected KMSTSL")) << out();
    EXPECT_TRUE(said("GetUCXFileName")) << out();
  }
}

TEST_F(Kvbas1, ResetsPointEveryMemberAtADummy) {
  kvbas1::tpcsvcrpointers r;
  kvbas1::tpcsvcdpointers d;
  kvbas1::tpcsvcipointers i;
  kvbas1::tpcscpointers c;
  // A callback of an earlier call left members 2 and 9 viewing model arrays.
  vz::farray<float> model({vz::fdim(5), vz::fdim(4)});
  r.prvalues2 = model.view();
  r.prvalues9 = model.view();
  kvbas1::kvinitspv3(r, e);
  kvbas1::kvinitdpv3(d, e);
  kvbas1::kvinitipv3(i, e);
  kvbas1::kvinitcp(c, e);
  EXPECT_EQ(r.prvalues3.rank(), 3);
  EXPECT_EQ(r.prvalues3.size(), 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(r.prvalues3.extent(k), 1);
  for (int m = 1; m <= kvbas1::pointer_members; ++m) {
    const int rank = std::min(m, 7);
    EXPECT_EQ(r.member(m).rank(), rank) << m;
    EXPECT_EQ(d.member(m).rank(), rank) << m;
    EXPECT_EQ(i.member(m).rank(), rank) << m;
    EXPECT_EQ(r.member(m).size(), 1) << m;
    EXPECT_EQ(r.member(m).lbound(1), 1);
    EXPECT_EQ(r.member(m).ubound(1), 1);
  }
  EXPECT_EQ(r.prvalues9.data(), kvbas1::tempra7.data());  // nothing stale above rank 7
  EXPECT_EQ(r.prvalues2.data(), kvbas1::tempra2.data());
  EXPECT_EQ(d.pdvalues4.data(), kvbas1::tempda4.data());
  EXPECT_EQ(i.pivalues7.data(), kvbas1::tempia7.data());
  EXPECT_EQ(c.pcvalues1.data(), kvbas1::tempca1.data());
  EXPECT_EQ(c.pcvalues1.size(), 1);
  EXPECT_EQ(e.trimmed(), "");  // the resets never write the buffer
}

TEST_F(Kvbas1, FlatViewsWalkTheArrayInStorageOrder) {
  kvbas1::tpcsvcrpointers r;
  kvbas1::tpcsvcdpointers d;
  kvbas1::tpcsvcipointers i;
  kvbas1::kvinitspv3(r, e);
  kvbas1::kvinitdpv3(d, e);
  kvbas1::kvinitipv3(i, e);
  vz::farray<float> a({vz::fdim(5), vz::fdim(4)});
  for (int jj = 1; jj <= 4; ++jj)
    for (int ii = 1; ii <= 5; ++ii) a(ii, jj) = static_cast<float>(10 * ii + jj);
  r.prvalues2 = a.view();
  vz::fview<float> rf;
  vz::fview<double> df;
  vz::fview<std::int32_t> jf;
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 2);
  ASSERT_EQ(rf.size(), 20);
  EXPECT_EQ(rf.lbound(1), 1);
  for (int jj = 1; jj <= 4; ++jj)
    for (int ii = 1; ii <= 5; ++ii) EXPECT_EQ(rf(ii + 5 * (jj - 1)), a(ii, jj));
  EXPECT_EQ(df.size(), 1);  // the members nobody set view their dummies
  EXPECT_EQ(jf.size(), 1);

  // A scalar (pointer dimension 1) and rank 3 of a reset record: one value.
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 1);
  EXPECT_EQ(rf.size(), 1);
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 3);
  EXPECT_EQ(rf.size(), 1);
  // A set of size 0 among the arguments: no values.
  vz::farray<double> empty({vz::fdim(3), vz::fdim(0)});
  d.pdvalues2 = empty.view();
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 2);
  EXPECT_EQ(df.size(), 0);
  // Pointer dimension 9: the rank-7 dummies after a reset.
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 9);
  EXPECT_EQ(rf.size(), 1);
  EXPECT_EQ(rf.data(), kvbas1::tempra7.data());
}

TEST_F(Kvbas1, FlatteningRefusesPointerDimensionsOutside1To14) {
  kvbas1::tpcsvcrpointers r;
  kvbas1::tpcsvcdpointers d;
  kvbas1::tpcsvcipointers i;
  for (std::int32_t bad : {15, 0, -2}) {
    restart();
    vz::fview<float> rf;
    vz::fview<double> df;
    vz::fview<std::int32_t> jf;
    EXPECT_EQ(exit_code_of([&] { array_utils::flatten_ptr_array(r, d, i, rf, df, jf, bad); }), 4);
    EXPECT_TRUE(said("Pointer Dim to large for Cflatten")) << out();
    EXPECT_TRUE(said("flatten_ptr_array")) << out();
  }
  // When the stop hands the error back, the views are left as they were.
  vz::farray<float> a({vz::fdim(2)});
  vz::fview<float> rf = a.view();
  vz::fview<double> df;
  vz::fview<std::int32_t> jf;
  termination_types::activate_error_handling("kvdxen1clos");
  array_utils::flatten_ptr_array(r, d, i, rf, df, jf, 15);
  EXPECT_EQ(rf.data(), a.data());
}

// ---- Set expressions ---------------------------------------------------------------------------

class SetExpressions : public ModelTest {
 protected:
  static constexpr std::int32_t u = 61;
  // Three sets: the union of sets 2 and 5; no expression; set 2 intersected with a singleton
  // followed by further terms.
  void store_three() {
    kvbas1::kvantermnsing(3, e);
    const std::vector<std::int32_t> counts{3, 0, 5}, singles{0, 0, 2};
    const std::vector<std::int32_t> t{2, -3, 5, 2, -4, -21, -3, -22};
    for (int j = 1; j <= 3; ++j) {
      kvbas1::ntermssetexp(j) = counts[j - 1];
      kvbas1::numsetsingleton(j) = singles[j - 1];
    }
    kvbas1::kvasetexparray(8, e);
    for (int k = 1; k <= 8; ++k) kvbas1::setexparray(k) = t[k - 1];
    kvbas1::kvasetsingletonarray(2, e);
    kvbas1::setsingletonarray(1) = "wheat";
    kvbas1::setsingletonarray(2) = "maize";
  }
};

TEST_F(SetExpressions, HeadersRoundTripThroughAHeaderArrayFile) {
  store_three();
  vz::ha::test::open_har(u, "axt.har");
  kvbas1::kvwrsetexpinfo(3, u, e);
  vz::ha::test::close_har(u);
  restart();

  kvbas1::kvantermnsing(3, e);
  vz::ha::test::open_har(u, "axt.har", true);
  kvbas1::kvrdsetexpinfo(3, u, e);
  vz::ha::test::close_har(u);
  ASSERT_EQ(e.trimmed(), "");
  EXPECT_EQ(kvbas1::dimsetexparray, 8);
  EXPECT_EQ(kvbas1::dimsetsingletonarray, 2);
  const std::vector<std::int32_t> want{2, -3, 5, 2, -4, -21, -3, -22};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(kvbas1::setexparray(k), want[k - 1]) << k;
  EXPECT_EQ(kvbas1::ntermssetexp(3), 5);
  EXPECT_EQ(kvbas1::numsetsingleton(3), 2);
  // Set 3's terms follow the 3 + 0 terms of sets 1 and 2.
  EXPECT_EQ(kvbas1::setexparray(4), 2);
  EXPECT_EQ(kvbas1::setexparray(6), -21);  // the first singleton of set 3's expression
  EXPECT_EQ(kvbas1::setsingletonarray(1).trimmed(), "wheat");
  EXPECT_EQ(kvbas1::setsingletonarray(2).trimmed(), "maize");
}

TEST_F(SetExpressions, AFileWithoutExpressionsOrWithOnlyZeroCounts) {
  // No "NTSE": no set has an expression.
  vz::ha::test::open_har(u, "none.har");
  std::vector<std::int32_t> other{7};
  putim(u, "XXXX", other.data(), 1, 1, 1, 1, "something else", e);
  vz::ha::test::close_har(u);
  kvbas1::kvantermnsing(2, e);
  kvbas1::ntermssetexp(1) = 9;
  vz::ha::test::open_har(u, "none.har", true);
  kvbas1::kvrdsetexpinfo(2, u, e);
  vz::ha::test::close_har(u);
  EXPECT_EQ(kvbas1::ntermssetexp(1), 0);
  EXPECT_EQ(kvbas1::numsetsingleton(2), 0);
  EXPECT_EQ(kvbas1::dimsetexparray, 1);
  EXPECT_EQ(kvbas1::dimsetsingletonarray, 1);

  // "NTSE" with every count 0: "SXPA" and "SSGA" hold nothing.
  restart();
  kvbas1::kvantermnsing(2, e);
  kvbas1::kvasetexparray(1, e);
  kvbas1::kvasetsingletonarray(1, e);
  vz::ha::test::open_har(u, "zero.har");
  kvbas1::kvwrsetexpinfo(2, u, e);
  vz::ha::test::close_har(u);
  restart();
  kvbas1::kvantermnsing(2, e);
  vz::ha::test::open_har(u, "zero.har", true);
  kvbas1::kvrdsetexpinfo(2, u, e);
  vz::ha::test::close_har(u);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(kvbas1::dimsetexparray, 1);
  EXPECT_EQ(kvbas1::dimsetsingletonarray, 1);
}

TEST_F(SetExpressions, NegativeCountsOnTheFileAreRefused) {
  kvbas1::kvantermnsing(2, e);
  std::vector<std::int32_t> bad{1, -5};
  vz::ha::test::open_har(u, "bad.har");
  putim(u, "NTSE", bad.data(), 2, 1, 2, 1, "NTermsSetExp", e);
  vz::ha::test::close_har(u);
  vz::ha::test::open_har(u, "bad.har", true);
  EXPECT_EQ(exit_code_of([&] { kvbas1::kvrdsetexpinfo(2, u, e); }), 1);
  EXPECT_TRUE(said("E-Invalid set-expression counts")) << out();
}

TEST_F(SetExpressions, OperatorCodes) {
  const std::string chars = "()ui+-\\";
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(kvbas1::kvsetopasint(chars[k - 1], e), -k);
    EXPECT_EQ(kvbas1::kvsetopaschar(-k, e), chars[k - 1]);
  }
  char c = 'x';
  EXPECT_TRUE(kvbas1::kvintissetop(-7, c, e));
  EXPECT_EQ(c, '\\');
  for (std::int32_t notop : {-20, 0, 3}) {
    EXPECT_FALSE(kvbas1::kvintissetop(notop, c, e));
    EXPECT_EQ(c, ' ');
  }
  EXPECT_EQ(exit_code_of([&] { kvbas1::kvintissetop(-12, c, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ThisOpInt")) << out();
  restart();
  EXPECT_EQ(exit_code_of([&] { kvbas1::kvsetopasint('x', e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ThisOp:x")) << out();
}

TEST_F(SetExpressions, GrowersKeepTheEntriesAndCheckTheirArguments) {
  kvbas1::kvantermnsing(10, e);
  for (int j = 1; j <= 10; ++j) kvbas1::ntermssetexp(j) = j;
  kvbas1::kvrantermnsing(15, e);
  EXPECT_EQ(kvbas1::dimntermssetexp, 15);
  EXPECT_EQ(kvbas1::dimnumsetsingleton, 15);
  for (int j = 1; j <= 15; ++j) EXPECT_EQ(kvbas1::ntermssetexp(j), j <= 10 ? j : 0) << j;

  // Low start sizes (debug switch 211): the operand stack grows from 2, keeping its entries.
  kvbas1::kvasetexpstack(true, e);
  EXPECT_EQ(kvbas1::dimsetexpstack, 2);
  EXPECT_EQ(kvbas1::dimsetexpeltstack, 2);
  EXPECT_EQ(kvbas1::dimsetexpopstack, 2);
  kvbas1::setexpsizestack(1) = 11;
  kvbas1::setexpsizestack(2) = 12;
  kvbas1::setexpeltstack(2) = "e2";
  kvbas1::kvrasetexpstack(6, e);
  kvbas1::kvrasetexpeltstack(3, e);
  EXPECT_EQ(kvbas1::dimsetexpstack, 6);
  EXPECT_EQ(kvbas1::setexpsizestack(2), 12);
  EXPECT_EQ(kvbas1::setexpstartstack.size(), 6);
  EXPECT_EQ(kvbas1::setexpeltstack(2).trimmed(), "e2");
  EXPECT_EQ(kvbas1::setexplongeltstack.size(), 3);

  struct Case {
    void (*call)(std::int32_t, vz::errmes_t&);
    std::int32_t size;
    const char* routine;
    const char* message;
  };
  const Case refused[] = {
      {kvbas1::kvrasetexpstack, 6, "KVRASetExpStack", "E-Expect to be increasing size"},
      {kvbas1::kvrantermssetexp, 15, "KVRANTermsSetExp", "E-Expect to be increasing size"},
  };
  for (const auto& c : refused) {
    clear_output();
    EXPECT_EQ(exit_code_of([&] { c.call(c.size, e); }), 4);
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_TRUE(said(c.routine)) << out();
  }
  const Case unallocated[] = {
      {kvbas1::kvrasetexpopstack, 9, "KVRASetExpOpStack", "E-Expect already allocated"},
      {kvbas1::kvrasetexparray, 9, "KVRASetExpArray", "E-Expect SetExpArray to be allocated"},
      {kvbas1::kvrasetsingletonarray, 9, "KVRASetSingletonArray", "E-Expect SetSingletonArray to be allocated"},
      {kvbas1::kvranumsetsingleton, 9, "KVRANumSetSingleton", "E-Expect NumSetSingleton to be allocated"},
  };
  for (const auto& c : unallocated) {
    restart();
    EXPECT_EQ(exit_code_of([&] { c.call(c.size, e); }), 4);
    EXPECT_TRUE(said(c.message)) << out();
    EXPECT_TRUE(said(c.routine)) << out();
  }
  // A size below 1 still counts as allocated; a second allocation is refused.
  restart();
  kvbas1::kvasetexparray(0, e);
  EXPECT_EQ(kvbas1::setexparray.size(), 0);
  EXPECT_EQ(exit_code_of([&] { kvbas1::kvasetexparray(3, e); }), 1);
  EXPECT_TRUE(said("KVASetExpArray")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
