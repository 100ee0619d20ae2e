// MA48 control defaults, the KEEP offsets, the enlargement of the nonzero store, and the error
// lines on the message unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma50_factorise.hpp"
#include "lu/sparse_utils.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Controls : public vz::test::VzTest {};

TEST_F(Controls, DefaultsAndTheDensitySwitch) {
  for (int debug207 : {0, 1}) {
    kvdebg::debg(207) = debug207;
    std::vector<float> cntl(5, -1.0f);
    std::vector<std::int32_t> icntl(9, -1);
    ma48i(vz::fview<float>(cntl.data(), {5}), vz::fview<std::int32_t>(icntl.data(), {9}));
    EXPECT_EQ(cntl, (std::vector<float>{debug207 ? 0.5f : 0.4f, 0.1f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(icntl, (std::vector<std::int32_t>{0, 0, 0, 3, 128, 1, 1, 0, 10}));
  }
}

TEST_F(Controls, KeepOffsets) {
  const vz::ma48_keep_offsets o(7, 5);
  EXPECT_EQ(o.iptrl, 12);
  EXPECT_EQ(o.iptru, 17);
  EXPECT_EQ(o.iptrd, 22);
  EXPECT_EQ(o.iptro, 28);
  EXPECT_EQ(o.nblock, o.iptro + 5 - 1);
  EXPECT_EQ(o.kblock, o.iptro + 5 + 1);
  EXPECT_EQ(o.mblock, o.nblock + 1);
  EXPECT_EQ(o.lblock(2), o.kblock + 6);
  EXPECT_EQ(vz::ma48_keep_length(7, 5, 2, false), 7 + 25 + 2 + 6);
  EXPECT_EQ(vz::ma48_keep_length(7, 5, 2, true), 7 + 25 + 2 + 8);
}

}  // namespace VZ_TEST_FILE
}  // namespace


namespace {
namespace VZ_TEST_FILE {

using lu_test::view;

class MessageUnit : public vz::test::VzTest {
 protected:
  // Opens unit 31 on a file in the test's directory.
  void open_unit() {
    vz::io::open_spec how;
    how.file = "lp.txt";
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(31, how), 0);
  }
  std::string unit_text() {
    vz::io::close(31);
    return read_file(dir() / "lp.txt");
  }
};

TEST_F(MessageUnit, ErrorReturnsAreWrittenAtPrintLevelOne) {
  open_unit();
  std::vector<float> cntl(5, 0.0f);
  std::vector<std::int32_t> icntl(9, 0);
  ma48i(view(cntl), view(icntl));
  icntl[0] = 31;
  icntl[2] = 1;
  std::vector<float> a(8, 1.0f), w(2);
  std::vector<std::int32_t> irn(8, 1), jcn(4, 1), keep(40), iw(8), info(12);
  float rinfo = 0;
  // The plain factorisation with a bad JOB.
  ma48b(2, 2, 4, 4, 8, view(a), view(irn), view(jcn), view(keep), view(cntl), view(icntl),
        view(w), view(iw), view(info), rinfo);
  EXPECT_EQ(info[0], -6);
  // LA too small.
  ma48b(2, 2, 4, 1, 7, view(a), view(irn), view(jcn), view(keep), view(cntl), view(icntl),
        view(w), view(iw), view(info), rinfo);
  EXPECT_EQ(info[0], -3);
  // The block factorisation: a column with a repeated row.
  std::vector<float> aa = {1, 2, 3}, cntl5 = {0.4f, 0.1f, 0, 0}, fact(20), wb(2);
  std::vector<std::int32_t> irna = {1, 1, 2}, iptra = {1, 3}, icntl5 = {31, 0, 1, 3, 128, 0, 0},
                            ip = {1, 2}, iq = {0}, irnf(20), iptrl(2), iptru(2), iwb(6), info5(7);
  ma50b(2, 2, 3, 1, view(aa), view(irna), view(iptra), view(cntl5), view(icntl5), view(ip),
        view(iq), 2, 20, view(fact), view(irnf), view(iptrl), view(iptru), view(wb), view(iwb),
        view(info5), rinfo);
  EXPECT_EQ(info5[0], -4);
  // Scaling without entries.
  std::vector<float> r(2), c(2), ws(10);
  std::int32_t ifail = 0;
  mc29a(2, 2, 0, view(a), view(irn), view(jcn), view(r), view(c), view(ws), 31, ifail);
  EXPECT_EQ(ifail, -2);
  EXPECT_EQ(unit_text(),
            " Error return from MA48B/BD because JOB =          4\n"
            " Error return from MA48B/BD because LA is         7\n"
            " and must be at least         8\n"
            "\n"
            " **** Error return from MA50B ****\n"
            " Entry in row        1 and column        1 duplicated\n"
            "\n"
            " **** Error return from MC29A ****\n"
            " IFAIL = -2\n");
}

TEST_F(MessageUnit, NothingIsWrittenAtPrintLevelZero) {
  open_unit();
  std::vector<float> a(8, 1.0f), w(2), cntl(5, 0.0f);
  std::vector<std::int32_t> irn(8, 1), jcn(4, 1), keep(40), iw(8), info(12), icntl(9, 0);
  ma48i(view(cntl), view(icntl));
  icntl[0] = 31;
  float rinfo = 0;
  ma48b(2, 2, 4, 4, 8, view(a), view(irn), view(jcn), view(keep), view(cntl), view(icntl),
        view(w), view(iw), view(info), rinfo);
  EXPECT_EQ(info[0], -6);
  EXPECT_EQ(unit_text(), "");
}

}  // namespace VZ_TEST_FILE
}  // namespace
