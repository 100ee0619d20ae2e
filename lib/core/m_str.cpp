#include "core/m_str.hpp"

#include <cstdio>

namespace m_str {

str operator+(const str& a, const str& b) { return str(a.chars() + b.chars()); }

str str_from_int(std::int32_t v, std::string_view) { return str(std::to_string(v)); }

str str_from_re(float v, std::string_view) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%15.7E", static_cast<double>(v));
  return str(buf);
}

}  // namespace m_str
