#include "model/product_sets.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "model/dxinc3.hpp"
#include "model/token_records.hpp"

namespace {

using name12 = vz::ftext<12>;

// Longest trimmed name, each counting at least 1 (0 for no names).
std::int32_t longest(const std::vector<name12>& names) {
  std::int32_t m = 0;
  for (const auto& n : names) m = std::max<std::int32_t>(m, std::max<std::int32_t>(1, static_cast<std::int32_t>(n.len_trim())));
  return m;
}

bool equal_ignoring_case_n(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The shortened names of a factor set: the first letter of the set's name in upper case and the
// element's number, then the element's name (its own start replaced when it already is that
// prefix, in any case).
std::vector<name12> shortened(const std::vector<name12>& names, std::string_view setname, vz::errmes_t& errmes) {
  std::string c(1, setname.empty() ? ' ' : setname.front());
  kxtrcs(c, "UPPER", errmes);
  std::vector<name12> out(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    vz::ftext<20> digits;
    std::int32_t nd = 0;
    vzpi8tc(static_cast<std::int64_t>(i + 1), false, digits, nd, errmes);
    const std::string prefix = c + std::string(digits.view().substr(0, static_cast<std::size_t>(nd)));
    const std::string_view name = names[i].view();
    if (prefix.size() <= name.size() && equal_ignoring_case_n(name.substr(0, prefix.size()), prefix))
      out[i] = prefix + std::string(name.substr(prefix.size()));
    else
      out[i] = prefix + std::string(name);
  }
  return out;
}

std::size_t used_length(const name12& n, std::int32_t most) {
  return static_cast<std::size_t>(std::min<std::int32_t>(most, std::max<std::int32_t>(1, static_cast<std::int32_t>(n.len_trim()))));
}

std::string_view full(const name12& n) { return n.view().substr(0, std::max<std::size_t>(1, n.len_trim())); }

}  // namespace

void kvelpr(std::int32_t eltun, std::int64_t, vz::farray<vz::ftext<12>>& stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view, std::int64_t stelt1, std::int64_t stelt2, std::int64_t stelt3,
            std::int64_t size1, std::int64_t size2, bool& doneok, vz::text_field prbel1, vz::text_field prbel2,
            std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno, vz::text_field origprobelt1,
            vz::text_field origprobelt2, vz::errmes_t& errmes) {
  doneok = false;
  prbel1.clear();
  prbel2.clear();
  origprobelt1.clear();
  origprobelt2.clear();
  prben1 = prben2 = 0;
  probsetno = 0;
  std::int32_t n1 = 0, n2 = 0;
  vzi8toi4(size1, n1, errmes);
  vzi8toi4(size2, n2, errmes);
  n1 = std::max(n1, 0);
  n2 = std::max(n2, 0);

  // The names of both factor sets (from the element file in file mode).
  std::vector<name12> names1(static_cast<std::size_t>(n1)), names2(static_cast<std::size_t>(n2));
  auto fetch = [&](std::vector<name12>& names, std::int64_t first) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::int64_t p = first + static_cast<std::int64_t>(i);
      if (eltun != 0)
        kxgtrc(eltun, p, names[i], errmes);
      else
        names[i] = stel(p);
    }
  };
  fetch(names1, stelt1);
  fetch(names2, stelt2);

  // How many characters each factor keeps: the joined name has at most 12.
  const std::int32_t mxlen1 = longest(names1), mxlen2 = longest(names2);
  std::int32_t mxch1 = mxlen1, mxch2 = mxlen2;
  bool trunc1 = false, trunc2 = false;
  if (mxlen1 + mxlen2 > 11) {
    if (mxlen1 <= 5) {
      mxch2 = 11 - mxlen1;
      trunc2 = true;
    } else if (mxlen2 <= 5) {
      mxch1 = 11 - mxlen2;
      trunc1 = true;
    } else {
      mxch1 = 6;
      mxch2 = 5;
      trunc1 = trunc2 = true;
    }
  }
  std::vector<name12> truncelt1, truncelt2;
  if (trunc1) truncelt1 = shortened(names1, stnam1, errmes);
  if (trunc2) truncelt2 = shortened(names2, stnam2, errmes);

  // The shortened names of a factor set must stay distinct over the characters kept.
  struct factor {
    std::int32_t setno;
    const std::vector<name12>& shortnames;
    const std::vector<name12>& names;
    std::int32_t kept;
    bool shortened;
  };
  for (const factor& f : {factor{1, truncelt1, names1, mxch1, trunc1}, factor{2, truncelt2, names2, mxch2, trunc2}}) {
    if (!f.shortened) continue;
    bool isdup = false;
    std::int32_t p1 = 0, p2 = 0;
    vzcda("first", static_cast<std::int32_t>(f.shortnames.size()), f.shortnames, f.kept, true, isdup, p1, p2, errmes);
    if (isdup) {
      probsetno = f.setno;
      prbel1.assign(f.shortnames[static_cast<std::size_t>(p1 - 1)].view().substr(0, static_cast<std::size_t>(f.kept)));
      prbel2.assign(f.shortnames[static_cast<std::size_t>(p2 - 1)].view().substr(0, static_cast<std::size_t>(f.kept)));
      prben1 = vzinti8(p1);
      prben2 = vzinti8(p2);
      origprobelt1.assign(f.names[static_cast<std::size_t>(p1 - 1)].view());
      origprobelt2.assign(f.names[static_cast<std::size_t>(p2 - 1)].view());
      return;
    }
  }

  // The product's names, the elements of factor set 1 varying fastest: each factor name's part
  // (as many characters as kept, at least one) and its full name, worked out once.
  auto parts = [](const std::vector<name12>& shown, const std::vector<name12>& names, std::int32_t kept,
                  std::vector<std::string_view>& part, std::vector<std::string_view>& whole) {
    part.resize(names.size());
    whole.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      part[i] = shown[i].view().substr(0, used_length(shown[i], kept));
      whole[i] = full(names[i]);
    }
  };
  std::vector<std::string_view> part1, whole1, part2, whole2;
  parts(trunc1 ? truncelt1 : names1, names1, mxch1, part1, whole1);
  parts(trunc2 ? truncelt2 : names2, names2, mxch2, part2, whole2);
  std::int64_t pos = stelt3;
  std::string record, longname;
  for (std::size_t j = 0; j < part2.size(); ++j) {
    for (std::size_t i = 0; i < part1.size(); ++i, ++pos) {
      record.assign(part1[i]);
      record += '_';
      record += part2[j];
      if (eltun != 0) {
        record.resize(52, ' ');
        kxptrc(eltun, pos, record, errmes);
      } else {
        stel(pos) = record;
        longname.assign(whole1[i]);
        longname += '.';
        longname += whole2[j];
        dxinc3::longstel(pos) = longname;
      }
    }
  }
  doneok = true;
}
