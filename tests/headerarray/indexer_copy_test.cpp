// Walks over arrays, slicing into records, and slice copies between arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "headerarray/har_data_blocks.hpp"
#include "headerarray/har_data_write_methods.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

using P = std::vector<std::int64_t>;

TEST(Indexer, WalksAndRuns) {
  struct c {
    std::vector<std::int32_t> dims, offset, ntodo;
    P positions;
    std::int32_t nmemcontdim;
    std::int64_t nmemcontel;
  };
  const std::vector<c> cases = {
      {{4, 3}, {2, 1}, {2, 3}, {2, 3, 6, 7, 10, 11}, 0, 1},
      {{4, 3}, {1, 2}, {4, 2}, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 4},
      {{3, 4}, {1, 1}, {3, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 12},
      {{}, {}, {}, {1}, 0, 1},
      {{5, 0}, {1, 1}, {5, 0}, {}, 2, 0},
  };
  for (const auto& k : cases) {
    walk w(part(k.dims, k.offset, k.ntodo));
    EXPECT_EQ(positions(w), k.positions);
    EXPECT_EQ(w->nmemcontdim, k.nmemcontdim);
    EXPECT_EQ(w->nmemcontel, k.nmemcontel);
    EXPECT_EQ(w->nitertot, static_cast<std::int64_t>(k.positions.size()));
    // A restarted walk is the same walk (and one with no element stays at its end).
    EXPECT_EQ(positions(w), k.positions);
  }
}

// The long runs of the writers: a first dimension walked in part is one run per element of the
// dimensions after it, a level walked in part after whole ones joins their run; mapped or
// reordered levels give the runs of the plain walk. The runs cover the walk's positions in order.
TEST(Indexer, LongRunsJoinALevelWalkedInPartAfterTheWholeOnes) {
  using R = std::vector<std::pair<std::int64_t, std::int64_t>>;
  std::vector<indexing_types::mappings> maps(2);
  maps[0].allocated = true;
  maps[0].map = {2, 3};
  struct c {
    std::vector<std::int32_t> dims, offset, ntodo, order;
    bool mapped;
    R runs;
  };
  const std::vector<c> cases = {
      {{10, 3}, {1, 1}, {4, 3}, {}, false, {{1, 4}, {11, 4}, {21, 4}}},
      {{4, 3}, {2, 1}, {2, 3}, {}, false, {{2, 2}, {6, 2}, {10, 2}}},
      {{4, 3}, {1, 2}, {4, 2}, {}, false, {{5, 8}}},
      {{3, 4}, {1, 1}, {3, 4}, {}, false, {{1, 12}}},
      {{4, 3, 2}, {1, 2, 1}, {4, 1, 2}, {}, false, {{5, 4}, {17, 4}}},
      {{1000000, 1}, {1, 1}, {999999, 1}, {}, false, {{1, 999999}}},
      {{4, 3}, {1, 1}, {2, 2}, {}, true, {{2, 1}, {3, 1}, {6, 1}, {7, 1}}},
      {{2, 3}, {1, 1}, {2, 3}, {2, 1}, false, {{1, 1}, {3, 1}, {5, 1}, {2, 1}, {4, 1}, {6, 1}}},
      {{1, 5}, {1, 1}, {1, 5}, {2, 1}, false, {{1, 5}}},
      {{5, 0}, {1, 1}, {5, 0}, {}, false, {}},
  };
  for (const auto& k : cases) {
    indexing_types::indexer* d = nullptr;
    indexing_types::indexer_init(d, k.dims, k.offset, k.ntodo, k.mapped ? &maps : nullptr, k.order);
    walk w(d);
    R got;
    std::vector<std::int64_t> covered;
    indexing_types::for_each_long_run(*w.p, [&](std::int64_t first, std::int64_t len) {
      got.emplace_back(first, len);
      for (std::int64_t j = 0; j < len; ++j) covered.push_back(first + j);
      return true;
    });
    EXPECT_EQ(got, k.runs);
    EXPECT_EQ(covered, positions(w));
    // A walk stopped by its user is restarted too.
    std::int64_t calls = 0;
    indexing_types::for_each_long_run(*w.p, [&](std::int64_t, std::int64_t) { return ++calls < 1; });
    EXPECT_EQ(covered, positions(w));
  }
}

TEST(Indexer, MapsLoopOrderAndVectorOffset) {
  std::vector<indexing_types::mappings> maps(1);
  maps[0].allocated = true;
  maps[0].map = {3, 7, 9};
  walk w(part({10}, {1}, {3}, &maps));
  EXPECT_EQ(positions(w), (P{3, 7, 9}));
  // After the last element one more step carries to the end and back to the first position.
  for (int i = 0; i < 3; ++i) w->do_increment(1);
  EXPECT_TRUE(w->at_end);
  EXPECT_EQ(w->offset, 3);
  EXPECT_EQ(w->min_pos, 3);
  EXPECT_EQ(w->max_pos, 9);

  indexing_types::indexer* d = nullptr;
  const std::vector<std::int32_t> dims{2, 3}, off{1, 1}, todo{2, 3}, order{2, 1};
  indexing_types::indexer_init(d, dims, off, todo, nullptr, order, 11);
  walk wo(d);
  EXPECT_EQ(positions(wo), (P{11, 13, 15, 12, 14, 16}));
  EXPECT_EQ(wo->nmemcontdim, 0);
}

TEST(Indexer, RetainAndRelease) {
  indexing_types::indexer* a = whole({3});
  indexing_types::indexer* b = nullptr;
  indexing_types::indexer_retain(b, a);
  EXPECT_EQ(a->ref_count, 2);
  indexing_types::indexer_release(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->ref_count, 1);
  indexing_types::indexer_release(a);
  EXPECT_EQ(a, nullptr);
}

TEST(Indexer, ProcessMapping) {
  // Dimension 1 through subsets 1 then 2; dimension 2 shifted by subsets 3 and 4.
  const std::vector<std::int32_t> nssmap{2, -2}, ssdecn{1, 2, 3, 4};
  const P ssmp{2, 4, 6, 1, 3, 5, 7, 9, 11};  // subset 1: (2, 4, 6); subset 2: (1, 3, ..., 11)
  const P ssmpst{0, 1, 4, 0, 0}, ssios{0, 0, 0, 4, 1};
  std::vector<indexing_types::mappings> mapping;
  P offset;
  indexing_types::process_mapping(2, nssmap, ssdecn, ssmp, ssmpst, ssios, P{1, 1}, P{3, 2}, mapping,
                                   offset);
  ASSERT_TRUE(mapping[0].allocated);
  EXPECT_EQ(mapping[0].map, (P{3, 7, 11}));
  EXPECT_FALSE(mapping[1].allocated);
  EXPECT_EQ(offset, (P{1, 6}));
}

TEST(Slices, ComputeAppropriateSlice) {
  struct c {
    P n;
    std::int64_t w;
    std::vector<std::int32_t> nwrites;
    std::int32_t slice;  // 1-based slice whose positions are checked
    std::vector<std::int32_t> st_end;
  };
  const std::vector<c> cases = {
      {{10, 20}, 45, {40, 40, 40, 40, 40}, 5, {1, 10, 17, 20}},
      {{10, 3, 2}, 25, {20, 10, 20, 10}, 3, {1, 10, 1, 2, 2, 2}},
      {{5000}, 3996, {3996, 1004}, 2, {3997, 5000}},
      {{100, 100, 3}, 7996, {7900, 2100, 7900, 2100, 7900, 2100}, 4, {1, 100, 80, 100, 2, 2}},
  };
  for (const auto& k : cases) {
    std::vector<std::int32_t> st_end, nwrites;
    std::int32_t nrec = 0;
    har_data_write_methods::compute_appropriate_slice(static_cast<std::int32_t>(k.n.size()), k.n, k.w,
                                                      st_end, nwrites, nrec);
    EXPECT_EQ(nwrites, k.nwrites);
    EXPECT_EQ(nrec, static_cast<std::int32_t>(k.nwrites.size()));
    const auto at = static_cast<std::size_t>(k.slice - 1) * 14;
    std::vector<std::int32_t> got(st_end.begin() + static_cast<std::ptrdiff_t>(at),
                                  st_end.begin() + static_cast<std::ptrdiff_t>(at + 14));
    std::vector<std::int32_t> want = k.st_end;
    want.resize(14, 1);
    EXPECT_EQ(got, want);
  }
}

TEST(Slices, ContiguousLeadingDimensions) {
  const std::vector<std::int32_t> none{0, 0};
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(2, P{10, 5}, P{10, 8}, none, P{1, 1}), 1);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(2, P{10, 8}, P{10, 8}, none, P{1, 1}), 2);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(2, P{10, 8}, P{10, 8}, std::vector<std::int32_t>{1, 0}, P{1, 1}), 0);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(0, P{1}, P{1}, none, P{1}), 0);
}

// Slice copies.
class Copy : public HaTest {
 protected:
  std::vector<std::int32_t> nssmap = std::vector<std::int32_t>(15, 0);
  std::vector<std::int32_t> ssdecn;
  P ssmp, ssmpst{0, 1, 4}, ssios{0, 4, 0};

  P fifteen(P v) {
    v.resize(15, 1);
    return v;
  }

  template <class F>
  int stop_of(F&& f) {
    return exit_code_of(std::forward<F>(f));
  }

  // 4 x 3 source holding 1..12.
  std::vector<float> src() {
    std::vector<float> a(12);
    for (int i = 0; i < 12; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    return a;
  }

  void copy_rr(std::string_view style, P n, P dims, P st, P outdims, std::int64_t stposout,
               std::vector<float>& out, std::int32_t acdim = 2) {
    const auto a = src();
    har_data_write_r_r::copy_header_r_r(acdim, style, nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen(n),
                                        fifteen(dims), fifteen(st), cview(a), fifteen(outdims),
                                        static_cast<std::int64_t>(out.size()), stposout, view(out));
  }
};

// A copy of the 4 x 3 source: its style, sizes and start, the target's dimensions and first
// position, and the target as it should end (o where it is left alone).
struct copy_case {
  const char* style;
  P n, st, outdims;
  std::int64_t stposout;
  std::size_t outsize;
  std::vector<float> want;
};

TEST_F(Copy, NoGapsAndGaps) {
  const float o = -1.0f;
  const std::vector<copy_case> cases = {
      {"nogaps", {4, 3}, {1, 1}, {4, 3}, 5, 16, {o, o, o, o, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"nogaps", {2, 3}, {2, 1}, {4, 3}, 1, 6, {2, 3, 6, 7, 10, 11}},
      {"gaps  ", {2, 3}, {2, 1}, {4, 3}, 1, 12, {o, 2, 3, o, o, 6, 7, o, o, 10, 11, o}},
      {"gaps", {2, 3}, {2, 1}, {4, 3}, 3, 14, {o, o, o, 2, 3, o, o, 6, 7, o, o, 10, 11, o}},
      // A target dimension larger than the source's where one element is selected; each element
      // keeps its multi-index: (1, 2) and (2, 2) of the 3 x 5 target.
      {"gaps", {2, 1}, {1, 2}, {3, 5}, 1, 15, {o, o, o, 5, 6, o, o, o, o, o, o, o, o, o, o}},
  };
  for (const auto& k : cases) {
    std::vector<float> target(k.outsize, o);
    try {
      copy_rr(k.style, k.n, {4, 3}, k.st, k.outdims, k.stposout, target);
    } catch (const vz::ProcessExit&) {
      ADD_FAILURE() << out();
    }
    EXPECT_EQ(target, k.want) << k.style;
  }
}

// The same copies between arrays that sit in every second (source) or third (target) element of
// their storage: the values land where the contiguous copy puts them, and the elements between
// are left alone.
TEST_F(Copy, StridedSourceAndTarget) {
  const float o = -1.0f;
  const std::vector<copy_case> cases = {
      {"nogaps", {4, 3}, {1, 1}, {4, 3}, 5, 16, {o, o, o, o, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"nogaps", {2, 3}, {2, 1}, {4, 3}, 1, 6, {2, 3, 6, 7, 10, 11}},
      {"gaps", {2, 3}, {2, 1}, {4, 3}, 3, 14, {o, o, o, 2, 3, o, o, 6, 7, o, o, 10, 11, o}},
  };
  const auto a = src();
  for (const auto& k : cases) {
    for (const std::int64_t sin : {1, 2}) {
      for (const std::int64_t sout : {1, 3}) {
        std::vector<float> from(a.size() * static_cast<std::size_t>(sin), 99.0f);
        for (std::size_t i = 0; i < a.size(); ++i) from[i * static_cast<std::size_t>(sin)] = a[i];
        std::vector<float> target(k.outsize * static_cast<std::size_t>(sout), -2.0f);
        for (std::size_t i = 0; i < k.outsize; ++i) target[i * static_cast<std::size_t>(sout)] = o;
        har_data_write_r_r::copy_header_r_r(2, k.style, nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen(k.n),
                                            fifteen({4, 3}), fifteen(k.st), cview(from, sin), fifteen(k.outdims),
                                            static_cast<std::int64_t>(k.outsize), k.stposout, view(target, sout));
        for (std::size_t i = 0; i < target.size(); ++i) {
          const bool element = i % static_cast<std::size_t>(sout) == 0;
          const float want = element ? k.want[i / static_cast<std::size_t>(sout)] : -2.0f;
          EXPECT_EQ(target[i], want) << k.style << " " << sin << " " << sout << " at " << i;
        }
      }
    }
  }
}

TEST_F(Copy, ShiftsAndMaps) {
  // Dimension 1 shifted by subset 1 (4 places): positions 5, 6, 7 of a vector of 8.
  std::vector<float> a{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<float> out(3);
  nssmap[0] = -1;
  ssdecn = {1};
  har_data_write_r_r::copy_header_r_r(1, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen({3}),
                                      fifteen({8}), fifteen({1}), cview(a), fifteen({8}), 3, 1, view(out));
  EXPECT_EQ(out, (std::vector<float>{5, 6, 7}));
  // A chain of two maps: j -> subset 1 (2, 4, 6) -> subset 2 (1, 3, ..., 11).
  nssmap[0] = 2;
  ssdecn = {1, 2};
  ssmp = {2, 4, 6, 1, 3, 5, 7, 9, 11};
  std::vector<float> b(11);
  for (int i = 0; i < 11; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>(10 * (i + 1));
  har_data_write_r_r::copy_header_r_r(1, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen({3}),
                                      fifteen({11}), fifteen({1}), cview(b), fifteen({11}), 3, 1, view(out));
  EXPECT_EQ(out, (std::vector<float>{30, 70, 110}));
}

TEST_F(Copy, ChecksStopWithTheirMessages) {
  struct c {
    const char* style;
    P n, st, outdims;
    std::int64_t stposout;
    std::size_t outsize;
    bool mapped;
    const char* message;
  };
  const std::vector<c> cases = {
      {"gaps", {2, 3}, {2, 1}, {5, 3}, 1, 15, false, "OutArray larger than CInArray in 'gaps'"},
      {"gaps", {2, 3}, {2, 1}, {1, 3}, 1, 15, false, "Out of range COutarray"},
      {"nogaps", {4, 3}, {2, 1}, {4, 3}, 1, 12, false, "Out of Range input Carray"},
      {"nogaps", {5, 1}, {1, 1}, {4, 3}, 2, 5, false, "Out of Range input Carray"},
      {"nogaps", {4, 1}, {1, 1}, {4, 3}, 2, 4, false, "OutArray to small for Ccopy"},
      {"nogaps", {2, 1}, {2, 1}, {4, 3}, 1, 4, true, "no mapping allowed with CStPos/=1"},
      {"GAPS", {2, 1}, {1, 1}, {4, 3}, 1, 4, false, "Invalid Copy Style"},
  };
  for (const auto& k : cases) {
    clear_output();
    nssmap[0] = k.mapped ? 1 : 0;
    ssdecn = {1};
    ssmp = {1, 2, 3, 4};
    std::vector<float> target(k.outsize, 0.0f);
    EXPECT_EQ(stop_of([&] { copy_rr(k.style, k.n, {4, 3}, k.st, k.outdims, k.stposout, target); }), 4)
        << k.message;
    EXPECT_NE(out().find(k.message), std::string::npos) << k.message;
  }
}

TEST_F(Copy, EmptySelectionCopiesNothingAndChecksNothing) {
  std::vector<float> out(2, 9.0f);
  P n = fifteen({2, 1});
  n[5] = 0;  // a zero beyond the dimensions used
  const auto a = src();
  har_data_write_r_r::copy_header_r_r(2, "nonsense", nssmap, ssdecn, ssmp, ssmpst, ssios, n,
                                      fifteen({4, 3}), fifteen({1, 1}), cview(a), fifteen({4, 3}), 2,
                                      1, view(out));
  EXPECT_EQ(out, (std::vector<float>{9, 9}));
  std::vector<float> one(3, 0.0f);
  har_data_write_r_r::copy_header_r_r(0, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen({}),
                                      fifteen({}), fifteen({}), cview(a), fifteen({}), 3, 3, view(one));
  EXPECT_EQ(one, (std::vector<float>{0, 0, 1}));
}

TEST_F(Copy, ConversionsAndOtherTypes) {
  std::vector<float> r{2.5f, -2.5f, 2.4999f, std::nanf("")};
  std::vector<std::int32_t> i(4);
  const P n = fifteen({4});
  har_data_write_r_i::copy_header_r_i(1, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, n, n,
                                      fifteen({1}), cview(r), n, 4, 1, view(i));
  EXPECT_EQ(i, (std::vector<std::int32_t>{3, -3, 2, INT32_MIN}));
  std::vector<double> d{2.4999999999, 1.0e12, 0, 0};
  har_data_write_d_i::copy_header_d_i(1, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, n, n,
                                      fifteen({1}), cview(d), n, 4, 1, view(i));
  EXPECT_EQ(i, (std::vector<std::int32_t>{3, INT32_MIN, 0, 0}));
  std::vector<std::int32_t> big{16777217, 16777219, 0, 1};
  std::vector<float> f(4);
  har_data_write_i_r::copy_header_i_r(1, "nogaps", nssmap, ssdecn, ssmp, ssmpst, ssios, n, n,
                                      fifteen({1}), cview(big), n, 4, 1, view(f));
  EXPECT_EQ(f, (std::vector<float>{16777216.0f, 16777220.0f, 0, 1}));
  // Strings: the target is emptied first, so unselected elements are empty afterwards.
  std::vector<m_str::str> s{m_str::str("a"), m_str::str("bb"), m_str::str("ccc")};
  std::vector<m_str::str> t(5, m_str::str("old"));
  har_data_write_s_c::copy_header_s_s(1, "gaps", nssmap, ssdecn, ssmp, ssmpst, ssios, fifteen({2}),
                                      fifteen({3}), fifteen({2}), cview(s), fifteen({3}), 5, 2,
                                      view(t));
  EXPECT_EQ(t[0].chars(), "");
  EXPECT_EQ(t[2].chars(), "bb");
  EXPECT_EQ(t[3].chars(), "ccc");
  EXPECT_EQ(t[4].chars(), "");
}

TEST_F(Copy, PositionsBeyondTheTargetAreNeverWritten) {
  // A shift moves the selection past the end of a target of the source's size: the checks do not
  // test shifted positions, the copy refuses instead of writing past the target.
  nssmap[0] = -1;
  ssdecn = {1};
  std::vector<float> a(8, 1.0f);
  std::vector<float> out(8, 0.0f);
  EXPECT_EQ(stop_of([&] {
              har_data_write_r_r::copy_header_r_r(1, "gaps", nssmap, ssdecn, ssmp, ssmpst, ssios,
                                                  fifteen({6}), fifteen({8}), fifteen({1}), cview(a),
                                                  fifteen({8}), 8, 1, view(out));
            }),
            4);
  EXPECT_EQ(out, std::vector<float>(8, 0.0f));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
