#include "core/digit_text.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/conversions.hpp"
#include "core/fatal.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

void vzalldg(std::string_view thisstring, bool& arealldigits, vz::errmes_t&) {
  VZ_ROUTINE("VZALLDG");
  const std::size_t n = std::max<std::size_t>(vz::trim_right(thisstring).size(), 1);
  arealldigits = false;
  if (thisstring.empty()) return;
  for (std::size_t i = 0; i < n; ++i)
    if (thisstring[i] < '0' || thisstring[i] > '9') return;
  arealldigits = true;
}

void vzctai(std::string_view chstr, bool& isint, std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTAI");
  isint = false;
  if (chstr.empty()) return;
  if (chstr[0] != '-') {
    vzctip(chstr, isint, value, errmes);
    return;
  }
  if (chstr.size() == 1) return;
  std::int32_t v = 0;
  vzctip(chstr.substr(1), isint, v, errmes);
  if (isint) value = -v;
}

namespace {

// Writes text into line from 1-based position pos, within the field.
void put_at(vz::text_field& line, std::int32_t pos, std::string_view text) {
  const auto size = static_cast<std::int32_t>(line.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int32_t p = pos + static_cast<std::int32_t>(i);
    if (p >= 1 && p <= size) line.data()[p - 1] = text[i];
  }
}

void write_upto(const vz::text_field& line, std::int32_t lunit, std::int32_t upto) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(upto, 0)), line.size());
  vz_output::vz_to_out_1('u', lunit, vz::trim_right(line.view().substr(0, n)));
}

}  // namespace

void vzlspr(std::int32_t lunit, vz::text_field line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLSPR");
  const vz::core_fatal::error_watch watch(errmes);
  std::string digits(20, ' ');
  std::int32_t len = 0;
  vzpitc(rngst, digits, len, errmes);
  if (watch.new_error()) return;
  std::string item = digits.substr(0, static_cast<std::size_t>(len));
  if (rngend > rngst) {
    vzpitc(rngend, digits, len, errmes);
    if (watch.new_error()) return;
    item += "-" + digits.substr(0, static_cast<std::size_t>(len));
  }
  const auto k = static_cast<std::int32_t>(item.size());
  if (curend + k + 1 < actwid - 1 || curend <= 0) {
    // The item fits (an item on an empty line is always placed: there is nothing to flush).
    if (curend <= 0) {
      line.assign(" " + item);
      curend = k + 1;
    } else {
      put_at(line, curend + 1, ", " + item);
      curend += k + 2;
    }
  } else {
    put_at(line, curend + 1, ",");
    write_upto(line, lunit, curend + 1);
    line.assign(item);
    curend = k;
  }
  if (mustpr) {
    write_upto(line, lunit, curend);
    curend = 0;
  }
}
