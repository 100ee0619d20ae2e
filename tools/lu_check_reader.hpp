// The Matrix Market reader of lu_check, its tests, the LU benchmark and the reader's fuzz target:
// real, integer or pattern matrices in coordinate or array storage, general, symmetric or
// skew-symmetric (symmetric storage expanded to both triangles). Every line it refuses is
// named with its line number, the entry it should hold and the reason; nothing is allocated
// from a declared size beyond what the bytes read can hold.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vz::lutool {

// A square or rectangular matrix in coordinate form, 1-based indices.
struct coo_matrix {
  std::int32_t nrows = 0;
  std::int32_t ncols = 0;
  std::vector<std::int32_t> row;
  std::vector<std::int32_t> col;
  std::vector<double> val;
  std::int32_t nnz() const { return static_cast<std::int32_t>(row.size()); }
};

namespace mm_detail {

inline std::string lower(std::string_view s) {
  std::string t(s);
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits a line into words separated by blanks or tabs.
inline void split(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && is_space(line[p])) ++p;
    const std::size_t q = p;
    while (p < line.size() && !is_space(line[p])) ++p;
    if (p > q) words.push_back(line.substr(q, p - q));
  }
}

// Shown in messages: the word as read, cut to 40 characters and without control characters.
inline std::string shown(std::string_view w) {
  std::string s;
  for (char c : w.substr(0, 40)) s += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  if (w.size() > 40) s += "...";
  return "'" + s + "'";
}

inline bool parse_int(std::string_view w, std::int64_t& v) {
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  if (w.empty()) return false;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// A real number; `why` says what is wrong with it when the result is false.
inline bool parse_real(std::string_view w, double& v, std::string& why) {
  std::string_view t = w;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const auto r = t.empty() ? std::from_chars_result{t.data(), std::errc::invalid_argument}
                           : std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    why = "value " + shown(w) + " is out of the range of double precision";
    return false;
  }
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
    why = "value " + shown(w) + " is not a number";
    return false;
  }
  if (!std::isfinite(v)) {
    why = "value " + shown(w) + " is not a finite number";
    return false;
  }
  return true;
}

// Lines of a text, numbered from 1, without their line ends.
class line_reader {
 public:
  explicit line_reader(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t e = text_.find('\n', pos_);
    const std::size_t end = e == std::string_view::npos ? text_.size() : e;
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    return true;
  }
  std::int64_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::int64_t number_ = 0;
};

inline bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return is_space(c); });
}

}  // namespace mm_detail

// Parses the text of a Matrix Market file. A pattern matrix gets generated values in [1, 2).
// Returns false with a message naming the line (and entry) and the reason on anything it
// cannot take.
inline bool parse_matrix_market(std::string_view text, coo_matrix& a, std::string& err) {
  using namespace mm_detail;
  a = coo_matrix{};
  line_reader lines(text);
  std::string_view line;
  std::vector<std::string_view> w;
  auto at_line = [&](const std::string& what) { return "line " + std::to_string(lines.number()) + ": " + what; };
  if (!lines.next(line)) {
    err = "empty file";
    return false;
  }
  split(line, w);
  if (w.empty() || w[0] != "%%MatrixMarket") {
    err = at_line("not a Matrix Market banner (%%MatrixMarket matrix ...)");
    return false;
  }
  if (w.size() != 5) {
    err = at_line("the banner needs 4 words after %%MatrixMarket: matrix, the storage, the field and the symmetry");
    return false;
  }
  const std::string object = lower(w[1]), format = lower(w[2]), field = lower(w[3]), symmetry = lower(w[4]);
  if (object != "matrix") {
    err = at_line("object " + shown(w[1]) + " is not a matrix");
    return false;
  }
  if (format != "coordinate" && format != "array") {
    err = at_line("storage " + shown(w[2]) + " is neither coordinate nor array");
    return false;
  }
  if (field == "complex") {
    err = at_line("complex matrices are not supported");
    return false;
  }
  if (field != "real" && field != "integer" && field != "pattern") {
    err = at_line("field " + shown(w[3]) + " is not real, integer or pattern");
    return false;
  }
  if (symmetry == "hermitian") {
    err = at_line("hermitian storage belongs to complex matrices, which are not supported");
    return false;
  }
  if (symmetry != "general" && symmetry != "symmetric" && symmetry != "skew-symmetric") {
    err = at_line("symmetry " + shown(w[4]) + " is not general, symmetric or skew-symmetric");
    return false;
  }
  const bool coordinate = format == "coordinate";
  const bool pattern = field == "pattern";
  const bool integer = field == "integer";
  const bool symmetric = symmetry == "symmetric", skew = symmetry == "skew-symmetric";
  if (pattern && !coordinate) {
    err = at_line("pattern matrices need coordinate storage");
    return false;
  }
  if (pattern && skew) {
    err = at_line("a pattern matrix cannot be skew-symmetric");
    return false;
  }

  // Size line, after comments and blank lines.
  bool found = false;
  while (lines.next(line)) {
    if (!line.empty() && line[0] == '%') continue;
    if (blank(line)) continue;
    found = true;
    break;
  }
  if (!found) {
    err = "file ends before the size line";
    return false;
  }
  split(line, w);
  const std::size_t nsize = coordinate ? 3 : 2;
  if (w.size() != nsize) {
    err = at_line(coordinate ? "the size line needs 3 integers: rows, columns and entries"
                             : "the size line needs 2 integers: rows and columns");
    return false;
  }
  std::int64_t sz[3] = {0, 0, 0};
  const char* names[3] = {"rows", "columns", "entries"};
  for (std::size_t k = 0; k < nsize; ++k) {
    if (!parse_int(w[k], sz[k]) || sz[k] < 0) {
      err = at_line("number of " + std::string(names[k]) + " " + shown(w[k]) + " is not a non-negative integer");
      return false;
    }
  }
  constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
  if (sz[0] > int_max || sz[1] > int_max) {
    err = at_line("the order exceeds 2147483647");
    return false;
  }
  if ((symmetric || skew) && sz[0] != sz[1]) {
    err = at_line(symmetry + " storage needs a square matrix");
    return false;
  }
  a.nrows = static_cast<std::int32_t>(sz[0]);
  a.ncols = static_cast<std::int32_t>(sz[1]);
  // Number of stored values: declared, or implied by the array storage.
  std::int64_t declared = sz[2];
  if (!coordinate) {
    const std::int64_t n = sz[0];
    declared = symmetric ? n * (n + 1) / 2 : skew ? n * (n - 1) / 2 : sz[0] * sz[1];
  }
  // Room for what the rest of the text can hold (an entry takes at least 2 bytes).
  const std::size_t room = static_cast<std::size_t>(
      std::min<std::int64_t>(declared, static_cast<std::int64_t>(text.size() / 2) + 1));
  a.row.reserve(room);
  a.col.reserve(room);
  a.val.reserve(room);

  auto put = [&](std::int64_t i, std::int64_t j, double v) -> bool {
    const std::size_t extra = (i != j && (symmetric || skew)) ? 2 : 1;
    if (a.row.size() + extra > static_cast<std::size_t>(int_max)) return false;
    a.row.push_back(static_cast<std::int32_t>(i));
    a.col.push_back(static_cast<std::int32_t>(j));
    a.val.push_back(v);
    if (extra == 2) {
      a.row.push_back(static_cast<std::int32_t>(j));
      a.col.push_back(static_cast<std::int32_t>(i));
      a.val.push_back(skew ? -v : v);
    }
    return true;
  };

  std::int64_t ai = 1, aj = 1;  // next position of the array storage (column by column)
  if (!coordinate && skew) ai = 2;
  for (std::int64_t k = 1; k <= declared; ++k) {
    auto refuse = [&](const std::string& why) {
      err = "line " + std::to_string(lines.number()) + ", entry " + std::to_string(k) + ": " + why;
      return false;
    };
    // The next line that holds something; blank lines are passed over.
    bool have = false;
    while (lines.next(line)) {
      if (blank(line)) continue;
      have = true;
      break;
    }
    if (!have) {
      err = "file ends before entry " + std::to_string(k) + " of the " + std::to_string(declared) + " declared";
      return false;
    }
    if (line[line.find_first_not_of(" \t\v\f")] == '%') return refuse("comment line between entries");
    split(line, w);
    const std::size_t want = coordinate ? (pattern ? 2 : 3) : 1;
    std::int64_t i = ai, j = aj;
    if (coordinate) {
      if (!parse_int(w[0], i)) return refuse("row index " + shown(w[0]) + " is not an integer");
      if (w.size() < 2) return refuse("column index missing");
      if (!parse_int(w[1], j)) return refuse("column index " + shown(w[1]) + " is not an integer");
      if (i < 1 || i > sz[0])
        return refuse("row index " + std::to_string(i) + " out of range 1.." + std::to_string(sz[0]));
      if (j < 1 || j > sz[1])
        return refuse("column index " + std::to_string(j) + " out of range 1.." + std::to_string(sz[1]));
      if (symmetric && i < j) return refuse("entry above the diagonal in symmetric storage");
      if (skew && i == j) return refuse("diagonal entry in skew-symmetric storage");
      if (skew && i < j) return refuse("entry above the diagonal in skew-symmetric storage");
      if (w.size() < want) return refuse("value missing");
    }
    if (w.size() > want) return refuse("unexpected text " + shown(w[want]) + " after the entry");
    double v = 1.0;
    if (pattern) {
      v = 1.0 + static_cast<double>((i * 37 + j * 11) % 101) / 101.0;
    } else {
      std::string why;
      if (!parse_real(w[want - 1], v, why)) return refuse(why);
      if (integer && v != std::floor(v)) return refuse("value " + shown(w[want - 1]) + " is not an integer");
    }
    if (!coordinate) {  // next array position; zeros are not entries
      if (++ai > sz[0]) {
        ++aj;
        ai = symmetric ? aj : skew ? aj + 1 : 1;
      }
      if (v == 0.0) continue;
    }
    if (!put(i, j, v)) return refuse("more than 2147483647 entries");
  }
  while (lines.next(line)) {
    if (blank(line)) continue;
    err = "line " + std::to_string(lines.number()) + ": more entries than the " +
          std::to_string(declared) + " declared";
    return false;
  }
  return true;
}

// Reads and parses a Matrix Market file.
inline bool read_matrix_market(const std::string& path, coo_matrix& a, std::string& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err = "cannot read " + path;
    return false;
  }
  return parse_matrix_market(text, a, err);
}

}  // namespace vz::lutool
