// READ, WRITE and DISPLAY statements of the writers' model carried out (or not) by pass, and the
// dispatch of instruction groups by their action type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/io_runtime.hpp"
#include "core/unit_pool.hpp"
#include "formulas/data_actions.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/kvrun1.hpp"
#include "output/model_fixture.hpp"
#include "output/updated_values.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

// Groups: 1 READ C1 from IN (header NONE, only if it exists); 2 WRITE C1 to the terminal; 3 WRITE
// C1 to OUT; 4 DISPLAY C1; 5 WRITE all sets to OUT; 6 READ C1 from IN header C1RD; 7 READ MAP
// (a set mapping) from IN header MAPN; 8 READ CU from IN (an updated coefficient).
class DataActions : public vz::output_test::ModelTest {
 protected:
  std::array<std::int32_t, 3> units{};
  void more_model() override {
    allfl(3, e);
    numfl = 2;
    const char* names[] = {"IN", "OUT"};
    for (std::int32_t f = 1; f <= 2; ++f) {
      fllnam(f) = names[f - 1];
      flfm(f) = "h";
      fltoo(f) = "row";
      flspsp(f) = " ";
      for (std::int32_t s = 1; s <= dimafn; ++s) afs(f, s) = "k";
    }
    afn(1, 1) = "in.har";
    afn(2, 2) = "out.har";
    kvalrd(5, e);
    kvalwr(4, e);
    kvalds(2, e);
    const struct {
      std::int32_t cs, file;
      const char* header;
      const char* type;
    } reads[] = {{1, 1, "NONE", "r"}, {1, 1, "C1RD", "r"}, {5, 1, "MAPN", "e"}, {6, 1, "CURD", "r"}};
    for (std::int32_t r = 1; r <= 4; ++r) {
      rdcsn(r) = reads[r - 1].cs;
      rdfln(r) = reads[r - 1].file;
      rdhd(r) = reads[r - 1].header;
      rdtp(r) = reads[r - 1].type;
      rdinit(r) = "y";
      rdifheaderexists(r) = "y";
      rdarg(r, 1) = 1;
      rdarg(r, 2) = r <= 2 ? 2 : 0;
    }
    const struct {
      std::int32_t cs, file;
      const char *header, *type;
    } writes[] = {{1, -1, "", "c"}, {1, 2, "C1WR", "c"}, {0, 2, "", "S"}};
    for (std::int32_t w = 1; w <= 3; ++w) {
      wrcsn(w) = writes[w - 1].cs;
      wrfln(w) = writes[w - 1].file;
      wrhd(w) = writes[w - 1].header;
      wrtp(w) = writes[w - 1].type;
      wrtabletype(w) = "n";
      wrarg(w, 1) = 1;
      wrarg(w, 2) = 2;
    }
    dscsn(1) = 1;
    dsarg(1, 1) = 1;
    dsarg(1, 2) = 2;
    allig(10, e);
    numig = 8;
    const struct {
      const char* tp;
      std::int32_t no;
    } groups[] = {{"rd", 1}, {"wr", 1}, {"wr", 2}, {"ds", 1}, {"wr", 3}, {"rd", 2}, {"rd", 3}, {"rd", 4}};
    for (std::int32_t g = 1; g <= 8; ++g) {
      igtp(g) = groups[g - 1].tp;
      igtbn(g) = groups[g - 1].no;
      igpostsim(g) = "n";
      doig(g) = "y";
    }
    csmptp(5) = "?";
    for (std::int32_t* u : {&units[0], &units[1], &units[2]})
      if (*u == 0) vzunit("new", *u, e);
    kvrun1::rdun = units[0];
    kvrun1::wrun = units[1];
    kvrun1::dspun = units[2];
    vz::io::close(units[2]);
    open_text(units[2], "dsp.txt");  // the Display file
    kvrun1::lfnord = kvrun1::lfnowr = 0;
    kvrun1::fstpas = true;
    kvrun1::calc1 = true;
    kvrun1::ksinta = kvrun1::ksint = kvrun1::kstep = 1;
    kvrun1::dowr = true;
    dxinc1::prelim = false;
    dxinc1::echo1 = true;
  }
  // IN with C1 written whole under C1RD, MAP's names under MAPN.
  void input_file() {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "in.har", "new", "header", ok, e);
    ASSERT_TRUE(ok);
    kvwcvva("cs", 1, false, "har", u, "C1RD", " ", false, "row", ',', false, copy_targets{}, false, {}, {}, false,
            numss, e);
    std::vector<vz::ftext<12>> n{vz::ftext<12>("svc"), vz::ftext<12>("svc"), vz::ftext<12>("agr")};
    putcv(u, "MAPN", vz::text_array(n), 3, 1, 3, 12, "Map", e);
    clnwhf(u, "keep", e);
    // OUT as the run creates it, to which the writes append.
    opflpn(u, "out.har", "new", "header", ok, e);
    ASSERT_TRUE(ok);
    putcv(u, "REGS", vz::text_array(n), 3, 1, 3, 12, "Start", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
};

struct PassRow {
  const char* name;
  std::int32_t group;
  std::function<void()> setting;
  bool due;
};

TEST_F(DataActions, WhetherTheStatementRunsInThisPass) {
  using namespace psimmod1;
  const auto pre = [] { dxinc1::prelim = true; };
  const auto later = [] { kvrun1::calc1 = false; };
  const std::vector<PassRow> rows{
      {"read, preliminary pass, switch neither y nor n", 1, [&] { pre(); doig(1) = "?"; }, true},
      {"read, preliminary pass, switch n", 1, [&] { pre(); doig(1) = "n"; }, false},
      {"read, preliminary pass, not an initial read", 1, [&] { pre(); rdinit(1) = "n"; }, false},
      {"read, post-simulation pass 1", 1, [] { postsimpass1 = true; }, false},
      {"read, post-simulation pass 2, switch ?", 1, [] { postsimpass2 = true; doig(1) = "?"; }, false},
      {"read, post-simulation pass 2, switch y", 1, [] { postsimpass2 = true; }, true},
      {"read, ordinary pass", 1, [] { doig(1) = "?"; }, true},
      {"read, ordinary pass without calc1", 1, later, false},
      {"display, preliminary pass", 4, pre, false},
      {"display, post-simulation pass 2", 4, [] { postsimpass2 = true; }, false},
      {"display, ordinary pass, switch ?", 4, [] { doig(4) = "?"; }, false},
      {"display, ordinary pass", 4, [] {}, true},
      {"write to the terminal, preliminary pass", 2, pre, true},
      {"write to a file, preliminary pass", 3, pre, false},
      {"write to a file, post-simulation pass 1", 3, [] { postsimpass1 = true; }, false},
      {"write to a file, ordinary pass", 3, [] {}, true},
      {"write to a file, second subinterval", 3, [] { kvrun1::ksinta = 2; }, false},
      {"write to a file without calc1", 3, later, false},
      {"write to the terminal without calc1", 2, later, true},
      {"write to a file without calc1, accurate complementarity run", 3,
       [&] { later(); cplog1::cpdoac = true; cplog1a::cpfstpasdoneaccrun = false; }, true},
      {"write to a Header Array file while complementarity passes are skipped", 3,
       [] { cplog1::cpdoap = true; cplog7::cpskac = false; }, false},
      {"write to a file, post-simulation pass 3 without calc1", 3, [&] { later(); postsimpass3 = true; }, true},
      {"all sets", 5, [] {}, true},
      {"all sets, writes off", 5, [] { kvrun1::dowr = false; }, false},
      {"all sets, second subinterval", 5, [] { kvrun1::ksinta = 2; }, false},
      {"all sets, post-simulation pass 3 without calc1", 5, [&] { later(); postsimpass3 = true; }, true},
  };
  for (const PassRow& r : rows) {
    SCOPED_TRACE(r.name);
    input_file();
    for (std::int32_t g = 1; g <= numig; ++g) doig(g) = "y";
    rdinit(1) = "y";
    dxinc1::prelim = false;
    kvrun1::calc1 = kvrun1::dowr = true;
    kvrun1::ksinta = 1;
    clear_output();
    r.setting();
    kvdorwd(r.group, e);
    const bool ran = said("Reading C1") || said("Writing C1") || said("Displaying C1") ||
                     said("Writing elements of all sets");
    EXPECT_EQ(ran, r.due) << out();
    psimmod1::postsimpass1 = psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    cplog1::cpdoac = cplog1::cpdoap = false;
    if (kvrun1::lfnowr != 0) {
      clnwhf(kvrun1::wrun, "keep", e);
      kvrun1::lfnowr = 0;
    }
    if (kvrun1::lfnord != 0) {
      clnwhf(kvrun1::rdun, "keep", e);
      kvrun1::lfnord = 0;
    }
  }
}

TEST_F(DataActions, ReadsThroughTheStatement) {
  input_file();
  const std::vector<float> written = c1;
  std::fill(c1.begin(), c1.end(), 0.0F);
  to_storage();
  kvdorwd(1, e);  // header NONE is not on IN: nothing read
  EXPECT_TRUE(said("[Header \"NONE\" does not exist so nothing read.]")) << out();
  kvdorwd(6, e);
  kvdorwd(7, e);
  const auto& cs = storage->coefficients();
  const auto v1 = cs.array(cs.find(1)).view<float>();
  EXPECT_EQ(std::vector<float>(v1.data(), v1.data() + v1.size()), written);
  const auto vm = cs.array(cs.find(5)).view<std::int32_t>();
  EXPECT_EQ(std::vector<std::int32_t>(vm.data(), vm.data() + vm.size()), (std::vector<std::int32_t>{3, 3, 1}));
  EXPECT_EQ(kvrun1::lfnord, 1);
  EXPECT_EQ(std::string(rdtxor(2).view()), " ");
}

// A text file with a record length is written: the file is opened without one.
TEST_F(DataActions, TextWriteWithARecordLength) {
  flfm(2) = "t";
  flrls(2) = 80;
  afn(2, 2) = "out.txt";
  write_file("out.txt", "");
  kvdorwd(3, e);
  vz::io::close(kvrun1::wrun);
  const std::string text = read_file(dir() / "out.txt");
  EXPECT_NE(text.find(" ! Values of C1(REG,COM) - a real array of size 3x4"), std::string::npos) << text;
  EXPECT_NE(text.find("3 4"), std::string::npos) << text;
}

// A WRITE to a GAMS file: the values as reals in a PARAMETER block.
TEST_F(DataActions, WriteToAGamsFile) {
  struct Case {
    std::int32_t cs;
    std::vector<std::string> terminal, file;
  };
  const std::vector<Case> cases{
      {1, {}, {"PARAMETER C1(REG,COM)", "0.340000000000E+02"}},
      {2, {"[Writing integer coefficient \"CI\" as reals.]"}, {"PARAMETER CI(REG)", "\"usa\"    -0.800000000000E+01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cs);
    clear_output();
    flfm(2) = "g";
    afn(2, 2) = "out.gms";
    write_file("out.gms", "");
    wrcsn(2) = c.cs;
    kvrun1::lfnowr = 0;
    kvdorwd(3, e);
    vz::io::close(kvrun1::wrun);
    const std::string text = read_file(dir() / "out.gms");
    EXPECT_NE(text.find("PARAMETER"), std::string::npos) << text;
    for (const auto& l : c.file) EXPECT_NE(text.find(l), std::string::npos) << l << "\n" << text;
    for (const auto& l : c.terminal) EXPECT_TRUE(said(l)) << l << "\n" << out();
  }
}

// In a later pass a READ reads nothing; an updated coefficient takes its updated values.
TEST_F(DataActions, LaterPassesCopyUpdatedValues) {
  kvrun1::fstpas = false;
  kvdorwd(1, e);
  kvdorwd(8, e);
  const auto& cu_array = storage->coefficients().array(6);
  const vz::fview<float> now = cu_array.view<float>();
  EXPECT_EQ(std::vector<float>(now.data(), now.data() + 3), cu_change);
  EXPECT_EQ(kvrun1::lfnord, 0);
}

TEST_F(DataActions, Refusals) {
  struct Case {
    const char* name;
    std::function<void()> setting;
    std::int32_t number;
    const char* message;
  };
  const std::vector<Case> cases{
      {"updated values of a read", [] {}, -1, "E-Expect write when IGNOPassedIn < 0"},
      {"updated values of all sets", [] {}, -5, "E-Should just write coeff if WriteUpdatedValues is true"},
      {"read of no coefficient", [] { rdcsn(1) = 0; }, 1, "E-Expect CSNO positive for read"},
      {"unknown type", [] { igtp(1) = "zz"; }, 1, "E-Unexpected ACTP: zz"},
      {"write while updating", [] { dxinc1b::updmod = true; }, 3, "E-UPDMOD should be false here"},
      {"all sets to a text file", [] { flfm(2) = "t"; kvrun1::lfnowr = 2; }, 5, "E-Expect write of all sets to go to HA file"},
      {"write of a coefficient not allocated", [] { csisallocated(1) = false; }, 2,
       "E-Coefficient to be written/displayed is not allocated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    c.setting();
    EXPECT_EQ(model_stop_code([&] { kvdorwd(c.number, e); }), 4);
    EXPECT_TRUE(said(c.message)) << out();
    dxinc1b::updmod = false;
  }
}

TEST_F(DataActions, DispatchByActionType) {
  vz::ftext<2> lsactp;
  std::int32_t lsacno = 17;
  data_action_call call;
  kvdeac(call, "ds", 4, lsactp, lsacno, e);
  EXPECT_EQ(std::string(lsactp.view()), "??");
  EXPECT_EQ(lsacno, 17);
  // The display went to the Display file.
  vz::io::close(units[2]);
  EXPECT_NE(read_file(dir() / "dsp.txt").find("Display of (all of) 'C1"), std::string::npos)
      << read_file(dir() / "dsp.txt");
  kvdeac(call, "wr", 2, lsactp, lsacno, e);
  EXPECT_EQ(std::string(lsactp.view()), "wr");
  EXPECT_EQ(lsacno, 2);  // the group, not the write number
  struct Case {
    const char* name;
    std::function<void()> setting;
    const char* actp;
    const char* message;
  };
  igtp(9) = "ss";
  igtbn(9) = 1;
  numig = 9;
  const std::vector<Case> cases{
      {"low memory", [] {}, "wr", "E-Cannot work when LOWMEM is true"},
      {"unknown type", [] {}, "xx", "E-Unexpected ACTP: xx"},
      {"subset of a set of another type", [] { sttp(3) = "x"; }, "ss", "E-Unexpected SETTP: x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    c.setting();
    call.lowmem = std::string(c.name) == "low memory";
    EXPECT_EQ(model_stop_code([&] { kvdeac(call, c.actp, 9, lsactp, lsacno, e); }), 4);
    EXPECT_TRUE(said(c.message)) << out();
    igtp(9) = "ss";
    igtbn(9) = 1;
    numig = 9;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
