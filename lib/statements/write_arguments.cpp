#include "statements/write_arguments.hpp"

#include <string>

#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "statements/element_arguments.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

constexpr std::int32_t maxarg = 7;

// The reading of one list: its state between the arguments.
struct reader {
  std::string_view desc;
  char which;
  std::int32_t cvno;
  bool ckastp;
  const vz::statements::index_stack& stack;
  const vz::statements::index_table& table;
  vz::statements::token_records& recs;
  vz::statements::argument_list& args;
  bool& syer;
  const xstatement& st;
  vz::errmes_t& errmes;

  bool fullas = true;
  std::int32_t exsetn = 0;
  std::int32_t elsno = 0;
  std::int32_t last_sttok = 0;  // start of the last token read (the mark of the end checks)
  std::array<std::int32_t, 8> el_ieint{};

  void semantic(std::int32_t at, const std::string& why) {
    kxsme2(kxsdec::rdlno, at, st, errmes);
    reason(why);
  }
  void syntax(std::int32_t at, const std::string& why) {
    kxsse2(kxsdec::rdlno, at, st, errmes);
    reason(why);
    syer = true;
  }
  // The next token, leaving the position where it was.
  xtoken peek() {
    xtoken t;
    kxssrp(errmes);
    kxsnt2(false, t, st, errmes);
    kxsrrp(errmes);
    return t;
  }

  void start_argument() {
    exsetn = 0;
    elsno = 0;
    if (cvno > 0 && args.narg <= vz::statements::declared_count(which, cvno))
      exsetn = vz::statements::declared_set(which, cvno, args.narg);
  }

  // True when there are more than 7 arguments (reported once, at the 8th): nothing is stored.
  bool beyond(std::int32_t at) {
    if (args.narg <= maxarg) return false;
    if (args.narg == maxarg + 1) semantic(at, " Number of arguments must not exceed 7.");
    return true;
  }

  bool repeated_earlier() const {
    const auto n = static_cast<std::size_t>(args.narg);
    for (std::size_t j = 1; j < n; ++j)
      if (args.isinel[j] == 'i' && args.ieint[j] == args.ieint[n]) return true;
    return false;
  }

  // An index argument (set_arg: a set of a found list); name_at marks its own reports, false after a
  // syntax error.
  bool index_argument(std::string_view name, std::int32_t name_at, std::int32_t set_arg) {
    std::int32_t k = 0;
    if (set_arg == 0) {
      for (std::int32_t j = 1; j <= stack.tpinsk && k == 0; ++j)
        if (vz::equal_ignoring_case(stack.inisk[static_cast<std::size_t>(j)].trimmed(), vz::trim_right(name))) k = j;
      if (k == 0) {
        bool found = false;
        vz::ftext<1> kind, postsim;
        std::int32_t pos = 0;
        using namespace kxkvcom1;
        kxsmcv(name, found, kind, pos, mmncs, numcs, csnam, mmnvc, numvc, vcnam, postsim, errmes);
        if (found) {
          syntax(name_at, " Set Mappings not allowed in " + std::string(desc) + ".");
          return false;
        }
        semantic(name_at, " Index is not active (or unknown set mapping).");
      }
    }
    if (beyond(name_at)) return true;
    const auto n = static_cast<std::size_t>(args.narg);
    args.isinel[n] = 'i';
    std::int32_t setno = 0;
    if (set_arg != 0) {
      args.ieint[n] = 9999;
      setno = set_arg;
    } else if (k > 0) {
      args.ieint[n] = stack.innisk[static_cast<std::size_t>(k)];
      setno = stack.stnisk[static_cast<std::size_t>(k)];
    } else {
      args.ieint[n] = 0;
    }
    if (set_arg == 0 && args.narg > 1 && args.ieint[n] > 0 && repeated_earlier())
      semantic(name_at, " Repeated indices not allowed here.");
    if (kxsdec::vzok) kxsitch(setno, exsetn, 'i', name, name_at, st, errmes);
    // The token after the index (after a found list: after the list) marks the reports that follow.
    const xtoken next = peek();
    if (next.op("+") || next.op("-")) {
      syntax(next.sttok, " Index offsets not allowed in " + std::string(desc) + ".");
      return false;
    }
    const std::int32_t mark = next.sttok;
    if (cvno > 0 && setno > 0 && exsetn > 0) {
      if (!vz::statements::subset_of(setno, exsetn, "DSSDEC declared locally in KXSGA", errmes)) {
        const std::string E(kxkvcom1::stnam(exsetn).trimmed());
        if (set_arg != 0) {
          semantic(mark, " Expected set \"" + std::string(kxkvcom1::stnam(setno).trimmed()) +
                             "\" to be a subset of \"" + E + "\".");
        } else {
          semantic(mark, " Expected index \"" + std::string(table.innam(args.ieint[n]).trimmed()) +
                             "\" to range over (a subset of) \"" + E + "\".");
        }
      } else if (ckastp && kxsdec::vzok && fullas) {
        fullas = vz::statements::subset_of(exsetn, setno, "DSSDEC declared locally in KXSGA", errmes);
        if (args.narg > 1 && args.ieint[n] > 0 && set_arg == 0 && repeated_earlier()) fullas = false;
      }
    }
    return true;
  }

  // An element argument; false after a syntax error.
  bool element_argument(std::string_view text, std::int32_t at, bool look_ahead) {
    if (beyond(at)) return true;
    const auto n = static_cast<std::size_t>(args.narg);
    args.isinel[n] = 'e';
    args.ieint[n] = 0;
    if (vz::trim_right(text).empty()) semantic(at, " Expected an element name between the quotes \"\".");
    if (look_ahead) {
      const xtoken next = peek();
      if (next.op("+") || next.op("-")) {
        syntax(next.sttok, " Integer offset not allowed after set element.");
        return false;
      }
    }
    if (ckastp) fullas = false;
    if (cvno > 0 && exsetn > 0) {
      kxscen(text, exsetn, el_ieint[n], elsno, at, st, errmes);
      args.ieint[n] = el_ieint[n];
    }
    return true;
  }

  // The tokens of the argument just read.
  void put_tokens() {
    if (!kxpflags::semok || args.narg > maxarg) return;
    const auto n = static_cast<std::size_t>(args.narg);
    kxsrwd1::seteltisin[n] = 0;
    if (args.isinel[n] != 'i') {
      recs.put("el", args.ieint[n], " ", errmes);
      if (exsetn > 0 && elsno > 0) {
        recs.put("st", elsno, " ", errmes);
        kxsrwd1::seteltisin[n] = elsno;
      }
    } else {
      recs.put_index(args.ieint[n], errmes);
    }
  }
};

}  // namespace

void kxsga(std::string_view igtype, char which, std::int32_t cvno, bool ckastp, bool ckallp, bool echinf,
           const vz::statements::found_arguments* found, std::int32_t found_sttok,
           const vz::statements::index_stack& stack, const vz::statements::index_table& table,
           vz::statements::token_records& recs, vz::statements::argument_list& args, bool& syer, bool& eof,
           const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSGA");
  const std::string_view desc = igtype == "ds" ? "Display statement" : "Write statement";
  args = vz::statements::argument_list{};
  syer = eof = false;
  if (ckastp) args.astp = 's';
  reader r{desc, which, cvno, ckastp, stack, table, recs, args, syer, st, errmes};
  r.last_sttok = found_sttok;

  if (found != nullptr) {
    for (std::int32_t k = 1; k <= found->numargfound; ++k) {
      args.narg = k;
      r.start_argument();
      const auto i = static_cast<std::size_t>(k);
      const bool ok = found->argsetnumbers[i] != 0
                          ? r.index_argument(kxkvcom1::stnam(found->argsetnumbers[i]).trimmed(), found_sttok,
                                             found->argsetnumbers[i])
                          : r.element_argument(found->argelementnames[i].trimmed(), found_sttok, false);
      if (!ok) return;
      r.put_tokens();
    }
  } else {
    const xtoken first = r.peek();
    // Without arguments the end checks mark the token after the name.
    if (r.last_sttok <= 0) r.last_sttok = first.sttok;
    if (!first.op("(")) {
      if (first.type == 'e') syer = true;
    } else {
      enum { expect_open, argument, after_argument } state = expect_open;
      static constexpr const char* reasons[] = {"", " Expecting a set mapping, index or element name.",
                                                " Expecting ',' or ')' to end an argument."};
      xtoken tk;
      for (bool done = false; !done;) {
        kxsnt2(echinf, tk, st, errmes);
        r.last_sttok = tk.sttok;
        if (tk.type == 'f' || tk.type == 'e') {
          if (state == expect_open)
            vz::statements::stop_and_abandon("KXSGA", "E-Unexpected state", termination::prog_err_id, errmes);
          if (tk.type == 'f') {
            eof = true;
            kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
          }
          reason(reasons[state]);
          syer = true;
          return;
        }
        switch (state) {
          case expect_open:
            if (!tk.op("("))
              vz::statements::stop_and_abandon("KXSGA", "E-Expected (", termination::prog_err_id, errmes);
            args.narg = 1;
            r.start_argument();
            state = argument;
            break;
          case argument:
            if (tk.type == 'n') {
              if (!r.index_argument(tk.text(), tk.sttok, 0)) return;
            } else if (tk.type == 'q') {
              if (!r.element_argument(tk.text(), tk.sttok, true)) return;
            } else {
              return r.syntax(tk.sttok, reasons[argument]);
            }
            state = after_argument;
            break;
          case after_argument:
            if (tk.op(",")) {
              r.put_tokens();
              ++args.narg;
              r.start_argument();
              state = argument;
            } else if (tk.op(")")) {
              r.put_tokens();
              done = true;
            } else {
              return r.syntax(tk.sttok, reasons[after_argument]);
            }
            break;
        }
      }
    }
  }

  // The end checks.
  if (!kxpflags::semchk) return;
  if (cvno > 0) {
    const std::int32_t n = vz::statements::declared_count(which, cvno);
    if (args.narg != n && args.narg != 0)
      r.semantic(kxsdec::rdcpos,
                 " Expected " + std::to_string(n) + " argument(s), but found " + std::to_string(args.narg) + ".");
  }
  if (ckastp) args.astp = kxsdec::vzok && r.fullas ? 'a' : 's';
  if (ckallp && args.narg <= maxarg) {
    for (std::int32_t k = 1; k <= stack.tpinsk; ++k) {
      const std::int32_t index = stack.innisk[static_cast<std::size_t>(k)];
      bool used = false;
      for (std::int32_t j = 1; j <= args.narg && !used; ++j)
        used = args.isinel[static_cast<std::size_t>(j)] == 'i' && args.ieint[static_cast<std::size_t>(j)] == index;
      if (!used)
        r.semantic(r.last_sttok,
                   " ALL index '" + std::string(table.innam(index).trimmed()) + "' expected in one argument.");
    }
  }
}
