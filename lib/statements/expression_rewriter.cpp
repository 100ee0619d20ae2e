#include "statements/expression_rewriter.hpp"

#include <span>
#include <string>
#include <vector>

#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "model/kxdxsim.hpp"
#include "model/kxstack.hpp"
#include "statements/operator_precedence.hpp"
#include "statements/rewrite_binary.hpp"
#include "statements/rewrite_constructs.hpp"
#include "statements/rewrite_functions.hpp"
#include "statements/rewrite_support.hpp"
#include "statements/rewrite_unary.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_args.hpp"
#include "statements/token_reader.hpp"

namespace {

using namespace vz::statements;
using m_str::str_from_int;
using kxstack::mosk;
using kxstack::opsk;
using kxstack::tpmosk;
using kxstack::tpopsk;
using kxstack::tpvesk;
using kxstack::tpvtsk;
using kxstack::velsk;

constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;
constexpr std::string_view me = "KXRWOV2";
// Size of the set-mapping arrays handed to the argument reader.
constexpr std::int32_t dstmap = 100;
// Size of the stacks created for the search of a failing operation.
constexpr std::int32_t search_stack_size = 10000;

[[noreturn]] void fail(std::string_view message, std::int32_t code = prog) { stop_and_abandon(me, message, code); }

bool one_of(std::string_view op, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (vz::text_equal(op, c)) return true;
  return false;
}

// The parameters of one rewrite and its working state.
struct rewrite {
  std::string_view caller;
  std::string_view igtype;
  std::int32_t rdunit, rdst, rdend;
  std::string_view vkeep;
  bool dzfat;
  bool& isdvbz;
  std::int32_t veskip;
  std::int32_t& anxst;
  std::int32_t& anxend;
  std::int32_t inskip;
  std::int32_t& nquant;
  const vz::statements::token_tables& tables;
  bool find;
  vz::ftext<5> kind;  // of the failing operation
  std::int32_t wanted;  // its ordinal
  bool& errorfound;
  std::int32_t& errorexpend;
  std::int32_t& lenerrorexp1;
  std::int32_t& lenerrorexp2;
  vz::errmes_t& errmes;

  // The statement's records: a copy when they are on the value-word stack.
  std::vector<vz::ftext<4>> copy{};
  vz::text_array source{};
  std::int32_t dim = 0;

  bool iseq = false, isfm = false, isbs = false, issm = false, isud = false;
  std::int32_t state = -1, pstate = -1;
  std::int32_t stpos = 0, nxtpos = 0;
  bool lhsnxt = false, assnxt = false, finexp = false;
  std::int32_t lexp = 0, neall = 0, nvsum = 0, inpos = 0, iestart = 0;
  std::int32_t counted = 0;  // operations of the failing kind reduced so far
  bool done = false;

  // The token just read.
  vz::ftext<2> tktp{};
  vz::ftext<6> tkop{};
  vz::ftext<24> chr{};
  std::int32_t tkint = 0, tkindn = 0, tksetn = 0, tkvnie = 0, lchar = 0, tstmap = 0;
  bool tkcond = false;
  vz::farray<vz::ftext<1>> isinel{vz::fdim(7)};
  vz::farray<std::int32_t> ieint{vz::fdim(7)}, ieos{vz::fdim(7)}, elstn{vz::fdim(7)}, nstmap{vz::fdim(7)};
  vz::farray<std::int32_t> stmap{vz::fdim(dstmap)}, mapos{vz::fdim(dstmap)};

  void run();
  void set_up();
  void read_token();
  void begin_operator();
  void quantifiers();
  void operand();
  void operator_expected();
  void close(std::string_view topop);
  void condition_expected();
  void in_expected();
  void set_expected();
  void in_function();
  void end_of_statement(std::string_view topop);
  void final_check();

  void push_operator_with_records() {
    push_operator(tkop.view(), errmes);
    kxpsop(rdunit, dim, source, stpos, nxtpos, errmes);
  }
  // The current token's records on top of vesk (no value entry).
  std::int32_t records_onto_vesk(std::int32_t from, std::int32_t to) {
    const std::int32_t n = to - from;
    room_on_vesk(tpvesk + n, errmes);
    for (std::int32_t k = 0; k < n; ++k) kxstack::vesk(tpvesk + 1 + k) = token_record(rdunit, source, from + k, me, errmes);
    tpvesk += n;
    return n;
  }
  void found(std::int32_t len1, std::int32_t len2) {
    errorfound = true;
    errorexpend = tpvesk;
    lenerrorexp1 = len1;
    lenerrorexp2 = len2;
    done = true;
  }
};

void rewrite::set_up() {
  tpvesk = veskip;
  tpvtsk = tpopsk = kxstack::tpoesk = tpmosk = 0;
  state = pstate = -1;
  counted = 0;
  lhsnxt = assnxt = false;
  nxtpos = rdst;
  if (rdunit == 0) {
    // The statement's own copy: the value stack may overwrite vesk from record veskip + 1 on.
    const std::int32_t last = std::min(rdend, kxstack::mmvesk);
    copy.assign(static_cast<std::size_t>(std::max(last, 0)), vz::ftext<4>());
    for (std::int32_t k = std::max(rdst, 1); k <= last; ++k) copy[static_cast<std::size_t>(k - 1)] = kxstack::vesk(k);
    source = vz::text_array(copy);
    dim = static_cast<std::int32_t>(copy.size());
  }
}

void rewrite::read_token() {
  stpos = nxtpos;
  tkop.clear();
  kxnxt3(caller, rdunit, dim, source, stpos, rdend, nxtpos,
         {tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, isinel, ieint, ieos, elstn, chr, lchar},
         {tstmap, nstmap, dstmap, "DSTMAP local to KXRWOV", stmap, mapos}, tables, errmes);
  if (tktp == "rc") tktp = "rv";
}

void rewrite::run() {
  set_up();
  while (!done) {
    read_token();
    const std::int32_t handled = state;
    switch (state) {
      case -1: begin_operator(); break;
      case 0: quantifiers(); break;
      case 1: operand(); break;
      case 2: operator_expected(); break;
      case 6:
      case 7:
      case 8: in_function(); break;
      case 16: condition_expected(); break;
      case 26: in_expected(); break;
      case 27: set_expected(); break;
      default: fail("E-Unexpected state");
    }
    pstate = handled;
  }
}

void rewrite::begin_operator() {
  if (tktp != "op") fail("E-BEQ operator expected", user);
  const bool fits = (iseq && tkop == "BEQ") || (isud && tkop == "BUD") || (isfm && tkop == "BFM") ||
                    ((isbs || issm) && tkop == "BEQ");
  if (!fits) fail("E-Begin operator expected. TKOP=" + tkop.str());
  push_operator_with_records();
  state = 0;
  nquant = neall = nvsum = 0;
  finexp = false;
  anxst = veskip + 1;
}

void rewrite::quantifiers() {
  if (tktp == "op" && tkop == "ALL") {
    push_operator_with_records();
    ++nquant;
    inpos = inskip + nquant;
    room_on_index_stacks(inpos, errmes);
    kxstack::innisk(inpos) = tkindn;
    kxstack::stnisk(inpos) = tksetn;
    if (tkcond) {
      if (!(isfm || isud)) fail("E-ALL condition not allowed in eq/bs");
      push_mode("a", errmes);
      state = 16;
    }
    return;
  }
  nxtpos = stpos;  // the token is read again as the first operand
  state = 1;
  if (isbs || isfm || isud) lhsnxt = true;
}

void rewrite::operand() {
  if ((isfm || isud) && lhsnxt && tktp != "rv") fail("E-Expected LHS of update/formula");
  if (isbs && lhsnxt && tktp != "vv") fail("E-Expected LHS of backsolve");

  if (tktp == "op") {
    if (!one_of(tkop.view(), {"(", "BCE", "MAXS", "MINS", "NOT", "RN", "RP", "RPROD", "RSUM", "VN", "VP", "VSUM"}))
      fail("E-Invalid operator for state 1: " + tkop.str(), user);
    push_operator_with_records();
    std::string_view letter;
    if (tkop == "BCE") letter = "e";
    if (tkop == "MAXS") letter = "x";
    if (tkop == "MINS") letter = "n";
    if (tkop == "RPROD") letter = "p";
    if (tkop == "RSUM" || tkop == "VSUM") letter = "s";
    if (!letter.empty()) {
      push_mode(letter, errmes);
      if (tkcond) state = 16;
    }
    if (tkop == "VSUM") {
      ++nvsum;
      const std::int32_t count = nquant + nvsum - 1;
      bool present = false;
      std::int32_t pos = 0;
      if (count > 0) {
        if (inskip + count > kxstack::mminsk) abandon();
        iarfd(tkindn, kxstack::mminsk, std::span<const std::int32_t>(kxstack::innisk.data(), kxstack::mminsk),
              inskip + 1, count, present, pos, errmes);
      }
      if (present) {
        const std::int32_t top = inskip + nquant + nvsum;
        vz_output::vz_to_out('t', 0, "\\\\n INSKIP=", str_from_int(inskip), ", TKINDN=", str_from_int(tkindn));
        vz_output::vz_to_out('t', 0, "TKSETN=", str_from_int(tksetn), ", NVSUM=", str_from_int(nvsum));
        vz_output::vz_to_out('t', 0, "NQUANT=", str_from_int(nquant), ", POS=", str_from_int(pos));
        vz_output::vz_to_out('t', 0, "INPOS=", str_from_int(top));
        for (std::int32_t i = 1; i <= std::min(top, kxstack::mminsk); ++i) {
          const std::int32_t s = kxstack::stnisk(i);
          const std::string name =
              s >= 1 && s <= tables.mmnst && s <= tables.stnam.size() ? std::string(tables.stnam(s).trimmed()) : "";
          vz_output::vz_to_out('t', 0, "INNISK(", str_from_int(i), ")=", str_from_int(kxstack::innisk(i)));
          vz_output::vz_to_out('t', 0, "STNISK(", str_from_int(i), ")=", str_from_int(s), " ", quoted(name));
        }
        fail("E-VSUM Index TKINDN is already on index stack");
      }
      ++inpos;
      room_on_index_stacks(inpos, errmes);
      kxstack::innisk(inpos) = tkindn;
      kxstack::stnisk(inpos) = tksetn;
    }
    return;
  }

  if (tktp == "rv" || tktp == "vv" || tktp == "$p") {
    std::string_view vt = "r";
    if (tktp == "vv") {
      if (tkint < 1 || tkint > static_cast<std::int32_t>(vkeep.size())) fail("E-TKINT out of range");
      const char keep = vkeep[static_cast<std::size_t>(tkint - 1)];
      if (keep == 'k')
        vt = (iseq || issm) ? "v" : "r";
      else if (keep == 'o')
        vt = (iseq || issm) ? "z" : "0";
      else
        fail("E-unexpected keep character:" + std::string(1, keep));
    }
    if (vt == "z" || vt == "0") {
      push_value(vt, 0, "t", errmes);
    } else {
      push_value(vt, 0, "t", errmes);
      velsk(tpvtsk) = records_onto_vesk(stpos, nxtpos);
    }
    if ((isbs || isfm || isud) && lhsnxt) {
      assnxt = true;
      lhsnxt = false;
    }
    state = 2;
    return;
  }

  if (tktp == "fn") {
    const std::string_view name = chr.view().substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 24)));
    if (find) {
      using namespace kxdxsim;
      if (tpfsk + 1 > mmfsk) {
        kxafsk("d", std::max(2 * tpfsk, tpfsk + 1), tpfsk + 1, errmes);
        if (tpfsk + 1 > mmfsk) abandon();
      }
      ++tpfsk;
      fnsk(tpfsk) = name;
    }
    if (vz::text_equal(name, "RAS_MATRIX")) {
      // The statement is not rewritten: its records are copied as they stand.
      tpvesk = veskip;
      records_onto_vesk(rdst, rdend + 1);
      anxend = tpvesk;
      final_check();
      return;
    }
    kxrwof(state, tktp.view(), tkop.view(), chr.view(), lchar, errmes);
    return;
  }

  if (tktp == "ie") {
    if (!(pstate == 16 && tpmosk >= 2 && mosk(tpmosk - 1) == "e")) fail("E-IE not allowed here");
    iestart = stpos;
    records_onto_vesk(stpos, nxtpos);
    if (isinel(1) != "i") fail("E-Expect index here");
    state = 26;
    return;
  }
  fail("E-Invalid token type", user);
}

void rewrite::operator_expected() {
  if (tktp != "op") fail("E-Expected OP in state 2");
  if (pstate == 27 && tkop != "ECOND") fail("E-Expect ECOND");
  if ((isbs || isfm || isud) && assnxt) {
    if (tkop != ":=") fail("E-Expected :=");
    assnxt = false;
  }
  vz::ftext<6> topop;
  for (;;) {
    if (tpopsk == 0) fail("E- No operators in stack", user);
    topop = opsk(tpopsk);
    if (kxprec(tkop.view(), errmes) < kxprec(topop.view(), errmes)) break;
    if (one_of(topop.view(), {"*", "/", ":=", "AND", "EQ", "GE", "GT", "LE", "LT", "NE", "OR", "R+", "R-", "SM", "V+",
                              "V-", "^"})) {
      if (find && ((kind == "divz" && topop == "/") || (kind == "power" && topop == "^"))) {
        if (++counted == wanted) {
          found(velsk(tpvtsk - 1), velsk(tpvtsk));
          return;
        }
      }
      kxrwob(topop.view(), dzfat, isdvbz, errmes);
      if (isdvbz) {
        done = true;
        return;
      }
    } else if (one_of(topop.view(), {"NOT", "RN", "RP", "VN", "VP"})) {
      kxrwou(topop.view(), errmes);
    } else {
      vz_output::vz_to_out('t', 0, "\\\\n [TOPOP=", quoted(topop.trimmed()), "]");
      fail("E-Invalid use of an operation", user);
    }
  }
  close(topop.view());
}

void rewrite::close(std::string_view topop) {
  const auto mode_on_top = [&](std::string_view letters) {
    if (tpmosk < 1 || letters.find(mosk(tpmosk).at(1)) == std::string_view::npos) fail("E-Expect s/e/p/x/n on MOSK");
    --tpmosk;
  };
  if (tkop == ")" || tkop == "EFARG") {
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    state = tkop == ")" ? 2 : 8;
  } else if (tkop == "EALL") {
    if (!finexp) lexp = tpvesk - veskip;
    ++neall;
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    finexp = true;
    state = 2;
  } else if (one_of(tkop.view(), {"EEQ", "EBS", "EFM", "EUD"})) {
    end_of_statement(topop);
  } else if (tkop == "ECE") {
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    mode_on_top("eE");
    state = 2;
  } else if (tkop == "ESUM") {
    const bool vsum = vz::text_equal(topop, "VSUM");
    if (vsum) --nvsum;
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    mode_on_top("s");
    if (vsum) --inpos;
    state = 2;
  } else if (one_of(tkop.view(), {"EPROD", "EMAXS", "EMINS"})) {
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    mode_on_top(tkop == "EPROD" ? "p" : tkop == "EMAXS" ? "x" : "n");
    state = 2;
  } else if (tkop == "ECOND") {
    kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
    if (tpmosk <= 1) {
      termination::error_stop(me, "E-TPMOSK too small at ECOND", prog);
      fail("E-Expect 'c' and 's/a/e' on MOSK");
    }
    if (mosk(tpmosk) != "c") fail("E-Expect 'c' and 's/a/e' on MOSK");
    const char owner = mosk(tpmosk - 1).at(1);
    if (owner == 'a') {
      tpmosk -= 2;
      state = 0;
    } else if (std::string_view("Eenpsx").find(owner) != std::string_view::npos) {
      --tpmosk;
      state = 1;
    } else {
      fail("E-Expect 'c' and 's/a/e' on MOSK");
    }
  } else {
    push_operator_with_records();
    state = 1;
  }
}

void rewrite::end_of_statement(std::string_view topop) {
  if (!finexp) lexp = tpvesk - veskip;
  kxrwoe(topop, tkop.view(), rdunit, source, stpos, nxtpos, anxst, errmes);
  if (tpopsk != 0 || nquant != neall || nxtpos != rdend + 1 || tpvtsk != 1) {
    vz_output::vz_to_out('t', 0, "TPOPSK=", str_from_int(tpopsk), ", TPVTSK=", str_from_int(tpvtsk));
    vz_output::vz_to_out('t', 0, "NEALL=", str_from_int(neall), ", NQUANT=", str_from_int(nquant));
    vz_output::vz_to_out('t', 0, "NXTPOS=", str_from_int(nxtpos), ", RDEND=", str_from_int(rdend));
    fail("E-problem at EEQ");
  }
  anxend = anxst + lexp - 1;
  final_check();
}

void rewrite::final_check() {
  done = true;
  if (!find && !isdvbz && kxdxsim::tpfskkxrwof != 0) {
    vz_output::vz_to_out('t', 0, "\\\\n  tpfskKXRWOF=", str_from_int(kxdxsim::tpfskkxrwof));
    fail("E-Expect tpfskKXRWOF=0 at end of KXRWOV2");
  }
}

void rewrite::condition_expected() {
  if (!(tktp == "op" && tkop == "BCOND")) fail("E-Expected BCOND");
  push_operator_with_records();
  push_mode("c", errmes);
  state = 1;
}

void rewrite::in_expected() {
  if (!(tktp == "op" && tkop == "IN")) fail("E-Expected IN");
  records_onto_vesk(stpos, nxtpos);
  if (tpmosk <= 1) fail("E-Unexpected TPMOSK");
  if (mosk(tpmosk - 1) != "e") fail("E-Expect e on MOSK");
  mosk(tpmosk - 1) = "E";
  state = 27;
}

void rewrite::set_expected() {
  if (tktp != "st") fail("E-Expected set");
  records_onto_vesk(stpos, nxtpos);
  push_value("l", nxtpos - iestart, "s", errmes);
  state = 2;
}

void rewrite::in_function() {
  if (state == 8 && find && tktp == "op" && tkop == ")") {
    using kxdxsim::fnsk;
    using kxdxsim::tpfsk;
    if (tpfsk < 1) fail("E-Expect TPFSK>=1");
    const vz::ftext<12> thisfunction = fnsk(tpfsk);
    --tpfsk;
    const bool counts = (kind == "log10" && thisfunction == "LOG10") || (kind == "loge" && thisfunction == "LOGE") ||
                        (kind == "sqrt" && thisfunction == "SQRT") || (kind == "logn" && thisfunction == "LOGNORMAL") ||
                        (kind == "clogn" && thisfunction == "CUMLOGNORMAL");
    if (counts && ++counted == wanted) {
      found(0, velsk(tpvtsk));
      return;
    }
  }
  kxrwof(state, tktp.view(), tkop.view(), chr.view(), lchar, errmes);
}

}  // namespace

void kxrwov2(std::string_view caller, std::int32_t, std::string_view igtype, std::int32_t rdunit,
             bool checkargsareasexpected, std::string_view checkfixaction, std::int32_t rdst, std::int32_t rdend,
             std::int32_t, std::string_view vkeep, bool dzfat, bool& isdvbz, std::int32_t veskip, std::int32_t& anxst,
             std::int32_t& anxend, std::int32_t inskip, std::int32_t& nquant,
             const vz::statements::token_tables& tables, bool useintvt, const vz::statements::failing_operation& search,
             vz::errmes_t& errmes) {
  const bool findaritherrorexp = search.findaritherrorexp;
  const std::string_view aritherrortype = search.aritherrortype;
  bool& errorfound = search.errorfound;
  std::int32_t &errorexpend = search.errorexpend, &lenerrorexp1 = search.lenerrorexp1,
               &lenerrorexp2 = search.lenerrorexp2;
  guarded([&] {
    const bool kavro = vz::text_equal(caller, "kavro");
    if (!kavro && !vz::text_equal(caller, "kvdx")) fail("E-unexpected caller: " + std::string(caller));
    if (checkargsareasexpected) {
      if (!kavro) fail("E-Expect IsKAVRO true when CheckForNewMFActions is true");
      fail("E-Checks of arguments against their sets not provided");
    }
    if (vz::text_equal(checkfixaction, "fix")) fail("E-CheckFixACTION fix not provided");
    if (!vz::text_equal(checkfixaction, "check")) fail("E-Unexpected CheckFixACTION:" + std::string(checkfixaction));
    if (useintvt) fail("E-Integer value types not provided");
    errorexpend = lenerrorexp1 = lenerrorexp2 = 0;

    const vz::ftext<5> kind(aritherrortype);
    std::int32_t wanted = 0;
    if (findaritherrorexp) {
      if (kind == "divz")
        wanted = search.errordivno;
      else if (kind == "power")
        wanted = search.errorpowerno;
      else if (kind == "log10")
        wanted = search.errorlog10no;
      else if (kind == "loge")
        wanted = search.errorlogeno;
      else if (kind == "sqrt")
        wanted = search.errorsqrtno;
      else if (kind == "logn")
        wanted = search.errorlognormalno;
      else if (kind == "clogn")
        wanted = search.errorcumlognormalno;
      else
        fail("E-Unexpected ArithErrorType: " + std::string(aritherrortype));
      errorfound = false;
      // Stacks of their own for the search; a group that an earlier report (or the expression
      // text) already created is kept and grows on demand.
      const auto create = [&](bool allocated, auto grower) {
        if (!allocated) grower("p", search_stack_size, search_stack_size, errmes);
      };
      create(kxstack::opsk.allocated(), kxstack::kxaopk);
      create(kxstack::vtsk.allocated(), kxstack::kxavtk);
      create(kxstack::mosk.allocated(), kxstack::kxamok);
      create(kxstack::innisk.allocated(), kxstack::kxaink);
      create(kxstack::oesk.allocated(), kxstack::kxaoek);
      create(kxdxsim::fnsk.allocated(), kxdxsim::kxafsk);
      kxdxsim::tpfsk = 0;
    }
    kxdxsim::tpfskkxrwof = 0;
    if (!kxdxsim::fnnaskkxrwof.allocated()) kxdxsim::kxafskkxrwof("p", 100, 100, errmes);
    kxstack::tpncsk = 0;

    rewrite r{caller, igtype, rdunit, rdst, rdend, vkeep, dzfat, isdvbz, veskip, anxst, anxend, inskip, nquant, tables,
              findaritherrorexp, kind, wanted, errorfound, errorexpend, lenerrorexp1, lenerrorexp2, errmes};
    r.inpos = inskip;
    const vz::ftext<2> type(igtype);
    if (kavro) {
      if (type == "eq")
        r.iseq = true;
      else if (type == "ud")
        r.isud = true;
      else if (type == "fm")
        r.isfm = true;
      else
        fail("E-Unexpected type:" + std::string(igtype));
    } else {
      r.isud = type == "ud";
      r.isfm = type == "fm";
      r.isbs = type == "bs";
      r.issm = type == "sm";
    }
    r.run();
  });
}
