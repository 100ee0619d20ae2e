#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "command/command_support.hpp"
#include "command/input_guard.hpp"
#include "core/file_gate.hpp"
#include "core/seq_files.hpp"
#include "core/written_files.hpp"
#include "core/vzrun.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/tearing.hpp"
#include "lu_support_model.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;

// A generated system of three periods, block-diagonal with a border: x(COM, alltime) and p(alltime)
// belong to their period; k(alltime) links the periods (marked in the Auxiliary Table file) and
// the scalar s stands in every period, so both go to the border; b(COM) is backsolved. Equation
// blocks E1(COM, alltime), E2(alltime), E3(alltime) and the scalar E4 (which joins the last period).
// Columns: x 1..6, p 7..9, k 10..12, s 13; rows: E1 1..6, E2 7..9, E3 10..12, E4 13.
class Tearing : public vz::test::CommandTest {
 protected:
  static constexpr i32 t = 13;
  struct entry {
    i32 row, col;
    float value;
  };
  std::vector<entry> lhs;

  static i32 period_of_row(i32 r) { return r <= 6 ? (r + 1) / 2 : r <= 9 ? r - 6 : r <= 12 ? r - 9 : 3; }
  static i32 period_of_col(i32 c) { return c <= 6 ? (c + 1) / 2 : c <= 9 ? c - 6 : 0; }  // 0: border

  void SetUp() override {
    CommandTest::SetUp();
    prepare();
  }
  void prepare() {
    lhs.clear();
    vzrun::vzrcon.at(12) = 'n';  // files of other compilers are not converted
    lu_test::small_model m;
    m.sets = {{"alltime", {"t1", "t2", "t3"}}, {"COM", {"c1", "c2"}}};
    m.variables = {{"x", {2, 1}, 'c', 'c'}, {"p", {1}, 'p', 'c'}, {"k", {1}, 'c', 'c'},
                   {"s", {}, 'c', 'c'},     {"b", {2}, 'c', 'b'}};
    m.equations = {{"E1", {2, 1}, 'c', 'c'}, {"E2", {1}, 'c', 'c'}, {"E3", {1}, 'c', 'c'}, {"E4", {}, 'c', 'c'}};
    m.install();
    kxkvcom1::vchasios(3) = "y";
    dxinc1::totrow = t;
    dxinc1::totcol = t;
    dxinc5::lhsmap.allocate({vz::fdim(t)}, 0);
    for (i32 j = 1; j <= t; ++j) dxinc5::lhsmap(j) = j;
    // Every row uses the columns of its period and some of the border; the right-hand side of row
    // i is i, so that a permuted row can be traced back.
    for (i32 r = 1; r <= t; ++r) {
      for (i32 c = 1; c <= 9; ++c)
        if (period_of_col(c) == period_of_row(r) && (r + c) % 3 != 0) lhs.push_back({r, c, 0.5f * r + c});
      lhs.push_back({r, 10 + (r % 3), -1.0f * r});
      if (r % 4 == 0) lhs.push_back({r, 13, 2.0f});
    }
    dxinc5::mmnrow = t;
    dxinc5::mmsbt = 0;
    dxinc5::cumcol.allocate({vz::fdim(t), vz::fdim(1)}, 0.0f);
    for (i32 i = 1; i <= t; ++i) dxinc5::cumcol(i, 1) = static_cast<float>(i);
    kvbas1::slnfil = "run.sl4";
    write_cnd_file();
  }
  void put() {
    vz::errmes_t e;
    const i32 n = static_cast<i32>(lhs.size());
    kvmnz::allmnz(kvmnz::len_eqrow() > 0 ? "d" : "p", n, n, e);
    for (i32 q = 1; q <= n; ++q) {
      kvmnz::eqrow(q) = lhs[static_cast<std::size_t>(q - 1)].row;
      kvmnz::eqcol(q) = lhs[static_cast<std::size_t>(q - 1)].col;
      kvmnz::eqcoef(q) = lhs[static_cast<std::size_t>(q - 1)].value;
    }
    kvmnz::eqnz = n;
  }
  // The CND Work file: all components of x, p, k, s retained, and the second of b.
  void write_cnd_file() {
    vz::errmes_t e;
    kvmemwf::cndwkfil = "cnd.wk";
    dxinc5::mmlist = 4;
    i32 u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "cnd.wk", "new", "header", ok, e);
    ASSERT_TRUE(ok);
    const std::vector<i32> numcom{6, 3, 3, 1, 1}, list{2};
    wrptr(u, "CMND", "ha", " ", 5, 6, numcom, 1, 4, list, e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
  int tear(const std::string& cmf) {
    load(cmf);
    put();
    clear_output();
    vz::errmes_t e;
    return exit_code_of([&] {
      kvtearcve(e);
      throw vz::ProcessExit{0};
    });
  }
  // The records of the SBBD file as lines of values (continuation lines joined).
  static std::vector<std::vector<std::string>> records(const std::string& text) {
    std::vector<std::vector<std::string>> recs;
    std::istringstream in(text);
    std::string line;
    bool after_blank = true;
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::vector<std::string> words;
      for (std::string s; w >> s;) words.push_back(s);
      if (words.empty()) {
        after_blank = true;
        continue;
      }
      if (after_blank) recs.emplace_back();
      recs.back().insert(recs.back().end(), words.begin(), words.end());
      after_blank = false;
    }
    return recs;
  }
};

TEST_F(Tearing, ABlockDiagonalSystemWithABorder) {
  ASSERT_EQ(tear("tear-case = alltime ;\n"), 0) << out();
  EXPECT_NE(out().find("Prob finding tear set for eq block \"E4\""), std::string::npos);
  EXPECT_NE(out().find("Number of cols in RH border is 4"), std::string::npos) << out();
  EXPECT_NE(out().find("    4 by 3\n    4 by 3\n    5 by 3\n"), std::string::npos) << out();
  EXPECT_NE(out().find("LHS Matrix is of size 13 by 13."), std::string::npos);
  EXPECT_NE(out().find("Last column number in diag blocks is 9."), std::string::npos);
  EXPECT_NE(out().find("NETCUT (number of cols in RH border) is 4"), std::string::npos);

  const auto recs = records(read_file(dir() / "run.SBBD"));
  // Records 1-2, 4, 6, 8, 10, 12, 14, then NUMCVC, the names and the counts (blank records between).
  ASSERT_EQ(recs.size(), 8u);
  const i32 nnz = static_cast<i32>(lhs.size());
  EXPECT_EQ(recs[0], (std::vector<std::string>{"13", "3", std::to_string(nnz), "4", "4", "5"}));
  const auto& rowptr = recs[1];
  const auto& cols = recs[2];
  const auto& values = recs[3];
  const auto& rhs = recs[4];
  // Records 14 to 16 follow each other without a blank record.
  const std::vector<std::string> inverse(recs[6].begin(), recs[6].begin() + 13);
  ASSERT_EQ(rowptr.size(), 14u);
  ASSERT_EQ(cols.size(), lhs.size());
  ASSERT_GE(recs[6].size(), 13u);
  // Each permuted row i is original row -rhs(i); its entries are that row's, with columns mapped
  // through the inverse column permutation.
  std::set<i32> rows_seen;
  for (i32 i = 1; i <= t; ++i) {
    const i32 orig = -std::stoi(rhs[static_cast<std::size_t>(i - 1)]);
    rows_seen.insert(orig);
    std::multiset<std::pair<i32, float>> want, got;
    for (const auto& en : lhs)
      if (en.row == orig) want.insert({en.col, en.value});
    for (i32 q = std::stoi(rowptr[static_cast<std::size_t>(i - 1)]); q < std::stoi(rowptr[static_cast<std::size_t>(i)]); ++q) {
      const i32 j = std::stoi(cols[static_cast<std::size_t>(q - 1)]);
      got.insert({std::stoi(inverse[static_cast<std::size_t>(j - 1)]), std::stof(values[static_cast<std::size_t>(q - 1)])});
      // SBBD: a column of a period belongs to the period of the row; the border is right of 9.
      const i32 col_period = period_of_col(std::stoi(inverse[static_cast<std::size_t>(j - 1)]));
      if (col_period != 0) { EXPECT_EQ(col_period, period_of_row(orig)) << "row " << i; }
      EXPECT_EQ(col_period == 0, j > 9) << "row " << i;
    }
    EXPECT_EQ(got, want) << "permuted row " << i;
  }
  EXPECT_EQ(rows_seen.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(recs[6].begin() + 13, recs[6].end()),
            (std::vector<std::string>{"4", "NUMCVC", "x", "p", "k", "s"}));
  EXPECT_EQ(recs[7], (std::vector<std::string>{"6", "3", "3", "1"}));
  const std::string lhsfile = read_file(dir() / "run.LHS");
  for (const char* h : {"RWCO", "CLCO", "CFCO", "RHSO", "RHSP", "CVCP", "CVIP", "EQRW", "EQCL", "EQCF", "RWPT", "CLCP", "CFCP"})
    EXPECT_NE(lhsfile.find(h), std::string::npos) << h;
  // A rerun replaces the files of the last run.
  vz::state::reset_all();
  prepare();
  EXPECT_EQ(tear("tear-case = alltime ;\n"), 0) << out();
}

// The files of the tearing pass the run's file gate, and each is a file of a row of the list of the
// files a run writes: the Solution file's name less .sl4 with the row's suffix, under the switch.
TEST_F(Tearing, ItsFilesPassTheGateAndAreRowsOfTheWrittenFiles) {
  std::vector<vz::file_gate::asked> asked;
  vz::file_gate::record(&asked);
  const int code = tear("tear-case = alltime ;\n");
  vz::file_gate::record(nullptr);
  ASSERT_EQ(code, 0) << out();
  std::set<std::string> names;
  for (const auto& a : asked) names.insert(std::string(a.name.substr(0, a.name.find_last_not_of(' ') + 1)));
  EXPECT_EQ(names.count("run.LHS"), 1u);
  EXPECT_EQ(names.count("run.SBBD"), 1u);
  for (const std::string& n : names) {
    const auto rows = written_files::all();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const written_files::written_file& r) {
      return r.by == written_files::writer::debug_switch && r.names == "-deb=259" &&
             r.rule == written_files::name_rule::solution && "run" + std::string(r.suffix) == n;
    })) << n << " is no file of the tearing's rows";
  }
}

TEST_F(Tearing, StopsForTheStatementTheFormAndTheFiles) {
  struct Case {
    const char* name;
    const char* cmf;
    entry extra;  // added to the system (row 0: none)
    int exit;
    const char* said;
  } cases[] = {
      {"no statement", "\n", {0, 0, 0}, 1, "E-Expect \"tear-case = <TearCase> ;\" in Command file"},
      {"a case in capitals", "tear-case = ALLTIME ;\n", {0, 0, 0}, 1, "E-Unexpected Tear-Case: ALLTIME"},
      // The case is the user's word, and the model's matrix decides whether it fits: user errors.
      {"an entry of period 2 in a column of period 1", "tear-case = alltime ;\n", {8, 7, 1.0f}, 1,
       "Entry E2(\"t2\") p(\"t1\") has EqBlock 2, ColBlock 1"},
      {"the same, named as the error", "tear-case = alltime ;\n", {8, 7, 1.0f}, 1,
       "E-Tear-Case alltime: not bordered block-diagonal form"},
      {"an unknown tear set", "tear-case = time-mh ;\n", {0, 0, 0}, 1,
       "(tear-case = time-mh ;) tears on the set \"time\","},
      {"the same, named as the error", "tear-case = time-mh ;\n", {0, 0, 0}, 1, "E-Tear-Case time-mh: no set time"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    prepare();
    if (c.extra.row != 0) lhs.push_back(c.extra);
    EXPECT_EQ(tear(c.cmf), c.exit) << c.name << "\n" << out();
    EXPECT_NE(out().find(c.said), std::string::npos) << c.name << "\n" << out();
  }
  // The export never replaces a file the run reads.
  vz::state::reset_all();
  prepare();
  input_guard::protect("run.SBBD");
  EXPECT_EQ(tear("tear-case = alltime ;\n"), 1);
  EXPECT_NE(out().find("E-New file would replace an input file"), std::string::npos) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
