#include "statements/token_reader.hpp"

#include <algorithm>
#include <string>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/token_records.hpp"
#include "statements/statement_stops.hpp"

namespace vz::statements {

namespace {

// Kind letters of the integer tokens and the kinds they give, position by position.
constexpr std::string_view integer_letters = "IJijESVACFedmn";
constexpr std::string_view integer_kinds = "inini*i*elstvvarrvlnexdfmpmp";
// Kind letters of the text tokens (operators included) and their kinds.
constexpr std::string_view text_letters = "OXRfHLp";
constexpr std::string_view text_kinds = "opoprcfnhdlg$p";

// The long operators: the 3-letter codes as stored after the letter X, and the full names.
constexpr std::string_view long_codes = "RSUVSUESUEALBREEREBWREWRBDIEDIBFAEFABCOECORPREPRMAXEMAMINEMIISUIPRIMAIMIBIC";
constexpr std::string_view long_names =
    "RSUM VSUM ESUM EALL BREADEREADBWRITEWRITBDISPEDISPBFARGEFARGBCONDECONDRPRODEPRODMAXS EMAXSMINS EMINS"
    "ISUM IPRODIMAXSIMINSBICE ";
static_assert(long_codes.size() == 25 * 3 && long_names.size() == 25 * 5);

// The full name of a long operator's code; empty when the code is none of them.
std::string_view long_operator(std::string_view code) {
  for (std::size_t k = 0; k < 25; ++k)
    if (long_codes.substr(3 * k, 3) == code) return long_names.substr(5 * k, 5);
  return {};
}

std::int32_t digit_value(char c) {
  return static_cast<std::int32_t>(static_cast<unsigned char>(c)) - static_cast<std::int32_t>('0');
}

// Accumulates the characters of rec from position first to last (1-based) up to the first blank.
void accumulate(const vz::ftext<4>& rec, std::size_t first, std::size_t last, std::int32_t& value) {
  for (std::size_t p = first; p <= last; ++p) {
    if (rec.at(p) == ' ') return;
    value = value * 10 + digit_value(rec.at(p));
  }
}

[[noreturn]] void past_maxpos(std::int32_t stpos, std::int32_t maxpos, const vz::ftext<4>& curcon,
                              vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "KXNXTI. STPOS=", m_str::str_from_int(stpos), ", MAXPOS=", m_str::str_from_int(maxpos),
                       ", CURCON=", "\"", curcon.trimmed(), "\"");
  stop_and_abandon("KXNXTI", "E-MAXPOS too small", termination::prog_err_id, errmes);
}

// One token, as kxnxpt2 reads it; the operator text in op (tkoplen: the length of the caller's
// operator variable, for the message of an unknown code).
void read_token(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos,
                std::int32_t maxpos, std::int32_t& nxtpos, vz::ftext<2>& kind, std::int32_t& tkint, std::string& op,
                std::size_t tkoplen, std::int32_t& tkos, vz::text_field chr, std::int32_t& lchar,
                vz::errmes_t& errmes) {
  vz::ftext<4> curcon = token_record(unit, array, stpos, "KXNXPT2", errmes);
  const char ch = curcon.at(1);
  std::int32_t nread = 0;
  op.clear();
  if (const std::size_t k = integer_letters.find(ch); ch != ' ' && k != std::string_view::npos) {
    kind = integer_kinds.substr(2 * k, 2);
    kxnxti(unit, dim, array, stpos, maxpos, curcon, tkint, nread, errmes);
    lchar = 1;
    if (ch == 'J' || ch == 'j' || ch == 'n') {
      const std::int32_t at = stpos + nread;
      if (at > maxpos) stop_and_abandon("KXNXPT2", "E-Expected offset", termination::prog_err_id, errmes);
      curcon = token_record(unit, array, at, "KXNXPT2", errmes);
      if (curcon.at(1) != 'o') stop_and_abandon("KXNXPT2", "E-Expected offset", termination::prog_err_id, errmes);
      std::int32_t more = 0;
      kxnxti(unit, dim, array, at, maxpos, curcon, tkos, more, errmes);
      nread += more;
    } else {
      tkos = 0;
    }
  } else if (const std::size_t t = text_letters.find(ch); ch != ' ' && t != std::string_view::npos) {
    kind = text_kinds.substr(2 * t, 2);
    kxnxtc(unit, dim, array, stpos, maxpos, curcon, chr, lchar, nread, errmes);
    tkint = 0;
    tkos = 0;
  } else {
    stop_and_abandon("KXNXPT2", "E-Unexpected next token: \"" + std::string(curcon.view()) + "\"",
                     termination::prog_err_id, errmes);
  }
  nxtpos = stpos + nread;
  if (kind == "op") {
    const std::size_t n = std::clamp<std::int64_t>(lchar, 0, static_cast<std::int64_t>(chr.size()));
    op.assign(chr.view().substr(0, n));
    if (ch == 'X') {
      const std::string code = (op + "   ").substr(0, 3);
      const std::string_view name = long_operator(code);
      if (name.empty()) {
        std::string shown = op;
        if (tkoplen > 0) shown.resize(tkoplen, ' ');
        stop_and_abandon("KXNXPT2", "E-Unexpected operator:" + shown, termination::prog_err_id, errmes);
      }
      op.assign(name);
    }
  }
}

}  // namespace

vz::ftext<4> token_record(std::int32_t unit, const vz::text_array& array, std::int64_t recno, std::string_view routine,
                          vz::errmes_t& errmes) {
  vz::ftext<4> rec;
  if (unit != 0) {
    kxgtrc(unit, recno, rec, errmes);
    return rec;
  }
  if (recno < 1 || recno > array.size())
    stop_and_abandon(routine, "E-Token record " + std::to_string(recno) + " outside the array",
                     termination::prog_err_id, errmes);
  rec = array(recno);
  return rec;
}

std::string_view real_valued_operator(std::string_view op) {
  if (vz::text_equal(op, "ISUM")) return "RSUM";
  if (vz::text_equal(op, "IPROD")) return "RPROD";
  if (vz::text_equal(op, "IMAXS")) return "MAXS";
  if (vz::text_equal(op, "IMINS")) return "MINS";
  if (vz::text_equal(op, "BICE")) return "BCE";
  return op;
}

}  // namespace vz::statements

using vz::statements::guarded;
using vz::statements::stop_and_abandon;

namespace {

// kxnxpt2, and with renamed the integer-valued operators under their real-valued names.
void read_and_deliver(bool renamed, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
                      std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::text_field tktp,
                      std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkos, vz::text_field chr,
                      std::int32_t& lchar, vz::errmes_t& errmes) {
  guarded([&] {
    vz::ftext<2> kind;
    std::string op;
    vz::statements::read_token(unit, dim, array, stpos, maxpos, nxtpos, kind, tkint, op, tkop.size(), tkos, chr,
                               lchar, errmes);
    if (tktp.size() > 0) tktp.assign(kind.view());
    if (tkop.size() == 0) return;
    if (kind == "op")
      tkop.assign(renamed ? vz::statements::real_valued_operator(op) : std::string_view(op));
    else if (kind != "rc" && kind != "fn" && kind != "hd" && kind != "lg" && kind != "$p")
      tkop.clear();  // an integer token
  });
}

}  // namespace

void kxnxpt2(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
             std::int32_t& nxtpos, vz::text_field tktp, std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkos,
             vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  read_and_deliver(false, unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
}

void kxnxpt(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            std::int32_t& nxtpos, vz::text_field tktp, std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkos,
            vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  read_and_deliver(true, unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
}

void kxnxti(std::int32_t unit, std::int32_t, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            vz::ftext<4>& curcon, std::int32_t& tkint, std::int32_t& nread, vz::errmes_t& errmes) {
  guarded([&] {
    using namespace vz::statements;
    if (stpos > maxpos) past_maxpos(stpos, maxpos, curcon, errmes);
    std::int32_t factor = 1;
    std::size_t first = 2;
    if (curcon.at(2) == '+') {
      first = 3;
    } else if (curcon.at(2) == '-') {
      factor = -1;
      first = 3;
    }
    std::int32_t value = 0;
    if (curcon.at(4) != '*') {
      accumulate(curcon, first, 4, value);
      nread = 1;
    } else {
      // The second record is never read from behind maxpos.
      if (stpos + 1 > maxpos) past_maxpos(stpos + 1, maxpos, curcon, errmes);
      const vz::ftext<4> second = token_record(unit, array, stpos + 1, "KXNXTI", errmes);
      accumulate(curcon, first, 3, value);
      accumulate(second, 1, 4, value);
      nread = 2;
    }
    tkint = value * factor;
  });
}

void kxnxtc(std::int32_t unit, std::int32_t, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            vz::ftext<4>& curcon, vz::text_field chr, std::int32_t& lchar, std::int32_t& nread, vz::errmes_t& errmes) {
  guarded([&] {
    using namespace vz::statements;
    if (stpos > maxpos) stop_and_abandon("KXNXTC", "E-MAXPOS too small", termination::prog_err_id, errmes);
    chr.clear();
    lchar = 0;
    nread = 1;
    const auto room = static_cast<std::int32_t>(chr.size());
    for (;;) {
      for (std::int32_t k = 0; k < 3; ++k)
        if (lchar + k < room) chr.data()[lchar + k] = curcon.at(static_cast<std::size_t>(2 + k));
      lchar += 3;
      if (stpos + nread > maxpos) break;
      curcon = token_record(unit, array, stpos + nread, "KXNXTC", errmes);
      if (curcon.at(1) != '*') break;
      if (lchar >= room) stop_and_abandon("KXNXTC", "E-No room for continuation", termination::prog_err_id, errmes);
      ++nread;
    }
    if (lchar > room) stop_and_abandon("KXNXTC", "E-CHAR not long enough", termination::prog_err_id, errmes);
    while (lchar > 0 && chr.data()[lchar - 1] == '\0') --lchar;
  });
}

void kxtoix(std::int32_t expun, std::int32_t dexp, const vz::text_array& exparr, std::int32_t start, std::int32_t end,
            std::string_view sptktp, std::string_view logval, std::int32_t dlog, vz::text_array_ref logarr,
            vz::errmes_t& errmes) {
  guarded([&] {
    VZ_ROUTINE("KXTOIX");
    std::int32_t stpos = start;
    do {
      std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
      vz::ftext<2> tktp;
      vz::ftext<6> tkop;
      vz::ftext<24> chr;
      kxnxpt(expun, dexp, exparr, stpos, end, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
      if (tktp == sptktp) {
        if (tkint < 1 || tkint > dlog || tkint > logarr.size())
          stop_and_abandon("KXTOIX", "E-TKINT out of range", termination::prog_err_id, errmes);
        logarr(tkint).assign(logval);
      }
      stpos = nxtpos;
    } while (stpos <= end);
  });
}
