// The pivot work file's groups as the step solve drivers write them, read back at the first pass
// of a redone subinterval bit for bit; the record sequence of a slot; the checks that refuse a
// file that is not this run's factorisation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/platform_constants.hpp"
#include "lu/ma28.hpp"
#include "lu/pivot_work_file.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ints = std::vector<i32>;
using reals = std::vector<float>;
namespace pw = vz::pivot_work_file;
namespace lt = vz::lutool;

// The records of a sequential unformatted file.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> r;
  for (std::size_t p = 0; p + 4 <= bytes.size();) {
    i32 len = 0;
    std::memcpy(&len, bytes.data() + p, 4);
    r.push_back(bytes.substr(p + 4, static_cast<std::size_t>(len)));
    p += 8 + static_cast<std::size_t>(len);
  }
  return r;
}

template <class T>
std::vector<T> first(const vz::farray<T>& a, i32 n, i32 from = 1) {
  return std::vector<T>(a.data() + from - 1, a.data() + from - 1 + n);
}

class PivotWorkFile : public vz::test::VzTest {
 public:
  void SetUp() override {
    VzTest::SetUp();
    prepare();
  }
  // The record limits, the model matrix and the solve's arrays with scale factors.
  void prepare() {
    e = vz::errmes_t{};
    kvpf1::mmi = kvpf1::mmr = 8000;
    a = lt::model_matrix(lt::model_shape_for_order(120));
    n = a.nrows;
    vzscmp(e);
    dxinc5::all_sim1(n, e);
    dxinc5::allsrw(5 * n, e);
    dxinc5::all_scal(n, e);
    for (i32 i = 1; i <= n; ++i) {
      dxinc5::rscal(i) = 1.0F + static_cast<float>(i) / 8.0F;
      dxinc5::cscal(i) = 1.0F / static_cast<float>(i);
    }
  }
  void open_file(std::string_view status) {
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, "run.pwk", status, "unformatted", ok, e);
    ASSERT_TRUE(ok);
  }
  void close_file() {
    clseq(unit, "keep", e);
    vzunit("end", unit, e);
  }
  // The default path's factors of the model matrix in the nonzero arrays and the keep array.
  void factorise_ma48() {
    lt::default_lu lu(a);
    ASSERT_EQ(lu.analyse(a.val), 0);
    ASSERT_EQ(lu.factorise(), 0);
    kvmnz::set_lengths();  // (the path sized the arrays itself)
    luno = lu.info()(4);
    const i32 nb = lu.keep()(6 * n + 5);
    nkeep = 6 * n + 2 + 3 * nb;
    std::copy(lu.keep().data(), lu.keep().data() + nkeep, dxinc5::ikeep1.data());
  }
  // MA28's factors, with a copy of the matrix at the top of the arrays.
  void factorise_ma28(i32 room) {
    kvmnz::allmnz(kvmnz::len_eqrow() == 0 ? "p" : "d", room, room, e);
    const i32 nz = a.nnz();
    lhscst = kvmnz::mmnz1 - nz + 1;
    lhsrst = kvmnz::mmnz - nz + 1;
    for (i32 k = 1; k <= nz; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      kvmnz::eqcoef(k) = kvmnz::eqcoef(lhscst + k - 1) = static_cast<float>(a.val[q]);
      kvmnz::eqrow(k) = kvmnz::eqrow(lhsrst + k - 1) = a.row[q];
      kvmnz::eqcol(k) = kvmnz::eqcol(lhscst + k - 1) = a.col[q];
    }
    vz::farray<i32> iw({8 * n});
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
    i32 iflag = 0;
    ma28ax(n, nz, kvmnz::eqcoef.view(), lhscst - 1, kvmnz::eqrow.view(), lhsrst - 1, kvmnz::eqcol.view(), 0.1F,
           dxinc5::ikeep1.view(), iw.view(), dxinc5::simrw.view(), iflag, e);
    ASSERT_EQ(iflag, 0);
  }

  lt::coo_matrix a;
  i32 n = 0, unit = 0, luno = 0, nkeep = 0, lhscst = 0, lhsrst = 0;
  vz::errmes_t e;
};

// The default driver's slot-1 group with the factors and the scale factors: "PIV1", "MA48", the
// three integer groups with the keep header between, the real groups, "LH2 "; read back, the same
// bits in every array.
TEST_F(PivotWorkFile, Ma48SlotOneReadBackForARedo) {
  factorise_ma48();
  const reals coef = first(kvmnz::eqcoef, luno), rs = first(dxinc5::rscal, n), cs = first(dxinc5::cscal, n);
  const ints row = first(kvmnz::eqrow, luno), col = first(kvmnz::eqcol, a.nnz()), keep = first(dxinc5::ikeep1, nkeep);
  open_file("new");
  pw::write_name(unit, "TEST", "PIV1", e);
  pw::write_ma48_group(unit, "TEST", {.totrow = n, .luno = luno, .lhsnz = a.nnz(), .slot = 1, .factors = true,
                                      .scaled = true},
                       e);
  close_file();
  const std::vector<std::string> r = records(read_file(dir() / "run.pwk"));
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0], "PIV1");
  EXPECT_EQ(r[1], "MA48");
  EXPECT_EQ(r[4], "IKP1");
  EXPECT_EQ(r[9], "LH2 ");
  for (i32 k : {2, 3, 5, 6, 7, 8}) EXPECT_EQ(r[static_cast<std::size_t>(k)].substr(0, 4), "    ");
  kvmnz::eqcoef.fill(0.0F);
  kvmnz::eqrow.fill(0);
  kvmnz::eqcol.fill(0);
  dxinc5::ikeep1.fill(0);
  dxinc5::rscal.fill(0.0F);
  dxinc5::cscal.fill(0.0F);
  open_file("old");
  i32 lhsnz = 0, luno2 = 0, nkeep2 = 0;
  pw::read_ma48_slot1(unit, "TEST", n, true, lhsnz, luno2, nkeep2, e);
  EXPECT_EQ(lhsnz, a.nnz());
  EXPECT_EQ(luno2, luno);
  EXPECT_EQ(nkeep2, nkeep);
  EXPECT_EQ(first(kvmnz::eqcoef, luno), coef);
  EXPECT_EQ(first(kvmnz::eqrow, luno), row);
  EXPECT_EQ(first(kvmnz::eqcol, a.nnz()), col);
  EXPECT_EQ(first(dxinc5::ikeep1, nkeep), keep);
  EXPECT_EQ(first(dxinc5::rscal, n), rs);
  EXPECT_EQ(first(dxinc5::cscal, n), cs);
  EXPECT_NE(out().find(" (Read LU decomposition from PWK file.)"), std::string::npos);
}

// The classic MA28 groups: slot 1 with factors, scale factors and the copy of the LHS, then
// "PIV2"; the redo reads the factors and places the copy at the top of the arrays again.
TEST_F(PivotWorkFile, Ma28SlotOneWithTheLhsCopy) {
  factorise_ma28(20000);
  const i32 idisp2 = ma28g::idisp[1];
  const reals coef = first(kvmnz::eqcoef, idisp2), copyv = first(kvmnz::eqcoef, a.nnz(), lhscst);
  const ints col = first(kvmnz::eqcol, idisp2), keep = first(dxinc5::ikeep1, 5 * n);
  const ints copyc = first(kvmnz::eqcol, a.nnz(), lhscst), copyr = first(kvmnz::eqrow, a.nnz(), lhsrst);
  open_file("new");
  pw::write_name(unit, "TEST", "PIV1", e);
  pw::ma28_group g{.totrow = n, .slot = 1, .factors = true, .scaled = false, .lhscopy = true, .lhscst = lhscst,
                   .lhsrst = lhsrst};
  g.idisp[0] = ma28g::idisp[0];
  g.idisp[1] = idisp2;
  pw::write_ma28_group(unit, "TEST", g, e);
  close_file();
  const std::vector<std::string> r = records(read_file(dir() / "run.pwk"));
  ASSERT_EQ(r.size(), 11u);
  EXPECT_EQ(r[1], "MA28");
  EXPECT_EQ(r[10], "PIV2");
  // Into arrays of another size: the copy goes to their new top.
  kvmnz::allmnz("d", 30000, 30000, e);
  dxinc5::ikeep1.fill(0);
  open_file("old");
  i32 idisp[2] = {0, 0}, lhsnz = 0, cst = 0, rst = 0;
  pw::read_ma28_slot1(unit, "TEST", n, false, true, idisp, lhsnz, cst, rst, e);
  EXPECT_EQ(idisp[0], ma28g::idisp[0]);
  EXPECT_EQ(idisp[1], idisp2);
  EXPECT_EQ(lhsnz, a.nnz());
  EXPECT_EQ(cst, kvmnz::mmnz1 - a.nnz() + 1);
  EXPECT_EQ(rst, kvmnz::mmnz - a.nnz() + 1);
  EXPECT_EQ(first(kvmnz::eqcoef, idisp2), coef);
  EXPECT_EQ(first(kvmnz::eqcol, idisp2), col);
  EXPECT_EQ(first(dxinc5::ikeep1, 5 * n), keep);
  EXPECT_EQ(first(kvmnz::eqcoef, a.nnz(), cst), copyv);
  EXPECT_EQ(first(kvmnz::eqcol, a.nnz(), cst), copyc);
  EXPECT_EQ(first(kvmnz::eqrow, a.nnz(), rst), copyr);
  EXPECT_NE(out().find(" (Read LHS from PWK file.)"), std::string::npos);
}

// A file that is not this run's slot-1 factorisation.
TEST_F(PivotWorkFile, RefusedReadBacks) {
  struct refusal {
    const char* what;
    void (*write)(PivotWorkFile& t);
    bool ma28;
    const char* message;
  };
  const std::vector<refusal> cases = {
      {"an MA28 group read as MA48",
       [](PivotWorkFile& t) {
         t.factorise_ma28(20000);
         pw::ma28_group g{.totrow = t.n};
         g.idisp[0] = ma28g::idisp[0];
         g.idisp[1] = ma28g::idisp[1];
         pw::write_ma28_group(t.unit, "TEST", g, t.e);
       },
       false, "E-THEAD should be MA48"},
      {"a slot-2 group", [](PivotWorkFile& t) {
         t.factorise_ma48();
         pw::write_ma48_group(t.unit, "TEST", {.totrow = t.n, .luno = t.luno, .lhsnz = t.a.nnz(), .slot = 2}, t.e);
       },
       false, "E-Expect IKP1 here"},
      {"an MA48 group without its factor values", [](PivotWorkFile& t) {
         t.factorise_ma48();
         pw::write_ma48_group(t.unit, "TEST", {.totrow = t.n, .luno = t.luno, .lhsnz = t.a.nnz(), .slot = 1}, t.e);
       },
       false, "E-Read error"},  // the name "LH2 " stands where the values should
      {"a keep array of another order", [](PivotWorkFile& t) {
         t.factorise_ma48();
         t.n += 1;
         pw::write_ma48_group(t.unit, "TEST", {.totrow = t.n - 1, .luno = t.luno, .lhsnz = t.a.nnz(), .slot = 1,
                                               .factors = true},
                              t.e);
       },
       false, "E-N1 problem"},
      {"an MA28 copy of the LHS too large for the arrays", [](PivotWorkFile& t) {
         t.factorise_ma28(20000);
         pw::ma28_group g{.totrow = t.n, .factors = true, .lhscopy = true, .lhscst = 2, .lhsrst = 2};
         g.idisp[0] = ma28g::idisp[0];
         g.idisp[1] = ma28g::idisp[1];
         pw::write_ma28_group(t.unit, "TEST", g, t.e);
       },
       true, "E-Problem reading in LHS"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    prepare();
    clear_output();
    open_file("new");
    pw::write_name(unit, "TEST", "PIV1", e);
    c.write(*this);
    close_file();
    open_file("old");
    i32 lhsnz = 0, luno2 = 0, nkeep2 = 0, idisp[2] = {0, 0}, cst = 0, rst = 0;
    const int code = exit_code_of([&] {
      if (c.ma28) {
        pw::read_ma28_slot1(unit, "TEST", n, false, true, idisp, lhsnz, cst, rst, e);
      } else {
        pw::read_ma48_slot1(unit, "TEST", n, false, lhsnz, luno2, nkeep2, e);
      }
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
}

// A keep array with more diagonal blocks than rows is refused before it is written.
TEST_F(PivotWorkFile, TooManyBlocksRefusedBeforeTheKeepArray) {
  factorise_ma48();
  dxinc5::ikeep1(6 * n + 5) = n + 1;
  open_file("new");
  EXPECT_EQ(exit_code_of([&] {
              pw::write_ma48_group(unit, "TEST", {.totrow = n, .luno = luno, .lhsnz = a.nnz(), .slot = 1}, e);
            }),
            4);
  EXPECT_NE(out().find("E-NumDiagBlocks problem"), std::string::npos);
  close_file();
  const std::vector<std::string> r = records(read_file(dir() / "run.pwk"));
  ASSERT_EQ(r.size(), 3u);  // "MA48" and the two index groups
  EXPECT_EQ(r[0], "MA48");
}

}  // namespace VZ_TEST_FILE
}  // namespace
