#include "closure/compact_print.hpp"

#include <algorithm>

#include "core/consistency_checks.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

std::int32_t entry(std::span<const std::int32_t> comp, std::int32_t k) {
  VZ_CHECK(k >= 1 && k <= static_cast<std::int32_t>(comp.size()), "component number index out of bounds");
  return comp[static_cast<std::size_t>(k - 1)];
}

// The decimal digits of a number; a negative number is refused by the integer-to-text routine.
std::string digits(std::int32_t number, vz::errmes_t& errmes) {
  if (number >= 0) return std::to_string(number);
  vz::ftext<12> chr;
  std::int32_t length = 0;
  vzpitc(number, chr, length, errmes);
  return {};
}

// Writes text at the next free position of the line.
void put(std::string& line, std::int32_t width, std::int32_t& chleft, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(width - chleft);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
  chleft -= static_cast<std::int32_t>(text.size());
}

}  // namespace

void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, vz::errmes_t& errmes) {
  if (which == 1 && chleft != width) {
    if (chleft >= 2) {
      put(line, width, chleft, ", ");
    } else if (chleft == 1) {
      put(line, width, chleft, ",");
    } else {
      isroom = false;
      return;
    }
  }
  const std::string d = digits(number, errmes);
  if (static_cast<std::int32_t>(d.size()) < chleft && !d.empty()) {
    put(line, width, chleft, d);
    isroom = true;
  } else {
    isroom = false;
  }
}

void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, vz::errmes_t& errmes) {
  const bool empty = chleft == width;
  const auto a = static_cast<std::int32_t>(digits(num1, errmes).size());
  const auto b = static_cast<std::int32_t>(digits(num2, errmes).size());
  const std::int32_t need = a + b + 4 + (empty ? 0 : 2);
  if (chleft < need) {
    if (!empty) put(line, width, chleft, ",");
    isroom = false;
    return;
  }
  bool room1 = false, room2 = false;
  prnumc(num1, 1, width, chleft, line, room1, errmes);
  if (room1 && chleft >= 3) {
    put(line, width, chleft, " - ");
    prnumc(num2, 2, width, chleft, line, room2, errmes);
  }
  if (!room1 || !room2) {
    errmes = "E-Expected room";
    termination::error_stop("PRDSHC", errmes.view(), termination::prog_err_id);
    isroom = false;
    return;
  }
  isroom = true;
}

void prseqc(std::span<const std::int32_t> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, std::string& line, std::int32_t& newdn, bool& isroom, vz::errmes_t& errmes) {
  newdn = 0;
  isroom = false;
  tstlei(1, stseq, "E 1 110", errmes);
  tstlei(stseq, endseq, "E 1 120", errmes);
  if (stseq < 1 || stseq > endseq) return;
  if (endseq - stseq > 1) {
    prdshc(entry(comp, stseq), entry(comp, endseq), width, chleft, line, isroom, errmes);
    newdn = isroom ? endseq - stseq + 1 : 0;
    return;
  }
  for (std::int32_t k = stseq; k <= endseq; ++k) {
    prnumc(entry(comp, k), 1, width, chleft, line, isroom, errmes);
    if (!isroom) return;
    ++newdn;
  }
}

void prcmpc(std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, std::string& line, std::int32_t& actwid, std::int32_t& ndone, vz::errmes_t& errmes) {
  tstlei(0, nignor, "E 1 110", errmes);
  tstlei(1, total, "E 1 120", errmes);
  tstlei(nignor + total, ndim, "E 1 130", errmes);
  tstlei(1, maxwid, "E 1 140", errmes);
  ndone = 0;
  actwid = 0;
  line.assign(static_cast<std::size_t>(std::max(maxwid, 0)), ' ');
  if (nignor < 0 || total < 1 || nignor + total > ndim || maxwid < 1) return;
  std::int32_t chleft = maxwid;
  const std::int32_t last = nignor + total;
  std::int32_t start = nignor + 1;
  while (start <= last) {
    std::int32_t end = start;
    while (end < last && entry(comp, end + 1) == entry(comp, end) + 1) ++end;
    std::int32_t newdn = 0;
    bool isroom = false;
    prseqc(comp, start, end, maxwid, chleft, line, newdn, isroom, errmes);
    ndone += newdn;
    if (newdn != end - start + 1) break;
    start = end + 1;
  }
  actwid = maxwid - chleft;
}

void prcmp(std::int32_t unit, std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, vz::errmes_t& errmes) {
  const std::int32_t w = std::min(maxwid, 200);
  std::int32_t s = nignor;
  std::int32_t r = total;
  std::string line;
  for (;;) {
    std::int32_t actwid = 0, ndone = 0;
    prcmpc(ndim, comp, r, s, w, line, actwid, ndone, errmes);
    if (ndone == 0) {
      errmes = "E-No room to write next part";
      termination::error_stop("PRCMP", errmes.view(), termination::user_err_id);
      return;
    }
    vz_output::vz_to_out('u', unit, " ", vz::trim_right(line));
    if (ndone >= r) return;
    s += ndone;
    r -= ndone;
  }
}

void whichc(std::int32_t unit, std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> len1,
            std::span<const std::int32_t> numcom, std::int32_t mmlist, std::int32_t totlis,
            std::span<const std::int32_t> list, std::string_view descri, std::int32_t llinew, vz::errmes_t& errmes) {
  VZ_ROUTINE("WHICHC");
  (void)totlis;
  tstlei(0, unit, "E 1 110", errmes);
  if (unit < 0) return;
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += entry(numcom, i);
  vz_output::vz_to_out('u', unit, "\\\\n  TOTAL NUMBER OF ", vz::trim_right(descri), " VARIABLES IS ",
                       std::to_string(total), ".\\\\n    THEY ARE AS FOLLOWS:\\\\n");
  std::int32_t pos = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t k = entry(numcom, i);
    const std::int32_t n = entry(len1, i);
    tstlei(0, k, "E 1 110", errmes);
    tstlei(k, n, "E 1 120", errmes);
    if (k <= 0 || k > n) continue;
    const std::string_view name = vz::trim_right(var(i));
    if (k == n) {
      vz_output::vz_to_out('u', unit, " All ", std::to_string(k), " components of '", name);
    } else {
      vz_output::vz_to_out('u', unit, " Just ", std::to_string(k), " of the ", std::to_string(n),
                           " components of '", name, " -- namely components:");
      prcmp(unit, mmlist, list, k, pos, llinew, errmes);
      pos += k;
    }
  }
}
