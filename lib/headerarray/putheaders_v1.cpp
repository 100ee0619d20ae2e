#include "headerarray/putheaders_v1.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/process_exit.hpp"
#include "core/termination.hpp"
#include "core/os_seam.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/har_data_write_methods.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace putheaders_v1 {

namespace {

using vz::ha::get_le;
using vz::ha::put_le;
namespace rweh = read_write_error_handler;

constexpr std::int64_t max_matrix_values = 3996;
constexpr std::int64_t max_string_bytes = 29996;

// An internal inconsistency of a writer: ends the program at once.
[[noreturn]] void stop_now(std::string_view text) {
  vz::os::write_error(std::string(text) + "\n");
  vz::process_exit(4);
}

// Calls f(position) for every position the walk visits, in order; restarts the walk.
template <class F>
void walk(indexer& ix, F&& f) {
  indexing_types::for_each_long_run(ix, [&](std::int64_t first, std::int64_t len) {
    for (std::int64_t k = 0; k < len; ++k)
      if (!f(first + k)) return false;
    return true;
  });
}

template <class T, class F = T>
void write_matrix(std::int32_t unitnr, header_info_types::header_info* hinfo, hview<const T> arr,
                  std::int64_t& max_rec_len, std::string_view routine, std::string_view bad_count) {
  max_rec_len = 0;
  auto& d = hinfo->in_data;
  const std::int32_t rows = d.data_dim.empty() ? 1 : d.data_dim[0];
  const std::int32_t cols = d.data_dim.size() < 2 ? 1 : d.data_dim[1];
  auto io = vz::ha::write_stream(unitnr, routine);
  if (io.get() == nullptr) return;
  vz::ha::record_buffer rec;
  auto header = [&](unsigned char* pay, std::int32_t nrec, std::int32_t s1, std::int32_t e1,
                    std::int32_t s2, std::int32_t e2) {
    std::memset(pay, ' ', 4);
    put_le(pay + 4, nrec);
    put_le(pay + 8, rows);
    put_le(pay + 12, cols);
    put_le(pay + 16, s1);
    put_le(pay + 20, e1);
    put_le(pay + 24, s2);
    put_le(pay + 28, e2);
  };
  if (rows == 0 || cols == 0) {
    header(rec.payload(32), 1, 1, rows, 1, cols);
    rec.write(*io.get(), 32, routine, 0, unitnr);
    max_rec_len = 32;
    return;
  }
  const std::int64_t n_all = static_cast<std::int64_t>(rows) * cols;
  std::vector<std::int32_t> se;
  std::vector<std::int32_t> nw;
  std::int32_t nrec = 0;
  const std::vector<std::int64_t> sizes{rows, cols};
  har_data_write_methods::compute_appropriate_slice(2, sizes, std::min(n_all, max_matrix_values), se, nw, nrec);
  std::int32_t r = 0;
  std::int64_t in_rec = 0;
  std::int64_t written = 0;
  unsigned char* pay = nullptr;
  auto start_record = [&]() {
    const std::size_t n = 32 + 4 * static_cast<std::size_t>(nw[static_cast<std::size_t>(r)]);
    pay = rec.payload(n);
    const std::size_t at = static_cast<std::size_t>(r) * 14;
    header(pay, nrec - r, se[at], se[at + 1], se[at + 2], se[at + 3]);
    in_rec = 0;
  };
  if (d.index == nullptr) stop_now(bad_count);
  if (!vz::ha::walk_fits(d.index, arr.n, routine)) return;
  start_record();
  bool failed = false;
  // Each run of the walk is cut where a record fills; a piece goes into the record in one loop.
  indexing_types::for_each_long_run(*d.index, [&](std::int64_t first, std::int64_t len) {
    std::int64_t k = 0;
    while (k < len) {
      if (r >= nrec) {
        failed = true;
        return false;
      }
      const std::int64_t take = std::min(len - k, nw[static_cast<std::size_t>(r)] - in_rec);
      if (take <= 0) {
        failed = true;
        return false;
      }
      unsigned char* out = pay + 32 + 4 * in_rec;
      const T* src = &arr(first + k);
      const std::int64_t stride = arr.stride;
      if constexpr (std::is_same_v<T, F>) {
        if (stride == 1) {
          std::memcpy(out, src, static_cast<std::size_t>(4 * take));  // the file's order is the memory's
        } else {
          for (std::int64_t j = 0; j < take; ++j) put_le(out + 4 * j, src[j * stride]);
        }
      } else {
        for (std::int64_t j = 0; j < take; ++j) put_le(out + 4 * j, static_cast<F>(src[j * stride]));
      }
      in_rec += take;
      written += take;
      k += take;
      if (in_rec == nw[static_cast<std::size_t>(r)]) {
        const std::int64_t n = 32 + 4 * in_rec;
        rec.write(*io.get(), static_cast<std::size_t>(n), routine, 0, unitnr);
        max_rec_len = std::max(max_rec_len, n);
        ++r;
        if (r < nrec) start_record();
        in_rec = 0;
      }
    }
    return true;
  });
  if (failed || in_rec != 0) stop_now(bad_count);
  if (r != nrec || written != n_all) stop_now("BAD 1I");
}

// Writes strings given one by one by next(k, buffer) for k = 1..n, each clen characters.
template <class F>
void write_strings(std::int32_t unitnr, std::int64_t n, std::int32_t clen, std::string_view routine,
                   F&& next) {
  auto io = vz::ha::write_stream(unitnr, routine);
  if (io.get() == nullptr) return;
  vz::ha::record_buffer rec;
  if (n == 0) {
    unsigned char* pay = rec.payload(16);
    std::memset(pay, ' ', 4);
    put_le<std::int32_t>(pay + 4, 1);
    put_le<std::int32_t>(pay + 8, 0);
    put_le<std::int32_t>(pay + 12, 0);
    rec.write(*io.get(), 16, routine, 0, unitnr);
    return;
  }
  if (clen < 1) stop_now("BAD 1C");
  const std::int64_t per = std::min<std::int64_t>(n, max_string_bytes / clen);
  const std::int64_t nrec = (n - 1) / per + 1;
  std::int64_t left_recs = nrec;
  std::int64_t done = 0;
  while (done < n) {
    const std::int64_t count = std::min(per, n - done);
    const std::size_t len = 16 + static_cast<std::size_t>(count * clen);
    unsigned char* pay = rec.payload(len);
    std::memset(pay, ' ', 4);
    put_le(pay + 4, static_cast<std::int32_t>(left_recs));
    put_le(pay + 8, static_cast<std::int32_t>(n));
    put_le(pay + 12, static_cast<std::int32_t>(count));
    for (std::int64_t k = 0; k < count; ++k)
      next(done + k + 1, reinterpret_cast<char*>(pay + 16 + k * clen));
    rec.write(*io.get(), len, routine, 0, unitnr);
    done += count;
    --left_recs;
  }
  if (left_recs != 0 || done != n) stop_now("BAD 1C");
}

// Reads matrix records into the target, value by value through the walk.
template <class T, class V>
void read_matrix(std::int32_t unitnr, hview<T> array, indexer* ix, std::string_view rec_routine,
                 std::string_view final_routine) {
  if (ix == nullptr || ix->nitertot <= 0) return;
  if (!vz::ha::walk_fits(ix, array.n, final_routine)) return;
  auto io = vz::ha::read_stream(unitnr, rec_routine);
  if (io.get() == nullptr) return;
  vz::ha::record_buffer rec;
  std::int64_t have = 0;
  std::int64_t at = 0;
  std::int32_t nrec = 0;
  const unsigned char* vals = nullptr;
  bool failed = false;
  walk(*ix, [&](std::int64_t p) {
    if (at >= have) {
      do {
        if (!rec.read(*io.get(), 4, rec_routine, 0, unitnr)) {
          failed = true;
          return false;
        }
        const unsigned char* pay = rec.in();
        // The counters are read only from a record long enough to hold them, in 8 bytes: the
        // values of the row and column ranges must fill the rest of the record exactly.
        std::int64_t cnt = -1;
        if (rec.length() >= 32) {
          nrec = get_le<std::int32_t>(pay + 4);
          const std::int64_t rows = std::int64_t{get_le<std::int32_t>(pay + 20)} - get_le<std::int32_t>(pay + 16) + 1;
          const std::int64_t cols = std::int64_t{get_le<std::int32_t>(pay + 28)} - get_le<std::int32_t>(pay + 24) + 1;
          const std::int64_t room = (rec.length() - 32) / 4;
          if (rows >= 0 && cols >= 0 && (rows == 0 || cols <= room / rows)) cnt = rows * cols;
        }
        if (cnt < 0 || 32 + 4 * cnt != rec.length()) {
          rweh::report_bad_record(rec_routine, 0, rweh::msg_value_count, unitnr);
          failed = true;
          return false;
        }
        have = cnt;
        at = 0;
        vals = pay + 32;
      } while (have == 0 && nrec > 1);
      if (have == 0) {
        rweh::report_bad_record(rec_routine, 0, rweh::msg_value_count, unitnr);
        failed = true;
        return false;
      }
    }
    array(p) = static_cast<T>(get_le<V>(vals + 4 * at));
    ++at;
    return true;
  });
  if (failed) return;
  // The record counter of the last record read must say it is the last one.
  if (nrec != 1) rweh::report_bad_record(final_routine, 0, rweh::msg_record_count, unitnr);
}

// Reads 1C records; put(k, chars) receives string k of the file (clen characters).
template <class F>
void read_strings(std::int32_t unitnr, std::int64_t n, std::int32_t clen, std::string_view routine,
                  std::int64_t& max_rec_len, F&& put) {
  auto io = vz::ha::read_stream(unitnr, routine);
  if (io.get() == nullptr) return;
  vz::ha::record_buffer rec;
  if (n <= 0) {
    if (!rec.read(*io.get(), 4, routine, 0, unitnr)) return;
    if (rec.length() != 16) rweh::report_bad_record(routine, 0, rweh::msg_value_count, unitnr);
    return;
  }
  std::int64_t have = 0;
  std::int64_t at = 0;
  std::int32_t nrec = 0;
  const char* strs = nullptr;
  for (std::int64_t k = 1; k <= n; ++k) {
    if (at >= have) {
      if (!rec.read(*io.get(), 4, routine, 0, unitnr)) return;
      const unsigned char* pay = rec.in();
      if (rec.length() < 16) {
        rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unitnr);
        return;
      }
      nrec = get_le<std::int32_t>(pay + 4);
      const std::int32_t count = get_le<std::int32_t>(pay + 12);
      if (count < 0 || 16 + static_cast<std::int64_t>(count) * clen != rec.length()) {
        rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unitnr);
        return;
      }
      max_rec_len = std::max<std::int64_t>(max_rec_len, rec.length());
      have = count;
      at = 0;
      strs = reinterpret_cast<const char*>(pay + 16);
      if (have == 0) {
        rweh::report_bad_record(routine, 0, rweh::msg_value_count, unitnr);
        return;
      }
    }
    put(k, strs + at * clen);
    ++at;
  }
  // The last record read must hold no more strings than the header has, and say it is the last.
  if (at != have) {
    rweh::report_bad_record(routine, 0, rweh::msg_value_count, unitnr);
    return;
  }
  if (nrec != 1) rweh::report_bad_record(routine, 0, rweh::msg_record_count, unitnr);
}

}  // namespace

void write_header_2r(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len) {
  // Double or integer memory written as a real matrix is narrowed value by value.
  const auto& d = hinfo->in_data;
  if (d.thisdata == 'd') {
    write_matrix<double, float>(unitnr, hinfo, hview<const double>{d.d_dat.p, d.d_dat.n, d.d_dat.stride}, max_rec_len,
                                "write_header_2R", "BAD 2R Count");
  } else if (d.thisdata == 'i') {
    write_matrix<std::int32_t, float>(unitnr, hinfo, hview<const std::int32_t>{d.i_dat.p, d.i_dat.n, d.i_dat.stride},
                                      max_rec_len, "write_header_2R", "BAD 2R Count");
  } else {
    write_matrix<float>(unitnr, hinfo, hview<const float>{d.r_dat.p, d.r_dat.n, d.r_dat.stride}, max_rec_len,
                        "write_header_2R", "BAD 2R Count");
  }
}

void write_header_2i(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len) {
  const auto& v = hinfo->in_data.i_dat;
  write_matrix<std::int32_t>(unitnr, hinfo, hview<const std::int32_t>{v.p, v.n, v.stride}, max_rec_len,
                             "write_header_2I", "BAD 2I Count");
}

void write_header_1c(std::int32_t unitnr, header_info_types::header_info* hinfo) {
  auto& d = hinfo->in_data;
  indexer* ix = d.index;
  const std::int32_t clen = ix != nullptr && ix->ndim >= 1 ? static_cast<std::int32_t>(ix->level(1).dim_size) : 0;
  const std::int64_t n = ix == nullptr ? 0 : vz::ha::walk_size(*ix, 2);
  if (n > 0 && !vz::ha::walk_fits(ix, d.c_dat.n, "write_header_1C")) return;
  // Characters in walk order; string k is the k-th run of clen of them.
  std::vector<char> chars;
  chars.reserve(static_cast<std::size_t>(n * clen));
  if (n > 0) walk(*ix, [&](std::int64_t p) {
    chars.push_back(d.c_dat(p));
    return true;
  });
  write_strings(unitnr, n, clen, "write_header_1C", [&](std::int64_t k, char* out) {
    std::memcpy(out, chars.data() + (k - 1) * clen, static_cast<std::size_t>(clen));
  });
}

void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int32_t len_out) {
  auto& d = hinfo->in_data;
  std::vector<const m_str::str*> strs;
  if (d.index != nullptr && d.index->nitertot > 0) {
    if (!vz::ha::walk_fits(d.index, d.str_dat.n, "write_header_1C_S")) return;
    walk(*d.index, [&](std::int64_t p) {
      strs.push_back(&d.str_dat(p));
      return true;
    });
  }
  write_strings(unitnr, static_cast<std::int64_t>(strs.size()), len_out, "write_header_1C_S",
                [&](std::int64_t k, char* out) {
                  const auto v = strs[static_cast<std::size_t>(k - 1)]->view();
                  const std::size_t m = std::min<std::size_t>(v.size(), static_cast<std::size_t>(len_out));
                  std::memcpy(out, v.data(), m);
                  std::memset(out + m, ' ', static_cast<std::size_t>(len_out) - m);
                });
}

void write_strings_1c(std::int32_t unitnr, const std::vector<std::string>& strings, std::int32_t len_out) {
  write_strings(unitnr, static_cast<std::int64_t>(strings.size()), len_out, "write_header_1C_S",
                [&](std::int64_t k, char* out) {
                  const auto& v = strings[static_cast<std::size_t>(k - 1)];
                  const std::size_t m = std::min<std::size_t>(v.size(), static_cast<std::size_t>(len_out));
                  std::memcpy(out, v.data(), m);
                  std::memset(out + m, ' ', static_cast<std::size_t>(len_out) - m);
                });
}

void read_header_2r(std::int32_t unitnr, hview<float> array, indexer* index, std::int64_t) {
  read_matrix<float, float>(unitnr, array, index, "read_Header_2R", "read_Header_2R");
}

void read_header_2r_d(std::int32_t unitnr, hview<double> array, indexer* index, std::int64_t) {
  read_matrix<double, float>(unitnr, array, index, "read_header_2R_d", "read_Header_2R_d");
}

void read_header_2i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index, std::int64_t) {
  read_matrix<std::int32_t, std::int32_t>(unitnr, array, index, "read_Header_2I", "read_Header_2I");
}

void read_header_1c(std::int32_t unitnr, hview<char> cvec, indexer* index, std::int64_t& max_rec_len) {
  const std::int32_t clen = index != nullptr && index->ndim >= 1 ? static_cast<std::int32_t>(index->level(1).dim_size) : 0;
  const std::int64_t n = index == nullptr ? 0 : (clen == 0 ? 0 : vz::ha::walk_size(*index, 2));
  if (n > 0 && !vz::ha::walk_fits(index, cvec.n, "read_header_1C")) return;
  std::vector<char> chars(static_cast<std::size_t>(std::max<std::int64_t>(n * clen, 0)));
  bool got = false;
  read_strings(unitnr, n, clen, "read_header_1C", max_rec_len, [&](std::int64_t k, const char* s) {
    std::memcpy(chars.data() + (k - 1) * clen, s, static_cast<std::size_t>(clen));
    got = k == n;
  });
  if (!got) return;
  std::size_t at = 0;
  walk(*index, [&](std::int64_t p) {
    cvec(p) = chars[at++];
    return true;
  });
}

void read_header_1c_s(std::int32_t unitnr, hview<m_str::str> svec, indexer* index, std::int32_t ch_len,
                      std::int64_t& max_rec_len) {
  const std::int64_t n = index == nullptr ? 0 : index->nitertot;
  if (n > 0 && !vz::ha::walk_fits(index, svec.n, "read_header_1C_S")) return;
  std::vector<std::int64_t> places;
  places.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  if (n > 0) walk(*index, [&](std::int64_t p) {
    places.push_back(p);
    return true;
  });
  read_strings(unitnr, n, ch_len, "read_header_1C_S", max_rec_len, [&](std::int64_t k, const char* s) {
    svec(places[static_cast<std::size_t>(k - 1)]) = m_str::str(vz::trim_right(std::string_view(s, static_cast<std::size_t>(ch_len))));
  });
}

}  // namespace putheaders_v1
