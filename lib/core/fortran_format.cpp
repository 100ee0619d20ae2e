#include "core/fortran_format.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "core/termination.hpp"

namespace vz::fmt {

namespace {

// Widths and digit counts above this are refused by the parser; every buffer below is sized
// for them (a double has at most 309 integer digits).
constexpr std::int32_t max_width = 1000;
constexpr std::int32_t max_digits = 400;
constexpr std::size_t buf_size = 2 * max_width + 64;

// ---------------------------------------------------------------------------------------------
// Descriptor parsing

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads an unsigned number at p; false when there is none or it is absurdly large.
bool take_number(const std::string& s, std::size_t& p, std::int32_t& out) {
  if (p >= s.size() || !is_digit(s[p])) return false;
  std::int64_t v = 0;
  while (p < s.size() && is_digit(s[p])) {
    v = v * 10 + (s[p] - '0');
    if (v > max_width) return false;
    ++p;
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Exact decimal digits of a non-negative finite double

// value = 0.dig[0..n) * 10^pt; n == 0 means the value is (or rounded to) zero.
struct decimal {
  char dig[buf_size];
  std::int32_t n = 0;
  std::int32_t pt = 0;
  char at(std::int32_t i) const { return (i >= 0 && i < n) ? dig[i] : '0'; }
};

// Rounds a > 0 to nsig >= 1 significant digits.
void sig_digits(double a, std::int32_t nsig, decimal& out) {
  char buf[buf_size];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, nsig - 1);
  const char* p = buf;
  out.n = 0;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (is_digit(*p)) out.dig[out.n++] = *p;
  ++p;  // past 'e'
  int ex = 0;
  std::from_chars(*p == '+' ? p + 1 : p, r.ptr, ex);
  out.pt = ex + 1;
}

// The exponent X of a > 0 with 10^X <= a < 10^(X+1). The 41 significant digits written into
// buf (when given) are far more than a double needs to settle its leading digit.
std::int32_t decimal_exponent(double a, char* buf = nullptr, const char** e_at = nullptr) {
  char local[64];
  if (buf == nullptr) buf = local;
  auto r = std::to_chars(buf, buf + 64, a, std::chars_format::scientific, 40);
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
  int ex = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, ex);
  if (e_at != nullptr) *e_at = e;
  return ex;
}

// Rounds a >= 0 at `frac` digits after the decimal point (frac may be negative).
void frac_digits(double a, std::int32_t frac, decimal& out) {
  out.n = 0;
  out.pt = 0;
  if (a == 0.0) return;
  if (frac >= 0) {
    char buf[buf_size];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, frac);
    std::int32_t int_len = 0;
    bool in_int = true;
    for (const char* p = buf; p < r.ptr; ++p) {
      if (*p == '.') {
        in_int = false;
        continue;
      }
      if (in_int) ++int_len;
      if (out.n == 0 && *p == '0') {  // leading zeros move the point
        --int_len;
        continue;
      }
      out.dig[out.n++] = *p;
    }
    out.pt = out.n == 0 ? 0 : int_len;
    return;
  }
  // Rounding to the left of the point: find the exact decimal exponent first.
  char buf[64];
  const char* e = nullptr;
  const std::int32_t ex = decimal_exponent(a, buf, &e);
  const std::int32_t nsig = ex + 1 + frac;
  if (nsig >= 1) {
    sig_digits(a, nsig, out);
    return;
  }
  if (nsig == 0) {  // a < 10^-frac: rounds to 0 or to 10^-frac (an exact half goes to even 0)
    bool above_half = buf[0] > '5';
    if (buf[0] == '5')
      for (const char* p = buf + 2; p < e; ++p)
        if (*p != '0') above_half = true;
    if (above_half) {
      out.dig[0] = '1';
      out.n = 1;
      out.pt = -frac + 1;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Output assembly

void put_stars(std::string& out, std::int32_t w) { out.append(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// Right-justifies text[0..len) in w columns (w == 0: as is); asterisks when it does not fit.
void put_field(std::string& out, const char* text, std::int32_t len, std::int32_t w) {
  if (w == 0) {
    out.append(text, static_cast<std::size_t>(len));
  } else if (len > w) {
    put_stars(out, w);
  } else {
    out.append(static_cast<std::size_t>(w - len), ' ');
    out.append(text, static_cast<std::size_t>(len));
  }
}

void put_nonfinite(std::string& out, double v, std::int32_t w) {
  const char* text;
  if (std::isnan(v)) {
    text = "NaN";
  } else if (v < 0) {
    text = w >= 9 ? "-Infinity" : "-Inf";
  } else {
    text = (w >= 8) ? "Infinity" : "Inf";
  }
  const auto len = static_cast<std::int32_t>(std::strlen(text));
  if (w != 0 && len > w) {
    put_stars(out, w);
    return;
  }
  put_field(out, text, len, w);
}

// F editing of a rounded decimal with d digits after the point.
void put_f(std::string& out, bool neg, const decimal& x, std::int32_t d, std::int32_t w) {
  char buf[buf_size];
  std::int32_t len = 0;
  if (neg) buf[len++] = '-';
  if (x.pt > 0) {
    for (std::int32_t i = 0; i < x.pt; ++i) buf[len++] = x.at(i);
  } else {
    // Optional leading zero: written when the field has room for it (always for F0.0).
    const std::int32_t need = (neg ? 1 : 0) + 2 + d;
    if ((w == 0 && d == 0) || (w > 0 && need <= w)) buf[len++] = '0';
  }
  buf[len++] = '.';
  for (std::int32_t i = 0; i < d; ++i) buf[len++] = x.at(x.pt + i);
  put_field(out, buf, len, w);
}

// The exponent part: "E+dd" / "+ddd" without Ee, letter, sign and e digits with it.
// Returns false when the exponent does not fit.
bool put_exponent(char* buf, std::int32_t& len, char letter, std::int32_t ex, std::int32_t e) {
  const std::int32_t mag = ex < 0 ? -ex : ex;
  const char sign = ex < 0 ? '-' : '+';
  std::int32_t ndig;
  if (e < 0) {
    if (mag <= 99) {
      buf[len++] = letter;
      ndig = 2;
    } else if (mag <= 999) {
      ndig = 3;
    } else {
      return false;
    }
  } else {
    ndig = e == 0 ? (mag >= 100 ? 3 : mag >= 10 ? 2 : 1) : e;
    std::int64_t lim = 1;
    for (std::int32_t i = 0; i < ndig && lim <= 1000000; ++i) lim *= 10;
    if (mag >= lim) return false;
    buf[len++] = letter;
  }
  buf[len++] = sign;
  for (std::int32_t i = ndig - 1, m = mag; i >= 0; --i, m /= 10) buf[len + i] = static_cast<char>('0' + m % 10);
  len += ndig;
  return true;
}

// E/D editing (scale factor k) of a > 0 or zero.
void put_e(std::string& out, bool neg, double a, const edit_desc& f, char letter) {
  const std::int32_t d = f.d, k = f.scale;
  if (k <= -d || k > d + 1) {
    put_stars(out, f.w);
    return;
  }
  const std::int32_t nsig = k <= 0 ? d + k : d + 1;
  decimal x;
  std::int32_t ex = 0;
  if (a != 0.0) {
    sig_digits(a, nsig, x);
    ex = x.pt - k;
  } else {
    x.n = 0;
  }
  char buf[buf_size];
  std::int32_t len = 0;
  if (neg) buf[len++] = '-';
  if (k <= 0) {
    const std::int32_t need = (neg ? 1 : 0) + 2 + d + (f.e < 0 ? 4 : f.e + 2);
    if (f.w == 0 || need <= f.w) buf[len++] = '0';
    buf[len++] = '.';
    for (std::int32_t i = 0; i < -k; ++i) buf[len++] = '0';
    for (std::int32_t i = 0; i < nsig; ++i) buf[len++] = x.at(i);
  } else {
    for (std::int32_t i = 0; i < k; ++i) buf[len++] = x.at(i);
    buf[len++] = '.';
    for (std::int32_t i = k; i < nsig; ++i) buf[len++] = x.at(i);
  }
  if (!put_exponent(buf, len, letter, ex, f.e)) {
    put_stars(out, f.w);
    return;
  }
  put_field(out, buf, len, f.w);
}

// Mantissa with `lead` digits before the point and `after` after it, then the exponent.
void put_scientific(std::string& out, bool neg, const decimal& x, std::int32_t lead, std::int32_t after,
                    std::int32_t ex, const edit_desc& f) {
  char buf[buf_size];
  std::int32_t len = 0;
  if (neg) buf[len++] = '-';
  for (std::int32_t i = 0; i < lead; ++i) buf[len++] = x.at(i);
  buf[len++] = '.';
  for (std::int32_t i = 0; i < after; ++i) buf[len++] = x.at(lead + i);
  if (!put_exponent(buf, len, 'E', ex, f.e)) {
    put_stars(out, f.w);
    return;
  }
  put_field(out, buf, len, f.w);
}

void put_es(std::string& out, bool neg, double a, const edit_desc& f) {
  decimal x;
  std::int32_t ex = 0;
  if (a != 0.0) {
    sig_digits(a, f.d + 1, x);
    ex = x.pt - 1;
  }
  put_scientific(out, neg, x, 1, f.d, ex, f);
}

void put_en(std::string& out, bool neg, double a, const edit_desc& f) {
  decimal x;
  std::int32_t lead = 1, ex = 0;
  if (a != 0.0) {
    // The exponent group comes from the exact value; the mantissa is rounded at d digits after
    // its point, and only a carry to 1000 moves it to the next group.
    const std::int32_t p = decimal_exponent(a);
    ex = p - (((p % 3) + 3) % 3);
    frac_digits(a, f.d - ex, x);
    if (x.n != 0 && x.pt - ex > 3) {
      ex += 3;
      frac_digits(a, f.d - ex, x);
    }
    lead = x.n == 0 ? 1 : x.pt - ex;
    if (lead < 1) {  // rounded to zero within the field's digits
      x.n = 0;
      lead = 1;
      ex = 0;
    }
  }
  put_scientific(out, neg, x, lead, f.d, ex, f);
}

void put_g(std::string& out, bool neg, double a, const edit_desc& f) {
  const std::int32_t d = f.d;
  const std::int32_t nblank = f.e < 0 ? 4 : f.e + 2;
  const std::int32_t fw = f.w == 0 ? 0 : f.w - nblank;
  decimal x;
  std::int32_t s = 1;  // zero is written as if its exponent were one
  if (a != 0.0 && d > 0) {
    sig_digits(a, d, x);
    s = x.pt;
  }
  if (d > 0 && s >= 0 && s <= d && (f.w == 0 || fw > 0)) {
    put_f(out, neg, x, d - s, fw);
    if (f.w != 0) out.append(static_cast<std::size_t>(nblank), ' ');
    return;
  }
  put_e(out, neg, a, f, 'E');
}

void put_int(std::string& out, std::int64_t v, const edit_desc& f) {
  char buf[64];
  std::int32_t len = 0;
  const bool neg = v < 0;
  std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digits[24];
  std::int32_t nd = 0;
  if (mag == 0 && f.d == 0) {  // Iw.0 of zero: blanks only (one blank for I0.0)
    out.append(static_cast<std::size_t>(f.w == 0 ? 1 : f.w), ' ');
    return;
  }
  {
    do {
      digits[nd++] = static_cast<char>('0' + mag % 10);
      mag /= 10;
    } while (mag != 0);
  }
  const std::int32_t m = f.d < 0 ? 1 : f.d;
  if (m > f.w && f.w != 0) {
    put_stars(out, f.w);
    return;
  }
  if (neg) buf[len++] = '-';
  std::string big;
  if (m > nd && m + 2 > static_cast<std::int32_t>(sizeof buf)) {  // I0.m with a huge m
    big.assign(buf, static_cast<std::size_t>(len));
    big.append(static_cast<std::size_t>(m - nd), '0');
    for (std::int32_t i = nd - 1; i >= 0; --i) big.push_back(digits[i]);
    put_field(out, big.data(), static_cast<std::int32_t>(big.size()), f.w);
    return;
  }
  for (std::int32_t i = nd; i < m; ++i) buf[len++] = '0';
  for (std::int32_t i = nd - 1; i >= 0; --i) buf[len++] = digits[i];
  put_field(out, buf, len, f.w);
}

void bad_descriptor(std::string_view text, std::string_view what) {
  std::string msg = "E-Edit descriptor '" + std::string(text) + "' cannot be used for " + std::string(what);
  termination::error_stop("VZ::FMT", msg, termination::prog_err_id);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public editing routines

bool parse_desc(std::string_view text, edit_desc& out) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t') s.push_back(upper(c));
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  edit_desc f;
  std::size_t p = 0;
  // Optional scale factor kP, possibly followed by a comma.
  {
    std::size_t q = p;
    bool minus = false;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) minus = s[q++] == '-';
    std::int32_t k = 0;
    if (take_number(s, q, k) && q < s.size() && s[q] == 'P') {
      f.scale = minus ? -k : k;
      p = q + 1;
      if (p < s.size() && s[p] == ',') ++p;
    }
  }
  if (p >= s.size()) return false;
  switch (s[p]) {
    case 'I': f.kind = edit_desc::I; break;
    case 'F': f.kind = edit_desc::F; break;
    case 'D': f.kind = edit_desc::D; break;
    case 'G': f.kind = edit_desc::G; break;
    case 'E':
      if (p + 1 < s.size() && s[p + 1] == 'S') {
        f.kind = edit_desc::ES;
        ++p;
      } else if (p + 1 < s.size() && s[p + 1] == 'N') {
        f.kind = edit_desc::EN;
        ++p;
      } else {
        f.kind = edit_desc::E;
      }
      break;
    default: return false;
  }
  ++p;
  if (!take_number(s, p, f.w)) return false;
  if (p < s.size() && s[p] == '.') {
    ++p;
    if (!take_number(s, p, f.d) || f.d > max_digits) return false;
  } else if (f.kind != edit_desc::I) {
    return false;  // reals need their digit count
  }
  if (p < s.size() && s[p] == 'E' && f.kind != edit_desc::I && f.kind != edit_desc::F &&
      f.kind != edit_desc::D) {
    ++p;
    if (!take_number(s, p, f.e) || f.e > 9) return false;
  }
  if (p != s.size()) return false;
  if (f.kind == edit_desc::I && f.w != 0 && f.d > f.w) return false;
  out = f;
  return true;
}

void append_int(std::string& out, std::int64_t v, const edit_desc& d) { put_int(out, v, d); }

void append_real(std::string& out, double v, const edit_desc& f) {
  if (!std::isfinite(v)) {
    put_nonfinite(out, v, f.w);
    return;
  }
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  switch (f.kind) {
    case edit_desc::F: {
      decimal x;
      frac_digits(a, f.d + f.scale, x);
      x.pt += x.n == 0 ? 0 : f.scale;
      put_f(out, neg, x, f.d, f.w);
      return;
    }
    case edit_desc::E: put_e(out, neg, a, f, 'E'); return;
    case edit_desc::D: put_e(out, neg, a, f, 'D'); return;
    case edit_desc::ES: put_es(out, neg, a, f); return;
    case edit_desc::EN: put_en(out, neg, a, f); return;
    case edit_desc::G: put_g(out, neg, a, f); return;
    case edit_desc::I: put_stars(out, f.w); return;
  }
}

std::string edit_int(std::int64_t v, std::string_view descriptor) {
  edit_desc f;
  if (!parse_desc(descriptor, f) || f.kind != edit_desc::I) {
    bad_descriptor(descriptor, "an integer");
    return "*";
  }
  std::string out;
  put_int(out, v, f);
  return out;
}

std::string edit_real(double v, std::string_view descriptor) {
  edit_desc f;
  if (!parse_desc(descriptor, f) || f.kind == edit_desc::I) {
    bad_descriptor(descriptor, "a real");
    return "*";
  }
  std::string out;
  append_real(out, v, f);
  return out;
}

std::string edit_exponent_only(double v, std::int32_t w) {
  if (!std::isfinite(v)) return edit_real(v, "E" + std::to_string(std::max(w, 1)) + ".1");
  std::int32_t e = 0;
  if (v != 0.0) {
    // The decimal exponent of the first digit, from the correctly rounded expansion.
    char text[64];
    std::snprintf(text, sizeof text, "%.20e", std::fabs(v));
    e = std::atoi(std::strchr(text, 'e') + 1) + 1;
  }
  const bool neg = v < 0.0;
  const std::int32_t a = e < 0 ? -e : e;
  std::string tail = ".";
  if (a > 99) {
    tail += (e < 0 ? '-' : '+') + std::to_string(a);
  } else {
    tail += std::string("E") + (e < 0 ? '-' : '+') + (a < 10 ? "0" : "") + std::to_string(a);
  }
  std::string t = std::string(neg ? "-" : "") + "0" + tail;
  if (static_cast<std::int32_t>(t.size()) == w + 1) t = std::string(neg ? "-" : "") + tail;
  if (static_cast<std::int32_t>(t.size()) > w) return std::string(static_cast<std::size_t>(std::max(w, 0)), '*');
  return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

// ---------------------------------------------------------------------------------------------
// List-directed output

namespace {

// G editing with `sig` significant digits in w columns, `nblank` trailing blanks in the fixed
// form and an exponent of `edig` digits in the scientific form (one digit before the point).
template <std::int32_t w, std::int32_t sig, std::int32_t nblank, std::int32_t edig>
void put_list_real(std::string& out, double v) {
  out.push_back(' ');
  if (!std::isfinite(v)) {
    put_nonfinite(out, v, w);
    return;
  }
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  decimal x;
  std::int32_t s = 1;
  if (a != 0.0) {
    sig_digits(a, sig, x);
    s = x.pt;
  }
  if (s >= 0 && s <= sig) {
    put_f(out, neg, x, sig - s, w - nblank);
    out.append(static_cast<std::size_t>(nblank), ' ');
    return;
  }
  edit_desc f;
  f.w = w;
  f.e = edig;
  put_scientific(out, neg, x, 1, sig - 1, x.pt - 1, f);
}

}  // namespace

void append_list_item(std::string& out, std::int32_t v) {
  edit_desc f;
  f.w = 11;
  out.push_back(' ');
  put_int(out, v, f);
}
void append_list_item(std::string& out, std::int64_t v) {
  edit_desc f;
  f.w = 20;
  out.push_back(' ');
  put_int(out, v, f);
}
void append_list_item(std::string& out, float v) { put_list_real<16, 9, 4, 2>(out, v); }
void append_list_item(std::string& out, double v) { put_list_real<25, 17, 5, 3>(out, v); }
void append_list_item(std::string& out, bool v) { out.append(v ? " T" : " F"); }

std::string list_item(std::int32_t v) {
  std::string s;
  append_list_item(s, v);
  return s;
}
std::string list_item(std::int64_t v) {
  std::string s;
  append_list_item(s, v);
  return s;
}
std::string list_item(float v) {
  std::string s;
  append_list_item(s, v);
  return s;
}
std::string list_item(double v) {
  std::string s;
  append_list_item(s, v);
  return s;
}
std::string list_item(bool v) {
  std::string s;
  append_list_item(s, v);
  return s;
}

// ---------------------------------------------------------------------------------------------
// List-directed reading

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool ends_item(char c) { return is_blank(c) || c == ',' || c == '/'; }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

std::string item_text(std::int32_t item) { return std::to_string(item); }

// Checks the real-number syntax and writes a text that from_chars/strtod accept into `norm`.
// Returns 0 for a number, 1 for infinity, 2 for NaN, -1 for bad syntax.
int normalise_real(std::string_view s, std::string& norm) {
  norm.clear();
  std::size_t p = 0;
  bool neg = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
  if (p < s.size() && (upper(s[p]) == 'I' || upper(s[p]) == 'N')) {
    std::string rest;
    for (std::size_t i = p; i < s.size(); ++i) rest.push_back(upper(s[i]));
    norm = neg ? "-" : "+";
    if (rest == "INF" || rest == "INFINITY") return 1;
    if (rest == "NAN" || (rest.size() >= 5 && rest.compare(0, 4, "NAN(") == 0 && rest.back() == ')')) return 2;
    return -1;
  }
  if (neg) norm.push_back('-');
  std::size_t digits = 0;
  while (p < s.size() && is_digit(s[p])) {
    norm.push_back(s[p++]);
    ++digits;
  }
  if (p < s.size() && s[p] == '.') {
    norm.push_back(s[p++]);
    while (p < s.size() && is_digit(s[p])) {
      norm.push_back(s[p++]);
      ++digits;
    }
  }
  if (digits == 0) return -1;
  if (p == s.size()) return 0;
  const char c = upper(s[p]);
  if (c == 'E' || c == 'D') {
    ++p;
  } else if (c != '+' && c != '-') {
    return -1;
  }
  norm.push_back('e');
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) norm.push_back(s[p++]);
  std::size_t edigits = 0;
  while (p < s.size() && is_digit(s[p])) {
    norm.push_back(s[p++]);
    ++edigits;
  }
  return (edigits == 0 || p != s.size()) ? -1 : 0;
}

}  // namespace

list_reader::list_reader(std::string_view record) : record_(record) {}

list_reader::list_reader(std::string_view record, std::function<bool(std::string&)> next_record)
    : record_(record), next_record_(std::move(next_record)) {}

void list_reader::fail(std::int32_t status, std::string msg) {
  iostat_ = status;
  message_ = std::move(msg);
}

// Skips blanks, moving on to further records at the end of one. False at the end of file.
bool list_reader::skip_blanks_and_records() {
  for (;;) {
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
    if (pos_ < record_.size()) return true;
    if (!next_record_) return false;
    std::string next;
    if (!next_record_(next)) return false;
    record_ = std::move(next);
    pos_ = 0;
  }
}

// After a value: blanks, then at most one comma and the blanks after it (a slash stays for the
// next item to see).
void list_reader::eat_separator() {
  while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
  if (pos_ < record_.size() && record_[pos_] == ',') {
    ++pos_;
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
  }
}

bool list_reader::next_item(want w, std::string_view& item) {
  supplied_ = false;
  if (iostat_ != iostat_ok || slash_) return false;
  ++item_;
  if (repeat_left_ > 0) {
    --repeat_left_;
    item = repeat_value_;
    return !repeat_null_;
  }
  if (!skip_blanks_and_records()) {
    fail(iostat_end, "End of file");
    return false;
  }
  const char c = record_[pos_];
  if (c == ',') {  // null value
    ++pos_;
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
    return false;
  }
  if (c == '/') {
    slash_ = true;
    return false;
  }
  const std::size_t start = pos_;
  while (pos_ < record_.size() && !ends_item(record_[pos_])) ++pos_;
  const std::string_view tok = std::string_view(record_).substr(start, pos_ - start);
  const std::size_t star = tok.find('*');
  if (star != std::string_view::npos && all_digits(tok.substr(0, star))) {
    std::int64_t r = 0;
    for (char ch : tok.substr(0, star)) {
      r = r * 10 + (ch - '0');
      if (r > std::numeric_limits<std::int32_t>::max()) break;
    }
    if (r == 0) {
      fail(iostat_bad_value, "Zero repeat count in item " + item_text(item_) + " of list input");
      return false;
    }
    if (r > std::numeric_limits<std::int32_t>::max()) {
      fail(iostat_bad_value, "Bad repeat count in item " + item_text(item_) + " of list input");
      return false;
    }
    repeat_value_.assign(tok.substr(star + 1));
    repeat_null_ = repeat_value_.empty();
    repeat_left_ = r - 1;
    eat_separator();
    item = repeat_value_;
    return !repeat_null_;
  }
  if (w == want::logical && is_digit(tok[0])) {
    fail(iostat_bad_value, "Bad repeat count in item " + item_text(item_) + " of list input");
    return false;
  }
  eat_separator();
  item = tok;
  return true;
}

template <class Int>
std::int32_t list_reader::read_integer(Int& v) {
  std::string_view t;
  if (!next_item(want::integer, t)) return iostat_;
  std::size_t p = 0;
  bool neg = false;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) neg = t[p++] == '-';
  if (!all_digits(t.substr(p))) {
    fail(iostat_bad_value, "Bad integer for item " + item_text(item_) + " in list input");
    return iostat_;
  }
  // Accumulate as a negative number so that the most negative value fits.
  using S = std::int64_t;
  const S lo = neg ? static_cast<S>(std::numeric_limits<Int>::min()) : -static_cast<S>(std::numeric_limits<Int>::max());
  S acc = 0;
  for (; p < t.size(); ++p) {
    const int dgt = t[p] - '0';
    if (acc < (lo + dgt) / 10) {
      fail(iostat_bad_value, "Integer overflow while reading item " + item_text(item_));
      return iostat_;
    }
    acc = acc * 10 - dgt;
  }
  v = static_cast<Int>(neg ? acc : -acc);
  supplied_ = true;
  return iostat_ok;
}

template <class Real>
std::int32_t list_reader::read_real(Real& v) {
  std::string_view t;
  if (!next_item(want::real, t)) return iostat_;
  std::string& norm = scratch_;
  const int kind = normalise_real(t, norm);
  if (kind < 0) {
    fail(iostat_bad_value, "Bad real number in item " + item_text(item_) + " of list input");
    return iostat_;
  }
  if (kind == 1) {
    v = norm[0] == '-' ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
    supplied_ = true;
    return iostat_ok;
  }
  if (kind == 2) {
    v = std::numeric_limits<Real>::quiet_NaN();
    supplied_ = true;
    return iostat_ok;
  }
  Real x{};
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), x);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow the nearest representable value, as strtod does.
    errno = 0;
    if constexpr (std::is_same_v<Real, float>)
      x = std::strtof(norm.c_str(), nullptr);
    else
      x = std::strtod(norm.c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) {
    fail(iostat_bad_value, "Bad real number in item " + item_text(item_) + " of list input");
    return iostat_;
  }
  v = x;
  supplied_ = true;
  return iostat_ok;
}

std::int32_t list_reader::read(std::int32_t& v) { return read_integer(v); }
std::int32_t list_reader::read(std::int64_t& v) { return read_integer(v); }
std::int32_t list_reader::read(float& v) { return read_real(v); }
std::int32_t list_reader::read(double& v) { return read_real(v); }

std::int32_t list_reader::read(bool& v) {
  std::string_view t;
  if (!next_item(want::logical, t)) return iostat_;
  std::size_t p = 0;
  if (p < t.size() && t[p] == '.') ++p;
  const char c = p < t.size() ? upper(t[p]) : ' ';
  if (c != 'T' && c != 'F') {
    fail(iostat_bad_value, "Bad logical value while reading item " + item_text(item_));
    return iostat_;
  }
  v = c == 'T';
  supplied_ = true;
  return iostat_ok;
}

}  // namespace vz::fmt
