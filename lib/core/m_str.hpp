// The variable-length string in which messages, names and keys are built.
//
// Value semantics: every constructor, operator and assignment copies and gives a holder count
// of 1. A default-constructed str is "uninitialised" (no character storage), which is distinct
// from the empty string. Characters are bytes; trailing blanks are ordinary characters.
//
// Equality (==, !=, equals...) ignores the case of the letters A-Z/a-z; ordering (<, <=, >, >=,
// lesser...) is byte-wise and case-sensitive. So "ABC" == "abc" and at the same time
// "ABC" < "abc".
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "core/ftext.hpp"

namespace m_str {

namespace detail {
constexpr std::array<unsigned char, 256> make_case_map(bool to_lower) {
  std::array<unsigned char, 256> m{};
  for (int c = 0; c < 256; ++c) m[c] = static_cast<unsigned char>(c);
  for (int c = 0; c < 26; ++c) {
    if (to_lower)
      m['A' + c] = static_cast<unsigned char>('a' + c);
    else
      m['a' + c] = static_cast<unsigned char>('A' + c);
  }
  return m;
}
}  // namespace detail

// Case maps indexed by character code: only the 52 ASCII letters change.
inline constexpr std::array<unsigned char, 256> lower_map = detail::make_case_map(true);
inline constexpr std::array<unsigned char, 256> upper_map = detail::make_case_map(false);

class str {
 public:
  str() = default;
  str(std::string_view s) : ch_(s), init_(true) {}    // NOLINT: implicit on purpose
  str(const char* s) : ch_(s), init_(true) {}         // NOLINT
  str(const std::string& s) : ch_(s), init_(true) {}  // NOLINT
  str(std::string&& s) : ch_(std::move(s)), init_(true) {}  // NOLINT
  template <std::size_t N>
  str(const vz::ftext<N>& t) : ch_(t.view()), init_(true) {}  // NOLINT

  // Copies never share: the copy has its own characters and a holder count of 1.
  str(const str& o) : ch_(o.ch_), init_(o.init_) {}
  str(str&& o) noexcept : ch_(std::move(o.ch_)), init_(o.init_) {
    o.ch_.clear();
    o.init_ = false;
  }
  str& operator=(const str& o) {
    if (this != &o) ch_ = o.ch_;
    init_ = o.init_;
    ref_count_ = 1;
    return *this;
  }
  str& operator=(str&& o) noexcept {
    if (this != &o) {
      ch_ = std::move(o.ch_);
      init_ = o.init_;
      o.ch_.clear();
      o.init_ = false;
    }
    ref_count_ = 1;
    return *this;
  }

  const std::string& chars() const { return ch_; }
  std::string_view view() const { return ch_; }
  std::int32_t length() const { return static_cast<std::int32_t>(ch_.size()); }
  bool initialised() const { return init_; }
  std::int32_t ref_count() const { return ref_count_; }

  // Direct access for the routines of this module.
  std::string& raw() { return ch_; }
  void set_initialised(bool b) { init_ = b; }
  void set_ref_count(std::int32_t n) { ref_count_ = n; }

 private:
  std::string ch_;
  bool init_ = false;
  std::int32_t ref_count_ = 1;
};

std::ostream& operator<<(std::ostream& os, const str& s);

// ---- Fatal internal error of this module: report on standard output, backtrace on the error
// stream, exit code 1.
[[noreturn]] void mstr_error_stop(std::string_view message);

// ---- Construction.
str str_from_line_char(std::string_view text);
str str_from_str(const str& s);
// Decimal text of an integer. Optional format "I", "Iw", "Iw.m" or "I0.m" (w, m at most 30):
// right-justified in w characters, at least m digits. A second format given without the first
// is not supported.
str str_from_int(std::int32_t v, std::optional<std::string_view> fmt = std::nullopt,
                 std::optional<std::string_view> fmt2 = std::nullopt);
// Numbers through an edit descriptor (the second format, when given, replaces the first);
// the result has no leading or trailing blanks.
str str_from_int8(std::int64_t v, std::string_view fmt = "I0",
                  std::optional<std::string_view> fmt2 = std::nullopt);
str str_from_re(float v, std::string_view fmt = "1PG15.7E2",
                std::optional<std::string_view> fmt2 = std::nullopt);
str str_from_re8(double v, std::string_view fmt = "1PG15.7E2",
                 std::optional<std::string_view> fmt2 = std::nullopt);
str str_from_bool(bool b);

// ---- Operators. Concatenation of an uninitialised operand is a fatal error.
str concat_str_str(const str& a, const str& b);
str concat_str_char(const str& a, std::string_view b);
str concat_char_str(std::string_view a, const str& b);
str operator+(const str& a, const str& b);

bool equals(const str& a, const str& b);
bool equals_str_char(const str& a, std::string_view b);
bool equals_char_str(std::string_view a, const str& b);
bool nequals(const str& a, const str& b);
bool nequals_str_char(const str& a, std::string_view b);
bool nequals_char_str(std::string_view a, const str& b);
bool operator==(const str& a, const str& b);
bool operator!=(const str& a, const str& b);

bool lesser(const str& a, const str& b);
bool lesser_eq(const str& a, const str& b);
bool greater(const str& a, const str& b);
bool greater_eq(const str& a, const str& b);
bool operator<(const str& a, const str& b);
bool operator<=(const str& a, const str& b);
bool operator>(const str& a, const str& b);
bool operator>=(const str& a, const str& b);

// The string repeated count times; empty for a count <= 0 or an empty string.
str repeat_str_int(const str& s, std::int32_t count);
str repeat_int_str(std::int32_t count, const str& s);
str operator*(const str& s, std::int32_t count);
str operator*(std::int32_t count, const str& s);

// ---- Assignment forms (the target is reset first).
void str_to_str(str& target, const str& source);
void char_to_str(str& target, std::string_view text);
// Text = str: blank-filled, then the first min(length, text length) characters.
void str_to_char(std::span<char> target, const str& source);
template <std::size_t N>
void str_to_char(vz::ftext<N>& target, const str& source) {
  str_to_char(std::span<char>(target.data(), N), source);
}
// str = vector of texts: all elements joined with their full lengths.
template <class Texts>
void char_vec_to_str(str& target, const Texts& texts) {
  std::string all;
  for (const auto& t : texts) all += std::string_view(t);
  target = str(std::move(all));
}
void str_vec_to_str(str& target, std::span<const str> parts);
// Vector of texts = str: every element blank-filled, then element i receives character i in
// its first position.
template <std::size_t N>
void str_to_char_vec(std::span<vz::ftext<N>> elements, const str& source) {
  for (auto& e : elements) e.clear();
  const std::size_t n = std::min(elements.size(), source.chars().size());
  for (std::size_t i = 0; i < n; ++i) elements[i].data()[0] = source.chars()[i];
}
// Vector of str = str (or text): every element receives a copy; an empty vector is untouched.
void str_to_str_vec(std::span<str> target, const str& source);
void char_to_str_vec(std::span<str> target, std::string_view text);

// ---- Queries and derived strings.
std::int32_t ilen(const str& s);
std::int32_t ilen_trim(const str& s);
std::int32_t ilen_str_vec(std::span<const str> v);
// The characters as a text of exactly length() characters.
std::string s2c(const str& s);
str str_trim(const str& s);
// One position per istart, istart+stride, ... not passing iend (default length); positions
// outside 1..length are blank. A stride of 0 gives the empty string.
str slice(const str& s, std::int32_t istart, std::optional<std::int32_t> iend = std::nullopt,
          std::int32_t stride = 1);
str lower(const str& s);
str upper(const str& s);
// Strips one pair of enclosing quotes (" or '). A text opened but not closed by the same quote
// leaves `out` uninitialised; so does an empty input.
void unquote_string(const str& in, str& out);

// Boyer-Moore-Horspool shift tables.
using bmh_table = std::array<std::int32_t, 256>;
void init_bmh_table_forward(bmh_table& table, std::string_view pattern);
void init_bmh_table_backward(bmh_table& table, std::string_view pattern);

// Position of the first occurrence at or after start (1-based), -1 if none. The ignore-case
// flag is accepted and has no effect: matching is byte for byte.
std::int32_t lindex_str(const str& s, const str& pattern, std::int32_t start = 1,
                        bool ignore_case = false);
std::int32_t lindex_char(const str& s, std::string_view pattern, std::int32_t start = 1,
                         bool ignore_case = false);
// Position of the last occurrence starting at or before start (default length), -1 if none.
std::int32_t rindex_str(const str& s, const str& pattern,
                        std::optional<std::int32_t> start = std::nullopt, bool ignore_case = false);
std::int32_t rindex_char(const str& s, std::string_view pattern,
                         std::optional<std::int32_t> start = std::nullopt,
                         bool ignore_case = false);

// One-at-a-time hash over the case-folded characters, 0 .. 4294967295.
std::int64_t joaat_hash_str(const str& s);
// The steps of the one-at-a-time hash (arithmetic modulo 2 to the power 32): one per value,
// then the final mixing. The dictionaries hash their integer keys with them too.
constexpr std::uint32_t joaat_step(std::uint32_t h, std::uint32_t value) {
  h += value;
  h += h << 10;
  h ^= h >> 6;
  return h;
}
constexpr std::uint32_t joaat_finish(std::uint32_t h) {
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

// ---- Life cycle and sharing. Objects shared through references are created with new; the
// last release deletes them.
void str_destroy(str& s);
void str_retain(str*& r1, str* r2);
void str_release(str*& r);

}  // namespace m_str
