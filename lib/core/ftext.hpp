// Fixed-length, blank-padded character values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "core/checks.hpp"

namespace vz {

// N bytes, blank padded. Assignment truncates or pads; comparison ignores trailing blanks.
// Character positions are 1-based through at(); data()/view() give the raw bytes.
template <std::size_t N>
class ftext {
 public:
  static constexpr std::size_t length = N;

  ftext() { std::memset(c_, ' ', N); }
  ftext(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  ftext(const char* s) { assign(std::string_view(s)); }  // NOLINT
  ftext(const std::string& s) { assign(std::string_view(s)); }  // NOLINT
  template <std::size_t M>
  ftext(const ftext<M>& o) { assign(o.view()); }  // NOLINT

  ftext& operator=(std::string_view s) { assign(s); return *this; }
  ftext& operator=(const char* s) { assign(std::string_view(s)); return *this; }
  ftext& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  ftext& operator=(const ftext<M>& o) { assign(o.view()); return *this; }

  void assign(std::string_view s) {
    const std::size_t n = std::min(N, s.size());
    if (n) std::memmove(c_, s.data(), n);
    if (n < N) std::memset(c_ + n, ' ', N - n);
  }
  void clear() { std::memset(c_, ' ', N); }

  static constexpr std::size_t size() { return N; }
  char* data() { return c_; }
  const char* data() const { return c_; }
  std::string_view view() const { return std::string_view(c_, N); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(c_, N); }

  // Length without trailing blanks (0 for an all-blank text).
  std::size_t len_trim() const {
    std::size_t n = N;
    while (n > 0 && c_[n - 1] == ' ') --n;
    return n;
  }
  std::string_view trimmed() const { return std::string_view(c_, len_trim()); }
  bool blank() const { return len_trim() == 0; }

  // 1-based character access.
  char& at(std::size_t i) {
    VZ_CHECK(i >= 1 && i <= N, "ftext position out of range");
    return c_[i - 1];
  }
  char at(std::size_t i) const {
    VZ_CHECK(i >= 1 && i <= N, "ftext position out of range");
    return c_[i - 1];
  }
  // Characters i..j (1-based, inclusive) as a view; empty when j < i.
  std::string_view sub(std::size_t i, std::size_t j) const {
    if (j < i) return {};
    VZ_CHECK(i >= 1 && j <= N, "ftext substring out of range");
    return std::string_view(c_ + i - 1, j - i + 1);
  }

 private:
  char c_[N > 0 ? N : 1];
};

// Comparison ignoring trailing blanks (Fortran character comparison).
inline bool text_equal(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char ca = i < a.size() ? a[i] : ' ';
    const char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}
inline std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

template <std::size_t N, std::size_t M>
bool operator==(const ftext<N>& a, const ftext<M>& b) { return text_equal(a.view(), b.view()); }
template <std::size_t N>
bool operator==(const ftext<N>& a, std::string_view b) { return text_equal(a.view(), b); }
template <std::size_t N>
bool operator==(const ftext<N>& a, const char* b) { return text_equal(a.view(), std::string_view(b)); }

template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const ftext<N>& t) { return os << t.view(); }

}  // namespace vz
