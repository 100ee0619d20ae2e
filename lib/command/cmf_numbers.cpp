#include "command/cmf_numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace cmf_numbers {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// "10,5" written with a point ("10.5") where the word is digits, one comma and digits.
std::string with_point(std::string_view w) {
  const std::size_t comma = w.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 >= w.size()) return {};
  std::size_t b = w[0] == '-' || w[0] == '+' ? 1 : 0;
  if (b >= comma) return {};
  for (std::size_t k = b; k < w.size(); ++k)
    if (k != comma && !digit(w[k])) return {};
  std::string r(w);
  r[comma] = '.';
  return r;
}

}  // namespace

bool cut_short(std::string_view word) {
  const std::size_t end = word.find_first_of(",/");
  if (end == std::string_view::npos || end == 0) return false;
  bool later_digit = false;
  for (std::size_t k = end + 1; k < word.size(); ++k) later_digit = later_digit || digit(word[k]);
  if (!later_digit) return false;
  // The part before the comma or "/" must be what the read takes as a number.
  bool isok = false;
  float v = 0.0F;
  vz::errmes_t e;
  vzchtr(word.substr(0, end), isok, v, e);
  return isok;
}

std::vector<std::string> cut_short_message(std::string_view word, taking what) {
  std::vector<std::string> lines{"\"" + std::string(word) +
                                 "\" is not a number as it stands: a comma or \"/\" ends a number, and the"};
  const std::string point = with_point(word);
  switch (what) {
    case taking::real:
      lines.push_back("digits after it would be dropped. The decimal mark is a point" +
                      (point.empty() ? std::string() : ", as in " + point) + ".");
      break;
    case taking::real_list:
      lines.push_back("digits after it would be dropped. The decimal mark is a point" +
                      (point.empty() ? std::string() : ", as in " + point) +
                      "; the values of a list are separated by blanks.");
      break;
    case taking::whole:
      lines.push_back("digits after it would be dropped. The statement takes a whole number there.");
      break;
    case taking::whole_list:
      lines.push_back("digits after it would be dropped. The statement takes whole numbers there, separated by "
                      "blanks.");
      break;
  }
  return lines;
}

namespace {

void say_cut_short(std::string_view word, taking what) {
  const auto lines = cut_short_message(word, what);
  for (std::size_t k = 0; k < lines.size(); ++k) vz_output::vz_to_out_1('t', 0, (k == 0 ? " %% " : "    ") + lines[k]);
}

}  // namespace

bool refuse_cut_short(std::int32_t cmdnum, std::int32_t pos, std::string_view word, taking what, vz::errmes_t& errmes) {
  if (!cut_short(word)) return false;
  if (cmdnum > 0) {
    const std::int32_t start = std::abs(vzcm::cmst(cmdnum));
    cmsep("sm", cmdnum, std::max(pos, start), errmes);
  }
  say_cut_short(word, what);
  termination::stop("CMFNUM", cut_short_error, termination::user_err_id, errmes);
  return true;
}

bool read_real(std::int32_t cmdnum, std::int32_t pos, std::string_view word, float& value, vz::errmes_t& errmes) {
  if (refuse_cut_short(cmdnum, pos, word, taking::real, errmes)) return false;
  bool isok = false;
  float v = 0.0F;
  vzchtr(word.empty() ? std::string_view(" ") : word, isok, v, errmes);
  // "nan" and "inf" are read as numbers, but no statement takes them.
  if (!isok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool read_real(std::string_view keywd, std::string_view word, float& value, vz::errmes_t& errmes) {
  if (cut_short(word)) {
    statement_is_place(keywd);
    say_cut_short(word, taking::real);
    termination::stop("CMFNUM", cut_short_error, termination::user_err_id, errmes);
    return false;
  }
  return read_real(0, 0, word, value, errmes);
}

bool read_whole(std::int32_t cmdnum, std::int32_t pos, std::string_view word, bool& digits, bool& too_large,
                std::string& mess, std::int32_t& value, vz::errmes_t& errmes, bool in_list) {
  digits = too_large = false;
  mess.clear();
  if (refuse_cut_short(cmdnum, pos, word, in_list ? taking::whole_list : taking::whole, errmes)) return false;
  std::string m(128, ' ');
  std::int32_t v = -1;
  vzctip2(word, digits, too_large, m, v, errmes);
  digits = digits && !word.empty();
  mess = std::string(vz::trim_right(m));
  if (!digits || too_large) return false;
  value = v;
  return true;
}

bool read_list_item(std::int32_t cmdnum, std::int32_t pos, std::string_view word, std::int64_t& count, float& value,
                    std::string& mess, std::int32_t& errpos, vz::errmes_t& errmes) {
  const std::size_t star = word.find('*');
  const std::string_view item = star == std::string_view::npos ? word : word.substr(star + 1);
  if (refuse_cut_short(cmdnum, pos, item, taking::real_list, errmes)) return false;
  bool isok = false;
  vz::ftext<80> m;
  vzctmr(word, isok, count, value, m, errpos, errmes);
  mess = std::string(m.trimmed());
  return isok;
}

}  // namespace cmf_numbers
