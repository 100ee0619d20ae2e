// The work of ha_dump: the list of a Header Array file's headers (name, type, version, storage,
// dimensions, long name, sets) and the printout of one header's values, one per line with their
// indices. The printout is streamed: values are read into an array of the file's own type that
// the file's bytes justify (full storage: the values it holds; sparse storage: windows of a
// bounded size, one pass over the block per window) and written out as they come.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/m_str.hpp"
#include "core/process_exit.hpp"
#include "core/termination.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/putheaders_v1.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha_dump {

using header_index_types::header_index;
using header_info_types::header_info;

// Where the list and the printout go.
class sink {
 public:
  virtual ~sink() = default;
  virtual void put(std::string_view s) = 0;
  virtual void flush() {}
};

// Standard output, through a buffer of its own that is handed on whenever it fills and before
// every read (so that a stop's messages follow the values printed before it).
class stdout_sink final : public sink {
 public:
  ~stdout_sink() override { flush(); }
  void put(std::string_view s) override {
    buf_.append(s);
    if (buf_.size() >= (std::size_t{1} << 16)) flush();
  }
  void flush() override {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
    std::fflush(stdout);
  }

 private:
  std::string buf_;
};

// Output that is thrown away.
class null_sink final : public sink {
 public:
  void put(std::string_view) override {}
};

// How much print_header prints and how large a window of a sparse header may be.
struct limits {
  std::int64_t max_values = std::numeric_limits<std::int64_t>::max();
  std::int64_t window = std::int64_t{1} << 22;
};

namespace detail {

inline std::string dims_text(const std::vector<std::int32_t>& d) {
  std::string s;
  for (std::size_t k = 0; k < d.size(); ++k) s += (k ? "x" : "") + std::to_string(d[k]);
  return s.empty() ? "-" : s;
}

inline bool has_role(const header_info* h, std::string_view role) {
  return h != nullptr && m_str::equals_str_char(m_str::str(h->role), role);
}

// "REG(k) COM(u) REG(e:usa)" from the header's set and element structure, or "-".
inline std::string sets_text(header_index* h, header_info* data) {
  std::string out;
  for (const auto& f : data->friends_list) {
    header_info* fr = header_index_types::subheader(h, f);
    if (has_role(fr, "SetElStruc")) {
      const auto s = header_info_types::all_strings(fr);
      out.clear();
      for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
        header_info* el = header_index_types::subheader(h, s[k + 1]);
        std::string st = "?";
        if (has_role(el, "ElementSet")) st = "k";
        if (has_role(el, "IntegerSet")) st = "u";
        if (has_role(el, "ElementInd"))
          st = "e:" + std::string(vz::trim_right(header_info_types::first_string(el)));
        header_info_types::header_info_release(el);
        out += (out.empty() ? "" : " ") + std::string(vz::trim_right(s[k])) + "(" + st + ")";
      }
    }
    header_info_types::header_info_release(fr);
  }
  return out.empty() ? "-" : out;
}

inline std::string long_name(header_index* h, header_info* data) {
  std::string out;
  for (const auto& f : data->friends_list) {
    header_info* fr = header_index_types::subheader(h, f);
    if (has_role(fr, "LongName")) out = std::string(vz::trim_right(header_info_types::first_string(fr)));
    header_info_types::header_info_release(fr);
  }
  return out;
}

// The lines of a printout, "(i,j,...) value", with the indices counted up from a flat position
// and the text gathered into pieces of about 64 kB for the sink.
class value_lines {
 public:
  value_lines(const std::vector<std::int32_t>& dims, sink& out) : dims_(dims), at_(dims.size(), 1), out_(out) {}
  ~value_lines() { flush(); }
  // Starts at flat position k (0-based).
  void seek(std::int64_t k) {
    for (std::size_t j = 0; j < dims_.size(); ++j) {
      const std::int64_t e = std::max<std::int32_t>(dims_[j], 1);
      at_[j] = k % e + 1;
      k /= e;
    }
  }
  void add(std::string_view value) {
    buf_ += '(';
    char b[24];
    for (std::size_t j = 0; j < at_.size(); ++j) {
      if (j) buf_ += ',';
      buf_.append(b, std::to_chars(b, b + sizeof b, at_[j]).ptr);
    }
    buf_ += ") ";
    buf_ += value;
    buf_ += '\n';
    for (std::size_t j = 0; j < at_.size(); ++j) {
      if (at_[j] < dims_[j]) {
        ++at_[j];
        break;
      }
      at_[j] = 1;
    }
    if (buf_.size() >= (std::size_t{1} << 16)) flush();
  }
  void flush() {
    if (!buf_.empty()) out_.put(buf_);
    buf_.clear();
    out_.flush();
  }

 private:
  const std::vector<std::int32_t>& dims_;
  std::vector<std::int64_t> at_;
  sink& out_;
  std::string buf_;
};

// A real as printf's "%.9g" writes it.
inline std::string_view number(double x, char (&b)[40]) {
  return {b, static_cast<std::size_t>(std::to_chars(b, b + sizeof b, x, std::chars_format::general, 9).ptr - b)};
}
inline std::string_view integer(std::int64_t x, char (&b)[40]) {
  return {b, static_cast<std::size_t>(std::to_chars(b, b + sizeof b, x).ptr - b)};
}

[[noreturn]] inline void stop(const std::string& message, std::int32_t code = termination::user_err_id) {
  termination::error_stop("ha_dump", message, code);
  vz::process_exit(1);  // error_stop returns only inside an error context, which ha_dump never sets
}

// The values of the element type of a window, with the walk that fills them from the block.
template <class T>
struct window_array {
  std::vector<T> v;
  indexing_types::indexer* ix = nullptr;
  ~window_array() { indexing_types::indexer_release(ix); }
};

// A walk over c elements of window j0 (1-based) of m windows, in a block of c * m positions: the
// window's elements land in the second half of a buffer of 2c elements, every other window's in
// the first half. lead > 0 puts a first dimension of that many characters in front.
inline void window_walk(indexing_types::indexer*& ix, std::int64_t c, std::int64_t m, std::int64_t j0,
                        std::int32_t lead) {
  std::vector<std::int32_t> dims, ntodo;
  if (lead > 0) {
    dims.push_back(lead);
    ntodo.push_back(lead);
  }
  dims.push_back(static_cast<std::int32_t>(c));
  ntodo.push_back(static_cast<std::int32_t>(c));
  if (m == 1) {
    const std::vector<std::int32_t> ones(dims.size(), 1);
    indexing_types::indexer_init(ix, dims, ones, ntodo);
    return;
  }
  dims.push_back(2);
  ntodo.push_back(static_cast<std::int32_t>(m));
  std::vector<indexing_types::mappings> maps(dims.size());
  auto& last = maps.back();
  last.allocated = true;
  last.map.assign(static_cast<std::size_t>(m), 1);
  last.map[static_cast<std::size_t>(j0 - 1)] = 2;
  const std::vector<std::int32_t> ones(dims.size(), 1);
  indexing_types::indexer_init(ix, dims, ones, ntodo, &maps);
}

}  // namespace detail

// The list of headers.
inline void list_headers(std::int32_t unit, std::string_view file, sink& out) {
  const auto names = har_files::get_headers_on_file(unit);
  out.put("Header Array file \"" + std::string(file) + "\": " + std::to_string(names.size()) + " headers\n");
  out.put("name  type version storage dimensions long-name sets\n");
  for (const auto& name : names) {
    header_index* h = nullptr;
    har_files::get_header_index(unit, name, h, false);
    header_info* d = header_index_types::subheader(h, "DATA");
    if (d == nullptr) {
      out.put(name + " (no data)\n");
    } else {
      const std::string type = h->headerversion == 1 ? d->onfile_dtype : std::string(1, d->data_type);
      out.put(name + " " + type + " v" + std::to_string(h->headerversion) + " " +
              (d->issparse ? "SPSE" : "FULL") + " " + detail::dims_text(d->onfile_dim) +
              (d->data_type == 'c' ? "*" + std::to_string(d->onfile_clen) : "") + " \"" +
              detail::long_name(h, d) + "\" " + detail::sets_text(h, d) + "\n");
    }
    header_info_types::header_info_release(d);
    header_index_types::header_index_release(h);
  }
  out.flush();
}

// What walk_header hands the values of a header to: start(dims, type) once the dimensions are
// known (type 'c', 'r', 'd', 'i', 'q' or 'l'; never called for a header without values), seek(k)
// before each window (k: flat position from 0 of its first value), then each value in turn by
// text(s), real(x), integer(x, v1) (v1: a header of the first version) or logical(b); flush() at
// the end of each window.
//
// Walks over the values of one header of the indexed file on the unit (at most lim.max_values of
// them); a header whose values cannot be read stops through termination::error_stop.
template <class Consumer>
void walk_header(std::int32_t unit, const std::string& header, Consumer& lines, const limits& lim = {}) {
  // A record of this header that cannot be read is reported under its name.
  read_write_error_handler::set_error_info(unit, header);
  header_index* h = nullptr;
  har_files::get_header_index(unit, header, h, false);
  header_info* d = header_index_types::subheader(h, "DATA");
  struct release {
    header_index* h;
    header_info* d;
    ~release() {
      header_info_types::header_info_release(d);
      header_index_types::header_index_release(h);
    }
  } keep{h, d};
  if (d == nullptr) return;
  const bool v1 = h->headerversion == 1;
  const std::string& code = d->onfile_dtype;
  const char t = v1 ? (code == "1C" ? 'c' : code == "2I" ? 'i' : 'r') : d->data_type;
  if (t == 'v') return;
  if (t != 'c' && t != 'r' && t != 'd' && t != 'i' && t != 'q' && t != 'l')
    detail::stop("E-Cannot print values of type " + std::string(1, t) + " of header \"" + header + "\"");
  const auto& dims = d->onfile_dim;
  const std::int32_t clen = t == 'c' ? d->onfile_clen : 0;
  std::int64_t n = 1;  // number of values
  for (const auto x : dims) {
    if (x < 0) detail::stop("E-Negative dimension of header \"" + header + "\"");
    if (x != 0 && n > std::numeric_limits<std::int64_t>::max() / x)
      detail::stop("E-Too many values to print in header \"" + header + "\"");
    n *= x;
  }
  if (clen < 0) detail::stop("E-Negative string length of header \"" + header + "\"");
  if (n == 0) return;
  if (d->data_pos < 1) detail::stop("POS <0", termination::prog_err_id);
  // Bytes of one value on file, and what the file holds after the header's data position.
  const std::int64_t w = t == 'c' ? clen : (t == 'd' || t == 'q') ? 8 : 4;
  const std::int64_t held = std::max<std::int64_t>(vz::ha::unit_file_size(unit) - d->data_pos + 1, 0);
  // Full storage: all values in one pass, which the file must hold. Sparse storage: windows of
  // c values, each read in a pass of its own over the block.
  std::int64_t c = n;
  std::int64_t m = 1;
  constexpr std::int64_t most_windows = std::int64_t{1} << 20;
  constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
  if (!d->issparse) {
    if (w > 0 && n > held / w)
      detail::stop("E-Header \"" + header + "\" has more values than the file holds");
  } else {
    c = std::min(n, std::max({lim.window, (n - 1) / most_windows + 1, std::int64_t{1}}));
    m = (n - 1) / c + 1;
  }
  if (c > int_max || (clen > 0 && c > int_max / clen))
    detail::stop("E-Too many values to print in header \"" + header + "\"");
  const std::int64_t slots = m > 1 ? 2 * c : c;  // the buffer: one window, or scratch and window
  const std::int64_t base = m > 1 ? c : 0;        // where the window's values lie in it

  std::int64_t printed = 0;
  lines.start(dims, t);
  for (std::int64_t j0 = 1; j0 <= m && printed < lim.max_values; ++j0) {
    const std::int64_t first = (j0 - 1) * c;                 // flat position of the window's first value
    const std::int64_t count = std::min(c, n - first);       // values of the window to print
    const std::int64_t shown = std::min(count, lim.max_values - printed);
    lines.flush();
    lines.seek(first);
    auto read = [&](auto& wa, std::int32_t lead, auto&& reader) {
      using T = typename std::decay_t<decltype(wa.v)>::value_type;
      wa.v.assign(static_cast<std::size_t>(slots * std::max<std::int32_t>(lead, 1)), T{});
      detail::window_walk(wa.ix, c, m, j0, lead);
      vz::ha::seek_scope sc(unit, d->data_pos);
      reader(vz::ha::hview<T>{wa.v.data(), static_cast<std::int64_t>(wa.v.size()), 1}, wa.ix);
    };
    if (t == 'c') {
      detail::window_array<char> wa;
      if (clen > 0) {
        read(wa, clen, [&](vz::ha::hview<char> a, indexing_types::indexer* ix) {
          if (v1) {
            std::int64_t mrl = h->max_rec_len;
            putheaders_v1::read_header_1c(unit, a, ix, mrl);
          } else {
            har_data_write_c_c::read_header_c_c(unit, a, ix, d->issparse, clen);
          }
        });
      }
      for (std::int64_t i = 0; i < shown; ++i) {
        std::string_view s;
        if (clen > 0) s = std::string_view(wa.v.data() + (base + i) * clen, static_cast<std::size_t>(clen));
        lines.text(vz::trim_right(s));
      }
    } else if (t == 'r') {
      detail::window_array<float> wa;
      read(wa, 0, [&](vz::ha::hview<float> a, indexing_types::indexer* ix) {
        if (!v1) {
          har_data_write_r_r::read_header_r_r(unit, a, ix, d->issparse);
        } else if (code == "2R") {
          putheaders_v1::read_header_2r(unit, a, ix, h->max_rec_len);
        } else {
          har_data_write_r_r::read_header_r_r_v1(unit, a, ix, d->issparse);
        }
      });
      for (std::int64_t i = 0; i < shown; ++i) lines.real(wa.v[static_cast<std::size_t>(base + i)]);
    } else if (t == 'd') {
      detail::window_array<double> wa;
      read(wa, 0, [&](vz::ha::hview<double> a, indexing_types::indexer* ix) {
        har_data_write_d_d::read_header_d_d(unit, a, ix, d->issparse);
      });
      for (std::int64_t i = 0; i < shown; ++i) lines.real(wa.v[static_cast<std::size_t>(base + i)]);
    } else if (t == 'i') {
      detail::window_array<std::int32_t> wa;
      read(wa, 0, [&](vz::ha::hview<std::int32_t> a, indexing_types::indexer* ix) {
        if (v1) {
          putheaders_v1::read_header_2i(unit, a, ix, h->max_rec_len);
        } else {
          har_data_write_i_i::read_header_i_i(unit, a, ix, d->issparse);
        }
      });
      for (std::int64_t i = 0; i < shown; ++i) {
        const std::int32_t x = wa.v[static_cast<std::size_t>(base + i)];
        lines.integer(x, v1);
      }
    } else if (t == 'q') {
      detail::window_array<std::int64_t> wa;
      read(wa, 0, [&](vz::ha::hview<std::int64_t> a, indexing_types::indexer* ix) {
        har_data_write_q_q::read_header_q_q(unit, a, ix, d->issparse);
      });
      for (std::int64_t i = 0; i < shown; ++i) lines.integer(wa.v[static_cast<std::size_t>(base + i)], true);
    } else {
      detail::window_array<vz::ha::logical4> wa;
      read(wa, 0, [&](vz::ha::hview<vz::ha::logical4> a, indexing_types::indexer* ix) {
        har_data_write_l_l::read_header_l_l(unit, a, ix, d->issparse);
      });
      for (std::int64_t i = 0; i < shown; ++i)
        lines.logical(wa.v[static_cast<std::size_t>(base + i)] != 0);
    }
    printed += shown;
  }
  lines.flush();
}

namespace detail {

// The printout's consumer: "(i,j,...) value" lines; texts in double quotes, reals and integers of
// later versions as "%.9g", integers of the first version and 8-byte integers in full.
class value_printer {
 public:
  explicit value_printer(sink& out) : out_(out) {}
  void start(const std::vector<std::int32_t>& dims, char) {
    dims_ = dims;
    lines_.emplace(dims_, out_);
  }
  void seek(std::int64_t k) { lines_->seek(k); }
  void text(std::string_view s) {
    q_ = '"';
    q_ += s;
    q_ += '"';
    lines_->add(q_);
  }
  void real(double x) { lines_->add(number(x, b_)); }
  void integer(std::int64_t x, bool full) { lines_->add(full ? detail::integer(x, b_) : number(static_cast<double>(x), b_)); }
  void logical(bool x) { lines_->add(x ? "T" : "F"); }
  void flush() {
    if (lines_) lines_->flush();
  }

 private:
  sink& out_;
  std::vector<std::int32_t> dims_;
  std::optional<value_lines> lines_;
  std::string q_;
  char b_[40];
};

}  // namespace detail

// Prints the values of one header of the indexed file on the unit (at most lim.max_values of
// them); a header whose values cannot be read stops through termination::error_stop.
inline void print_header(std::int32_t unit, const std::string& header, sink& out, const limits& lim = {}) {
  detail::value_printer p(out);
  walk_header(unit, header, p, lim);
}

}  // namespace vz::ha_dump
