#include "statements/write_statement.hpp"

#include <array>
#include <string>
#include <vector>

#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "statements/write_arguments.hpp"
#include "statements/element_arguments.hpp"
#include "statements/extra_processors.hpp"
#include "statements/quantifiers.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"
#include "statements/transfer_statement.hpp"

using vz::statements::lit;
using vz::statements::reason;
using vz::statements::write_result;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace vz::statements {
namespace {
index_table the_index_table;
void reset_index_table() { the_index_table = index_table{}; }
const bool registered = vz::state::register_reset(&reset_index_table);
}  // namespace

index_table& extra_index_table() {
  if (!the_index_table.innam.allocated()) {
    the_index_table.mmnin = 1000;
    the_index_table.innam.allocate({vz::fdim(the_index_table.mmnin)});
  }
  return the_index_table;
}
}  // namespace vz::statements

namespace {

std::string trimmed_name(const vz::ftext<12>& n) { return lit(n.trimmed()); }

class write_parser {
 public:
  write_parser(std::string_view igtype, vz::statements::token_records& recs, write_result& r, bool& eof,
               const xstatement& st, vz::errmes_t& errmes)
      : write_(igtype == "wr"), recs_(recs), r_(r), eof_(eof), st_(st), errmes_(errmes) {}
  void run();

 private:
  const bool write_;
  vz::statements::token_records& recs_;
  write_result& r_;
  bool& eof_;
  const xstatement& st_;
  vz::errmes_t& errmes_;
  xtoken tk_;
  vz::statements::index_stack stack_;
  int state_ = 1;
  std::int32_t nquant_ = 0, csno_ = 0, subst_ = 1, fileno_ = 0;
  char which_ = 'c', wrmapc_ = 'i', psimtp_ = 'n';
  bool qlrec_ = false, wrtpsp_ = false, psimsp_ = false, layout_ = false, dsvar_ = false, infrec_ = false;
  vz::ftext<4> header_;

  void syntax(std::string_view why) {
    kxsse2(kxsdec::rdlno, tk_.sttok, st_, errmes_);
    if (!why.empty()) reason(why);
  }
  void semantic(std::string_view why, std::int32_t pos = -1) {
    kxsme2(kxsdec::rdlno, pos < 0 ? tk_.sttok : pos, st_, errmes_);
    if (!why.empty()) reason(why);
  }
  void rec(std::string_view kind, std::int32_t value, std::string_view text = " ") {
    if (kxpflags::semok) recs_.put(kind, value, text, errmes_);
  }
  bool quantifiers_and_name();  // state 1; false: the statement ends
  void item();
  bool arguments();             // false: the statement ends
  // WRITE(TABLE).
  bool table_ = false, short_ = false, long_ = false, nofirst_ = false;
  std::vector<std::int32_t> cvtable_;
  std::int32_t nind1_ = 0;
  std::array<std::int32_t, 16> tableargset_{};
  std::array<std::string, 16> tableargelt_;
  vz::statements::found_arguments found_;
  bool found_used_ = false;
  bool table_name();            // false: the statement ends
  void qualifier();
  bool after_qualifier();
  bool location();
  void location_done();
  void finish();
};

bool write_parser::quantifiers_and_name() {
  for (;;) {
    bool syer = false, answer = false;
    kxssrp(errmes_);
    kxsiq(3, syer, answer, st_, errmes_);
    kxsrrp(errmes_);
    if (syer) {
      reason(" Looking for a quantifier or a coefficient name.");
      return false;
    }
    if (!answer) break;
    bool eof = false, iscond = false;
    std::int32_t indno = 0, setno = 0;
    kxsgq(eof, syer, indno, setno, iscond, vz::statements::extra_index_table(), stack_, recs_, st_, errmes_);
    if (eof || syer) {
      eof_ = eof;
      return false;
    }
    ++nquant_;
  }
  kxsnt2(true, tk_, st_, errmes_);
  if (!qlrec_ && tk_.type == 'o') {
    if (tk_.op("(")) {
      state_ = write_ ? 30 : 41;
      return true;
    }
    syntax(" Looking for a quantifier or a coefficient name.");
    return false;
  }
  if (tk_.type != 'n') {
    if (tk_.type != 'e') syntax(" Looking for a quantifier or a coefficient name.");
    return false;
  }
  if (table_ && cvtable_.empty() && nquant_ > 0) {
    syntax(" Quantifiers not allowed in WRITE(TABLE) statement.");
    return false;
  }
  item();
  if (table_ && r_.wrtype == 'c') return table_name();
  return r_.wrtype == 's' ? true : arguments();
}

bool write_parser::table_name() {
  using namespace kxkvcom1;
  const std::int32_t sttok = tk_.sttok;
  incpar(static_cast<std::int32_t>(cvtable_.size()) + 1, 200, "MaxNumCVTable declared in KXSRWD", errmes_);
  cvtable_.push_back(which_ == 'v' ? -csno_ : csno_);
  const bool first = cvtable_.size() == 1;
  xtoken next;
  if (first) {
    if (csno_ != 0) nind1_ = vz::statements::declared_count(which_, csno_);
    // The table writer writes arrays of at most two dimensions.
    if (csno_ != 0 && nind1_ > 2)
      semantic(" WRITE(TABLE) can only write Coeff/Vars with at most 2 arguments.", sttok);
    found_used_ = false;
    if (!arguments()) return false;
    for (std::int32_t j = 1; j <= std::min(nind1_, 15); ++j) {
      const auto i = static_cast<std::size_t>(j);
      if (found_used_) {
        tableargset_[i] = found_.argsetnumbers[i];
        tableargelt_[i] = std::string(found_.argelementnames[i].trimmed().substr(0, 40));
      } else {
        tableargset_[i] = csno_ != 0 ? vz::statements::declared_set(which_, csno_, j) : 0;
        tableargelt_[i].clear();
      }
    }
  } else {
    if (cvtable_.front() != 0 && csno_ != 0) {
      const std::int32_t nind2 = vz::statements::declared_count(which_, csno_);
      if (nind2 != nind1_) {
        semantic(" This Coeff/Var has " + std::to_string(nind2) +
                     " arguments but the first Coeff/Var\\\\n  in this Write(TABLE) statement has a different number " +
                     std::to_string(nind1_) + ".\\\\n These two numbers are meant to be the same.",
                 sttok);
      } else {
        for (std::int32_t j = 1; j <= std::min(nind2, 15); ++j) {
          const auto i = static_cast<std::size_t>(j);
          const std::int32_t set2 = vz::statements::declared_set(which_, csno_, j);
          if (!tableargelt_[i].empty()) {
            std::int32_t eltno = 0, elstno = 0;
            kxscen(tableargelt_[i], set2, eltno, elstno, sttok, st_, errmes_);
          } else if (tableargset_[i] > 0 && set2 > 0 &&
                     !vz::statements::subset_of(tableargset_[i], set2, "MSSDEC", errmes_)) {
            semantic(" Argument number " + std::to_string(j) + " of the first Coeff/Var \"" +
                         trimmed_name(stnam(tableargset_[i])) + "\" is not a\\\\n  subset of the corresponding argument \"" +
                         trimmed_name(stnam(set2)) + "\" of this Coeff/Var.",
                     sttok);
          }
        }
      }
    }
    kxssrp(errmes_);
    kxsnt2(true, next, st_, errmes_);
    kxsrrp(errmes_);
    if (next.op("("))
      semantic(" Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.", next.sttok);
  }
  kxssrp(errmes_);
  kxsnt2(true, next, st_, errmes_);
  if (next.op(":")) {
    kxsdec::stok = false;  // the ":" is consumed
    which_ = 'c';
    state_ = 1;
    return true;
  }
  kxsrrp(errmes_);
  subst_ = 1;
  state_ = 2;
  return true;
}

void write_parser::item() {
  using namespace kxkvcom1;
  if (r_.wrtype == 'c') {
    bool found = false;
    vz::ftext<1> w, postsimch;
    kxsmcv(tk_.text(), found, w, csno_, mmncs, numcs, csnam, mmnvc, numvc, vcnam, postsimch, errmes_);
    if (!found) {
      semantic(" Unknown coefficient.");
      csno_ = 0;
    } else if (w == "v") {
      which_ = 'v';
      if (kxsdec::dfpostsim != "y" && psimtp_ != 'y') {
        semantic(" Can only write/display a Variable in a post-sim statement.");
        csno_ = 0;
      }
      if (write_)
        r_.xwrvar = true;
      else
        dsvar_ = true;
    } else {
      which_ = 'c';
      if (kxsdec::currentpostsim == "n" && postsimch == "y") {
        semantic(" This coefficient \"" + trimmed_name(csnam(csno_)) +
                 "\" is a Postsim one, so is  only allowed in Postsim statements.");
        csno_ = 0;
      } else if (write_ && wrmapc_ == 'c') {
        if (!(csmpdm(csno_) > 0 && csmpcd(csno_) > 0))
          semantic(" Only set mappings can be read/written BY_ELEMENTS.");
        else if (stelst(csmpcd(csno_)) == "u")
          semantic(" Elements of codomain set \"" + trimmed_name(stnam(csmpcd(csno_))) +
                   "\" are not known.\\\\n  Hence cannot read/write values of mapping BY_ELEMENTS.");
      }
    }
  } else if (r_.wrtype == 's') {
    if (!write_) vz::statements::stop_and_abandon("KXSRWD", "E-Expect write here", termination::prog_err_id, errmes_);
    bool found = false;
    std::int32_t p = 0;
    gicfd(tk_.text(), mmnst, vz::text_array(stnam), 1, numst, found, p, errmes_);
    if (!found) {
      semantic(" Unknown set.");
      csno_ = 0;
    } else {
      csno_ = -p;
      if (stelst(p) == "u") {
        semantic(" The elements of this set have not been specified.");
      } else if (kxsdec::currentpostsim == "n" && stpostsim(p) == "y") {
        semantic(" This set \"" + trimmed_name(stnam(p)) + "\" is a Postsim one, so is  only allowed in Postsim statements.");
        csno_ = 0;
      }
    }
    if (nquant_ > 0) syntax(" No quantifiers are allowed when writing a set.");
    state_ = 2;
    subst_ = 1;
  } else {
    vz::statements::stop_and_abandon("KXSRWD", "E-Unexpected WRTYPE", termination::prog_err_id, errmes_);
  }
  if (write_) {
    r_.xwrcsn = csno_;
    rec("op", 0, r_.wrtype == 's' ? "st" : which_ == 'v' ? "vv" : "rv");
    rec("op", 0, wrmapc_ == 'c' ? "el" : "in");
  } else {
    r_.xdscsn = dsvar_ ? -csno_ : csno_;
  }
  rec(r_.wrtype == 's' ? "st" : which_ == 'v' ? "vv" : "rv", csno_ < 0 ? -csno_ : csno_);
  if (csno_ > 0 && which_ == 'c') {
    const std::string name = trimmed_name(csnam(csno_));
    if (csas(csno_) == "n") {
      semantic(" Coefficient '" + name +
               "' cannot be written or displayed in an \"extra\"\\\\n  statement since no values have been assigned to it.");
      return;
    }
    if (csas(csno_) == "s") {
      reason("\\\\n %%WARNING.Only some values have been assigned to coefficient\\\\n '" + name +
             "' which is being written or displayed in an \"extra\" statement.\\\\n");
      termination::vzwrn("in", 1, "general");
      errmes_ = "W-Only some values assigned to coefficient in \"extra\" write/display";
    }
    if (csow(csno_))
      semantic(" Coefficient '" + name +
               "' cannot be written or displayed in an \"extra\"\\\\n  statement since it is not in memory.");
  }
}

bool write_parser::arguments() {
  using namespace kxkvcom1;
  vz::statements::found_arguments& found = found_;
  found = vz::statements::found_arguments{};
  bool alternative = false, syer = false, eof = false;
  std::int32_t found_sttok = 0;
  if (nquant_ == 0) {
    xtoken next;
    kxssrp(errmes_);
    kxsnt2(true, next, st_, errmes_);
    kxsrrp(errmes_);
    if (next.op("(")) {
      kxsgsea(true, found_sttok, found, syer, eof, st_, errmes_);
      if (syer || eof) {
        eof_ = eof;
        return false;
      }
      alternative = kxpflags::semok;
      found_used_ = true;
    }
  }
  vz::statements::argument_list args;
  kxsga(write_ ? "wr" : "ds", which_, csno_, true, true, true, alternative ? &found : nullptr, found_sttok, stack_,
        vz::statements::extra_index_table(), recs_, args, syer, eof, st_, errmes_);
  if (syer || eof) {
    eof_ = eof;
    return false;
  }
  const bool variable = which_ == 'v';
  if (kxpflags::semok && csno_ > 0) {
    const std::int32_t declared = variable ? vcnind(csno_) : csnind(csno_);
    r_.xrdarg.fill(0);
    if (args.narg == 0) {
      for (std::int32_t k = 1; k <= std::min(declared, 7); ++k)
        r_.xrdarg[static_cast<std::size_t>(k)] = vz::statements::declared_set(which_, csno_, k);
    } else {
      for (std::int32_t k = 1; k <= std::min(args.narg, 7); ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (args.isinel[i] == 'e') {
          r_.xrdarg[i] = -args.ieint[i];
        } else if (args.isinel[i] == 'i') {
          if (alternative) {
            r_.xrdarg[i] = found.argsetnumbers[i];
          } else {
            std::int32_t s = 0;
            for (std::int32_t p = 1; p <= stack_.tpinsk; ++p)
              if (stack_.innisk[static_cast<std::size_t>(p)] == args.ieint[i]) s = stack_.stnisk[static_cast<std::size_t>(p)];
            r_.xrdarg[i] = s;
          }
        } else {
          vz::statements::stop_and_abandon("KXSRWD", "E-Unexpected ISINEL value", termination::prog_err_id, errmes_);
        }
      }
    }
  }
  if (kxsdec::vzok && csno_ > 0) {
    const std::int32_t declared = variable ? vcnind(csno_) : csnind(csno_);
    if (declared > 7)
      semantic(std::string(" Cannot ") + (write_ ? " write" : " display") + " " +
                   (variable ? "Variables" : "Coefficients") + " with more than 7 arguments.",
               kxsdec::rdcpos);
  }
  state_ = write_ ? 2 : 7;
  subst_ = 1;
  return true;
}

void write_parser::qualifier() {
  if (tk_.word("SET") || tk_.word("ALLSETS") || tk_.word("BY_ELEMENTS")) {
    if (wrtpsp_) return semantic(" WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.");
    wrtpsp_ = true;
    if (tk_.word("SET")) r_.wrtype = 's';
    if (tk_.word("ALLSETS")) r_.wrtype = 'S';
    if (tk_.word("BY_ELEMENTS")) wrmapc_ = 'c';
  } else if (tk_.word("POSTSIM")) {
    if (psimsp_) return semantic("Qualifier \"PostSim\" has already been specified.");
    psimsp_ = true;
    psimtp_ = 'y';
    kxsdec::currentpostsim = "y";
  } else if (tk_.word("TABLE")) {
    if (table_) return semantic("Qualifier \"TABLE\" has already been specified.");
    table_ = true;
    cvtable_.clear();
  } else if (tk_.word("SHORTSETELT") || tk_.word("LONGSETELT") || tk_.word("NOFIRSTCOL")) {
    bool& own = tk_.word("SHORTSETELT") ? short_ : tk_.word("LONGSETELT") ? long_ : nofirst_;
    const bool other = (short_ || long_ || nofirst_) && !own;
    own = true;
    layout_ = true;
    if (other) semantic("At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .");
  }
}

bool write_parser::location() {
  using namespace kxkvcom1;
  bool done = false, syer = false, used = true;
  vz::ftext<70> lname;
  const bool allsets = r_.wrtype == 'S';
  kxsloc(allsets ? 'S' : 'w', subst_, tk_, allsets, fileno_, header_, lname, done, syer, used, st_, errmes_);
  if (syer) return false;
  if (!lname.trimmed().empty()) r_.xwrln = lname;
  if (done) {
    location_done();
    if (!used) return true;  // the token belongs to state 7
  }
  tk_.type = ' ';  // consumed
  return true;
}

void write_parser::location_done() {
  using namespace kxkvcom1;
  state_ = 7;
  r_.xwrfln = fileno_;
  r_.xwrhd = r_.wrtype == 'S' ? vz::ftext<4>("xXaS") : header_;
  const std::int32_t f = r_.xwrfln;
  const bool har = f > 0 && flfm(f) == "h";
  if (kxpflags::semok && har)
    for (std::int32_t k = 1; k <= numwr; ++k) {
      if (wrfln(k) != f) continue;
      if (r_.wrtype == 'S')
        semantic(" Cannot WRITE(ALLSETS) to this file since is\\\\n  an earlier write to this same file.");
      else if (wrhd(k) == "xXaS")
        semantic(" Cannot write again to this file since is an.\\\\n  an earlier WRITE(ALLSETS) to this file.");
    }
  if (table_ && kxpflags::semok) {
    if (f == -1)
      semantic(" Write(TABLE) to terminal is not allowed.");
    else if (f > 0 && !(flfm(f) == "t" && fltyp(f) == "new" && (fltoo(f) == "sse" || fltoo(f) == "sso")))
      semantic(" Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.");
  }
  if (f > 0 && flfm(f) == "g") {
    if (nquant_ > 0) semantic(" No ALL quantifiers are allowed in WRITEs to a GAMS file.");
    if (kxsdec::dfpostsim == "y") semantic(" Writes to a GAMS file are not allowed in the Postsim of a KAV file.");
    if (r_.wrtype == 'c' && !r_.xwrvar && r_.xwrcsn > 0)
      for (std::int32_t k = 1; k <= csnind(r_.xwrcsn); ++k) {
        const std::int32_t s = vz::statements::declared_set('c', r_.xwrcsn, k);
        if (s > 0 && stelst(s) == "u")
          semantic(" Elements have not been specified for the set '" + trimmed_name(stnam(s)) +
                   "' over\\\\n  which one of the arguments of the coefficient '" + trimmed_name(csnam(r_.xwrcsn)) +
                   "' range.");
      }
  }
  if (kxpflags::semok && har) {
    bool notok = false;
    kxswtr(f, r_.xwrhd.view(), 'w', tk_.sttok, notok, st_, errmes_);
    for (std::int32_t k = 1; k <= numwr; ++k)
      if (wrfln(k) == f && vz::equal_ignoring_case(wrhd(k).view(), r_.xwrhd.view())) {
        semantic(" Header '" + lit(r_.xwrhd.trimmed()) + "' has already been used on the WRITE file with\\\\n  logical name '" +
                 lit(fllnam(f).trimmed()) + "'.");
        break;
      }
  }
  rec("ln", fileno_);
  if (f > 0 && flfm(f) == "h") rec("hd", 0, r_.xwrhd.trimmed());
}

void write_parser::finish() {
  using namespace kxkvcom1;
  if (write_) {
    const std::int32_t f = r_.xwrfln;
    if (f > 0 && flfm(f) == "h") rec("lg", 0, r_.xwrln.trimmed());
    r_.xwrvltp = r_.xwrvar ? 'v' : r_.wrtype;
    r_.xwrmaptp = ' ';
    if (kxpflags::semok && !r_.xwrvar && r_.xwrcsn > 0 && csmpdm(r_.xwrcsn) > 0 && csmpcd(r_.xwrcsn) > 0)
      r_.xwrmaptp = wrmapc_;
    incpar(numwr + 1, mmnwr, "MMNWR", errmes_);
    ++numwr;
    r_.entry = numwr;
    if (table_) {
      wrtabletype(numwr) = nofirst_ ? "N" : long_ ? "L" : "S";
      const std::int32_t first = cvtable_.empty() ? 0 : cvtable_.front();
      r_.xwrcsn = first < 0 ? -first : first;
      r_.xwrvar = first < 0;
      r_.xwrvltp = 'T';
      const auto n = static_cast<std::int32_t>(cvtable_.size());
      // The names of a table with an error are not kept (the run stops after the extra statements).
      numcvwritetable(numwr) = kxpflags::semok ? n : 0;
      if (kxpflags::semok) {
        incpar(totcvwritetable + n, dimcvwritetable, "DimCVWriteTable", errmes_);
        for (std::int32_t i = 0; i < n; ++i) cvwritetable(totcvwritetable + i + 1) = cvtable_[static_cast<std::size_t>(i)];
        totcvwritetable += n;
      }
    } else {
      wrtabletype(numwr) = "n";
      if (layout_)
        semantic(" \"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed\\\\n  if qualifier \"TABLE\" also specified.");
      numcvwritetable(numwr) = 0;
    }
  } else {
    incpar(numds + 1, mmnds, "MMNDS", errmes_);
    ++numds;
    r_.entry = numds;
  }
  if (psimtp_ == 'y') r_.xigpsim = 'y';
  for (std::int32_t q = 0; q < nquant_; ++q) rec("op", 0, "EALL");
  rec("op", 0, write_ ? "EWRIT" : "EDISP");
}

void write_parser::run() {
  psimtp_ = kxsdec::dfpostsim.view()[0];
  kxsdec::currentpostsim = kxsdec::dfpostsim;
  kxsrwd1::seteltisin.fill(0);
  rec("op", 0, write_ ? "BWRIT" : "BDISP");
  bool tkproc = true;
  for (;;) {
    if (state_ == 1) {
      if (!quantifiers_and_name()) return;
      continue;
    }
    if (tkproc) kxsnt2(true, tk_, st_, errmes_);
    tkproc = true;
    if (tk_.type == 'f') {
      eof_ = true;
      kxsse2(kxsdec::rdlno, tk_.sttok, st_, errmes_);
      if (state_ == 7)
        reason(write_ ? " Expected information, ';' or 'LONGNAME'." : " Expected information or ';'.");
      else if (state_ == 30)
        reason(" Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
      else if (state_ == 31)
        reason(" Expecting ')' to end WRITE qualifier SET.");
      else
        reason(" End of file reached while still processing statement.");
      return;
    }
    if (tk_.type == 'e') return;
    switch (state_) {
      case 30:
        if (tk_.type != 'n' ||
            !(tk_.word("SET") || tk_.word("ALLSETS") || tk_.word("BY_ELEMENTS") || tk_.word("POSTSIM") ||
              tk_.word("TABLE") || tk_.word("SHORTSETELT") || tk_.word("LONGSETELT") || tk_.word("NOFIRSTCOL"))) {
          syntax(" Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
          return;
        }
        qualifier();
        state_ = 31;
        continue;
      case 31:
        if (tk_.op(",")) {
          state_ = 30;
          continue;
        }
        if (tk_.op(")")) {
          if (r_.wrtype == 'S') {
            rec("ar", -1);
            subst_ = 1;
            state_ = 2;
          } else {
            qlrec_ = true;
            state_ = 1;
          }
          continue;
        }
        syntax(" Expecting ')' to end WRITE qualifier SET.");
        return;
      case 41:
        if (!tk_.word("POSTSIM")) {
          syntax(" Expecting the DISPLAY qualifier POSTSIM.");
          return;
        }
        psimtp_ = 'y';
        kxsdec::currentpostsim = "y";
        state_ = 42;
        continue;
      case 42:
        if (!tk_.op(")")) {
          syntax(" Expecting ')' to end a DISPLAY qualifier.");
          return;
        }
        qlrec_ = true;
        state_ = 1;
        continue;
      case 2:
        if (!location()) return;
        if (state_ == 7 && tk_.type != ' ') tkproc = false;
        continue;
      case 7:
        if (tk_.type == 'i') {
          if (infrec_) {
            syntax(" More than one lot of information given.  All but the first are ignored.");
          } else {
            infrec_ = true;
            (write_ ? r_.xwrlb : r_.xdslb) = tk_.text().substr(0, 80);
          }
          continue;
        }
        if (tk_.op(";")) return finish();
        syntax(!write_ ? " Expected information or ';'."
               : r_.wrtype == 'S'
                   ? " Expected labelling information or ';'.\\\\n (Neither header nor long name allowed here.)"
                   : " Expected information, ';' or 'LONGNAME'.");
        return;
      default:
        vz::statements::stop_and_abandon("KXSRWD", "E-Unexpected state", termination::prog_err_id, errmes_);
    }
  }
}

}  // namespace

void kxsrwd(std::string_view igtype, vz::statements::token_records& recs, write_result& r, bool& eof,
            const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSRWD");
  if (igtype != "wr" && igtype != "ds")
    vz::statements::stop_and_abandon("KXSRWD", "Unexpected statement type", termination::prog_err_id, errmes);
  r = write_result{};
  eof = false;
  // The POSTSIM qualifier switches the mode for this statement only; the statements after it see
  // the mode of their own stretch again.
  const vz::ftext<1> mode = kxsdec::currentpostsim;
  write_parser p(igtype, recs, r, eof, st, errmes);
  try {
    p.run();
  } catch (...) {
    kxsdec::currentpostsim = mode;
    throw;
  }
  kxsdec::currentpostsim = mode;
}

void kvpe3t(std::string_view caller, std::string_view igtype, const xstatement& st, std::int32_t exsun, bool& exsuse,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPE3T");
  using namespace kxkvcom1;
  if (caller != "kv" && caller != "dx")
    vz::statements::stop_and_abandon("KVPE3T", "E-unexpected caller", termination::prog_err_id, errmes);
  if (igtype != "wr" && igtype != "ds")
    vz::statements::stop_and_abandon("KVPE3T", "E-Unexpected IGTYPE", termination::prog_err_id, errmes);
  if (!st.extras) vz::statements::stop_and_abandon("KVPE3T", "E-Expect EXTRAS true", termination::prog_err_id, errmes);
  const bool write = igtype == "wr";
  if (write) incpar(numwr + 1, mmnwr, "MMNWR", errmes);
  const std::int32_t numigo = numig;
  std::int32_t kst = numst, kss = numss;
  vz::statements::token_records recs(50);
  write_result r;
  bool eof = false;
  const std::int32_t syntax_errors = kxsdec::nsyer;
  kxsrwd(igtype, recs, r, eof, st, errmes);
  // A statement that ends before it is complete (an unclosed quote, say) has been reported as a
  // syntax error of the user's Command file; the run stops with the others at their end.
  if (eof && kxsdec::nsyer > syntax_errors) return;
  if (eof) vz::statements::stop_and_abandon("KVPE3T", "E-EOF encountered", termination::prog_err_id, errmes);
  if (!kxpflags::semok) return;
  igtbn(numigo) = r.entry;
  ++tcsrig;
  incpar(tcsrig, dcsrig, "DCSRIG", errmes);
  ncsrig(numigo) = 1;
  // The groups of the one-element sets and subsets made for element arguments go before the
  // statement's own group.
  if (numig > numigo) {
    const vz::ftext<2> own_tp = igtp(numigo);
    const std::int32_t own_bn = igtbn(numigo);
    for (std::int32_t g = numigo + 1; g <= numig; ++g) {
      igtp(g - 1) = igtp(g);
      igtbn(g - 1) = igtbn(g);
      ncsrig(g - 1) = ncsrig(g);
    }
    igtp(numig) = own_tp;
    igtbn(numig) = own_bn;
    ncsrig(numig) = 1;
  }
  if (write) {
    const std::int32_t n = numwr;
    wrfln(n) = r.xwrfln;
    wrhd(n) = r.xwrhd;
    wrvltp(n) = std::string(1, r.xwrvltp);
    wrcsn(n) = r.xwrcsn;
    wrlb(n) = r.xwrlb;
    wrln(n) = r.xwrln;
    for (std::int32_t k = 1; k <= 7; ++k) {
      wrarg(n, k) = r.xrdarg[static_cast<std::size_t>(k)];
      wrseteltisin(n, k) = kxsrwd1::seteltisin[static_cast<std::size_t>(k)];
    }
    wrvar(n) = r.xwrvar;
    wrtp(n) = std::string(1, r.wrtype);
    wrmaptp(n) = std::string(1, r.xwrmaptp);
  } else {
    const std::int32_t n = numds;
    dscsn(n) = r.xdscsn;
    dslb(n) = r.xdslb;
    for (std::int32_t k = 1; k <= 7; ++k) {
      dsarg(n, k) = r.xrdarg[static_cast<std::size_t>(k)];
      dsseteltisin(n, k) = kxsrwd1::seteltisin[static_cast<std::size_t>(k)];
    }
  }
  const vz::ftext<1> xigpsim(r.xigpsim == 'y' ? std::string_view("y") : kxsdec::dfpostsim.view());
  for (std::int32_t g = numigo; g <= numig; ++g) igpostsim(g) = xigpsim;
  for (std::int32_t g = numigo; g <= numig - 1; ++g) {
    ncsrig(g) = 0;
    if (igtp(g) == "st") {
      put_exs_record(exsun, "st", g, exsuse, errmes);
      igtbn(g) = ++kst;
      stpostsim(kst) = xigpsim;
    } else if (igtp(g) == "ss") {
      put_exs_record(exsun, "ss", g, exsuse, errmes);
      igtbn(g) = ++kss;
      sspostsim(kss) = xigpsim;
    } else {
      vz::statements::stop_and_abandon("KVPE3T", "E - Unexpected IGTP", termination::prog_err_id, errmes);
    }
  }
  csrig(tcsrig) = write ? r.xwrcsn : r.xdscsn;
  nssbfi::nssbefig = numss;
  if (numig > numigo && kss != numss)
    vz::statements::stop_and_abandon("KVPE3T", "E-expect NUMSS=KSS here", termination::prog_err_id, errmes);
  put_exs_record(exsun, igtype, numig, exsuse, errmes);
  igtbn(numig) = write ? numwr : numds;
  igtp(numig) = igtype;
  // A variable substituted out of the model has no values to write or display.
  std::vector<std::int32_t> variables;
  if (write && wrtabletype(numwr) == "n" && wrvar(numwr)) variables.push_back(wrcsn(numwr));
  if (write && wrtabletype(numwr) != "n") {
    std::int32_t s = 0;
    for (std::int32_t k = 1; k < numwr; ++k) s += numcvwritetable(k);
    for (std::int32_t i = 1; i <= numcvwritetable(numwr); ++i)
      if (cvwritetable(s + i) < 0) variables.push_back(-cvwritetable(s + i));
  }
  if (!write && dscsn(numds) < 0) variables.push_back(-dscsn(numds));
  for (const std::int32_t v : variables) {
    if (v <= 0 || vcstat(v) == "b" || vcstat(v) == "c") continue;
    vz_output::vz_to_out('t', 0, "\\\\n %% Sorry, cannot write or display values of variable \"", vcnam(v).view(),
                         "\"\\\\n  since it has been substituted out of the model.\\\\n");
    vz::statements::stop_and_abandon("KVPE3T", "E-Cannot write subbed out variable", termination::user_err_id, errmes);
  }
  exsuse = true;
}
