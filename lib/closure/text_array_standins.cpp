#include "closure/text_array_standins.hpp"

#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

// The next line without its comment ("!" to the end; "!!" is one "!"); false at the end of the file.
bool next_line(std::int32_t unit, std::string& line) {
  std::string raw;
  if (vz::io::read_line(unit, raw) != 0) return false;
  if (raw.size() > 512) raw.resize(512);
  line.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '!') {
      line += raw[i] == '\t' ? ' ' : raw[i];
    } else if (i + 1 < raw.size() && raw[i + 1] == '!') {
      line += '!';
      ++i;
    } else {
      break;
    }
  }
  return true;
}

// Words separated by blanks and commas; a quoted text is one word.
std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> w;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && (s[p] == ' ' || s[p] == ',')) ++p;
    if (p >= s.size()) break;
    std::size_t e = p;
    if (s[p] == '"') {
      e = s.find('"', p + 1);
      e = e == std::string::npos ? s.size() : e + 1;
    } else if (s[p] == ';') {
      e = p + 1;
    } else {
      while (e < s.size() && s[e] != ' ' && s[e] != ',' && s[e] != ';') ++e;
    }
    w.push_back(s.substr(p, e - p));
    p = e;
  }
  return w;
}

bool keyword(std::string_view w, std::string_view k) {
  bool same = false;
  vz::errmes_t e;
  icceq2(w, k, same, e);
  return same;
}

// The statement: sizes, type, order; false (after a message) when it cannot be read.
bool read_statement(std::int32_t unit, std::vector<std::int32_t>& sizes, char& type, bool& rows) {
  sizes.clear();
  type = 'r';
  rows = true;
  std::string line;
  bool any = false;
  for (;;) {
    if (!next_line(unit, line)) return false;
    const std::vector<std::string> ws = words_of(line);
    for (std::size_t k = 0; k < ws.size(); ++k) {
      const std::string& w = ws[k];
      any = true;
      if (w == ";") return !sizes.empty();
      if (w.find_first_not_of("0123456789") == std::string::npos) {
        if (type != 'r' || sizes.size() >= 12 || w.size() > 9) return false;
        sizes.push_back(std::stoi(w));
      } else if (keyword(w, "real")) {
        type = 'r';
      } else if (keyword(w, "integer")) {
        type = 'i';
      } else if (keyword(w, "strings") || keyword(w, "string")) {
        type = 'c';
      } else if (keyword(w, "row_order") || keyword(w, "spreadsheet")) {
        rows = true;
      } else if (keyword(w, "col_order")) {
        rows = false;
      } else if (keyword(w, "header") || keyword(w, "longname") || keyword(w, "length") ||
                 keyword(w, "coefficient")) {
        ++k;  // its value
      } else {
        return false;
      }
    }
    (void)any;
  }
}

void bad_statement(vz::errmes_t& errmes) {
  errmes = "E-Error reading how much data is on text file";
  termination::error_stop("TXHMD2", errmes.view(), termination::user_err_id);
}

}  // namespace

void txhmd2(std::int32_t flun, bool knowtp, char dattp, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("TXHMD2");
  dimsz.fill(1);
  numdim = 0;
  std::vector<std::int32_t> sizes;
  char type = 'r';
  bool rows = true;
  if (!read_statement(flun, sizes, type, rows) || (knowtp && type != dattp)) return bad_statement(errmes);
  numdim = static_cast<std::int32_t>(sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) dimsz[k] = sizes[k];
}

void rwr7tx(std::string_view action, std::int32_t unit, std::int32_t dsize, std::string_view dname,
            std::span<float> vect, std::array<std::int32_t, 7>& sizes, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("RWR7TX");
  doneok = false;
  sizes.fill(1);
  if (action.substr(0, 1) != "r") {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("RWR7TX", errmes.view(), termination::prog_err_id);
    return;
  }
  std::vector<std::int32_t> dims;
  char type = 'r';
  bool rows = true;
  if (!read_statement(unit, dims, type, rows) || dims.size() > 7 || type == 'c') {
    vz_output::vz_to_out_1('t', 0, " Error reading how much data is on text file.");
    return;
  }
  std::int64_t total = 1;
  for (std::size_t k = 0; k < dims.size(); ++k) {
    sizes[k] = dims[k];
    total *= dims[k];
  }
  if (total > dsize || total > static_cast<std::int64_t>(vect.size())) {
    vz_output::vz_to_out('t', 0, "\\\\n Array of ", std::to_string(total), " values is too large for '",
                         vz::trim_right(dname), "' (", std::to_string(dsize), ").");
    return;
  }
  // The values as they stand on the file.
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(total));
  std::string line;
  while (static_cast<std::int64_t>(values.size()) < total) {
    if (!next_line(unit, line)) {
      vz_output::vz_to_out('t', 0, " Expected ", std::to_string(total), " values but the file ended after ",
                           std::to_string(values.size()), ".");
      return;
    }
    for (const std::string& w : words_of(line)) {
      bool isok = false;
      std::int64_t number = 1;
      float v = 0.0F;
      vz::ftext<80> mes;
      std::int32_t errpos = 0;
      vzctmr(w, isok, number, v, mes, errpos, errmes);
      if (!isok || number < 1 || static_cast<std::int64_t>(values.size()) + number > total) {
        vz_output::vz_to_out('t', 0, " Cannot read the value '", w, "' on the text file.");
        return;
      }
      values.insert(values.end(), static_cast<std::size_t>(number), v);
    }
  }
  // Storage order: submatrices over the first two sizes, the later sizes running first-fastest;
  // within a submatrix row after row (row_order) or column after column.
  const std::int64_t d1 = sizes[0], d2 = sizes[1];
  const std::int64_t per = d1 * d2;
  for (std::int64_t k = 0; k < total; ++k) {
    const std::int64_t block = per == 0 ? 0 : k / per, in = per == 0 ? 0 : k % per;
    const std::int64_t i = rows ? in / d2 : in % d1;
    const std::int64_t j = rows ? in % d2 : in / d1;
    vect[static_cast<std::size_t>(block * per + j * d1 + i)] = values[static_cast<std::size_t>(k)];
  }
  doneok = true;
}
