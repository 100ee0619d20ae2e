

#include "core/fatal.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzdup1.hpp"
#include <algorithm>
#include <string>

using vz::core_fatal::raise;

namespace {

const bool registered = vz::state::register_reset(&vzcda_state::reset);

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_lower(c) || is_upper(c); }
char swap_case(char c) {
  if (is_lower(c)) return static_cast<char>(c - 'a' + 'A');
  if (is_upper(c)) return static_cast<char>(c - 'A' + 'a');
  return c;
}
// One character equal under the case rule.
bool same_ignoring_case(char a, char b) { return a == b || (is_letter(a) && swap_case(a) == b); }

// Whether entry matches the first l characters of name under the case rule, with the rest of
// the entry blank.
bool entry_matches(std::string_view entry, std::string_view name, std::size_t l) {
  if (entry.size() < l || entry[l - 1] == ' ') return false;
  for (std::size_t i = 0; i < l; ++i)
    if (!same_ignoring_case(name[i], entry[i])) return false;
  for (std::size_t i = l; i < entry.size(); ++i)
    if (entry[i] != ' ') return false;
  return true;
}

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void vzcda_state::reset() {
  previous_action = "";
  previous_end = 0;
  previous_skips = 0;
}

void gicfd(std::string_view name, std::int32_t arrdim, const vz::text_array& array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, vz::errmes_t& errmes) {
  VZ_ROUTINE("GICFD");
  if (stpos < 1) return raise(errmes, "GICFD", "STPOS < 1", termination::user_err_id);
  if (static_cast<std::int64_t>(arrdim) < static_cast<std::int64_t>(stpos) + number - 1)
    return raise(errmes, "GICFD", "ARRDIM < STPOS+NUMBER-1", termination::user_err_id);
  found = false;
  if (number <= 0) return;
  const std::size_t l = vz::trim_right(name).size();
  if (l > array.entry_length()) return;
  if (l == 0) {
    for (std::int32_t i = stpos; i <= stpos + number - 1; ++i)
      if (all_blank(array(i))) {
        found = true;
        pos = i;
        return;
      }
    return;
  }
  constexpr std::int32_t mmlen = 200;
  if (l > static_cast<std::size_t>(mmlen)) {
    vz_output::vz_to_out_1('t', 0, "\\\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'.");
    incpar(static_cast<std::int32_t>(l), mmlen, "MMLEN", errmes);
    peret("GICFD");
    return;
  }
  for (std::int32_t i = stpos; i <= stpos + number - 1; ++i)
    if (entry_matches(array(i), name, l)) {
      found = true;
      pos = i;
      return;
    }
}

void gicfdi8(std::string_view name, std::int64_t arrdim, const vz::text_array& array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, vz::errmes_t& errmes) {
  VZ_ROUTINE("GICFD");
  found = false;
  pos = 0;
  if (stpos < 1) return raise(errmes, "GICFD", "E-Unexpected STPOS", termination::prog_err_id);
  if (arrdim < stpos + number - 1) return raise(errmes, "GICFD", "E-Unexpected STPOS/ARRDIM", termination::prog_err_id);
  if (number <= 0) return;
  const std::size_t l = std::max<std::size_t>(vz::trim_right(name).size(), 1);
  if (l > array.entry_length()) return;
  std::string padded(name.substr(0, std::min(name.size(), l)));
  padded.resize(l, ' ');
  for (std::int64_t i = stpos; i <= stpos + number - 1; ++i)
    if (entry_matches(array(i), padded, l)) {
      found = true;
      pos = i;
      return;
    }
}

void iarfd(std::int32_t value, std::int32_t dim, std::span<const std::int32_t> iarray, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, vz::errmes_t& errmes) {
  if (static_cast<std::int64_t>(dim) < static_cast<std::int64_t>(stpos) + number - 1) {
    raise(errmes, "IARFD", "E-END too large", termination::prog_err_id);
    peret("IARFD");
    return;
  }
  for (std::int32_t i = stpos; i <= stpos + number - 1; ++i)
    if (iarray[static_cast<std::size_t>(i - 1)] == value) {
      found = true;
      pos = i;
      return;
    }
  found = false;
  pos = 0;
}

bool vz::equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_ignoring_case(a[i], b[i])) return false;
  return true;
}

void iccheq(std::string_view name1, std::string_view name2, bool& answer, vz::errmes_t&) {
  answer = vz::equal_ignoring_case(name1, name2);
}

void icceq2(std::string_view name1, std::string_view name2, bool& answer, vz::errmes_t& errmes) {
  VZ_ROUTINE("ICCEQ2");
  const std::size_t n1 = std::max<std::size_t>(vz::trim_right(name1).size(), 1);
  const std::size_t n2 = std::max<std::size_t>(vz::trim_right(name2).size(), 1);
  if (n1 != n2) {
    answer = false;
    return;
  }
  // A text of length 0 compares as one blank.
  std::string a(name1.substr(0, std::min(n1, name1.size()))), b(name2.substr(0, std::min(n1, name2.size())));
  a.resize(n1, ' ');
  b.resize(n1, ' ');
  iccheq(a, b, answer, errmes);
}

namespace {

void translate_case(char* p, std::size_t n, std::string_view type, vz::errmes_t& errmes) {
  if (n == 0) return;
  if (type.empty()) return raise(errmes, "KXTRCS", "E - Empty TYPE", termination::user_err_id);
  const std::string_view t = vz::trim_right(type);
  if (t == "UPPER" || t == "upper") {
    for (std::size_t i = 0; i < n; ++i)
      if (is_lower(p[i])) p[i] = swap_case(p[i]);
  } else if (t == "LOWER" || t == "lower") {
    for (std::size_t i = 0; i < n; ++i)
      if (is_upper(p[i])) p[i] = swap_case(p[i]);
  } else {
    raise(errmes, "KXTRCS", "E - Invalid TYPE of case translation", termination::user_err_id);
  }
}

}  // namespace

void kxtrcs(vz::text_field string, std::string_view type, vz::errmes_t& errmes) {
  translate_case(string.data(), string.size(), type, errmes);
}

void kxtrcs(std::string& string, std::string_view type, vz::errmes_t& errmes) {
  translate_case(string.data(), string.size(), type, errmes);
}

std::int32_t nlfnam(std::string_view name, std::int32_t) {
  return static_cast<std::int32_t>(std::max<std::size_t>(vz::trim_right(name).size(), 1));
}

namespace {

// The maximum name length of a kind; false for a kind outside the table.
bool kind_max_length(std::string_view typestring, std::int32_t& maxlen) {
  const std::string_view t = vz::trim_right(typestring);
  if (t == "Set element") {
    maxlen = 12;
    return true;
  }
  if (t == "set element") {
    maxlen = 0;
    return true;
  }
  std::string lower(t);
  for (char& c : lower)
    if (is_upper(c)) c = swap_case(c);
  struct kind {
    const char* word;
    std::int32_t len;
  };
  static const kind kinds[] = {{"coefficient", 12}, {"variable", 15},       {"linear variable", 15},
                               {"levels variable", 12}, {"equation", 20},   {"complementarity", 10},
                               {"set", 12},          {"logical file", 20}};
  for (const kind& k : kinds)
    if (lower == k.word) {
      maxlen = k.len;
      return true;
    }
  return false;
}

// The checks common to both entries on the kind word; false after a fatal error that returned.
bool check_kind(std::string_view routine, std::string_view typestring, std::int32_t& maxlen, vz::errmes_t& errmes) {
  if (vz::trim_right(typestring).size() > 20) {
    raise(errmes, routine, "E-MaxLenTypeString is too small", termination::prog_err_id);
    return false;
  }
  if (!kind_max_length(typestring, maxlen)) {
    raise(errmes, routine, "E-Unexpected TypeString: " + std::string(typestring), termination::prog_err_id);
    return false;
  }
  return true;
}

}  // namespace

void vzchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              vz::text_field message, vz::errmes_t& errmes) {
  std::int32_t maxlen = 0;
  if (!check_kind("VZCHNAME", typestring, maxlen, errmes)) return;
  vzchname2(typestring, nametocheck, checkallcharasexpected, maxlen, isok, message, errmes);
}

void vzchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               std::int32_t allowedmaxlength, bool& isok, vz::text_field message, vz::errmes_t& errmes) {
  isok = false;
  std::int32_t table_len = 0;
  if (!check_kind("VZCHNAME2", typestring, table_len, errmes)) return;
  const std::string_view t = vz::trim_right(typestring);
  const bool element = t == "set element" || t == "Set element";
  const std::int32_t m = t == "set element" ? 0 : allowedmaxlength;

  std::string type(typestring.substr(0, std::max<std::size_t>(t.size(), 1)));
  if (!type.empty() && is_lower(type[0])) type[0] = swap_case(type[0]);

  const std::size_t n = std::max<std::size_t>(vz::trim_right(nametocheck).size(), 1);
  auto ch = [&](std::size_t i) { return i < nametocheck.size() ? nametocheck[i] : ' '; };
  if (!is_letter(ch(0))) {
    message.assign(type + " names must begin with a letter.");
    return;
  }
  if (m > 0 && n > static_cast<std::size_t>(m)) {
    message.assign(type + " names are restricted to " + std::to_string(m) + " characters.");
    return;
  }
  if (element) {
    for (std::size_t i = 1; i < n; ++i) {
      const char c = ch(i);
      if (c < 32 || c > 126 || c == '"' || c == '!' || c == '[' || c == ']') {
        message.assign(type +
                       " names must contain only printable characters and must not contain quote \""
                       " or exclamation mark ! or square brackets [ or ].");
        return;
      }
    }
  } else if (checkallcharasexpected) {
    for (std::size_t i = 1; i < n; ++i) {
      const char c = ch(i);
      if (!(is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '@')) {
        message.assign(type + " names can contain only letters, digits, \"_\" or \"@\".");
        return;
      }
    }
  }
  isok = true;
}

void vzcda(std::string_view action, std::int32_t numstrings, const vz::text_array& chararray,
           std::int32_t lenstringstocheck, bool ignorecase, bool& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, vz::errmes_t& errmes) {
  using namespace vzcda_state;
  const std::string_view a = vz::trim_right(action);
  if (a != "first" && a != "allfirst" && a != "allcontinue")
    return raise(errmes, "VZCDA", "E-Unexpected Action: " + std::string(action), termination::prog_err_id);
  if (a == "allcontinue" && previous_action != "allfirst" && previous_action != "allcontinue")
    return raise(errmes, "VZCDA", "E-PreviousAction problem", termination::prog_err_id);
  isdup = false;
  duppos1 = 0;
  duppos2 = 0;
  std::int32_t skips = 0;
  const vz::core_fatal::error_watch watch(errmes);
  if (numstrings > 0) {
    std::int32_t start = 1;
    if (a == "allcontinue") {
      // The table of the earlier call must still be there (not freed, not from an empty list).
      if (!vzdup1::hashtable.allocated())
        return raise(errmes, "VZCDA", "E-PreviousAction problem", termination::prog_err_id);
      skips = previous_skips;
      start = previous_end + 1;
    } else {
      vzdup1::allhst("p", 3 * numstrings, errmes);
      if (watch.new_error()) return;
    }
    for (std::int32_t k = start; k <= numstrings; ++k) {
      std::int32_t pos = 0, stat = 0;
      vzdup1::vzhashpr(chararray(k), chararray, numstrings, static_cast<std::int32_t>(chararray.entry_length()),
                       lenstringstocheck, ignorecase, vzdup1::hashtable, vzdup1::lenhashtable, pos, stat, skips,
                       errmes);
      if (watch.new_error()) return;
      if (stat == 1) {
        isdup = true;
        duppos1 = pos;
        duppos2 = k;
        break;
      }
      vzdup1::hashtable(pos) = k;
    }
    if (kvdebg::debg(185) != 0) vz_output::vz_to_out('t', 0, " [VZCDA. SKIPS=", std::to_string(skips), "]");
    if (a == "first") vzdup1::dallhst(errmes);
  }
  previous_action = action;
  if (a != "first") {
    previous_skips = isdup ? skips : 0;
    previous_end = isdup ? duppos2 : 0;
  }
}
