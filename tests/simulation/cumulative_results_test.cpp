// The results part of the Solution file after a simulation with a closed-form answer: subtotals,
// individual solutions and the cumulative solution, written in both forms and read back through
// the project's readers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "closure/subtotal_setup.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/kvdebg.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"
#include "multistep_fixture.hpp"
#include "simulation/cumulative_results.hpp"
#include "simulation/multistep_support.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using ints = std::vector<i32>;
using reals = std::vector<float>;

// A Gragg 2-4-6 simulation with one subtotal per shocked x (subtotal k shocks x_k); only y is
// cumulatively retained.
class CumulativeResults : public MultistepTest {
 protected:
  i32 tcer = ny;
  void simulate(std::vector<i32> steps = {2, 4, 6}) {
    subtotals = true;
    set_up_run("gragg", steps);
    write_cnd_work_file({0, ny}, {}, {nx, ny}, {});
    open_work_files();
    kvrun1::ksint = 1;
    kvceps(false, false, 1, e);  // the PNS work file's zero blocks of the run's start
    run_subinterval(0.0, 1.0);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    d5sh();
    write_subtotal_file();
  }
  // The run's shocked list: every component of x.
  void d5sh() {
    dxinc5::tshlst = nx;
    for (i32 i = 1; i <= nx; ++i) dxinc5::shlst(i) = i;
    dxinc1::shcomp(1) = nx;
    dxinc1::shcomp(2) = 0;
  }
  void write_subtotal_file() {
    vzuni2("new", kvun1::sbtun, "SBTUN", e);
    bool ok = false;
    opflpn(kvun1::sbtun, (dir() / "run.sbt").string(), "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    kvlg1::sbtop = true;
    for (i32 k = 1; k <= nx; ++k) {
      const ints counts{1, 0}, list{k};
      vz::write_subtotal(kvun1::sbtun, k, "Shock to x" + std::to_string(k), 2, counts, 1, list, e);
    }
  }
  i32 open_solution(const char* type, const char* status, const std::string& name = "sim.sl4") {
    vzbas1_variables::programslfilewritetype = type;
    i32 u = 0;
    vzuni2("new", u, "SLNUN", e);
    bool ok = false;
    opflpn(u, (dir() / name).string(), status, std::string(type) == "ha" ? "header" : "unformatted", ok, e);
    EXPECT_TRUE(ok);
    return u;
  }
  void write_results(const char* type, char ssl) {
    i32 u = open_solution(type, "new");
    tcer = ny;
    kvcmst(u, ssl, tcer, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    if (std::string(type) == "ha") {
      clnwhf(u, "keep", e);
    } else {
      clseq(u, "keep", e);
    }
    vzunit("end", u, e);
  }
  // y's results of the whole solution and of calculation c (slot 1), as the run left them.
  static reals cumulative() { return reals(dxinc5::endsol.data() + nx, dxinc5::endsol.data() + ncomp); }
  static reals calculation(i32 c) { return reals(&dxinc5::mstsol(nx + 1, 1, c), &dxinc5::mstsol(nx + 1, 1, c) + ny); }

  // What a reader finds: per reported solution its counts, list, values and description.
  struct solution {
    ints counts, list;
    reals values;
    std::string description;
  };
  // The checks every form shares: the cumulative solution is the closed-form answer, the subtotals
  // add up to it (y1 = x1^2 moves with x1 alone), individual solution k is calculation k's own.
  void check(const std::vector<solution>& got, const reals& cums, i32 individuals) {
    ASSERT_EQ(cums.size(), static_cast<std::size_t>(ny));
    for (i32 r = 1; r <= ny; ++r) {
      const double want = exact(nx + r, 1.0);
      EXPECT_LE(std::fabs(cums[static_cast<std::size_t>(r - 1)] - want), 1e-5 * std::fabs(want)) << r;
    }
    ASSERT_EQ(got.size(), static_cast<std::size_t>(nx + individuals));
    for (i32 r = 0; r < ny; ++r) {
      double sum = 0.0;
      for (i32 k = 0; k < nx; ++k) sum += got[static_cast<std::size_t>(k)].values[static_cast<std::size_t>(r)];
      EXPECT_NEAR(sum, cums[static_cast<std::size_t>(r)], 1e-4 * (1.0 + std::fabs(sum))) << r;
    }
    EXPECT_FLOAT_EQ(got[0].values[0], cums[0]);
    EXPECT_EQ(got[1].values[0], 0.0F);
    EXPECT_EQ(got[2].values[0], 0.0F);
    for (i32 k = 1; k <= nx; ++k) {
      const solution& s = got[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(s.counts, (ints{1, 0}));
      EXPECT_EQ(s.list, (ints{k}));
      EXPECT_EQ(s.description, "Shock to x" + std::to_string(k));
    }
    for (i32 n = 1; n <= individuals; ++n) {
      const solution& s = got[static_cast<std::size_t>(nx + n - 1)];
      const i32 c = individuals == 1 ? dxinc5::nmstsl : n;
      EXPECT_EQ(s.values, calculation(c));
      EXPECT_EQ(s.counts, (ints{nx, 0}));
      EXPECT_EQ(s.list, (ints{1, 2, 3}));
      EXPECT_EQ(s.description, "Results from the " + std::to_string(dxinc5::mstsl[static_cast<std::size_t>(c)]) + "-step solution");
      EXPECT_NE(s.values, cums);  // not extrapolated
    }
  }

  // Readers of a header of the "ha" form.
  ints ha_ints(i32 u, std::string_view h, std::string* lname = nullptr) {
    ints v(100, -7);
    i32 nr = 0, nc = 0;
    vz::ftext<70> ln;
    getivn(u, h, v.data(), 100, 1, nr, nc, ln, e);
    v.resize(static_cast<std::size_t>(nr * nc));
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return v;
  }
  reals ha_reals(i32 u, std::string_view h, std::string* lname = nullptr) {
    reals v(100, -7.0F);
    i32 nr = 0, nc = 0;
    vz::ftext<70> ln;
    getrvn(u, h, v.data(), 100, 1, nr, nc, ln, e);
    v.resize(static_cast<std::size_t>(nr * nc));
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return v;
  }
  std::vector<std::string> ha_texts(i32 u, std::string_view h) {
    std::vector<vz::ftext<80>> v(20);
    i32 n = 0, len = 0;
    vz::ftext<70> ln;
    getcvn(u, h, v, 20, 1, n, len, ln, e);
    std::vector<std::string> out;
    for (i32 k = 0; k < n; ++k) out.emplace_back(vz::trim_right(v[static_cast<std::size_t>(k)].view().substr(0, static_cast<std::size_t>(len))));
    return out;
  }
};

TEST_F(CumulativeResults, HeaderArrayFormReadBack) {
  simulate();
  write_results("ha", 'a');
  const i32 u = open_solution("ha", "old");
  EXPECT_EQ(ha_ints(u, "NS1A"), (ints{1}));
  EXPECT_EQ(ha_ints(u, "STLS"), (ints{nx + 3, ny}));
  const ints stnl = ha_ints(u, "STNL");
  EXPECT_EQ(stnl, (ints{1, 1, 1, nx, nx, nx}));
  const std::vector<std::string> stds = ha_texts(u, "STDS");
  ASSERT_EQ(stds.size(), 6U);
  std::vector<solution> got;
  for (i32 n = 1; n <= nx + 3; ++n) {
    const std::string g = "00" + std::to_string(n);
    std::string lname;
    solution s;
    s.counts = ha_ints(u, g + "C");
    s.list = ha_ints(u, g + "L");
    s.values = ha_reals(u, g + "S", &lname);
    s.description = stds[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(lname, "Results for subtotal number " + std::to_string(n) + " (cum-retained endog comps only)");
    got.push_back(s);
  }
  std::string lname;
  const reals cums = ha_reals(u, "CUMS", &lname);
  EXPECT_EQ(lname, "Cumulative solution (cum-retained endogenous components only)");
  EXPECT_EQ(cums, cumulative());
  check(got, cums, 3);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_TRUE(said(" Subtotal 6 written to Solution file."));
  EXPECT_TRUE(said(" (Final cumulative solution written to Solution file.)"));
}

TEST_F(CumulativeResults, SequentialFormReadBack) {
  simulate();
  write_results("4b", 'l');
  const i32 u = open_solution("4b", "old");
  namespace hr = vz::header_records;
  std::string rec;
  bool framing = false;
  const auto next_ints = [&](i32 n) {
    ints v(static_cast<std::size_t>(n), -7);
    multistep::get_ints("TEST", u, v, e);
    return v;
  };
  vz::ftext<4> pb;
  const auto int_array = [&] {
    ints v(20, -7);
    i32 n = 0;
    r1i1bd(u, 20, "TEST", v.data(), 1, n, "    ", pb, e);
    v.resize(static_cast<std::size_t>(n));
    return v;
  };
  const auto real_array = [&] {
    reals v(20, -7.0F);
    i32 n = 0;
    r1r1bd(u, 20, "TEST", v.data(), 1, n, "    ", pb, e);
    v.resize(static_cast<std::size_t>(n));
    return v;
  };
  ASSERT_EQ(hr::get_rec(u, rec, framing), 0);
  EXPECT_EQ(rec, "STLS");
  EXPECT_EQ(next_ints(1), (ints{nx + 1}));
  EXPECT_EQ(next_ints(1), (ints{ny}));
  std::vector<solution> got;
  for (i32 n = 1; n <= nx + 1; ++n) {
    EXPECT_EQ(next_ints(2), (ints{0, n}));
    ASSERT_EQ(hr::get_rec(u, rec, framing), 0);
    ASSERT_EQ(rec.size(), 4U + 77U);
    solution s;
    s.description = std::string(vz::trim_right(std::string_view(rec).substr(4)));
    s.counts = int_array();
    s.list = int_array();
    s.values = real_array();
    got.push_back(s);
  }
  ASSERT_EQ(hr::get_rec(u, rec, framing), 0);
  EXPECT_EQ(rec, "CUMS");
  EXPECT_EQ(next_ints(1), (ints{ny}));
  EXPECT_EQ(next_ints(2), (ints{0, 0}));
  const reals cums = real_array();
  EXPECT_EQ(cums, cumulative());
  check(got, cums, 1);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_EQ(hr::get_rec(u, rec, framing), vz::io::ios_end_of_file);
}

// Debug switch 172 puts two reported solutions into each group; the last group is short.
TEST_F(CumulativeResults, GroupsOfTwo) {
  simulate();
  kvdebg::debg(172) = 1;
  write_results("ha", 'n');
  const i32 u = open_solution("ha", "old");
  EXPECT_EQ(ha_ints(u, "NS1A"), (ints{2}));
  ints comp(4, -7);
  vz::ftext<70> ln;
  getimc(u, "001C", comp.data(), 2, 2, 2, 2, ln, e);
  EXPECT_EQ(comp, (ints{1, 0, 1, 0}));
  EXPECT_EQ(ha_ints(u, "001L"), (ints{1, 2}));
  EXPECT_EQ(ha_ints(u, "002L"), (ints{3}));
  reals first(2 * ny, -7.0F);
  getrmc(u, "001S", first.data(), ny, 2, ny, 2, ln, e);
  EXPECT_EQ(ln.trimmed(), "Results for subtotal numbers 1 to 2 (cum-retained endog comps only)");
  std::string lname;
  ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * ny));
  EXPECT_FLOAT_EQ(first[0], dxinc5::endsol(nx + 1));  // subtotal 1 of y1 is the whole result
  ha_reals(u, "002S", &lname);
  EXPECT_EQ(lname, "Results for subtotal number 3 (cum-retained endog comps only)");
  EXPECT_EQ(ha_texts(u, "STDS").size(), 3U);
}

// Without subtotals and individual solutions only the cumulative solution is written.
TEST_F(CumulativeResults, CumulativeSolutionAlone) {
  set_up_run("euler", {1, 2, 4});
  write_cnd_work_file({0, ny}, {}, {nx, ny}, {});
  run_subinterval(0.0, 1.0);
  write_results("ha", 'n');
  const i32 u = open_solution("ha", "old");
  for (const char* h : {"NS1A", "STLS", "STDS", "STNL", "001S"}) EXPECT_FALSE(har_files::file_has_header(u, h)) << h;
  EXPECT_EQ(ha_reals(u, "CUMS"), cumulative());
  EXPECT_FALSE(said("Subtotal"));
}

// Partly retained variables: x2, y1 and y4 (solution positions 2, 4 and 7, in three separate
// runs). The reported values are those of exactly these positions, in order, of the last
// calculation's solution and of the cumulative solution.
TEST_F(CumulativeResults, PartlyRetainedVariablesReportTheirListedComponents) {
  set_up_run("euler", {1, 2, 4});
  write_cnd_work_file({1, 2}, {2, 4, 1}, {nx, ny}, {});
  run_subinterval(0.0, 1.0);
  write_results("ha", 'l');
  EXPECT_EQ(tcer, 3);
  const i32 u = open_solution("ha", "old");
  EXPECT_EQ(ha_ints(u, "STLS"), (ints{1, 3}));
  const i32 c = dxinc5::nmstsl;
  const reals last{dxinc5::mstsol(2, 1, c), dxinc5::mstsol(4, 1, c), dxinc5::mstsol(7, 1, c)};
  const reals cums{dxinc5::endsol(2), dxinc5::endsol(4), dxinc5::endsol(7)};
  EXPECT_EQ(ha_reals(u, "001S"), last);
  EXPECT_EQ(ha_reals(u, "CUMS"), cums);
  // The positions carry values of their own, so that a shifted selection shows.
  EXPECT_NE(cums[1], cums[2]);
  EXPECT_NE(dxinc5::endsol(4), dxinc5::endsol(5));
  EXPECT_NE(dxinc5::mstsol(7, 1, c), dxinc5::mstsol(6, 1, c));
}

TEST_F(CumulativeResults, Failures) {
  simulate();
  const i32 u = open_solution("ha", "new");
  EXPECT_EQ(model_stop_code([&] { kvcmst(u, 'x', tcer, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected SSL: x"));

  // The ENS work file's first block is the whole solution's (number 0).
  simulate();
  vz::io::rewind(kvun1::ensun);
  multistep::put_ints("TEST", kvun1::ensun, {0}, e);
  const i32 u2 = open_solution("ha", "new", "b.sl4");
  EXPECT_EQ(model_stop_code([&] { kvcmst(u2, 'n', tcer, e); }), 4);
  EXPECT_TRUE(said("E-Unexepcted SubtNoRead (ENSUN)"));

  simulate();
  kvlg1::ensop = false;
  const i32 u3 = open_solution("ha", "new", "c.sl4");
  EXPECT_EQ(model_stop_code([&] { kvcmst(u3, 'n', tcer, e); }), 4);
  EXPECT_TRUE(said("E-Expect ENSOP to be true"));

  simulate();
  kvlg1::sbtop = false;
  const i32 u4 = open_solution("ha", "new", "d.sl4");
  EXPECT_EQ(model_stop_code([&] { kvcmst(u4, 'n', tcer, e); }), 4);
  EXPECT_TRUE(said("E - Subtotal unit not open"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
