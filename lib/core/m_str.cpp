#include "core/m_str.hpp"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

#include "core/fortran_format.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace m_str {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  std::size_t e = s.size();
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// The format of a numeric constructor: at most 20 characters; enclosing parentheses and
// blanks change nothing.
std::string_view format_text(std::string_view fmt, std::optional<std::string_view> fmt2) {
  std::string_view f = fmt2 ? *fmt2 : fmt;
  f = trim_blanks(f.substr(0, 20));
  while (f.size() >= 2 && f.front() == '(' && f.back() == ')') f = trim_blanks(f.substr(1, f.size() - 2));
  return f;
}

str numeric_text(const std::string& edited) { return str(trim_blanks(edited)); }

}  // namespace

std::ostream& operator<<(std::ostream& os, const str& s) { return os << s.view(); }

void mstr_error_stop(std::string_view message) {
  std::string text = " \n %%INTERNAL ERROR FROM m_str%%\n ";
  text += message;
  text += "\n \n Backtrace for this error\n";
  vz::os::write_terminal(text);
  void* frames[64];
  const int n = backtrace(frames, 64);
  if (char** names = backtrace_symbols(frames, n)) {
    for (int i = 0; i < n; ++i) {
      std::string line = names[i];
      line += '\n';
      vz::os::write_error(line);
    }
    std::free(names);
  }
  vz::os::write_terminal(" \n");
  vz::process_exit(1);
}

// ---- Construction.

str str_from_line_char(std::string_view text) { return str(text); }
str str_from_str(const str& s) { return str(s); }

str str_from_int(std::int32_t v, std::optional<std::string_view> fmt,
                 std::optional<std::string_view> fmt2) {
  if (!fmt && fmt2) mstr_error_stop("NYI");
  int w = 0, m = 0;
  if (fmt) {
    const std::string_view f = *fmt;
    if (f.empty() || (f[0] != 'I' && f[0] != 'i')) mstr_error_stop("format needs integer str_from_int");
    if (f.size() > 1) {
      std::size_t p = 1;
      auto read = [&](int& n) {
        while (p < f.size() && is_digit(f[p])) {
          n = n * 10 + (f[p] - '0');
          if (n > 30) mstr_error_stop("Bad format");  // the field has 30 positions
          ++p;
        }
      };
      read(w);
      ++p;  // the separator, whatever it is
      read(m);
      if (p + 1 < f.size()) mstr_error_stop("Bad format");
    }
    if (w > 0 && m > w) mstr_error_stop("BAD format");
  }
  // Work field of positions 1..30 (index 0 is room for a sign before 30 digits).
  char field[31];
  std::fill(std::begin(field), std::end(field), ' ');
  for (int i = 31 - m; i <= 30; ++i) field[i] = '0';
  std::uint32_t mag = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  int pos = 30;
  do {
    field[pos--] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  const int p = std::min(pos + 1, 31 - m);
  const int ndigits = 31 - p;
  if (w > 0 && (ndigits > w || (v < 0 && ndigits + 1 > w))) mstr_error_stop("too short for int");
  int begin = p;
  if (v < 0) field[--begin] = '-';
  if (w > 0) begin = std::min(begin, 31 - w);
  return str(std::string_view(field + begin, static_cast<std::size_t>(31 - begin)));
}

str str_from_int8(std::int64_t v, std::string_view fmt, std::optional<std::string_view> fmt2) {
  return numeric_text(vz::fmt::edit_int(v, format_text(fmt, fmt2)));
}

str str_from_re(float v, std::string_view fmt, std::optional<std::string_view> fmt2) {
  return numeric_text(vz::fmt::edit_real(static_cast<double>(v), format_text(fmt, fmt2)));
}

str str_from_re8(double v, std::string_view fmt, std::optional<std::string_view> fmt2) {
  return numeric_text(vz::fmt::edit_real(v, format_text(fmt, fmt2)));
}

str str_from_bool(bool b) { return str(b ? "True" : "False"); }

// ---- Operators.

str concat_str_str(const str& a, const str& b) {
  if (!a.initialised()) mstr_error_stop("first entry on string concatination not initialized");
  if (!b.initialised()) mstr_error_stop("second entry on string concatination not initialized");
  std::string r;
  r.reserve(a.chars().size() + b.chars().size());
  r += a.chars();
  r += b.chars();
  return str(std::move(r));
}
str concat_str_char(const str& a, std::string_view b) { return concat_str_str(a, str(b)); }
str concat_char_str(std::string_view a, const str& b) { return concat_str_str(str(a), b); }
str operator+(const str& a, const str& b) { return concat_str_str(a, b); }

bool equals(const str& a, const str& b) {
  const std::string& x = a.chars();
  const std::string& y = b.chars();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const auto cx = static_cast<unsigned char>(x[i]);
    const auto cy = static_cast<unsigned char>(y[i]);
    if (cx != cy && lower_map[cx] != lower_map[cy]) return false;
  }
  return true;
}
bool equals_str_char(const str& a, std::string_view b) { return equals(a, str(b)); }
bool equals_char_str(std::string_view a, const str& b) { return equals(str(a), b); }
bool nequals(const str& a, const str& b) { return !equals(a, b); }
bool nequals_str_char(const str& a, std::string_view b) { return !equals_str_char(a, b); }
bool nequals_char_str(std::string_view a, const str& b) { return !equals_char_str(a, b); }
bool operator==(const str& a, const str& b) { return equals(a, b); }
bool operator!=(const str& a, const str& b) { return !equals(a, b); }

bool lesser(const str& a, const str& b) {
  // std::string compares its characters as unsigned bytes (char_traits<char>::compare uses
  // memcmp semantics), and a prefix is the lesser.
  return a.chars().compare(b.chars()) < 0;
}
bool lesser_eq(const str& a, const str& b) { return a.chars().compare(b.chars()) <= 0; }
bool greater(const str& a, const str& b) { return !lesser_eq(a, b); }
bool greater_eq(const str& a, const str& b) { return !lesser(a, b); }
bool operator<(const str& a, const str& b) { return lesser(a, b); }
bool operator<=(const str& a, const str& b) { return lesser_eq(a, b); }
bool operator>(const str& a, const str& b) { return greater(a, b); }
bool operator>=(const str& a, const str& b) { return greater_eq(a, b); }

str repeat_str_int(const str& s, std::int32_t count) {
  std::string r;
  if (count > 0 && !s.chars().empty()) {
    r.reserve(s.chars().size() * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) r += s.chars();
  }
  return str(std::move(r));
}
str repeat_int_str(std::int32_t count, const str& s) { return repeat_str_int(s, count); }
str operator*(const str& s, std::int32_t count) { return repeat_str_int(s, count); }
str operator*(std::int32_t count, const str& s) { return repeat_str_int(s, count); }

// ---- Assignment forms.

void str_to_str(str& target, const str& source) { target = source; }
void char_to_str(str& target, std::string_view text) { target = str(text); }

void str_to_char(std::span<char> target, const str& source) {
  std::fill(target.begin(), target.end(), ' ');
  const std::size_t n = std::min(target.size(), source.chars().size());
  std::copy_n(source.chars().data(), n, target.data());
}

void str_vec_to_str(str& target, std::span<const str> parts) {
  std::string all;
  for (const auto& p : parts) all += p.chars();
  target = str(std::move(all));
}

void str_to_str_vec(std::span<str> target, const str& source) {
  for (auto& t : target) t = source;
}
void char_to_str_vec(std::span<str> target, std::string_view text) {
  str_to_str_vec(target, str(text));
}

// ---- Queries and derived strings.

std::int32_t ilen(const str& s) { return s.length(); }
std::int32_t ilen_trim(const str& s) { return static_cast<std::int32_t>(vz::trim_right(s.view()).size()); }
std::int32_t ilen_str_vec(std::span<const str> v) {
  std::int32_t n = 0;
  for (const auto& s : v) n += s.length();
  return n;
}
std::string s2c(const str& s) { return s.chars(); }
str str_trim(const str& s) { return str(vz::trim_right(s.view())); }

str slice(const str& s, std::int32_t istart, std::optional<std::int32_t> iend, std::int32_t stride) {
  if (stride == 0) return str("");
  const std::int64_t last = iend ? *iend : s.length();
  const std::int64_t count = std::max<std::int64_t>((last - istart + stride) / stride, 0);
  std::string r(static_cast<std::size_t>(count), ' ');
  std::int64_t pos = istart;
  for (std::int64_t k = 0; k < count; ++k, pos += stride)
    if (pos >= 1 && pos <= s.length()) r[static_cast<std::size_t>(k)] = s.chars()[static_cast<std::size_t>(pos - 1)];
  return str(std::move(r));
}

namespace {
str mapped(const str& s, const std::array<unsigned char, 256>& map) {
  std::string r = s.chars();
  for (auto& c : r) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  return str(std::move(r));
}
}  // namespace
str lower(const str& s) { return mapped(s, lower_map); }
str upper(const str& s) { return mapped(s, upper_map); }

void unquote_string(const str& in, str& out) {
  str_destroy(out);
  const std::string& c = in.chars();
  if (c.empty()) return;
  const char q = c.front();
  if (q != '"' && q != '\'') {
    out = in;
    return;
  }
  if (c.back() != q) return;
  out = c.size() == 1 ? str("") : str(std::string_view(c).substr(1, c.size() - 2));
}

// ---- Searching.

void init_bmh_table_forward(bmh_table& table, std::string_view pattern) {
  const auto n = static_cast<std::int32_t>(pattern.size());
  table.fill(n);
  for (std::int32_t i = 1; i <= n - 1; ++i) table[static_cast<unsigned char>(pattern[i - 1])] = n - i;
}

void init_bmh_table_backward(bmh_table& table, std::string_view pattern) {
  const auto n = static_cast<std::int32_t>(pattern.size());
  table.fill(n);
  for (std::int32_t i = n; i >= 2; --i) table[static_cast<unsigned char>(pattern[i - 1])] = i - 1;
}

namespace {

// Characters 1-based: at(s, k) is character k.
inline unsigned char at(std::string_view s, std::int64_t k) {
  return static_cast<unsigned char>(s[static_cast<std::size_t>(k - 1)]);
}

std::int32_t search_forward(std::string_view s, std::string_view p, std::int32_t start) {
  const std::int64_t n = static_cast<std::int64_t>(p.size());
  const std::int64_t len = static_cast<std::int64_t>(s.size());
  std::int64_t k = std::max<std::int64_t>(n, std::int64_t{start} + n - 1);
  if (len < k) return 0;
  if (n == 0) return std::max(start, 1);
  bmh_table shift;
  init_bmh_table_forward(shift, p);
  while (k <= len) {
    std::int64_t i = k, j = n;
    while (j >= 1 && at(s, i) == at(p, j)) {
      --i;
      --j;
    }
    if (j == 0) return static_cast<std::int32_t>(k - n + 1);
    k += shift[at(s, k)];
  }
  return -1;
}

std::int32_t search_backward(std::string_view s, std::string_view p, std::int32_t start) {
  const std::int64_t n = static_cast<std::int64_t>(p.size());
  const std::int64_t len = static_cast<std::int64_t>(s.size());
  std::int64_t k = std::min<std::int64_t>(len - n + 1, start);
  if (k < 1) return -1;
  if (n == 0) return static_cast<std::int32_t>(k);
  bmh_table shift;
  init_bmh_table_backward(shift, p);
  while (k >= 1) {
    std::int64_t j = 1;
    while (j <= n && at(s, k + j - 1) == at(p, j)) ++j;
    if (j > n) return static_cast<std::int32_t>(k);
    k -= shift[at(s, k)];
  }
  return -1;
}

}  // namespace

std::int32_t lindex_str(const str& s, const str& pattern, std::int32_t start, bool) {
  if (std::int64_t{s.length()} < std::int64_t{start} + pattern.length() - 1) return -1;
  return search_forward(s.view(), pattern.view(), start);
}
std::int32_t lindex_char(const str& s, std::string_view pattern, std::int32_t start, bool ic) {
  return lindex_str(s, str(pattern), start, ic);
}

std::int32_t rindex_str(const str& s, const str& pattern, std::optional<std::int32_t> start, bool) {
  const std::int32_t st = start ? *start : s.length();
  if (st < pattern.length()) return -1;
  return search_backward(s.view(), pattern.view(), st);
}
std::int32_t rindex_char(const str& s, std::string_view pattern, std::optional<std::int32_t> start,
                         bool ic) {
  return rindex_str(s, str(pattern), start, ic);
}

std::int64_t joaat_hash_str(const str& s) {
  std::uint32_t h = 0;
  for (const char c : s.chars()) h = joaat_step(h, lower_map[static_cast<unsigned char>(c)]);
  return static_cast<std::int64_t>(joaat_finish(h));
}

// ---- Life cycle and sharing.

void str_destroy(str& s) {
  s.raw().clear();
  s.raw().shrink_to_fit();
  s.set_initialised(false);
}

void str_retain(str*& r1, str* r2) {
  // The new holder is counted before the old one is let go, so that retaining the object a
  // reference already holds cannot free it.
  if (r2 != nullptr) r2->set_ref_count(r2->ref_count() + 1);
  str_release(r1);
  r1 = r2;
}

void str_release(str*& r) {
  if (r == nullptr) return;
  if (r->ref_count() <= 1) {
    delete r;
    r = nullptr;
    return;
  }
  r->set_ref_count(r->ref_count() - 1);
}

}  // namespace m_str
