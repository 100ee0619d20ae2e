#include "statements/element_file.hpp"

#include <string>

#include "core/kxunits.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"
#include "model/token_records.hpp"
#include "statements/statement_stops.hpp"

namespace vz::statements {

namespace {
void need_element_file(vz::errmes_t& errmes) {
  if (kxunits::eltun == 0) stop("KXSST", "E-Expect ELTUN nonzero", termination::prog_err_id, errmes);
}
}  // namespace

vz::ftext<12> element_of_set(std::int32_t s, std::int32_t j, vz::errmes_t& errmes) {
  vz::ftext<12> name;
  const std::int64_t rec = static_cast<std::int64_t>(kxkvcom1::stadd(s)) + j - 1;
  if (kxunits::eltun == 0) {
    if (rec >= 1 && rec <= kxkvcom1::mmstel) name = kxkvcom1::setelt(rec);
    return name;
  }
  kxgtrc(kxunits::eltun, rec, name, errmes);
  return name;
}

void put_element(std::int64_t recno, std::string_view shortname, std::string_view longname, vz::errmes_t& errmes) {
  need_element_file(errmes);
  const vz::ftext<12> s(shortname);
  const vz::ftext<40> l(longname);
  kxptrc(kxunits::eltun, recno, std::string(s.view()) + std::string(l.view()), errmes);
}

std::int32_t find_element(std::int32_t s, std::string_view name, vz::errmes_t& errmes) {
  const std::string_view key = vz::trim_right(name);
  for (std::int32_t j = 1; j <= kxkvcom1::stszub(s); ++j)
    if (vz::equal_ignoring_case(element_of_set(s, j, errmes).trimmed(), key)) return j;
  return 0;
}

}  // namespace vz::statements
