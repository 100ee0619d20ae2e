#include "statements/statement_parts.hpp"

#include <string>

#include "core/kxunits.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"
#include "statements/token_writers.hpp"

using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace vz::statements {

token_records::token_records(std::int32_t capacity) : rec(static_cast<std::size_t>(capacity)), mmrec(capacity) {}

void token_records::put(std::string_view kind, std::int32_t value, std::string_view text, vz::errmes_t& errmes) {
  std::int32_t nrec = 0;
  kxttk1(kxunits::recun, mmrec, "MMREC", vz::text_array_ref(rec), tprec + 1, kind, value,
         vz::trim_right(text).empty() ? std::string_view(" ") : text, nrec, errmes);
  tprec += nrec;
}

void token_records::put_index(std::int32_t index, vz::errmes_t& errmes) {
  std::int32_t nrec = 0;
  kxtio(kxunits::recun, mmrec, "MMREC", vz::text_array_ref(rec), tprec + 1, false, index, 0, nrec, errmes);
  tprec += nrec;
}

std::int32_t declared_count(char which, std::int32_t no) {
  return which == 'v' ? kxkvcom1::vcnind(no) : kxkvcom1::csnind(no);
}

std::int32_t declared_set(char which, std::int32_t no, std::int32_t k) {
  using namespace kxkvcom1;
  return which == 'v' ? vcstn(vcstnp(no) + k - 1) : csstn(csstnp(no) + k - 1);
}

bool subset_of(std::int32_t a, std::int32_t b, std::string_view dname, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  vz::farray<std::int32_t> work{vz::fdim(200)};
  bool answer = false;
  std::int32_t level = 0;
  kxsmis(a, b, kxsdec::currentpostsim == "n", mmnss, numss, ssltsn, ssbgsn, answer, level, 200, dname, 0, work,
         errmes);
  return answer;
}

}  // namespace vz::statements

void kxsiq(std::int32_t nmchrq, bool& syer, bool& answer, const xstatement& st, vz::errmes_t& errmes) {
  if (nmchrq < 1 || nmchrq > 3)
    vz::statements::stop_and_abandon("KXSIQ", "E-Unexpected value of NMCHRQ", termination::prog_err_id, errmes);
  answer = false;
  syer = false;
  xtoken tk;
  for (std::int32_t n = 1; n <= nmchrq; ++n) {
    kxsnt2(false, tk, st, errmes);
    if (tk.type == 'f') return;
    if (tk.type == 'e') {
      syer = true;
      return;
    }
    const bool ok = n == 1 ? tk.op("(") : n == 2 ? tk.word("ALL") : tk.op(",");
    if (!ok) return;
  }
  answer = true;
}

void kxsmst(std::string_view token, std::int32_t sttok, vz::statements::index_stack* stack, std::int32_t& setno,
            const xstatement& st, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  bool found = false;
  std::int32_t p = 0;
  gicfd(token, mmnst, stnam, 1, numst, found, p, errmes);
  if (found) {
    setno = p;
    if (stack != nullptr) stack->stnisk[static_cast<std::size_t>(stack->tpinsk)] = p;
    const std::string_view mode = kxsdec::currentpostsim.view();
    if (mode == "n") {
      vz::ftext<1> flag;
      kxsstp(p, flag, errmes);
      if (flag == "y") {
        kxsme2(kxsdec::rdlno, sttok, st, errmes);
        reason(" This set \"" + std::string(stnam(p).trimmed()) +
               "\" is a Postsim one, so is  only allowed in Postsim statements.");
      }
    } else if (mode != "y") {
      vz_output::vz_to_out('t', 0, " CurrentPostsim=\"", mode, "\"");
      vz::statements::stop_and_abandon("KXSMST", "E-Unexpected value of CurrentPostsim:" + std::string(mode),
                                       termination::prog_err_id, errmes);
    }
    return;
  }
  kxsme2(kxsdec::rdlno, sttok, st, errmes);
  reason(" Unknown set.");
  if (stack != nullptr) stack->stnisk[static_cast<std::size_t>(stack->tpinsk)] = -1;
  setno = 0;
}

void kxsloc(char loctp, std::int32_t& subst, const xtoken& tk, bool hdreq, std::int32_t& fileno, vz::ftext<4>& header,
            vz::text_field lname, bool& done, bool& syer, bool& tkproc, const xstatement& st, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  done = false;
  syer = true;
  tkproc = true;
  if (loctp != 'r' && loctp != 'w' && loctp != 'S')
    vz::statements::stop_and_abandon("KXSLOC", "E-Unexpected type", termination::prog_err_id, errmes);
  auto syntax = [&](std::string_view why) {
    kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
    reason(why);
  };
  auto semantic = [&](std::string_view why) {
    kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
    reason(why);
  };
  const bool header_array = fileno > 0 && flfm(fileno) == "h";
  switch (subst) {
    case 1:
      header.clear();
      lname.clear();
      fileno = 0;
      kxsxw(tk, loctp == 'r' ? "FROM" : "TO", syer, st, errmes);
      if (!syer) subst = 2;
      return;
    case 2:
      if (tk.word("FILE")) {
        subst = 3;
        syer = false;
      } else if (tk.word("TERMINAL")) {
        fileno = -1;
        done = true;
        syer = false;
        if (hdreq) {
          syntax(" Header Array file required here.");
          syer = true;
        }
      } else {
        syntax(" Expecting 'FILE' or 'TERMINAL'.");
      }
      return;
    case 3: {
      if (tk.type != 'n') return syntax(" Expecting a logical file name.");
      bool found = false;
      std::int32_t p = 0;
      gicfd(tk.text(), mmnfl, fllnam, 1, numfl, found, p, errmes);
      if (!found) {
        fileno = 0;
        semantic(" Unknown logical file.");
      } else {
        fileno = p;
        if (loctp == 'r' && fltyp(p) != "old") semantic(" Wrong file type to read from.");
        if (loctp != 'r' && fltyp(p) != "new") semantic(" Wrong file type to write to.");
        if (hdreq && flfm(p) != "h") semantic(" Header Array file expected.");
      }
      subst = 4;
      syer = false;
      return;
    }
    case 4:
      syer = false;
      tkproc = false;
      if (loctp == 'S') {
        done = true;
      } else if (tk.word("HEADER")) {
        subst = 5;
        tkproc = true;
        if (fileno > 0 && !header_array) semantic(" Header specified but file is not Header Array file.");
      } else {
        done = true;
        if (header_array) semantic(" Header not specified but file is Header Array file.");
      }
      return;
    case 5: {
      if (tk.type != 'q') return syntax(" Expecting a header.");
      const std::string_view h = tk.text();
      if (h.size() > 4) {
        semantic(" Headers must not have more than 4 characters.");
      } else if (vz::trim_right(h).empty()) {
        semantic(" Headers must contain an nonblank character.");
      } else if (h.size() >= 2 && vz::equal_ignoring_case(h.substr(0, 2), "XX")) {
        semantic(" Headers beginning with XX are reserved for system use.");
      }
      header = h.substr(0, std::min<std::size_t>(h.size(), 4));
      syer = false;
      if (loctp == 'r') {
        done = true;
      } else {
        subst = 6;
      }
      return;
    }
    case 6:
      syer = false;
      tkproc = false;
      if (tk.word("LONGNAME")) {
        subst = 7;
        tkproc = true;
        if (fileno > 0 && !header_array) semantic(" Longname specified but file is not Header Array file.");
      } else {
        done = true;
      }
      return;
    case 7:
      if (tk.type != 'q') return syntax(" Expecting a long name.");
      if (tk.ltoken > 70) semantic(" Long names must not have more than 70 characters.");
      lname.assign(tk.text());
      syer = false;
      done = true;
      if (loctp == 'w' && vz::trim_right(lname.view()).empty()) lname.assign(" % Blank long name %");
      return;
    default:
      vz::statements::stop_and_abandon("KXSLOC", "E-Unexpected substate", termination::prog_err_id, errmes);
  }
}
