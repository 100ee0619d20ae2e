// Writing and reading back through every pair of memory and file type, full and sparse storage,
// over whole, strided, partial and mapped walks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "headerarray/har_data_char.hpp"
#include "headerarray/har_data_numeric.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

enum class layout { whole, strided, partial, mapped };
const char* name(layout l) {
  switch (l) {
    case layout::whole: return "whole";
    case layout::strided: return "strided";
    case layout::partial: return "partial";
    case layout::mapped: return "mapped";
  }
  return "";
}

// The array is 4 x 3 x 2. Its walk by layout: everything; everything of an array that sits in
// every second element of its storage; rows 2-3 of every column; columns 3 and 1 (a map).
indexing_types::indexer* make_walk(layout l) {
  switch (l) {
    case layout::whole:
    case layout::strided: return whole({4, 3, 2});
    case layout::partial: return part({4, 3, 2}, {2, 1, 1}, {2, 3, 2});
    case layout::mapped: {
      static std::vector<indexing_types::mappings> maps;
      maps.assign(3, {});
      maps[1].allocated = true;
      maps[1].map = {3, 1};
      return part({4, 3, 2}, {1, 1, 1}, {4, 2, 2}, &maps);
    }
  }
  return nullptr;
}

// Element k of the source: integer values (exact in every type), about half of them zero.
template <class T>
T value(std::int64_t k, bool logical) {
  if (k % 2 == 0 || k % 5 == 0) return T{};
  return logical ? T{1} : static_cast<T>(k * (k % 3 == 0 ? -1 : 1));
}

class RoundTrip : public HaTest {
 protected:
  // Writes memory type M as file type F and reads it back into memory type M.
  template <char M, char F>
  void check(layout l, bool sparse, bool v1 = false) {
    using T = type_of<M>;
    const std::int64_t stride = l == layout::strided ? 2 : 1;
    std::vector<T> src(static_cast<std::size_t>(24 * stride), T{99});
    for (std::int64_t k = 1; k <= 24; ++k) src[static_cast<std::size_t>((k - 1) * stride)] = value<T>(k, M == 'l');
    walk w(make_walk(l));
    const std::int64_t nnz = count_nonzero<M>(cview(src, stride), w);
    load("");
    // The old layout's routines exist for the memory types the library instantiates them for; a
    // call for another type must not be left to the optimiser to drop.
    constexpr bool has_v1 = M == 'r' || M == 'i' || M == 'd';
    if (!has_v1 && v1) {
      ADD_FAILURE() << "no old-layout routine for memory type " << M;
      return;
    }
    if constexpr (has_v1) {
      if (v1) write_v1<M>(unit, cview(src, stride), w, nnz, sparse);
    }
    if (!v1) {
      write_v3<M, F>(unit, cview(src, stride), w, nnz, sparse);
    }
    file.write("TAIL", 4);  // what follows the block must stay unread
    rewind();
    std::vector<T> dst(src.size(), T{77});
    if constexpr (has_v1) {
      if (v1) read_v1<M>(unit, view(dst, stride), w, sparse);
    }
    if (!v1) {
      read_v3<F, M>(unit, view(dst, stride), w, sparse);
    }
    ASSERT_EQ(file.position() + 4, file.bytes().size()) << "unit not left after the block";
    std::vector<bool> walked(src.size(), false);
    for (const auto p : positions(w)) walked[static_cast<std::size_t>((p - 1) * stride)] = true;
    for (std::size_t i = 0; i < src.size(); ++i) {
      if (walked[i]) {
        EXPECT_EQ(dst[i], src[i]) << M << F << " " << name(l) << (sparse ? " sparse" : " full") << " at " << i;
      } else {
        EXPECT_EQ(dst[i], T{77}) << "element outside the walk changed at " << i;
      }
    }
  }

  template <char M, char F>
  void all_layouts() {
    for (const layout l : {layout::whole, layout::strided, layout::partial, layout::mapped})
      for (const bool sparse : {false, true}) check<M, F>(l, sparse);
  }
};

TEST_F(RoundTrip, Version3EveryPairOfTypes) {
  all_layouts<'r', 'r'>();
  all_layouts<'i', 'r'>();
  all_layouts<'d', 'r'>();
  all_layouts<'i', 'd'>();
  all_layouts<'r', 'd'>();
  all_layouts<'d', 'd'>();
  all_layouts<'i', 'i'>();
  all_layouts<'r', 'i'>();
  all_layouts<'d', 'i'>();
  all_layouts<'l', 'l'>();
  all_layouts<'q', 'q'>();
}

TEST_F(RoundTrip, Version1EveryMemoryType) {
  for (const layout l : {layout::whole, layout::strided, layout::partial, layout::mapped}) {
    for (const bool sparse : {false, true}) {
      check<'r', 'r'>(l, sparse, true);
      check<'i', 'r'>(l, sparse, true);
      check<'d', 'r'>(l, sparse, true);
    }
  }
}

// The nonzero count that also counts values that are not finite numbers, in one walk: both
// counts worked out here over the positions the walk visits, for reals and doubles, on every
// layout, with signed zeros, infinities, NaN and subnormals among the values.
template <class T>
void counts_in_one_walk() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  const T values[] = {T{0}, -T{0}, inf, T{3}, -inf, nan, std::numeric_limits<T>::denorm_min(), T{0}, T{-2}};
  for (const layout l : {layout::whole, layout::strided, layout::partial, layout::mapped}) {
    SCOPED_TRACE(name(l));
    const std::int64_t stride = l == layout::strided ? 2 : 1;
    std::vector<T> src(static_cast<std::size_t>(24 * stride));
    for (std::size_t k = 0; k < src.size(); ++k) src[k] = values[(k * 5 + 1) % 9];
    walk w(make_walk(l));
    const hview<const T> a = cview(src, stride);
    std::int64_t nonzero = 0, nonfinite = 0;
    for (const std::int64_t p : positions(w)) {
      const T v = a(p);
      nonzero += v != T{0} ? 1 : 0;
      nonfinite += std::isfinite(v) ? 0 : 1;
    }
    ASSERT_GT(nonfinite, 0);
    constexpr char M = sizeof(T) == 4 ? 'r' : 'd';
    std::int64_t got = -1;
    EXPECT_EQ(count_nonzero<M>(a, w, got), nonzero);
    EXPECT_EQ(got, nonfinite);
    // The walk was restarted: the separate counts see the same positions.
    EXPECT_EQ(count_nonzero<M>(a, w), nonzero);
    EXPECT_EQ(count_nonfinite<M>(a, w), nonfinite);
  }
  // Long runs, counted in blocks with a remainder: 1000 x 3 whole, and rows 2..999 of it.
  std::vector<T> big(3000);
  for (std::size_t k = 0; k < big.size(); ++k) big[k] = values[(k * k + 3 * k) % 9];
  for (const bool partial : {false, true}) {
    walk w(partial ? part({1000, 3}, {2, 1}, {998, 3}) : whole({1000, 3}));
    const hview<const T> a = cview(big);
    std::int64_t nonzero = 0, nonfinite = 0;
    for (const std::int64_t p : positions(w)) {
      nonzero += a(p) != T{0} ? 1 : 0;
      nonfinite += std::isfinite(a(p)) ? 0 : 1;
    }
    constexpr char M = sizeof(T) == 4 ? 'r' : 'd';
    std::int64_t got = -1;
    EXPECT_EQ(count_nonzero<M>(a, w, got), nonzero) << partial;
    EXPECT_EQ(got, nonfinite) << partial;
  }
}

TEST_F(RoundTrip, NonzeroAndNonfiniteCountsInOneWalk) {
  counts_in_one_walk<float>();
  counts_in_one_walk<double>();
  // Integers in long runs (blocks with a remainder) and strided: the count of the walk's values.
  std::vector<std::int32_t> ints(3000);
  for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = static_cast<std::int32_t>((k * k + 3 * k) % 7) - 3;
  for (const std::int64_t stride : {1, 2}) {
    for (const bool partial : {false, true}) {
      const std::int32_t rows = stride == 1 ? 1000 : 500;
      walk w(partial ? part({rows, 3}, {2, 1}, {rows - 2, 3}) : whole({rows, 3}));
      const hview<const std::int32_t> a = cview(ints, stride);
      std::int64_t nonzero = 0;
      for (const std::int64_t p : positions(w)) nonzero += a(p) != 0 ? 1 : 0;
      ASSERT_GT(nonzero, 0);
      EXPECT_EQ(count_nonzero<'i'>(a, w), nonzero) << stride << partial;
    }
  }
}

TEST_F(RoundTrip, LargeBlocksAcrossRecordsAndRuns) {
  // 20000 values: records of 7996, 7996 and 4008 end inside runs of 100 (the first dimension).
  for (const bool sparse : {false, true}) {
    std::vector<double> src(20000);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = i % 3 == 0 ? 0.0 : static_cast<double>(i) + 0.25;
    walk w(whole({100, 200}));
    const auto nnz = count_nonzero<'d'>(cview(src), w);
    load("");
    write_v3<'d', 'd'>(unit, cview(src), w, nnz, sparse);
    rewind();
    std::vector<double> dst(src.size(), -1.0);
    read_v3<'d', 'd'>(unit, view(dst), w, sparse);
    EXPECT_EQ(dst, src);
  }
}

TEST_F(RoundTrip, SparseLongRunsOfEveryDensity) {
  // One run of 70000 elements: nonzeros dense, spread, in clusters, rare, or only at the ends,
  // read into the file's type, into doubles, and into every second element of the storage.
  struct pattern {
    const char* what;
    bool (*nonzero)(std::int64_t);
  };
  const std::vector<pattern> patterns{
      {"every element", [](std::int64_t) { return true; }},
      {"every third", [](std::int64_t i) { return i % 3 == 1; }},
      {"clusters of 50 every 20000", [](std::int64_t i) { return i % 20000 < 50; }},
      {"one in 9973", [](std::int64_t i) { return i % 9973 == 17; }},
      {"first and last", [](std::int64_t i) { return i == 0 || i == 69999; }},
      {"none", [](std::int64_t) { return false; }},
  };
  constexpr std::int64_t n = 70000;
  walk w(whole({static_cast<std::int32_t>(n)}));
  for (const pattern& p : patterns) {
    std::vector<float> src(n);
    for (std::int64_t i = 0; i < n; ++i)
      src[static_cast<std::size_t>(i)] = p.nonzero(i) ? static_cast<float>(i % 1000) + 0.5f : 0.0f;
    const auto nnz = count_nonzero<'r'>(cview(src), w);
    load("");
    write_v3<'r', 'r'>(unit, cview(src), w, nnz, true);
    rewind();
    std::vector<float> got(n, 7.0f);
    read_v3<'r', 'r'>(unit, view(got), w, true);
    EXPECT_EQ(got, src) << p.what;
    rewind();
    std::vector<double> wide(n, 7.0);
    read_v3<'r', 'd'>(unit, view(wide), w, true);
    EXPECT_EQ(wide, std::vector<double>(src.begin(), src.end())) << p.what;
    rewind();
    std::vector<float> every2(2 * n, 7.0f);
    read_v3<'r', 'r'>(unit, view(every2, 2), w, true);
    for (std::int64_t i = 0; i < n; ++i) {
      ASSERT_EQ(every2[static_cast<std::size_t>(2 * i)], src[static_cast<std::size_t>(i)]) << p.what << " at " << i;
      ASSERT_EQ(every2[static_cast<std::size_t>(2 * i + 1)], 7.0f) << p.what << " at " << i;
    }
  }
}

TEST_F(RoundTrip, ConversionsOnReading) {
  const float nan = std::nanf("");
  std::vector<float> r{2.5f, -2.5f, 2.4999998f, nan, 2.7f, -2.7f};
  walk w(whole({6}));
  for (const bool sparse : {false, true}) {
    // Full and sparse storage give the same integers; NaN becomes the smallest integer.
    load("");
    write_v3<'r', 'r'>(unit, cview(r), w, 6, sparse);
    rewind();
    std::vector<std::int32_t> got(6, 0);
    read_v3<'r', 'i'>(unit, view(got), w, sparse);
    EXPECT_EQ(got, (std::vector<std::int32_t>{3, -3, 2, INT32_MIN, 3, -3})) << sparse;
    load("");
    write_v1<'r'>(unit, cview(r), w, 6, sparse);
    rewind();
    got.assign(6, 0);
    read_v1<'i'>(unit, view(got), w, sparse);
    EXPECT_EQ(got, (std::vector<std::int32_t>{3, -3, 2, INT32_MIN, 3, -3})) << "v1 " << sparse;
  }
  std::vector<double> d{2.49999999};
  walk w1(whole({1}));
  load("");
  write_v3<'d', 'd'>(unit, cview(d), w1, 1, false);
  rewind();
  std::vector<std::int32_t> di(1);
  read_v3<'d', 'i'>(unit, view(di), w1, false);
  EXPECT_EQ(di[0], 3);
  std::vector<std::int32_t> big{16777217};
  load("");
  write_v3<'i', 'i'>(unit, cview(big), w1, 1, false);
  rewind();
  std::vector<float> f(1);
  read_v3<'i', 'r'>(unit, view(f), w1, false);
  EXPECT_EQ(f[0], 16777216.0f);
}

TEST_F(RoundTrip, SparseReadZeroesUnlistedElementsOfTheWalkOnly) {
  // Positions 2 and 5 of a walk of 6: the others become zero, even where they held values.
  load(bytes().rec(v3(1, 2, 1).i8(2).i8(5).r4(2.0f).r4(5.0f)).s);
  std::vector<float> dst(8, 9.0f);
  walk w(part({8}, {2}, {6}));
  read_v3<'r', 'r'>(unit, view(dst), w, true);
  EXPECT_EQ(dst, (std::vector<float>{9, 0, 2, 0, 0, 5, 0, 9}));
}

TEST_F(RoundTrip, EmptyWalkPassesOverItsBlock) {
  // An empty array and then a scalar, each written and read back in turn.
  std::vector<float> none;
  std::vector<float> one{4.0f};
  walk empty(whole({0, 3}));
  walk scalar(whole({}));
  for (const bool sparse : {false, true}) {
    load("");
    write_v3<'r', 'r'>(unit, cview(none), empty, 0, sparse);
    write_v3<'r', 'r'>(unit, cview(one), scalar, 1, sparse);
    write_v1<'r'>(unit, cview(none), empty, 0, sparse);
    write_v1<'r'>(unit, cview(one), scalar, 1, sparse);
    rewind();
    std::vector<float> got{0.0f};
    read_v3<'r', 'r'>(unit, view(none), empty, sparse);
    read_v3<'r', 'r'>(unit, view(got), scalar, sparse);
    EXPECT_EQ(got[0], 4.0f);
    got[0] = 0.0f;
    read_v1<'r'>(unit, view(none), empty, sparse);
    read_v1<'r'>(unit, view(got), scalar, sparse);
    EXPECT_EQ(got[0], 4.0f);
    EXPECT_EQ(file.position(), file.bytes().size());
  }
}

TEST_F(RoundTrip, FixedLengthStringsIntoBothMemoryTypes) {
  // Strings of length 4 in a 3 x 2 array; the walk takes every string or only the first row.
  const std::string text = "AB  " "    " "C   " " D E" "    " "xyzw";
  std::vector<char> c(text.begin(), text.end());
  for (const bool sparse : {false, true}) {
    for (const bool partial : {false, true}) {
      walk w(partial ? part({4, 3, 2}, {1, 1, 1}, {4, 1, 2}) : whole({4, 3, 2}));
      const std::int64_t nnz = count_chars(cview(c), w);
      load("");
      write_chars(unit, cview(c), w, nnz, sparse);
      write_chars(unit, cview(c), w, nnz, sparse);
      rewind();
      std::vector<char> back(c.size(), '#');
      read_chars(unit, view(back), w, sparse, 4);
      for (std::size_t i = 0; i < c.size(); ++i) {
        const bool in = !partial || (i / 4) % 3 == 0;
        EXPECT_EQ(back[i], in ? c[i] : '#') << i << " sparse " << sparse;
      }
      // The same block into strings of a walk over the strings.
      std::vector<m_str::str> s(6, m_str::str("old"));
      walk ws(partial ? part({3, 2}, {1, 1}, {1, 2}) : whole({3, 2}));
      read_strs(unit, view(s), ws, sparse, 4);
      EXPECT_EQ(s[0].chars(), "AB");
      EXPECT_EQ(s[3].chars(), " D E");
      EXPECT_EQ(s[1].chars(), partial ? "old" : "");
      EXPECT_EQ(file.position(), file.bytes().size());
    }
  }
}

TEST_F(RoundTrip, VariableLengthStringsIntoBothMemoryTypes) {
  std::vector<m_str::str> s{m_str::str("AB "), m_str::str(""), m_str::str("C"), m_str::str("DEFGH")};
  walk w(whole({4}));
  for (const bool sparse : {false, true}) {
    std::int32_t longest = 0;
    const std::int64_t nnz = count_strs(cview(s), w, longest);
    EXPECT_EQ(nnz, 3);
    EXPECT_EQ(longest, 5);
    load("");
    write_strs(unit, cview(s), w, nnz, sparse, longest);
    write_strs(unit, cview(s), w, nnz, sparse, longest);
    rewind();
    std::vector<m_str::str> back(4, m_str::str("zz"));
    read_strs(unit, view(back), w, sparse, longest);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(back[i].chars(), s[i].chars());
    std::vector<char> c(20, '#');
    walk wc(whole({5, 4}));
    read_chars(unit, view(c), wc, sparse, longest);
    EXPECT_EQ(std::string(c.begin(), c.end()), "AB        C    DEFGH");
  }
}

TEST_F(RoundTrip, StringsOfLengthZeroAndLongerThanARecord) {
  // Length 0: five strings that hold no characters.
  std::vector<char> none;
  walk w0(whole({0, 5}));
  EXPECT_EQ(count_chars(cview(none), w0), 0);
  for (const bool sparse : {false, true}) {
    load("");
    write_chars(unit, cview(none), w0, 0, sparse);
    std::vector<float> after{1.0f};
    walk w1(whole({1}));
    write_v3<'r', 'r'>(unit, cview(after), w1, 1, false);
    const std::string expect = sparse ? bytes().rec(v3(1, 0, 1)).s
                                      : bytes().rec(v3(1, 5, 1).i4(0).i4(0).i4(0).i4(0).i4(0)).s;
    EXPECT_EQ(file.bytes().substr(0, expect.size()), expect);
    rewind();
    read_chars(unit, view(none), w0, sparse, 0);
    std::vector<float> got{0.0f};
    read_v3<'r', 'r'>(unit, view(got), w1, false);
    EXPECT_EQ(got[0], 1.0f);
  }
  // Strings longer than the record limit go one to a record.
  const std::string big(40000, 'q');
  std::vector<m_str::str> s{m_str::str(big), m_str::str(big + "r")};
  walk w(whole({2}));
  load("");
  write_strs(unit, cview(s), w, 2, false, 40001);
  EXPECT_EQ(file.bytes().size(), 2u * (8 + 32 + 4) + 40000 + 40001);
  rewind();
  std::vector<m_str::str> back(2);
  read_strs(unit, view(back), w, false, 40001);
  EXPECT_EQ(back[1].chars(), big + "r");
  rewind();
  std::vector<char> c(2 * 40001, '#');
  walk wc(whole({40001, 2}));
  read_chars(unit, view(c), wc, false, 40001);
  EXPECT_EQ(std::string(c.begin(), c.begin() + 40001), big + " ");
}

TEST_F(RoundTrip, FileStreamOnDisk) {
  std::vector<float> a{1, 0, 0, 4, 5};
  walk w(whole({5}));
  {
    file_stream out("blocks.har", "w");
    attach_unit(7, &out);
    write_v3<'r', 'r'>(7, cview(a), w, 3, true);
    write_v3<'r', 'd'>(7, cview(a), w, 3, false);
  }
  file_stream in("blocks.har", "r");
  attach_unit(7, &in);
  std::vector<double> b(5), c(5);
  read_v3<'r', 'd'>(7, view(b), w, true);
  read_v3<'d', 'd'>(7, view(c), w, false);
  EXPECT_EQ(b, (std::vector<double>{1, 0, 0, 4, 5}));
  EXPECT_EQ(c, b);
  EXPECT_EQ(in.remaining(), 0);
}

// Opens a new file for stream access on a unit of the I/O run time; the open's status.
std::int32_t open_new_stream(std::int32_t unit, const char* file) {
  vz::io::open_spec how;
  how.file = file;
  how.status = vz::io::status_t::replace;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  return vz::io::open(unit, how);
}

TEST_F(RoundTrip, UnitOfTheIoRunTime) {
  std::vector<std::int32_t> a{0, 0, 7, 0, 9, 0};
  std::vector<m_str::str> s{m_str::str("one"), m_str::str("three")};
  walk w(whole({6}));
  walk ws(whole({2}));
  ASSERT_EQ(open_new_stream(23, "unit.har"), 0);
  write_v3<'i', 'i'>(23, cview(a), w, 2, true);
  write_strs(23, cview(s), ws, 2, false, 5);
  write_v1<'i'>(23, cview(a), w, 2, false);
  ASSERT_EQ(vz::io::set_pos(23, 1), 0);
  std::vector<std::int32_t> b(6, 5);
  std::vector<m_str::str> t(2);
  std::vector<double> c(6);
  read_v3<'i', 'i'>(23, view(b), w, true);
  read_strs(23, view(t), ws, false, 5);
  read_v1<'d'>(23, view(c), w, false);
  EXPECT_EQ(b, a);
  EXPECT_EQ(t[1].chars(), "three");
  EXPECT_EQ(c, (std::vector<double>{0, 0, 7, 0, 9, 0}));
  std::int64_t pos = 0;
  vz::io::get_pos(23, pos);
  vz::io::inquiry q;
  vz::io::inquire_unit(23, q);
  EXPECT_EQ(pos, q.size + 1);
  // Read from inside a record, the blanks make a length that runs past the end of the file:
  // an end of file, found before anything is read into memory.
  ASSERT_EQ(vz::io::set_pos(23, 5), 0);
  EXPECT_EQ(exit_code_of([&] { read_v3<'i', 'i'>(23, view(b), w, true); }), 1);
  EXPECT_EQ(failure().message, "E-End of file during read");
  EXPECT_EQ(failure().code, read_write_error_handler::damaged_file_code);
  EXPECT_NE(out().find("(E-End of file during read)"), std::string::npos);
  vz::io::close(23);
}

TEST_F(RoundTrip, SparseBlocksLongerThanTheReadAheadOfAUnit) {
  // Sparse blocks of a few megabytes on a unit of the I/O run time: records are taken across
  // many refills of the stream's buffer, each refill starting inside a record. After each block
  // comes a one-value block that must read as written.
  struct shape {
    const char* what;
    std::int32_t n;
    std::int32_t every;  // every this-th element is nonzero
  };
  const std::vector<shape> shapes{
      {"half the elements", 300001, 2},
      {"one in seven", 700000, 7},
      {"all of them", 200000, 1},
  };
  for (const shape& sh : shapes) {
    std::vector<float> a(static_cast<std::size_t>(sh.n), 0.0f);
    std::int64_t nnz = 0;
    for (std::int32_t i = 0; i < sh.n; i += sh.every) {
      a[static_cast<std::size_t>(i)] = static_cast<float>(i % 997) + 0.25f;
      ++nnz;
    }
    const std::vector<float> one{3.5f};
    walk w(whole({sh.n}));
    walk w1(whole({1}));
    ASSERT_EQ(open_new_stream(23, "long.har"), 0);
    write_v3<'r', 'r'>(23, cview(a), w, nnz, true);
    write_v3<'r', 'r'>(23, cview(one), w1, 1, false);
    ASSERT_EQ(vz::io::set_pos(23, 1), 0);
    std::vector<float> b(a.size(), -1.0f);
    std::vector<float> c(1);
    read_v3<'r', 'r'>(23, view(b), w, true);
    read_v3<'r', 'r'>(23, view(c), w1, false);
    EXPECT_EQ(b, a) << sh.what;
    EXPECT_EQ(c, one) << sh.what;
    vz::io::close(23);
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
