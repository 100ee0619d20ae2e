// Malformed data records: every one stops with a read-error message and code, and nothing is
// stored outside the caller's array.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "core/termination.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

namespace rweh = read_write_error_handler;

enum class reader { v3_full, v3_sparse, v1_full, v1_sparse, chars_full, chars_sparse, strs_full };

struct bad_case {
  const char* what;
  reader kind;
  std::string file;
  const char* routine;
  std::string_view message;
  std::int32_t code;
};

bytes v1_head(std::int32_t nrec, std::int32_t n) {
  bytes p;
  p.blanks(4).i4(nrec).i4(7).i4(n);
  for (int k = 0; k < 6; ++k) p.i4(1);
  return p;
}
bytes v1_pos(std::int32_t nrec, std::int32_t st, std::int32_t en) {
  bytes p;
  p.blanks(4).i4(nrec).i4(st).i4(en);
  for (int k = 0; k < 6; ++k) p.i4(1).i4(1);
  return p;
}
bytes v1_vals(std::int32_t nrec, int n) {
  bytes p;
  p.blanks(4).i4(nrec);
  for (int k = 0; k < n; ++k) p.r4(1.0f);
  return p;
}
bytes v1_sphead(std::int32_t nnz) {
  bytes p;
  p.blanks(4).i4(nnz).i4(4).i4(4).blanks(80);
  return p;
}
bytes four_values(std::int64_t nrec, std::int64_t first) {
  return v3(nrec, 4, first).r4(1).r4(2).r4(3).r4(4);
}
bytes two_values(std::int64_t nrec, std::int64_t first) { return v3(nrec, 2, first).r4(1).r4(2); }

std::string cut(std::string s, std::size_t drop) { return s.substr(0, s.size() - drop); }
std::string set_byte(std::string s, std::size_t at, char c) {
  s[at] = c;
  return s;
}

std::vector<bad_case> cases() {
  const std::string good = bytes().rec(four_values(1, 1)).s;
  const char* f = "read_header_r_r_full";
  const char* sp = "read_header_r_r_sparse";
  const std::int32_t rd = rweh::damaged_file_code;
  return {
      {"file ends inside the record", reader::v3_full, cut(good, 6), f, "E-End of file during read", rd},
      {"file ends inside the length", reader::v3_full, good.substr(0, 2), f, "E-End of file during read", rd},
      {"trailing length differs", reader::v3_full, set_byte(good, good.size() - 4, 0x31), f,
       rweh::msg_length_mismatch, rd},
      {"prefix not blank", reader::v3_full, set_byte(good, 6, 'x'), f,
       "E-Nonblank at start of record ", rd},
      {"record longer than its values", reader::v3_full, bytes().rec(four_values(1, 1).i4(0)).s, f,
       rweh::msg_length_mismatch, rd},
      {"record shorter than its counters", reader::v3_full, bytes().rec(bytes().blanks(8).i8(1)).s, f,
       rweh::msg_length_mismatch, rd},
      {"negative length", reader::v3_full, bytes().i4(-8).s + good, f, rweh::msg_length_mismatch, rd},
      {"negative count", reader::v3_full, bytes().rec(v3(1, -1, 1)).s, f, rweh::msg_length_mismatch,
       rd},
      {"count beyond the record", reader::v3_full, bytes().rec(v3(1, 9, 1).r4(1)).s, f,
       rweh::msg_length_mismatch, rd},
      {"counts of records do not fall by one", reader::v3_full,
       bytes().rec(two_values(2, 1)).rec(two_values(2, 3)).s, f, rweh::msg_record_count, rd},
      {"extra record after the walk", reader::v3_full,
       bytes().rec(four_values(2, 1)).rec(two_values(1, 5)).s, f, rweh::msg_record_count, rd},
      {"first position wrong", reader::v3_full, bytes().rec(two_values(2, 1)).rec(two_values(1, 2)).s,
       f, rweh::msg_value_count, rd},
      {"block shorter than the walk", reader::v3_full, bytes().rec(two_values(1, 1)).s + good, f,
       rweh::msg_value_count, rd},
      {"count of records zero", reader::v3_full, bytes().rec(four_values(0, 1)).s, f,
       rweh::msg_record_count, rd},
      {"positions decrease", reader::v3_sparse,
       bytes().rec(v3(1, 2, 1).i8(3).i8(2).r4(1).r4(2)).s, sp, rweh::msg_bad_position, rd},
      {"positions decrease across records", reader::v3_sparse,
       bytes().rec(v3(2, 1, 1).i8(3).r4(1)).rec(v3(1, 1, 2).i8(3).r4(2)).s, sp,
       rweh::msg_bad_position, rd},
      {"positions repeat", reader::v3_sparse,
       bytes().rec(v3(1, 2, 1).i8(3).i8(3).r4(1).r4(2)).s, sp, rweh::msg_bad_position, rd},
      {"positions past the largest integer and back", reader::v3_sparse,
       bytes().rec(v3(1, 4, 1).i8(1).i8(INT64_MAX).i8(INT64_MIN).i8(3).r4(1).r4(2).r4(3).r4(4)).s,
       sp, rweh::msg_bad_position, rd},
      {"positions far apart, in range at both ends", reader::v3_sparse,
       bytes().rec(v3(1, 3, 1).i8(1).i8(INT64_MAX / 2).i8(4).r4(1).r4(2).r4(3)).s, sp,
       rweh::msg_bad_position, rd},
      {"position beyond the walk", reader::v3_sparse, bytes().rec(v3(1, 1, 1).i8(5).r4(1)).s, sp,
       rweh::msg_bad_position, rd},
      {"position zero", reader::v3_sparse, bytes().rec(v3(1, 1, 1).i8(0).r4(1)).s, sp,
       rweh::msg_bad_position, rd},
      {"sparse record longer than its entries", reader::v3_sparse,
       bytes().rec(v3(1, 1, 1).i8(2).r4(1).r4(1)).s, sp, rweh::msg_length_mismatch, rd},
      {"sparse records left after the walk", reader::v3_sparse,
       bytes().rec(v3(2, 1, 1).i8(4).r4(1)).rec(v3(1, 0, 2)).s, sp, rweh::msg_record_count, rd},
      {"v1 head with eight dimensions", reader::v1_full,
       bytes().rec(v1_head(3, 4).i4(1)).s, "read_header_r_r_full_v1", rweh::msg_length_mismatch, rd},
      {"v1 slice and values disagree", reader::v1_full,
       bytes().rec(v1_head(3, 4)).rec(v1_pos(2, 1, 4)).rec(v1_vals(1, 3)).s, "read_header_r_r_full_v1",
       rweh::msg_length_mismatch, rd},
      {"v1 slice outside the array", reader::v1_full,
       bytes().rec(v1_head(3, 4)).rec(v1_pos(2, 2, 5)).rec(v1_vals(1, 4)).s,
       "read_header_r_r_full_v1", rweh::msg_value_count, rd},
      {"v1 counts of records", reader::v1_full,
       bytes().rec(v1_head(3, 4)).rec(v1_pos(3, 1, 4)).rec(v1_vals(1, 4)).s, "read_header_r_r_full_v1",
       rweh::msg_record_count, rd},
      {"v1 extra slice", reader::v1_full,
       bytes().rec(v1_head(5, 4)).rec(v1_pos(4, 1, 4)).rec(v1_vals(3, 4)).rec(v1_pos(2, 1, 4)).rec(v1_vals(1, 4)).s,
       "read_Header_r_r_v1", rweh::msg_record_count, rd},
      {"v1 positions decrease", reader::v1_sparse,
       bytes().rec(v1_sphead(2)).rec(bytes().blanks(4).i4(1).i4(2).i4(2).i4(3).i4(1).r4(1).r4(2)).s,
       "read_header_r_r_sparse_v1", rweh::msg_bad_position, rd},
      {"v1 positions repeat", reader::v1_sparse,
       bytes().rec(v1_sphead(2)).rec(bytes().blanks(4).i4(1).i4(2).i4(2).i4(3).i4(3).r4(1).r4(2)).s,
       "read_header_r_r_sparse_v1", rweh::msg_bad_position, rd},
      {"v1 positions past the largest integer and back", reader::v1_sparse,
       bytes().rec(v1_sphead(3)).rec(bytes().blanks(4).i4(1).i4(3).i4(3).i4(1).i4(INT32_MAX).i4(INT32_MIN).r4(1).r4(2).r4(3)).s,
       "read_header_r_r_sparse_v1", rweh::msg_bad_position, rd},
      {"v1 nonzero count differs from the head", reader::v1_sparse,
       bytes().rec(v1_sphead(1)).rec(bytes().blanks(4).i4(1).i4(2).i4(1).i4(3).r4(1)).s,
       "read_header_r_r_sparse_v1", rweh::msg_value_count, rd},
      {"v1 fewer nonzeros than announced", reader::v1_sparse,
       bytes().rec(v1_sphead(2)).rec(bytes().blanks(4).i4(1).i4(2).i4(1).i4(3).r4(1)).s,
       "read_header_r_r_sparse_v1", rweh::msg_value_count, rd},
      {"v1 sparse head too short", reader::v1_sparse, bytes().rec(bytes().blanks(4).i4(0)).s,
       "read_header_r_r_sparse_v1", rweh::msg_length_mismatch, rd},
      {"string runs past its record", reader::chars_full,
       bytes().rec(v3(1, 2, 1).i4(2).text("AB").i4(9).text("C")).s, "read_header_c_c_full",
       rweh::msg_length_mismatch, rd},
      {"string longer than the strings of the header", reader::chars_full,
       bytes().rec(v3(1, 2, 1).i4(4).text("ABCD").i4(1).text("C")).s, "read_header_c_c_full",
       rweh::msg_long_string, rd},
      {"bytes after the last string", reader::chars_full,
       bytes().rec(v3(1, 2, 1).i4(1).text("A").i4(1).text("C").text("zz")).s,
       "read_header_c_c_full", rweh::msg_length_mismatch, rd},
      {"string positions decrease", reader::chars_sparse,
       bytes().rec(v3(1, 2, 1).i8(2).i8(1).i4(1).text("A").i4(1).text("C")).s,
       "read_header_c_c_Sparse", rweh::msg_bad_position, rd},
      {"string block ends early", reader::strs_full, bytes().rec(v3(1, 1, 1).i4(1).text("A")).s,
       "read_header_c_s_full", rweh::msg_value_count, rd},
  };
}

class Malformed : public HaTest, public ::testing::WithParamInterface<bad_case> {};

TEST_P(Malformed, StopsWithReadError) {
  const bad_case& c = GetParam();
  load(c.file);
  // The walk covers elements 2..5 of a 6-element array (two strings of 3 for character data),
  // so that stores outside it would show.
  std::vector<float> r(6, -1.0f);
  std::vector<char> ch(9, '#');
  std::vector<m_str::str> st(2, m_str::str("old"));
  const int code = exit_code_of([&] {
    switch (c.kind) {
      case reader::v3_full:
      case reader::v3_sparse: {
        walk w(part({6}, {2}, {4}));
        har_data_write_r_r::read_header_r_r(unit, view(r), w, c.kind == reader::v3_sparse);
        break;
      }
      case reader::v1_full:
      case reader::v1_sparse: {
        walk w(part({6}, {2}, {4}));
        har_data_write_r_r::read_header_r_r_v1(unit, view(r), w, c.kind == reader::v1_sparse);
        break;
      }
      case reader::chars_full:
      case reader::chars_sparse: {
        walk w(part({3, 3}, {1, 1}, {3, 2}));
        har_data_write_c_c::read_header_c_c(unit, view(ch), w, c.kind == reader::chars_sparse, 3);
        break;
      }
      case reader::strs_full: {
        walk w(whole({2}));
        har_data_write_s_c::read_header_c_s(unit, view(st), w, false, 3);
        break;
      }
    }
  });
  EXPECT_EQ(code, 1) << c.what;
  EXPECT_EQ(failure().routine, c.routine) << c.what;
  EXPECT_EQ(failure().message, c.message) << c.what;
  EXPECT_EQ(failure().code, c.code) << c.what;
  EXPECT_NE(out().find("This happened in routine " + std::string(c.routine)), std::string::npos);
  // The stop ends with the record check's own message, as printed.
  EXPECT_NE(out().find(stop_line(c.message)), std::string::npos) << c.what << "\n" << out();
  EXPECT_EQ(r[0], -1.0f);
  EXPECT_EQ(r[5], -1.0f);
  EXPECT_EQ(std::string(ch.begin() + 6, ch.end()), "###");
}

INSTANTIATE_TEST_SUITE_P(Records, Malformed, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<bad_case>& info) {
                           std::string n;
                           for (const char ch : std::string(info.param.what))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

class Failures : public HaTest {};

TEST_F(Failures, ReportNamesFileAndHeader) {
  load(bytes().rec(v3(1, 1, 1).r4(1)).s.substr(0, 10));
  file.set_name("data.har");
  read_write_error_handler::set_error_info(unit, "ABCD  ");
  std::vector<float> r(1);
  walk w(whole({1}));
  EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::read_header_r_r(unit, view(r), w, false); }), 1);
  EXPECT_NE(out().find("%%Error-Encountered error while reading file"), std::string::npos) << out();
  EXPECT_NE(out().find("\"data.har\""), std::string::npos) << out();
  EXPECT_NE(out().find("at header \"ABCD\""), std::string::npos) << out();
  // The optional breaks around the name are taken out on a short line.
  EXPECT_NE(out().find(" %%Error-Encountered error while reading file \"data.har\" at header \"ABCD\"\n"),
            std::string::npos)
      << out();
}

TEST_F(Failures, WriteErrorStopsWithWriteCode) {
  file.fail_writes(true);
  std::vector<float> r{1, 2};
  walk w(whole({2}));
  EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::write_header_r_r(unit, cview(r), w, 2, false); }), 1);
  EXPECT_EQ(failure().message, "E-Error in write");
  EXPECT_EQ(failure().code, termination::write_err_id);
  EXPECT_EQ(failure().routine, "write_header_r_r_full");
}

TEST_F(Failures, WrongNonzeroCountIsAnInternalError) {
  // One nonzero fewer than the array holds: every nonzero is written, the last record carries a
  // count of records of 0, then the writer stops.
  std::vector<float> r{1, 2, 3};
  walk w(whole({3}));
  EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::write_header_r_r(unit, cview(r), w, 2, true); }), 4);
  EXPECT_NE(out().find("Total output /= WriteSize"), std::string::npos);
  EXPECT_EQ(file.bytes(), bytes().rec(v3(1, 2, 1).i8(1).i8(2).r4(1).r4(2)).rec(v3(0, 1, 3).i8(3).r4(3)).s);
}

TEST_F(Failures, StringLongerThanItsHeaderIsRefusedBeforeWriting) {
  std::vector<m_str::str> s{m_str::str("ABCDE")};
  walk w(whole({1}));
  EXPECT_EQ(exit_code_of([&] { har_data_write_s_c::write_header_s_c(unit, cview(s), w, 1, false, 3); }), 4);
  EXPECT_TRUE(file.bytes().empty());
}

TEST_F(Failures, WalkOutsideTheArrayIsRefused) {
  std::vector<float> r(3);
  walk w(whole({4}));
  load(bytes().rec(four_values(1, 1)).s);
  EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::read_header_r_r(unit, view(r), w, false); }), 4);
  EXPECT_EQ(file.position(), 0u);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
