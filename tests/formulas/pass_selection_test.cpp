// The choice of the data actions of a pass: one table of small statement lists and passes with the
// groups carried out and the coefficients calculated; the refusals; the record length of
// spreadsheet reads; the last WRITE to a new file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "formulas/pass_selection.hpp"
#include "model/kxkvcom1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

// One instruction group: type, post-simulation part, its entries in csrig, its number in its table.
struct group {
  const char* tp;
  char post;
  std::vector<std::int32_t> entries;
  std::int32_t tbn = 0;
};

class PassSelection : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  static constexpr std::int32_t ncs = 8, nvc = 2;

  // The tables: eight ordinary coefficients, two variables, the groups given; formulas 1 .. 4 and
  // writes 1 .. 3 (coefficient writes, not tables).
  void tables(const std::vector<group>& groups) {
    allcs(ncs, e);
    numcs = ncs;
    for (std::int32_t c = 1; c <= ncs; ++c) {
      cspostsim(c) = "n";
      csnud(c) = "n";
      csmptp(c) = "  ";
      csmpdm(c) = csmpcd(c) = 0;
      csow(c) = false;
    }
    allvc(nvc, e);
    numvc = nvc;
    for (std::int32_t v = 1; v <= nvc; ++v) {
      smnd(v) = "n";
      ncsmvc(v) = 0;
      vclev(v) = 0;
    }
    csmvc.allocate({vz::fdim(10)});
    dcsmvc = 10;
    allfm(4, e);
    for (std::int32_t f = 1; f <= 4; ++f) fmhasras(f) = fmhasrandom(f) = "n";
    kvalwr(3, e);
    for (std::int32_t w = 1; w <= 3; ++w) {
      wrvltp(w) = "c";
      wrtabletype(w) = "n";
    }
    allig(static_cast<std::int32_t>(groups.size()), e);
    numig = static_cast<std::int32_t>(groups.size());
    std::int32_t total = 0;
    for (const group& g : groups) total += static_cast<std::int32_t>(g.entries.size());
    allrig(std::max(total, 1), e);
    std::int32_t pos = 0;
    for (std::int32_t k = 1; k <= numig; ++k) {
      const group& g = groups[static_cast<std::size_t>(k - 1)];
      igtp(k) = g.tp;
      igpostsim(k) = std::string(1, g.post);
      igtbn(k) = g.tbn;
      ncsrig(k) = static_cast<std::int32_t>(g.entries.size());
      for (const std::int32_t x : g.entries) csrig(++pos) = x;
    }
  }
  // The submatrices of variable 1 use these coefficients.
  static void equations_need(std::vector<std::int32_t> cs) {
    smnd(1) = "y";
    ncsmvc(1) = static_cast<std::int32_t>(cs.size());
    for (std::size_t k = 0; k < cs.size(); ++k) csmvc(static_cast<std::int32_t>(k) + 1) = cs[k];
  }
  static std::string switches() {
    std::string s;
    for (std::int32_t g = 1; g <= numig; ++g) s += doig(g).view();
    return s;
  }
  static std::string calculated(std::int32_t n) {
    std::string s;
    for (std::int32_t c = 1; c <= n; ++c) s += cscalc(c).view();
    return s;
  }
};

// A later pass: neither the first nor one of the special passes.
pass_selection later_pass() {
  pass_selection p;
  p.kstep = 2;
  return p;
}

TEST_F(PassSelection, Table) {
  struct Case {
    std::string name;
    std::vector<group> groups;
    std::function<void(pass_selection&)> setup;
    std::string doig;
    std::string cscalc;  // of coefficients 1 .. its length
  };
  const std::vector<group> chain{
      {"rd", 'n', {1}}, {"fm", 'n', {2, 1}, 1}, {"fm", 'n', {3, 2}, 2}, {"fm", 'n', {4, 1}, 3}, {"rd", 'n', {5}}};
  const std::vector<Case> cases{
      {"a later pass computes only what the equations need",
       chain, [](pass_selection& p) { p = later_pass(); p.doeq = true; equations_need({3}); }, "yyynn", "yyynn"},
      {"a simulation needs its coefficients on every normal pass",
       chain, [](pass_selection& p) { p = later_pass(); p.pgdsim = true; csnud(4) = "y"; }, "ynnyn", "ynnyn"},
      {"the equations are not built: nothing",
       chain, [](pass_selection& p) { p = later_pass(); equations_need({3}); }, "nnnnn", "nnnnn"},
      {"every read and formula",
       chain, [](pass_selection& p) { p = later_pass(); p.doalli = true; }, "yyyyy", "yyyyy"},
      {"the preliminary pass: reads keyed -1, writes by the forward sweep, no displays",
       {{"rd", 'n', {1, -1}}, {"wr", 'n', {1}, 1}, {"ds", 'n', {1}}, {"wr", 'n', {0}, 2}, {"wr", 'n', {2}, 3}},
       [](pass_selection& p) {
         dxinc1::prelim = dxinc1::dopre = true;
         p.dowr = p.dods = p.dowro = p.dodso = true;
       },
       "yynnn", "yn"},
      {"the preliminary pass: an assertion as soon as what it reads is calculated",
       {{"rd", 'n', {1, -1}}, {"fm", 'n', {-100, 1}, 1}, {"fm", 'n', {-100, 2}, 2}},
       [](pass_selection&) { dxinc1::prelim = dxinc1::dopre = true; }, "yyn", "yn"},
      {"reads of two entries with the key of a read carried out",
       {{"rd", 'n', {1, 5}}, {"rd", 'n', {2, 5}}, {"fm", 'n', {3, 2}, 1}, {"rd", 'n', {4, 6}}},
       [](pass_selection& p) {
         p.doeq = true;
         equations_need({3});
       },
       "yyyn", "nyyn"},
      {"a loop whose last group only is needed",
       {{"fm", 'n', {6}, 4}, {"lp", 'n', {}, 1}, {"fm", 'n', {1, 2}, 1}, {"fm", 'n', {2}, 2}, {"fm", 'n', {3, 1}, 3},
        {"lp", 'n', {}, 2}},
       [](pass_selection& p) {
         p = later_pass();
         p.doeq = true;
         equations_need({3});
         loopigarray(1).beginendtype = "b";
         loopigarray(1).matchingigno = 6;
         loopigarray(2).beginendtype = "e";
         loopigarray(2).matchingigno = 2;
       },
       "nyyyyy", "yyynnn"},
      {"post-simulation pass 3: the post formulas only",
       {{"fm", 'n', {1}, 1}, {"fm", 'y', {2}, 2}, {"fm", 'y', {3, 0}, 3}},
       [](pass_selection&) { psimmod1::postsimpass3 = true; }, "nyy", "nyy"},
      {"post-simulation pass 1: non-post reads, formulas up to numucs",
       {{"rd", 'n', {1}}, {"fm", 'n', {2}, 1}, {"fm", 'n', {4}, 2}, {"rd", 'y', {5}}},
       [](pass_selection& p) {
         psimmod1::postsimpass1 = true;
         p.numucs = 3;
       },
       "yynn", "yynnn"},
      {"an assertion with doas", {{"rd", 'n', {1}}, {"fm", 'n', {-100, 1}, 1}},
       [](pass_selection& p) { p = later_pass(); p.doas = true; }, "yy", "y"},
      {"an assertion without doas, whatever doaso", {{"rd", 'n', {1}}, {"fm", 'n', {-100, 1}, 1}},
       [](pass_selection& p) { p = later_pass(); p.doaso = true; }, "nn", "n"},
      {"RANDOM: a needed formula with random numbers brings the earlier ones",
       {{"fm", 'n', {1}, 1}, {"fm", 'n', {2}, 2}},
       [](pass_selection& p) {
         p.pgdsim = true;
         csnud(2) = "y";
         fmhasrandom(1) = fmhasrandom(2) = "y";
       },
       "yy", "yy"},
      {"RANDOM only on the needed one",
       {{"fm", 'n', {1}, 1}, {"fm", 'n', {2}, 2}},
       [](pass_selection& p) {
         p.pgdsim = true;
         csnud(2) = "y";
         fmhasrandom(2) = "y";
       },
       "ny", "ny"},
      {"RAS: a key coefficient calculated brings the formula",
       {{"fm", 'n', {1, 2, 3, 4, 5, 6, 7}, 1}, {"fm", 'n', {8}, 2}},
       [](pass_selection& p) {
         p = later_pass();
         p.pgdsim = true;
         csnud(6) = "y";
         fmhasras(1) = "y";
       },
       "yn", "yyyyyyyn"},
      {"a display at all steps, a WRITE on the first pass only",
       {{"rd", 'n', {1}}, {"rd", 'n', {2}}, {"ds", 'n', {1}}, {"wr", 'n', {2}, 1}},
       [](pass_selection& p) {
         p = later_pass();
         p.dods = p.dodso = p.dsalls = true;
         p.dowr = p.dowro = true;
       },
       "ynyn", "yn"},
      {"the mapping recalculated on the first pass",
       {{"fm", 'n', {7}, 1}},
       [](pass_selection&) {
         csmpdm(7) = 1;
         csmpcd(7) = 2;
         csmptp(7) = "sp";
       },
       "y", "nnnnnny"},
      {"all coefficient values wanted now, but those kept out",
       chain,
       [](pass_selection& p) {
         p = later_pass();
         p.alluc2 = true;
         p.numucs = 5;
         csow(5) = true;
       },
       "yyyyn", "yyyyn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    tables(c.groups);
    pass_selection p;
    c.setup(p);
    kvrftd(p, e);
    EXPECT_FALSE(vz::is_error(e)) << e.view();
    EXPECT_EQ(switches(), c.doig);
    EXPECT_EQ(calculated(static_cast<std::int32_t>(c.cscalc.size())), c.cscalc);
  }
}

TEST_F(PassSelection, Refusals) {
  struct Case {
    std::string name;
    std::vector<group> groups;
    std::function<void(pass_selection&)> setup;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a display of two entries, even in the preliminary pass", {{"ds", 'n', {1, 2}}},
       [](pass_selection&) { dxinc1::prelim = true; }, "E-Expect NCSRIG=1 for display"},
      {"the preliminary pass with every read", {{"rd", 'n', {1}}},
       [](pass_selection& p) { dxinc1::prelim = p.doalli = true; }, "E-PRELIM/DOALLI problem"},
      {"a RAS formula of six entries", {{"fm", 'n', {1, 2, 3, 4, 5, 6}, 1}},
       [](pass_selection&) { fmhasras(1) = "Y"; }, "E-Unexpected NCSIV for RAS formula"},
      {"a formula of coefficient 0", {{"fm", 'n', {0}, 1}}, [](pass_selection&) {}, "E-Unexpected CSNO here: 0"},
      {"a zero-divide statement of two coefficients", {{"zd", 'n', {1, 2}}}, [](pass_selection&) {},
       "E-NCSIV/zd problem"},
      {"a formula using coefficient 0", {{"fm", 'n', {1, 0}, 1}}, [](pass_selection& p) { p.doalli = true; },
       "E-Expect CSRIG positive except on PostSimPass3 or 2"},
      {"a table write that is no table", {{"wr", 'n', {1}, 1}},
       [](pass_selection& p) {
         p.dowr = p.dowro = true;
         wrvltp(1) = "T";
       },
       "E-Expect WRVLTP to be c or v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    clear_output();
    tables(c.groups);
    pass_selection p;
    c.setup(p);
    EXPECT_EQ(exit_code_of([&] { kvrftd(p, e); }), 4);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    if (c.message == "E-Unexpected NCSIV for RAS formula") {
      EXPECT_NE(out().find("  [NCSIV=6]"), std::string::npos);
    }
  }
}

TEST_F(PassSelection, RecordLengthOfSpreadsheetReads) {
  allfl(3, e);
  numfl = 3;
  kvalrd(3, e);
  numrd = 3;
  const char* order[] = {"s", "s", "r"};
  const std::int32_t file[] = {1, 1, 2};
  const std::int32_t per_row[] = {10, 25, 40};
  for (std::int32_t i = 1; i <= 3; ++i) {
    rdtxor(i) = order[i - 1];
    rdfln(i) = file[i - 1];
    rddrls(i) = per_row[i - 1];
  }
  flrls(3) = 2;
  kvrlut(e);
  EXPECT_EQ(flrls(1), 401);
  EXPECT_EQ(flrls(2), 0);  // read only in another order
  EXPECT_EQ(flrls(3), 33);  // a length already there is converted too
  rdfln(2) = 4;
  EXPECT_EQ(exit_code_of([&] { kvrlut(e); }), 4);
  EXPECT_NE(out().find("E-FLNO out of range"), std::string::npos);
}

TEST_F(PassSelection, LastWriteToANewFile) {
  // Groups 1 .. 4 from the model, 5 and 6 extra; writes 1 (group 2, file 1 old), 2 (group 3, file
  // 2 new), 3 (group 5, the terminal).
  tables({{"rd", 'n', {1}}, {"wr", 'n', {1}, 1}, {"wr", 'n', {1}, 2}, {"fm", 'n', {1}, 1}, {"wr", 'n', {1}, 3},
          {"fm", 'n', {2}, 2}});
  allfl(2, e);
  numfl = 2;
  fltyp(1) = "old";
  fltyp(2) = "new";
  wrfln(1) = 1;
  wrfln(2) = 2;
  wrfln(3) = -1;
  vz::ftext<2> tp;
  std::int32_t no = -5;
  bool noxssw = false;
  kvlssw(4, false, tp, no, noxssw, e);
  EXPECT_EQ(tp.view(), "wr");
  EXPECT_EQ(no, 3);
  EXPECT_TRUE(noxssw);
  // The extra write goes to a new file: it is the last, and noxssw is off.
  wrfln(3) = 2;
  kvlssw(4, true, tp, no, noxssw, e);
  EXPECT_EQ(tp.view(), "wr");
  EXPECT_EQ(no, 5);
  EXPECT_FALSE(noxssw);
  // No write to a new file at all; a post write does not count.
  wrfln(2) = wrfln(3) = 1;
  igpostsim(3) = "y";
  kvlssw(4, false, tp, no, noxssw, e);
  EXPECT_EQ(tp.view(), "1 ");
  EXPECT_EQ(no, 0);
  EXPECT_TRUE(noxssw);
  kvlssw(4, true, tp, no, noxssw, e);
  EXPECT_EQ(tp.view(), "eu");
  EXPECT_EQ(no, 7);
}

}  // namespace VZ_TEST_FILE
}  // namespace
