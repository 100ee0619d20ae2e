#include "core/vzdup1.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "core/state.hpp"
#include "core/termination.hpp"

namespace vzdup1 {

namespace {

const bool registered = vz::state::register_reset(&reset);

constexpr std::int32_t already_allocated = 5014;
constexpr std::int32_t no_storage = 5020;
constexpr std::int32_t not_allocated = 1;

char fold(char c, bool ignorecase) {
  return ignorecase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first n characters of s, blank-padded, in upper case when asked.
std::string compare_form(std::string_view s, std::int32_t n, bool ignorecase) {
  std::string k(static_cast<std::size_t>(std::max(n, 0)), ' ');
  const std::size_t m = std::min(k.size(), s.size());
  for (std::size_t i = 0; i < m; ++i) k[i] = fold(s[i], ignorecase);
  return k;
}

// Whether the first key.size() characters of the first `avail` characters of s, blank-padded
// and folded like the key, equal the key.
bool same_key(std::string_view key, std::string_view s, std::size_t avail, bool ignorecase) {
  const std::size_t m = std::min({key.size(), s.size(), avail});
  for (std::size_t i = 0; i < m; ++i)
    if (fold(s[i], ignorecase) != key[i]) return false;
  for (std::size_t i = m; i < key.size(); ++i)
    if (key[i] != ' ') return false;
  return true;
}

void fail(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

template <class T>
std::int32_t obtain(vz::farray<T>& a, std::int32_t n, const T& fill) {
  try {
    a.allocate({vz::fdim(std::max(n, 0))}, fill);
  } catch (const std::bad_alloc&) {
    return no_storage;
  }
  return 0;
}

}  // namespace

void reset() {
  hashtable.deallocate();
  lenhashtable = 0;
  dupteststrings.deallocate();
  dupteststrings2.deallocate();
  dimdupteststrings = 0;
}

void allhst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes) {
  const bool d = vz::text_equal(action, "d");
  if (!d && !vz::text_equal(action, "p")) fail("ALLHST", "E-Unexpected ACTION", errmes);
  if (d) {
    if (!hashtable.allocated()) {
      termination::error_stop("ALLHST", errmes.view(), termination::dealloc_err_id, not_allocated);
      return;
    }
    dallhst(errmes);
  }
  if (hashtable.allocated()) {
    termination::error_stop("ALLHST", errmes.view(), termination::alloc_err_id, already_allocated);
    return;
  }
  const std::int32_t n = std::max(n1, 1);
  if (const std::int32_t st = obtain(hashtable, n, -1); st != 0) {
    termination::error_stop("ALLHST", errmes.view(), termination::alloc_err_id, st);
    return;
  }
  lenhashtable = n;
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

void vzelfhsh(std::string_view value, std::int32_t nslots, std::int32_t& hash, vz::errmes_t&) {
  const std::uint32_t h = elf_hash_reversed(vz::trim_right(value));
  hash = static_cast<std::int32_t>(h % static_cast<std::uint32_t>(std::max(nslots, 1))) + 1;
}

void vzhashpr(std::string_view s, const vz::text_array& theset, std::int32_t sizset, std::int32_t lenstring,
              std::int32_t lenstringstocheck, bool ignorecase, vz::farray<std::int32_t>& table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              vz::errmes_t& errmes) {
  if (sizset == 0) {
    stat = 0;
    pos = 1;
    return;
  }
  const std::string key = compare_form(s, lenstringstocheck, ignorecase);
  std::int32_t start = 1;
  vzelfhsh(key, sizhash, start, errmes);
  const std::size_t avail = static_cast<std::size_t>(std::max(lenstring, 0));
  std::int32_t inx = start;
  for (;;) {
    if (inx < 1 || inx > sizhash) return fail("VZHashPr", "E-Inx out of range", errmes);
    const std::int32_t q = table(inx);
    if (q == -1) {
      pos = inx;
      stat = 0;
      return;
    }
    // A slot holds a position in the caller's list.
    if (q < 1 || q > sizset) return fail("VZHashPr", "E-Q out of range", errmes);
    if (same_key(key, theset(q), avail, ignorecase)) {
      pos = q;
      stat = 1;
      return;
    }
    inx = inx == sizhash ? 1 : inx + 1;
    if (inx == start) return fail("VZHashPr", "E-Hash table full", errmes);
    ++skips;
  }
}

void alldup1(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  const bool d = vz::text_equal(action, "d");
  if (!d && !vz::text_equal(action, "p")) fail("ALLDUP1", "E-Unexpected ACTION", errmes);
  if (!d) {
    if (dupteststrings.allocated()) {
      termination::error_stop("ALLDUP1", errmes.view(), termination::alloc_err_id, already_allocated);
      return;
    }
    dimdupteststrings = desval;
    if (const std::int32_t st = obtain(dupteststrings, desval, vz::ftext<12>()); st != 0)
      termination::error_stop("ALLDUP1", errmes.view(), termination::alloc_err_id, st);
    return;
  }
  if (!dupteststrings.allocated()) {
    termination::error_stop("ALLDUP1", errmes.view(), termination::dealloc_err_id, not_allocated);
    return;
  }
  const std::int32_t old = std::max(dimdupteststrings, 0);
  if (const std::int32_t st = obtain(dupteststrings2, old, vz::ftext<12>()); st != 0) {
    termination::error_stop("ALLDUP1", errmes.view(), termination::alloc_err_id, st);
    return;
  }
  std::copy_n(dupteststrings.data(), old, dupteststrings2.data());
  dupteststrings.deallocate();
  dimdupteststrings = desval;
  if (const std::int32_t st = obtain(dupteststrings, desval, vz::ftext<12>()); st != 0) {
    termination::error_stop("ALLDUP1", errmes.view(), termination::alloc_err_id, st);
    return;
  }
  std::copy_n(dupteststrings2.data(), std::min(old, std::max(desval, 0)), dupteststrings.data());
  dupteststrings2.deallocate();
}

void dalldup1(vz::errmes_t&) {
  if (dupteststrings.allocated()) dupteststrings.deallocate();
}

void vzedp1(vz::errmes_t& errmes) {
  dallhst(errmes);
  dalldup1(errmes);
}

}  // namespace vzdup1
