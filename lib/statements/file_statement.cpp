#include "statements/file_statement.hpp"

#include <string>

#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "manref/vzmanref.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::lit;
using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

enum class state { start, qualifier, after_qualifier, after_separator, separator_value, after_name };

}  // namespace

void kxsfl(bool& eof, std::int32_t& kxn, vz::ftext<80>& fllab, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSFL");
  using namespace kxkvcom1;
  const std::int32_t k = numfl + 1;
  fltyp(k) = "und";
  flfm(k) = "u";
  fltoo(k).clear();
  flspsp(k).clear();
  flanam(k).clear();
  fllab.clear();
  eof = false;
  kxn = 0;
  bool origin = false, form = false, order = false, separator = false, closed = false;
  bool actual = false, information = false;
  std::int32_t nqual = 0;
  state s = state::start;

  auto semantic = [&](const xtoken& tk, std::string_view why) {
    kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
    if (!why.empty()) reason(why);
  };
  // The reason of a wrong token in the current state.
  auto state_text = [&]() -> std::string {
    switch (s) {
      case state::start:
        return closed ? " Expected logical file name." : " Expected logical file name or '('.";
      case state::after_name:
        if (actual && information) return " Expected ';'.";
        if (actual) return " Expected information or ';'.";
        if (information) return " Expected actual file name or ';'.";
        return " Expected actual file name, information or ';'.";
      case state::qualifier:
        return " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],\\\\n  "
               "[COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.";
      case state::after_qualifier:
        return nqual <= 3 ? " Expected ',' or ')'." : " Expected ')'.";
      case state::after_separator:
        return " Expected '=' following 'SEPARATOR'.";
      case state::separator_value:
        return " Expecting \"<ch>\" - SEPARATOR character.";
    }
    return {};
  };
  xtoken tk;
  for (;;) {
    kxsnt2(true, tk, st, errmes);
    if (tk.type == 'e') return reason(state_text());
    if (tk.type == 'f') eof = true;
    const auto wrong = [&] {
      kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason(state_text());
    };
    switch (s) {
      case state::start:
        if (tk.op("(") && !closed) {
          s = state::qualifier;
        } else if (tk.type == 'n' || tk.type == 'd') {
          if (!origin) fltyp(k) = "old";
          if (!form) flfm(k) = "h";
          if (fltyp(k) == "new" && flfm(k) == "t" && !order) fltoo(k) = "row";
          bool isok = false;
          vz::ftext<256> message;
          vzchname("logical file", tk.text(), true, isok, message, errmes);
          if (!isok) {
            kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
            reason(" " + std::string(message.trimmed()));
          }
          bool found = false;
          std::int32_t p = 0;
          gicfd(tk.text(), mmnfl, fllnam, 1, numfl, found, p, errmes);
          if (found) semantic(tk, " This has already been used as a logical file name.");
          fllnam(k) = tk.text();
          flstat(k) = "u";
          s = state::after_name;
        } else if (tk.type == 'o') {
          kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
          reason(" " + lit(tk.text()) + " is reserved as an operator. It cannot be used as the name of a FILE.");
          vzmanref::manreftt("vzd2.4.2.1", "[See Section 4.2.1 of VZD-2.]", errmes);
          return;
        } else {
          return wrong();
        }
        break;
      case state::qualifier: {
        if (tk.type != 'n') return wrong();
        const auto is = [&](std::string_view w) { return tk.word(w); };
        if (is("OLD") || is("NEW") || is("FOR_UPDATES")) {
          if (origin) {
            semantic(tk, " File origin [OLD/NEW] has already been specified.");
          } else {
            origin = true;
            fltyp(k) = is("OLD") ? "old" : is("NEW") ? "new" : "wuv";
            if (is("FOR_UPDATES")) semantic(tk, " File qualifier FOR_UPDATES is not allowed in \"extra\" statements.");
          }
        } else if (is("HEADER") || is("TEXT") || is("GAMS")) {
          if (form) {
            semantic(tk, " File form [HEADER/TEXT/GAMS] has already been specified.");
          } else if (is("GAMS") && fltyp(k) != "new") {
            semantic(tk, " This is only valid for a NEW file.");
          } else {
            form = true;
            flfm(k) = is("HEADER") ? "h" : is("TEXT") ? "t" : "g";
          }
        } else if (is("COL_ORDER") || is("ROW_ORDER") || is("SPREADSHEET") || is("SSE")) {
          if (flfm(k) != "t" || fltyp(k) != "new") {
            semantic(tk, " This is only valid for a NEW, TEXT file.");
          } else if (order) {
            semantic(tk, "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified.");
          } else {
            order = true;
            fltoo(k) = is("COL_ORDER") ? "col" : is("ROW_ORDER") ? "row" : is("SPREADSHEET") ? "sso" : "sse";
            if (fltoo(k) == "sso" || fltoo(k) == "sse") flspsp(k) = ",";
          }
        } else if (is("SEPARATOR")) {
          if (fltoo(k) != "sso" && fltoo(k) != "sse") {
            semantic(tk, " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.");
          } else if (separator) {
            semantic(tk, "Spreadsheet output separator character has already been specified.");
          }
          s = state::after_separator;
          break;
        } else {
          return wrong();
        }
        ++nqual;
        s = state::after_qualifier;
        break;
      }
      case state::after_qualifier:
        if (tk.op(",")) {
          s = state::qualifier;
        } else if (tk.op(")")) {
          closed = true;
          s = state::start;
        } else {
          return wrong();
        }
        break;
      case state::after_separator:
        if (!tk.op("=")) return wrong();
        s = state::separator_value;
        break;
      case state::separator_value:
        if (tk.type != 'q') return wrong();
        if (tk.ltoken == 1) {
          flspsp(k) = tk.text();
        } else if (vz::equal_ignoring_case(tk.text(), "TAB")) {
          flspsp(k) = "\t";
        } else {
          semantic(tk, "");
        }
        separator = true;
        ++nqual;
        s = state::after_qualifier;
        break;
      case state::after_name:
        if (tk.type == 'q') {
          if (actual) {
            kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
            reason(" More than one actual file name given. All but the first are ignored.");
          } else {
            if (tk.ltoken > 40) {
              kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
              reason(" Actual file names are restricted to 40 characters.");
            }
            flanam(k) = tk.text();
            flstat(k) = "a";
            actual = true;
          }
        } else if (tk.type == 'i') {
          if (information) {
            kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
            reason(" More than one lot of information given.  All but the first are ignored.");
          } else {
            fllab = tk.text();
            information = true;
          }
        } else if (tk.op(";")) {
          if (kxsdec::vzok) {
            numfl = k;
            kxn = numfl;
          }
          return;
        } else {
          return wrong();
        }
        break;
    }
  }
}

void kvpefl(const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEFL");
  bool eof = false;
  std::int32_t kxn = 0;
  vz::ftext<80> fllab;
  kxsfl(eof, kxn, fllab, st, errmes);
  if (eof) vz::statements::stop_and_abandon("KVPEFL", "E-EOF error", termination::prog_err_id, errmes);
  if (kxsdec::vzok) {
    kxkvcom1::flsm(kxkvcom1::numfl) = true;
    kxkvcom1::fludst(kxkvcom1::numfl) = "n";
  }
}
