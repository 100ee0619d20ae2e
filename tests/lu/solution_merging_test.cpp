#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/state.hpp"
#include "core/vzbas1_variables.hpp"
#include "lu/solution_merging.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

template <class T>
vz::fview<const T> cview(const std::vector<T>& v) {
  return vz::fview<const T>(v.data(), {static_cast<std::int64_t>(std::max<std::size_t>(v.size(), 1))});
}

class SolutionMerging : public vz::test::VzTest {};

TEST_F(SolutionMerging, FiguresOfAgreement) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float v1, v2;
    i32 machf, nfig;
  } cases[] = {
      {1.234f, 1.235f, 6, 3},     // e = 0.001 < 5e-3, not < 5e-4
      {2.5f, 2.5f, 6, 6},         // equal
      {0.0f, 0.0f, 6, 6},         // equal zeros
      {0.0f, 0.001f, 6, 0},       // e equals the reference: scaled to 1, under 5 only for m = 0
      {123.4f, 123.5f, 6, 3},     // the reference scaled by 10^2, e about 0.001
      {1.0e-3f, 0.0f, 6, 0},      // val2 = 0: the reference is |val1| = e
      {1.0f, 1.0000001f, 6, 6},   // within half a unit of the sixth figure
      {100.0f, 200.0f, 6, 0},     // e = 100 scales to 1
      {1.0f, 1.04f, 6, 2},        // 0.04 < 5e-2
      {1.0f, 1.06f, 6, 1},        // 0.06 < 5e-1
      {1.0f, 3.0f, 6, 0},         // e above the reference
      {0.0012345f, 0.0012346f, 6, 4},  // the reference scaled by 10^3: e about 1e-4
      {1.0f, nan, 6, 0},          // not a number: |val1| reaches 1
      {0.0f, nan, 6, 6},          // not a number: |val1| never reaches 1
      {nan, inf, 6, 0},           // an infinite reference
  };
  for (const auto& c : cases) {
    vz::errmes_t e;
    i32 nfig = -9;
    kvnfa(c.v1, c.v2, c.machf, nfig, e);
    EXPECT_EQ(nfig, c.nfig) << c.v1 << " " << c.v2;
  }
}

TEST_F(SolutionMerging, AnInfiniteValueIsReportedOnceForARunOfCalls) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  vz::errmes_t e;
  i32 nfig = -1;
  kvnfa(nan, inf, 6, nfig, e);
  EXPECT_EQ(e.trimmed(), "W-Implied floating point overflow detected in routineKVNFA");
  kvnfa(nan, -inf, 6, nfig, e);
  const std::string warning = "%%Warning. Implied floating point overflow detected while extrapolating.";
  const auto first = out().find(warning);
  ASSERT_NE(first, std::string::npos) << out();
  EXPECT_EQ(out().find(warning, first + 1), std::string::npos);
}

TEST_F(SolutionMerging, CombinedSolutions) {
  struct Case {
    const char* name;
    char type;
    float accumulated, extrapolated, before;
    i32 ksint;
    float result;
    bool scpvoc;
  } cases[] = {
      {"percentage changes compound", 'p', 10.0f, 10.0f, 10.0f, 2, 21.0f, false},
      {"falls compound too", 'p', -50.0f, -50.0f, -50.0f, 2, -75.0f, false},
      {"a fall to -100 marks a zero level", 'p', -75.0f, -100.0f, -75.0f, 2, -100.0f, true},
      {"changes add", 'c', 3.0f, 4.0f, 99.0f, 2, 7.0f, false},
      {"carried over", 'n', 3.0f, 4.0f, 99.0f, 2, 4.0f, false},
      {"first subinterval copies", 'p', 3.0f, -250.0f, 99.0f, 1, -250.0f, false},
  };
  for (const auto& c : cases) {
    fvec endsol{c.accumulated}, extsol{c.extrapolated}, pndsol{c.before};
    std::vector<vz::ftext<15>> names{"v"};
    std::vector<vz::ftext<1>> types{std::string(1, c.type)};
    ivec nin{0}, ncp{1}, stn{1}, none{0};
    bool scpvoc = false;
    vz::errmes_t e;
    kvcbs2(1, 1, vz::fview<float>(endsol.data(), {vz::fdim(1)}), cview(extsol), 1, 1, vz::text_array(names), nin, ncp,
           vz::text_array(types), 1, stn, 0, vz::text_array(), none, none, 0, vz::text_array(), c.ksint, scpvoc,
           cview(pndsol), e);
    EXPECT_FLOAT_EQ(endsol[0], c.result) << c.name;
    EXPECT_EQ(scpvoc, c.scpvoc) << c.name;
  }
  fvec endsol{1.0f}, extsol{1.0f};
  std::vector<vz::ftext<15>> names{"v"};
  std::vector<vz::ftext<1>> types{"x"};
  ivec nin{0}, ncp{1}, stn{1}, none{0};
  bool scpvoc = false;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] {
              kvcbs2(1, 1, vz::fview<float>(endsol.data(), {vz::fdim(1)}), cview(extsol), 1, 1,
                     vz::text_array(names), nin, ncp, vz::text_array(types), 1, stn, 0, vz::text_array(), none, none, 0,
                     vz::text_array(), 2, scpvoc, cview(extsol), e);
            }),
            4);
  EXPECT_NE(out().find("E-Unexpected variable type"), std::string::npos);
}

// The table of powers of ten gives what the library's powf gives for every exponent (worked out
// here at run time, outside the table too) and raises no problem flag.
TEST_F(SolutionMerging, PowersOfTenAreTheLibrarysOwn) {
  constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  std::feclearexcept(watched);
  for (i32 k = -30; k <= 30; ++k) {
    volatile float x = static_cast<float>(k);
    const float want = std::pow(10.0f, static_cast<float>(x));
    EXPECT_EQ(vz::ten_to(k), want) << k;
  }
  EXPECT_EQ(std::fetestexcept(watched), 0);
}

// The combination of variables long enough for several runs of components: percentage changes
// compound (checked in double precision), changes add, and a fall to -100 late in a run is seen.
class CombinedRuns : public SolutionMerging {
 protected:
  // Variable 1 "p" (a percentage change) and variable 2 "c" (a change), n components each, one set
  // argument each: S of n elements, without element names (a component is named by its number).
  static constexpr i32 n = 1100;
  fvec endsol = fvec(2 * n), extsol = fvec(2 * n), pndsol = fvec(2 * n);
  std::vector<vz::ftext<15>> names{"p", "c"}, types{"p", "c"};
  std::vector<vz::ftext<12>> stelst{"S"};
  ivec nin{1, 1}, ncp{n, n}, stn{1, 1}, ssz{n}, elad{0};
  bool scpvoc = false;
  vz::errmes_t e;
  void SetUp() override {
    SolutionMerging::SetUp();
    fill();
  }
  void fill() {
    for (i32 q = 0; q < 2 * n; ++q) {
      endsol[static_cast<std::size_t>(q)] = 0.25f * static_cast<float>(q % 37) - 3.0f;
      extsol[static_cast<std::size_t>(q)] = 0.5f * static_cast<float>(q % 11) - 2.0f;
      pndsol[static_cast<std::size_t>(q)] = static_cast<float>(q % 7) - 1.5f;
    }
  }
  void combine() {
    std::vector<vz::ftext<15>> tp(types.begin(), types.end());
    kvcbs2(2 * n, 2 * n, vz::fview<float>(endsol.data(), {vz::fdim(2 * n)}), cview(extsol), 2, 2,
           vz::text_array(names), nin, ncp, vz::text_array(tp), 2, stn, 1, vz::text_array(stelst), ssz, elad, n,
           vz::text_array(), 2, scpvoc, cview(pndsol), e);
  }
};

TEST_F(CombinedRuns, EveryComponentOfEveryRun) {
  // Component 1050 of p, in the third run, falls to -200: -100 + (-50) + 50 x (-100) / 100.
  endsol[1049] = -50.0f;
  extsol[1049] = -100.0f;
  pndsol[1049] = 50.0f;
  const fvec start = endsol;
  combine();
  for (i32 q = 0; q < 2 * n; ++q) {
    const auto u = static_cast<std::size_t>(q);
    const float want = q < n ? static_cast<float>(static_cast<double>(extsol[u]) + static_cast<double>(start[u]) +
                                                  static_cast<double>(pndsol[u]) * static_cast<double>(extsol[u]) / 100.0)
                             : start[u] + extsol[u];
    ASSERT_EQ(endsol[u], want) << q;
  }
  EXPECT_EQ(endsol[1049], -200.0f);
  EXPECT_TRUE(scpvoc);
  EXPECT_EQ(out(), "");
}

// A component whose combination overflows is the one reported, once, wherever it lies in its run;
// the components after it are combined as usual.
TEST_F(CombinedRuns, AnOverflowIsReportedAtItsComponent) {
  const float big = std::numeric_limits<float>::max();
  vzbas1_variables::arithmeticproblemfatal = false;
  for (i32 j : {1, 511, 512, 513, 1024, 1100}) {
    fill();
    std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    vzbas1_variables::numberarithmeticproblemsfound = 0;
    clear_output();
    const auto u = static_cast<std::size_t>(n + j - 1);  // component j of the change c
    endsol[u] = big;
    extsol[u] = big;
    const fvec start = endsol;
    combine();
    EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 1) << j;
    const std::string where = "while combining multistep solutions\n    for c(" + std::to_string(j) + ").\n";
    EXPECT_NE(out().find(where), std::string::npos) << j << out();
    EXPECT_EQ(out().find("%%WARNING"), out().rfind("%%WARNING")) << j;
    EXPECT_TRUE(std::isinf(endsol[u])) << j;
    for (i32 q = n; q < 2 * n; ++q)
      if (q != n + j - 1) {
        ASSERT_EQ(endsol[static_cast<std::size_t>(q)], start[static_cast<std::size_t>(q)] + extsol[static_cast<std::size_t>(q)])
            << j << " " << q;
      }
  }
  std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
}

TEST_F(SolutionMerging, FullSolutionFromTheCondensedSolutionAndTheShocks) {
  // a: 3 components, all exogenous, component 2 shocked; b: 4 components, 1 and 3 endogenous
  // (listed), 2 and 4 exogenous (listed), 4 shocked (listed); c: 2 components, all endogenous.
  const ivec ncomp{3, 4, 2}, endcmp{0, 2, 2}, excmp{3, 2, 0}, shcmp{1, 1, 0};
  const ivec endlst{1, 3}, exlst{2, 4}, shlst{2, 4};
  const fvec shock{7.0f, 8.0f}, endsol{1.0f, 3.0f, 5.0f, 6.0f};
  fvec fulsol(9, -1.0f);
  vz::errmes_t e;
  fulsln(3, ncomp, endcmp, excmp, shcmp, 2, cview(endlst), cview(exlst), cview(shlst), 2, 2, cview(shock), 4,
         cview(endsol), 9, vz::fview<float>(fulsol.data(), {vz::fdim(9)}), e);
  EXPECT_EQ(fulsol, (fvec{0.0f, 7.0f, 0.0f, 1.0f, 0.0f, 3.0f, 8.0f, 5.0f, 6.0f}));
}

TEST_F(SolutionMerging, OneSubtotalByTheEnvironmentCodes) {
  // Columns: n s n s s; subtotal 1 holds the shocks of columns 2 and 5, subtotal 2 none.
  const std::string set1 = "nsnss", set2 = " s  s", set3 = "     ";
  std::vector<char> shenv;
  for (const auto* s : {&set1, &set2, &set3}) shenv.insert(shenv.end(), s->begin(), s->end());
  const fvec shock{10.0f, 20.0f, 30.0f}, endsol{1.0f, 2.0f};
  const vz::fview<const char> env(shenv.data(), {vz::fdim(5), vz::fdim(3)});
  struct Case {
    i32 ksubto;
    fvec want;
  } cases[] = {{1, {1.0f, 10.0f, 2.0f, 20.0f, 30.0f}}, {2, {1.0f, 10.0f, 2.0f, 0.0f, 30.0f}}, {3, {1.0f, 0.0f, 2.0f, 0.0f, 0.0f}}};
  for (const auto& c : cases) {
    fvec fulsol(5, -1.0f);
    vz::errmes_t e;
    kvfssb(3, 3, cview(shock), 2, 2, cview(endsol), 5, 5, vz::fview<float>(fulsol.data(), {vz::fdim(5)}), 2, 2, c.ksubto,
           env, e);
    EXPECT_EQ(fulsol, c.want) << c.ksubto;
  }
  // Counts that do not match the system stop with both numbers (the consistency check stops).
  fvec fulsol(5);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] {
              kvfssb(3, 3, cview(shock), 2, 3, cview(endsol), 5, 5, vz::fview<float>(fulsol.data(), {vz::fdim(5)}), 2,
                     2, 1, env, e);
            }),
            4);
  EXPECT_NE(out().find("Their values are 2 and 3"), std::string::npos) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
