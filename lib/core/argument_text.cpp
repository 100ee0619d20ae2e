#include "core/argument_text.hpp"

#include <algorithm>

#include "core/checks.hpp"
#include "core/consistency_checks.hpp"
#include "core/conversions.hpp"
#include "core/fatal.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

using vz::core_fatal::raise;

namespace {

constexpr std::int32_t prog_err = termination::prog_err_id;

template <class T>
T& at(std::span<T> s, std::int64_t k) {
  VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(s.size()), "array index out of bounds");
  return s[static_cast<std::size_t>(k - 1)];
}

std::size_t len_trim1(std::string_view s) { return std::max<std::size_t>(vz::trim_right(s).size(), 1); }

}  // namespace

void vzagst(std::int32_t narg, std::int32_t, std::span<const std::int32_t> agsetn, std::int32_t start, std::int32_t,
            const vz::text_array& stnam, std::string_view sep, vz::text_field chr, std::int32_t& lchar,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAGST");
  lchar = 0;
  const auto size = static_cast<std::int32_t>(chr.size());
  const char sepch = sep.empty() ? ' ' : sep[0];
  for (std::int32_t i = 1; i <= narg; ++i) {
    if (i == 1) {
      if (size < 1) {
        tstlei(1, size, "E 3 110", errmes);
        return;
      }
      chr.data()[0] = '(';
      lchar = 1;
    }
    const std::int32_t set = at(agsetn, start + i - 1);
    const std::string_view name = stnam(set).substr(0, len_trim1(stnam(set)));
    const auto n = static_cast<std::int32_t>(name.size());
    tstlei(lchar + n + 1, size, "E 3 110", errmes);
    if (lchar + n + 1 > size) return;  // the check handed its error back
    std::copy(name.begin(), name.end(), chr.data() + lchar);
    lchar += n;
    chr.data()[lchar++] = i < narg ? sepch : ')';
  }
}

std::int32_t vzparg(std::string_view fastin, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> argsz,
                    std::span<const std::int32_t> args, vz::errmes_t& errmes) {
  if (mmarg < narg) {
    raise(errmes, "VZPARG", "E-MMARG is not large enough", prog_err);
    return 0;
  }
  const std::string_view f = vz::trim_right(fastin);
  if (f == "f") {
    if (narg < 0 || narg > 10) {
      raise(errmes, "VZPARG", "E-Not implemented", prog_err);
      return 0;
    }
    if (narg == 0) return 1;
    // args(1) + argsz(1)*((args(2)-1) + argsz(2)*((args(3)-1) + ...)), in 4-byte arithmetic.
    std::uint32_t inner = 0;
    for (std::int32_t k = narg; k >= 2; --k)
      inner = static_cast<std::uint32_t>(at(args, k) - 1) + static_cast<std::uint32_t>(at(argsz, k)) * inner;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at(args, 1)) +
                                     static_cast<std::uint32_t>(at(argsz, 1)) * inner);
  }
  if (f == "l") {
    if (narg < 0 || narg > 7) {
      raise(errmes, "VZPARG", "E-Not implemented", prog_err);
      return 0;
    }
    if (narg == 0) return 1;
    std::uint32_t pos = static_cast<std::uint32_t>(at(args, 1) - 1);
    for (std::int32_t k = 2; k <= narg; ++k)
      pos = pos * static_cast<std::uint32_t>(at(argsz, k)) + static_cast<std::uint32_t>(at(args, k) - 1);
    return static_cast<std::int32_t>(pos + 1);
  }
  raise(errmes, "VZPARG", "E-Unexpected FASTIN", prog_err);
  return 0;
}

void vzpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           std::span<std::int32_t> values, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPLI");
  numvalues = 0;
  doneok = false;
  if (vz::trim_right(inputstring).size() > 128)
    return raise(errmes, "VZPLI", "E-TempString is not long enough", prog_err);
  std::string rest(inputstring.substr(0, std::min<std::size_t>(inputstring.size(), 128)));
  rest.resize(128, ' ');
  for (;;) {
    const std::size_t p = rest.find(',');
    if (p == 0) return;  // an empty item before a comma
    const std::string item = p == std::string::npos ? rest.substr(0, len_trim1(rest)) : rest.substr(0, p);
    ++numvalues;
    if (numvalues > maxnumvalues) return raise(errmes, "VZPLI", "E-MaxNumValues is not large enough", prog_err);
    bool isint = false;
    std::int32_t v = -1;
    vzctip(item, isint, v, errmes);
    at(values, numvalues) = v;
    if (!isint) return;
    if (p == std::string::npos) {
      doneok = true;
      return;
    }
    rest = rest.substr(p + 1);
  }
}

namespace {

// The unquoted form of s, or nothing when s is not a quoted text.
bool unquoted(std::string_view s, std::string& out) {
  if (s.size() <= 2 || s[0] != '"') return false;
  const std::string_view rest = s.substr(1);
  const std::size_t q = rest.find('"');
  if (q == std::string_view::npos || q == 0) return false;
  if (!vz::trim_right(rest.substr(q + 1)).empty()) return false;
  out = std::string(rest.substr(0, q));
  return true;
}

template <class Text>
void remove_quotes(Text& string, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZOMQ");
  const std::string_view s(string.data(), string.size());
  if (vz::trim_right(s).size() > 1024) return raise(errmes, "VZOMQ", "E-NEWSTR not long enough", prog_err);
  std::string out;
  if (!unquoted(s, out)) return;
  out.resize(s.size(), ' ');
  std::copy(out.begin(), out.end(), string.data());
}

template <class Text>
void remove_suffix(Text& str1, std::string_view suffix, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZOMSF");
  remove_quotes(str1, errmes);
  const std::string_view s(str1.data(), str1.size());
  const std::size_t l1 = vz::trim_right(s).size();
  if (l1 <= 1) return;
  if (l1 > 1024) return raise(errmes, "VZOMSF", "E-STR2 too short", prog_err);
  const std::size_t ls = len_trim1(suffix);
  if (ls >= l1 || suffix.size() < ls) return;
  bool same = false;
  iccheq(s.substr(l1 - ls, ls), suffix.substr(0, ls), same, errmes);
  if (same) std::fill(str1.data() + (l1 - ls), str1.data() + str1.size(), ' ');
}

}  // namespace

void vzomq(vz::text_field string, vz::errmes_t& errmes) { remove_quotes(string, errmes); }
void vzomq(std::string& string, vz::errmes_t& errmes) { remove_quotes(string, errmes); }

void vzadqn(std::string_view inputstring, vz::text_field outputstring, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZADQN");
  const std::size_t n = len_trim1(inputstring);
  const std::string_view body = inputstring.substr(0, std::min(n, inputstring.size()));
  const bool quoted = !body.empty() && body.front() == '"' && body.back() == '"';
  const std::string out = quoted ? std::string(body) : "\"" + std::string(body) + "\"";
  outputstring.assign(out);
  if (outputstring.size() < out.size()) raise(errmes, "VZADQN", "E-OutputString too short", prog_err);
}

void vzomsf(vz::text_field str1, std::string_view suffix, vz::errmes_t& errmes) { remove_suffix(str1, suffix, errmes); }
void vzomsf(std::string& str1, std::string_view suffix, vz::errmes_t& errmes) { remove_suffix(str1, suffix, errmes); }
