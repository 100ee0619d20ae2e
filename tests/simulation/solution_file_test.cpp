// The top of the Solution file for the kit's tiny model with a known closure and shocks, in both
// write types, read back through the project's readers (the closure reader, the component-list
// reader, the set and element reader of the BCV file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "closure/component_list_headers.hpp"
#include "memory/dxinc5.hpp"
#include "closure/environment_file.hpp"
#include "closure/shock_work_file.hpp"
#include "memory/kvmemwf.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "simulation/bcv_reader.hpp"
#include "simulation/levels_results.hpp"
#include "simulation/solution_top.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using ints = std::vector<std::int32_t>;

// The tiny model with p_PRICE backsolved. Closure: p_VALUE exogenous with its first two components
// shocked by 0.5 and -1.5, p_TOTAL endogenous.
class SolutionFile : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  std::int32_t n1 = 0, n2 = 0, n3 = 0;  // components of the three variables
  void SetUp() override {
    VzTest::SetUp();
    model();
  }
  void model() {
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    vcstat(3) = "b";
    vcvpqtype(1) = "v";
    vcvpqtype(2) = "q";
    vcvpqtype(3) = "p";
    n1 = ncp(1);
    n2 = ncp(2);
    n3 = ncp(3);
    dxinc1::numcvc = 2;
    dxinc1::excmp(1) = n1;
    dxinc1::endcmp(1) = 0;
    dxinc1::shcomp(1) = 2;
    dxinc1::excmp(2) = 0;
    dxinc1::endcmp(2) = n2;
    dxinc1::shcomp(2) = 0;
    dxinc1::allbvs(5, e);
    dxinc5::mmlist = n1 + n2 + n3;
    dxinc5::texlst = dxinc5::tndlst = 0;
    dxinc5::shlst(1) = 1;
    dxinc5::shlst(2) = 2;
    dxinc5::tshlst = 2;
    dxinc5::mmshk = 4;
    dxinc5::shock.allocate({vz::fdim(4)});
    dxinc5::shock(1) = 0.5F;
    dxinc5::shock(2) = -1.5F;
    dxinc5::tshock = 2;
    for (std::int32_t s = 1; s <= numst; ++s) {
      stpostsim(s) = "n";
      stszub(s) = ssz(s);
      stist(s) = 0;
      stistm(s) = " ";
    }
    for (std::int32_t r = 1; r <= numss; ++r) sspostsim(r) = "n";
    kvmemwf::cndwkfil = "sim.cdk";
    kvpf1::u = 0.25F;
    feed_terminal({"A tiny simulation", "**end"});
  }
  void open_solution(const char* type, const std::string& name = "sim.sl4") {
    vzbas1_variables::programslfilewritetype = type;
    vzunit("new", kvun1::slnun, e);
    bool ok = false;
    opflpn(kvun1::slnun, name, "new", "header", ok, e);  // as the run opens it, in either form
    ASSERT_TRUE(ok);
    vz::ftext<2> style(type);  // the write-type marker of the file's identification headers
    vzflwt("wr", kvun1::slnun, style, e);
    kvlg1::slnop = true;
  }
  // A closure analysis of the model as it stands written to base.sl4, then the model set up
  // afresh for a policy-closure analysis against it.
  void write_base_analysis() {
    open_solution("ha", "base.sl4");
    kvssim("all", false, 'n', 1, false, e);
    clseq(kvun1::slnun, "keep", e);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    model();
  }
  std::int32_t reread() {
    clseq(kvun1::slnun, "keep", e);
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "sim.sl4", "old", "header", ok, e);
    EXPECT_TRUE(ok);
    return u;
  }
  ints read_ints(std::int32_t u, std::string_view h) {
    ints v(200);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> ln;
    getivn(u, h, v.data(), 200, 1, nr, nc, ln, e);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::string chars(std::int32_t u, std::string_view h) {
    std::vector<vz::ftext<80>> v(200);
    std::int32_t n = 0, len = 0;
    vz::ftext<70> ln;
    getcvn(u, h, v, 200, 1, n, len, ln, e);
    std::string s;
    for (std::int32_t k = 0; k < n; ++k) s += std::string(v[static_cast<std::size_t>(k)].view().substr(0, len)) + "|";
    return s;
  }
};

TEST_F(SolutionFile, TopOfTheSolutionFile) {
  open_solution("ha");
  kvssim("all", false, 'n', 1, false, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view() << out();
  // The levels results at the end: p_VALUE has levels.
  const std::vector<vz::ftext<1>> lvok{vz::ftext<1>("y"), vz::ftext<1>("n"), vz::ftext<1>("n")};
  std::vector<float> pre(static_cast<std::size_t>(n1)), post(pre.size()), lins(static_cast<std::size_t>(n1 + n2 + n3));
  for (std::size_t k = 0; k < pre.size(); ++k) {
    pre[k] = 100.0F + static_cast<float>(k);
    post[k] = pre[k] * 1.01F;
  }
  wrlsl4(kvun1::slnun, "ha", "A", 3, lvok, n1 + n2 + n3, n1 + n2 + n3, lins, n1, n1, pre, post, ints{n1, n2, n3}, 0,
         64, e);
  const std::int32_t u = reread();
  std::vector<float> leva(static_cast<std::size_t>(n1));
  vz::ftext<70> levln;
  getrmc(u, "LEVA", leva.data(), n1, 1, n1, 1, levln, e);
  EXPECT_EQ(leva, post);
  EXPECT_EQ(read_ints(u, "PLEV"), (ints{1, 0, 0}));
  // Every variable of the model.
  EXPECT_EQ(chars(u, "VCNM"), "p_VALUE        |p_TOTAL        |p_PRICE        |");
  EXPECT_EQ(read_ints(u, "VCNI"), (ints{2, 1, 2}));
  EXPECT_EQ(read_ints(u, "VCSN"), (ints{2, 1, 1, 2, 1}));
  EXPECT_EQ(chars(u, "VCS0"), "c|c|b|");
  EXPECT_EQ(chars(u, "VPQ0"), "v|q|p|");
  EXPECT_NE(chars(u, "VDSC").find("A tiny simulation"), std::string::npos);
  // The closure of the reported variables, read by the closure reader.
  std::vector<std::int32_t> cmplst(64), ncpfile(3), exc(3), endc(3), exl(64), endl(64);
  std::vector<vz::ftext<15>> names(3);
  vz::ftext<8> model;
  vz::ftext<60> modid;
  std::int32_t versn = 0, numcvcfile = 0, texl = -1, tendl = -1;
  rdensl(u, false, numcvcfile, 2, 64, cmplst, model, versn, modid, names, ncpfile, exc, endc, 64, "MMLIST", texl, exl,
         tendl, endl, false, e);
  EXPECT_EQ(numcvcfile, 2);
  EXPECT_EQ(exc, (ints{n1, 0, 0}));
  EXPECT_EQ(endc, (ints{0, n2, 0}));
  EXPECT_EQ(model.trimmed(), "tiny");
  // Shocks, cumulatively-retained components and their start positions.
  std::vector<std::int32_t> counts(3), list(64);
  std::int32_t total = 0;
  const ints sizes{n1, n2, n3};
  rptrd(u, "SHCK", true, "ha", 3, sizes, counts, total, 64, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{2, 0, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.begin() + total), (ints{1, 2}));
  EXPECT_EQ(read_ints(u, "PSHK"), (ints{1, 0, 0}));
  std::vector<float> shoc(2);
  vz::ftext<70> ln;
  getrmc(u, "SHOC", shoc.data(), 2, 1, 2, 1, ln, e);
  EXPECT_EQ(shoc, (std::vector<float>{0.5F, -1.5F}));
  std::vector<float> uval(1);
  getrmc(u, "UVAL", uval.data(), 1, 1, 1, 1, ln, e);
  EXPECT_EQ(uval[0], 0.25F);
  EXPECT_EQ(chars(u, "CINA"), "y|n|");
  rptrd(u, "CMND", true, "ha", 3, sizes, counts, total, 64, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{0, n2, n3}));  // every endogenous component, none listed
  EXPECT_EQ(total, 0);
  EXPECT_EQ(read_ints(u, "PCUM"), (ints{0, 1, 1 + n2}));
  std::string lname;
  {
    std::vector<std::int32_t> v(3);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> l;
    getivn(u, "CMNL", v.data(), 3, 1, nr, nc, l, e);
    lname = std::string(l.trimmed());
  }
  EXPECT_EQ(lname, "LIST for Cumulatively-retained endogenous components (condensed+backso");
  // The reported variables' arguments, statuses and types.
  EXPECT_EQ(read_ints(u, "VCNA"), (ints{2, 1, 2}));
  EXPECT_EQ(chars(u, "VCST"), "c|c|b|");
  EXPECT_EQ(chars(u, "VPQT"), "v|q|p|");
  // The sets, read back by the element reader of the BCV file.
  EXPECT_TRUE(har_files::file_has_header(u, "STNM"));
  EXPECT_TRUE(har_files::file_has_header(u, "SSMP"));
  const std::vector<vz::ftext<12>> before(dxinc3::stel.data(), dxinc3::stel.data() + dxinc3::mmel);
  for (std::int32_t k = 1; k <= dxinc3::mmel; ++k) dxinc3::stel(k) = "?";
  kvrtb2(u, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, false, e);
  EXPECT_EQ(std::vector<vz::ftext<12>>(dxinc3::stel.data(), dxinc3::stel.data() + dxinc3::mmel), before);
  // What the rest of the run relies on.
  EXPECT_EQ(smnd(1).view(), "y");
  EXPECT_EQ(smnd(2).view(), "y");
  EXPECT_EQ(smnd(3).view(), "n");
  EXPECT_EQ(dxinc1::tcndr, n2 + n3);
  EXPECT_EQ(dxinc5::tcnlst, 0);
  EXPECT_TRUE(kvmemwf::iscndwkfil);
  EXPECT_FALSE(kvmemwf::slxoncndwk);
  std::int32_t cnd = 0;
  vzunit("new", cnd, e);
  bool ok = false;
  opflpn(cnd, "sim.cdk", "old", "header", ok, e);
  rptrd(cnd, "CMND", true, "ha", 3, sizes, counts, total, 64, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{0, n2, n3}));
  EXPECT_FALSE(har_files::file_has_header(cnd, "SLXR"));
  EXPECT_FALSE(vz::is_error(e)) << e.view();
}

// A pass whose shock columns hold a step's share of each shock (a third, as in the first step of a
// 3-step calculation) still writes the shocks as given: they are read back from the closure and
// shock work file. (Without the read-back the array is written as it stands: the test above.)
TEST_F(SolutionFile, ShocksAreThoseGivenWhateverTheStepsShare) {
  vzunit("new", kvun1::swkun, e);
  bool ok = false;
  opflpn(kvun1::swkun, "sim.swk", "new", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  vz::write_shock_work_file(kvun1::swkun, e);
  for (std::int32_t k = 1; k <= 2; ++k) dxinc5::shock(k) /= 3.0F;
  dxinc5::tshock = 1;
  open_solution("ha");
  kvssim("all", true, 'n', 1, false, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view() << out();
  EXPECT_EQ(dxinc5::tshock, 2);
  const std::int32_t u = reread();
  std::vector<float> shoc(2);
  vz::ftext<70> ln;
  getrmc(u, "SHOC", shoc.data(), 2, 1, 2, 1, ln, e);
  EXPECT_EQ(shoc, (std::vector<float>{0.5F, -1.5F}));
  EXPECT_FALSE(vz::is_error(e)) << e.view();
}

// The older form: every header of the top by name.
// The verbal description names the steps of every calculation, counted from 1 as the run keeps them.
TEST_F(SolutionFile, TheDescriptionGivesTheStepsOfEachCalculation) {
  dxinc1::method = "gragg";
  dxinc5::nmstsl = 3;
  dxinc5::mstsl = {0, 2, 4, 6};
  open_solution("ha");
  kvssim("all", false, 'n', 1, false, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view() << out();
  const std::int32_t u = reread();
  EXPECT_NE(chars(u, "VDSC").find("Steps = 2,4,6.]"), std::string::npos) << chars(u, "VDSC");
}

TEST_F(SolutionFile, SequentialRecordForm) {
  open_solution("4b");
  kvssim("all", false, 'a', 1, false, e);
  clseq(kvun1::slnun, "keep", e);
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "sim.sl4", "old", "unformatted", ok, e);
  for (const char* h : {"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC", "VARS", "OREX",
                        "ORND", "UVAL", "SHCK", "CINA", "CMND", "PCUM", "STNM", "STSZ", "STLB", "SIST", "STIM", "ELST",
                        "STTP", "VCNA", "VCAR", "VCLB", "VCST", "VPQT"}) {
    vzrew(u, e);
    vz::ftext<4> work;
    try {
      posfil(u, h, work, e);
    } catch (const vz::ProcessExit&) {
      ADD_FAILURE() << h << " is not on the file";
      return;
    }
  }
}

// With more than one calculation (or debug switch 1) the XAC-retained list is chosen too; at the
// terminal without SVSLX it is the endogenous list.
TEST_F(SolutionFile, XacRetainedComponents) {
  open_solution("ha");
  kvdebg::debg(1) = 1;
  kvssim("all", false, 'n', 1, false, e);
  EXPECT_NE(out().find("be XAC-retained is " + std::to_string(n2 + n3) + "."), std::string::npos) << out();
  EXPECT_EQ(dxinc5::tsxlst, 0);
  EXPECT_TRUE(kvmemwf::slxoncndwk);
  std::int32_t cnd = 0;
  vzunit("new", cnd, e);
  bool ok = false;
  opflpn(cnd, "sim.cdk", "old", "header", ok, e);
  EXPECT_TRUE(har_files::file_has_header(cnd, "SLXR"));
}

TEST_F(SolutionFile, WrittenOnceAndOnlyTheSetsLater) {
  open_solution("ha");
  kvssim("notstss", false, 'n', 1, false, e);
  feed_terminal({"again", "**end"});
  EXPECT_EQ(exit_code_of([&] { kvssim("all", false, 'n', 1, false, e); }), 4);
  EXPECT_NE(out().find("E-Top of Solution file written twice"), std::string::npos) << out();
}

TEST_F(SolutionFile, SetsAloneAfterThePostSimulationJob) {
  open_solution("ha");
  smnd(1) = "?";
  kvssim("juststss", false, 'n', 1, false, e);
  const std::int32_t u = reread();
  EXPECT_TRUE(har_files::file_has_header(u, "STNM"));
  EXPECT_TRUE(har_files::file_has_header(u, "SSMP"));
  EXPECT_FALSE(har_files::file_has_header(u, "VCNM"));
  EXPECT_EQ(smnd(1).view(), "?");
}

TEST_F(SolutionFile, AccurateComplementarityRunWritesNothing) {
  open_solution("ha");
  cplog1::cpdoac = true;
  kvssim("all", false, 'n', 1, false, e);
  const std::int32_t u = reread();
  EXPECT_FALSE(har_files::file_has_header(u, "VCNM"));
}

// A closure analysis completes the file and closes it; the run then ends normally (see the runs).
TEST_F(SolutionFile, ClosureAnalysisWritesItsSolutionFileAndEndsTheRun) {
  open_solution("ha");
  kvclospluszeros::solnisclosurepluszeros = true;
  kvssim("all", false, 'n', 1, false, e);
  EXPECT_TRUE(kvanalpolclosure::analysis_written);  // the pass ends the run, closing its files
  EXPECT_NE(out().find("Have now completed the \"simulation = analyse-closure ;\" case."), std::string::npos) << out();
  EXPECT_FALSE(kvlg1::slnop);
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "sim.sl4", "old", "header", ok, e);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(har_files::file_has_header(u, "ANCL"));
  std::vector<float> cums(static_cast<std::size_t>(n2 + n3), -1.0F);
  vz::ftext<70> ln;
  getrmc(u, "CUMS", cums.data(), n2 + n3, 1, n2 + n3, 1, ln, e);
  EXPECT_EQ(cums, std::vector<float>(static_cast<std::size_t>(n2 + n3), 0.0F));
}

// A policy-closure analysis against a base run: shocked in both (333), shocked then and
// endogenous now (none), exogenous then and endogenous now (none), endogenous then and exogenous
// now (111).
TEST_F(SolutionFile, PolicyClosureAnalysisMarksTheDifferences) {
  write_base_analysis();
  // Now: p_VALUE has only its first component exogenous (shocked by 7), p_TOTAL is exogenous.
  dxinc1::excmp(1) = 1;
  dxinc1::endcmp(1) = n1 - 1;
  dxinc1::shcomp(1) = 1;
  dxinc1::excmp(2) = n2;
  dxinc1::endcmp(2) = 0;
  dxinc5::exlst(1) = 1;
  dxinc5::texlst = 1;
  for (std::int32_t k = 2; k <= n1; ++k) dxinc5::endlst(k - 1) = k;
  dxinc5::tndlst = n1 - 1;
  dxinc5::shlst(1) = 1;
  dxinc5::tshlst = 1;
  dxinc5::shock(1) = 7.0F;
  dxinc5::tshock = 1;
  vz::test::load_command_file(*this, "base analyse-closure file = base ;\nverbal description = policy test ;\n", "p.cmf");
  kvanalpolclosure::analysepolclosure = true;
  open_solution("ha");
  kvssim("all", false, 'n', 1, false, e);
  EXPECT_TRUE(kvanalpolclosure::analysis_written);
  EXPECT_NE(out().find("\"simulation = policy-closure-analyse ;\" case."), std::string::npos);
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "sim.sl4", "old", "header", ok, e);
  ASSERT_TRUE(ok);
  std::vector<std::int32_t> counts(3), list(64);
  std::int32_t total = 0;
  rptrd(u, "SHCK", true, "ha", 3, ints{n1, n2, n3}, counts, total, 64, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{1, n2, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.begin() + total), (ints{1}));
  std::vector<float> shoc(static_cast<std::size_t>(1 + n2));
  vz::ftext<70> ln;
  getrmc(u, "SHOC", shoc.data(), 1 + n2, 1, 1 + n2, 1, ln, e);
  std::vector<float> expected(static_cast<std::size_t>(1 + n2), 111.0F);
  expected[0] = 333.0F;
  EXPECT_EQ(shoc, expected);
}

// A base analyse-closure file of another model (here one of its variables has another name) is
// refused as any closure of another model is, rather than read against the wrong variables.
TEST_F(SolutionFile, PolicyClosureAnalysisRefusesTheBaseOfAnotherModel) {
  write_base_analysis();
  dxinc1::cvcnam(2) = "p_OTHER";
  vz::test::load_command_file(*this, "base analyse-closure file = base ;\nverbal description = policy test ;\n", "p.cmf");
  kvanalpolclosure::analysepolclosure = true;
  open_solution("ha");
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kvssim("all", false, 'n', 1, false, e); }), 1);
  EXPECT_NE(out().find("variable number 2 has name '"), std::string::npos) << out();
  EXPECT_NE(out().find("(The closure on the base analyse-closure file '"), std::string::npos) << out();
  EXPECT_NE(out().find("E-Base analyse-closure file not compatible"), std::string::npos) << out();
}

TEST_F(SolutionFile, Refusals) {
  open_solution("ha");
  struct Case {
    const char* what;
    void (*arrange)();
    const char* action;
    const char* message;
  };
  const Case cases[] = {{"action", [] {}, "most", "E-Unexpected ACTION:most"},
                        {"step-by-step shocks", [] { dxinc1::scshm = true; }, "all", "E-Expect SCSHM false"},
                        {"redone step", [] {
                           cplog1::cpdoap = true;
                           cplog2::cprdos = true;
                         }, "all", "E-Expect CPRDOS false here"}};
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(exit_code_of([&] { kvssim(c.action, false, 'n', 1, false, e); }), 4) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what;
    dxinc1::scshm = cplog1::cpdoap = cplog2::cprdos = false;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
