// The work of ha_table: results and data as tables by set element.
//
// A Solution file is read as a user reads it: its reported variables with their sets, labels,
// change types and closures, and one variable's results by element of its sets: the cumulative
// result ("total"), each subtotal or individual solution the file holds, and the levels before
// and after the simulation where the file has them. An exogenous component's total is its shock
// (0 when not shocked); its subtotals are left empty.
//
// A Solution file of any size is read without holding its results: the headers that describe
// the variables are read whole, the results, shocks, levels and component lists (the headers
// that grow with the model) are checked record by record when the file is opened and then read
// a piece at a time, as the table being written needs them. A table goes out as it is made: as
// CSV a window of components at a time; as text one matrix at a time (the whole table where the
// variable has at most one set), since a matrix's columns are as wide as their widest entry.
//
// A header of a data file is tabled by the elements of the sets the file records for it (element
// numbers where it records none), alone or beside the same header of a second file (base and
// updated data) with the change and the percentage change; such a header is read whole.
//
// Everything is read through the Header Array readers of the library (walk_header of ha_dump,
// and the records of the version-1 real and integer headers that every Solution file holds); a
// file whose contents are not those of its kind ends the run with a message (exit code 1).
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/ha_stream.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_write_error_handler.hpp"
#include "ha_dump.hpp"

namespace vz::ha_table {

using ha_dump::sink;

// The set an argument ranges over, with its element names.
struct set_info {
  std::string name;
  std::vector<std::string> elements;
};

// A table: one row per component (the first argument varying fastest), one value column per
// quantity; a missing value is empty.
struct table {
  std::vector<std::string> title;  // lines printed above the table (not in the CSV)
  std::vector<set_info> sets;
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<double>>> values;  // [column][component]
  std::int64_t rows() const {
    std::int64_t n = 1;
    for (const auto& s : sets) n *= static_cast<std::int64_t>(s.elements.size());
    return n;
  }
};

// Most values of a header that is read whole: a header of a data file that is tabled, and the
// headers that describe a Solution file's variables and sets (a header claiming more is refused
// rather than allocated). The results of a Solution file are not bound by it.
inline constexpr std::int64_t default_most_values = std::int64_t{1} << 26;

namespace detail {

[[noreturn]] inline void stop(const std::string& message) {
  termination::error_stop("ha_table", message, termination::user_err_id);
  vz::process_exit(1);  // error_stop returns only inside an error context, which ha_table never sets
}

inline std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

inline std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

inline std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(vz::trim_right(s.substr(a)));
}

// The values of one header: numbers (reals, integers, logicals as 0/1) or texts.
struct header_values {
  std::vector<std::int32_t> dims;
  char type = ' ';
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::int64_t size() const {
    return type == 'c' ? static_cast<std::int64_t>(texts.size()) : static_cast<std::int64_t>(numbers.size());
  }
};

// walk_header's consumer that keeps the values.
class collector {
 public:
  collector(header_values& v, std::string header, std::int64_t most) : v_(v), header_(std::move(header)), most_(most) {}
  void start(const std::vector<std::int32_t>& dims, char type) {
    std::int64_t n = 1;
    for (const auto d : dims) {
      if (d < 0 || (d > 0 && n > most_ / d)) too_many();
      n *= d;
    }
    if (n > most_) too_many();
    v_.dims = dims;
    v_.type = type;
    if (type == 'c') {
      v_.texts.assign(static_cast<std::size_t>(n), std::string());
    } else {
      v_.numbers.assign(static_cast<std::size_t>(n), 0.0);
    }
  }
  void seek(std::int64_t k) { at_ = k; }
  void text(std::string_view s) {
    if (at_ < static_cast<std::int64_t>(v_.texts.size())) v_.texts[static_cast<std::size_t>(at_)] = s;
    ++at_;
  }
  void real(double x) { put(x); }
  void integer(std::int64_t x, bool) { put(static_cast<double>(x)); }
  void logical(bool x) { put(x ? 1.0 : 0.0); }
  void flush() {}

 private:
  [[noreturn]] void too_many() const {
    stop("E-Header " + in_quotes(header_) + " has too many values to table (ha_table reads at most " +
         std::to_string(most_) + " values of such a header)");
  }
  void put(double x) {
    if (at_ < static_cast<std::int64_t>(v_.numbers.size())) v_.numbers[static_cast<std::size_t>(at_)] = x;
    ++at_;
  }
  header_values& v_;
  std::string header_;
  std::int64_t most_;
  std::int64_t at_ = 0;
};

// An indexed Header Array file on a unit, read header by header.
class reader {
 public:
  reader(std::int32_t unit, std::string file, std::string what, std::int64_t most = default_most_values)
      : unit_(unit), file_(std::move(file)), what_(std::move(what)), most_(most) {}
  std::int32_t unit() const { return unit_; }
  const std::string& file() const { return file_; }
  std::int64_t most() const { return most_; }
  bool has(std::string_view header) const { return har_files::file_has_header(unit_, std::string(header)); }

  header_values values(const std::string& header) const {
    header_values v;
    collector c(v, header, most_);
    ha_dump::limits lim;
    lim.max_values = most_;
    ha_dump::walk_header(unit_, header, c, lim);
    return v;
  }
  // A header of numbers (must: its absence is a fault of the file; otherwise it reads as empty).
  std::vector<double> numbers(const std::string& header, bool must = true) const {
    if (!has(header)) {
      if (must) bad("it has no header " + in_quotes(header));
      return {};
    }
    header_values v = values(header);
    if (v.type == 'c') bad("its header " + in_quotes(header) + " holds texts, not numbers");
    return std::move(v.numbers);
  }
  std::vector<std::int64_t> integers(const std::string& header, bool must = true) const {
    std::vector<std::int64_t> r;
    for (const double x : numbers(header, must)) {
      if (!(x >= -2147483648.0 && x <= 2147483647.0) || x != std::floor(x))
        bad("its header " + in_quotes(header) + " holds a value that is not a whole number");
      r.push_back(static_cast<std::int64_t>(x));
    }
    return r;
  }
  std::vector<std::string> texts(const std::string& header, bool must = true) const {
    if (!has(header)) {
      if (must) bad("it has no header " + in_quotes(header));
      return {};
    }
    header_values v = values(header);
    if (v.type != 'c') bad("its header " + in_quotes(header) + " holds numbers, not texts");
    for (auto& t : v.texts) t = trimmed(t);
    return std::move(v.texts);
  }
  [[noreturn]] void bad(const std::string& why) const {
    stop("E-The " + what_ + " " + in_quotes(file_) + " cannot be read: " + why);
  }

 private:
  std::int32_t unit_;
  std::string file_, what_;
  std::int64_t most_;
};

inline std::vector<std::string> numbered(std::int64_t n) {
  std::vector<std::string> r;
  for (std::int64_t k = 1; k <= n; ++k) r.push_back(std::to_string(k));
  return r;
}

// The numbers of one header of a Solution file, read a piece at a time. A version-1 header of
// reals or integers in full storage (as the programs write every such header of a Solution file)
// is read from its records on file: opening it walks over the frames and counters of its records
// (not their values), checks them as the header's reader does, and notes where every 64th record
// starts, so that a later read goes straight to the records it needs. A header stored in another
// way is read whole when it is opened (at most the reader's limit of values).
class value_header {
 public:
  // Opens the header; an absent header holds no values, or is a fault of the file when must.
  void open(const reader& f, const std::string& header, bool must = true) {
    *this = value_header();
    header_ = header;
    unit_ = f.unit();
    if (!f.has(header)) {
      if (must) f.bad("it has no header " + in_quotes(header));
      return;
    }
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit_, header, h, false);
    header_info_types::header_info* d = header_index_types::subheader(h, "DATA");
    const bool direct = d != nullptr && h->headerversion == 1 && !d->issparse &&
                        (d->onfile_dtype == "2R" || d->onfile_dtype == "2I");
    std::int64_t n = 1;
    bool negative = false, too_many = false;
    std::int64_t pos = 0;
    if (direct) {
      integer_ = d->onfile_dtype == "2I";
      pos = d->data_pos;
      for (const auto x : d->onfile_dim) {
        if (x < 0) negative = true;
        if (x > 0 && n > std::numeric_limits<std::int64_t>::max() / 8 / x) too_many = true;
        if (!negative && !too_many) n *= x;
      }
    }
    header_info_types::header_info_release(d);
    header_index_types::header_index_release(h);
    if (!direct) {
      held_ = f.numbers(header, must);
      n_ = static_cast<std::int64_t>(held_.size());
      return;
    }
    if (negative) ha_dump::detail::stop("E-Negative dimension of header \"" + header + "\"");
    if (too_many) ha_dump::detail::stop("E-Too many values to print in header \"" + header + "\"");
    n_ = n;
    if (n_ == 0) return;
    if (pos < 1) ha_dump::detail::stop("POS <0", termination::prog_err_id);
    size_ = vz::ha::unit_file_size(unit_);
    if (n_ > std::max<std::int64_t>(size_ - pos + 1, 0) / 4)
      ha_dump::detail::stop("E-Header \"" + header + "\" has more values than the file holds");
    read_write_error_handler::set_error_info(unit_, header);
    // The records as the header's reader takes them: a record without values is passed over
    // while more follow; the last record taken must say that it is the last.
    std::int64_t got = 0, nrec = 0, records = 0;
    while (got < n_) {
      record r;
      do {
        r = frame(pos);
        if (records % mark_every == 0) marks_.push_back({pos, got});
        ++records;
        pos = r.next;
      } while (r.count == 0 && r.nrec > 1);
      if (r.count == 0) bad_record(read_write_error_handler::msg_value_count);
      got += r.count;
      nrec = r.nrec;
    }
    if (nrec != 1) bad_record(read_write_error_handler::msg_record_count);
  }
  std::int64_t size() const { return n_; }

  // Values [first, first + count) of the header into out.
  void read(std::int64_t first, std::int64_t count, double* out) {
    if (first < 0 || count < 0 || first > n_ - count)
      ha_dump::detail::stop("E-Values outside header \"" + header_ + "\" asked for", termination::prog_err_id);
    if (count == 0) return;
    if (marks_.empty()) {
      std::copy_n(held_.begin() + first, count, out);
      return;
    }
    read_write_error_handler::set_error_info(unit_, header_);
    while (count > 0) {
      if (!(cur_.count > 0 && first >= cur_first_ && first < cur_first_ + cur_.count)) {
        // From the last mark at or before the value, unless the record under the cursor is nearer.
        const auto m = std::upper_bound(marks_.begin(), marks_.end(), first,
                                        [](std::int64_t x, const mark& k) { return x < k.first; }) - 1;
        std::int64_t pos = cur_.next, at = cur_first_ + cur_.count;
        if (cur_.next == 0 || first < cur_first_ || m->first > at) {
          pos = m->pos;
          at = m->first;
        }
        for (;;) {
          cur_ = frame(pos);
          cur_first_ = at;
          if (first < at + cur_.count) break;
          at += cur_.count;
          pos = cur_.next;
        }
      }
      const std::int64_t take = std::min({count, cur_first_ + cur_.count - first, std::int64_t{1} << 14});
      bytes_.resize(static_cast<std::size_t>(4 * take));
      std::size_t got = 0;
      const std::int32_t st =
          vz::io::read_bytes_at(unit_, cur_.pos + 36 + 4 * (first - cur_first_), bytes_.data(), bytes_.size(), &got);
      if (st != 0 || got != bytes_.size()) {
        read_write_error_handler::check_read(routine(), 0, st != 0 ? st : -1, 0, 0, "", unit_);
        stop("E-Header " + in_quotes(header_) + " could not be read");
      }
      for (std::int64_t k = 0; k < take; ++k) {
        const unsigned char* p = bytes_.data() + 4 * k;
        out[k] = integer_ ? static_cast<double>(vz::ha::get_le<std::int32_t>(p))
                          : static_cast<double>(vz::ha::get_le<float>(p));
      }
      out += take;
      first += take;
      count -= take;
    }
  }

 private:
  static constexpr std::int64_t mark_every = 64;
  struct mark {
    std::int64_t pos, first;  // a record's file position and the place of its first value
  };
  struct record {
    std::int64_t pos = 0, next = 0;  // where it starts and where the next record starts
    std::int64_t count = 0, nrec = 0;
  };
  std::string_view routine() const { return integer_ ? "read_Header_2I" : "read_Header_2R"; }
  [[noreturn]] void bad_record(std::string_view message) const {
    read_write_error_handler::report_bad_record(routine(), 0, message, unit_);
    stop("E-Header " + in_quotes(header_) + " could not be read");
  }
  // The frame and counters of the record at pos: its two length fields, its blank prefix, and a
  // count of values (from its row and column ranges) that fills the record exactly.
  record frame(std::int64_t pos) const {
    // The leading length and the counters in one read (fewer bytes where the file ends first).
    unsigned char head[36];
    std::size_t got = 0;
    const std::size_t ahead = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - pos + 1, 0, 36));
    std::int32_t st = vz::io::read_bytes_at(unit_, pos, head, ahead, &got);
    if (st != 0 || got != ahead || got < 4) {
      read_write_error_handler::check_read(routine(), 0, st != 0 ? st : -1, 0, 0, "", unit_);
      stop("E-Header " + in_quotes(header_) + " could not be read");
    }
    const std::int64_t len = vz::ha::get_le<std::int32_t>(head);
    if (len < 0) bad_record(read_write_error_handler::msg_length_mismatch);
    if (len + 4 > size_ - (pos + 4) + 1) {
      read_write_error_handler::check_read(routine(), 0, -1, static_cast<std::int32_t>(len), static_cast<std::int32_t>(len), "",
                                           unit_);
      stop("E-Header " + in_quotes(header_) + " could not be read");
    }
    unsigned char tail[4];
    std::size_t got_tail = 0;
    st = vz::io::read_bytes_at(unit_, pos + 4 + len, tail, 4, &got_tail);
    if (st != 0 || got_tail != 4) {
      read_write_error_handler::check_read(routine(), 0, st != 0 ? st : -1, static_cast<std::int32_t>(len),
                                           static_cast<std::int32_t>(len), "", unit_);
      stop("E-Header " + in_quotes(header_) + " could not be read");
    }
    const std::int64_t len1 = vz::ha::get_le<std::int32_t>(tail);
    if (len < 4) {
      if (len1 == len) bad_record(read_write_error_handler::msg_length_mismatch);
      read_write_error_handler::check_read(routine(), 0, 0, static_cast<std::int32_t>(len), static_cast<std::int32_t>(len1), "",
                                           unit_);
      stop("E-Header " + in_quotes(header_) + " could not be read");
    }
    const std::string_view blanks(reinterpret_cast<const char*>(head + 4), 4);
    if (len1 != len || blanks.find_first_not_of(' ') != std::string_view::npos) {
      read_write_error_handler::check_read(routine(), 0, 0, static_cast<std::int32_t>(len), static_cast<std::int32_t>(len1),
                                           blanks, unit_);
      stop("E-Header " + in_quotes(header_) + " could not be read");
    }
    std::int64_t cnt = -1;
    record r;
    if (len >= 32) {
      const unsigned char* pay = head + 4;
      r.nrec = vz::ha::get_le<std::int32_t>(pay + 4);
      const std::int64_t rows = std::int64_t{vz::ha::get_le<std::int32_t>(pay + 20)} - vz::ha::get_le<std::int32_t>(pay + 16) + 1;
      const std::int64_t cols = std::int64_t{vz::ha::get_le<std::int32_t>(pay + 28)} - vz::ha::get_le<std::int32_t>(pay + 24) + 1;
      const std::int64_t room = (len - 32) / 4;
      if (rows >= 0 && cols >= 0 && (rows == 0 || cols <= room / rows)) cnt = rows * cols;
    }
    if (cnt < 0 || 32 + 4 * cnt != len) bad_record(read_write_error_handler::msg_value_count);
    r.pos = pos;
    r.next = pos + 8 + len;
    r.count = cnt;
    return r;
  }

  std::int32_t unit_ = 0;
  std::string header_;
  std::int64_t n_ = 0, size_ = 0;
  bool integer_ = false;
  std::vector<double> held_;   // a header read whole
  std::vector<mark> marks_;    // a header read from its records
  record cur_;                 // the record under the cursor
  std::int64_t cur_first_ = 0;  // the place of its first value
  std::vector<unsigned char> bytes_;
};

// The components of one variable in a component list (count header and its "L" header): all of
// them, or count entries of the list from place at (from 0); increasing when each entry is at
// least the one before.
struct component_list {
  std::int64_t count = 0;
  bool all = false;
  std::int64_t at = 0;
  bool increasing = true;
};

// Reads a component list over variables of the given sizes and checks each entry of its "L"
// header, which stays open for the tables.
inline std::vector<component_list> component_lists(const reader& f, const std::string& count_header,
                                                   const std::vector<std::int64_t>& sizes, value_header& list) {
  const auto counts = f.integers(count_header);
  const std::string list_header = count_header.substr(0, 3) + "L";
  list.open(f, list_header, false);
  if (counts.size() != sizes.size()) f.bad("its header " + in_quotes(count_header) + " does not have one count per variable");
  std::vector<component_list> r(sizes.size());
  std::int64_t at = 0;
  for (std::size_t v = 0; v < sizes.size(); ++v) {
    const std::int64_t n = counts[v], size = sizes[v];
    if (n < 0 || n > size) f.bad("a count of its header " + in_quotes(count_header) + " is out of range");
    r[v].count = n;
    if (n == size) {
      r[v].all = true;
      continue;
    }
    if (n > list.size() - at)
      f.bad("its header " + in_quotes(list_header) + " lists fewer components than " + in_quotes(count_header) + " counts");
    r[v].at = at;
    at += n;
  }
  // Every entry a whole number, those of a variable its components.
  std::vector<double> piece(std::size_t{1} << 14);
  std::size_t v = 0;
  double before = 0.0;
  for (std::int64_t k = 0; k < list.size(); k += static_cast<std::int64_t>(piece.size())) {
    const std::int64_t m = std::min(list.size() - k, static_cast<std::int64_t>(piece.size()));
    list.read(k, m, piece.data());
    for (std::int64_t i = 0; i < m; ++i) {
      const double x = piece[static_cast<std::size_t>(i)];
      if (!(x >= -2147483648.0 && x <= 2147483647.0) || x != std::floor(x))
        f.bad("its header " + in_quotes(list_header) + " holds a value that is not a whole number");
      const std::int64_t place = k + i;
      while (v < r.size() && (r[v].all || place >= r[v].at + r[v].count)) ++v;
      if (v == r.size() || place < r[v].at) continue;
      if (x < 1 || x > static_cast<double>(sizes[v])) f.bad("a component of its header " + in_quotes(list_header) + " is out of range");
      if (place > r[v].at && x < before) r[v].increasing = false;
      before = x;
    }
  }
  return r;
}

inline std::string fixed_number(double x) {
  char b[40];
  const auto end = std::to_chars(b, b + sizeof b, x, std::chars_format::general, 9).ptr;
  return std::string(b, end);
}

}  // namespace detail

// What a Solution file tells of its reported variables, and the headers of their results, open
// to be read a piece at a time.
struct solution {
  std::string model;
  std::vector<std::string> description;       // the verbal description
  // The method the run was given, by its full name ("johansen", "euler", "midpoint", "gragg",
  // "newton"), as the command line or the Command file recorded on the file give it; empty when
  // the file records neither.
  std::string method;
  std::vector<std::string> subtotals;         // the description of each subtotal or individual solution
  std::vector<std::string> names, labels;
  std::vector<char> status, change, pq;       // c/b; p/c; v/p/q/n/u
  std::vector<std::int64_t> sizes;
  std::vector<std::vector<std::int64_t>> args;  // set numbers (from 1) of each variable's arguments
  std::vector<detail::component_list> exogenous, shocked, retained;
  std::vector<std::int64_t> shock_start, result_start;
  std::vector<char> has_levels;
  std::vector<std::int64_t> level_start;
  std::vector<set_info> sets;
  // The headers read a piece at a time: the lists of exogenous, shocked and retained components,
  // the shocks, the cumulative results, the subtotal results (one header to a group of
  // subtotal_group subtotals) and the levels before and after.
  detail::value_header exogenous_list, shocked_list, retained_list, shocks, cums, before, after;
  std::vector<detail::value_header> subtotal_headers;
  std::int64_t subtotal_group = 1;
};

// True when the indexed file looks like a Solution file (its reported variables and results).
inline bool is_solution_file(std::int32_t unit) {
  for (const char* h : {"VARS", "VNCP", "PCUM", "CUMS"})
    if (!har_files::file_has_header(unit, h)) return false;
  return true;
}

namespace detail {

// The method's full name for the leading letter of a method word ("" for none).
inline std::string method_of_letter(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'j': return "johansen";
    case 'e': return "euler";
    case 'm': return "midpoint";
    case 'g': return "gragg";
    case 'n': return "newton";
    case 'p': return "path";
    default: return {};
  }
}

// The method of a "-meth=" word of a command line (a leading part of one method's name), or "".
inline std::string method_of_command_line(std::string_view line) {
  std::string found;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t from = line.find_first_not_of(' ', at);
    if (from == std::string_view::npos) break;
    const std::size_t to = std::min(line.find(' ', from), line.size());
    const std::string word = lower(line.substr(from, to - from));
    if (word.rfind("-meth=", 0) == 0 && word.size() > 6) {
      const std::string m = method_of_letter(word[6]);
      if (!m.empty() && m.substr(0, word.size() - 6) == word.substr(6)) found = m;
    }
    at = to;
  }
  return found;
}

// The method of the Command file's lines: the value of its "method =" statement (comments, from
// a "!" to the end of the line, left out; "!!" stands for "!"), "gragg" when it has none.
inline std::string method_of_command_file(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k] != '!') {
        text += l[k];
      } else if (k + 1 < l.size() && l[k + 1] == '!') {
        text += '!';
        ++k;
      } else {
        break;
      }
    }
    text += ' ';
  }
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = std::min(text.find(';', from), text.size());
    std::string st = lower(text.substr(from, end - from));
    for (char& c : st)
      if (c == '\t') c = ' ';
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < st.size()) {
      const std::size_t a = st.find_first_not_of(' ', at);
      if (a == std::string::npos) break;
      std::size_t b = a;
      if (st[a] == '=') {
        b = a + 1;
      } else {
        while (b < st.size() && st[b] != ' ' && st[b] != '=') ++b;
      }
      words.push_back(st.substr(a, b - a));
      at = b;
    }
    if (words.size() >= 3 && words[0] == "method" && words[1] == "=") return method_of_letter(words[2][0]);
    from = end + 1;
  }
  return "gragg";
}

}  // namespace detail

// The method the run was given, as the file records its command line and Command file ("" when
// the file records neither).
inline std::string recorded_method(const detail::reader& f) {
  const auto cmdl = f.has("CMDL") ? f.texts("CMDL") : std::vector<std::string>{};
  std::string line;
  for (const auto& l : cmdl) line += l + " ";
  const std::string word = detail::method_of_command_line(line);
  if (!word.empty()) return word;
  if (!f.has("CMDF")) return {};
  return detail::method_of_command_file(f.texts("CMDF"));
}

// The verbal description with its method line naming the method the run was given: a Johansen
// run is one Euler step, and the description that the program writes calls it "euler".
inline std::vector<std::string> described_with_method(const solution& s) {
  std::vector<std::string> r = s.description;
  static constexpr std::string_view lead = "[Solution method is ";
  if (s.method.empty()) return r;
  // The program's own lines follow the user's: the last such line is the program's.
  for (auto it = r.rbegin(); it != r.rend(); ++it) {
    std::string& line = *it;
    if (line.rfind(lead, 0) != 0) continue;
    const std::size_t dot = line.find('.', lead.size());
    if (dot == std::string::npos) continue;
    line = std::string(lead) + s.method + line.substr(dot);
    break;
  }
  return r;
}

// Reads what a Solution file tells of its variables and opens the headers of their results, all
// of which are checked here, so that a fault of the file stops the call before a table is begun.
inline solution read_solution(const detail::reader& f) {
  using detail::in_quotes;
  solution s;
  const auto modl = f.texts("MODL", false);
  if (!modl.empty()) s.model = modl[0];
  s.description = f.texts("VDSC", false);
  s.method = recorded_method(f);
  s.names = f.texts("VARS");
  const std::size_t nv = s.names.size();
  s.sizes = f.integers("VNCP");
  if (s.sizes.size() != nv) f.bad("its headers \"VARS\" and \"VNCP\" differ in length");
  for (const auto n : s.sizes)
    if (n < 0) f.bad("a number of components at header \"VNCP\" is negative");
  auto one_letter = [&](const char* h, char missing) {
    std::vector<char> r(nv, missing);
    const auto t = f.texts(h, false);
    if (!t.empty() && t.size() != nv) f.bad("its header " + in_quotes(h) + " does not have one entry per variable");
    for (std::size_t v = 0; v < t.size(); ++v) r[v] = t[v].empty() ? missing : t[v][0];
    return r;
  };
  s.status = one_letter("VCST", '?');
  s.change = one_letter("VCTP", '?');
  s.pq = one_letter("VPQT", 'u');
  s.labels = f.texts("VCLB", false);
  if (!s.labels.empty() && s.labels.size() != nv) f.bad("its header \"VCLB\" does not have one label per variable");
  s.labels.resize(nv);

  // The sets and their elements.
  const auto set_names = f.texts("STNM");
  const auto set_sizes = f.integers("SSZ ");
  if (set_sizes.size() != set_names.size()) f.bad("its headers \"STNM\" and \"SSZ \" differ in length");
  const auto known = f.texts("ELST", false);
  const auto stel = f.texts("STEL", false);
  const auto elad = f.integers("ELAD", false);
  std::int64_t elements = 0;
  for (std::size_t k = 0; k < set_names.size(); ++k) {
    // A negative size is a size never settled: a set of the post-simulation part of a run that
    // did not do that part. It has no elements here, and no variable can range over it.
    const std::int64_t n = std::max<std::int64_t>(set_sizes[k], 0);
    elements += n;
    if (elements > f.most()) f.bad("the size of set " + in_quotes(set_names[k]) + " is out of range");
    set_info si{set_names[k], {}};
    const bool has_elements = k < known.size() && !known[k].empty() && (known[k][0] == 'k' || known[k][0] == 'K');
    if (has_elements && n > 0) {
      if (k >= elad.size()) f.bad("its header \"ELAD\" does not give where the elements of set " + in_quotes(set_names[k]) + " start");
      const std::int64_t from = elad[k];
      if (from < 1 || from - 1 + n > static_cast<std::int64_t>(stel.size()))
        f.bad("the elements of set " + in_quotes(set_names[k]) + " lie outside header \"STEL\"");
      si.elements.assign(stel.begin() + (from - 1), stel.begin() + (from - 1 + n));
    } else {
      si.elements = detail::numbered(n);
    }
    s.sets.push_back(std::move(si));
  }

  // The arguments of each reported variable.
  const auto nargs = f.integers("VCNA");
  const auto argsets = f.integers("VCAR", false);
  if (nargs.size() != nv) f.bad("its header \"VCNA\" does not have one count per variable");
  std::size_t at = 0;
  s.args.resize(nv);
  for (std::size_t v = 0; v < nv; ++v) {
    if (nargs[v] < 0 || static_cast<std::size_t>(nargs[v]) > argsets.size() - at)
      f.bad("its header \"VCAR\" does not hold the arguments that \"VCNA\" counts");
    std::int64_t product = 1;
    for (std::int64_t k = 0; k < nargs[v]; ++k) {
      const std::int64_t st = argsets[at++];
      if (st < 1 || st > static_cast<std::int64_t>(s.sets.size()))
        f.bad("an argument of variable " + in_quotes(s.names[v]) + " is not a set of the file");
      s.args[v].push_back(st);
      product *= std::max<std::int64_t>(static_cast<std::int64_t>(s.sets[static_cast<std::size_t>(st - 1)].elements.size()), 0);
      if (product > std::numeric_limits<std::int32_t>::max()) break;  // more than a count at "VNCP" can be
    }
    if (product != s.sizes[v])
      f.bad("the sets of variable " + in_quotes(s.names[v]) + " do not have as many elements as it has components");
  }

  // Closure, shocks and results.
  s.exogenous = detail::component_lists(f, "OREX", s.sizes, s.exogenous_list);
  s.shocked = detail::component_lists(f, "SHCK", s.sizes, s.shocked_list);
  s.retained = detail::component_lists(f, "CMND", s.sizes, s.retained_list);
  s.shock_start = f.integers("PSHK");
  s.shocks.open(f, "SHOC", false);
  s.result_start = f.integers("PCUM");
  s.cums.open(f, "CUMS");
  if (s.shock_start.size() != nv || s.result_start.size() != nv)
    f.bad("its headers \"PSHK\" and \"PCUM\" do not have one position per variable");
  for (std::size_t v = 0; v < nv; ++v) {
    auto inside = [&](std::int64_t from, std::int64_t n, std::int64_t held) {
      return n == 0 || (from >= 1 && from - 1 <= held - n);
    };
    if (!inside(s.shock_start[v], s.shocked[v].count, s.shocks.size()))
      f.bad("the shocks of variable " + in_quotes(s.names[v]) + " lie outside header \"SHOC\"");
    if (!inside(s.result_start[v], s.retained[v].count, s.cums.size()))
      f.bad("the results of variable " + in_quotes(s.names[v]) + " lie outside header \"CUMS\"");
  }

  // Subtotals and individual solutions: STLS (how many, and the number of results of each),
  // NS1A (how many to a group of headers dddS).
  if (f.has("STLS")) {
    const auto stls = f.integers("STLS");
    const auto ns1a = f.integers("NS1A");
    if (stls.size() < 2 || ns1a.empty()) f.bad("its headers \"STLS\" and \"NS1A\" are not as a run writes them");
    const std::int64_t count = stls[0], group = ns1a[0];
    if (count < 0 || count > 999 * std::max<std::int64_t>(group, 1) || group < 1 || stls[1] != s.cums.size())
      f.bad("its headers \"STLS\" and \"NS1A\" do not agree with header \"CUMS\"");
    s.subtotals = f.texts("STDS", false);
    s.subtotals.resize(static_cast<std::size_t>(count));
    s.subtotal_group = group;
    for (std::int64_t n = 1; n <= count; ++n) {
      const std::int64_t g = (n - 1) / group + 1, member = (n - 1) % group;
      if (member == 0) {
        char name[16];
        std::snprintf(name, sizeof name, "%03dS", static_cast<int>(g));
        s.subtotal_headers.emplace_back();
        s.subtotal_headers.back().open(f, name);
      }
      if (s.subtotal_headers.back().size() / (member + 1) < s.cums.size())
        f.bad("its subtotal header of subtotal " + std::to_string(n) + " is too short");
    }
  }

  // Levels before and after.
  if (f.has("LVOK")) {
    const auto ok = f.texts("LVOK");
    s.level_start = f.integers("PLEV");
    s.before.open(f, "LEVB");
    s.after.open(f, "LEVA");
    if (ok.size() != nv || s.level_start.size() != nv || s.before.size() != s.after.size())
      f.bad("its levels headers \"LVOK\", \"PLEV\", \"LEVB\" and \"LEVA\" do not agree");
    for (std::size_t v = 0; v < nv; ++v) {
      s.has_levels.push_back(!ok[v].empty() && (ok[v][0] == 'y' || ok[v][0] == 'Y') ? 'y' : 'n');
      if (s.has_levels[v] == 'y' && s.sizes[v] > 0 &&
          (s.level_start[v] < 1 || s.level_start[v] - 1 > s.before.size() - s.sizes[v]))
        f.bad("the levels of variable " + in_quotes(s.names[v]) + " lie outside headers \"LEVB\" and \"LEVA\"");
    }
  } else {
    s.has_levels.assign(nv, 'n');
    s.level_start.assign(nv, 0);
  }
  return s;
}

// "(REG,CROP)" or "" for a variable without arguments.
inline std::string sets_of(const solution& s, std::size_t v) {
  std::string r;
  for (const auto st : s.args[v]) r += (r.empty() ? "(" : ",") + s.sets[static_cast<std::size_t>(st - 1)].name;
  return r.empty() ? r : r + ")";
}

inline std::string closure_of(const solution& s, std::size_t v) {
  const std::int64_t n = s.exogenous[v].count;
  if (n == 0) return "endogenous";
  if (n == s.sizes[v]) return "exogenous";
  return "mixed (" + std::to_string(n) + " of " + std::to_string(s.sizes[v]) + " exogenous)";
}

inline std::string change_of(char c) {
  return c == 'p' ? "%-change" : c == 'c' ? "change" : "?";
}

inline std::string kind_of(char c) {
  switch (c) {
    case 'v': return "value";
    case 'p': return "price";
    case 'q': return "quantity";
    case 'n': return "none";
    default: return "unspecified";
  }
}

// The index of a reported variable (names compared ignoring case), or -1.
inline std::int64_t find_variable(const solution& s, std::string_view name) {
  for (std::size_t v = 0; v < s.names.size(); ++v)
    if (detail::lower(s.names[v]) == detail::lower(name)) return static_cast<std::int64_t>(v);
  return -1;
}

// The list of the reported variables.
inline void list_variables(const solution& s, std::string_view file, sink& out) {
  out.put("Solution file \"" + std::string(file) + "\"" + (s.model.empty() ? "" : ", model \"" + s.model + "\"") + "\n");
  for (const auto& d : described_with_method(s))
    if (!d.empty()) out.put("  " + d + "\n");
  for (std::size_t n = 0; n < s.subtotals.size(); ++n)
    out.put("  subtotal " + std::to_string(n + 1) + ": " + s.subtotals[n] + "\n");
  out.put(std::to_string(s.names.size()) + " variables: name, sets, components, closure, change, type, label\n");
  for (std::size_t v = 0; v < s.names.size(); ++v) {
    std::string line = s.names[v] + sets_of(s, v);
    line.resize(std::max<std::size_t>(line.size() + 1, 28), ' ');
    line += std::to_string(s.sizes[v]) + "  " + closure_of(s, v) + "  " + change_of(s.change[v]) + "  " + kind_of(s.pq[v]);
    if (!s.labels[v].empty() && s.labels[v] != s.names[v]) line += "  \"" + s.labels[v] + "\"";
    out.put(line + "\n");
  }
  out.flush();
}

// The columns of a table, filled a range of components at a time: fill(q, from, to, out) puts
// the values of column q for components from .. to - 1 (from 0, the first set varying fastest)
// into out[0] .. out[to - from - 1], an empty value where there is none.
class column_source {
 public:
  virtual ~column_source() = default;
  virtual void fill(std::size_t q, std::int64_t from, std::int64_t to, std::optional<double>* out) = 0;
};

// The results of one reported variable by element: its title, sets and columns (total,
// subtotals, levels before and after), and its values read from the file's headers as a table
// needs them.
class variable_values final : public column_source {
 public:
  variable_values(solution& s, std::size_t v) : s_(s), v_(v) {
    title.push_back("Variable " + s.names[v] + sets_of(s, v) + ": " + change_of(s.change[v]) + ", " +
                    kind_of(s.pq[v]) + ", " + closure_of(s, v));
    if (!s.labels[v].empty() && s.labels[v] != s.names[v]) title.push_back("  " + s.labels[v]);
    for (const auto st : s.args[v]) sets.push_back(&s.sets[static_cast<std::size_t>(st - 1)]);
    columns.push_back("total");
    for (std::size_t m = 0; m < s.subtotals.size(); ++m) {
      columns.push_back("subtotal " + std::to_string(m + 1));
      title.push_back("  subtotal " + std::to_string(m + 1) + ": " + s.subtotals[m]);
    }
    if (s.has_levels[v] == 'y') {
      columns.push_back("level before");
      columns.push_back("level after");
    }
    exogenous_ = cursor{&s.exogenous[v], &s.exogenous_list, nullptr, 0};
    shocked_ = cursor{&s.shocked[v], &s.shocked_list, &s.shocks, s.shock_start[v] - 1};
    retained_ = cursor{&s.retained[v], &s.retained_list, &s.cums, s.result_start[v] - 1};
    for (std::size_t m = 0; m < s.subtotals.size(); ++m) {
      const auto group = static_cast<std::size_t>(s.subtotal_group);
      subtotal_.push_back(cursor{&s.retained[v], &s.retained_list, &s.subtotal_headers[m / group],
                                 static_cast<std::int64_t>(m % group) * s.cums.size() + s.result_start[v] - 1});
    }
  }
  std::vector<std::string> title;        // lines printed above the table (not in the CSV)
  std::vector<const set_info*> sets;
  std::vector<std::string> columns;
  std::int64_t rows() const { return s_.sizes[v_]; }

  void fill(std::size_t q, std::int64_t from, std::int64_t to, std::optional<double>* out) override {
    std::fill(out, out + (to - from), std::nullopt);
    if (q == 0) {
      // An exogenous component's total is its shock, 0 when not shocked; the others their result.
      apply(exogenous_, from, to, out);
      apply(shocked_, from, to, out);
      apply(retained_, from, to, out);
    } else if (q <= subtotal_.size()) {
      apply(subtotal_[q - 1], from, to, out);
    } else {
      detail::value_header& h = q == subtotal_.size() + 1 ? s_.before : s_.after;
      piece_.resize(static_cast<std::size_t>(to - from));
      h.read(s_.level_start[v_] - 1 + from, to - from, piece_.data());
      std::copy(piece_.begin(), piece_.end(), out);
    }
  }

 private:
  // A component list of the variable with the header of its values (none: the value is 0),
  // whose entry k goes with value base + k, and how far the list has been taken.
  struct cursor {
    const detail::component_list* list = nullptr;
    detail::value_header* entries = nullptr;
    detail::value_header* values = nullptr;
    std::int64_t base = 0;
    std::int64_t next = 0;     // the first entry not yet taken
    std::int64_t last_to = 0;  // the end of the range asked for last
  };
  // Puts the values of the list's components from .. to - 1 into out, in the list's order (a
  // component listed twice takes its last value). An increasing list is taken on from where the
  // range before it ended; any other list is read from its start for every range.
  void apply(cursor& c, std::int64_t from, std::int64_t to, std::optional<double>* out) {
    const detail::component_list& l = *c.list;
    if (l.count == 0) return;
    if (l.all) {
      if (c.values == nullptr) {
        std::fill(out, out + (to - from), 0.0);
        return;
      }
      piece_.resize(static_cast<std::size_t>(to - from));
      c.values->read(c.base + from, to - from, piece_.data());
      std::copy(piece_.begin(), piece_.end(), out);
      return;
    }
    if (!l.increasing || from < c.last_to) c.next = 0;
    c.last_to = to;
    constexpr std::int64_t step = std::int64_t{1} << 14;
    entries_.resize(static_cast<std::size_t>(step));
    for (std::int64_t k = c.next; k < l.count; k += step) {
      const std::int64_t m = std::min(step, l.count - k);
      c.entries->read(l.at + k, m, entries_.data());
      // The entries of the range: for an increasing list one run of them, after which it ends.
      std::int64_t i0 = 0, i1 = m;
      bool ended = false;
      if (l.increasing) {
        while (i0 < m && entries_[static_cast<std::size_t>(i0)] - 1 < static_cast<double>(from)) ++i0;
        i1 = i0;
        while (i1 < m && entries_[static_cast<std::size_t>(i1)] - 1 < static_cast<double>(to)) ++i1;
        ended = i1 < m;
        c.next = k + i1;
      }
      if (i1 > i0 && c.values != nullptr) {
        piece_.resize(static_cast<std::size_t>(i1 - i0));
        c.values->read(c.base + k + i0, i1 - i0, piece_.data());
      }
      for (std::int64_t i = i0; i < i1; ++i) {
        const auto comp = static_cast<std::int64_t>(entries_[static_cast<std::size_t>(i)]) - 1;
        if (comp < from || comp >= to) continue;
        out[comp - from] = c.values == nullptr ? 0.0 : piece_[static_cast<std::size_t>(i - i0)];
      }
      if (ended) return;
    }
  }

  solution& s_;
  std::size_t v_;
  cursor exogenous_, shocked_, retained_;
  std::vector<cursor> subtotal_;
  std::vector<double> entries_, piece_;
};

// A header of a data file: its dimensions, the sets the file records for it (element numbers for
// dimensions without a set) and its values.
struct data_header {
  std::string name, long_name;
  std::vector<set_info> sets;
  std::vector<double> values;
};

namespace detail {

// The sets recorded for a header (empty when the file records none, or records them in a way
// that does not fit the dimensions).
inline std::vector<set_info> recorded_sets(std::int32_t unit, const std::string& header,
                                           const std::vector<std::int32_t>& dims, std::string& long_name) {
  using header_index_types::header_index;
  using header_info_types::header_info;
  std::vector<set_info> r;
  header_index* h = nullptr;
  har_files::get_header_index(unit, header, h, false);
  header_info* d = header_index_types::subheader(h, "DATA");
  if (d != nullptr) {
    long_name = ha_dump::detail::long_name(h, d);
    for (const auto& f : d->friends_list) {
      header_info* fr = header_index_types::subheader(h, f);
      if (ha_dump::detail::has_role(fr, "SetElStruc")) {
        const auto s = header_info_types::all_strings(fr);
        r.clear();
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
          const std::size_t j = k / 2;
          const std::int64_t dim = j < dims.size() ? dims[j] : 1;
          header_info* el = header_index_types::subheader(h, s[k + 1]);
          set_info si{std::string(vz::trim_right(s[k])), {}};
          if (ha_dump::detail::has_role(el, "ElementSet")) {
            for (const auto& e : header_info_types::all_strings(el)) si.elements.emplace_back(trimmed(e));
          } else if (ha_dump::detail::has_role(el, "ElementInd")) {
            si.elements.push_back(trimmed(header_info_types::first_string(el)));
          }
          header_info_types::header_info_release(el);
          if (static_cast<std::int64_t>(si.elements.size()) != dim) si.elements = numbered(dim);
          r.push_back(std::move(si));
        }
      }
      header_info_types::header_info_release(fr);
    }
  }
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
  // Dimensions beyond the recorded sets must be of size 1.
  for (std::size_t j = r.size(); j < dims.size(); ++j)
    if (dims[j] != 1) r.clear();
  if (r.size() > dims.size()) r.clear();
  return r;
}

}  // namespace detail

inline data_header read_data_header(const detail::reader& f, const std::string& header) {
  if (!f.has(header)) detail::stop("E-No header " + detail::in_quotes(header) + " on " + detail::in_quotes(f.file()));
  data_header d;
  d.name = header;
  detail::header_values v = f.values(header);
  if (v.type == 'c')
    detail::stop("E-Header " + detail::in_quotes(header) + " of " + detail::in_quotes(f.file()) +
                 " holds texts; ha_dump prints them");
  if (v.type == ' ') detail::stop("E-Header " + detail::in_quotes(header) + " of " + detail::in_quotes(f.file()) + " holds no values");
  d.sets = detail::recorded_sets(f.unit(), header, v.dims, d.long_name);
  if (d.sets.empty()) {
    std::size_t used = v.dims.size();
    while (used > 0 && v.dims[used - 1] == 1) --used;
    for (std::size_t j = 0; j < used; ++j) d.sets.push_back({"dim" + std::to_string(j + 1), detail::numbered(v.dims[j])});
  }
  d.values = std::move(v.numbers);
  return d;
}

inline table data_table(const data_header& d, std::string_view file) {
  table t;
  t.title.push_back("Header " + d.name + " of \"" + std::string(file) + "\"" +
                    (d.long_name.empty() ? "" : ": " + d.long_name));
  t.sets = d.sets;
  t.columns.push_back(d.name);
  t.values.emplace_back(d.values.begin(), d.values.end());
  return t;
}

// The same header of a base and an updated file side by side, with the change and the
// percentage change (empty where the base value is 0).
inline table side_by_side(const data_header& base, std::string_view base_file, const data_header& upd,
                          std::string_view upd_file) {
  bool same = base.sets.size() == upd.sets.size() && base.values.size() == upd.values.size();
  for (std::size_t j = 0; same && j < base.sets.size(); ++j)
    same = base.sets[j].elements.size() == upd.sets[j].elements.size();
  if (!same)
    detail::stop("E-Header " + detail::in_quotes(base.name) + " has other dimensions on " + detail::in_quotes(upd_file) +
                 " than on " + detail::in_quotes(base_file));
  table t;
  t.title.push_back("Header " + base.name + (base.long_name.empty() ? "" : ": " + base.long_name));
  t.title.push_back("  base: \"" + std::string(base_file) + "\", updated: \"" + std::string(upd_file) + "\"");
  t.sets = base.sets;
  t.columns = {"base", "updated", "change", "% change"};
  t.values.assign(4, std::vector<std::optional<double>>(base.values.size()));
  for (std::size_t c = 0; c < base.values.size(); ++c) {
    const double b = base.values[c], u = upd.values[c];
    t.values[0][c] = b;
    t.values[1][c] = u;
    t.values[2][c] = u - b;
    if (b != 0.0) t.values[3][c] = 100.0 * (u - b) / b;
  }
  return t;
}

namespace detail {

// A value of a text table as "%.7g" writes it ("-" for none).
inline std::string cell(const std::optional<double>& x) {
  if (!x) return "-";
  char b[40];
  if (std::isfinite(*x)) return std::string(b, std::to_chars(b, b + sizeof b, *x, std::chars_format::general, 7).ptr);
  std::snprintf(b, sizeof b, "%.7g", *x);
  return b;
}

inline std::string csv_field(std::string_view s) {
  if (s.find_first_of(",\"\n\r") == std::string_view::npos && (s.empty() || (s.front() != ' ' && s.back() != ' ')))
    return std::string(s);
  std::string r = "\"";
  for (const char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// Columns of texts, each as wide as its widest entry; the first left-adjusted, the rest right.
inline void put_grid(const std::vector<std::vector<std::string>>& rows, sink& out) {
  std::vector<std::size_t> width;
  for (const auto& r : rows)
    for (std::size_t j = 0; j < r.size(); ++j) {
      if (width.size() <= j) width.push_back(0);
      width[j] = std::max(width[j], r[j].size());
    }
  std::string line;
  for (const auto& r : rows) {
    line.clear();
    for (std::size_t j = 0; j < r.size(); ++j) {
      const std::size_t pad = width[j] - r[j].size();
      if (j == 0) {
        line += r[j];
        line.append(pad, ' ');
      } else {
        line.append(2 + pad, ' ');
        line += r[j];
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    out.put(line);
  }
}

}  // namespace detail

namespace detail {

// A table as a writer sees it: title lines, sets, columns, the source of its values, its rows.
struct table_parts {
  const std::vector<std::string>& title;
  std::vector<const set_info*> sets;
  const std::vector<std::string>& columns;
  column_source& values;
  std::int64_t rows;
};

// The values a table holds.
class held_columns final : public column_source {
 public:
  explicit held_columns(const table& t) : t_(t) {}
  void fill(std::size_t q, std::int64_t from, std::int64_t to, std::optional<double>* out) override {
    std::copy(t_.values[q].begin() + from, t_.values[q].begin() + to, out);
  }

 private:
  const table& t_;
};

inline table_parts parts_of(const table& t, held_columns& values) {
  table_parts p{t.title, {}, t.columns, values, t.rows()};
  for (const auto& s : t.sets) p.sets.push_back(&s);
  return p;
}
inline table_parts parts_of(variable_values& v) { return {v.title, v.sets, v.columns, v, v.rows()}; }

// Components of a CSV window: about a million values, whatever the number of columns.
inline std::int64_t csv_window(std::size_t columns) {
  return std::max<std::int64_t>(1, (std::int64_t{1} << 20) / static_cast<std::int64_t>(columns + 1));
}

// The elements of each set as CSV fields.
inline std::vector<std::vector<std::string>> csv_elements(const std::vector<const set_info*>& sets) {
  std::vector<std::vector<std::string>> r;
  for (const auto* s : sets) {
    r.emplace_back();
    for (const auto& e : s->elements) r.back().push_back(csv_field(e));
  }
  return r;
}

// The table as text: with at most one set, one row per element and a column per quantity; with
// two or more sets, a matrix of each quantity with the elements of the first set as rows and
// those of the second as columns, one matrix for each element of the other sets. A matrix is
// held while it is written (with at most one set, the whole table).
inline void put_text(const table_parts& t, sink& out) {
  auto title = [&] {
    for (const auto& line : t.title) out.put(line + "\n");
  };
  const std::int64_t n = t.rows;
  if (t.sets.size() <= 1) {
    std::vector<std::vector<std::optional<double>>> values(t.columns.size(), std::vector<std::optional<double>>(static_cast<std::size_t>(n)));
    for (std::size_t q = 0; q < values.size(); ++q) t.values.fill(q, 0, n, values[q].data());
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> head{t.sets.empty() ? std::string() : t.sets[0]->name};
    head.insert(head.end(), t.columns.begin(), t.columns.end());
    rows.push_back(head);
    for (std::int64_t c = 0; c < n; ++c) {
      std::vector<std::string> r{t.sets.empty() ? std::string() : t.sets[0]->elements[static_cast<std::size_t>(c)]};
      for (const auto& col : values) r.push_back(cell(col[static_cast<std::size_t>(c)]));
      rows.push_back(std::move(r));
    }
    title();  // after what the table holds is made, so that a lack of memory stops it unwritten
    put_grid(rows, out);
    out.flush();
    return;
  }
  const auto& rs = t.sets[0]->elements;
  const auto& cs = t.sets[1]->elements;
  const std::int64_t block = static_cast<std::int64_t>(rs.size() * cs.size());
  const std::int64_t blocks = block == 0 ? 0 : n / block;
  std::vector<std::optional<double>> values(static_cast<std::size_t>(block));
  title();
  for (std::size_t q = 0; q < t.columns.size(); ++q) {
    for (std::int64_t b = 0; b < blocks; ++b) {
      std::string where;
      std::int64_t rest = b;
      for (std::size_t j = 2; j < t.sets.size(); ++j) {
        const auto e = static_cast<std::int64_t>(t.sets[j]->elements.size());
        where += ", " + t.sets[j]->name + "=" + t.sets[j]->elements[static_cast<std::size_t>(rest % e)];
        rest /= e;
      }
      t.values.fill(q, b * block, (b + 1) * block, values.data());
      out.put("\n" + t.columns[q] + where + " (rows " + t.sets[0]->name + ", columns " + t.sets[1]->name + "):\n");
      std::vector<std::vector<std::string>> rows;
      std::vector<std::string> head{t.sets[0]->name};
      head.insert(head.end(), cs.begin(), cs.end());
      rows.push_back(head);
      for (std::size_t i = 0; i < rs.size(); ++i) {
        std::vector<std::string> r{rs[i]};
        for (std::size_t j = 0; j < cs.size(); ++j) r.push_back(cell(values[i + j * rs.size()]));
        rows.push_back(std::move(r));
      }
      put_grid(rows, out);
    }
  }
  out.flush();
}

// The table as CSV, a window of components at a time: a header line of the set names (a
// repeated set name gets "_2", "_3", ...) and the column names, then one line per component: its
// elements, then its values ("%.9g", empty where there is none).
inline void put_csv(const table_parts& t, sink& out) {
  std::vector<std::string> head;
  for (std::size_t j = 0; j < t.sets.size(); ++j) {
    std::string name = t.sets[j]->name.empty() ? "dim" + std::to_string(j + 1) : t.sets[j]->name;
    const auto same = std::count_if(t.sets.begin(), t.sets.begin() + static_cast<std::ptrdiff_t>(j),
                                    [&](const set_info* s) { return s->name == t.sets[j]->name; });
    if (same > 0) name += "_" + std::to_string(same + 1);
    head.push_back(name);
  }
  head.insert(head.end(), t.columns.begin(), t.columns.end());
  std::string line;
  for (std::size_t j = 0; j < head.size(); ++j) line += (j ? "," : "") + csv_field(head[j]);
  out.put(line + "\n");
  const auto elements = csv_elements(t.sets);
  const std::int64_t n = t.rows, window = csv_window(t.columns.size());
  std::vector<std::vector<std::optional<double>>> values(
      t.columns.size(), std::vector<std::optional<double>>(static_cast<std::size_t>(std::min(n, window))));
  for (std::int64_t from = 0; from < n; from += window) {
    const std::int64_t to = std::min(n, from + window);
    for (std::size_t q = 0; q < values.size(); ++q) t.values.fill(q, from, to, values[q].data());
    for (std::int64_t c = from; c < to; ++c) {
      line.clear();
      std::int64_t rest = c;
      for (std::size_t j = 0; j < elements.size(); ++j) {
        const auto e = static_cast<std::int64_t>(elements[j].size());
        if (j) line += ',';
        line += elements[j][static_cast<std::size_t>(rest % e)];
        rest /= e;
      }
      for (std::size_t q = 0; q < values.size(); ++q) {
        if (!t.sets.empty() || q > 0) line += ',';
        const auto& x = values[q][static_cast<std::size_t>(c - from)];
        if (x) line += fixed_number(*x);
      }
      line += '\n';
      out.put(line);
    }
  }
  out.flush();
}

}  // namespace detail

inline void put_text(const table& t, sink& out) {
  detail::held_columns values(t);
  detail::put_text(detail::parts_of(t, values), out);
}
inline void put_csv(const table& t, sink& out) {
  detail::held_columns values(t);
  detail::put_csv(detail::parts_of(t, values), out);
}
inline void put_text(variable_values& v, sink& out) { detail::put_text(detail::parts_of(v), out); }
inline void put_csv(variable_values& v, sink& out) { detail::put_csv(detail::parts_of(v), out); }

// Several reported variables as one tidy CSV: a header line, then one line per component of each
// variable in turn (its first set varying fastest): the variable's name, the set and the element of
// each argument position (empty beyond the variable's arguments), the total, each subtotal, and the
// levels before and after when any of the variables has them (empty for one that has none).
inline void put_tidy_csv(solution& s, const std::vector<std::size_t>& vars, sink& out) {
  std::size_t positions = 0;
  bool levels = false;
  for (const auto v : vars) {
    positions = std::max(positions, s.args[v].size());
    levels = levels || s.has_levels[v] == 'y';
  }
  std::string line = "variable";
  for (std::size_t k = 1; k <= positions; ++k) line += ",set " + std::to_string(k) + ",element " + std::to_string(k);
  line += ",total";
  for (std::size_t m = 1; m <= s.subtotals.size(); ++m) line += ",subtotal " + std::to_string(m);
  if (levels) line += ",level before,level after";
  out.put(line + "\n");
  const std::size_t results = 1 + s.subtotals.size();  // total and subtotals: the first columns
  const std::size_t held = levels ? results + 2 : results;
  for (const auto v : vars) {
    variable_values t(s, v);
    const std::string name = detail::csv_field(s.names[v]);
    const auto elements = detail::csv_elements(t.sets);
    std::vector<std::string> set_names;
    for (const auto* st : t.sets) set_names.push_back(detail::csv_field(st->name));
    const std::int64_t n = t.rows(), window = detail::csv_window(held);
    std::vector<std::vector<std::optional<double>>> values(
        t.columns.size(), std::vector<std::optional<double>>(static_cast<std::size_t>(std::min(n, window))));
    for (std::int64_t from = 0; from < n; from += window) {
      const std::int64_t to = std::min(n, from + window);
      for (std::size_t q = 0; q < values.size(); ++q) t.fill(q, from, to, values[q].data());
      for (std::int64_t c = from; c < to; ++c) {
        line = name;
        std::int64_t rest = c;
        for (std::size_t k = 0; k < positions; ++k) {
          if (k >= elements.size()) {
            line += ",,";
            continue;
          }
          const auto e = static_cast<std::int64_t>(elements[k].size());
          line += ',';
          line += set_names[k];
          line += ',';
          line += elements[k][static_cast<std::size_t>(rest % e)];
          rest /= e;
        }
        for (std::size_t q = 0; q < held; ++q) {
          line += ',';
          if (q >= values.size()) continue;
          const auto& x = values[q][static_cast<std::size_t>(c - from)];
          if (x) line += detail::fixed_number(*x);
        }
        line += '\n';
        out.put(line);
      }
    }
  }
  out.flush();
}

}  // namespace vz::ha_table
