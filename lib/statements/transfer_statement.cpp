#include "statements/transfer_statement.hpp"

#include <string>

#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/extra_processors.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::lit;
using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

bool same_header(const vz::ftext<4>& a, std::string_view b) {
  const vz::ftext<4> bb(b);
  return vz::equal_ignoring_case(a.view(), bb.view());
}
std::string file_name(std::int32_t f) {
  return f >= 1 && f <= kxkvcom1::mmnfl ? lit(kxkvcom1::fllnam(f).trimmed()) : std::string();
}

}  // namespace

void kxswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t sttok, bool& notok,
            const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSWTR");
  using namespace kxkvcom1;
  notok = false;
  const vz::ftext<4> head(wrhead);
  if (wrflno < 1 || head.trimmed().empty())
    vz::statements::stop_and_abandon("KXSWTR", "E-Unexpected WRFLNO/WRHEAD", termination::prog_err_id, errmes);
  if (wrfltp != 'w' && wrfltp != 'u')
    vz::statements::stop_and_abandon("KXSWTR", "E-Unexpected WRFLTP", termination::prog_err_id, errmes);
  const auto clash = [&](const std::string& why) {
    kxsme2(kxsdec::rdlno, sttok, st, errmes);
    reason(why);
    notok = true;
  };
  const std::string h = lit(vz::trim_right(wrhead)), f = file_name(wrflno);
  const bool all_unread = head.view() == " % r", all_unwritten = head.view() == " % w";
  const std::int32_t from = trfln1.allocated() && numtr + 1 <= mmntr ? trfln1(numtr + 1) : 0;
  if (wrfltp == 'w' && (all_unread || all_unwritten)) {
    for (std::int32_t i = 1; i <= numtr; ++i) {
      if (!(trhd(i) == " % r" || trhd(i) == " % w") || trfln1(i) != from || trfln2(i) != wrflno) continue;
      if (trhd(i).view() == head.view())
        clash(" A previous TRANSFER statement already does this.");
      else
        clash(std::string(all_unread ? " This transfers all unread" : " This transfers all unwritten") +
              " from file \"" + file_name(from) + "\" to file \"" + f + "\".\\\\n A previous TRANSFER statement " +
              (all_unread ? "transfers all unwritten" : "transfers all unread") +
              "\\\\n  between the same files. \\\\n Together these will produce duplicate headers on the new file.");
      break;
    }
    return;
  }
  if (wrfltp == 'w') {
    for (std::int32_t i = 1; i <= numwr; ++i)
      if (wrfln(i) > 0 && wrfln(i) == wrflno && same_header(wrhd(i), wrhead)) {
        clash(" A previous WRITE statement writes to the\\\\n  same header \"" + h + "\" on this file '" + f + "'.");
        break;
      }
    for (std::int32_t i = 1; i <= numtr; ++i)
      if (trfln2(i) > 0 && trfln2(i) == wrflno && same_header(trhd(i), wrhead)) {
        clash(" A previous TRANSFER statement writes to the\\\\n  same header \"" + h + "\" on this file '" + f + "'.");
        break;
      }
    return;
  }
  if (all_unread) {
    for (std::int32_t i = 1; i <= numtr; ++i)
      if (trhd(i).view() == " % r" && trfln1(i) == wrflno && trfln1(i) + trfln2(i) == 0) {
        clash(" A previous TRANSFER statement already does this.");
        break;
      }
    return;
  }
  if (all_unwritten) return;
  for (std::int32_t i = 1; i <= numrd; ++i)
    if (rdfln(i) > 0 && rdfln(i) == wrflno && same_header(rdhd(i), wrhead)) {
      clash(" A previous READ statement means is a write to the\\\\n  same header \"" + h + "\" on updated file '" + f +
            "'.");
      break;
    }
  for (std::int32_t i = 1; i <= numtr; ++i)
    if (trfln2(i) < 0 && -trfln2(i) == wrflno && same_header(trhd(i), wrhead)) {
      clash(" A previous TRANSFER statement writes to the\\\\n  same header \"" + h + "\" on updated file '" + f + "'.");
      break;
    }
}

void kxstr(bool& eof, std::int32_t& kxn, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSTR");
  using namespace kxkvcom1;
  eof = false;
  kxn = 0;
  const std::int32_t k = numtr + 1;
  // The table was sized for the counted statements; a statement beyond them is refused, not
  // written past the end.
  incpar(k, mmntr, "MMNTR", errmes);
  trhd(k).clear();
  trfln1(k) = 0;
  trfln2(k) = 0;
  trifheaderexists(k) = "n";
  bool qualifier = false, updated = false;
  int state = 1;
  xtoken tk;
  const auto message = [&]() -> std::string {
    switch (state) {
      case 1:
        return qualifier ? " Expecting header."
                         : " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\".";
      case 4:
        return " Expecting logical name of file original data is on.";
      case 7:
        return " Expecting logical name of file data is to be transferred to.";
      case 8:
        return " Expecting qualifier \"IFHEADEREXISTS\".";
      case 9:
        return " Expecting ')'.";
      case 20:
        return " Expecting ';'.";
      default:
        return {};
    }
  };
  const auto semantic = [&](const std::string& why) {
    kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
    reason(why);
  };
  const auto file_check = [&](bool to) {
    bool found = false;
    std::int32_t f = 0;
    gicfd(tk.text(), mmnfl, vz::text_array(fllnam), 1, numfl, found, f, errmes);
    if (!found) return semantic(" Unknown logical file.");
    (to ? trfln2(k) : trfln1(k)) = f;
    if (flfm(f) != "h")
      semantic(" Transfer statements only apply to Header Array files.\\\\n  Logical file \"" + file_name(f) +
               "\" is not a Header Array file.");
    if (!to && fltyp(f) != "old") semantic(" Old file required here.");
    if (to && fltyp(f) != "new") semantic(" New file required here.");
  };
  for (;;) {
    kxsnt2(true, tk, st, errmes);
    if (tk.type == 'e') {
      const std::string m = message();
      if (!m.empty()) reason(m);
      return;
    }
    if (tk.type == 'f') eof = true;
    bool ok = false;
    switch (state) {
      case 1:
        if (tk.op("(") && !qualifier) {
          ok = true;
          state = 8;
          break;
        }
        if (qualifier && tk.type != 'q') semantic(" Expecting header after qualifier (IFHEADEREXISTS).");
        if (tk.type == 'q') {
          ok = true;
          if (tk.ltoken > 4) semantic(" Headers are limited to 4 characters.");
          trhd(k) = tk.text().substr(0, 4);
          // A blank header names nothing that can be transferred.
          if (trhd(k).trimmed().empty()) semantic(" Headers must contain an nonblank character.");
          state = 2;
        } else if (tk.word("UNREAD") || tk.word("UNWRITTEN")) {
          ok = true;
          trhd(k) = tk.word("UNREAD") ? " % r" : " % w";
          state = 2;
        }
        break;
      case 8:
      case 2:
      case 3:
      case 5:
      case 11: {
        const char* word = state == 8   ? "IFHEADEREXISTS"
                           : state == 2 ? "FROM"
                           : state == 3 ? "FILE"
                           : state == 5 ? "TO"
                                        : "FILE";
        bool syer = false;
        kxsxw(tk, word, syer, st, errmes);
        if (syer) return;
        if (state == 8) {
          qualifier = true;
          trifheaderexists(k) = "y";
        }
        state = state == 8 ? 9 : state == 2 ? 3 : state == 3 ? 4 : state == 5 ? 6 : 20;
        continue;
      }
      case 9:
        if (tk.op(")")) {
          ok = true;
          state = 1;
        }
        break;
      case 4:
        if (tk.type == 'n') {
          ok = true;
          file_check(false);
          state = 5;
        }
        break;
      case 6:
        if (tk.word("FILE")) {
          ok = true;
          state = 7;
        } else if (tk.word("UPDATED")) {
          ok = true;
          updated = true;
          trfln2(k) = -trfln1(k);
          if (trhd(k) == " % w")
            semantic(" \"Transfer Unwritten from File xx to Updated File\" is not allowed.\\\\n  Use \"Transfer Unread "
                     "(etc)\" instead.");
          state = 11;
        }
        break;
      case 7:
        if (tk.type == 'n') {
          ok = true;
          file_check(true);
          state = 20;
        }
        break;
      case 20:
        if (tk.op(";")) {
          if (!kxsdec::vzok) return;
          bool notok = false;
          if (updated)
            kxswtr(trfln1(k), trhd(k).view(), 'u', tk.sttok, notok, st, errmes);
          else
            kxswtr(trfln2(k), trhd(k).view(), 'w', tk.sttok, notok, st, errmes);
          if (kxsdec::vzok) {
            numtr = k;
            kxn = k;
          }
          return;
        }
        break;
      default:
        vz::statements::stop_and_abandon("KXSTR", "E-Unexpected state", termination::prog_err_id, errmes);
    }
    if (ok) continue;
    kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
    const std::string m = message();
    if (!m.empty()) reason(m);
    return;
  }
}

void kvpetr(const xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPETR");
  using namespace kxkvcom1;
  bool eof = false;
  std::int32_t n = 0;
  kxstr(eof, n, st, errmes);
  if (eof) vz::statements::stop_and_abandon("KVPETR", "E-EOF error", termination::prog_err_id, errmes);
  if (!kxsdec::vzok) return;
  if (trfln1(n) + trfln2(n) == 0 && fludst(trfln1(n)) != "y") {
    vz_output::vz_to_out('t', 0, "%% Semantic problem. Nothing on file '", file_name(trfln1(n)),
                         "' is being\\\\n   updated, so updated version of this file is  .\\\\n  Hence transferring to "
                         "updated version is not allowed.");
    kxsdec::vzok = false;
    kxpflags::semok = false;
    return;
  }
  put_exs_record(exsun, "tr", numig, exsuse, errmes);
  igtbn(numig) = numtr;
  igtp(numig) = "tr";
}
