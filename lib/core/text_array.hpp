// A read-only view of an array of fixed-length texts that all have one length (names of sets,
// elements, coefficients ...), indexed from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/checks.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace vz {

class text_array {
 public:
  text_array() = default;
  // n entries of entry_len characters each, one after the other from p.
  text_array(const char* p, std::size_t entry_len, std::int64_t n) : p_(p), len_(entry_len), n_(n) {}
  template <std::size_t N>
  text_array(const std::vector<ftext<N>>& v)  // NOLINT: implicit on purpose
      : p_(v.empty() ? nullptr : v.front().data()), len_(N), n_(static_cast<std::int64_t>(v.size())) {}
  template <std::size_t N, std::size_t K>
  text_array(const std::array<ftext<N>, K>& v)  // NOLINT
      : p_(K == 0 ? nullptr : v.front().data()), len_(N), n_(static_cast<std::int64_t>(K)) {}
  template <std::size_t N>
  text_array(const farray<ftext<N>>& a)  // NOLINT
      : p_(a.size() == 0 ? nullptr : a.data()->data()), len_(N), n_(a.size()) {}

  // Entry i (1-based) with its trailing blanks.
  std::string_view operator()(std::int64_t i) const {
    VZ_CHECK(i >= 1 && i <= n_, "text array index out of bounds");
    return std::string_view(p_ + static_cast<std::size_t>(i - 1) * len_, len_);
  }
  std::int64_t size() const { return n_; }
  std::size_t entry_length() const { return len_; }

 private:
  const char* p_ = nullptr;
  std::size_t len_ = 0;
  std::int64_t n_ = 0;
};

}  // namespace vz

namespace vz {

// A writable view of an array of fixed-length texts of one length, indexed from 1; entry i is
// a text_field that can be assigned (blank-padded or cut).
class text_array_ref {
 public:
  text_array_ref() = default;
  text_array_ref(char* p, std::size_t entry_len, std::int64_t n) : p_(p), len_(entry_len), n_(n) {}
  template <std::size_t N>
  text_array_ref(std::vector<ftext<N>>& v)  // NOLINT: implicit on purpose
      : p_(v.empty() ? nullptr : v.front().data()), len_(N), n_(static_cast<std::int64_t>(v.size())) {}
  template <std::size_t N, std::size_t K>
  text_array_ref(std::array<ftext<N>, K>& v)  // NOLINT
      : p_(K == 0 ? nullptr : v.front().data()), len_(N), n_(static_cast<std::int64_t>(K)) {}
  template <std::size_t N>
  text_array_ref(farray<ftext<N>>& a)  // NOLINT
      : p_(a.size() == 0 ? nullptr : a.data()->data()), len_(N), n_(a.size()) {}

  text_field operator()(std::int64_t i) const {
    VZ_CHECK(i >= 1 && i <= n_, "text array index out of bounds");
    return text_field(p_ + static_cast<std::size_t>(i - 1) * len_, len_);
  }
  std::int64_t size() const { return n_; }
  std::size_t entry_length() const { return len_; }
  operator text_array() const { return text_array(p_, len_, n_); }  // NOLINT

 private:
  char* p_ = nullptr;
  std::size_t len_ = 0;
  std::int64_t n_ = 0;
};

}  // namespace vz
