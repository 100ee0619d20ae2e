#include "statements/quantifiers.hpp"

#include <string>

#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "manref/vzmanref.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

void kxsmix(std::string_view token, std::int32_t sttok, std::int32_t& indno, vz::statements::index_table& table,
            vz::statements::index_stack& stack, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSMIX");
  bool letter = false;
  vzislt(token.empty() ? ' ' : token[0], letter, errmes);
  if (!letter) {
    kxsse2(kxsdec::rdlno, sttok, st, errmes);
    reason(" Index names must begin with a letter.");
  }
  if (token.size() > 12) {
    kxsse2(kxsdec::rdlno, sttok, st, errmes);
    reason(" Indices are limited to 12 characters.");
  }
  const vz::ftext<12> name(token.substr(0, std::min<std::size_t>(token.size(), 12)));
  for (std::int32_t k = 1; k <= stack.tpinsk; ++k)
    if (vz::equal_ignoring_case(stack.inisk[static_cast<std::size_t>(k)].trimmed(), name.trimmed())) {
      kxsme2(kxsdec::rdlno, sttok, st, errmes);
      reason(" Index is already active.");
      break;
    }
  incpar(stack.tpinsk + 1, vz::statements::index_stack::mminsk, "MMINSK", errmes);
  ++stack.tpinsk;
  const auto top = static_cast<std::size_t>(stack.tpinsk);
  stack.inisk[top] = name;
  bool found = false;
  std::int32_t p = 0;
  gicfd(name.trimmed(), table.mmnin, table.innam, 1, table.numin, found, p, errmes);
  if (found) {
    indno = p;
  } else {
    incpar(table.numin + 1, table.mmnin, "MMNIN declared locally in KVPEAC", errmes);
    ++table.numin;
    table.innam(table.numin) = name;
    indno = table.numin;
  }
  stack.innisk[top] = indno;
}

void kxsgq(bool& eof, bool& syer, std::int32_t& indno, std::int32_t& setno, bool& iscond,
           vz::statements::index_table& table, vz::statements::index_stack& stack, vz::statements::token_records& recs,
           const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSGQ");
  static constexpr const char* reasons[] = {"",
                                            " Expecting '(' as part of a quantifier.",
                                            " Expecting 'ALL' as part of a quantifier.",
                                            " Expecting ',' as part of a quantifier.",
                                            " Expecting 'index name' as part of a quantifier.",
                                            " Expecting ',' as part of a quantifier.",
                                            " Expecting 'set name' as part of a quantifier.",
                                            " Expecting ')' as part of a quantifier."};
  eof = syer = iscond = false;
  xtoken tk;
  for (int state = 1; state <= 7; ++state) {
    kxsnt2(true, tk, st, errmes);
    if (tk.type == 'e') {
      syer = true;
      return reason(reasons[state]);
    }
    if (tk.type == 'f') eof = true;
    bool ok = false;
    switch (state) {
      case 1:
        ok = tk.op("(");
        break;
      case 2:
        ok = tk.word("ALL");
        break;
      case 3:
      case 5:
        ok = tk.op(",");
        break;
      case 4:
        ok = tk.type == 'n';
        if (ok) kxsmix(tk.text(), tk.sttok, indno, table, stack, st, errmes);
        break;
      case 6:
        ok = tk.type == 'n';
        if (ok) kxsmst(tk.text(), tk.sttok, &stack, setno, st, errmes);
        break;
      default:
        if (tk.op(")")) {
          if (kxpflags::semok) {
            recs.put("op", 0, "ALL", errmes);
            recs.put("in", indno, " ", errmes);
            recs.put("st", setno, " ", errmes);
          }
          return;
        }
        if (tk.op(":")) {
          kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
          reason(" Conditionals not allowed here.");
          iscond = true;
          return;
        }
        break;
    }
    if (!ok) {
      kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason(reasons[state]);
      syer = true;
      return;
    }
  }
}

void kxsgsea(bool allowelements, std::int32_t& sttok, vz::statements::found_arguments& found, bool& syer, bool& eof,
             const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSGSEA");
  using namespace kxkvcom1;
  found.numargfound = 0;
  found.argsetnumbers.fill(-100);
  for (auto& n : found.argelementnames) n.clear();
  syer = eof = false;
  enum { start, item, after_item } state = start;
  static constexpr const char* reasons[] = {" Expecting \"(\" as start of list of sets and elements.",
                                            " Expecting set or element name.", " Expecting \",\" or \")\"."};
  xtoken tk;
  for (;;) {
    kxsnt2(true, tk, st, errmes);
    sttok = tk.sttok;
    if (tk.type == 'e') return;
    if (tk.type == 'f') eof = true;
    auto wrong = [&] {
      kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason(reasons[state]);
      syer = true;
    };
    auto room = [&] {
      if (found.numargfound < found.dimarrays) return true;
      kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason("At most " + std::to_string(found.dimarrays) + " arguments are allowed here.");
      return false;
    };
    switch (state) {
      case start:
        if (!tk.op("(")) return wrong();
        state = item;
        break;
      case item:
        if (tk.type == 'n') {
          bool isset = false;
          std::int32_t p = 0;
          gicfd(tk.text(), mmnst, stnam, 1, numst, isset, p, errmes);
          if (isset) {
            if (!room()) return;
            ++found.numargfound;
            found.argsetnumbers[static_cast<std::size_t>(found.numargfound)] = p;
          } else {
            kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
            reason("Unknown set name.");
          }
        } else if (tk.type == 'q' && allowelements) {
          if (!room()) return;
          ++found.numargfound;
          const auto k = static_cast<std::size_t>(found.numargfound);
          found.argelementnames[k] = tk.text();
          found.argsetnumbers[k] = 0;
        } else {
          return wrong();
        }
        state = after_item;
        break;
      case after_item:
        if (tk.op(")")) return;
        if (!tk.op(",")) return wrong();
        state = item;
        break;
    }
  }
}

void kxsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             std::int32_t sttok, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSITCH");
  using namespace kxkvcom1;
  if (indexexptype != 'i')
    vz::statements::stop_and_abandon("KXSITCH", "E-Unexpected IndexExpType: " + std::string(1, indexexptype),
                                     termination::prog_err_id, errmes);
  const std::string subject = "index \"" + std::string(vz::trim_right(thisindexname)) + "\"";
  if (setno <= 0 || exsetn <= 0) return;
  const std::string S(stnam(setno).trimmed()), E(stnam(exsetn).trimmed());
  const bool si = sttp(setno) == "i", ei = sttp(exsetn) == "i";
  auto report = [&](std::initializer_list<std::string> lines, bool reference) {
    kxsme2(kxsdec::rdlno, sttok, st, errmes);
    for (const std::string& l : lines) reason(l);
    if (reference) vzmanref::manreftt("vzd2.7.4", "[See section 7.4 of VZD-2.]", errmes);
  };
  const std::string either = "    (either \"" + E + "\" or a subset of \"" + E + "\")\\\\n";
  if (si && !ei)
    return report({" Expected " + subject + " to range over non-intertemporal set",
                   either + "    but it is ranging over intertemporal set \"" + S + "\"."},
                  false);
  if (!si && ei)
    return report({" Expected " + subject + " to range over intertemporal set",
                   either + "    but it is ranging over non-intertemporal set \"" + S + "\"."},
                  false);
  if (!si || !ei) return;
  const char ls = stelst(setno).at(1), le = stelst(exsetn).at(1);
  const std::string fixed_lines1 = " Expected " + subject;
  const std::string fixed_lines2 = "  to range over \"" + E + "\" or a subset of \"" + E + "\"";
  const std::string fixed_lines3 = "   since set \"" + E + "\" has fixed elements.";
  if (ls == 'i' && le == 'i' && stistm(setno).view() != stistm(exsetn).view())
    return report({" Expected " + subject + " to range over a set with intertemporal element",
                   "  stem \"" + std::string(stistm(exsetn).trimmed()) + "\" (the intertemporal element stem for set \"" +
                       E + "\")",
                   "   but it is ranging over the set \"" + S + "\" with intertemporal element stem \"" +
                       std::string(stistm(setno).trimmed()) + "\"."},
                  true);
  if (ls == 'i' && le == 'f') return report({fixed_lines1, fixed_lines2, fixed_lines3}, true);
  if (ls == 'f' && le == 'f' && !vz::statements::subset_of(setno, exsetn, "DSSDEC declared locally in KXSGA", errmes))
    report({fixed_lines1, fixed_lines2, fixed_lines3}, true);
}
