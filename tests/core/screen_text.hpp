// The terminal text as the user sees it: the output routing's line-break escape starts a new
// line, its optional-break escape vanishes, the one-blank prefix of terminal lines and trailing
// blanks are dropped. Lines are joined with '\n'.
#pragma once

#include <string>
#include <string_view>

namespace vz::test {

inline std::string screen(std::string_view out) {
  std::string result;
  auto add = [&](std::string_view line) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    result.append(line).push_back('\n');
  };
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string_view::npos) end = out.size();
    std::string line(out.substr(start, end - start));
    if (!line.empty() && line.front() == ' ') line.erase(0, 1);
    for (std::size_t p; (p = line.find("\\\\b")) != std::string::npos;) line.erase(p, 3);
    std::size_t from = 0;
    for (std::size_t p; (p = line.find("\\\\n", from)) != std::string::npos; from = p + 3) {
      add(std::string_view(line).substr(from, p - from));
    }
    add(std::string_view(line).substr(from));
    start = end + 1;
  }
  return result;
}

}  // namespace vz::test
