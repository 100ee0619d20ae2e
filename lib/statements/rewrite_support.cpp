#include "statements/rewrite_support.hpp"

#include <algorithm>
#include <array>

#include "core/text_array.hpp"
#include "model/kxstack.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_writers.hpp"

namespace vz::statements {

records token_records_of(std::string_view tktp, std::string_view text, vz::errmes_t& errmes) {
  std::array<vz::ftext<4>, 96> packed;
  std::int32_t dim = static_cast<std::int32_t>(packed.size());
  std::int32_t n = 0;
  kxttk0(0, dim, "MMREC", vz::text_array_ref(packed.data()->data(), 4, dim), 1, tktp, 0, text, n, false, errmes);
  return records(packed.begin(), packed.begin() + n);
}

void room_on_vesk(std::int32_t need, vz::errmes_t& errmes) {
  if (need <= kxstack::mmvesk) return;
  kxstack::kxavek("d", 2 * need, need, errmes);
  if (need > kxstack::mmvesk) abandon();
}

void room_on_oesk(std::int32_t need, vz::errmes_t& errmes) {
  if (need <= kxstack::mmoesk) return;
  kxstack::kxaoek("d", 2 * need, need, errmes);
  if (need > kxstack::mmoesk) abandon();
}

records vesk_records(std::int32_t first, std::int32_t n) {
  records r;
  for (std::int32_t k = 0; k < n; ++k) r.push_back(kxstack::vesk(first + k));
  return r;
}

records oesk_records(std::int32_t first, std::int32_t n) {
  records r;
  for (std::int32_t k = 0; k < n; ++k) r.push_back(kxstack::oesk(first + k));
  return r;
}

void put_on_vesk(std::int32_t first, const records& r, vz::errmes_t& errmes) {
  room_on_vesk(first + static_cast<std::int32_t>(r.size()) - 1, errmes);
  for (std::size_t k = 0; k < r.size(); ++k) kxstack::vesk(first + static_cast<std::int32_t>(k)) = r[k];
}

namespace {
// Room for entry top + 1 of a stack group whose grower takes one entry per push.
template <class G>
void room_for_push(std::int32_t top, std::int32_t capacity, G grow, vz::errmes_t& errmes) {
  if (top + 1 <= capacity) return;
  grow("d", std::max(2 * top, top + 1), top + 1, errmes);
}
}  // namespace

void push_operator(std::string_view op, vz::errmes_t& errmes) {
  room_for_push(kxstack::tpopsk, kxstack::mmopsk, kxstack::kxaopk, errmes);
  if (kxstack::tpopsk + 1 > kxstack::mmopsk) abandon();
  ++kxstack::tpopsk;
  kxstack::opsk(kxstack::tpopsk) = op;
  kxstack::oelsk(kxstack::tpopsk) = 0;
}

void push_value(std::string_view vt, std::int32_t lv, std::string_view ec, vz::errmes_t& errmes) {
  room_for_push(kxstack::tpvtsk, kxstack::mmvtsk, kxstack::kxavtk, errmes);
  if (kxstack::tpvtsk + 1 > kxstack::mmvtsk) abandon();
  ++kxstack::tpvtsk;
  kxstack::vtsk(kxstack::tpvtsk) = vt;
  kxstack::velsk(kxstack::tpvtsk) = lv;
  kxstack::ecsk(kxstack::tpvtsk) = ec;
}

void push_mode(std::string_view letter, vz::errmes_t& errmes) {
  room_for_push(kxstack::tpmosk, kxstack::mmmosk, kxstack::kxamok, errmes);
  if (kxstack::tpmosk + 1 > kxstack::mmmosk) abandon();
  ++kxstack::tpmosk;
  kxstack::mosk(kxstack::tpmosk) = letter;
}

void room_on_index_stacks(std::int32_t pos, vz::errmes_t& errmes) {
  if (pos <= kxstack::mminsk) return;
  kxstack::kxaink("d", 2 * pos, pos, errmes);
  if (pos > kxstack::mminsk) abandon();
}

}  // namespace vz::statements
