#include "headerarray/har_data_numeric.hpp"

#include <algorithm>
#include <cmath>
#include <bit>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "core/termination.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/har_data_write_methods.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha {

namespace rweh = read_write_error_handler;
using indexing_types::for_each_run;
using indexing_types::indexer;

namespace {

// Converts `count` consecutive elements of the array (from element k) into file values at dst.
template <char M, char F>
inline void pack(hview<const type_of<M>> a, std::int64_t k, std::int64_t count, unsigned char* dst) {
  using FT = type_of<F>;
  if constexpr (M == F) {
    if (a.stride == 1) {
      std::memcpy(dst, &a(k), static_cast<std::size_t>(count) * sizeof(FT));
      return;
    }
  }
  const auto* p = &a(k);
  for (std::int64_t i = 0; i < count; ++i) {
    const FT v = convert<M, F>(p[i * a.stride]);
    std::memcpy(dst + i * static_cast<std::int64_t>(sizeof(FT)), &v, sizeof(FT));
  }
}

// Converts `count` file values at src into consecutive elements of the array from element k.
template <char F, char M>
inline void unpack(const unsigned char* src, std::int64_t count, hview<type_of<M>> a, std::int64_t k) {
  using FT = type_of<F>;
  if constexpr (M == F) {
    if (a.stride == 1) {
      std::memcpy(&a(k), src, static_cast<std::size_t>(count) * sizeof(FT));
      return;
    }
  }
  auto* p = &a(k);
  for (std::int64_t i = 0; i < count; ++i) {
    FT v;
    std::memcpy(&v, src + i * static_cast<std::int64_t>(sizeof(FT)), sizeof(FT));
    p[i * a.stride] = convert<F, M>(v);
  }
}

// Calls take(position in the walk, value, whether it came in a run) for every element of the
// walk that passes the nonzero test, in walk order; restarts the walk.
template <class T, class Take>
void for_each_nonzero(indexer& ix, hview<const T> a, Take take) {
  std::int64_t ipos = 0;
  for_each_run(ix, [&](std::int64_t off, std::int64_t len) {
    const T* p = &a(off);
    for (std::int64_t i = 0; i < len; ++i) {
      ++ipos;
      const T v = p[i * a.stride];
      if (nonzero(v)) take(ipos, v, len > 1);
    }
    return true;
  });
}

// The value a sparse writer puts out for a nonzero element.
template <char M, char F>
inline type_of<F> sparse_value(type_of<M> v) {
  if constexpr (M == 'l' && F == 'l') {
    return 1;
  } else {
    return convert<M, F>(v);
  }
}

// Position i of a record's position list of W-byte integers.
template <int W>
inline std::int64_t pos_of(const unsigned char* p, std::int64_t i) {
  if constexpr (W == 8) {
    return get_le<std::int64_t>(p + 8 * i);
  } else {
    return get_le<std::int32_t>(p + 4 * i);
  }
}

// The bits of (pos[i] - pos[i-1] - 1) for i = 1..count-1, or-ed together (wrapping arithmetic),
// in lanes of several positions at a time (wider ones where the processor has them).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
std::uint64_t step_bits(const unsigned char* p, std::int64_t count) {
  std::uint64_t acc = 0;
  std::int64_t i = 1;
#if defined(__GNUC__)
  typedef std::uint64_t lanes __attribute__((vector_size(32)));
  lanes a0{0, 0, 0, 0};
  lanes a1{0, 0, 0, 0};
  const lanes one{1, 1, 1, 1};
  for (; i + 7 < count; i += 8) {
    lanes x0, y0, x1, y1;
    std::memcpy(&x0, p + 8 * i, sizeof(lanes));
    std::memcpy(&y0, p + 8 * (i - 1), sizeof(lanes));
    std::memcpy(&x1, p + 8 * (i + 4), sizeof(lanes));
    std::memcpy(&y1, p + 8 * (i + 3), sizeof(lanes));
    a0 |= x0 - y0 - one;
    a1 |= x1 - y1 - one;
  }
  a0 |= a1;
  acc = a0[0] | a0[1] | a0[2] | a0[3];
#endif
  for (; i < count; ++i) {
    acc |= static_cast<std::uint64_t>(get_le<std::int64_t>(p + 8 * i)) -
           static_cast<std::uint64_t>(get_le<std::int64_t>(p + 8 * (i - 1))) - 1;
  }
  return acc;
}

// Strictly increasing positions within 1..limit, each above `after`: the first above `after`
// and within the limit, the last within the limit, and each above the one before.
template <int W>
inline bool positions_ok(const unsigned char* p, std::int64_t count, std::int64_t after,
                         std::int64_t limit) {
  if (count == 0) return true;
  const std::int64_t first = pos_of<W>(p, 0);
  if (first <= after || first > limit || pos_of<W>(p, count - 1) > limit) return false;
  const int b = std::bit_width(static_cast<std::uint64_t>(limit));  // limit < 2^b
  if constexpr (W == 8) {
    // Each step less one below 2^b: when `count` steps of at most 2^b from the first cannot pass
    // the largest integer, no step can have wrapped around, so the positions increase (and end
    // at the last, within the limit). Every sound list passes, as its steps are below the limit.
    if (b < 63 && count - 1 <= (std::numeric_limits<std::int64_t>::max() - limit) >> b)
      return (step_bits(p, count) >> b) == 0;
    bool up = true;
    for (std::int64_t i = 1; i < count; ++i) up &= pos_of<W>(p, i) > pos_of<W>(p, i - 1);
    return up;
  } else {
    // 4-byte positions: the steps are exact in 8 bytes.
    std::uint64_t acc = 0;
    for (std::int64_t i = 1; i < count; ++i)
      acc |= static_cast<std::uint64_t>(pos_of<W>(p, i) - pos_of<W>(p, i - 1) - 1);
    return (acc >> b) == 0;
  }
}

// Entries k..k1 of a record into contiguous elements: d[pos - first] for each position pos.
// Four at a time, their loads ahead of their stores.
template <char F, char M, int W>
inline void place_entries(type_of<M>* d, std::int64_t first, const unsigned char* pos,
                          const unsigned char* val, std::int64_t k, std::int64_t k1) {
  using FT = type_of<F>;
  for (; k + 4 <= k1; k += 4) {
    FT v[4];
    std::memcpy(v, val + sizeof(FT) * static_cast<std::size_t>(k), sizeof v);
    const std::int64_t q0 = pos_of<W>(pos, k) - first;
    const std::int64_t q1 = pos_of<W>(pos, k + 1) - first;
    const std::int64_t q2 = pos_of<W>(pos, k + 2) - first;
    const std::int64_t q3 = pos_of<W>(pos, k + 3) - first;
    d[q0] = convert<F, M>(v[0]);
    d[q1] = convert<F, M>(v[1]);
    d[q2] = convert<F, M>(v[2]);
    d[q3] = convert<F, M>(v[3]);
  }
  for (; k < k1; ++k) {
    FT v;
    std::memcpy(&v, val + sizeof(FT) * static_cast<std::size_t>(k), sizeof(FT));
    d[pos_of<W>(pos, k) - first] = convert<F, M>(v);
  }
}

// Fills a walk from sparse entries: elements listed get their values, all others zero. The
// entries come from records taken on demand by `next_record`, which sets pos/val/count.
struct sparse_cursor {
  const unsigned char* pos = nullptr;  // positions of the current record
  const unsigned char* val = nullptr;  // values of the current record
  std::int64_t count = 0;
  std::int64_t cur = 0;
};

template <char F, char M, int W, class Next, class More>
bool sparse_fill(indexer& ix, hview<type_of<M>> a, sparse_cursor& c, Next next_record, More more) {
  using FT = type_of<F>;
  using MT = type_of<M>;
  constexpr std::int64_t w = sizeof(FT);
  std::int64_t ipos = 0;  // walk position of the last element of the previous run
  bool ok = true;
  bool need = true;
  for_each_run(ix, [&](std::int64_t off, std::int64_t len) {
    MT* base = &a(off);
    const std::int64_t st = a.stride;
    const std::int64_t last = ipos + len;  // walk position of the run's last element
    std::int64_t next_zero = ipos + 1;     // first element of the run not yet stored
    while (next_zero <= last) {
      if (need) {
        if (!next_record()) {
          ok = false;
          return false;
        }
        need = false;
      }
      // The record's entries that fall in this run (positions increase: a search finds the end).
      const std::int64_t k0 = c.cur;
      std::int64_t k1 = c.count;
      if (k1 > k0 && pos_of<W>(c.pos, k1 - 1) > last) {
        std::int64_t lo = k0;
        std::int64_t hi = k1 - 1;  // pos(hi) > last
        while (lo < hi) {
          const std::int64_t mid = lo + (hi - lo) / 2;
          if (pos_of<W>(c.pos, mid) > last) {
            hi = mid;
          } else {
            lo = mid + 1;
          }
        }
        k1 = lo;
      }
      if (k1 > k0) {
        const std::int64_t p_end = pos_of<W>(c.pos, k1 - 1);
        if (st == 1) {
          // Contiguous: clear the stretch these entries cover, then put each value in place.
          std::fill(base + (next_zero - ipos - 1), base + (p_end - ipos), MT{});
          place_entries<F, M, W>(base, ipos + 1, c.pos, c.val, k0, k1);
        } else {
          for (std::int64_t k = k0; k < k1; ++k) {
            const std::int64_t p = pos_of<W>(c.pos, k);
            for (std::int64_t q = next_zero; q < p; ++q) base[(q - ipos - 1) * st] = MT{};
            FT v;
            std::memcpy(&v, c.val + w * k, sizeof(FT));
            base[(p - ipos - 1) * st] = convert<F, M>(v);
            next_zero = p + 1;
          }
        }
        next_zero = p_end + 1;
      }
      c.cur = k1;
      if (k1 < c.count || !more()) break;  // the next entry lies beyond the run, or none is left
      need = true;  // the record is used up and more follow
    }
    for (std::int64_t q = next_zero; q <= last; ++q) base[(q - ipos - 1) * st] = MT{};
    ipos = last;
    return true;
  });
  return ok && !need;
}

// Whether the 36 bytes at h (a record's length and its first 32 payload bytes) start a sound
// version-3 full record of `count` values of w bytes that the sequence takes after `taken`
// values, whose frame fits in the `left` bytes of the stream. Accepts it into `seq` when so.
bool sound_v3_head(const unsigned char* h, std::int64_t count, std::int64_t w, std::int64_t left,
                   record_sequence& seq, std::int64_t taken) {
  const unsigned char* pay = h + 4;
  if (get_le<std::int32_t>(h) != 32 + w * count || get_le<std::int64_t>(pay + 16) != count ||
      32 + w * count + 8 > left)
    return false;
  if (std::string_view(reinterpret_cast<const char*>(pay), 8).find_first_not_of(' ') !=
      std::string_view::npos)
    return false;
  record_sequence next = seq;
  if (!next.accept(get_le<std::int64_t>(pay + 8), get_le<std::int64_t>(pay + 24), taken).empty())
    return false;
  seq = next;
  return true;
}

// Version-3 full records read straight into `dst` (room for `room` values of w bytes): the next
// record when it is sound, holds at least one value, fits, and is large enough to be worth it,
// and with it, in the same transfer, the records expected to follow it with as many values
// (every one but the block's last, in a block of equal records). Each record taken passes the
// same checks of its frame and counters as a record read whole; at the first that is not as
// expected, the stream is put back to its start. Returns the number of values stored, 0 when
// the next record was left for the reader of whole records, -1 after a failed check (the error
// stop came back).
std::int64_t read_v3_direct(stream& s, record_sequence& seq, std::int64_t& taken,
                            unsigned char* dst, std::int64_t room, std::size_t direct_min,
                            std::int64_t w, std::string_view name, std::int32_t unitnr,
                            std::vector<unsigned char>& frames) {
  constexpr std::int64_t head = 4 + 32;
  constexpr std::int64_t batch_bytes = std::int64_t{4} << 20;
  const unsigned char* h = nullptr;
  if (!s.peek(h, head)) return 0;
  const auto count = get_le<std::int64_t>(h + 4 + 16);
  if (count <= 0 || count > room || static_cast<std::size_t>(w * count) < direct_min) return 0;
  const std::int64_t left = s.remaining();
  record_sequence cur = seq;
  if (!sound_v3_head(h, count, w, left, cur, taken)) return 0;
  const std::int64_t n = 32 + w * count;
  const std::int64_t frame = n + 8;
  // Records in the transfer: this one, and those after it that are not the block's last.
  const std::int64_t nrec = get_le<std::int64_t>(h + 4 + 8);
  std::int64_t m = std::min({nrec > 1 ? nrec - 1 : 1, room / count,
                             std::max<std::int64_t>(batch_bytes / frame, 1),
                             left / frame});
  m = std::max<std::int64_t>(m, 1);
  const std::string blanks(reinterpret_cast<const char*>(h + 4), 8);
  const unsigned char* p = nullptr;
  int ios = s.lend(p, head);
  // Values of record j into place; then its trailing length and the next record's head.
  frames.resize(static_cast<std::size_t>(head + 4) * static_cast<std::size_t>(m));
  std::vector<vz::io::byte_piece> pieces;
  pieces.reserve(static_cast<std::size_t>(2 * m));
  for (std::int64_t j = 0; j < m; ++j) {
    pieces.push_back({dst + j * w * count, static_cast<std::size_t>(w * count)});
    pieces.push_back({frames.data() + j * (head + 4), static_cast<std::size_t>(j + 1 < m ? head + 4 : 4)});
  }
  if (ios == 0) ios = s.read_into(pieces.data(), pieces.size(), head);
  if (ios != 0) {
    rweh::check_read(name, 1, ios, static_cast<std::int32_t>(n), static_cast<std::int32_t>(n),
                     blanks, unitnr);
    return -1;
  }
  for (std::int64_t j = 0; j < m; ++j) {
    const unsigned char* f = frames.data() + j * (head + 4);
    const auto n1 = get_le<std::int32_t>(f);
    if (n1 != n) {
      const std::string b = j == 0 ? blanks
                                   : std::string(reinterpret_cast<const char*>(f - head + 4), 8);
      rweh::check_read(name, 1, 0, static_cast<std::int32_t>(n), n1, b, unitnr);
      return -1;
    }
    seq = cur;
    taken += count;
    if (j + 1 < m && !sound_v3_head(f + 4, count, w, left - (j + 1) * frame, cur, taken)) {
      // Not as expected: the records from this one on are read again.
      const auto back = static_cast<std::size_t>((m - j - 1) * frame);
      if (!s.step_back(back)) {
        rweh::check_read(name, 1, 1, static_cast<std::int32_t>(n), static_cast<std::int32_t>(n),
                         blanks, unitnr);
        return -1;
      }
      return (j + 1) * count;
    }
  }
  return m * count;
}

// Until dismissed, clears the walk positions from the first `stored` on when it goes (a read
// that failed, by a returning error stop or by an exception), so that no bytes of a record that
// did not pass its checks are left in the array as if they were values.
template <class T>
class unfilled_guard {
 public:
  unfilled_guard(indexer& ix, hview<T> a) : ix_(ix), a_(a) {}
  unfilled_guard(const unfilled_guard&) = delete;
  unfilled_guard& operator=(const unfilled_guard&) = delete;
  ~unfilled_guard() {
    if (!armed_) return;
    indexing_types::indexer_restart(&ix_);
    std::int64_t seen = 0;
    for_each_run(ix_, [&](std::int64_t off, std::int64_t len) {
      for (std::int64_t i = std::clamp<std::int64_t>(stored - seen, 0, len); i < len; ++i)
        a_(off + i) = T{};
      seen += len;
      return true;
    });
  }
  void dismiss() { armed_ = false; }
  std::int64_t stored = 0;  // walk positions that hold values of sound records

 private:
  indexer& ix_;
  hview<T> a_;
  bool armed_ = true;
};

}  // namespace

// ----------------------------------------------------------------------------- version 3

namespace {

// Whole records of a block framed side by side (length, payload, length) in one buffer, which
// goes out when the next record might not fit, and at the end. Where the stream knows its
// offset in the file, a large block goes out in transfers that end at multiples of `k_cut`
// bytes in the file (the bytes after the last such point wait, moved to the buffer's start, for
// the next transfer): the system then keeps the file's pages in large units, as it does for
// one large write, instead of the many small ones that transfers ending anywhere leave it,
// each of which costs it again when the pages are allocated, written out and freed.
class record_chunk {
 public:
  static constexpr std::int64_t k_cut = std::int64_t{1} << 20;
  static constexpr std::int64_t k_room = 4 * k_cut;  // the buffer of a large block
  // frame_max: the largest frame of the block; all: at most the bytes of all its frames.
  record_chunk(stream& s, std::string_view caller, std::int32_t unit, std::int64_t frame_max, std::int64_t all)
      : s_(s), caller_(caller), unit_(unit), off_(s.offset()),
        size_(all <= k_room ? std::max(frame_max, all) : std::max(k_room, k_cut + frame_max)),
        bytes_(std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size_))) {}
  // The payload of the next record, of at most n bytes.
  unsigned char* begin(std::int64_t n) {
    if (used_ + 8 + n > size_) send(false);
    return bytes_.get() + used_ + 4;
  }
  // Frames the record begun last with its payload of n bytes; `line` names the place of the
  // write in a message about a failed one.
  void end(std::int64_t n, std::int32_t line) {
    unsigned char* frame = bytes_.get() + used_;
    const auto len = static_cast<std::int32_t>(n);
    put_le(frame, len);
    put_le(frame + 4 + n, len);
    used_ += 8 + n;
    line_ = line;
  }
  // Sends what the buffer holds; all of it when `all`, else up to the last multiple of k_cut.
  void send(bool all = true) {
    if (used_ == 0) return;
    std::int64_t k = used_;
    if (!all && off_ >= 0) {
      const std::int64_t cut = (off_ + used_) / k_cut * k_cut - off_;
      if (cut > 0) k = cut;
    }
    const int ios = s_.write(bytes_.get(), static_cast<std::size_t>(k));
    rweh::check_write(caller_, line_, ios, unit_);
    if (ios != 0) {
      used_ = 0;
      return;
    }
    if (k < used_) std::memmove(bytes_.get(), bytes_.get() + k, static_cast<std::size_t>(used_ - k));
    used_ -= k;
    if (off_ >= 0) off_ += k;
  }

 private:
  stream& s_;
  std::string_view caller_;
  std::int32_t unit_;
  std::int64_t off_;  // offset in the file of the buffer's first byte; -1 unknown
  std::int64_t size_;
  std::unique_ptr<unsigned char[]> bytes_;
  std::int64_t used_ = 0;
  std::int32_t line_ = 0;
};

// Slot indices of the nonzeros of each 8-bit mask, in order (unused lanes 0).
struct group_lanes {
  alignas(32) std::int32_t idx[256][8];
};
constexpr group_lanes make_group_lanes() {
  group_lanes t{};
  for (int m = 0; m < 256; ++m) {
    int k = 0;
    for (int b = 0; b < 8; ++b)
      if ((m >> b) & 1) t.idx[m][k++] = b;
  }
  return t;
}
constexpr group_lanes lanes_of_mask = make_group_lanes();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VZ_HA_SPARSE_GROUPS 1
// The nonzero elements of a contiguous run of 4-byte reals into the slots of a sparse record,
// eight elements at a time: each group's nonzeros are packed to the front of the group (one
// shuffle chosen by the group's nonzero mask), its eight values and their eight walk positions
// (`first` is the position of element 0) are stored at the next free slot c, and c advances by
// the number of nonzeros. The slots beyond the nonzeros are written too and taken by the next
// group's, so a group is begun only while eight slots are free (c + 8 <= plan). Takes groups
// from element i while eight elements of the run are left; returns the element after the last
// group taken.
__attribute__((target("avx2,popcnt")))
std::int64_t sparse_r_groups_avx2(const float* p, std::int64_t i, std::int64_t len, std::int64_t first,
                                  unsigned char* pp, unsigned char* vp, std::int64_t& c,
                                  std::int64_t plan) {
  const __m256 zero = _mm256_setzero_ps();
  std::int64_t k = c;
  for (; i + 8 <= len && k + 8 <= plan; i += 8) {
    const __m256 v = _mm256_loadu_ps(p + i);
    // Not equal, or unordered: NaN is nonzero, -0.0 is zero, as the scalar test has it.
    const auto m = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(v, zero, _CMP_NEQ_UQ)));
    const __m256i idx = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes_of_mask.idx[m]));
    _mm256_storeu_ps(reinterpret_cast<float*>(vp + 4 * k), _mm256_permutevar8x32_ps(v, idx));
    const __m256i at = _mm256_set1_epi64x(first + i);
    const __m256i lo = _mm256_add_epi64(at, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(idx)));
    const __m256i hi = _mm256_add_epi64(at, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(idx, 1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pp + 8 * k), lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pp + 8 * k + 32), hi);
    k += __builtin_popcount(m);
  }
  c = k;
  return i;
}

bool sparse_r_groups_here() {
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return yes;
}
#endif

}  // namespace


template <char M, char F>
void write_v3(std::int32_t unitnr, hview<const type_of<M>> array, indexer* index,
              std::int64_t nnon_zero, bool issparse) {
  using FT = type_of<F>;
  constexpr std::int64_t w = sizeof(FT);
  const std::string name =
      routine_name("write_header_", M, F, issparse ? "_sparse" : "_full");
  const unit_io io = write_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || !walk_fits(index, array.n, name)) return;
  const std::int64_t mmreclr = record_limit((F == 'r' || F == 'd') ? "mmrlr" : "mmrli");
  std::int64_t total = 0;
  if (!issparse) {
    const std::int64_t writesize = walk_size(*index);
    const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(writesize, mmreclr - 4));
    std::int64_t nrec = std::max<std::int64_t>(writesize - 1, 0) / maxwrt + 1;
    record_chunk out(*s, name, unitnr, 8 + 32 + w * maxwrt, 40 * nrec + w * writesize);
    unsigned char* pay = out.begin(32 + w * maxwrt);
    std::int64_t count = 0;
    auto flush = [&](std::int32_t line) {
      put_v3_head(pay, nrec, count, total + 1);
      out.end(32 + w * count, line);
      total += count;
      --nrec;
      count = 0;
      pay = out.begin(32 + w * maxwrt);
    };
    for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
      std::int64_t done = 0;
      while (done < len) {
        const std::int64_t take = std::min(len - done, maxwrt - count);
        pack<M, F>(array, off + done, take, pay + 32 + w * count);
        count += take;
        done += take;
        if (count == maxwrt) flush(len > 1 ? 1 : 2);
      }
      return true;
    });
    if (count > 0 || writesize == 0) flush(3);
    out.send();
    if (total != writesize)
      termination::error_stop(name, "Total output /= WriteSize", termination::prog_err_id);
    if (nrec != 0)
      termination::error_stop(name, "Nrec /= 0 at end of write", termination::prog_err_id);
  } else {
    const std::int64_t maxwrt =
        std::max<std::int64_t>(1, std::min(nnon_zero, mmreclr / 2 - 4));
    std::int64_t nrec = std::max<std::int64_t>((nnon_zero - 1) / maxwrt + 1, 1);
    // The records are framed in place, positions and values going straight where the file
    // has them.
    record_chunk out(*s, name, unitnr, 8 + 32 + (8 + w) * maxwrt,
                     40 * nrec + (8 + w) * std::max<std::int64_t>(nnon_zero, 0));
    // The record being filled: its planned count (the values follow that many positions) and
    // where its head, positions and values go.
    std::int64_t planned = 0, count = 0;
    unsigned char* pay = nullptr;
    unsigned char* pos = nullptr;
    unsigned char* val = nullptr;
    auto begin_record = [&] {
      const std::int64_t left = nnon_zero - total;
      planned = left > 0 ? std::min(maxwrt, left) : maxwrt;
      pay = out.begin(32 + (8 + w) * planned);
      pos = pay + 32;
      val = pos + 8 * planned;
    };
    auto flush = [&](std::int32_t line) {
      // A record that ends short of its plan has its values moved up to its positions.
      if (count < planned) std::memmove(pos + 8 * count, val, static_cast<std::size_t>(w * count));
      put_v3_head(pay, nrec, count, total + 1);
      out.end(32 + (8 + w) * count, line);
      total += count;
      --nrec;
      count = 0;
      pos = nullptr;
    };
    // Every element of a run is put in the next free place and counted when it is nonzero, so
    // that the walk takes no branch on the values; a record is begun only for a nonzero element.
    std::int64_t ipos = 0;  // position of the element in the walk
    for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
      const type_of<M>* p = &array(off);
      const std::int64_t stride = array.stride;
      std::int64_t i = 0;
      while (i < len) {
        if (pos == nullptr) {
          while (i < len && !nonzero(p[i * stride])) ++i;
          if (i == len) break;
          begin_record();
        }
        // Local copies, which the byte stores cannot alias.
        const std::int64_t first = ipos + 1;  // walk position of element 0 of the run
        const std::int64_t plan = planned;
        unsigned char* const pp = pos;
        unsigned char* const vp = val;
        std::int64_t c = count;
#ifdef VZ_HA_SPARSE_GROUPS
        if constexpr (M == 'r' && F == 'r') {
          if (stride == 1 && sparse_r_groups_here())
            i = sparse_r_groups_avx2(p, i, len, first, pp, vp, c, plan);
        }
#endif
        for (; i < len && c < plan; ++i) {
          const type_of<M> v = p[i * stride];
          const std::int64_t at = first + i;
          const FT fv = sparse_value<M, F>(v);
          std::memcpy(pp + 8 * c, &at, 8);
          std::memcpy(vp + w * c, &fv, static_cast<std::size_t>(w));
          c += nonzero(v) ? 1 : 0;
        }
        count = c;
        if (count == planned) flush(len > 1 ? 4 : 5);
      }
      ipos += len;
      return true;
    });
    if (count > 0 || nnon_zero == 0) {
      if (pos == nullptr) begin_record();
      flush(6);
    }
    out.send();
    if (total != nnon_zero)
      termination::error_stop(name, "Total output /= WriteSize", termination::prog_err_id);
    if (nrec != 0)
      termination::error_stop(name, "Nrec /= 0 at end of write", termination::prog_err_id);
    return;
  }
}

template <char F, char M>
void read_v3(std::int32_t unitnr, hview<type_of<M>> array, indexer* index, bool issparse) {
  constexpr std::int64_t w = sizeof(type_of<F>);
  const std::string name = routine_name("read_header_", F, M, issparse ? "_sparse" : "_full");
  const unit_io io = read_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr) return;
  if (index->ndim > 0 && walk_size(*index) == 0) {
    // Nothing to store; the block is passed over so that the unit ends after it.
    skip_block_v3(*s, name, unitnr);
    return;
  }
  if (!walk_fits(index, array.n, name)) return;
  record_buffer rb;
  record_sequence seq;
  std::int64_t taken = 0;
  bool ok = true;
  auto bad = [&](std::int32_t line, std::string_view msg) {
    rweh::report_bad_record(name, line, msg, unitnr);
    ok = false;
    return false;
  };
  if (!issparse) {
    std::int64_t avail = 0;
    std::int64_t cur = 0;
    const unsigned char* vals = nullptr;
    bool block_end = false;
    // Values of the file's type into a contiguous array go straight from the file into place.
    const bool direct = M == F && array.stride == 1;
    const std::size_t direct_min = s->direct_min();
    std::vector<unsigned char> frames;
    unfilled_guard<type_of<M>> unfilled(*index, array);
    std::int64_t walked = 0;  // walk positions of the runs before this one
    for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
      std::int64_t done = 0;
      while (done < len) {
        unfilled.stored = walked + done;
        if (cur == avail) {
          if (seq.block_over()) return bad(1, rweh::msg_value_count);
          if (direct) {
            const std::int64_t got =
                read_v3_direct(*s, seq, taken, reinterpret_cast<unsigned char*>(&array(off + done)),
                               len - done, direct_min, w, name, unitnr, frames);
            if (got < 0) return ok = false;
            if (got > 0) {
              done += got;
              continue;
            }
          }
          if (!rb.read(*s, 8, name, 1, unitnr)) return ok = false;
          const std::int64_t n = rb.length();
          const unsigned char* pay = rb.in();
          if (n < 32) return bad(1, rweh::msg_length_mismatch);
          const auto nrec = get_le<std::int64_t>(pay + 8);
          const auto count = get_le<std::int64_t>(pay + 16);
          if (count < 0 || count > (n - 32) / w || n != 32 + w * count)
            return bad(1, rweh::msg_length_mismatch);
          if (auto msg = seq.accept(nrec, get_le<std::int64_t>(pay + 24), taken); !msg.empty())
            return bad(1, msg);
          taken += count;
          avail = count;
          cur = 0;
          vals = pay + 32;
          if (count == 0) {
            // A record without values ends the block.
            block_end = true;
            return false;
          }
        }
        const std::int64_t k = std::min(len - done, avail - cur);
        unpack<F, M>(vals + w * cur, k, array, off + done);
        cur += k;
        done += k;
      }
      walked += len;
      return true;
    });
    (void)block_end;
    if (ok) unfilled.dismiss();
  } else {
    const std::int64_t limit = index->nitertot;
    sparse_cursor c;
    std::int64_t last_pos = 0;
    auto next_record = [&]() -> bool {
      if (seq.block_over()) return bad(2, rweh::msg_bad_position);
      if (!rb.read(*s, 8, name, 2, unitnr)) return ok = false;
      const std::int64_t n = rb.length();
      const unsigned char* pay = rb.in();
      if (n < 32) return bad(2, rweh::msg_length_mismatch);
      const auto nrec = get_le<std::int64_t>(pay + 8);
      const auto count = get_le<std::int64_t>(pay + 16);
      if (count < 0 || count > (n - 32) / (8 + w) || n != 32 + (8 + w) * count)
        return bad(2, rweh::msg_length_mismatch);
      if (auto msg = seq.accept(nrec, get_le<std::int64_t>(pay + 24), taken); !msg.empty())
        return bad(2, msg);
      if (!positions_ok<8>(pay + 32, count, last_pos, limit)) return bad(2, rweh::msg_bad_position);
      if (count > 0) last_pos = pos_of<8>(pay + 32, count - 1);
      taken += count;
      c.pos = pay + 32;
      c.val = pay + 32 + 8 * count;
      c.count = count;
      c.cur = 0;
      return true;
    };
    auto more = [&]() { return !seq.block_over(); };
    const bool filled = sparse_fill<F, M, 8>(*index, array, c, next_record, more);
    if (ok && !filled) bad(3, rweh::msg_record_count);
  }
  if (ok && !issparse && seq.last_nrec() != 1) bad(4, rweh::msg_record_count);
  indexing_types::indexer_restart(index);
}

template <char M>
std::int64_t count_nonzero(hview<const type_of<M>> array, indexer* index) {
  if (index == nullptr) return 0;
  if (!walk_fits(index, array.n, std::string("compute_sparsity_") + M)) return 0;
  std::int64_t n = 0;
  indexing_types::for_each_long_run(*index, [&](std::int64_t off, std::int64_t len) {
    const auto* p = &array(off);
    if (array.stride == 1) {
      // Contiguous values in blocks of a fixed length, counted without branches.
      constexpr std::int64_t block = 64;
      std::int64_t i = 0;
      for (; i + block <= len; i += block) {
        std::int32_t nz = 0;
        for (std::int64_t j = 0; j < block; ++j) nz += static_cast<std::int32_t>(nonzero(p[i + j]));
        n += nz;
      }
      for (; i < len; ++i) n += nonzero(p[i]) ? 1 : 0;
    } else {
      for (std::int64_t i = 0; i < len; ++i) n += nonzero(p[i * array.stride]) ? 1 : 0;
    }
    return true;
  });
  return n;
}

template <char M>
std::int64_t count_nonzero(hview<const type_of<M>> array, indexer* index, std::int64_t& nonfinite) {
  nonfinite = 0;
  if (index == nullptr) return 0;
  if (!walk_fits(index, array.n, std::string("compute_sparsity_") + M)) return 0;
  using T = type_of<M>;
  // Not finite: NaN (no comparison holds) or an infinity (beyond the largest finite value).
  constexpr T largest = std::numeric_limits<T>::max();
  std::int64_t n = 0, bad = 0;
  indexing_types::for_each_long_run(*index, [&](std::int64_t off, std::int64_t len) {
    const T* p = &array(off);
    const std::int64_t stride = array.stride;
    std::int64_t i = 0;
    if (stride == 1) {
      // Contiguous values in blocks of a fixed length, counted without branches.
      constexpr std::int64_t block = 64;
      for (; i + block <= len; i += block) {
        std::int32_t nz = 0, nf = 0;
        for (std::int64_t j = 0; j < block; ++j) {
          const T v = p[i + j];
          nz += static_cast<std::int32_t>(v != T{});
          nf += static_cast<std::int32_t>(!(std::fabs(v) <= largest));
        }
        n += nz;
        bad += nf;
      }
    }
    for (; i < len; ++i) {
      const T v = p[i * stride];
      n += nonzero(v) ? 1 : 0;
      bad += std::isfinite(v) ? 0 : 1;
    }
    return true;
  });
  nonfinite = bad;
  return n;
}

template <char M>
std::int64_t count_nonfinite(hview<const type_of<M>> array, indexer* index) {
  if (index == nullptr || !index->within(array.n)) return 0;
  std::int64_t n = 0;
  indexing_types::for_each_long_run(*index, [&](std::int64_t off, std::int64_t len) {
    const auto* p = &array(off);
    for (std::int64_t i = 0; i < len; ++i) n += std::isfinite(p[i * array.stride]) ? 0 : 1;
    return true;
  });
  return n;
}

// ----------------------------------------------------------------------------- version 1

template <char M>
void write_v1(std::int32_t unitnr, hview<const type_of<M>> array, indexer* index,
              std::int64_t nnon_zero, bool issparse) {
  const std::string head_name = routine_name("write_header_", M, 'r', "_v1");
  const std::string name = head_name + (issparse ? "_sparse" : "_full");
  const unit_io io = write_stream(unitnr, head_name);
  stream* s = io.get();
  if (s == nullptr || !walk_fits(index, array.n, head_name)) return;
  record_buffer rb;
  std::int64_t total = 0;
  if (issparse) {
    const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(nnon_zero, record_limit("mmrlr") / 2 - 4));
    std::int64_t nrec = std::max<std::int64_t>(1, (nnon_zero - 1) / maxwrt + 1);
    unsigned char* pay = rb.payload(96);
    std::memset(pay, ' ', 96);
    put_le(pay + 4, static_cast<std::int32_t>(nnon_zero));
    put_le(pay + 8, std::int32_t{4});
    put_le(pay + 12, std::int32_t{4});
    rb.write(*s, 96, name, 1, unitnr);
    std::vector<std::int32_t> outpos(static_cast<std::size_t>(maxwrt));
    std::vector<float> outvec(static_cast<std::size_t>(maxwrt));
    std::int64_t count = 0;
    auto flush = [&](std::int32_t line) {
      unsigned char* p = rb.payload(static_cast<std::size_t>(16 + 8 * count));
      std::memset(p, ' ', 4);
      put_le(p + 4, static_cast<std::int32_t>(nrec));
      put_le(p + 8, static_cast<std::int32_t>(nnon_zero));
      put_le(p + 12, static_cast<std::int32_t>(count));
      std::memcpy(p + 16, outpos.data(), static_cast<std::size_t>(4 * count));
      std::memcpy(p + 16 + 4 * count, outvec.data(), static_cast<std::size_t>(4 * count));
      rb.write(*s, static_cast<std::size_t>(16 + 8 * count), name, line, unitnr);
      total += count;
      --nrec;
      count = 0;
    };
    for_each_nonzero(*index, array, [&](std::int64_t ipos, type_of<M> v, bool) {
      outpos[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(ipos);
      outvec[static_cast<std::size_t>(count)] = convert<M, 'r'>(v);
      if (++count == maxwrt) flush(2);
    });
    if (count > 0 || nnon_zero == 0) flush(3);
    if (total != nnon_zero)
      termination::error_stop(name, "Total output /= WriteSize", termination::prog_err_id);
    if (nrec != 0)
      termination::error_stop(name, "Nrec /= 0 at end of write", termination::prog_err_id);
    return;
  }
  std::int64_t numtousearray[7] = {1, 1, 1, 1, 1, 1, 1};
  const std::int32_t ndim = std::min(index->ndim, 7);
  std::int64_t writesize = 1;
  for (std::int32_t k = 1; k <= ndim; ++k) {
    numtousearray[k - 1] = index->level(k).dim_size;
    writesize *= numtousearray[k - 1];
  }
  auto head = [&](std::int32_t nrec) {
    unsigned char* p = rb.payload(40);
    std::memset(p, ' ', 4);
    put_le(p + 4, nrec);
    put_le(p + 8, std::int32_t{7});
    for (int k = 0; k < 7; ++k) put_le(p + 12 + 4 * k, static_cast<std::int32_t>(numtousearray[k]));
    rb.write(*s, 40, head_name, 4, unitnr);
  };
  auto position_record = [&](std::int32_t nrec, const std::int32_t* st_end, const std::string& who,
                             std::int32_t line) {
    unsigned char* p = rb.payload(64);
    std::memset(p, ' ', 4);
    put_le(p + 4, nrec);
    std::memcpy(p + 8, st_end, 56);
    rb.write(*s, 64, who, line, unitnr);
  };
  if (writesize == 0) {
    head(3);
    std::int32_t st_end[14];
    for (int k = 0; k < 7; ++k) {
      st_end[2 * k] = 1;
      st_end[2 * k + 1] = static_cast<std::int32_t>(numtousearray[k]);
    }
    position_record(2, st_end, head_name, 5);
    unsigned char* p = rb.payload(8);
    std::memset(p, ' ', 4);
    put_le(p + 4, std::int32_t{1});
    rb.write(*s, 8, head_name, 6, unitnr);
    indexing_types::indexer_restart(index);
    return;
  }
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(writesize, record_limit("mmrlr") - 4));
  std::vector<std::int32_t> st_end_pos;
  std::vector<std::int32_t> nwrites;
  std::int32_t nslices = 0;
  har_data_write_methods::compute_appropriate_slice(ndim, numtousearray, maxwrt, st_end_pos,
                                                    nwrites, nslices);
  head(2 * nslices + 1);
  std::int32_t nrec = 2 * nslices;
  std::int64_t slice = 0;
  std::int64_t icount = 0;
  const std::int64_t cap = *std::max_element(nwrites.begin(), nwrites.end());
  std::vector<unsigned char> outvec(static_cast<std::size_t>(4 * cap));
  auto flush = [&]() {
    position_record(nrec, &st_end_pos[static_cast<std::size_t>(slice) * 14], name, 7);
    unsigned char* p = rb.payload(static_cast<std::size_t>(8 + 4 * icount));
    std::memset(p, ' ', 4);
    put_le(p + 4, nrec - 1);
    std::memcpy(p + 8, outvec.data(), static_cast<std::size_t>(4 * icount));
    rb.write(*s, static_cast<std::size_t>(8 + 4 * icount), name, 8, unitnr);
    total += icount;
    nrec -= 2;
    ++slice;
    icount = 0;
  };
  indexing_types::for_each_long_run(*index, [&](std::int64_t off, std::int64_t len) {
    std::int64_t done = 0;
    while (done < len) {
      if (slice >= nslices) {
        // More values than the slices hold: counted, not stored.
        total += len - done;
        return true;
      }
      const std::int64_t want = nwrites[static_cast<std::size_t>(slice)];
      const std::int64_t take = std::min(len - done, want - icount);
      pack<M, 'r'>(array, off + done, take, outvec.data() + 4 * icount);
      icount += take;
      done += take;
      if (icount == want) flush();
    }
    return true;
  });
  total += icount;
  if (total != writesize)
    termination::error_stop(name, "Total output /= WriteSize", termination::prog_err_id);
  if (nrec != 0)
    termination::error_stop(name, "Nrec /= 0 at end of write", termination::prog_err_id);
}

template <char M>
void read_v1(std::int32_t unitnr, hview<type_of<M>> array, indexer* index, bool issparse) {
  const std::string name = routine_name("read_header_", 'r', M, issparse ? "_sparse_v1" : "_full_v1");
  const std::string end_name = routine_name("read_Header_", 'r', M, "_v1");
  const unit_io io = read_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr) return;
  record_buffer rb;
  bool ok = true;
  auto bad = [&](std::int32_t line, std::string_view msg) {
    rweh::report_bad_record(name, line, msg, unitnr);
    ok = false;
    return false;
  };
  const bool empty_walk = index->ndim > 0 && walk_size(*index) == 0;
  if (!empty_walk && !walk_fits(index, array.n, name)) return;
  if (!issparse) {
    if (!rb.read(*s, 4, name, 1, unitnr)) return;
    const unsigned char* pay = rb.in();
    if (rb.length() < 12) {
      bad(1, rweh::msg_length_mismatch);
      return;
    }
    const auto head_nrec = get_le<std::int32_t>(pay + 4);
    const auto ndim = get_le<std::int32_t>(pay + 8);
    if (ndim < 0 || ndim > 7 || rb.length() != 12 + 4 * ndim) {
      bad(1, rweh::msg_length_mismatch);
      return;
    }
    if (head_nrec < 1 || head_nrec % 2 == 0) {
      bad(1, rweh::msg_record_count);
      return;
    }
    // The block's dimensions: none negative; an empty one makes the block empty (their product
    // is not formed, as it could pass the 8-byte range).
    std::int64_t fdims[7] = {1, 1, 1, 1, 1, 1, 1};
    bool empty_block = false;
    for (std::int32_t k = 0; k < ndim; ++k) {
      fdims[k] = get_le<std::int32_t>(pay + 12 + 4 * k);
      if (fdims[k] < 0) {
        bad(1, rweh::msg_value_count);
        return;
      }
      empty_block = empty_block || fdims[k] == 0;
    }
    if (empty_walk || empty_block) {
      // Nothing to store: pass over the rest of the block.
      skip_rest_v1(*s, head_nrec, name, unitnr);
      if (!empty_walk) indexing_types::indexer_restart(index);
      return;
    }
    std::int64_t last = head_nrec;
    std::int64_t avail = 0;
    std::int64_t cur = 0;
    const unsigned char* vals = nullptr;
    for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
      std::int64_t done = 0;
      while (done < len) {
        if (cur == avail) {
          if (last == 1) return bad(2, rweh::msg_value_count);
          if (!rb.read(*s, 4, name, 2, unitnr)) return ok = false;
          const unsigned char* p = rb.in();
          if (rb.length() != 64) return bad(2, rweh::msg_length_mismatch);
          if (get_le<std::int32_t>(p + 4) != last - 1) return bad(2, rweh::msg_record_count);
          std::int64_t ntodo = 1;
          for (std::int32_t k = 0; k < 7; ++k) {
            const auto st = get_le<std::int32_t>(p + 8 + 8 * k);
            const auto en = get_le<std::int32_t>(p + 12 + 8 * k);
            const std::int64_t ext = static_cast<std::int64_t>(en) - st + 1;
            if (k < ndim) {
              if (st < 1 || en > fdims[k] || ext < 1) return bad(2, rweh::msg_value_count);
              // No record holds more than 2^31 bytes: a larger slice is no slice of this file.
              if (ntodo > (std::int64_t{1} << 31) / ext) return bad(2, rweh::msg_value_count);
              ntodo *= ext;
            }
          }
          if (!rb.read(*s, 4, name, 3, unitnr)) return ok = false;
          p = rb.in();
          if (rb.length() != 8 + 4 * ntodo) return bad(3, rweh::msg_length_mismatch);
          if (get_le<std::int32_t>(p + 4) != last - 2) return bad(3, rweh::msg_record_count);
          last -= 2;
          avail = ntodo;
          cur = 0;
          vals = p + 8;
        }
        const std::int64_t k = std::min(len - done, avail - cur);
        unpack<'r', M>(vals + 4 * cur, k, array, off + done);
        cur += k;
        done += k;
      }
      return true;
    });
    if (ok && last != 1) {
      rweh::report_bad_record(end_name, 4, rweh::msg_record_count, unitnr);
    }
    return;
  }
  // Sparse block.
  if (!rb.read(*s, 4, name, 5, unitnr)) return;
  if (rb.length() != 96) {
    bad(5, rweh::msg_length_mismatch);
    return;
  }
  const std::int64_t nnz = get_le<std::int32_t>(rb.in() + 4);
  if (nnz < 0) {
    bad(5, rweh::msg_value_count);
    return;
  }
  if (empty_walk) {
    skip_rest_v1(*s, 0, name, unitnr);
    return;
  }
  const std::int64_t limit = index->nitertot;
  std::int64_t ntotal = 0;
  std::int64_t last = 0;
  std::int64_t last_pos = 0;
  sparse_cursor c;
  auto next_record = [&]() -> bool {
    if (last == 1) return bad(6, rweh::msg_value_count);
    if (!rb.read(*s, 4, name, 6, unitnr)) return ok = false;
    const unsigned char* p = rb.in();
    const std::int64_t n = rb.length();
    if (n < 16) return bad(6, rweh::msg_length_mismatch);
    const auto nrec = get_le<std::int32_t>(p + 4);
    const auto k = static_cast<std::int64_t>(get_le<std::int32_t>(p + 12));
    if (k < 0 || n != 16 + 8 * k) return bad(6, rweh::msg_length_mismatch);
    if (nrec < 1 || (last != 0 && nrec != last - 1)) return bad(6, rweh::msg_record_count);
    if (get_le<std::int32_t>(p + 8) != nnz || ntotal + k > nnz) return bad(6, rweh::msg_value_count);
    if (!positions_ok<4>(p + 16, k, last_pos, limit)) return bad(6, rweh::msg_bad_position);
    if (k > 0) last_pos = pos_of<4>(p + 16, k - 1);
    last = nrec;
    ntotal += k;
    c.pos = p + 16;
    c.val = p + 16 + 4 * k;
    c.count = k;
    c.cur = 0;
    return true;
  };
  auto more = [&]() { return last == 0 || ntotal < nnz; };
  const bool filled = sparse_fill<'r', M, 4>(*index, array, c, next_record, more);
  if (ok && (!filled || ntotal != nnz)) bad(7, rweh::msg_bad_position);
  if (ok && last != 1) rweh::report_bad_record(end_name, 8, rweh::msg_record_count, unitnr);
}

// ----------------------------------------------------------------------------- instances

#define VZ_HA_V3(M, F)                                                                         \
  template void write_v3<M, F>(std::int32_t, hview<const type_of<M>>, indexer*, std::int64_t, \
                               bool);                                                          \
  template void read_v3<F, M>(std::int32_t, hview<type_of<M>>, indexer*, bool);
VZ_HA_V3('r', 'r')
VZ_HA_V3('i', 'r')
VZ_HA_V3('d', 'r')
VZ_HA_V3('i', 'd')
VZ_HA_V3('r', 'd')
VZ_HA_V3('d', 'd')
VZ_HA_V3('i', 'i')
VZ_HA_V3('r', 'i')
VZ_HA_V3('d', 'i')
VZ_HA_V3('l', 'l')
VZ_HA_V3('q', 'q')
#undef VZ_HA_V3

template void write_v1<'r'>(std::int32_t, hview<const float>, indexer*, std::int64_t, bool);
template void write_v1<'i'>(std::int32_t, hview<const std::int32_t>, indexer*, std::int64_t, bool);
template void write_v1<'d'>(std::int32_t, hview<const double>, indexer*, std::int64_t, bool);
template void read_v1<'r'>(std::int32_t, hview<float>, indexer*, bool);
template void read_v1<'d'>(std::int32_t, hview<double>, indexer*, bool);
template void read_v1<'i'>(std::int32_t, hview<std::int32_t>, indexer*, bool);

template std::int64_t count_nonzero<'r'>(hview<const float>, indexer*);
template std::int64_t count_nonzero<'d'>(hview<const double>, indexer*);
template std::int64_t count_nonzero<'i'>(hview<const std::int32_t>, indexer*);
template std::int64_t count_nonzero<'q'>(hview<const std::int64_t>, indexer*);
template std::int64_t count_nonzero<'l'>(hview<const logical4>, indexer*);
template std::int64_t count_nonzero<'r'>(hview<const float>, indexer*, std::int64_t&);
template std::int64_t count_nonzero<'d'>(hview<const double>, indexer*, std::int64_t&);
template std::int64_t count_nonfinite<'r'>(hview<const float>, indexer*);
template std::int64_t count_nonfinite<'d'>(hview<const double>, indexer*);

}  // namespace vz::ha
