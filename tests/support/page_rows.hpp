// The rows of the tables of the reference pages (docs/*.md), as the tests that check the pages
// against the programs read them.
#pragma once

#include <string>
#include <vector>

namespace vz::test {

// s without the blanks, tabs and line ends around it.
inline std::string trim_blanks(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The cells of a table row "| a | b |", each without its surrounding blanks; an escaped bar "\|"
// stays in its cell as a bar. A line that is no row has no cells.
inline std::vector<std::string> page_cells(const std::string& row) {
  std::vector<std::string> c;
  if (row.empty() || row[0] != '|') return c;
  std::string cur;
  for (std::size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '\\' && k + 1 < row.size() && row[k + 1] == '|') {
      cur += '|';
      ++k;
    } else if (row[k] == '|') {
      c.push_back(trim_blanks(cur));
      cur.clear();
    } else {
      cur += row[k];
    }
  }
  return c;
}

}  // namespace vz::test
