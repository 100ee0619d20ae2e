// A caller's fixed-length, blank-padded text field of any length, written in place.
// Routines whose text results take the length of the caller's field receive one of these.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ftext.hpp"

namespace vz {

class text_field {
 public:
  template <std::size_t N>
  text_field(ftext<N>& t) : p_(t.data()), n_(N) {}  // NOLINT: implicit on purpose
  // A std::string is a field of its current length.
  text_field(std::string& s) : p_(s.data()), n_(s.size()) {}  // NOLINT
  text_field(char* p, std::size_t n) : p_(p), n_(n) {}

  std::size_t size() const { return n_; }
  char* data() { return p_; }
  std::string_view view() const { return std::string_view(p_, n_); }
  std::string_view trimmed() const { return trim_right(view()); }

  // Stores s, blank-padded, or its first size() characters when it is longer.
  void assign(std::string_view s) {
    const std::size_t n = std::min(n_, s.size());
    if (n) std::memmove(p_, s.data(), n);
    if (n < n_) std::memset(p_ + n, ' ', n_ - n);
  }
  void clear() { std::memset(p_, ' ', n_); }

 private:
  char* p_;
  std::size_t n_;
};

}  // namespace vz
