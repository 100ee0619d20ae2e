#include "statements/element_file.hpp"

#include <algorithm>
#include <string>

#include "core/kxunits.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/io_runtime.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "model/token_records.hpp"
#include "statements/statement_stops.hpp"

namespace vz::statements {

namespace {
// The element file is open until start-up has read it into the element store; afterwards the
// records live in the store (position = record number).
bool file_open() { return kxunits::eltun != 0 && vz::io::is_open(kxunits::eltun); }

void store_room(std::int64_t recno, vz::errmes_t& errmes) {
  if (recno > 2'000'000'000) stop_and_abandon("KXPTRC", "E-Too many set elements", termination::user_err_id, errmes);
  if (dxinc3::stel.allocated() && recno <= dxinc3::mmel) return;
  const std::int64_t n = std::max<std::int64_t>({recno, 2 * static_cast<std::int64_t>(dxinc3::mmel), 64});
  const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::int64_t>(n, 2'000'000'000));
  vz::farray<vz::ftext<12>> s;
  vz::farray<vz::ftext<40>> l;
  s.allocate({vz::fdim(capacity)});
  l.allocate({vz::fdim(capacity)});
  if (dxinc3::stel.allocated())
    for (std::int32_t k = 1; k <= dxinc3::mmel; ++k) {
      s(k) = dxinc3::stel(k);
      l(k) = dxinc3::longstel(k);
    }
  dxinc3::stel = std::move(s);
  dxinc3::longstel = std::move(l);
  dxinc3::mmel = capacity;
}
}  // namespace

vz::ftext<12> element_of_set(std::int32_t s, std::int32_t j, vz::errmes_t& errmes) {
  vz::ftext<12> name;
  const std::int64_t rec = static_cast<std::int64_t>(kxkvcom1::stadd(s)) + j - 1;
  if (!file_open()) {
    if (rec >= 1 && dxinc3::stel.allocated() && rec <= dxinc3::mmel) name = dxinc3::stel(rec);
    return name;
  }
  kxgtrc(kxunits::eltun, rec, name, errmes);
  return name;
}

void put_element(std::int64_t recno, std::string_view shortname, std::string_view longname, vz::errmes_t& errmes) {
  const vz::ftext<12> s(shortname);
  const vz::ftext<40> l(longname);
  if (!file_open()) {
    store_room(recno, errmes);
    dxinc3::stel(recno) = s;
    dxinc3::longstel(recno) = l;
    return;
  }
  kxptrc(kxunits::eltun, recno, std::string(s.view()) + std::string(l.view()), errmes);
}

void reserve_elements(std::int64_t last, vz::errmes_t& errmes) {
  if (!file_open() && last > 0) store_room(last, errmes);
}

char element_status(std::int32_t s) {
  const char status = kxkvcom1::stelst(s).at(1);
  if (status != 'k' || !kxkvcom1::stelstorig.allocated() || s > kxkvcom1::stelstorig.size()) return status;
  const char original = kxkvcom1::stelstorig(s).at(1);
  return original == 'k' || original == ' ' ? 'r' : original;
}

std::int32_t find_element(std::int32_t s, std::string_view name, vz::errmes_t& errmes) {
  const std::string_view key = vz::trim_right(name);
  for (std::int32_t j = 1; j <= kxkvcom1::stszub(s); ++j)
    if (vz::equal_ignoring_case(element_of_set(s, j, errmes).trimmed(), key)) return j;
  return 0;
}

}  // namespace vz::statements
