// Small text helpers of the value writers.
#pragma once

#include <string>
#include <string_view>

namespace vz::output {

// A text of data (a string value, a name read from a file) prepared for the output routine, which
// reads pairs of backslashes as escapes: each backslash is written as three, which that routine
// turns back into one, so the text reaches the file unchanged.
inline std::string literal(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vz::output
