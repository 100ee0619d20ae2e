// I/O run time: every file form round trip, positioning, open statuses, inquiry, status codes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/io_runtime.hpp"
#include "core/stop_signals.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
using vz::test::VzTest;

class IoRuntime : public VzTest {
 protected:
  static io::open_spec how(std::string_view file, io::status_t st, io::access_t acc,
                            io::form_t form) {
    io::open_spec s;
    s.file = file;
    s.status = st;
    s.access = acc;
    s.form = form;
    return s;
  }
  static io::open_spec text(std::string_view file, io::status_t st = io::status_t::unknown) {
    return how(file, st, io::access_t::sequential, io::form_t::formatted);
  }
  static io::open_spec records(std::string_view file, io::status_t st = io::status_t::unknown) {
    return how(file, st, io::access_t::sequential, io::form_t::unformatted);
  }
  static std::string framed(const std::string& payload) {
    std::string s(4, '\0');
    const auto n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
    return s + payload + s;
  }
  static std::string pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed) & 0xff);
    return s;
  }
  std::string read_all_lines(int unit) {
    std::string all, line;
    while (io::read_line(unit, line) == 0) all += line + "|";
    return all;
  }
};

// Past the process's file-size limit a write fails as a write error of its file (which the run
// reports and stops on), once the run's signals are installed: the process is not killed.
TEST_F(IoRuntime, AWriteBeyondTheFileSizeLimitFailsWithoutEndingTheProcess) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
  struct sigaction was[5] = {};
  for (int k = 0; k < 5; ++k) sigaction(signals[k], nullptr, &was[k]);
  vz::stop_signals::install();
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::int32_t status = io::write_file("big.bin", std::string(65536, 'x'));
  const std::string message = io::last_message();
  setrlimit(RLIMIT_FSIZE, &limit);
  for (int k = 0; k < 5; ++k) sigaction(signals[k], &was[k], nullptr);
  EXPECT_NE(status, io::ios_ok);
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;
}

TEST_F(IoRuntime, FormattedRoundTripWithLongAndEmptyLines) {
  const std::string big(300000, 'x');  // longer than the unit buffer
  const std::vector<std::string> lines = {"first", "", "  third  ", big, "last"};
  ASSERT_EQ(io::open(51, text("a.txt", io::status_t::new_file)), 0);
  for (const auto& l : lines) ASSERT_EQ(io::write_line(51, l), 0);
  ASSERT_EQ(io::close(51), 0);
  EXPECT_EQ(read_file(dir() / "a.txt").size(), 6 + 1 + 10 + big.size() + 1 + 5);

  ASSERT_EQ(io::open(51, text("a.txt", io::status_t::old_file)), 0);
  std::string line;
  for (const auto& l : lines) {
    ASSERT_EQ(io::read_line(51, line), 0);
    EXPECT_EQ(line, l);
  }
  EXPECT_EQ(io::read_line(51, line), io::ios_end_of_file);
  EXPECT_EQ(io::last_message(), "end-of-file condition occurred");
  EXPECT_EQ(io::read_line(51, line), io::ios_past_endfile);
  // Backspace over the end of file, then over the last line.
  ASSERT_EQ(io::backspace(51), 0);
  EXPECT_EQ(io::read_line(51, line), io::ios_end_of_file);
  ASSERT_EQ(io::backspace(51), 0);
  ASSERT_EQ(io::backspace(51), 0);
  ASSERT_EQ(io::read_line(51, line), 0);
  EXPECT_EQ(line, "last");
  ASSERT_EQ(io::backspace(51), 0);
  ASSERT_EQ(io::backspace(51), 0);
  ASSERT_EQ(io::read_line(51, line), 0);
  EXPECT_EQ(line, big);
}

TEST_F(IoRuntime, FormattedReadsForeignLineEnds) {
  struct Case {
    const char* bytes;
    const char* lines;
  };
  const Case cases[] = {
      {"a\nb", "a|b|"},          // last line without a line end
      {"a\r\nb\r\n", "a|b|"},    // carriage returns dropped
      {"", ""},                  // empty file: end of file at once
      {"\n\n", "||"},            // two empty lines
  };
  for (const auto& c : cases) {
    write_file("f.txt", c.bytes);
    ASSERT_EQ(io::open(60, text("f.txt", io::status_t::old_file)), 0);
    EXPECT_EQ(read_all_lines(60), c.lines) << c.bytes;
    ASSERT_EQ(io::close(60), 0);
  }
}

TEST_F(IoRuntime, FormattedBackspaceThenWriteReplacesTheRest) {
  write_file("r.txt", "one\ntwo\nthree\n");
  ASSERT_EQ(io::open(52, text("r.txt", io::status_t::old_file)), 0);
  std::string line;
  ASSERT_EQ(io::read_line(52, line), 0);
  ASSERT_EQ(io::read_line(52, line), 0);
  ASSERT_EQ(io::backspace(52), 0);
  ASSERT_EQ(io::write_line(52, "TWO"), 0);
  ASSERT_EQ(io::close(52), 0);
  EXPECT_EQ(read_file(dir() / "r.txt"), "one\nTWO\n");
  // A last line without a line end is backspaced over as a whole.
  write_file("s.txt", "p\nqq");
  ASSERT_EQ(io::open(52, text("s.txt", io::status_t::old_file)), 0);
  ASSERT_EQ(read_all_lines(52), "p|qq|");
  ASSERT_EQ(io::backspace(52), 0);
  ASSERT_EQ(io::backspace(52), 0);
  ASSERT_EQ(io::read_line(52, line), 0);
  EXPECT_EQ(line, "qq");
}

TEST_F(IoRuntime, FormattedRecordLengthLimitsLines) {
  auto s = text("w.txt", io::status_t::replace);
  s.recl = 5;
  ASSERT_EQ(io::open(53, s), 0);
  EXPECT_EQ(io::write_line(53, "12345"), 0);
  EXPECT_EQ(io::write_line(53, "123456"), io::ios_record_too_long);
  ASSERT_EQ(io::close(53), 0);
  EXPECT_EQ(read_file(dir() / "w.txt"), "12345\n");
}

TEST_F(IoRuntime, UnformattedRoundTripFramingAndBackspace) {
  const std::vector<std::string> recs = {pattern(5, 1), "", pattern(300000, 2), pattern(1, 3),
                                         pattern(70000, 4)};
  ASSERT_EQ(io::open(54, records("u.bin", io::status_t::new_file)), 0);
  for (const auto& r : recs) ASSERT_EQ(io::write_record(54, r.data(), r.size()), 0);
  ASSERT_EQ(io::close(54), 0);
  std::string expect;
  for (const auto& r : recs) expect += framed(r);
  ASSERT_EQ(read_file(dir() / "u.bin"), expect);

  ASSERT_EQ(io::open(54, records("u.bin", io::status_t::old_file)), 0);
  std::vector<char> buf(400000);
  for (const auto& r : recs) {
    std::int64_t len = -1;
    ASSERT_EQ(io::peek_record_length(54, len), 0);
    EXPECT_EQ(len, static_cast<std::int64_t>(r.size()));
    std::size_t got = 0;
    ASSERT_EQ(io::read_record(54, buf.data(), r.size(), &got), 0);
    EXPECT_EQ(got, r.size());
    EXPECT_EQ(std::string(buf.data(), got), r);
  }
  EXPECT_EQ(io::read_record(54, buf.data(), 1), io::ios_end_of_file);
  EXPECT_EQ(io::read_record(54, buf.data(), 1), io::ios_past_endfile);
  // Walk back over every record and read each again.
  ASSERT_EQ(io::backspace(54), 0);  // over the end of file
  for (std::size_t i = recs.size(); i-- > 0;) {
    ASSERT_EQ(io::backspace(54), 0);
    std::size_t got = 0;
    ASSERT_EQ(io::read_record(54, buf.data(), buf.size(), &got), io::ios_short_record);
    EXPECT_EQ(std::string(buf.data(), got), recs[i]);
    ASSERT_EQ(io::backspace(54), 0);
  }
  EXPECT_EQ(io::backspace(54), 0);  // at the start: nothing happens
  std::size_t got = 0;
  ASSERT_EQ(io::read_record(54, buf.data(), buf.size(), &got), io::ios_short_record);
  EXPECT_EQ(io::last_message(), "Attempted to read more data than exists in a record");
  EXPECT_EQ(got, 5u);
}

// Small records written one at a time, enough of them to fill the write-behind window many times
// over, of lengths around the largest that is framed straight in the window, with a rewrite after
// a backspace and a large record among them: the file holds each record framed, in order.
TEST_F(IoRuntime, ManySmallRecordsOneAtATime) {
  struct step {
    std::size_t length;
    std::size_t repeat;
  };
  const std::vector<step> steps = {{12, 40000}, {0, 3}, {255, 1500}, {256, 1500}, {257, 1500},
                                   {300000, 1}, {12, 30000}, {1, 7}};
  std::vector<std::string> recs;
  unsigned seed = 0;
  for (const step& s : steps)
    for (std::size_t k = 0; k < s.repeat; ++k) recs.push_back(pattern(s.length, ++seed));
  ASSERT_EQ(io::open(54, records("small.bin", io::status_t::new_file)), 0);
  for (const auto& r : recs) ASSERT_EQ(io::write_record(54, r.data(), r.size()), 0);
  // The last record written again in place, and one more after it.
  ASSERT_EQ(io::backspace(54), 0);
  recs.back() = "again";
  recs.push_back(pattern(12, 9999));
  for (std::size_t k = recs.size() - 2; k < recs.size(); ++k)
    ASSERT_EQ(io::write_record(54, recs[k].data(), recs[k].size()), 0);
  ASSERT_EQ(io::close(54), 0);
  std::string expect;
  for (const auto& r : recs) expect += framed(r);
  ASSERT_EQ(read_file(dir() / "small.bin"), expect);

  ASSERT_EQ(io::open(54, records("small.bin", io::status_t::old_file)), 0);
  std::vector<char> buf(300000);
  for (const auto& r : recs) {
    std::size_t got = 0;
    ASSERT_EQ(io::read_record(54, buf.data(), r.size(), &got), 0);
    ASSERT_EQ(std::string(buf.data(), got), r);
  }
  EXPECT_EQ(io::read_record(54, buf.data(), 1), io::ios_end_of_file);
  ASSERT_EQ(io::close(54), 0);
}

// Many records of one length written and read at once: the same bytes as one record at a time,
// and a record of another length or the end of the file stops the reading where it stands.
TEST_F(IoRuntime, UnformattedRecordsOfOneLengthInBulk) {
  constexpr std::size_t n = 12, count = 50000;  // more than one chunk
  const std::string data = pattern(n * count, 7);
  ASSERT_EQ(io::open(54, records("bulk.bin", io::status_t::new_file)), 0);
  ASSERT_EQ(io::write_records(54, data.data(), n, count), 0);
  ASSERT_EQ(io::write_record(54, "odd", 3), 0);
  ASSERT_EQ(io::write_records(54, data.data(), n, 2), 0);
  ASSERT_EQ(io::close(54), 0);
  std::string expect;
  for (std::size_t k = 0; k < count; ++k) expect += framed(data.substr(k * n, n));
  expect += framed("odd") + framed(data.substr(0, n)) + framed(data.substr(n, n));
  ASSERT_EQ(read_file(dir() / "bulk.bin"), expect);

  ASSERT_EQ(io::open(54, records("bulk.bin", io::status_t::old_file)), 0);
  std::vector<char> buf(n * (count + 3));
  std::size_t done = 0;
  ASSERT_EQ(io::read_records(54, buf.data(), n, 3, &done), 0);  // a first few, then the rest
  EXPECT_EQ(done, 3U);
  EXPECT_EQ(io::read_records(54, buf.data() + 3 * n, n, count + 1, &done), io::ios_short_record);
  EXPECT_EQ(done, count - 3);
  EXPECT_EQ(std::string(buf.data(), n * count), data);
  EXPECT_EQ(std::string(buf.data() + n * count, 3), "odd");
  ASSERT_EQ(io::read_records(54, buf.data(), n, 2, &done), 0);  // the file stands after the odd record
  EXPECT_EQ(std::string(buf.data(), 2 * n), data.substr(0, 2 * n));
  EXPECT_EQ(io::read_records(54, buf.data(), n, 1, &done), io::ios_end_of_file);
  EXPECT_EQ(done, 0U);
  ASSERT_EQ(io::close(54), 0);
}

TEST_F(IoRuntime, UnformattedPartialReadsSkipAndItems) {
  ASSERT_EQ(io::open(55, records("p.bin", io::status_t::replace)), 0);
  const std::int32_t ints[3] = {7, -8, 9};
  const std::string big = pattern(600000, 9);  // pushes the leading length out of the buffer
  ASSERT_EQ(io::begin_write_record(55), 0);
  ASSERT_EQ(io::write_item(55, "HEAD", 4), 0);
  ASSERT_EQ(io::write_item(55, ints, sizeof ints), 0);
  ASSERT_EQ(io::end_write_record(55), 0);
  ASSERT_EQ(io::begin_write_record(55), 0);
  ASSERT_EQ(io::write_item(55, big.data(), big.size()), 0);
  ASSERT_EQ(io::write_item(55, "Z", 1), 0);
  ASSERT_EQ(io::end_write_record(55), 0);
  ASSERT_EQ(io::write_record(55, "tail", 4), 0);
  ASSERT_EQ(io::rewind(55), 0);
  // Until it is closed the file's bytes are in its temporary (the unit knows where).
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(55, q), 0);
  const std::string file = read_file(q.path);
  std::string rec1("HEAD");
  rec1.append(reinterpret_cast<const char*>(ints), sizeof ints);
  ASSERT_EQ(file, framed(rec1) + framed(big + "Z") + framed("tail"));

  char name[4];
  std::int64_t len = 0;
  ASSERT_EQ(io::read_record(55, name, 4, nullptr, &len), 0);  // part of the record; rest skipped
  EXPECT_EQ(std::string(name, 4), "HEAD");
  EXPECT_EQ(len, 16);
  ASSERT_EQ(io::skip_record(55), 0);
  ASSERT_EQ(io::begin_read_record(55, &len), 0);
  EXPECT_EQ(len, 4);
  char t[2];
  ASSERT_EQ(io::read_item(55, t, 2), 0);
  ASSERT_EQ(io::read_item(55, t, 2), 0);
  EXPECT_EQ(std::string(t, 2), "il");
  EXPECT_EQ(io::read_item(55, t, 1), io::ios_short_record);
  ASSERT_EQ(io::end_read_record(55), 0);
  EXPECT_EQ(io::skip_record(55), io::ios_end_of_file);
}

TEST_F(IoRuntime, UnformattedCorruptFraming) {
  const std::string good = framed("abcdef");
  std::string bad_trailer = good;
  bad_trailer[bad_trailer.size() - 4] = 7;
  struct Case {
    std::string bytes;
    const char* what;
  };
  const Case cases[] = {
      {bad_trailer, "trailing length differs"},
      {good.substr(0, good.size() - 2), "trailing length cut"},
      {good.substr(0, 7), "record cut"},
      {std::string("\x01\x00", 2), "leading length cut"},
      {std::string("\xff\xff\xff\xff", 4), "negative length"},
  };
  char buf[16];
  for (const auto& c : cases) {
    write_file("c.bin", c.bytes);
    ASSERT_EQ(io::open(56, records("c.bin", io::status_t::old_file)), 0);
    EXPECT_EQ(io::read_record(56, buf, 6), io::ios_corrupt_record) << c.what;
    ASSERT_EQ(io::close(56), 0);
  }
  // Backspace over a record whose closing length does not match its opening one.
  std::string back = framed("xy");
  back[0] = 3;
  write_file("b.bin", back);
  auto at_end = records("b.bin", io::status_t::old_file);
  at_end.position = io::position_t::append;
  ASSERT_EQ(io::open(56, at_end), 0);
  EXPECT_EQ(io::backspace(56), io::ios_corrupt_record);
}

TEST_F(IoRuntime, AppendAfterEndFileAndPositionAppend) {
  ASSERT_EQ(io::open(57, records("e.bin", io::status_t::replace)), 0);
  for (const char* r : {"r1", "r2", "r3"}) ASSERT_EQ(io::write_record(57, r, 2), 0);
  ASSERT_EQ(io::rewind(57), 0);
  char b[2];
  ASSERT_EQ(io::read_record(57, b, 2), 0);
  ASSERT_EQ(io::endfile(57), 0);  // the file now ends after r1
  EXPECT_EQ(io::read_record(57, b, 2), io::ios_past_endfile);
  ASSERT_EQ(io::write_record(57, "r4", 2), 0);  // written after the end of file: appended
  ASSERT_EQ(io::rewind(57), 0);
  ASSERT_EQ(io::read_record(57, b, 2), 0);
  EXPECT_EQ(std::string(b, 2), "r1");
  ASSERT_EQ(io::read_record(57, b, 2), 0);
  EXPECT_EQ(std::string(b, 2), "r4");
  EXPECT_EQ(io::read_record(57, b, 2), io::ios_end_of_file);
  ASSERT_EQ(io::write_record(57, "r5", 2), 0);  // after reading the end of file
  ASSERT_EQ(io::close(57), 0);
  EXPECT_EQ(read_file(dir() / "e.bin"), framed("r1") + framed("r4") + framed("r5"));

  auto s = text("log.txt", io::status_t::unknown);
  write_file("log.txt", "old\n");
  s.position = io::position_t::append;
  ASSERT_EQ(io::open(58, s), 0);
  ASSERT_EQ(io::write_line(58, "new"), 0);
  ASSERT_EQ(io::close(58), 0);
  EXPECT_EQ(read_file(dir() / "log.txt"), "old\nnew\n");
}

TEST_F(IoRuntime, StreamBytesByPosition) {
  const auto s = how("s.bin", io::status_t::new_file, io::access_t::stream,
                      io::form_t::unformatted);
  ASSERT_EQ(io::open(59, s), 0);
  ASSERT_EQ(io::write_bytes(59, "abcdefgh", 8), 0);
  ASSERT_EQ(io::write_bytes_at(59, 3, "XY", 2), 0);  // overwrites in place
  std::int64_t pos = 0;
  ASSERT_EQ(io::get_pos(59, pos), 0);
  EXPECT_EQ(pos, 5);
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(59, q), 0);
  EXPECT_EQ(q.size, 8);  // output still buffered counts
  EXPECT_EQ(q.access, "STREAM");
  char b[8] = {};
  ASSERT_EQ(io::read_bytes_at(59, 2, b, 4), 0);
  EXPECT_EQ(std::string(b, 4), "bXYe");
  std::size_t got = 0;
  EXPECT_EQ(io::read_bytes_at(59, 7, b, 4, &got), io::ios_end_of_file);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(io::set_pos(59, 0), io::ios_bad_specifier);
  EXPECT_EQ(io::backspace(59), io::ios_bad_operation);
  ASSERT_EQ(io::close(59), 0);
  EXPECT_EQ(read_file(dir() / "s.bin"), "abXYefgh");
}

TEST_F(IoRuntime, StreamReadsOfEverySizeAtScatteredPositions) {
  // Reads that seek about and reads that go on from the one before, small, medium and larger
  // than the unit's buffer, mixed: each gives the file's bytes at its place.
  const std::string data = pattern(1200000, 5);
  write_file("seek.bin", data);
  ASSERT_EQ(io::open(57, how("seek.bin", io::status_t::old_file, io::access_t::stream,
                              io::form_t::unformatted)),
            0);
  struct step {
    std::int64_t pos;  // 1-based; 0: go on from the read before
    std::size_t n;
  };
  const std::vector<step> steps{
      {1, 10},      {0, 100},    {0, 5000},  {700001, 300}, {0, 9000},   {0, 20},
      {0, 70000},   {0, 3},      {5001, 4096}, {0, 4096},   {0, 8193},   {900000, 280000},
      {0, 1},       {2, 300000}, {0, 17},    {600000, 64},  {599990, 10}, {0, 200000},
  };
  std::int64_t at = 1;
  for (const step& st : steps) {
    if (st.pos > 0) {
      ASSERT_EQ(io::set_pos(57, st.pos), 0);
      at = st.pos;
    }
    std::string got(st.n, '\0');
    ASSERT_EQ(io::read_bytes(57, got.data(), st.n), 0) << at << " " << st.n;
    ASSERT_EQ(got, data.substr(static_cast<std::size_t>(at - 1), st.n)) << at << " " << st.n;
    at += static_cast<std::int64_t>(st.n);
  }
  ASSERT_EQ(io::close(57), 0);
}

TEST_F(IoRuntime, ScatterReadFromTheBufferAndStraightFromTheFile) {
  const std::string data = pattern(700000, 3);
  write_file("scatter.bin", data);
  ASSERT_EQ(io::open(58, how("scatter.bin", io::status_t::old_file, io::access_t::stream,
                              io::form_t::unformatted)),
            0);
  char head[3];
  ASSERT_EQ(io::read_bytes(58, head, 3), 0);  // fills the unit's buffer
  // Larger than the buffer: the first place comes from it, the rest from the file.
  std::string a(5, '\0'), b(400000, '\0'), c(7, '\0');
  const io::byte_piece pieces[3] = {{a.data(), a.size()}, {b.data(), b.size()}, {c.data(), c.size()}};
  std::size_t got = 0;
  ASSERT_EQ(io::read_bytes_scatter(58, pieces, 3, &got), 0);
  EXPECT_EQ(got, 400012u);
  EXPECT_EQ(a + b + c, data.substr(3, 400012));
  std::int64_t pos = 0;
  ASSERT_EQ(io::get_pos(58, pos), 0);
  EXPECT_EQ(pos, 400016);
  // Reads on from there go on where the scatter read ended.
  ASSERT_EQ(io::read_bytes(58, head, 3), 0);
  EXPECT_EQ(std::string(head, 3), data.substr(400015, 3));
  // Past the end of the file: what is there, and the end-of-file status.
  std::string d(299990, '\0'), e(10, '\0');
  const io::byte_piece tail[2] = {{d.data(), d.size()}, {e.data(), e.size()}};
  EXPECT_EQ(io::read_bytes_scatter(58, tail, 2, &got), io::ios_end_of_file);
  EXPECT_EQ(got, 299982u);
  EXPECT_EQ(d.substr(0, got), data.substr(400018));
  ASSERT_EQ(io::close(58), 0);
  // Only stream units.
  ASSERT_EQ(io::open(58, records("scatter.bin", io::status_t::old_file)), 0);
  EXPECT_EQ(io::read_bytes_scatter(58, pieces, 3, &got), io::ios_bad_operation);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(io::close(58), 0);
}

TEST_F(IoRuntime, DirectAccessByRecordNumber) {
  auto s = how("d.bin", io::status_t::new_file, io::access_t::direct, io::form_t::unformatted);
  s.recl = 8;
  ASSERT_EQ(io::open(61, s), 0);
  ASSERT_EQ(io::write_direct(61, 3, "third333", 8), 0);
  ASSERT_EQ(io::write_direct(61, 1, "one", 3), 0);  // padded with zero bytes
  char b[8];
  ASSERT_EQ(io::read_direct(61, 3, b, 8), 0);
  EXPECT_EQ(std::string(b, 8), "third333");
  ASSERT_EQ(io::read_direct(61, 1, b, 8), 0);
  EXPECT_EQ(std::string(b, 8), std::string("one\0\0\0\0\0", 8));
  ASSERT_EQ(io::read_direct(61, 2, b, 8), 0);  // the gap reads as zeros
  EXPECT_EQ(std::string(b, 8), std::string(8, '\0'));
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(61, q), 0);
  EXPECT_EQ(q.nextrec, 3);
  EXPECT_EQ(q.recl, 8);
  struct Case {
    std::int32_t got, want;
  };
  const Case errors[] = {
      {io::read_direct(61, 4, b, 8), io::ios_end_of_file},
      {io::read_direct(61, 0, b, 8), io::ios_bad_specifier},
      {io::read_direct(61, 1, b, 9), io::ios_short_record},
      {io::write_direct(61, 1, "123456789", 9), io::ios_record_too_long},
      {io::rewind(61), io::ios_bad_operation},
      {io::write_line(61, "x"), io::ios_wrong_form},
  };
  for (const auto& c : errors) EXPECT_EQ(c.got, c.want);
  ASSERT_EQ(io::close(61), 0);
  EXPECT_EQ(std::filesystem::file_size(dir() / "d.bin"), 24u);

  auto f = how("t.dat", io::status_t::replace, io::access_t::direct, io::form_t::formatted);
  f.recl = 6;
  ASSERT_EQ(io::open(62, f), 0);
  ASSERT_EQ(io::write_direct(62, 2, "ab", 2), 0);  // padded with blanks
  ASSERT_EQ(io::close(62), 0);
  EXPECT_EQ(read_file(dir() / "t.dat"), std::string(6, '\0') + "ab    ");
}

TEST_F(IoRuntime, OpenStatusesAndErrors) {
  write_file("exists.txt", "data\n");
  struct Case {
    const char* file;
    io::status_t status;
    std::int32_t want;
  };
  const Case cases[] = {
      {"missing.txt", io::status_t::old_file, io::ios_file_not_found},
      {"exists.txt", io::status_t::new_file, io::ios_file_exists},
      {"   ", io::status_t::unknown, io::ios_bad_specifier},
      {"exists.txt", io::status_t::old_file, 0},
      {"created.txt", io::status_t::unknown, 0},
      {"fresh.txt", io::status_t::new_file, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io::open(63, text(c.file, c.status)), c.want) << c.file;
    ASSERT_EQ(io::close(63), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(dir() / "created.txt"));
  EXPECT_EQ(io::open(-1, text("x.txt")), io::ios_bad_unit);
  auto d = how("d.bin", io::status_t::unknown, io::access_t::direct, io::form_t::unformatted);
  EXPECT_EQ(io::open(63, d), io::ios_bad_specifier);  // no record length
  EXPECT_EQ(io::open(63, text(".", io::status_t::old_file)), io::ios_os_error);  // a directory

  // Replace starts the file afresh and delete on close removes it, from the view of this process:
  // the file it did not make stays on disk as it was.
  ASSERT_EQ(io::open(64, text("exists.txt ", io::status_t::replace)), 0);  // trailing blank
  io::inquiry q;
  ASSERT_EQ(io::inquire_file("exists.txt", q), 0);
  EXPECT_EQ(q.size, 0);
  ASSERT_EQ(io::close(64, io::close_t::remove), 0);
  EXPECT_FALSE(io::exists("exists.txt"));
  EXPECT_EQ(io::open(64, text("exists.txt", io::status_t::old_file)), io::ios_file_not_found);
  EXPECT_EQ(read_file(dir() / "exists.txt"), "data\n");
}

TEST_F(IoRuntime, OneFileOneUnitAndReopen) {
  ASSERT_EQ(io::open(65, text("one.txt", io::status_t::replace)), 0);
  EXPECT_EQ(io::open(66, text("./one.txt", io::status_t::old_file)), io::ios_already_open);
  EXPECT_EQ(io::unit_of_file("one.txt"), 65);
  ASSERT_EQ(io::write_line(65, "kept"), 0);
  // Opening a connected unit on another file closes the first one (kept, flushed).
  ASSERT_EQ(io::open(65, text("two.txt", io::status_t::replace)), 0);
  EXPECT_EQ(read_file(dir() / "one.txt"), "kept\n");
  EXPECT_EQ(io::unit_of_file("one.txt"), -1);
  ASSERT_EQ(io::close(65), 0);
  EXPECT_EQ(io::close(65), 0);  // closing an unconnected unit is no error
}

TEST_F(IoRuntime, ActionsAndFormsAreEnforced) {
  write_file("ro.txt", "line\n");
  auto r = text("ro.txt", io::status_t::old_file);
  r.action = io::action_t::read;
  ASSERT_EQ(io::open(67, r), 0);
  EXPECT_EQ(io::write_line(67, "no"), io::ios_bad_action);
  EXPECT_EQ(io::endfile(67), io::ios_bad_action);
  char b[4];
  EXPECT_EQ(io::read_record(67, b, 4), io::ios_wrong_form);
  EXPECT_EQ(io::last_message(), "Tried formatted or unf read from opposite file type");
  ASSERT_EQ(io::close(67), 0);
  std::string none;
  EXPECT_EQ(io::read_line(67, none), io::ios_not_connected);
  auto w = records("wo.bin", io::status_t::replace);
  w.action = io::action_t::write;
  ASSERT_EQ(io::open(67, w), 0);
  EXPECT_EQ(io::read_record(67, b, 4), io::ios_bad_action);
  std::string line;
  EXPECT_EQ(io::read_line(67, line), io::ios_bad_action);
  ASSERT_EQ(io::close(67), 0);
}

TEST_F(IoRuntime, InquireByUnitAndByName) {
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(70, q), 0);
  EXPECT_TRUE(q.exists);
  EXPECT_FALSE(q.opened);
  EXPECT_EQ(q.access, "UNDEFINED");
  EXPECT_EQ(q.name, "");
  ASSERT_EQ(io::inquire_file("nothing.txt", q), 0);
  EXPECT_FALSE(q.exists);
  EXPECT_FALSE(q.opened);
  EXPECT_EQ(q.unit, -1);

  ASSERT_EQ(io::open(1070, records("q.bin", io::status_t::new_file)), 0);
  ASSERT_EQ(io::write_record(1070, "abc", 3), 0);
  ASSERT_EQ(io::inquire_file("q.bin", q), 0);
  EXPECT_TRUE(q.exists);
  EXPECT_TRUE(q.opened);
  EXPECT_EQ(q.unit, 1070);
  EXPECT_EQ(q.size, 11);
  EXPECT_EQ(q.form, "UNFORMATTED");
  EXPECT_EQ(q.access, "SEQUENTIAL");
  EXPECT_EQ(q.action, "READWRITE");
  ASSERT_EQ(io::inquire_unit(1070, q), 0);
  EXPECT_EQ(q.name, "q.bin");
  // Large unit numbers work like small ones.
  ASSERT_EQ(io::open(9998, text("big.txt", io::status_t::replace)), 0);
  ASSERT_EQ(io::inquire_unit(9998, q), 0);
  EXPECT_TRUE(q.opened);
  EXPECT_EQ(q.form, "FORMATTED");
}

TEST_F(IoRuntime, ScratchFilesVanishAndResetClosesEverything) {
  io::open_spec s;
  s.status = io::status_t::scratch;
  s.form = io::form_t::unformatted;
  ASSERT_EQ(io::open(71, s), 0);
  ASSERT_EQ(io::write_record(71, "tmp", 3), 0);
  ASSERT_EQ(io::rewind(71), 0);
  char b[3];
  ASSERT_EQ(io::read_record(71, b, 3), 0);
  EXPECT_EQ(std::string(b, 3), "tmp");
  ASSERT_EQ(io::open(72, text("pending.txt", io::status_t::replace)), 0);
  ASSERT_EQ(io::write_line(72, "buffered"), 0);
  io::close_all();
  EXPECT_FALSE(io::is_open(71));
  EXPECT_FALSE(io::is_open(72));
  EXPECT_EQ(read_file(dir() / "pending.txt"), "buffered\n");
}

TEST(IoStatusText, TextsOfTheNamedStatuses) {
  struct Case {
    std::int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {5001, "Tried formatted or unf read from opposite file type"},
      {5008, "Tried to read past end-of-file record"},
      {5016, "Attempted to read more data than exists in a record"},
      {-2, "end-of-record condition occurred (?nonadvancing read?)"},
      {-1, "end-of-file condition occurred"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(io::status_text(c.code), c.text) << c.code;
}

}  // namespace VZ_TEST_FILE
}  // namespace
