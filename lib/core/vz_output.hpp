// The one path by which text lines reach the terminal, the LOG and text files.
#pragma once

#include <cstdint>

#include "core/m_str.hpp"

namespace vz_output {

// mode "t": terminal and/or LOG; "f": the unit only; "b": both; "u": "f" if unit != 0 else "t".
void vz_to_out_1(char mode, std::int32_t unit, const m_str::str& text);

// The multi-piece forms: the pieces are joined in order and written as one text.
template <class... P>
void vz_to_out(char mode, std::int32_t unit, const P&... pieces) {
  m_str::str all("");
  ((all = all + m_str::str(pieces)), ...);
  vz_to_out_1(mode, unit, all);
}

}  // namespace vz_output
