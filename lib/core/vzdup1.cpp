#include "core/vzdup1.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"

namespace vzdup1 {

namespace {

const bool registered = vz::state::register_reset(&reset);

// The first n characters of s, blank-padded, in upper case when asked.
std::string compare_form(std::string_view s, std::int32_t n, bool ignorecase) {
  std::string k(static_cast<std::size_t>(std::max(n, 0)), ' ');
  for (std::size_t i = 0; i < k.size() && i < s.size(); ++i) {
    char c = s[i];
    if (ignorecase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    k[i] = c;
  }
  return k;
}

}  // namespace

void reset() {
  hashtable.deallocate();
  lenhashtable = 0;
}

void allhst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes) {
  const std::string_view a = vz::trim_right(action);
  if (a == "p") {
    if (hashtable.allocated())
      return vz::core_fatal::raise(errmes, "ALLHST", "E-Allocation error", termination::alloc_err_id);
    const std::int32_t n = std::max(n1, 1);
    hashtable.allocate({vz::fdim(n)}, -1);
    lenhashtable = n;
  } else if (a == "d") {
    dallhst(errmes);
  } else {
    vz::core_fatal::raise(errmes, "ALLHST", "E-Unexpected ACTION", termination::prog_err_id);
  }
}

void dallhst(vz::errmes_t&) {
  if (hashtable.allocated()) hashtable.deallocate();
  lenhashtable = 0;
}

std::uint32_t elf_hash_reversed(std::string_view key) {
  std::uint32_t h = 0;
  for (std::size_t i = key.size(); i-- > 0;) {
    h = (h << 4) + static_cast<unsigned char>(key[i]);
    const std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

void vzhashpr(std::string_view s, const vz::text_array& theset, std::int32_t, std::int32_t,
              std::int32_t lenstringstocheck, bool ignorecase, vz::farray<std::int32_t>& table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              vz::errmes_t& errmes) {
  const std::string key = compare_form(s, lenstringstocheck, ignorecase);
  const std::uint32_t h = elf_hash_reversed(vz::trim_right(key));
  const auto start = static_cast<std::int32_t>(h % static_cast<std::uint32_t>(sizhash)) + 1;
  std::int32_t inx = start;
  for (;;) {
    if (inx < 1 || inx > sizhash)
      return vz::core_fatal::raise(errmes, "VZHASHPR", "E-Inx out of range", termination::prog_err_id);
    const std::int32_t q = table(inx);
    if (q == -1) {
      pos = inx;
      stat = 0;
      return;
    }
    if (q < 1 || q > sizhash)
      return vz::core_fatal::raise(errmes, "VZHASHPR", "E-Q out of range", termination::prog_err_id);
    if (compare_form(theset(q), lenstringstocheck, ignorecase) == key) {
      pos = q;
      stat = 1;
      return;
    }
    ++skips;
    inx = inx == sizhash ? 1 : inx + 1;
    if (inx == start) return vz::core_fatal::raise(errmes, "VZHASHPR", "E-Hash table full", termination::prog_err_id);
  }
}

}  // namespace vzdup1
