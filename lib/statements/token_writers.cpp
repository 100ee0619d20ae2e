#include "statements/token_writers.hpp"

#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/compiler_placeholders.hpp"
#include "model/kxstack.hpp"
#include "model/token_records.hpp"
#include "statements/statement_stops.hpp"

namespace {

using vz::statements::stop_and_abandon;

// Kinds, two characters each, and the letters that open their records, position by position.
constexpr std::string_view integer_kinds = "rvarvvlnstineljnosi*j*exdfmpnp";
constexpr std::string_view integer_letters = "CAVFSIEJoijedmn";
constexpr std::string_view text_kinds = "oprcfnhdlg$p";
constexpr std::string_view text_letters = "ORfHLp";

// Position (from 0) of the two-character kind among the pairs of kinds; -1 when absent.
std::int64_t pair_index(std::string_view kinds, std::string_view tktp) {
  const vz::ftext<2> k(tktp);
  for (std::size_t p = 0; p + 2 <= kinds.size(); p += 2)
    if (kinds.substr(p, 2) == k.view()) return static_cast<std::int64_t>(p / 2);
  return -1;
}

// Characters first .. first+n-1 (from 0) of s, blank padded.
std::string piece(std::string_view s, std::size_t first, std::size_t n) {
  std::string r(n, ' ');
  for (std::size_t i = 0; i < n && first + i < s.size(); ++i) r[i] = s[first + i];
  return r;
}

// The records of a token.
std::vector<vz::ftext<4>> pack(std::string_view tktp, std::int32_t tkint, std::string_view tkchar,
                               vz::errmes_t& errmes) {
  std::vector<vz::ftext<4>> p;
  if (const std::int64_t k = pair_index(integer_kinds, tktp); k >= 0) {
    const char letter = integer_letters[static_cast<std::size_t>(k)];
    const std::string digits = std::to_string(tkint);
    if (digits.size() > 6) stop_and_abandon("KXTTK0", "E-TKINT too large", termination::prog_err_id, errmes);
    if (digits.size() <= 3) {
      p.emplace_back(std::string(1, letter) + digits);
    } else {
      p.emplace_back(std::string(1, letter) + digits.substr(0, 2) + "*");
      p.emplace_back(digits.substr(2));
    }
    return p;
  }
  const std::int64_t t = pair_index(text_kinds, tktp);
  if (t < 0) stop_and_abandon("KXTTK0", "E-Unexpected TKTP", termination::prog_err_id, errmes);
  const char letter = text_letters[static_cast<std::size_t>(t)];
  const std::string_view kind = text_kinds.substr(static_cast<std::size_t>(2 * t), 2);
  std::string text;
  if (kind == "$p") {
    text = " ";
  } else {
    if (tkchar.size() > 253) stop_and_abandon("KXTTK0", "E-TKCHA2 too short", termination::prog_err_id, errmes);
    text.assign(tkchar);
  }
  if (kind == "op") {
    const std::size_t blank = text.find(' ');
    const std::size_t significant = blank == std::string::npos ? text.size() : blank;
    p.emplace_back(std::string(1, significant > 3 ? 'X' : 'O') + piece(text, 0, 3));
    return p;
  }
  const std::size_t len = text.size();
  const std::string closed = text + std::string(3, '\0');
  p.emplace_back(std::string(1, letter) + closed.substr(0, 3));
  const std::size_t count = len == 0 ? 1 : (len - 1) / 3 + 1;
  for (std::size_t k = 1; k < count; ++k) p.emplace_back("*" + piece(text, 3 * k, 3));
  return p;
}

bool is_name(std::string_view dname, std::string_view name) { return vz::text_equal(dname, name); }

}  // namespace

using vz::statements::guarded;

void kxttk0(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            vz::errmes_t& errmes) {
  guarded([&] {
    if (unit == 0 && (stpos < 1 || stpos > dim + 1))
      stop_and_abandon("KXTTK0", "E-Impossible starting position", termination::prog_err_id, errmes);
    const std::vector<vz::ftext<4>> p = pack(tktp, tkint, tkchar, errmes);
    const auto count = static_cast<std::int32_t>(p.size());
    if (prelim) {
      nrec = unit != 0 ? 0 : count;
      return;
    }
    if (unit == 0) {
      incpar(stpos + count - 1, dim, dname, errmes);
      if (stpos + count - 1 > dim) vz::statements::abandon();
      if (stpos + count - 1 > array.size())
        stop_and_abandon("KXTTK0", "E-Array shorter than its stated capacity", termination::prog_err_id, errmes);
    }
    for (std::int32_t k = 1; k <= count; ++k) {
      const vz::ftext<4>& rec = p[static_cast<std::size_t>(k - 1)];
      if (unit != 0)
        kxptrc(unit, stpos + k - 1, rec.view(), errmes);
      else
        array(stpos + k - 1).assign(rec.view());
    }
    nrec = count;
  });
}

void kxttk1(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            vz::errmes_t& errmes) {
  guarded([&] {
    VZ_ROUTINE("KXTTK1");
    kxttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
  });
}

void kxttk(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           vz::errmes_t& errmes) {
  guarded([&] {
    if (unit != 0) {
      kxttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
      return;
    }
    if (is_name(dname, "MMREC")) {
      std::int32_t count = 0;
      kxttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, count, true, errmes);
      if (dim < stpos + count - 1) {
        vz_output::vz_to_out('t', 0, " KXTTK. STPOS=", m_str::str_from_int(stpos), ", NREC0=",
                             m_str::str_from_int(count), ", DNAME=MMREC");
        vz_output::vz_to_out('t', 0, " But DIM=", m_str::str_from_int(dim));
        stop_and_abandon("KXTTK", "E-Not enough room in REC [declared in KVPE3T?]", termination::prog_err_id, errmes);
      }
      kxttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
      return;
    }
    const bool values = is_name(dname, "MMVESK");
    if (!values && !is_name(dname, "MMOESK")) {
      kxttk9(unit, dim, dname, stpos, tktp, tkint, tkchar, nrec, errmes);
      return;
    }
    std::int32_t& capacity = values ? kxstack::mmvesk : kxstack::mmoesk;
    std::int32_t count = 0;
    kxttk0(unit, capacity, dname, values ? vz::text_array_ref(kxstack::vesk) : vz::text_array_ref(kxstack::oesk),
           stpos, tktp, tkint, tkchar, count, true, errmes);
    const std::int32_t need = stpos + count - 1;
    if (capacity < need) {
      if (values)
        kxstack::kxavek("d", 2 * need, need, errmes);
      else
        kxstack::kxaoek("d", 2 * need, need, errmes);
      if (capacity < need) vz::statements::abandon();
    }
    std::int32_t written = 0;
    kxttk0(unit, capacity, dname, values ? vz::text_array_ref(kxstack::vesk) : vz::text_array_ref(kxstack::oesk),
           stpos, tktp, tkint, tkchar, written, false, errmes);
    if (written != count) stop_and_abandon("KXTTK", "E-NREC problem", termination::prog_err_id, errmes);
    nrec = written;
  });
}

void kxtio(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
           bool ispt, std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, vz::errmes_t& errmes) {
  guarded([&] {
    VZ_ROUTINE("KXTIO");
    std::int32_t first = 0;
    if (tkos == 0) {
      kxttk1(unit, dim, dname, array, stpos, ispt ? "i*" : "in", tkint, " ", first, errmes);
      nrec = first;
      return;
    }
    kxttk1(unit, dim, dname, array, stpos, ispt ? "j*" : "jn", tkint, " ", first, errmes);
    std::int32_t second = 0;
    kxttk1(unit, dim, dname, array, stpos + first, "os", tkos, " ", second, errmes);
    nrec = first + second;
  });
}
