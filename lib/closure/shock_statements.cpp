#include "closure/shock_statements.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "closure/component_lists.hpp"
#include "closure/named_components.hpp"
#include "closure/shock_statement_reader.hpp"
#include "command/component_numbers.hpp"
#include "command/option_settings.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "run/line_scan.hpp"
#include "run/program_start.hpp"

namespace vz::shocks {
namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;

const keyword keywords[] = {
    {"shock", family::ordinary, value_kind::shock, ""},
    {"final_level", family::ordinary, value_kind::final_level,
     "\\\\n FINAL_LEVEL STATEMENTS\\\\n ----------------------\\\\n"},
    {"change", family::ordinary, value_kind::change, "\\\\n CHANGE STATEMENTS\\\\n -----------------\\\\n"},
    {"percent_change", family::ordinary, value_kind::percent_change,
     "\\\\n PERCENT_CHANGE STATEMENTS\\\\n -------------------------\\\\n"},
    {"ashock", family::additional, value_kind::shock,
     "\\\\n ADDITIONAL SHOCKS (ashocks)\\\\n ---------------------------\\\\n"},
    {"achange", family::additional, value_kind::change,
     "\\\\n ADDITIONAL CHANGE STATEMENTS (AChange)\\\\n --------------------------------------\\\\n"},
    {"apercent_change", family::additional, value_kind::percent_change,
     "\\\\n ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)\\\\n "
     "------------------------------------------------------\\\\n"},
    {"tshock", family::target, value_kind::shock, "\\\\n TARGET SHOCKS (tshocks)\\\\n -----------------------\\\\n"},
    {"tfinal_level", family::target, value_kind::final_level,
     "\\\\n TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)\\\\n --------------------------------------------\\\\n"},
    {"tchange", family::target, value_kind::change,
     "\\\\n TARGET CHANGE STATEMENTS (TChange)\\\\n ----------------------------------\\\\n"},
    {"tpercent_change", family::target, value_kind::percent_change,
     "\\\\n TARGET PERCENT_CHANGE STATEMENTS (TPercent_Change)\\\\n "
     "--------------------------------------------------\\\\n"},
};

std::string num(std::int64_t v) { return std::to_string(v); }
std::string real(double v) { return std::string(m_str::str_from_re(static_cast<float>(v)).view()); }

// The Command file's statement store, set aside while an automated homogeneity simulation's
// pretend statements stand in it.
struct saved_store {
  std::vector<char> cmch;
  std::vector<std::int32_t> cmst, cmen;
  std::vector<std::pair<std::int32_t, std::int32_t>> line_starts;
  std::int32_t ncm = 0;
  bool held = false;
};
saved_store& store() {
  static saved_store s;
  return s;
}

}  // namespace

// ---- Helpers ---------------------------------------------------------------------------------

}  // namespace vz::shocks

void place_at_shock_of(std::string_view variable, double below) {
  using vz::shocks::keywords;
  std::int32_t first = 0, chosen = 0;
  for (std::int32_t n = 1; n <= vzcm::ncm && chosen == 0; ++n) {
    const std::string_view st = vzcm::statement(n);
    // The statement's words: its keyword, then the variable (with its arguments) and the values.
    std::vector<std::string_view> w;
    for (std::size_t p = 0; p < st.size();) {
      while (p < st.size() && st[p] == ' ') ++p;
      const std::size_t b = p;
      while (p < st.size() && st[p] != ' ') ++p;
      if (p > b) w.push_back(st.substr(b, p - b));
    }
    if (w.size() < 2) continue;
    bool shock = false;
    for (const auto& k : keywords) shock = shock || vz::equal_ignoring_case(w[0], k.word);
    const std::string_view name = w[1].substr(0, w[1].find('('));
    if (!shock || !vz::equal_ignoring_case(name, variable)) continue;
    if (first == 0) first = n;
    for (std::size_t k = 2; k < w.size() && chosen == 0; ++k) {
      const std::string word(w[k]);
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end != word.c_str() && *end == '\0' && v < below) chosen = n;
    }
  }
  statement_is_place(chosen != 0 ? chosen : first);
}

namespace vz::shocks {

void reader::show(std::int32_t pos) const {
  vz::errmes_t e;
  if (cmdnum > 0) cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + pos, e);
}

std::string reader::word_at(std::int32_t p, std::int32_t& next) const {
  std::string w(512, ' ');
  cmgnwc(cmdnum, p, 0, w, next, errmes);
  return std::string(vz::trim_right(w));
}

std::int32_t reader::word_position(std::int32_t next, const std::string& word) const {
  return std::abs(vzcm::cmst(cmdnum)) + std::max(next - static_cast<std::int32_t>(word.size()) - 1, 0);
}

std::int32_t reader::shksk() const {
  std::int32_t s = 0;
  for (std::int32_t v = 1; v < vnum; ++v) s += shkcmp[static_cast<std::size_t>(v - 1)];
  return s;
}

std::vector<std::int32_t> reader::variable_sets(std::int32_t v) const {
  std::vector<std::int32_t> s;
  const std::int32_t n = v <= static_cast<std::int32_t>(t.vcnind.size()) ? t.vcnind[static_cast<std::size_t>(v - 1)] : 0;
  for (std::int32_t a = 1; a <= n; ++a) {
    const auto at = static_cast<std::size_t>(argbf[static_cast<std::size_t>(v - 1)] + a - 1);
    if (at < t.vcstn.size()) s.push_back(t.vcstn[at]);
  }
  return s;
}

char reader::type_of(std::int32_t v) const { return cvctp(v).empty() ? ' ' : cvctp(v)[0]; }

// ---- The statement loop -----------------------------------------------------------------------

void reader::run() {
  homo = autohomosimtodo == 'r' || autohomosimtodo == 'n';
  if (homo) say("\\\\n Shocks are for your automated homogeneity simulation.");
  if (caller != "kv" && caller != "dx" && caller != "pz")
    return termination::stop("CMCHSH", "E-Unexpected CALLER: " + caller, prog, errmes);
  vz::ftext<8> program;
  vzprn(program);
  pelta = vz::text_equal(program.view(), "PELTA");
  tshock = 0;
  if (ncol = 0; numcvc > 0) inttot(numcvc, numcvc, cvcncp, ncol, errmes);
  colbf.assign(static_cast<std::size_t>(std::max(numcvc, 0)), 0);
  argbf.assign(colbf.size(), 0);
  for (std::int32_t v = 2; v <= numcvc; ++v) {
    const auto u = static_cast<std::size_t>(v - 1);
    colbf[u] = colbf[u - 1] + cvcncp[u - 1];
    argbf[u] = argbf[u - 1] + (u - 1 < t.vcnind.size() ? t.vcnind[u - 1] : 0);
  }
  for (;;) {
    if (!next_statement()) {
      if (homo) {
        pretend_statement();
        if (pretend) continue;
      }
      break;
    }
    if (!setup_done) set_up();
    statement();
    if (homo && !pretend) {
      say("\\\\n %% Because you are carrying out an automated homogeneity simulation,\\\\n   normal shock statements "
          "(or ashock or final_level etc) are not allowed.");
      say("  Please comment out (or delete) such statements from your Command file.");
      return termination::stop("CMCHSH", "E-Normal shocks not allowed with auto homo sim", user, errmes);
    }
  }
  finish();
}

bool reader::next_statement() {
  for (std::size_t k = 0; k < std::size(keywords); ++k) {
    std::int32_t n = 0;
    cmgnck(keywords[k].word, n, errmes);
    if (n == 0) continue;
    cmdnum = n;
    statement_in_hand(n);
    kw = &keywords[k];
    if (pelta) {
      if (kw->fam == family::additional) termination::stop("CMCHSH", "E-no ashock with pelta", prog, errmes);
      if (kw->fam == family::target) termination::stop("CMCHSH", "E-no tshock with pelta", prog, errmes);
      if (kw->kind != value_kind::shock)
        termination::stop("CMCHSH", "E-no final_level/change/percent_change with PELTA", prog, errmes);
      if (vz::is_error(errmes)) return false;
    }
    if (!header_done[k] && !kw->header.empty()) say(std::string(kw->header));
    header_done[k] = true;
    return true;
  }
  statement_out_of_hand();
  return false;
}

void reader::set_up() {
  setup_done = true;
  const std::int32_t n = std::max(ncol, 0);
  if (dbset < n || dsset < n || static_cast<std::int32_t>(bset.size()) < n || static_cast<std::int32_t>(sset.size()) < n)
    return termination::stop("CMCHSH", "E-DBSET or DSSET too small", prog, errmes);
  ssltc('y', 'n', exocom, exolis, cvcncp, ncol, numcvc, std::max(texlis, 1), dbset, 1, bset, errmes);
  std::fill_n(sset.begin(), n, 'n');
  std::fill_n(shkcmp.begin(), std::max(numcvc, 0), 0);
  if (pelta || !autshk) return;
  bool found = false;
  std::int32_t pos = 0;
  if (numcvc > 0) gicfd("$del_Comp", numcvc, cvcnam, 1, numcvc, found, pos, errmes);
  if (!found || cvcncp[static_cast<std::size_t>(pos - 1)] < 1) return;
  if (mmshk < 1) return termination::stop("CMCHSH", "E-MMSHK too small", prog, errmes);
  shkcmp[static_cast<std::size_t>(pos - 1)] = 1;
  shock[0] = 1.0F;
  tshock = 1;
  mark(pos, 1) = 'y';
  say(" (Complementarity variable " + std::string(vz::trim_right(cvcnam(pos))) + " automatically shocked by 1.)");
}

void reader::pretend_statement() {
  saved_store& s = store();
  if (!s.held) {
    s.cmch.assign(vzcm::cmch.data(), vzcm::cmch.data() + vzcm::cmch.size());
    s.cmst.assign(vzcm::cmst.data(), vzcm::cmst.data() + vzcm::cmst.size());
    s.cmen.assign(vzcm::cmen.data(), vzcm::cmen.data() + vzcm::cmen.size());
    s.ncm = vzcm::ncm;
    // The statements made here are on no line of the Command file.
    s.line_starts = std::move(vzcm::line_starts);
    vzcm::line_starts.clear();
    s.held = true;
  }
  pretend = false;
  const bool real_sim = autohomosimtodo == 'r';
  while (++homo_next <= numcvc) {
    const std::int32_t v = homo_next;
    const char cls = cvcvpqtype(v).empty() ? ' ' : cvcvpqtype(v)[0];
    if (!(cls == 'v' || (real_sim ? cls == 'q' : cls == 'p'))) continue;
    if (exocom[static_cast<std::size_t>(v - 1)] == 0) continue;
    const std::string name(vz::trim_right(cvcnam(v)));
    std::string text;
    if (type_of(v) == 'p') {
      text = "shock " + name + " = uniform 1.0 ;";
    } else if (type_of(v) == 'c') {
      text = "percent_change " + name + " = uniform 1.0 ;";
    } else {
      termination::stop("CMCHSH", "E-Only change and percent-change allowed here", prog, errmes);
      return;
    }
    vzcsca(text, vzcm::mmcmch, "MMCMCH", vzcm::cmch, 0, errmes);
    vzcm::ncm = 1;
    vzcm::cmst(1) = 1;
    vzcm::cmen(1) = static_cast<std::int32_t>(text.size());
    ++vzcm::generation;
    say("\\\\n Next auto homo sim shock statement is\\\\b  \"" + text + "\"");
    pretend = true;
    return;
  }
  // The Command file's statements back.
  std::copy(s.cmch.begin(), s.cmch.end(), vzcm::cmch.data());
  std::copy(s.cmst.begin(), s.cmst.end(), vzcm::cmst.data());
  std::copy(s.cmen.begin(), s.cmen.end(), vzcm::cmen.data());
  vzcm::ncm = s.ncm;
  vzcm::line_starts = std::move(s.line_starts);
  ++vzcm::generation;
  s = saved_store{};
}

// ---- One statement ----------------------------------------------------------------------------

void reader::variable_part(std::int32_t& p) {
  varpos = p;
  std::int32_t next = 0;
  const std::string w = word_at(p, next);
  which = 'a';
  isarg = false;
  isinc = true;
  number = 0;
  narg = 0;
  const std::size_t open = w.find('(');
  if (open == std::string::npos) {
    vz::ftext<25> vnam;
    cmgvcl(cmdnum, p, cvcnam, cvcncp, t.levok, t.cvclvn, mmcomp, name3, next, vnam, which, comps, number, isinc,
           errmes);
    vname = std::string(vnam.trimmed());
    p = next;
    return;
  }
  if (!t.ssinav) {
    say("Cannot process '" + w + "'.\\\\n Set,subset and/or variable argument info is not available.");
    show(p);
    return termination::stop("CMCHSH", "E-Set or variable info not available", user, errmes);
  }
  vname = w.substr(0, open);
  cmgas(cmdnum, p, t.numst, t.stnam, true, 15, next, narg, arg, arge, errmes);
  bool argok = false;
  clcmpa(vname, 15, narg, arg, arge, vz::argument_view(t, cvcnam), mmcomp, name3, 0, t.levok, comps, number, argok,
         isinc, errmes);
  if (!argok) return termination::stop("CMCHSH", "E-CLCMPA error", prog, errmes);
  which = 's';
  isarg = true;
  p = next;
}

void reader::statement() {
  vnum = 0;
  select = ratepc = uniform = from_coefficient = false;
  ch1 = static_cast<char>(kw->fam);
  staged.clear();
  std::int32_t p = 0;
  word_at(1, p);  // the keyword
  variable_part(p);
  if (vz::is_error(errmes)) return;

  // The variable, and its components shocked before this statement.
  bool found = false;
  std::int32_t pos = 0;
  if (numcvc > 0) gicfd(vname, numcvc, cvcnam, 1, numcvc, found, pos, errmes);
  if (!found && t.levok && numcvc > 0) gicfd(vname, numcvc, t.cvclvn, 1, numcvc, found, pos, errmes);
  origshcompthisvar.clear();
  if (found) {
    orshkc = shkcmp[static_cast<std::size_t>(pos - 1)];
    for (std::int32_t c = 1; c <= cvcncp[static_cast<std::size_t>(pos - 1)]; ++c)
      if (mark(pos, c) != 'n') origshcompthisvar.push_back(c);
    if (static_cast<std::int32_t>(origshcompthisvar.size()) != orshkc)
      return termination::stop("CMCHSH", "E-NumShocked problem", prog, errmes);
  }

  // The components named, checked and marked.
  std::int32_t vnum2 = 0, nadd = 0;
  bool doneok = false;
  notnew = 0;
  cai1v2({numcvc, cvcncp, cvcnam, colbf, "exogenous", "shocked", dbset, 0, bset, dsset, 0, sset}, vname, which, ch1,
         '?', vnum2, mmcomp, 0, number, comps, true, 'y', exocom, shkcmp, 80, nadd, notnew, t.levok, t.cvclvn, &t, true,
         cmdnum, varpos, doneok, errmes);
  if (!doneok) return termination::stop("CMCHSH", "E-CHAI1V error", prog, errmes);
  if (found && vnum2 != pos) return termination::stop("CMCHSH", "E-VNUM,VNUM2 problem", prog, errmes);
  vnum = vnum2;
  vname = std::string(vz::trim_right(cvcnam(vnum)));
  ncsh = nadd;
  if (notnew >= 1) {
    show(varpos);
    if (kw->fam == family::ordinary) {
      say("\\\\n Some components of \"" + vname + "\" have been specified more than once.");
      return termination::stop("CMCHSH", "E-Some components specified more than once in SHOCK statements.", user,
                               errmes);
    }
    if (kw->fam == family::additional) {
      say("\\\\n Some components of \"" + vname +
          "\" have been specified more than once in Additional-type shock [ashock etc] statements.");
      return termination::stop("CMCHSH", "E-Some components specified more than once in ASHOCK statements.", user,
                               errmes);
    }
    say("\\\\n Some components of \"" + vname +
        "\" have been specified more than once  in Target [tshock etc]/Additional [ashock etc] shock statements.");
    say("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to "
        "component already given Additional-type.]");
    return termination::stop("CMCHSH", "E-Some components specified more than once in TSHOCK and or ASHOCK statements.",
                             user, errmes);
  }
  cmexwd("=", p, 0, cmdnum, p, errmes);
  if (vz::is_error(errmes)) return;
  std::int32_t after = 0;
  if (vz::equal_ignoring_case(word_at(p, after), "select")) {
    cmexwd("from", after, 0, cmdnum, p, errmes);
    if (vz::is_error(errmes)) return;
    select = true;
  }
  const std::int32_t nexo = exocom[static_cast<std::size_t>(vnum - 1)];
  if (shkcmp[static_cast<std::size_t>(vnum - 1)] >= 1 && nexo == 0) {
    if (select && sh0x::sh0xok) {
      say("%% For information only. No components of variable '" + vname);
      say("  are exogenous, so none will be shocked.");
    } else {
      say("\\\\n No components of '" + vname + "' are exogenous.");
      say(" Hence none can be chosen to be shocked.");
      return termination::stop("CMCHSH", "E-Invalid shock statement", user, errmes);
    }
  }
  // A whole-variable statement on a variable with no exogenous component shocks nothing.
  if (ncsh == 0 && nexo == 0 && !select) return;
  nextra = select ? cvcncp[static_cast<std::size_t>(vnum - 1)] : ncsh;
  const std::int64_t need = std::int64_t{tshock} + ncsh + nextra;
  if (need > mmshk) {
    say("\\\\n (Need room in SHOCK array for at least " + num(need) + " numbers.)");
    incpar(static_cast<std::int32_t>(std::min<std::int64_t>(need, INT32_MAX)), mmshk, name2, errmes);
    return;
  }
  values(p);
  if (vz::is_error(errmes)) return;
  convert();
  if (vz::is_error(errmes)) return;
  check_finite();
  if (vz::is_error(errmes)) return;
  insert();
}

// A shock that is not a finite number cannot be applied.
void reader::check_finite() {
  for (std::int32_t k = 0; k < ncsh; ++k)
    if (!std::isfinite(staged[static_cast<std::size_t>(k)]))
      return refuse_not_finite(comps[static_cast<std::size_t>(k)], staged[static_cast<std::size_t>(k)]);
}

void reader::refuse_not_finite(std::int32_t c, float v) {
  show(varpos);
  say("\\\\n %% The shock value for component number " + num(c) + " of variable \"" + vname +
      "\"\\\\n   is not a finite number (" + real(v) + ").");
  termination::stop("CMCHSH", "E-Shock value is not a finite number", user, errmes);
}

// ---- The shock list ---------------------------------------------------------------------------

void reader::combine_with_earlier_shocks() {
  if (kw->fam == family::ordinary) return;
  const bool target = kw->fam == family::target;
  const char now = target ? 'T' : 'A';
  const std::string counted = target ? "Taty" : "Aay";
  const std::int32_t base = shksk();
  const char tp = type_of(vnum);
  std::int32_t echoed = 0;
  bool told = false;
  for (std::int32_t k = 0; k < ncsh; ++k) {
    const std::int32_t c = comps[static_cast<std::size_t>(k)];
    if (mark(vnum, c) != now) continue;
    std::int32_t r = 0;
    for (std::int32_t j = 1; j <= c; ++j)
      if (counted.find(mark(vnum, j)) != std::string::npos) ++r;
    const auto at = static_cast<std::size_t>(base + r - 1);
    if (r < 1 || base + r > tshock) return termination::stop("CMCHSH", "E-SHKPOS problem", prog, errmes);
    const double s = shock[at];
    const double a = staged[static_cast<std::size_t>(k)];
    double value = a;
    if (!target) {
      if (tp == 'p') {
        value = ((s / 100.0 + 1.0) * (a / 100.0 + 1.0) - 1.0) * 100.0;
      } else if (tp == 'c') {
        value = s + a;
      } else {
        say("\\\\n %% ashock only allowed for change and percentage-change variables.\\\\n  Hence not allowed for "
            "variable '" + vname + "'.");
        return termination::stop("CMCHSH", "E-Invalid ashock statement", user, errmes);
      }
    }
    shock[at] = static_cast<float>(value);
    if (!std::isfinite(shock[at])) return refuse_not_finite(c, shock[at]);
    if (++echoed <= 10) {
      if (target) {
        say("(Target shock of " + real(value) + " for component number " + num(c) + " of\\\\n  variable \"" + vname +
            "\" overrides other shock to this.)");
      } else {
        say("(Accumulated shock for component number " + num(c) + " of\\\\n  variable \"" + vname + "\" is " +
            real(value) + ".)");
      }
    } else if (!told) {
      told = true;
      say(target ? "[Will no longer echo target shock values for this shock statement.  Have already echoed 10 values.]"
                 : "[Will No longer echo accumulated shock values for this shock statement.  Have already echoed 10 "
                   "values.]");
    }
  }
  // The components that were shocked before are done; the new ones stay in the statement.
  std::int32_t kept = 0;
  for (std::int32_t k = 0; k < ncsh; ++k) {
    const std::int32_t c = comps[static_cast<std::size_t>(k)];
    char& m = mark(vnum, c);
    if (m == 'A' || m == 'T') {
      m = target ? 't' : 'a';
    } else if (m == 'N') {
      m = target ? 't' : 'a';
      comps[static_cast<std::size_t>(kept)] = c;
      staged[static_cast<std::size_t>(kept)] = staged[static_cast<std::size_t>(k)];
      ++kept;
    } else {
      return termination::stop("CMCHSH", "E-Expect SSET equal to N", prog, errmes);
    }
  }
  ncsh = number = kept;
}

void reader::insert() {
  combine_with_earlier_shocks();
  if (vz::is_error(errmes) || ncsh == 0) return;
  const std::int32_t count = ncsh;
  if (count != number) return termination::stop("CMCHSH", "E-Expect NCSH=NUMBER version 2", prog, errmes);
  const std::int32_t base = shksk();
  const bool check = kvdebg::debg(257) != 0;
  std::vector<float> before;
  if (check) before.assign(shock.begin(), shock.begin() + tshock);
  // Later variables' shocks make room.
  const std::int32_t end = base + orshkc;
  if (tshock + count > mmshk) return termination::stop("CMCHSH", "E-TPSHK error", prog, errmes);
  for (std::int32_t i = tshock; i > end; --i)
    shock[static_cast<std::size_t>(i + count - 1)] = shock[static_cast<std::size_t>(i - 1)];
  // The variable's old and new shocks in component order.
  const std::int32_t n = cvcncp[static_cast<std::size_t>(vnum - 1)];
  std::vector<float> value(static_cast<std::size_t>(n) + 1, 0.0F);
  std::vector<char> flag(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 0; i < orshkc; ++i) {
    const auto c = static_cast<std::size_t>(origshcompthisvar[static_cast<std::size_t>(i)]);
    value[c] = shock[static_cast<std::size_t>(base + i)];
    flag[c] = 1;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    const auto c = static_cast<std::size_t>(comps[static_cast<std::size_t>(k)]);
    value[c] = staged[static_cast<std::size_t>(k)];
    flag[c] = 1;
  }
  std::int32_t next = base + 1;
  for (std::int32_t c = 1; c <= n; ++c)
    if (flag[static_cast<std::size_t>(c)]) shock[static_cast<std::size_t>(next++ - 1)] = value[static_cast<std::size_t>(c)];
  if (next != base + orshkc + count + 1) return termination::stop("CMCHSH", "E-Unexpected NextPos", prog, errmes);
  tshock += count;
  if (base + orshkc + count != base + shkcmp[static_cast<std::size_t>(vnum - 1)])
    return termination::stop("CMCHSH", "E-TPSHK error", prog, errmes);
  if (!check) return;
  // An independent placement: each new shock inserted at its place among the variable's shocks.
  std::vector<std::pair<std::int32_t, float>> block;
  for (std::int32_t i = 0; i < orshkc; ++i)
    block.emplace_back(origshcompthisvar[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(base + i)]);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::pair<std::int32_t, float> item{comps[static_cast<std::size_t>(k)], staged[static_cast<std::size_t>(k)]};
    block.insert(std::upper_bound(block.begin(), block.end(), item,
                                  [](const auto& a, const auto& b) { return a.first < b.first; }),
                 item);
  }
  std::vector<float> shockcheck(before.begin(), before.begin() + base);
  for (const auto& [c, v] : block) shockcheck.push_back(v);
  shockcheck.insert(shockcheck.end(), before.begin() + base + orshkc, before.end());
  if (static_cast<std::int32_t>(shockcheck.size()) != tshock)
    return termination::stop("CMCHSH", "E-Problem inserting shocks", prog, errmes);
  for (std::int32_t i = 1; i <= tshock; ++i) {
    const float a = shock[static_cast<std::size_t>(i - 1)], b = shockcheck[static_cast<std::size_t>(i - 1)];
    if (a == b || (std::isnan(a) && std::isnan(b))) continue;
    say("CMCHSH. ** Problem is with I=" + num(i));
    say("CMCHSH. SHOCK(" + num(i) + ")=" + real(a) + ", ShockCheck(" + num(i) + ")=" + real(b));
    return termination::stop("CMCHSH", "E-Shock values problem", prog, errmes);
  }
}

void reader::finish() {
  if (!setup_done) {
    tshock = 0;
    const bool analyse = kvanalpolclosure::analysepolclosure || kvclospluszeros::solnisclosurepluszeros;
    if ((caller == "kv" || caller == "dx") && analyse) {
      std::int32_t first = 0;
      for (std::int32_t v = 1; v <= numcvc && first == 0; ++v)
        if (exocom[static_cast<std::size_t>(v - 1)] > 0) first = v;
      if (first == 0) return termination::stop("CMCHSH", "E-Did not find exogenous component", prog, errmes);
      if (mmshk < 1) return termination::stop("CMCHSH", "E-MMSHK too small", prog, errmes);
      std::fill_n(shkcmp.begin(), numcvc, 0);
      const auto f = static_cast<std::size_t>(first - 1);
      shkcmp[f] = 1;
      const std::int32_t c = exocom[f] == cvcncp[f] ? 1 : exolis[0];
      tshlis = cvcncp[f] == 1 ? 0 : 1;
      if (tshlis == 1) {
        if (mmlist < 1) return termination::stop("CMCHSH", "E-MMLIST too small", prog, errmes);
        shockl[0] = c;
      }
      shock[0] = 0.0F;
      tshock = 1;
      say(" [No shock statements so put in one shock of zero.]");
    } else {
      say("\\\\n %% There are no \"shock\" statements in the Command file.\\\\n At least one shock must be specified.");
      return termination::stop("CMCHSH", "E-No shock statements", user, errmes);
    }
  } else {
    for (std::int32_t i = 0; i < ncol; ++i) {
      char& m = sset[static_cast<std::size_t>(i)];
      if (m == 'a' || m == 't') m = 'y';
    }
    ssctl('y', dsset, 1, sset, numcvc, cvcncp, numcvc, 0, shkcmp, mmlist, name1, 0, shockl, tshlis, errmes);
    if (vz::is_error(errmes)) return;
  }
  say("");
  if (shkop) {
    clseq(shkun, "keep", errmes);
    shkop = sholop = false;
  }
}

}  // namespace vz::shocks

void cmchsh(std::string_view caller, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> cvcncp, const vz::text_array& cvctp, const vz::text_array& cvcvpqtype,
            char autohomosimtodo, std::int32_t numucs, std::int32_t mmlist, std::string_view name1,
            const vz::component_list_view& exogenous, const vz::component_list& shocked, std::int32_t& tshock,
            std::int32_t mmshk, std::string_view name2, std::span<float> shock, std::int32_t shkun,
            vz::text_field shfile, std::int32_t dbset, std::span<char> bset, std::int32_t dsset, std::span<char> sset,
            const vz::component_work& work, const vz::closure_tables& t, bool autshk, vz::errmes_t& errmes) {
  const std::span<const std::int32_t> exocom = exogenous.counts, exolis = exogenous.list;
  const std::int32_t texlis = exogenous.total, mmcomp = work.mmcomp;
  const std::span<std::int32_t> shkcmp = shocked.counts, shockl = shocked.list, comps = work.comps;
  std::int32_t& tshlis = shocked.total;
  const std::string_view name3 = work.dname;
  VZ_ROUTINE("CMCHSH");
  vz::shocks::reader r{std::string(vz::trim_right(caller)),
                       numcvc,
                       cvcnam,
                       cvcncp,
                       cvctp,
                       cvcvpqtype,
                       autohomosimtodo,
                       numucs,
                       std::min<std::int32_t>(mmlist, static_cast<std::int32_t>(shockl.size())),
                       name1,
                       exocom,
                       texlis,
                       exolis,
                       shkcmp,
                       tshlis,
                       shockl,
                       tshock,
                       std::min<std::int32_t>(mmshk, static_cast<std::int32_t>(shock.size())),
                       name2,
                       shock,
                       shkun,
                       shfile,
                       dbset,
                       bset,
                       dsset,
                       sset,
                       std::min<std::int32_t>(mmcomp, static_cast<std::int32_t>(comps.size())),
                       name3,
                       comps,
                       t,
                       autshk,
                       errmes};
  r.run();
}
