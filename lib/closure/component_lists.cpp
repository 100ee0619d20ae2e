#include "closure/component_lists.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/consistency_checks.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

// Entry p (1-based) of a span.
template <class T>
auto& at(std::span<T> s, std::int64_t p) {
  VZ_CHECK(p >= 1 && p <= static_cast<std::int64_t>(s.size()), "component list index out of bounds");
  return s[static_cast<std::size_t>(p - 1)];
}

// The variables' components as their counts and list select them, with the checks (and their
// order) of every form of such a list: components beyond the room for them, a count outside its
// variable, a list shorter than its counts, a listed number outside its variable. whole(i, offset,
// n) takes variable i when all its n components are selected, listed(offset, j) component j of a
// variable listed in part, and done(i) ends variable i (offset: the components of the variables
// before i). False, after the stop, on the first fault.
template <class Whole, class Listed, class Done>
bool walk_counted_lists(std::span<const std::int32_t> counts, std::span<const std::int32_t> list,
                        std::span<const std::int32_t> ncomp, std::int32_t nvar, std::int32_t mmlist,
                        std::int64_t room, vz::errmes_t& errmes, Whole whole, Listed listed, Done done) {
  auto bad = [&](const char* text) {
    errmes = text;
    termination::error_stop("SSLTC2", errmes.view(), prog);
    return false;
  };
  std::int64_t offset = 0;
  std::int32_t k = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t n = at(ncomp, i);
    const std::int32_t c = at(counts, i);
    if (n < 0 || offset + n > room) return bad("E-Components beyond NCOL");
    if (c < 0 || c > n) return bad("E-Count outside the variable's components");
    if (c == n) {
      whole(i, offset, n);
    } else if (c > 0) {
      if (k + c > mmlist || k + c > static_cast<std::int32_t>(list.size())) return bad("E-List shorter than its counts");
      for (std::int32_t m = 1; m <= c; ++m) {
        const std::int32_t j = list[static_cast<std::size_t>(k + m - 1)];
        if (j < 1 || j > n) return bad("E-Component number out of range in list");
        listed(offset, j);
      }
      k += c;
    }
    done(i);
    offset += n;
  }
  return true;
}

}  // namespace

namespace {
// Status characters are looked at in blocks of this many, without branches, which the compiler
// widens.
constexpr std::int32_t status_block = 64;
}  // namespace

std::int32_t count_status(const char* p, std::int32_t n, char c) {
  std::int32_t k = 0, j = 0;
  for (; j + status_block <= n; j += status_block) {
    std::int32_t here = 0;
    for (std::int32_t q = 0; q < status_block; ++q) here += static_cast<std::int32_t>(p[j + q] == c);
    k += here;
  }
  for (; j < n; ++j) k += static_cast<std::int32_t>(p[j] == c);
  return k;
}

std::int32_t mark_unset(char* p, std::int32_t n, char ch1) {
  auto mark = [ch1](char& c) {
    const char s = c;
    const bool has = s == 'x' || s == 'n';
    c = has ? s : ch1;
    return static_cast<std::int32_t>(!has);
  };
  std::int32_t added = 0, j = 0;
  for (; j + status_block <= n; j += status_block) {
    std::int32_t here = 0;
    for (std::int32_t q = 0; q < status_block; ++q) here += mark(p[j + q]);
    added += here;
  }
  for (; j < n; ++j) added += mark(p[j]);
  return added;
}

void ssctl(char ch1, std::int32_t dchlst, std::int32_t schlst, std::span<const char> chlst, std::int32_t nvar,
           std::span<const std::int32_t> ncomp, std::int32_t, std::int32_t scskip,
           std::span<const std::int32_t> scomp, std::int32_t dslist, std::string_view dslnam, std::int32_t slskip,
           std::span<std::int32_t> slist, std::int32_t& tslist, vz::errmes_t& errmes) {
  VZ_ROUTINE("SSCTL");
  tslist = 0;
  std::int64_t p = schlst;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t n = at(ncomp, i);
    if (n == 0) continue;
    if (n < 0 || p + n - 1 > dchlst || p + n - 1 > static_cast<std::int64_t>(chlst.size())) {
      errmes = "E-Status characters beyond their array";
      termination::error_stop("SSCTL", errmes.view(), prog);
      return;
    }
    const char* c = chlst.data() + (p - 1);
    const char first = c[0];
    // All n characters are alike when each equals the next.
    const bool alike = n == 1 || std::memcmp(c, c + 1, static_cast<std::size_t>(n - 1)) == 0;
    std::int32_t count = 0;
    if (!alike) {
      for (std::int32_t j = 1; j <= n; ++j) {
        if (c[j - 1] != ch1) continue;
        ++tslist;
        if (slskip + tslist > dslist) {
          incpar(slskip + tslist, dslist, dslnam, errmes);
          return;
        }
        at(slist, slskip + tslist) = j;
        ++count;
      }
    } else {
      count = first == ch1 ? n : 0;
    }
    if (count != at(scomp, scskip + i)) {
      errmes = "E-Count mismatch";
      termination::error_stop("SSCTL", errmes.view(), prog);
      return;
    }
    p += n;
  }
}

void ssltc2(bool justspecial, char ch1, char ch2, std::span<const std::int32_t> scomp,
            std::span<const std::int32_t> list, std::span<const std::int32_t> ncomp, std::int32_t ncol,
            std::int32_t nvar, std::int32_t mmlist, std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("SSLTC2");
  const std::int64_t last = std::int64_t{schlst} + ncol - 1;
  tstlei(static_cast<std::int32_t>(std::min<std::int64_t>(last, INT32_MAX)), dchlst, "E 1 110", errmes);
  if (last > dchlst) return;
  auto bad = [&](const char* text) {
    errmes = text;
    termination::error_stop("SSLTC2", errmes.view(), prog);
  };
  if (last > static_cast<std::int64_t>(chlst.size())) {
      bad("E-Status characters beyond their array");
      return;
    }
  if (!justspecial && ncol > 0) std::memset(chlst.data() + (schlst - 1), ch2, static_cast<std::size_t>(ncol));
  char* first = chlst.data() + (schlst - 1);
  walk_counted_lists(
      scomp, list, ncomp, nvar, mmlist, ncol, errmes,
      [first, ch1](std::int32_t, std::int64_t offset, std::int32_t n) {
        if (n > 0) std::memset(first + offset, ch1, static_cast<std::size_t>(n));
      },
      [first, ch1](std::int64_t offset, std::int32_t j) { first[offset + j - 1] = ch1; }, [](std::int32_t) {});
}

void ssltc(char ch1, char ch2, std::span<const std::int32_t> scomp, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist,
           std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst, vz::errmes_t& errmes) {
  VZ_ROUTINE("SSLTC");
  ssltc2(false, ch1, ch2, scomp, list, ncomp, ncol, nvar, mmlist, dchlst, schlst, chlst, errmes);
}

void eqptr(std::int32_t nvar, std::span<const std::int32_t> oldnum, std::int32_t, std::int32_t totold,
           std::span<const std::int32_t> oldlis, std::span<std::int32_t> newnum, std::int32_t& totnew,
           std::span<std::int32_t> newlis, vz::errmes_t&) {
  for (std::int32_t i = 1; i <= nvar; ++i) at(newnum, i) = at(oldnum, i);
  totnew = totold;
  if (totold > 0) std::copy_n(oldlis.begin(), totold, newlis.begin());
}

void mcptr(std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<const std::int32_t> oldnum,
           std::span<std::int32_t> newnum, std::int32_t& totnew, std::int32_t& navmac, vz::errmes_t&) {
  totnew = 0;
  navmac = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const bool keep = at(vectle, i) == 1 && at(oldnum, i) == 1;
    at(newnum, i) = keep ? 1 : 0;
    if (keep) ++navmac;
  }
}

void zroptr(std::int32_t nvar, std::span<std::int32_t> newcom, std::int32_t& totnew, vz::errmes_t&) {
  for (std::int32_t i = 1; i <= nvar; ++i) at(newcom, i) = 0;
  totnew = 0;
}

void kvcpep(std::int32_t mmncol, std::span<const char> cpxnap, std::span<const char> cpshap, std::int32_t,
            std::int32_t numcvc, std::span<const std::int32_t> cvcncp, std::int32_t mmlist,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t& texlst,
            std::span<std::int32_t> exlst, std::int32_t& tndlst, std::span<std::int32_t> endlst,
            std::span<std::int32_t> shcomp, std::int32_t& tshlst, std::span<std::int32_t> shlst,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPEP");
  // Counts from the saved characters, refusing any character but the two of the kind.
  auto count = [&](std::span<const char> chars, char yes, char no, std::span<std::int32_t> first,
                   std::span<std::int32_t> second, const char* what) {
    std::int64_t p = 1;
    for (std::int32_t i = 1; i <= numcvc; ++i) {
      std::int32_t a = 0, b = 0;
      for (std::int32_t j = 1; j <= at(cvcncp, i); ++j, ++p) {
        const char c = p <= static_cast<std::int64_t>(chars.size()) ? chars[static_cast<std::size_t>(p - 1)] : ' ';
        if (c == yes) {
          ++a;
        } else if (c == no) {
          ++b;
        } else {
          errmes = std::string("E-Unexpected ") + what + " character " + c;
          termination::error_stop("KVCPEP", errmes.view(), prog);
          return false;
        }
      }
      at(first, i) = a;
      if (!second.empty()) at(second, i) = b;
    }
    return true;
  };
  if (!count(cpxnap, 'x', 'n', excmp, endcmp, "CPXNAP")) return;
  ssctl('x', mmncol, 1, cpxnap, numcvc, cvcncp, numcvc, 0, excmp, mmlist, "MMLIST", 0, exlst, texlst, errmes);
  ssctl('n', mmncol, 1, cpxnap, numcvc, cvcncp, numcvc, 0, endcmp, mmlist, "MMLIST", 0, endlst, tndlst, errmes);
  if (!count(cpshap, 'y', 'n', shcomp, {}, "CPSHAP")) return;
  ssctl('y', mmncol, 1, cpshap, numcvc, cvcncp, numcvc, 0, shcomp, mmlist, "MMLIST", 0, shlst, tshlst, errmes);
}

namespace vz {

listed_components::listed_components(std::span<const std::int32_t> counts, std::span<const std::int32_t> list,
                                     std::span<const std::int32_t> ncomp, std::int32_t nvar, std::int32_t mmlist,
                                     vz::errmes_t& errmes) {
  start_.assign(static_cast<std::size_t>(std::max(nvar, 0)) + 1, 0);
  whole_.assign(static_cast<std::size_t>(std::max(nvar, 0)), 0);
  std::size_t from = 0;
  ok_ = walk_counted_lists(
      counts, list, ncomp, nvar, mmlist, INT64_MAX, errmes,
      [this](std::int32_t i, std::int64_t, std::int32_t) { whole_[static_cast<std::size_t>(i - 1)] = 1; },
      [this](std::int64_t, std::int32_t j) { sorted_.push_back(j); },
      [this, &from](std::int32_t i) {
        // A list out of order (warned of when it was read) selects the same components.
        const auto begin = sorted_.begin() + static_cast<std::ptrdiff_t>(from);
        if (!std::is_sorted(begin, sorted_.end())) std::sort(begin, sorted_.end());
        sorted_.erase(std::unique(begin, sorted_.end()), sorted_.end());
        from = sorted_.size();
        start_[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(from);
      });
}

listed_components::cursor listed_components::of(std::int32_t i) const {
  cursor c;
  c.whole = whole_[static_cast<std::size_t>(i - 1)] != 0;
  c.at = sorted_.data() + start_[static_cast<std::size_t>(i - 1)];
  c.end = sorted_.data() + start_[static_cast<std::size_t>(i)];
  return c;
}

}  // namespace vz
