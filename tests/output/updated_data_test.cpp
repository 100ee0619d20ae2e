// The completion of the updated data files: a Header Array file gets the end-of-run values of the
// coefficients read from it (one array for two reads of one header), mappings as element names,
// initial-formula values directed to it and the set and subset headers of its input file; a text
// file is written anew with the layout of its read; the data read from the terminal and the
// user's file of initial-formula values; debug switch 224 completes a copy; and the WRITEs to the
// terminal at that point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "model_fixture.hpp"
#include "output/text_arrays.hpp"
#include "output/data_action_hook.hpp"
#include "output/updated_data.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

// File 1 HIN (Header Array, in.har, updated in.upd), file 2 TIN (text, updated tin.upd); the
// terminal's updated file is file 3's name slot 2 (term.upd).
// Reads: 1 C1 from HIN "C1HD"; 2 C1 again from HIN "c1hd"; 3 CU (update formula) from TIN
// "CUHD", layout col; 4 MAP by element from HIN "MAPH"; 5 CI from the terminal, initial.
// Initial formulas: 1 sets CSC, to HIN under "CSCH"; 2 sets CI, to no file (the user's file).
// Set REG and subset SUB take their elements from header "REGH" of HIN (one header for both);
// subset relation 1 its numbers from "SSH1".
class UpdatedData : public ModelTest {
 protected:
  std::int32_t axtun = 0;
  void more_model() override {
    using namespace kxkvcom1;
    axtun = 0;  // (after a stop every unit is closed)
    allfl(4, e);
    numfl = 2;
    const char* names[] = {"HIN", "TIN"};
    for (std::int32_t f = 1; f <= 2; ++f) {
      fllnam(f) = names[f - 1];
      fltyp(f) = "old";
      flsm(f) = true;
      fludst(f) = "y";
      flspsp(f) = " ";
      for (std::int32_t s = 1; s <= dimafn; ++s) afs(f, s) = "k";
    }
    flfm(1) = "h";
    flfm(2) = "t";
    afn(1, 1) = "in.har";
    afn(1, 2) = "in.upd";
    afn(2, 1) = "tin.txt";
    afn(2, 2) = "tin.upd";
    afn(3, 2) = "term.upd";
    kvalrd(6, e);
    numrd = 5;
    struct rd {
      std::int32_t file, cs;
      const char *header, *lname, *type, *order, *init;
      std::int32_t a1, a2;
    };
    const rd reads[] = {{1, 1, "C1HD", "", "r", "r", "n", 1, 2},        {1, 1, "c1hd", "", "r", "r", "n", 1, 2},
                        {2, 6, "CUHD", "Updated CU", "r", "c", "n", 1, 0}, {1, 5, "MAPH", "", "e", "r", "n", 1, 0},
                        {-1, 2, "CIHD", "", "r", "r", "y", 1, 0}};
    for (std::int32_t r = 1; r <= 5; ++r) {
      const rd& d = reads[r - 1];
      rdfln(r) = d.file;
      rdcsn(r) = d.cs;
      rdhd(r) = d.header;
      rdlnm(r) = d.lname;
      rdtp(r) = d.type;
      rdtxor(r) = d.order;
      rdinit(r) = d.init;
      rdarg(r, 1) = d.a1;
      rdarg(r, 2) = d.a2;
    }
    allfm(3, e);
    numfm = 2;
    fminit(1) = "y";
    fminit(2) = "y";
    allig(10, e);
    allrig(10, e);
    numig = 0;
    auto group = [&](const char* tp, std::int32_t no, std::int32_t cs) {
      const std::int32_t g = ++numig;
      igtp(g) = tp;
      igtbn(g) = no;
      igpostsim(g) = "n";
      ncsrig(g) = 1;
      csrig(g) = cs;
    };
    for (std::int32_t r = 1; r <= 5; ++r) group("rd", r, rdcsn(r));
    group("fm", 1, 4);
    group("fm", 2, 2);
    for (std::int32_t s = 1; s <= numst; ++s) stelstorig(s) = "k";
    stelstorig(1) = stelstorig(3) = "r";
    stelfn(1) = stelfn(3) = 1;
    stelhd(1) = "REGH";
    stelhd(3) = "regh";
    sstp(1) = "n";
    ssenfn(1) = 1;
    ssenhd(1) = "SSH1";
  }
  std::int32_t new_har(const std::string& name) {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, "new", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
  void close_har(std::int32_t unit) {
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
  }
  // The input files, the updated Header Array file as the run left it, and the Auxiliary Table
  // file (open on axtun).
  void make_files() {
    if (axtun != 0) {
      close_har(axtun);
      axtun = 0;
    }
    std::int32_t u = new_har("in.har");
    std::vector<vz::ftext<12>> regs{vz::ftext<12>("aus"), vz::ftext<12>("usa"), vz::ftext<12>("eu")};
    putcv(u, "REGH", vz::text_array(regs), 3, 1, 3, 12, "Regions", e);
    const std::int32_t ss[2] = {2, 3};
    putiv(u, "SSH1", ss, 2, 1, 2, 1, "Subset numbers", e);
    close_har(u);
    u = new_har("in.upd");
    const float old[1] = {-1.0F};
    putrv(u, "OLD1", old, 1, 1, 1, 1, "Written during the run", e);
    close_har(u);
    u = new_har("aux.har");
    std::vector<vz::ftext<1>> fmiu{vz::ftext<1>("y"), vz::ftext<1>("n")};
    putcv(u, "FMIU", vz::text_array(fmiu), 2, 1, 2, 1, "", e);
    const std::int32_t fmif[2] = {1, 0};
    putiv(u, "FMIF", fmif, 2, 1, 2, 1, "", e);
    std::vector<vz::ftext<4>> fmih{vz::ftext<4>("CSCH"), vz::ftext<4>("")};
    putcv(u, "FMIH", vz::text_array(fmih), 2, 1, 2, 4, "", e);
    std::vector<vz::ftext<70>> fmil{vz::ftext<70>("Initial CSC"), vz::ftext<70>("")};
    putcv(u, "FMIL", vz::text_array(fmil), 2, 1, 2, 70, "", e);
    close_har(u);
    vzunit("new", axtun, e);
    bool ok = false;
    opflpn(axtun, "aux.har", "old", "header", ok, e);
    ASSERT_TRUE(ok);
  }
  std::vector<std::string> headers(const std::string& name) {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, "old", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    std::int32_t n = 0;
    char one[40];
    lsthd2(unit, true, true, 1, "NHEAD", one, 40, n, e);
    std::vector<char> names(static_cast<std::size_t>(std::max(n, 1)) * 40, ' ');
    lsthd2(unit, false, true, std::max(n, 1), "NHEAD", names.data(), 40, n, e);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) {
      std::string h(vz::trim_right(std::string_view(names.data() + k * 40, 40)));
      if (h.rfind("XX", 0) != 0) out.push_back(h);  // creation and history headers aside
    }
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
    return out;
  }
  std::vector<float> reals(const std::string& name, std::string_view header, std::int32_t rows, std::int32_t cols,
                           std::string* lname = nullptr) {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, "old", "header", ok, e);
    std::vector<float> v(static_cast<std::size_t>(rows * cols), 0.0F);
    vz::ftext<70> ln;
    getrmc(unit, header, v.data(), rows, cols, rows, cols, ln, e);
    if (lname != nullptr) *lname = std::string(vz::trim_right(ln.view()));
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
    return v;
  }
  void complete(bool extuf = true, bool user = true) {
    kvwfudf("TESTPROG", extuf, user, user, "user.har", axtun, simulation_steps{}, e);
  }
};

TEST_F(UpdatedData, TheHeaderArrayFileIsCompleted) {
  make_files();
  complete();
  // One array for the two reads of C1HD; the mapping; the initial formula's value; the set and
  // subset headers once each.
  EXPECT_EQ(headers("in.upd"), (std::vector<std::string>{"OLD1", "C1HD", "MAPH", "CSCH", "REGH", "SSH1"}));
  EXPECT_EQ(reals("in.upd", "C1HD", 3, 4), c1);
  std::string ln;
  EXPECT_EQ(reals("in.upd", "CSCH", 1, 1, &ln), std::vector<float>{42.0F});
  EXPECT_EQ(ln, "Initial CSC");
  std::vector<vz::ftext<12>> names(3);
  std::int32_t unit = 0;
  vzunit("new", unit, e);
  bool ok = false;
  opflpn(unit, "in.upd", "old", "header", ok, e);
  vz::ftext<70> lname;
  getcvc(unit, "MAPH", names, 3, 1, 3, 12, lname, e);
  clnwhf(unit, "keep", e);
  EXPECT_EQ(vz::trim_right(names[1].view()), "food");
  EXPECT_EQ(vz::trim_right(lname.view()), "Label of MAP");  // a blank long name: the label
  EXPECT_EQ(kxkvcom1::afs(1, 2), "k");
  EXPECT_EQ(kxkvcom1::afs(2, 2), "k");
}

TEST_F(UpdatedData, TheTextFileIsWrittenAnewInTheLayoutOfItsRead) {
  make_files();
  complete();
  const std::string text = read_file(dir() / "tin.upd");
  const auto lines = lines_of(text);
  // The creation lines and the history come first; then CU's updated values, under the comment
  // heading of the coefficient (a text array carries no header or long name).
  EXPECT_NE(text.find("TESTPROG"), std::string::npos);
  const auto heading = std::find(lines.begin(), lines.end(), "! Coefficient CU(REG)");
  ASSERT_NE(heading, lines.end());
  const auto hmd = std::find(heading, lines.end(), " 3  real ;");
  ASSERT_NE(hmd, lines.end());
  EXPECT_EQ(*(hmd + 3), "!   aus             usa             eu");
  EXPECT_EQ(*(hmd + 4), " 0.25000000      0.50000000      0.75000000");
  // It reads back: the first array of the file is CU's, with its updated values.
  vz::io::open_spec how;
  how.file = "tin.upd";
  how.status = vz::io::status_t::old_file;
  ASSERT_EQ(vz::io::open(60, how), 0);
  std::vector<float> back(3, 0.0F);
  text_array_values v;
  v.usesingle = true;
  v.sizesingle = 3;
  v.single = back.data();
  text_array_shape s;
  s.csdim = 1;
  s.dimarray[0] = s.hmto[0] = 3;
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", 60, true, false, false, s, v, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(60);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(back, cu_change);
}

TEST_F(UpdatedData, TerminalDataAndTheUsersInitialFormulaFile) {
  make_files();
  complete();
  const std::string text = read_file(dir() / "term.upd");
  EXPECT_NE(text.find(" ! This file contains updated values of data read from the terminal"), std::string::npos);
  EXPECT_NE(text.find("  7  -8  9"), std::string::npos) << text;
  // CI (coefficient 2) of the second initial formula: header of its number in four columns.
  EXPECT_EQ(headers("user.har"), std::vector<std::string>{"   2"});
}

TEST_F(UpdatedData, NoFurtherFilesWhenNotAsked) {
  make_files();
  complete(false, false);
  EXPECT_FALSE(std::filesystem::exists(dir() / "term.upd"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "user.har"));
  // A file not marked for updating is left alone.
  make_files();
  std::filesystem::remove(dir() / "tin.upd");
  kxkvcom1::fludst(2) = "n";
  complete(false, false);
  EXPECT_FALSE(std::filesystem::exists(dir() / "tin.upd"));
  // Data read from the terminal that nothing updates: no updated file was named for them.
  make_files();
  kxkvcom1::afn(3, 2).clear();
  complete(true, false);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_FALSE(std::filesystem::exists(dir() / "term.upd"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "in.upd"));
}

TEST_F(UpdatedData, DebugSwitch224CompletesACopy) {
  make_files();
  const std::string before = read_file(dir() / "in.upd");
  kvdebg::debg(224) = 1;
  complete(false, false);
  kvdebg::debg(224) = 0;
  EXPECT_EQ(read_file(dir() / "in.upd"), before);
  EXPECT_EQ(headers("in.upd2"), (std::vector<std::string>{"OLD1", "C1HD", "MAPH", "CSCH", "REGH", "SSH1"}));
  // The text file is written anew; there was no earlier one to keep.
  EXPECT_TRUE(std::filesystem::exists(dir() / "tin.upd"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "tin.upd2"));
  // A second time the earlier text file is kept in the copy.
  make_files();
  const std::string text = read_file(dir() / "tin.upd");
  kvdebg::debg(224) = 1;
  complete(false, false);
  kvdebg::debg(224) = 0;
  EXPECT_EQ(read_file(dir() / "tin.upd2"), text);
}

TEST_F(UpdatedData, RefusedCompletions) {
  make_files();
  // The updated file's name must end ".upd" for the copy of debug switch 224.
  kxkvcom1::afn(1, 2) = "in.new";
  kvdebg::debg(224) = 1;
  EXPECT_NE(model_stop_code([&] { complete(false, false); }), 0);
  EXPECT_TRUE(said("E-OrigFileName does not end with OrigFileSuffix"));
  kvdebg::debg(224) = 0;
  clear_output();
  // An updated Header Array file that is not there cannot be reopened.
  make_files();
  std::filesystem::remove(dir() / "in.upd");
  EXPECT_NE(model_stop_code([&] { complete(false, false); }), 0);
  EXPECT_TRUE(said("E-WRO header file not opened"));
  clear_output();
  // A read layout other than col, row or spreadsheet.
  make_files();
  kxkvcom1::rdtxor(3) = "x";
  EXPECT_EQ(model_stop_code([&] { complete(false, false); }), 4);
  EXPECT_TRUE(said("E-Unexpected RDTXOR: x"));
}

TEST_F(UpdatedData, WritesToTheTerminal) {
  using namespace kxkvcom1;
  kvalwr(3, e);
  numwr = 2;
  wrfln(1) = -1;
  wrfln(2) = 1;
  const std::int32_t g1 = ++numig, g2 = ++numig;
  igtp(g1) = igtp(g2) = "wr";
  igtbn(g1) = 1;
  igtbn(g2) = 2;
  std::vector<std::int32_t> done;
  const auto action = data_action_hook::kvdorwd;
  data_action_hook::kvdorwd = [&](std::int32_t i, vz::errmes_t&) { done.push_back(i); };
  kvwuval(false, 0, e);
  EXPECT_TRUE(done.empty());
  kvwuval(true, 0, e);
  data_action_hook::kvdorwd = action;
  EXPECT_EQ(done, std::vector<std::int32_t>{-g1});
}

}  // namespace VZ_TEST_FILE
}  // namespace
