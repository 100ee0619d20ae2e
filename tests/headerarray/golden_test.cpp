// Byte-exact records of the data-block writers, against records built by hand from the format.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "headerarray/har_data_blocks.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

using namespace har_data_write_r_r;

class Golden : public HaTest {};

TEST_F(Golden, EmptyFullBlockIsOneRecordOf40Bytes) {
  std::vector<float> a;
  walk w(whole({0, 3}));
  write_header_r_r(unit, cview(a), w, 0, false);
  EXPECT_EQ(file.bytes(), hex("20000000 2020202020202020 0100000000000000 0000000000000000 "
                              "0100000000000000 20000000"));
}

TEST_F(Golden, SparseVectorWithTwoNonzeros) {
  std::vector<float> a{0, 5, 0, 7};
  walk w(whole({4}));
  write_header_r_r(unit, cview(a), w, 2, true);
  EXPECT_EQ(file.bytes(), hex("38000000 2020202020202020 0100000000000000 0200000000000000 "
                              "0100000000000000 0200000000000000 0400000000000000 0000a040 "
                              "0000e040 38000000"));
}

TEST_F(Golden, SparseAllZeroIsOneEmptyRecord) {
  std::vector<double> a(5, 0.0);
  walk w(whole({5}));
  har_data_write_d_d::write_header_d_d(unit, cview(a), w, 0, true);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 0, 1)).s);
}

TEST_F(Golden, ScalarIsOneRecordOfOneValue) {
  std::vector<std::int32_t> a{42};
  walk w(whole({}));
  har_data_write_i_i::write_header_i_i(unit, cview(a), w, 1, false);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 1, 1).i4(42)).s);
}

// Full blocks of n values: records of at most 7996 values, for 4-byte and 8-byte file types.
TEST_F(Golden, FullSplitsAt7996Values) {
  for (const std::int32_t n : {7996, 7997}) {
    std::vector<float> a(static_cast<std::size_t>(n));
    std::iota(a.begin(), a.end(), 1.0f);
    for (const bool dbl : {false, true}) {
      load("");
      walk w(whole({n}));
      if (dbl) {
        har_data_write_r_d::write_header_r_d(unit, cview(a), w, n, false);
      } else {
        write_header_r_r(unit, cview(a), w, n, false);
      }
      bytes expect;
      const std::int64_t nrec = n > 7996 ? 2 : 1;
      for (std::int64_t r = 0, first = 1; r < nrec; ++r) {
        const std::int64_t count = std::min<std::int64_t>(7996, n - first + 1);
        bytes p = v3(nrec - r, count, first);
        for (std::int64_t k = first; k < first + count; ++k) {
          if (dbl) {
            p.r8(static_cast<double>(k));
          } else {
            p.r4(static_cast<float>(k));
          }
        }
        expect.rec(p);
        first += count;
      }
      EXPECT_EQ(file.bytes(), expect.s) << n << (dbl ? " d" : " r");
    }
  }
}

TEST_F(Golden, SparseSplitsAt3996Nonzeros) {
  for (const std::int32_t nnz : {3996, 3997}) {
    // Every other element nonzero.
    std::vector<float> a(static_cast<std::size_t>(2 * nnz), 0.0f);
    for (std::int32_t k = 0; k < nnz; ++k) a[static_cast<std::size_t>(2 * k + 1)] = static_cast<float>(k + 1);
    load("");
    walk w(whole({2 * nnz}));
    write_header_r_r(unit, cview(a), w, nnz, true);
    bytes expect;
    const std::int64_t nrec = nnz > 3996 ? 2 : 1;
    for (std::int64_t r = 0, first = 1; r < nrec; ++r) {
      const std::int64_t count = std::min<std::int64_t>(3996, nnz - first + 1);
      bytes p = v3(nrec - r, count, first);
      for (std::int64_t k = first; k < first + count; ++k) p.i8(2 * k);
      for (std::int64_t k = first; k < first + count; ++k) p.r4(static_cast<float>(k));
      expect.rec(p);
      first += count;
    }
    EXPECT_EQ(file.bytes(), expect.s) << nnz;
  }
}

TEST_F(Golden, ConversionsOnWriting) {
  const float nan = std::nanf("");
  std::vector<float> r{0.4f, 2.5f, -2.5f, 2.4999998f, nan, 3.0e9f};
  walk w(whole({6}));
  har_data_write_r_i::write_header_r_i(unit, cview(r), w, 6, false);
  EXPECT_EQ(file.bytes(), bytes()
                              .rec(v3(1, 6, 1).i4(0).i4(3).i4(-3).i4(2).i4(INT32_MIN).i4(INT32_MIN))
                              .s);
  load("");
  std::vector<double> d{2.49999999, 1.0e-50, -0.0};
  walk w3(whole({3}));
  har_data_write_d_i::write_header_d_i(unit, cview(d), w3, 2, true);
  // 1e-50 is nonzero in memory and still listed; -0.0 is left out.
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 2, 1).i8(1).i8(2).i4(3).i4(0)).s);
  load("");
  std::vector<std::int32_t> i{16777217, 16777219};
  walk w2(whole({2}));
  har_data_write_i_r::write_header_i_r(unit, cview(i), w2, 2, false);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 2, 1).r4(16777216.0f).r4(16777220.0f)).s);
  load("");
  std::vector<logical4> l{5, 0};
  walk wl(whole({2}));
  har_data_write_l_l::write_header_l_l(unit, cview(l), wl, 1, false);
  har_data_write_l_l::write_header_l_l(unit, cview(l), wl, 1, true);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 2, 1).i4(5).i4(0)).rec(v3(1, 1, 1).i8(1).i4(1)).s);
}

// Strings AB_, ___ and C__ (memory type c, length 3).
TEST_F(Golden, FixedLengthStrings) {
  std::string chars = "AB    C  ";
  std::vector<char> c(chars.begin(), chars.end());
  walk w(whole({3, 3}));
  har_data_write_c_c::write_header_c_c(unit, cview(c), w, 2, false);
  EXPECT_EQ(file.bytes(), hex("2f000000 2020202020202020 0100000000000000 0300000000000000 "
                              "0100000000000000 02000000 4142 00000000 01000000 43 2f000000"));
  EXPECT_EQ(file.bytes().size(), 55u);
  load("");
  har_data_write_c_c::write_header_c_c(unit, cview(c), w, 2, true);
  EXPECT_EQ(file.bytes(), bytes()
                              .rec(v3(1, 2, 1).i8(1).i8(3).i4(2).text("AB").i4(1).text("C"))
                              .s);
  EXPECT_EQ(file.bytes().substr(0, 4), hex("3b000000"));
}

TEST_F(Golden, InnerBlanksAreKept) {
  std::string chars = "  A B  ";
  std::vector<char> c(chars.begin(), chars.end());
  walk w(whole({7, 1}));
  har_data_write_c_c::write_header_c_c(unit, cview(c), w, 1, false);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 1, 1).i4(5).text("  A B")).s);
}

TEST_F(Golden, VariableLengthStrings) {
  std::vector<m_str::str> s{m_str::str("AB "), m_str::str(""), m_str::str("C")};
  walk w(whole({3}));
  har_data_write_s_c::write_header_s_c(unit, cview(s), w, 2, false, 3);
  EXPECT_EQ(file.bytes(),
            bytes().rec(v3(1, 3, 1).i4(3).text("AB ").i4(0).i4(1).text("C")).s);
  EXPECT_EQ(file.bytes().substr(0, 4), hex("30000000"));
  load("");
  har_data_write_s_c::write_header_s_c(unit, cview(s), w, 2, true, 3);
  EXPECT_EQ(file.bytes(),
            bytes().rec(v3(1, 2, 1).i8(1).i8(3).i4(3).text("AB ").i4(1).text("C")).s);
  EXPECT_EQ(file.bytes().substr(0, 4), hex("3c000000"));
}

TEST_F(Golden, StringRecordCapacity) {
  // Length 12: 1874 strings fill one full record; 1250 non-empty ones need two sparse records.
  for (const std::int32_t n : {1874, 1875}) {
    load("");
    std::vector<char> c(static_cast<std::size_t>(12 * n), 'x');
    walk w(whole({12, n}));
    har_data_write_c_c::write_header_c_c(unit, cview(c), w, n, false);
    bytes expect;
    bytes p1 = v3(n > 1874 ? 2 : 1, 1874, 1);
    for (int k = 0; k < 1874; ++k) p1.i4(12).text("xxxxxxxxxxxx");
    expect.rec(p1);
    if (n > 1874) expect.rec(v3(1, 1, 1875).i4(12).text("xxxxxxxxxxxx"));
    EXPECT_EQ(file.bytes(), expect.s) << n;
  }
  load("");
  std::vector<char> c(12 * 1250, 'y');
  walk w(whole({12, 1250}));
  har_data_write_c_c::write_header_c_c(unit, cview(c), w, 1250, true);
  bytes p1 = v3(2, 1249, 1);
  for (int k = 1; k <= 1249; ++k) p1.i8(k);
  for (int k = 1; k <= 1249; ++k) p1.i4(12).text("yyyyyyyyyyyy");
  EXPECT_EQ(file.bytes(), bytes().rec(p1).rec(v3(1, 1, 1250).i8(1250).i4(12).text("yyyyyyyyyyyy")).s);
}

// Version-1 real blocks.
bytes v1_head(std::int32_t nrec, std::vector<std::int32_t> dims) {
  bytes p;
  p.blanks(4).i4(nrec).i4(7);
  dims.resize(7, 1);
  for (const auto d : dims) p.i4(d);
  return p;
}

// A full version-1 block from its slices (start and end per dimension, 1..7) and values 1, 2, ...
std::string v1_full(std::vector<std::int32_t> dims, const std::vector<std::vector<std::int32_t>>& slices) {
  bytes out;
  const auto n = static_cast<std::int32_t>(slices.size());
  out.rec(v1_head(2 * n + 1, dims));
  float next = 1.0f;
  for (std::int32_t s = 0; s < n; ++s) {
    bytes pos;
    pos.blanks(4).i4(2 * (n - s));
    std::int64_t count = 1;
    for (std::size_t k = 0; k < 14; k += 2) {
      const std::int32_t st = k < slices[static_cast<std::size_t>(s)].size() ? slices[static_cast<std::size_t>(s)][k] : 1;
      const std::int32_t en = k < slices[static_cast<std::size_t>(s)].size() ? slices[static_cast<std::size_t>(s)][k + 1] : 1;
      pos.i4(st).i4(en);
      count *= en - st + 1;
    }
    out.rec(pos);
    bytes val;
    val.blanks(4).i4(2 * (n - s) - 1);
    for (std::int64_t i = 0; i < count; ++i) val.r4(next++);
    out.rec(val);
  }
  return out.s;
}

TEST_F(Golden, Version1FullVectorOf20000) {
  std::vector<float> a(20000);
  std::iota(a.begin(), a.end(), 1.0f);
  walk w(whole({20000}));
  write_header_r_r_v1(unit, cview(a), w, 20000, false);
  EXPECT_EQ(file.bytes(), v1_full({20000}, {{1, 7996}, {7997, 15992}, {15993, 20000}}));
}

TEST_F(Golden, Version1Full100x100x3) {
  std::vector<float> a(30000);
  std::iota(a.begin(), a.end(), 1.0f);
  walk w(whole({100, 100, 3}));
  write_header_r_r_v1(unit, cview(a), w, 30000, false);
  EXPECT_EQ(file.bytes(), v1_full({100, 100, 3}, {{1, 100, 1, 79, 1, 1},
                                                   {1, 100, 80, 100, 1, 1},
                                                   {1, 100, 1, 79, 2, 2},
                                                   {1, 100, 80, 100, 2, 2},
                                                   {1, 100, 1, 79, 3, 3},
                                                   {1, 100, 80, 100, 3, 3}}));
}

TEST_F(Golden, Version1SmallAndSplitVectors) {
  for (const std::int32_t n : {7996, 7997}) {
    load("");
    std::vector<std::int32_t> a(static_cast<std::size_t>(n));
    std::iota(a.begin(), a.end(), 1);
    walk w(whole({n}));
    har_data_write_i_r::write_header_i_r_v1(unit, cview(a), w, n, false);
    EXPECT_EQ(file.bytes(), n == 7996 ? v1_full({n}, {{1, 7996}}) : v1_full({n}, {{1, 7996}, {7997, 7997}}));
  }
}

TEST_F(Golden, Version1EmptyArrayIsThreeRecords) {
  std::vector<float> a;
  walk w(whole({0, 4}));
  write_header_r_r_v1(unit, cview(a), w, 0, false);
  bytes pos;
  pos.blanks(4).i4(2).i4(1).i4(0).i4(1).i4(4);
  for (int k = 0; k < 5; ++k) pos.i4(1).i4(1);
  EXPECT_EQ(file.bytes(), bytes().rec(v1_head(3, {0, 4})).rec(pos).rec(bytes().blanks(4).i4(1)).s);
}

TEST_F(Golden, Version1Sparse) {
  std::vector<double> a{0.0, 1.0e-50, 0.0, -0.0, 2.0, std::nan("")};
  walk w(whole({6}));
  har_data_write_d_r::write_header_d_r_v1(unit, cview(a), w, 3, true);
  bytes head;
  head.blanks(4).i4(3).i4(4).i4(4).blanks(80);
  bytes rec;
  rec.blanks(4).i4(1).i4(3).i4(3).i4(2).i4(5).i4(6).r4(0.0f).r4(2.0f).r4(std::nanf(""));
  EXPECT_EQ(file.bytes(), bytes().rec(head).rec(rec).s);
  // All zero: the head record and one record without elements.
  load("");
  std::vector<double> z(4, 0.0);
  walk wz(whole({4}));
  har_data_write_d_r::write_header_d_r_v1(unit, cview(z), wz, 0, true);
  bytes zhead;
  zhead.blanks(4).i4(0).i4(4).i4(4).blanks(80);
  EXPECT_EQ(file.bytes(), bytes().rec(zhead).rec(bytes().blanks(4).i4(1).i4(0).i4(0)).s);
}

TEST_F(Golden, Version1SparseSplitsAt3996) {
  for (const std::int32_t nnz : {3996, 3997}) {
    load("");
    std::vector<float> a(static_cast<std::size_t>(nnz), 1.5f);
    walk w(whole({nnz}));
    write_header_r_r_v1(unit, cview(a), w, nnz, true);
    bytes expect;
    expect.rec(bytes().blanks(4).i4(nnz).i4(4).i4(4).blanks(80));
    const std::int32_t m = nnz > 3996 ? 2 : 1;
    for (std::int32_t r = 0, first = 1; r < m; ++r) {
      const std::int32_t k = std::min(3996, nnz - first + 1);
      bytes p;
      p.blanks(4).i4(m - r).i4(nnz).i4(k);
      for (std::int32_t i = 0; i < k; ++i) p.i4(first + i);
      for (std::int32_t i = 0; i < k; ++i) p.r4(1.5f);
      expect.rec(p);
      first += k;
    }
    EXPECT_EQ(file.bytes(), expect.s) << nnz;
  }
}

TEST_F(Golden, WalkIsRestartedAfterWriting) {
  std::vector<float> a{1, 0, 3};
  walk w(whole({3}));
  write_header_r_r(unit, cview(a), w, 2, true);
  const std::string once = file.bytes();
  write_header_r_r(unit, cview(a), w, 2, true);
  EXPECT_EQ(file.bytes(), once + once);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
