// An independent check of the spreadsheet files: Python's csv module parses a file (run as a
// separate process through the OS layer, no shell) and writes its fields, one record a line, the
// fields joined by the character 0x1f. Tests skip this check where python3 is missing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "support/vz_test.hpp"

namespace vz::output_test {

// The system's python3 (not a wrapper script found on the search path).
inline std::optional<std::string> python3_path() {
  for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return std::string(p);
  }
  return std::nullopt;
}

// A small parser of delimited records written here independently of the writers (quoted fields
// with doubled quotes, the delimiter, line ends), for machines without python3.
inline std::vector<std::vector<std::string>> parse_csv(const std::string& text, char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, at_start = true, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && at_start) {
      quoted = true;
      at_start = false;
      any = true;
    } else if (c == delimiter) {
      row.push_back(field);
      field.clear();
      at_start = true;
      any = true;
    } else if (c == '\n') {
      if (any || !field.empty()) row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      at_start = true;
      any = false;
    } else if (c != '\r') {
      field += c;
      at_start = false;
      any = true;
    }
  }
  if (any || !field.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// The records of the file as Python's csv reader gives them; nullopt when python3 is missing or
// the parse failed.
inline std::optional<std::vector<std::vector<std::string>>> python_csv(const std::string& file, char delimiter) {
  const auto python = python3_path();
  if (!python) return std::nullopt;
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='') as f, open(sys.argv[3], 'w') as o:\n"
      "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
      "        o.write('\\x1f'.join(row) + '\\n')\n";
  const std::string out = file + ".parsed";
  vz::os::child_process p(*python, {*python, "-c", script, file, std::string(1, delimiter), out});
  if (!p.started() || p.wait() != 0) return std::nullopt;
  std::ifstream in(out);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string f;
    for (char c : line) {
      if (c == '\x1f') {
        fields.push_back(f);
        f.clear();
      } else {
        f += c;
      }
    }
    fields.push_back(f);
    if (line.empty()) fields.clear();
    rows.push_back(fields);
  }
  return rows;
}

// The records of the file by both parsers: the one above always, Python's when python3 is there.
inline std::vector<std::vector<std::vector<std::string>>> csv_parses(const std::string& file, char delimiter) {
  std::vector<std::vector<std::vector<std::string>>> all;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  all.push_back(parse_csv(ss.str(), delimiter));
  if (auto p = python_csv(file, delimiter)) all.push_back(*p);
  return all;
}

}  // namespace vz::output_test
