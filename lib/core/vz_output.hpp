// The one path by which text lines reach the terminal, the LOG and text files.
//
// In-text escapes (two backslashes and a letter): n line break, b optional break of a long
// line, f form feed, t horizontal tabulation, % percent sign; three backslashes give one
// backslash. A broken comment line (one beginning "!" or " !") stays a comment line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/m_str.hpp"

namespace vz_output {

// mode 't': terminal and/or LOG (as the LOG state decides), the unit is ignored;
// 'f': the unit only; 'b': as 't' and also the unit; 'u': 'f' if unit != 0 else 't'.
void vz_to_out_1(char mode, std::int32_t unit, const m_str::str& text);

// Splits the processed text at its line breaks and writes each line to the destinations of
// the resolved mode ('t', 'f' or 'b'), given the LOG state and LOG unit.
void rec_write(char mode, char logch, std::int32_t logun, std::int32_t unit, std::string_view text);

namespace detail {
inline void append_piece(std::string& s, std::string_view p) { s.append(p); }
inline void append_piece(std::string& s, const char* p) { s.append(p); }
inline void append_piece(std::string& s, const std::string& p) { s.append(p); }
inline void append_piece(std::string& s, const m_str::str& p) { s.append(p.view()); }
template <std::size_t N>
void append_piece(std::string& s, const vz::ftext<N>& p) { s.append(p.view()); }
template <class P>
void append_piece(std::string& s, const P& p) { s.append(m_str::str(p).view()); }

template <class... P>
m_str::str join(const P&... pieces) {
  std::string all;
  (append_piece(all, pieces), ...);
  return m_str::str(std::move(all));
}
}  // namespace detail

// The multi-piece forms: the pieces are joined in order and written as one text.
template <class... P>
void vz_to_out(char mode, std::int32_t unit, const P&... pieces) {
  vz_to_out_1(mode, unit, detail::join(pieces...));
}

// What a routine tells the user: the pieces joined and written as by mode 't' (the terminal and
// the LOG, as the LOG state decides).
template <class... P>
void say(const P&... pieces) {
  vz_to_out('t', 0, pieces...);
}

// Debug lines: mode 't', prefixed ">>>DEBUG: ". Written unconditionally.
void vz_to_debug1(const m_str::str& text);
template <class... P>
void vz_to_debug(const P&... pieces) {
  vz_to_debug1(detail::join(pieces...));
}

#define VZ_OUTPUT_NAMED_FORM(n)                                                      \
  template <class... P>                                                              \
    requires(sizeof...(P) == n)                                                      \
  void vz_to_out_##n(char mode, std::int32_t unit, const P&... pieces) {             \
    vz_to_out(mode, unit, pieces...);                                                \
  }                                                                                  \
  template <class... P>                                                              \
    requires(sizeof...(P) == n)                                                      \
  void vz_to_debug##n(const P&... pieces) {                                          \
    vz_to_debug(pieces...);                                                          \
  }
VZ_OUTPUT_NAMED_FORM(2)
VZ_OUTPUT_NAMED_FORM(3)
VZ_OUTPUT_NAMED_FORM(4)
VZ_OUTPUT_NAMED_FORM(5)
VZ_OUTPUT_NAMED_FORM(6)
VZ_OUTPUT_NAMED_FORM(7)
VZ_OUTPUT_NAMED_FORM(8)
VZ_OUTPUT_NAMED_FORM(9)
VZ_OUTPUT_NAMED_FORM(10)
VZ_OUTPUT_NAMED_FORM(11)
VZ_OUTPUT_NAMED_FORM(12)
VZ_OUTPUT_NAMED_FORM(13)
VZ_OUTPUT_NAMED_FORM(14)
VZ_OUTPUT_NAMED_FORM(15)
#undef VZ_OUTPUT_NAMED_FORM

}  // namespace vz_output
