// The variable-length string in which messages, names and keys are built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ftext.hpp"

namespace m_str {

// Value type: every constructor, operator and assignment copies. A default-constructed str is
// "uninitialised" (no character storage), which is distinct from the empty string.
class str {
 public:
  str() = default;
  str(std::string_view s) : ch_(s), init_(true) {}  // NOLINT: implicit on purpose
  str(const char* s) : ch_(s), init_(true) {}       // NOLINT
  str(const std::string& s) : ch_(s), init_(true) {}  // NOLINT
  template <std::size_t N>
  str(const vz::ftext<N>& t) : ch_(t.view()), init_(true) {}  // NOLINT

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

str operator+(const str& a, const str& b);

// Decimal text of an integer (optional format "I", "Iw", "Iw.m").
str str_from_int(std::int32_t v, std::string_view fmt = {});
// Real through a format (default "1PG15.7E2").
str str_from_re(float v, std::string_view fmt = "1PG15.7E2");

}  // namespace m_str
