#include "closure/closure_statements.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "closure/component_lists.hpp"
#include "closure/named_components.hpp"
#include "closure/swap_statements.hpp"
#include "closure/text_values.hpp"
#include "command/component_numbers.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "model/table_family.hpp"
#include "output/hmd_line.hpp"
#include "run/cmf_keys.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;
const char* const me = "ENINCF";

using vz_output::say;

// The first statement not yet used that begins with word, its mark taken back; `none` if none.
std::int32_t next_statement(std::string_view word, std::int32_t none, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  cmgnck(word, n, errmes);
  if (n == 0) return none;
  vzcm::cmst(n) = std::abs(vzcm::cmst(n));
  return n;
}

// The word of the statement that starts at statement position p, and the position after it.
std::string word_at(std::int32_t cmdnum, std::int32_t p, std::int32_t& next, vz::errmes_t& errmes) {
  std::string w(512, ' ');
  cmgnwc(cmdnum, p, 0, w, next, errmes);
  return std::string(vz::trim_right(w));
}

struct reader {
  // The statement being read and the closure being built.
  std::int32_t nvar, ncol;
  std::span<const std::int32_t> ncomp;
  const vz::text_array& vcnam;
  std::span<const std::int32_t> colbf;
  std::int32_t dsset, sksset;
  std::span<char> subset;
  std::int32_t mmcomp;
  std::string_view dname;
  std::span<std::int32_t> comps, comp2, exog, endog;
  std::int32_t llinew;
  bool hvclos;
  const vz::closure_tables& t;
  vz::errmes_t& errmes;
  std::int32_t cmdnum = 0;

  void show(std::int32_t pos) { cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + pos, errmes); }

  // One side or item named by the word w that starts at position start: its variable name, which
  // components ('a' all, 's' the listed ones in c) and how many; next is the position after it.
  bool designator(std::int32_t start, const std::string& w, vz::ftext<25>& vnam, char& which,
                  std::span<std::int32_t> c, std::int32_t& number, std::int32_t& next) {
    const std::size_t open = w.find('(');
    if (open == std::string::npos) {
      bool isinc = true;
      cmgvcl(cmdnum, start, vcnam, ncomp, t.levok, t.cvclvn, mmcomp, dname, next, vnam, which, c, number, isinc,
             errmes);
      return !vz::is_error(errmes);
    }
    if (!t.ssinav) {
      show(start);
      say("Cannot process '" + w + "'.\\\\n Set,subset and/or variable argument info is not available.");
      termination::stop(me, "E-Set or variable info not available", user, errmes);
      return false;
    }
    if (open == 0) {
      show(start);
      say("\\\\n Variable name expected immediately before '('.\\\\n  (Check that you have not unintentionally left a "
          "\\\\n   space between a variable name and its arguments\\\\n   in the Command file.)");
      termination::stop(me, "E-No variable name before '('", user, errmes);
      return false;
    }
    vnam = w.substr(0, open);
    std::int32_t narg = 0;
    std::array<std::int32_t, 7> arg{};
    std::array<vz::ftext<12>, 7> arge{};
    cmgas(cmdnum, start, t.numst, t.stnam, true, 7, next, narg, arg, arge, errmes);
    if (vz::is_error(errmes)) return false;
    bool argok = false, isinc = true;
    clcmpa(vnam.trimmed(), 7, narg, arg, arge, vz::argument_view(t, vcnam), mmcomp, dname, 0, t.levok, c, number,
           argok, isinc, errmes);
    if (!argok) {
      termination::stop(me, "E-CLCMPA error", prog, errmes);
      return false;
    }
    which = 's';
    return true;
  }

  // Gives the components their status newval (3.4 to 3.7 of the statement rules).
  bool apply(char newval, std::string_view vnam, char which, std::int32_t number, std::int32_t pos) {
    const bool exo = newval == 'x';
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool doneok = false;
    cai1v2({nvar, ncomp, vcnam, colbf, " ", exo ? "exogenous" : "endogenous", dsset, sksset, subset, dsset, sksset,
            subset},
           vnam, which, newval, 't', vnum, mmcomp, 0, number, comps, false, ' ', exog, exo ? exog : endog, llinew, nadd,
           notnew, t.levok, t.cvclvn, &t, true, cmdnum, pos, doneok, errmes);
    if (!doneok) {
      termination::stop(me, "E-CHAI1V error", prog, errmes);
      return false;
    }
    // The other count of the variable, from its characters.
    const char other = exo ? 'n' : 'x';
    const std::int64_t before = sksset + colbf[static_cast<std::size_t>(vnum - 1)];
    const std::int32_t k = count_status(subset.data() + before, ncomp[static_cast<std::size_t>(vnum - 1)], other);
    (exo ? endog : exog)[static_cast<std::size_t>(vnum - 1)] = k;
    if (!hvclos && notnew > 0) {
      show(pos);
      say("\\\\n %% Some components of '" + std::string(vz::trim_right(vcnam(vnum))) +
          "' have been specified more than once.");
      termination::stop(me, "E-NOTNEW > 0 after CHAI1V called.", user, errmes);
      return false;
    }
    return true;
  }

  // "name = zero|nonzero|positive|negative value on file <file> [header "HEAD"] ;"
  bool value_clause(char newval, const std::string& name, std::int32_t start, std::int32_t after_eq) {
    bool found = false;
    std::int32_t vnum = 0;
    if (nvar > 0) gicfd(name, nvar, vcnam, 1, nvar, found, vnum, errmes);
    if (!found) {
      show(start);
      say(" \\\\n %% Unknown variable '" + name + "'.");
      termination::stop(me, "E-Unknown variable", user, errmes);
      return false;
    }
    std::int32_t p = after_eq;
    const std::int32_t testpos = p;
    const std::string test = word_at(cmdnum, p, p, errmes);
    char useval = ' ';
    for (const auto& [w, c] : {std::pair{"zero", 'z'}, {"nonzero", 'n'}, {"positive", 'P'}, {"negative", 'N'}}) {
      bool same = false;
      icceq2(test, w, same, errmes);
      if (same) useval = c;
    }
    if (useval == ' ') {
      show(testpos);
      say("\\\\n %% Expected 'zero', 'nonzero', 'positive' or\\\\n   'negative' but found '" + test + "'.");
      termination::stop(me, "E-Expected zero/nonzero etc", user, errmes);
      return false;
    }
    for (const char* w : {"value", "on", "file"}) {
      cmexwd(w, p, 0, cmdnum, p, errmes);
      if (vz::is_error(errmes)) return false;
    }
    vz::ftext<512> flname;
    flname = word_at(cmdnum, p, p, errmes);
    const std::int32_t formpos = p;
    const std::string form = word_at(cmdnum, p, p, errmes);
    bool ishead = false;
    vz::ftext<4> header;
    bool same = false;
    icceq2(form, "header", same, errmes);
    if (same) {
      const std::int32_t hpos = p;
      const std::string h = word_at(cmdnum, p, p, errmes);
      if (h.size() >= 3 && h.front() == '"' && h.back() == '"') {
        const std::string inner = h.substr(1, h.size() - 2);
        if (inner.size() > 4) {
          show(hpos);
          say("\\\\n %% Headers are restricted to 4 characters but found header '" + inner + "'.");
          termination::stop(me, "E-Header is too long", user, errmes);
          return false;
        }
        header = inner;
      } else {
        show(hpos);
        say("\\\\n %% Expected header to be specified between \"\" but found " + h);
        termination::stop(me, "E-Unexpected header", user, errmes);
        return false;
      }
      cmexwd(";", p, 0, cmdnum, p, errmes);
      if (vz::is_error(errmes)) return false;
      ishead = true;
    } else if (form != ";") {
      show(formpos);
      say("\\\\n %% Expected \"header\" or \";\" but found \"" + form + "\".");
      termination::stop(me, "E-Expected \"header\" or \";\"", user, errmes);
      return false;
    }

    // The values, from the file.
    bool eci = false;
    vzeci(eci, errmes);
    vzseci(false, errmes);
    std::int32_t flun = 0;
    vzunit("new", flun, errmes);
    bool cmrtok = false;
    vz::ftext<512> cmroot;
    std::int32_t lcmroot = 0;
    kvcmrt(cmrtok, cmroot, lcmroot, errmes);
    vzreps("cmf", cmrtok, cmroot.view().substr(0, static_cast<std::size_t>(std::max(lcmroot, 0))), flname, errmes,
           vzcm::statement(cmdnum));
    bool openok = false;
    opflpn(flun, flname.trimmed(), "old", ishead ? "header" : "formatted", openok, errmes);
    vzseci(eci, errmes);
    if (!openok) {
      vzunit("end", flun, errmes);
      termination::stop(me, "E-Closure values file not opened", user, errmes);
      return false;
    }
    const std::int32_t n = ncomp[static_cast<std::size_t>(vnum - 1)];
    std::int32_t ndata = 0;
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0;
    if (ishead) {
      char tp = ' ';
      hahmd7(flun, header.view(), true, false, true, 'r', tp, numdim, dimsz, ndata, errmes);
    } else {
      char tp = 'r';
      txhmd2(flun, true, tp, numdim, dimsz, errmes);
      std::int64_t prod = 1;
      for (std::int32_t k = 0; k < numdim; ++k) prod *= dimsz[static_cast<std::size_t>(k)];
      ndata = prod > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(prod);
      vzrew(flun, errmes);
    }
    if (vz::is_error(errmes)) return false;
    if (ndata != n) {
      show(start);
      say("\\\\n Expected " + std::to_string(n) + " values but found " + std::to_string(ndata) + ".");
      termination::stop(me, "E-Unexpected amount of data on closure values file", user, errmes);
      return false;
    }
    vz::farray<float> rvect;
    if (const std::int32_t st = vz::tables::obtain(rvect, std::max(ndata, 1), 0, 0.0F); st != 0) {
      termination::error_stop(me, errmes.view(), termination::alloc_err_id, st);
      return false;
    }
    if (!ishead) {
      bool doneok = false;
      std::array<std::int32_t, 7> sizes{};
      vz::read_text_array(flun, ndata, "DRVECT locally in ENINCF", rvect.data(), 1, sizes, doneok, errmes);
      if (!doneok) {
        termination::stop(me, "E-Error reading closure values file", user, errmes);
        return false;
      }
    } else if (ndata > 0) {
      ha_selection sel;
      sel.numdims = std::max(numdim, 1);
      for (std::int32_t k = 0; k < sel.numdims; ++k)
        sel.dimarray[static_cast<std::size_t>(k)] = sel.hmtoarray[static_cast<std::size_t>(k)] =
            dimsz[static_cast<std::size_t>(k)];
      ha_arrays target;
      target.use_single = true;
      target.sizesinglearray = ndata;
      target.singlearr = rvect.data();
      vz::ftext<70> lname;
      std::int32_t nd = 0;
      tphasetandeltinfo setel;
      tphabasicinfo basic;
      getv3hace(flun, header.view(), sel, target, false, lname, nd, setel, basic, errmes);
      if (vz::is_error(errmes)) return false;
    }
    clseq(flun, "keep", errmes);
    vzunit("end", flun, errmes);

    std::int32_t number = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const float v = rvect(i);
      const bool chosen = (useval == 'z' && v == 0.0F) || (useval == 'n' && !(v == 0.0F)) ||
                          (useval == 'P' && v > 0.0F) || (useval == 'N' && v < 0.0F);
      if (!chosen) continue;
      ++number;
      if (number > mmcomp) {
        incpar(number, mmcomp, dname, errmes);
        return false;
      }
      comps[static_cast<std::size_t>(number - 1)] = i;
    }
    rvect.deallocate();
    const std::string vname(vz::trim_right(vcnam(vnum)));
    if (number > 0) return apply(newval, vname, 's', number, start);
    say("\\\\n (No components of '" + vname + (newval == 'x' ? "' set exogenous.)" : "' set endogenous.)"));
    return true;
  }

  // An "exogenous" or "endogenous" statement.
  bool items(char newval) {
    std::int32_t p = 0;
    word_at(cmdnum, 1, p, errmes);  // the keyword
    for (;;) {
      const std::int32_t start = p;
      std::int32_t next = 0;
      const std::string w = word_at(cmdnum, start, next, errmes);
      if (vz::is_error(errmes)) return false;
      if (w == ";") return true;
      if (w.find('(') == std::string::npos) {
        std::int32_t after = 0;
        const std::string w2 = word_at(cmdnum, next, after, errmes);
        if (w2 == "=") return value_clause(newval, w, start, after);
      }
      vz::ftext<25> vnam;
      char which = 'a';
      std::int32_t number = 0;
      if (!designator(start, w, vnam, which, comps, number, p)) return false;
      if (!apply(newval, vnam.trimmed(), which, number, start)) return false;
    }
  }

  // "swap left = right ;"
  bool swap() {
    std::int32_t p = 0;
    word_at(cmdnum, 1, p, errmes);
    const std::int32_t start = p;
    vz::ftext<25> vnam1, vnam2;
    char which1 = 'a', which2 = 'a';
    std::int32_t ncmp1 = 0, ncmp2 = 0, next = 0;
    std::string w = word_at(cmdnum, p, next, errmes);
    if (!designator(p, w, vnam1, which1, comps, ncmp1, p)) return false;
    cmexwd("=", p, 0, cmdnum, p, errmes);
    if (vz::is_error(errmes)) return false;
    w = word_at(cmdnum, p, next, errmes);
    if (!designator(p, w, vnam2, which2, comp2, ncmp2, p)) return false;
    cmexwd(";", p, 0, cmdnum, p, errmes);
    if (vz::is_error(errmes)) return false;
    if (which1 == 'a') ncmp1 = -1;
    if (which2 == 'a') ncmp2 = -1;
    encksw(mmcomp, vnam1.view(), 0, comps, ncmp1, vnam2.view(), 0, comp2, ncmp2, colbf, nvar, vcnam, ncomp, endog,
           exog, dsset, sksset, subset, t.levok, t.cvclvn, &t, cmdnum, start, errmes);
    return !vz::is_error(errmes);
  }

  // "rest exogenous|endogenous ;"
  bool rest() {
    std::int32_t p = 0;
    word_at(cmdnum, 1, p, errmes);
    const std::string w = word_at(cmdnum, p, p, errmes);
    const std::string head = w.substr(0, std::min<std::size_t>(3, w.size()));
    char ch1 = ' ';
    if (vz::equal_ignoring_case(head, "exo")) {
      ch1 = 'x';
    } else if (vz::equal_ignoring_case(head, "end")) {
      ch1 = 'n';
    } else {
      termination::stop(me, "E-Unexpected word", prog, errmes);
      return false;
    }
    for (std::int32_t v = 1; v <= nvar; ++v) {
      const std::int64_t before = sksset + colbf[static_cast<std::size_t>(v - 1)];
      const std::int32_t added = mark_unset(subset.data() + before, ncomp[static_cast<std::size_t>(v - 1)], ch1);
      (ch1 == 'x' ? exog : endog)[static_cast<std::size_t>(v - 1)] += added;
    }
    return true;
  }
};

std::string right(std::int64_t v, std::size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

void enincf(const vz::closure_variables& vars, const vz::column_status& cols, const vz::component_work& work,
            const vz::closure_lists& lists, std::int32_t llinew, bool hvclos, const vz::closure_tables& t,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("ENINCF");
  const std::int32_t nvar = vars.nvar, ncol = vars.ncol, dsset = cols.dsset, sksset = cols.sksset, mmlist = lists.mmlist;
  const std::span<const std::int32_t> ncomp = vars.ncomp, colbf = vars.colbf;
  const vz::text_array& vcnam = vars.vcnam;
  const std::span<char> subset = cols.subset;
  const std::span<std::int32_t> exog = lists.exog, endog = lists.endog, exlst = lists.exlst, endlst = lists.endlst;
  if (work.skcomp != 0) return termination::stop(me, "E-Expect SKCOMP=0", prog, errmes);
  if (hvclos)
    ssltc('x', 'n', exog, exlst, ncomp, ncol, nvar, mmlist, dsset, sksset + 1, subset, errmes);
  reader r{nvar,    ncol,    ncomp,   vcnam,   colbf, dsset,  sksset, subset, work.mmcomp, work.dname,
           work.comps, work.comp2, exog,    endog,   llinew, hvclos, t,      errmes};
  const std::int32_t ncm = vzcm::ncm;
  for (;;) {
    const std::int32_t cmnex = next_statement("exogenous", ncm + 1, errmes);
    const std::int32_t cmnend = next_statement("endogenous", ncm + 2, errmes);
    const std::int32_t cmnsw = next_statement("swap", ncm + 3, errmes);
    const std::int32_t cmnrst = hvclos ? ncm + 4 : next_statement("rest", ncm + 4, errmes);
    char newval = cmnex < cmnend ? 'x' : 'n';
    std::int32_t cmdnum = cmnex < cmnend ? cmnex : cmnend;
    if (cmnsw < cmdnum) {
      newval = 's';
      cmdnum = cmnsw;
    }
    if (cmnrst < cmdnum) {
      newval = 'r';
      cmdnum = cmnrst;
    }
    if (cmdnum > ncm) break;
    vzcm::cmst(cmdnum) = -std::abs(vzcm::cmst(cmdnum));
    r.cmdnum = cmdnum;
    bool ok = true;
    if (newval == 'x' || newval == 'n') {
      ok = r.items(newval);
    } else if (newval == 's') {
      ok = r.swap();
    } else {
      ok = r.rest();
    }
    if (!ok) return;
  }

  // Every component must have a status.
  bool isproblem = false;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    const std::int32_t n = ncomp[static_cast<std::size_t>(v - 1)];
    if (n < 1) continue;
    std::int32_t numexog = 0, numendog = 0, unspecified = 0;
    const std::int64_t before = sksset + colbf[static_cast<std::size_t>(v - 1)];
    for (std::int32_t j = 1; j <= n; ++j) {
      const char s = subset[static_cast<std::size_t>(before + j - 1)];
      if (s == 'x') {
        ++numexog;
      } else if (s == 'n') {
        ++numendog;
      } else {
        ++unspecified;
      }
    }
    if (unspecified == 0) continue;
    if (!isproblem) {
      say("\\\\n %% Some components of the following variables have\\\\n  not been specified exogenous or endogenous:");
      say("   Variable              Exog        Endog       Unspecified  Total");
      isproblem = true;
    }
    std::string row = "    " + std::string(vcnam(v).substr(0, std::min<std::size_t>(12, vcnam(v).size())));
    row.resize(16, ' ');
    row += right(numexog, 12) + right(numendog, 12) + right(unspecified, 12) + right(n, 12);
    say(std::string(vz::trim_right(row)));
  }
  if (isproblem) {
    say("\\\\n ? Maybe put \"rest endogenous ;\" in Command file?\\\\n");
    return termination::stop(me, "E-not all variables specified exogenous or endogenous", user, errmes);
  }
  ssctl('x', dsset, sksset + 1, subset, nvar, ncomp, nvar, 0, exog, mmlist, lists.mmnam1, 0, exlst, lists.texlst, errmes);
  ssctl('n', dsset, sksset + 1, subset, nvar, ncomp, nvar, 0, endog, mmlist, lists.mmnam1, 0, endlst, lists.tndlst, errmes);
  say("(Finished specifying closure.)");
}

void cmusck(bool& found, std::string_view inkey, vz::errmes_t& errmes) {
  found = false;
  for (const char* word : {"exogenous", "endogenous", "swap"}) {
    std::int32_t n = 0;
    cmgnck(word, n, errmes);
    if (n > 0) found = true;
  }
  if (!found) return;
  say(" %% Error in command file syntax ");
  say(" '" + std::string(vz::trim_right(inkey)) + "' cannot be used with statements: \\\\n  'exogenous...' "
      "'endogenous...' 'swap...'");
  say(" To modify a existing closure, the statement is :\\\\n  'modify closure from .....'");
}
