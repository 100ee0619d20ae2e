// Sparse and full blocks of 4-byte reals as the writers put them out, against records built in
// the test from the format: walks of many shapes and values (zeros of both signs, NaNs, infinities,
// denormals) in every place of a record and of a run, and large blocks through a stream that
// knows where in the file it writes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "headerarray/har_data_blocks.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

using namespace har_data_write_r_r;

constexpr std::int64_t sparse_per_record = 3996;  // nonzeros in a sparse record of reals
constexpr std::int64_t full_per_record = 7996;    // values in a full record of reals

// The values a walk visits, in order.
std::vector<float> walked(indexing_types::indexer* ix, const std::vector<float>& a, std::int64_t stride) {
  std::vector<float> out;
  for (const std::int64_t off : positions(ix)) out.push_back(a[static_cast<std::size_t>((off - 1) * stride)]);
  return out;
}

// A sparse block of these walked values: the nonzero ones (IEEE: NaN is nonzero, -0.0 is
// zero) with their 1-based positions in the walk, at most 3996 to a record, bit for bit.
std::string sparse_block(const std::vector<float>& seq) {
  std::vector<std::int64_t> pos;
  std::vector<std::uint32_t> bits;
  for (std::size_t k = 0; k < seq.size(); ++k) {
    if (seq[k] == 0.0f) continue;
    pos.push_back(static_cast<std::int64_t>(k) + 1);
    bits.push_back(std::bit_cast<std::uint32_t>(seq[k]));
  }
  const auto nnz = static_cast<std::int64_t>(pos.size());
  if (nnz == 0) return bytes().rec(v3(1, 0, 1)).s;
  const std::int64_t nrec = (nnz + sparse_per_record - 1) / sparse_per_record;
  bytes out;
  for (std::int64_t r = 0; r < nrec; ++r) {
    const std::int64_t first = r * sparse_per_record;
    const std::int64_t count = std::min(sparse_per_record, nnz - first);
    bytes p = v3(nrec - r, count, first + 1);
    for (std::int64_t k = first; k < first + count; ++k) p.i8(pos[static_cast<std::size_t>(k)]);
    for (std::int64_t k = first; k < first + count; ++k) p.put(bits[static_cast<std::size_t>(k)]);
    out.rec(p);
  }
  return out.s;
}

std::string full_block(const std::vector<float>& seq) {
  const auto n = static_cast<std::int64_t>(seq.size());
  const std::int64_t nrec = std::max<std::int64_t>((n + full_per_record - 1) / full_per_record, 1);
  bytes out;
  for (std::int64_t r = 0; r < nrec; ++r) {
    const std::int64_t first = r * full_per_record;
    const std::int64_t count = std::min(full_per_record, n - first);
    bytes p = v3(nrec - r, count, first + 1);
    for (std::int64_t k = first; k < first + count; ++k)
      p.put(std::bit_cast<std::uint32_t>(seq[static_cast<std::size_t>(k)]));
    out.rec(p);
  }
  return out.s;
}

std::int64_t nonzeros(const std::vector<float>& seq) {
  std::int64_t n = 0;
  for (const float v : seq) n += v != 0.0f ? 1 : 0;
  return n;
}

// Values drawn from a pool in which `zero_share` of the draws are zeros of either sign.
std::vector<float> draw(std::size_t n, double zero_share, unsigned seed) {
  const float pool[] = {1.5f,
                        -3.25f,
                        std::numeric_limits<float>::quiet_NaN(),
                        std::bit_cast<float>(std::uint32_t{0x7fa00001}),  // a signalling NaN
                        std::bit_cast<float>(std::uint32_t{0xffc00123}),  // a NaN with its sign set
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::denorm_min(),
                        -1.0e-40f,
                        std::numeric_limits<float>::max(),
                        7.0f};
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
  std::vector<float> a(n);
  for (auto& v : a) v = u(gen) < zero_share ? (u(gen) < 0.5 ? 0.0f : -0.0f) : pool[pick(gen)];
  return a;
}

class BlockWrite : public HaTest {};

struct sparse_case {
  const char* what;
  std::vector<std::int32_t> dims, offset, ntodo;
  std::int64_t stride;
  std::vector<float> a;  // the array (stride times the elements of the view, or more)
};

std::vector<sparse_case> sparse_cases() {
  std::vector<sparse_case> c;
  c.push_back({"half zero, length not a multiple of eight", {20013}, {1}, {20013}, 1, draw(20013, 0.5, 1)});
  c.push_back({"no zero: records fill within a group", {12001}, {1}, {12001}, 1, draw(12001, 0.0, 2)});
  c.push_back({"mostly zero", {40000}, {1}, {40000}, 1, draw(40000, 0.97, 3)});
  c.push_back({"all zero of both signs", {1003}, {1}, {1003}, 1, draw(1003, 1.0, 4)});
  c.push_back({"shorter than a group", {5}, {1}, {5}, 1, {0.0f, 2.0f, -0.0f, std::nanf(""), 0.0f}});
  {
    std::vector<float> a(8 * 1000 + 3, 0.0f);
    a.back() = 9.0f;
    c.push_back({"one nonzero, the last element", {8003}, {1}, {8003}, 1, a});
  }
  {
    // Every fourth element nonzero: the 3996th nonzero ends a group, the next record starts one.
    std::vector<float> a(4 * 3996 * 2 + 11, 0.0f);
    for (std::size_t k = 3; k < a.size(); k += 4) a[k] = static_cast<float>(k);
    c.push_back({"a record ends on a group's last element", {static_cast<std::int32_t>(a.size())}, {1},
                 {static_cast<std::int32_t>(a.size())}, 1, a});
  }
  {
    // Nonzeros only at each group's first element, one group in three.
    std::vector<float> a(24 * 4100, 0.0f);
    for (std::size_t k = 0; k < a.size(); k += 24) a[k] = 1.0f + static_cast<float>(k);
    c.push_back({"nonzeros at a group's first element", {static_cast<std::int32_t>(a.size())}, {1},
                 {static_cast<std::int32_t>(a.size())}, 1, a});
  }
  c.push_back({"runs of 29 of a 37 x 300 array", {37, 300}, {3, 1}, {29, 300}, 1, draw(37 * 300, 0.4, 5)});
  c.push_back({"runs of 8 of an 11 x 900 array", {11, 900}, {2, 5}, {8, 890}, 1, draw(11 * 900, 0.3, 6)});
  c.push_back({"single elements of a 3-D array", {5, 40, 60}, {2, 3, 1}, {1, 30, 60}, 1, draw(5 * 40 * 60, 0.5, 7)});
  c.push_back({"every third element", {9001}, {1}, {9001}, 3, draw(3 * 9001, 0.5, 8)});
  return c;
}

TEST_F(BlockWrite, SparseRealsAsTheFormatHasThem) {
  for (const sparse_case& k : sparse_cases()) {
    load("");
    walk w(part(k.dims, k.offset, k.ntodo));
    const std::vector<float> seq = walked(w, k.a, k.stride);
    const hview<const float> v = cview(k.a, k.stride);
    std::int64_t nnz = -1;
    compute_sparsity_r(v, w, nnz);
    ASSERT_EQ(nnz, nonzeros(seq)) << k.what;
    write_header_r_r(unit, v, w, nnz, true);
    const std::string expect = sparse_block(seq);
    EXPECT_EQ(file.bytes().size(), expect.size()) << k.what;
    EXPECT_TRUE(file.bytes() == expect) << k.what;
    // And read back through the reader, bit for bit (NaNs included).
    std::vector<float> back(k.a.size(), 5.0f);
    rewind();
    read_header_r_r(unit, view(back, k.stride), w, true);
    const std::vector<float> got = walked(w, back, k.stride);
    ASSERT_EQ(got.size(), seq.size());
    std::int64_t differ = 0;
    for (std::size_t i = 0; i < seq.size(); ++i) {
      const std::uint32_t want = seq[i] == 0.0f ? 0u : std::bit_cast<std::uint32_t>(seq[i]);
      differ += std::bit_cast<std::uint32_t>(got[i]) != want ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << k.what;
  }
}

// A stream that keeps the bytes written and where each transfer ended in the file.
class transfer_log final : public stream {
 public:
  transfer_log(std::size_t before, bool knows) : bytes_(before, 'x'), knows_(knows) {}
  int write(const void* p, std::size_t n) override {
    bytes_.append(static_cast<const char*>(p), n);
    ends_.push_back(static_cast<std::int64_t>(bytes_.size()));
    return 0;
  }
  int read(void*, std::size_t) override { return 1; }
  std::int64_t remaining() override { return 0; }
  std::string name() const override { return "transfer log"; }
  std::int64_t offset() const override { return knows_ ? static_cast<std::int64_t>(bytes_.size()) : -1; }
  std::string bytes_;
  bool knows_;
  std::vector<std::int64_t> ends_;
};

// A large block goes out in transfers that end at whole megabytes of the file, wherever the
// block starts, with the bytes of one written whole; a stream that does not know its offset
// gets the same bytes.
TEST_F(BlockWrite, LargeBlocksEndTheirTransfersAtWholeMegabytes) {
  constexpr std::int64_t mb = std::int64_t{1} << 20;
  struct large {
    const char* what;
    bool sparse;
    std::size_t n;
    double zero_share;
    std::size_t before;  // bytes of the file before the block
  };
  const large cases[] = {{"sparse, half zero", true, 1500000, 0.5, 13},
                         {"sparse, no zero", true, 900000, 0.0, 0},
                         {"full", false, 3000000, 0.5, mb - 5}};
  for (const large& k : cases) {
    const std::vector<float> a = draw(k.n, k.zero_share, 11);
    walk w(whole({static_cast<std::int32_t>(k.n)}));
    const std::int64_t nnz = nonzeros(a);
    const std::string expect = k.sparse ? sparse_block(a) : full_block(a);
    transfer_log log(k.before, true);
    constexpr std::int32_t unit2 = 43;
    attach_unit(unit2, &log);
    write_header_r_r(unit2, cview(a), w, nnz, k.sparse);
    detach_unit(unit2);
    ASSERT_EQ(log.bytes_.size(), k.before + expect.size()) << k.what;
    EXPECT_TRUE(log.bytes_.compare(k.before, std::string::npos, expect) == 0) << k.what;
    ASSERT_GE(log.ends_.size(), 2u) << k.what;
    for (std::size_t t = 0; t + 1 < log.ends_.size(); ++t)
      EXPECT_EQ(log.ends_[t] % mb, 0) << k.what << ", transfer " << t << " ends at " << log.ends_[t];
    // No transfer holds more than the buffer of a large block.
    for (std::size_t t = 1; t < log.ends_.size(); ++t)
      EXPECT_LE(log.ends_[t] - log.ends_[t - 1], 5 * mb) << k.what;
    // A stream that does not know its offset.
    transfer_log blind(k.before, false);
    attach_unit(unit2, &blind);
    write_header_r_r(unit2, cview(a), w, nnz, k.sparse);
    detach_unit(unit2);
    EXPECT_TRUE(blind.bytes_ == log.bytes_) << k.what;
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
