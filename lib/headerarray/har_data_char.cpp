#include "headerarray/har_data_char.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/termination.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha {

namespace rweh = read_write_error_handler;
using indexing_types::indexer;

namespace {

std::string_view trimmed(std::string_view s) {
  const auto k = s.find_last_not_of(' ');
  return k == std::string_view::npos ? std::string_view{} : s.substr(0, k + 1);
}

// Number of strings of a memory-type-c walk: the levels after the character level.
std::int64_t string_count(const indexer& ix) { return ix.ndim >= 1 ? walk_size(ix, 2) : 0; }

// Calls f(first character's position) for each string of a memory-type-c walk. With strings of
// length 0 the indexer itself walks nothing, yet the walk still has its strings: they hold no
// characters, so f is called with position 0 once for each.
template <class F>
void for_each_cstring(indexer& ix, F&& f) {
  if (ix.ndim < 1) return;
  if (ix.level(1).dim_size == 0) {
    const std::int64_t n = string_count(ix);
    for (std::int64_t i = 0; i < n; ++i)
      if (!f(std::int64_t{0})) break;
    indexing_types::indexer_restart(&ix);
    return;
  }
  while (!ix.at_end) {
    if (!f(ix.offset)) break;
    ix.do_increment(2);
  }
  indexing_types::indexer_restart(&ix);
}

// The L characters of a string at position k of a character array.
std::string_view chars_at(hview<const char> a, std::int64_t k, std::int64_t len, std::string& tmp) {
  if (len == 0) return {};
  if (a.stride == 1) return {&a(k), static_cast<std::size_t>(len)};
  tmp.resize(static_cast<std::size_t>(len));
  for (std::int64_t i = 0; i < len; ++i) tmp[static_cast<std::size_t>(i)] = a(k + i);
  return tmp;
}

// Writes a block of character data. `walk(g)` calls g(text) for every string in order: the text
// as it goes to the file (trimmed for fixed-length strings).
template <class Walk>
void write_block(stream& s, std::int32_t unit, const std::string& name, bool sparse,
                 std::int64_t nstrings, std::int64_t nnon_zero, std::int64_t len, Walk walk) {
  record_buffer rb;
  const std::int64_t per = (record_limit("mmrlch") - 4) / (len + (sparse ? 12 : 4));
  const std::int64_t wanted = sparse ? nnon_zero : nstrings;
  const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min(wanted, per));
  std::int64_t nrec = sparse ? std::max<std::int64_t>((nnon_zero - 1) / maxwrt + 1, 1)
                             : std::max<std::int64_t>(nstrings - 1, 0) / maxwrt + 1;
  std::vector<unsigned char> entries;
  std::vector<std::int64_t> positions;
  std::int64_t count = 0;
  std::int64_t total = 0;
  auto flush = [&](std::int32_t line) {
    const std::size_t npos = sparse ? static_cast<std::size_t>(8 * count) : 0;
    const std::size_t n = 32 + npos + entries.size();
    unsigned char* pay = rb.payload(n);
    put_v3_head(pay, nrec, count, total + 1);
    if (npos > 0) std::memcpy(pay + 32, positions.data(), npos);
    if (!entries.empty()) std::memcpy(pay + 32 + npos, entries.data(), entries.size());
    rb.write(s, n, name, line, unit);
    total += count;
    --nrec;
    count = 0;
    entries.clear();
    positions.clear();
  };
  std::int64_t ipos = 0;
  walk([&](std::string_view text) {
    ++ipos;
    if (sparse && text.empty()) return true;
    const auto n = static_cast<std::int32_t>(text.size());
    const std::size_t at = entries.size();
    entries.resize(at + 4 + text.size());
    put_le(entries.data() + at, n);
    if (n > 0) std::memcpy(entries.data() + at + 4, text.data(), text.size());
    if (sparse) positions.push_back(ipos);
    if (++count == maxwrt) flush(1);
    return true;
  });
  if (count > 0 || wanted == 0) flush(2);
  if (total != wanted)
    termination::error_stop(name, "Total output /= WriteSize", termination::prog_err_id);
  if (nrec != 0) termination::error_stop(name, "Nrec /= 0 at end of write", termination::prog_err_id);
}

// Reads a block of character data. `walk(g)` calls g(slot) for every string in order, where
// slot(text) stores a string (returning false when it does not fit) and slot(nullopt) clears one.
struct entry {
  const char* p;
  std::int32_t n;
};

class string_record {
 public:
  // Takes the next record; returns an empty message on success.
  std::string_view take(stream& s, bool sparse, std::int64_t max_len, std::int64_t limit,
                        const std::string& name, std::int32_t unit, record_sequence& seq,
                        std::int64_t& taken, std::int64_t& last_pos, bool& io_failed) {
    io_failed = false;
    if (!rb_.read(s, 8, name, sparse ? 2 : 1, unit)) {
      io_failed = true;
      return "io";
    }
    const std::int64_t n = rb_.length();
    const unsigned char* pay = rb_.in();
    if (n < 32) return rweh::msg_length_mismatch;
    const auto nrec = get_le<std::int64_t>(pay + 8);
    const auto count = get_le<std::int64_t>(pay + 16);
    const std::int64_t per = sparse ? 12 : 4;
    if (count < 0 || count > (n - 32) / per) return rweh::msg_length_mismatch;
    if (auto msg = seq.accept(nrec, get_le<std::int64_t>(pay + 24), taken); !msg.empty()) return msg;
    std::int64_t at = 32;
    pos_.clear();
    if (sparse) {
      std::int64_t prev = last_pos;
      for (std::int64_t i = 0; i < count; ++i) {
        const auto v = get_le<std::int64_t>(pay + at + 8 * i);
        if (v <= prev || v > limit) return rweh::msg_bad_position;
        pos_.push_back(v);
        prev = v;
      }
      at += 8 * count;
      if (count > 0) last_pos = prev;
    }
    ents_.clear();
    for (std::int64_t i = 0; i < count; ++i) {
      if (at + 4 > n) return rweh::msg_length_mismatch;
      std::int32_t len = get_le<std::int32_t>(pay + at);
      at += 4;
      if (len < 0) len = 0;
      if (len > n - at) return rweh::msg_length_mismatch;
      if (len > max_len) return rweh::msg_long_string;
      ents_.push_back({reinterpret_cast<const char*>(pay + at), len});
      at += len;
    }
    if (at != n) return rweh::msg_length_mismatch;
    taken += count;
    cur_ = 0;
    return {};
  }
  std::int64_t count() const { return static_cast<std::int64_t>(ents_.size()); }
  std::int64_t cur() const { return cur_; }
  std::int64_t position() const { return pos_[static_cast<std::size_t>(cur_)]; }
  entry next() { return ents_[static_cast<std::size_t>(cur_++)]; }

 private:
  record_buffer rb_;
  std::vector<entry> ents_;
  std::vector<std::int64_t> pos_;
  std::int64_t cur_ = 0;
};

template <class Walk>
void read_block(stream& s, std::int32_t unit, const std::string& name, const std::string& end_name,
                bool sparse, std::int64_t nstrings, std::int64_t max_len, Walk walk) {
  if (nstrings == 0) {
    // No string to fill: pass over the block so that the unit ends after it.
    skip_block_v3(s, name, unit);
    return;
  }
  string_record rec;
  record_sequence seq;
  std::int64_t taken = 0;
  std::int64_t last_pos = 0;
  bool ok = true;
  bool need = true;
  auto bad = [&](std::int32_t line, std::string_view msg) {
    rweh::report_bad_record(name, line, msg, unit);
    ok = false;
    return false;
  };
  auto take = [&](std::int32_t line) {
    if (seq.block_over()) return bad(line, rweh::msg_value_count);
    bool io_failed = false;
    const auto msg = rec.take(s, sparse, max_len, nstrings, name, unit, seq, taken, last_pos, io_failed);
    if (io_failed) return ok = false;
    if (!msg.empty()) return bad(line, msg);
    return true;
  };
  std::int64_t ipos = 0;
  walk([&](auto&& slot) {
    ++ipos;
    if (!sparse) {
      if (rec.cur() == rec.count()) {
        if (!take(1)) return false;
        if (rec.count() == 0) return false;  // a record without strings ends the block
      }
      const entry e = rec.next();
      if (!slot(std::string_view(e.p, static_cast<std::size_t>(e.n)))) return bad(1, rweh::msg_long_string);
      return true;
    }
    while (need) {
      if (!take(2)) return false;
      need = rec.count() == 0 && !seq.block_over();
    }
    if (rec.cur() < rec.count() && rec.position() == ipos) {
      const entry e = rec.next();
      if (!slot(std::string_view(e.p, static_cast<std::size_t>(e.n)))) return bad(2, rweh::msg_long_string);
      if (rec.cur() == rec.count()) need = !seq.block_over();
    } else {
      slot(std::nullopt);
    }
    return true;
  });
  if (!ok) return;
  if (sparse && (rec.cur() < rec.count() || need)) {
    rweh::report_bad_record(end_name, 3, "Not all data_used", unit);
    return;
  }
  if (seq.last_nrec() != 1) rweh::report_bad_record(end_name, 4, rweh::msg_record_count, unit);
}

}  // namespace

void write_chars(std::int32_t unitnr, hview<const char> array, indexer* index, std::int64_t nnon_zero,
                 bool issparse) {
  const std::string name = issparse ? "write_header_c_c_cparse" : "write_header_c_c_full";
  const unit_io io = write_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr || index->ndim < 1 || !walk_fits(index, array.n, name)) return;
  const std::int64_t len = index->level(1).dim_size;
  std::string tmp;
  write_block(*s, unitnr, name, issparse, string_count(*index), nnon_zero, len, [&](auto&& g) {
    for_each_cstring(*index, [&](std::int64_t k) { return g(trimmed(chars_at(array, k, len, tmp))); });
  });
}

bool strings_fit(hview<const m_str::str> array, indexer* index, bool issparse, std::int32_t max_len) {
  bool fits = true;
  indexing_types::for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
    for (std::int64_t i = 0; i < len; ++i)
      if (array(off + i).length() > max_len) fits = false;
    return fits;
  });
  if (!fits)
    termination::error_stop(issparse ? "write_header_s_c_sparse" : "write_header_s_c_full",
                            "E-String longer than the string length of its header", termination::prog_err_id);
  return fits;
}

void write_strs(std::int32_t unitnr, hview<const m_str::str> array, indexer* index,
                std::int64_t nnon_zero, bool issparse, std::int32_t max_len) {
  const std::string name = issparse ? "write_header_s_c_sparse" : "write_header_s_c_full";
  const unit_io io = write_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr || !walk_fits(index, array.n, name)) return;
  if (!strings_fit(array, index, issparse, max_len)) return;
  write_block(*s, unitnr, name, issparse, walk_size(*index), nnon_zero, std::max(max_len, 0),
              [&](auto&& g) {
                indexing_types::for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
                  for (std::int64_t i = 0; i < len; ++i) g(array(off + i).view());
                  return true;
                });
              });
}

void read_chars(std::int32_t unitnr, hview<char> array, indexer* index, bool issparse,
                std::int32_t max_len) {
  const std::string name = issparse ? "read_header_c_c_Sparse" : "read_header_c_c_full";
  const std::string end_name = issparse ? "read_header_c_c_cparse" : "read_Header_c_c";
  const unit_io io = read_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr || index->ndim < 1) return;
  const std::int64_t nstrings = string_count(*index);
  if (nstrings > 0 && !walk_fits(index, array.n, name)) return;
  const std::int64_t len = index->level(1).dim_size;
  read_block(*s, unitnr, name, end_name, issparse, nstrings, max_len, [&](auto&& g) {
    for_each_cstring(*index, [&](std::int64_t k) {
      auto slot = [&](std::optional<std::string_view> text) {
        const std::string_view t = text.value_or(std::string_view{});
        if (static_cast<std::int64_t>(t.size()) > len) return false;
        for (std::int64_t i = 0; i < len; ++i)
          array(k + i) = i < static_cast<std::int64_t>(t.size()) ? t[static_cast<std::size_t>(i)] : ' ';
        return true;
      };
      return g(slot);
    });
  });
}

void read_strs(std::int32_t unitnr, hview<m_str::str> array, indexer* index, bool issparse,
               std::int32_t max_len) {
  const std::string name = issparse ? "read_header_c_s_Sparse" : "read_header_c_s_full";
  const unit_io io = read_stream(unitnr, name);
  stream* s = io.get();
  if (s == nullptr || index == nullptr) return;
  const std::int64_t nstrings = index->ndim > 0 ? walk_size(*index) : 1;
  if (nstrings > 0 && !walk_fits(index, array.n, name)) return;
  read_block(*s, unitnr, name, name, issparse, nstrings, max_len, [&](auto&& g) {
    indexing_types::for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
      for (std::int64_t i = 0; i < len; ++i) {
        m_str::str& target = array(off + i);
        auto slot = [&](std::optional<std::string_view> text) {
          target = m_str::str(text.value_or(std::string_view{}));
          return true;
        };
        if (!g(slot)) return false;
      }
      return true;
    });
  });
}

std::int64_t count_chars(hview<const char> array, indexer* index) {
  if (index == nullptr || index->ndim < 1) return 0;
  if (string_count(*index) > 0 && !walk_fits(index, array.n, "compute_sparsity_c")) return 0;
  const std::int64_t len = index->level(1).dim_size;
  std::int64_t n = 0;
  for_each_cstring(*index, [&](std::int64_t k) {
    for (std::int64_t i = 0; i < len; ++i) {
      if (array(k + i) != ' ') {
        ++n;
        break;
      }
    }
    return true;
  });
  return n;
}

std::int64_t count_strs(hview<const m_str::str> array, indexer* index, std::int32_t& max_len) {
  max_len = 0;
  if (index == nullptr || !walk_fits(index, array.n, "compute_sparsity_s")) return 0;
  std::int64_t n = 0;
  indexing_types::for_each_run(*index, [&](std::int64_t off, std::int64_t len) {
    for (std::int64_t i = 0; i < len; ++i) {
      const std::int32_t l = array(off + i).length();
      if (l > 0) {
        ++n;
        max_len = std::max(max_len, l);
      }
    }
    return true;
  });
  return n;
}

}  // namespace vz::ha
