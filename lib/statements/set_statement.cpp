#include "statements/set_statement.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "command/run_areas.hpp"
#include "command/vzcm.hpp"
#include "core/conversions.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/kxunits.hpp"
#include "model/dxinc3.hpp"
#include "model/product_sets.hpp"
#include "model/subset_search.hpp"
#include "sets/set_expressions.hpp"
#include "statements/element_file.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::lit;
using vz::statements::reason;
using vz::statements::set_result;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

// A failed evaluation of a set expression is reported as a semantic error of the statement.
void expression_error(std::int32_t selno, std::int32_t secpos, std::int32_t cmdnum, bool extras, vz::errmes_t& errmes) {
  // Only an extra statement of the Command file has a statement to show.
  if (!extras || cmdnum < 1 || cmdnum > vzcm::ncm) return;
  kxsme2(selno, secpos, xstatement{cmdnum, vzcm::cmen(cmdnum), extras}, errmes);
}
const bool hooked = (set_expression_hooks::semantic_error = &expression_error, true);

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
bool all_letters(std::string_view s) {
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return !s.empty();
}
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The parse of one statement: the slot k = numst + 1 of the set tables.
class set_parser {
 public:
  set_parser(std::int32_t& tpstel, set_result& r, const xstatement& st, vz::errmes_t& errmes)
      : tpstel_(tpstel), r_(r), st_(st), errmes_(errmes), k_(kxkvcom1::numst + 1) {}

  // Returns eof.
  bool run();

 private:
  std::int32_t& tpstel_;
  set_result& r_;
  const xstatement& st_;
  vz::errmes_t& errmes_;
  const std::int32_t k_;
  xtoken tk_;
  int state_ = 1;
  bool qualifier_closed_ = false, label_ = false, maximum_ = false, comma_ = false, dash_ = false;
  std::int32_t dash_pos_ = 0;
  std::int32_t size_ = 0;
  std::string first_;
  // Upper-case short names of the listed elements and their first positions.
  std::unordered_map<std::string, std::int32_t> seen_;
  std::int32_t dup1_ = 0, dup2_ = 0;
  std::string dupname_;

  void syntax(std::int32_t pos, std::string_view why) {
    kxsse2(kxsdec::rdlno, pos, st_, errmes_);
    if (!why.empty()) reason(why);
  }
  void semantic(std::int32_t pos, std::string_view why) {
    kxsme2(kxsdec::rdlno, pos, st_, errmes_);
    if (!why.empty()) reason(why);
  }
  std::string state_message() const;
  void unexpected() {
    if (tk_.type != 'e') kxsse2(kxsdec::rdlno, tk_.sttok, st_, errmes_);
    const std::string m = state_message();
    if (!m.empty()) reason(m);
  }
  bool check_name(std::string_view kind, std::string_view name, std::int32_t pos) {
    bool ok = false;
    vz::ftext<160> message;
    vzchname(kind, name, true, ok, message, errmes_);
    if (!ok) syntax(pos, " " + std::string(message.trimmed()));
    return ok;
  }
  void set_name();
  void size_number();
  void size_coefficient();
  void add_element(std::string_view text);
  void range(std::string_view last);
  void close_list();
  void not_available(std::string_view what) {
    semantic(tk_.sttok, " " + std::string(what) + " cannot be used in \"extra\" SET statements in this program.");
  }
  void finish();
  // Intertemporal elements.
  bool first_pending_ = false, int_seen_ = false, coef_seen_ = false, sign_given_ = false;
  std::int32_t sign_ = 1, part_cn_ = 0, part_in_ = 0;
  std::string stem1_;
  void store_index() {
    if (first_pending_) {
      r_.iscn = part_cn_;
      r_.isin = part_in_;
    } else {
      r_.iecn = part_cn_;
      r_.iein = part_in_;
    }
  }
  void index_coefficient() {
    using namespace kxkvcom1;
    bool found = false;
    vz::ftext<1> w, postsimch;
    std::int32_t n = 0;
    kxsmcv(tk_.text(), found, w, n, mmncs, numcs, csnam, mmnvc, numvc, vcnam, postsimch, errmes_);
    coef_seen_ = true;
    bool problem = false;
    if (!found) {
      semantic(tk_.sttok, " Unknown coefficient.");
      problem = true;
    } else if (w == "v") {
      semantic(tk_.sttok, " Variables are not expected here.");
    } else if (kxsdec::currentpostsim == "n" && postsimch == "y") {
      semantic(tk_.sttok, " This coefficient \"" + lit(csnam(n).trimmed()) +
                              "\" is a Postsim one, so is  only allowed in Postsim statements.");
      problem = true;
    } else {
      part_cn_ = n;
      part_in_ = 0;
      if (cstp(n) != "i")
        semantic(tk_.sttok, " This is not an integer coefficient."), problem = true;
      else if (csnind(n) != 0)
        semantic(tk_.sttok, " Set size coefficients must have no arguments."), problem = true;
      else if (csdif(n) != 0 && kxsdec::dfpostsim != "y")
        semantic(tk_.sttok, " Set size coefficients must be parameters."), problem = true;
    }
    if (problem) sign_given_ = false;
  }
  void close_intertemporal() {
    using namespace kxkvcom1;
    if (!kxsdec::vzok) return;
    if (first_pending_) {
      r_.iecn = r_.iscn;
      r_.iein = r_.isin;
    }
    const std::int64_t n = static_cast<std::int64_t>(r_.iein) - r_.isin + 1;
    if (r_.szst == 'f') {
      if (r_.iscn == r_.iecn) {
        if (n != stszub(k_))
          semantic(tk_.sttok, " Number of elements " + std::to_string(n) + " does not agree with set size " +
                                  std::to_string(stszub(k_)) + " specified.");
      } else {
        semantic(tk_.sttok, " Set size fixed but not a fixed number of elements.\\\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]");
      }
    } else if (r_.iscn >= 0 && r_.iscn == r_.iecn) {
      r_.szst = 'f';
      if (kxsdec::vzok) {
        if (n < 1 || n > vz::statements::max_range_elements) {
          semantic(tk_.sttok, " A range of elements may give at most " +
                                  std::to_string(vz::statements::max_range_elements) + " elements.");
        } else if (!maximum_) {
          stszub(k_) = static_cast<std::int32_t>(n);
        } else if (n != stszub(k_)) {
          semantic(tk_.sttok, " The fixed number " + std::to_string(n) + " of elements does not agree with the\\\\n  MAXIMUM SIZE " +
                                  std::to_string(stszub(k_)) + " specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]");
        }
      }
    } else {
      r_.szst = 'i';
    }
    if (kxsdec::vzok) {
      stelst(k_) = "i";
      r_.istm = stem1_;
    }
  }
  // Sets defined from other sets.
  std::int32_t a_ = 0;
  bool explicit_qualifier_ = false;
  bool ranked_down_ = false;
  bool after_equals();                // false: the statement ends
  void intertemporal_operand(std::int32_t s);
  void equality();
  void product(std::int32_t b);
  void ranked(std::int32_t sttok);
  void implied_subset(std::int32_t small, std::int32_t big);
  bool next_is_expression_operator();
  // Set expressions.
  bool expression_ = false, deferred_ = false;
  std::vector<std::int32_t> terms_;
  std::vector<std::string> singletons_;
  std::int32_t depth_ = 0;
  void add_term(std::int32_t code, int which) {
    if (terms_.size() >= 500) {
      vz_output::vz_to_out('t', 0, "NTermsExpression=", m_str::str_from_int(static_cast<std::int32_t>(terms_.size()) + 1),
                           ", MaxTermsExpression=", m_str::str_from_int(500));
      vz::statements::stop_and_abandon("KXSST", "E-MaxTermsExpression is too small [" + std::to_string(which) + "]",
                                       termination::prog_err_id, errmes_);
    }
    terms_.push_back(code);
  }
  void add_singleton(int which_terms, int which_singletons) {
    if (singletons_.size() >= 500) {
      vz_output::vz_to_out('t', 0, "NSingletonExpression=",
                           m_str::str_from_int(static_cast<std::int32_t>(singletons_.size()) + 1),
                           ", MaxSingletonExpression=", m_str::str_from_int(500));
      vz::statements::stop_and_abandon(
          "KXSST", "E-MaxSingletonExpression is too small [" + std::to_string(which_singletons) + "]",
          termination::prog_err_id, errmes_);
    }
    singletons_.emplace_back(tk_.text().substr(0, 16));
    add_term(-20 - static_cast<std::int32_t>(singletons_.size()), which_terms);
  }
  bool next_is_end() {
    xtoken next;
    kxssrp(errmes_);
    kxsnt2(true, next, st_, errmes_);
    kxsrrp(errmes_);
    return next.op(";");
  }
  void expression_set_checks(std::int32_t s, bool unknown_ok);
  void finish_expression();
};

void set_parser::expression_set_checks(std::int32_t s, bool unknown_ok) {
  using namespace kxkvcom1;
  if (s <= 0 || !kxpflags::semchk) return;
  if (!unknown_ok && stelst(s) == "u")
    semantic(tk_.sttok, " Sets in set expression statements must have element names.\\\\n   But this set '" +
                            lit(stnam(s).trimmed()) + "' has unknown elements.");
  if (sttp(s) == "i")
    semantic(tk_.sttok, " Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 <etc> ;\".");
}

void set_parser::finish_expression() {
  using namespace kxkvcom1;
  const auto n = static_cast<std::int32_t>(terms_.size()), m = static_cast<std::int32_t>(singletons_.size());
  std::int64_t skip = 0, sskip = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    skip += kvbas1::ntermssetexp(s);
    sskip += kvbas1::numsetsingleton(s);
  }
  if (skip + n > kvbas1::dimsetexparray) kvbas1::kvrasetexparray(static_cast<std::int32_t>(2 * (skip + n)), errmes_);
  if (m > 0 && sskip + m > kvbas1::dimsetsingletonarray)
    kvbas1::kvrasetsingletonarray(static_cast<std::int32_t>(2 * (sskip + m)), errmes_);
  kvbas1::ntermssetexp(k_) = n;
  for (std::int32_t i = 0; i < n; ++i) kvbas1::setexparray(static_cast<std::int32_t>(skip) + i + 1) = terms_[static_cast<std::size_t>(i)];
  kvbas1::numsetsingleton(k_) = m;
  for (std::int32_t i = 0; i < m; ++i)
    kvbas1::setsingletonarray(static_cast<std::int32_t>(sskip) + i + 1) = std::string_view(singletons_[static_cast<std::size_t>(i)]).substr(0, 12);
  r_.szst = 'e';
  stelst(k_) = "E";
  r_.iscn = r_.iecn = -150;
  if (!deferred_) r_.isin = r_.iein = 0;
  // Evaluated now when every set's elements are listed and the element file is open; otherwise
  // the run forms the set from the stored expression.
  bool all_listed = true;
  for (std::int32_t c : terms_)
    if (c > 0 && vz::statements::element_status(c) != 'f') all_listed = false;
  const bool file = kxunits::eltun != 0 && vz::io::is_open(kxunits::eltun);
  if (all_listed && file && !deferred_) {
    r_.szst = 'f';
    stelst(k_) = "f";
    stadd(k_) = tpstel_ + 1;
    bool doneok = false;
    vz::ftext<20> errortype;
    std::int32_t setsize = 0, neweltstart = 0;
    kvstexp("kx", k_, kxunits::eltun, true, false, kxunits::infun, true, kxsdec::rdlno, tk_.sttok, st_.cmdnum, doneok,
            errortype, setsize, neweltstart, errmes_);
    if (doneok) stszub(k_) = setsize;
  }
  if (!kxsdec::vzok) return;
  // Implied subsets.
  std::vector<std::int32_t> ops;
  for (std::int32_t c : terms_)
    if (c < 0 && c >= -7 && c != -1 && c != -2) ops.push_back(c);
  const bool allunions = std::all_of(ops.begin(), ops.end(), [](std::int32_t c) { return c == -3 || c == -5; });
  const bool allintersects = std::all_of(ops.begin(), ops.end(), [](std::int32_t c) { return c == -4; });
  if (allunions) {
    for (std::int32_t c : terms_)
      if (c > 0) implied_subset(c, k_);
  } else if (allintersects) {
    for (std::int32_t c : terms_)
      if (c > 0) implied_subset(k_, c);
  } else if (terms_.back() > 0) {
    const std::int32_t last = terms_.back(), op = ops.back();
    if (op == -4) implied_subset(k_, last);
    if (op == -3 || op == -5) implied_subset(last, k_);
  }
  if (!allunions && !allintersects) {
    const bool outside_minus = [&] {
      int depth = 0;
      for (std::int32_t c : terms_) {
        if (c == -1) ++depth;
        if (c == -2) --depth;
        if (depth == 0 && c < 0 && c >= -7 && c != -1 && c != -2 && c != -6 && c != -7) return false;
      }
      return true;
    }();
    const bool all_minus = std::all_of(ops.begin(), ops.end(), [](std::int32_t c) { return c == -6 || c == -7; });
    if (n == 3 && terms_[0] > 0 && (terms_[1] == -6 || terms_[1] == -7)) {
      const std::int32_t a = terms_[0], b = terms_[2];
      if (terms_[1] == -6 && b > 0 && !vz::statements::subset_of(b, a, "MSSDEC declared locally in KXSST", errmes_))
        semantic(tk_.sttok, " Set '" + lit(stnam(b).trimmed()) + "' is not a subset of set '" + lit(stnam(a).trimmed()) + "'.");
      if (kxsdec::vzok) implied_subset(k_, a);
    } else if (n > 3 && (all_minus || (terms_[0] > 0 && outside_minus))) {
      for (std::int32_t c : terms_)
        if (c > 0) {
          implied_subset(k_, c);
          break;
        }
    }
  }
  r_.stp = 'e';
}

void set_parser::implied_subset(std::int32_t small, std::int32_t big) {
  using namespace kxkvcom1;
  incpar(numig + 1, mmnig, "MMNIG", errmes_);
  incpar(numss + 1, mmnss, "MMNSS", errmes_);
  ++numig;
  igtp(numig) = "ss";
  ++numss;
  ssltsn(numss) = small;
  ssbgsn(numss) = big;
  r_.stp = 'e';
}

bool set_parser::next_is_expression_operator() {
  xtoken next;
  kxssrp(errmes_);
  kxsnt2(true, next, st_, errmes_);
  kxsrrp(errmes_);
  return next.op("-") || next.op("\\") || next.op("+") || next.word("UNION") || next.word("INTERSECT");
}

bool set_parser::after_equals() {
  bool syer = false, quantifier = false;
  kxssrp(errmes_);
  kxsiq(3, syer, quantifier, st_, errmes_);
  kxsrrp(errmes_);
  if (syer) return false;
  if (quantifier) {
    semantic(tk_.sttok, " At present, sets defined by a condition are not\\\\n  allowed in \"extra\" statements (that is, those on a Command file).");
    return false;
  }
  xtoken next;
  kxssrp(errmes_);
  kxsnt2(true, next, st_, errmes_);
  kxsrrp(errmes_);
  expression_ = next.op("(");
  state_ = expression_ ? 51 : 41;
  return true;
}

void set_parser::intertemporal_operand(std::int32_t s) {
  if (s > 0 && kxkvcom1::sttp(s) == "i")
    semantic(tk_.sttok, " Intertemporal sets are not allowed in SET\\\\n   union/interesct/prod/complement/ranked statements.");
}

void set_parser::equality() {
  using namespace kxkvcom1;
  const std::int32_t a = a_;
  if (a > 0) {
    if (sttp(a) == "i") {
      if (explicit_qualifier_ && sttp(k_) == "i")
        semantic(tk_.sttok, " Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"\\\\n   where set2 is an intertemporal set are not allowed.");
      else if (!explicit_qualifier_)
        semantic(tk_.sttok, " Intertemporal sets are only allowed in SET statements\\\\n  of the form \"set1 = set2 ;\" when an explicit qualifier\\\\n   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included.");
    }
    if (stelst(a) == "u")
      semantic(tk_.sttok, " Sets in set equality statements must have element names.\\\\n   But this set '" +
                              lit(stnam(a).trimmed()) + "' has unknown elements.");
  }
  if (!kxsdec::vzok || a <= 0) return;
  r_.szst = stszst(a).view()[0];
  stszub(k_) = stszub(a);
  stelst(k_) = "=";
  if (vz::statements::element_status(a) == 'f') {
    stelst(k_) = "f";
    const std::int64_t first = static_cast<std::int64_t>(tpstel_) + 1;
    vz::statements::reserve_elements(first + stszub(a) - 1, errmes_);
    for (std::int32_t i = 1; i <= stszub(a); ++i)
      vz::statements::put_element(first + i - 1, vz::statements::element_of_set(a, i, errmes_).view(), "", errmes_);
  }
  r_.iscn = r_.iecn = -130;
  r_.isin = r_.iein = a;
  if (sttp(a) == sttp(k_)) {
    implied_subset(a, k_);
    implied_subset(k_, a);
  }
}

void set_parser::product(std::int32_t b) {
  using namespace kxkvcom1;
  const std::int32_t a = a_;
  if (kxsdec::vzok && a > 0 && b > 0) {
    r_.szst = 'p';
    const std::int64_t size = static_cast<std::int64_t>(stszub(a)) * stszub(b);
    if (size > 2'000'000'000 || static_cast<std::int64_t>(tpstel_) + size > 2'000'000'000) {
      semantic(tk_.sttok, " The product set has too many elements.");
      return;
    }
    stszub(k_) = size < 0 ? 0 : static_cast<std::int32_t>(size);
    const char ea = vz::statements::element_status(a), eb = vz::statements::element_status(b);
    if (ea == 'f' && eb == 'f') {
      stelst(k_) = "f";
      const std::int64_t first = static_cast<std::int64_t>(tpstel_) + 1;
      vz::statements::reserve_elements(first + size - 1, errmes_);
      const bool file = kxunits::eltun != 0 && vz::io::is_open(kxunits::eltun);
      bool doneok = false;
      vz::ftext<12> p1, p2, o1, o2;
      std::int64_t n1 = 0, n2 = 0;
      std::int32_t probsetno = 0;
      kvelpr(file ? kxunits::eltun : 0, dxinc3::mmel, dxinc3::stel, stnam(a).view(), stnam(b).view(),
             stnam(k_).view(), stadd(a), stadd(b), first, stszub(a), stszub(b), doneok, p1, p2, n1, n2, probsetno, o1,
             o2, errmes_);
      if (!doneok) {
        if (probsetno != 1 && probsetno != 2)
          vz::statements::stop_and_abandon("KXSST", "E-Unexpected ProbSetNo", termination::prog_err_id, errmes_);
        semantic(tk_.sttok, {});
        reason(" Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements \"" +
               lit(o1.view()) + "\" (number " + std::to_string(n1) + ") and\\\\n   \"" + lit(o2.view()) + "\" (number " +
               std::to_string(n2) + ") of the " + (probsetno == 1 ? "first " : "second") + " set.");
        reason("  When trying to assign elements, these elements are both\\\\n   truncated to \"" + lit(p1.trimmed()) +
               "\".]");
        vzmanref::manreftt("vzd2.4.6.10", "[See Section 4.6.10 of VZD-2.]", errmes_);
      }
    } else {
      stelst(k_) = ea == 'u' || eb == 'u' ? "u" : "p";
    }
  }
  sttp(k_) = "n";
  r_.iscn = r_.iecn = -140;
  r_.isin = a;
  r_.iein = b;
}

void set_parser::ranked(std::int32_t sttok) {
  using namespace kxkvcom1;
  const std::int32_t a = a_;
  bool found = false;
  vz::ftext<1> w, postsimch;
  std::int32_t n = 0;
  kxsmcv(tk_.text(), found, w, n, mmncs, numcs, csnam, mmnvc, numvc, vcnam, postsimch, errmes_);
  std::int32_t code = 0;
  if (!found) {
    semantic(sttok, " Unknown coefficient or variable.");
  } else if (w == "c") {
    code = n;
    const std::string name = lit(csnam(n).trimmed());
    if (kxsdec::currentpostsim == "n" && postsimch == "y")
      semantic(sttok, " This coefficient \"" + name + "\" is a Postsim one, so is  only allowed in Postsim statements.");
    else if (cstp(n) != "r")
      semantic(sttok, " This Coefficient \"" + name + "\" is not a REAL Coefficient so is not allowed here.");
    else if (csnind(n) != 1)
      semantic(sttok, " Only Coefficients with one argument are allowed here, but\\\\n  this Coefficient has " +
                          std::to_string(csnind(n)) + " arguments.");
    else if (vz::statements::declared_set('c', n, 1) != a)
      semantic(sttok, " The argument of this Coefficient does not range over the set \"" + lit(stnam(a).trimmed()) + "\".");
  } else {
    code = -n;
    const std::string name = lit(vcnam(n).trimmed());
    if (kxsdec::currentpostsim == "n")
      semantic(sttok, " This variable \"" + name + "\" is only allowed in Postsim statements.");
    else if (vcnind(n) != 1)
      semantic(sttok, " Only variables with one argument are allowed here, but\\\\n  this variable has " +
                          std::to_string(vcnind(n)) + " arguments.");
    else if (vz::statements::declared_set('v', n, 1) != a)
      semantic(sttok, " The argument of this variable does not range over the set \"" + lit(stnam(a).trimmed()) + "\".");
  }
  r_.iscn = r_.iecn = -210;
  r_.isin = a;
  r_.iein = code;
  r_.istm = ranked_down_ ? "d" : "u";
  if (found && kxsdec::vzok && a > 0) {
    r_.szst = stszst(a).view()[0];
    stszub(k_) = stszub(a);
    stelst(k_) = "R";
    implied_subset(a, k_);
    implied_subset(k_, a);
  }
}

std::string set_parser::state_message() const {
  const bool inter = kxkvcom1::sttp(k_) == "i";
  switch (state_) {
    case 1:
      return qualifier_closed_ ? "Expecting set name." : "Expecting set name or '('.";
    case 2:
      if (maximum_) return "Expecting 'SIZE'.";
      return label_ ? "Expecting 'MAXIMUM', 'SIZE' or '('." : "Looking for information, 'MAXIMUM', 'SIZE' or '('.";
    case 3:
      return maximum_ ? "Expecting set maximum size." : "Expecting set size.";
    case 4:
      return size_ == 0 ? "Expecting a set element name [or \")\" if defining empty set]."
                        : "Expecting a set element name.";
    case 5:
      return "Expecting ',' or '-' or ')' as part of list of fixed set elements.";
    case 7:
      if (!inter)
        return maximum_ ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                        : "Expecting ';' or 'READ ELEMENTS FROM ...'.";
      return maximum_ ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                      : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.";
    case 8:
      return "Expecting integer coefficient name.";
    case 20:
      return "Expecting \";\" to end a SET statement.";
    case 31:
      return "Expecting intertemporal element stem.";
    case 32:
      return "Expecting '[' as part of intertemporal element specification.";
    case 33:
      return sign_given_ || coef_seen_ ? "Expecting integer as part of intertemporal element."
                                       : "Expecting coefficient or integer as part of intertemporal element.";
    case 34:
      return int_seen_ ? "Expecting ']' as part of intertemporal element specification."
                       : "Expecting '+', '-' or ']' as part of intertemporal element.";
    case 35:
      return first_pending_ ? "Expecting '-' or ')' as part of intertemporal element specification."
                            : "Expecting ')' as part of intertemporal element specification.";
    case 41:
      return "Expecting first set name as part of set complement statement.";
    case 42:
      return "Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality.";
    case 43:
      return "Expecting second set name as part of set product statement.";
    case 44:
      return "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement.";
    case 46:
      return "Expecting Coefficient or Variable name as part of Set Ranked statement.";
    case 51:
      return "Expecting set name or element or ( as part of set expression.";
    case 52:
      return "Expecting set operator or ) as part of set expression.";
    case 22:
      return "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.";
    case 23:
      return "Expecting \")\" to end SET qualifier.";
    default:
      return {};
  }
}

void set_parser::set_name() {
  using namespace kxkvcom1;
  const std::string_view name = tk_.text();
  check_name("set", name, tk_.sttok);
  bool found = false;
  std::int32_t pos = 0;
  gicfd(name, mmnst, vz::text_array(stnam), 1, numst, found, pos, errmes_);
  if (found) semantic(tk_.sttok, " This has already been used as a set.");
  stnam(k_) = name.substr(0, 12);
}

void set_parser::size_number() {
  const std::string_view digits = tk_.text();
  std::int32_t n = 0;
  if (digits.size() > 9) {
    syntax(tk_.sttok, " Set sizes are restricted to 9 characters.");
  } else {
    vzchti(digits, n, errmes_);
    if (n == 0) semantic(tk_.sttok, " At present, size zero is not allowed.");
  }
  kxkvcom1::stszub(k_) = n;
}

void set_parser::size_coefficient() {
  using namespace kxkvcom1;
  bool found = false;
  std::int32_t c = 0;
  gicfd(tk_.text(), mmncs, vz::text_array(csnam), 1, numcs, found, c, errmes_);
  if (!found) return semantic(tk_.sttok, " Unknown coefficient.");
  if (cstp(c) != "i")
    semantic(tk_.sttok, " This is not an integer coefficient.");
  else if (csnind(c) != 0)
    semantic(tk_.sttok, " Set size coefficients must have no arguments.");
  else if (csdif(c) != 0 && kxsdec::dfpostsim != "y")
    semantic(tk_.sttok, " Set size coefficients must be parameters.");
  r_.szcn = c;
}

void set_parser::add_element(std::string_view text) {
  ++size_;
  vz::ftext<12> shortname;
  vz::ftext<40> longname;
  dxhlngelt(text, shortname, longname, errmes_);
  vz::statements::put_element(static_cast<std::int64_t>(tpstel_) + size_, shortname.view(), longname.view(), errmes_);
  if (dup1_ == 0) {
    const auto [at, fresh] = seen_.emplace(upper(shortname.trimmed()), size_);
    if (!fresh) {
      dup1_ = at->second;
      dup2_ = size_;
      dupname_ = std::string(shortname.trimmed());
    }
  }
}

void set_parser::range(std::string_view last) {
  const std::string a = first_, b(last);
  check_name("Set element", a, dash_pos_);
  check_name("Set element", b, dash_pos_);
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && vz::equal_ignoring_case(a.substr(n, 1), b.substr(n, 1))) ++n;
  while (n > 0 && a[n - 1] >= '0' && a[n - 1] <= '9') --n;
  if (n == 0) return semantic(dash_pos_, " Element names before and after this have no common stem.");
  const std::string stem = a.substr(0, n), d1 = a.substr(n), d2 = b.substr(n);
  if (d1.empty() || d2.empty())
    return semantic(dash_pos_, " Expected at least one digit after common stem in names before and after this.");
  if (!all_digits(d1) || !all_digits(d2))
    return semantic(dash_pos_, " Expected digits only after common stem in names before and after this.");
  // Numbers of more than 9 digits (past 4-byte integers) are refused, as are ranges of more than
  // max_range_elements elements.
  std::int64_t k1 = 0, k2 = 0;
  if (d1.size() > 9 || d2.size() > 9)
    return semantic(dash_pos_, " The numbers after the common stem are restricted to 9 digits.");
  std::from_chars(d1.data(), d1.data() + d1.size(), k1);
  std::from_chars(d2.data(), d2.data() + d2.size(), k2);
  if (k1 >= k2)
    return semantic(dash_pos_, " After the common stem, expected first integer to be less than the second.");
  const bool widths_ok =
      d1.size() == d2.size() || (d1.size() < d2.size() && !(d1[0] == '0' && d1.size() > 1) && d2[0] != '0');
  if (!widths_ok) {
    semantic(dash_pos_, " Digits before and after the common stem do not match.");
    const std::string s1 = std::to_string(k1), s2 = std::to_string(k2);
    std::string line = "   Expected '" + stem + s1 + " - " + stem + s2 + "'";
    if (s1.size() < s2.size())
      line += " or '" + stem + std::string(s2.size() - s1.size(), '0') + s1 + " - " + stem + s2 + "'";
    return reason(line.substr(0, 75));
  }
  if (k2 - k1 > vz::statements::max_range_elements)
    return semantic(dash_pos_, " A range of elements may give at most " +
                                   std::to_string(vz::statements::max_range_elements) + " elements.");
  if (static_cast<std::int64_t>(tpstel_) + size_ + (k2 - k1) > 2'000'000'000)
    return semantic(dash_pos_, " Too many set elements.");
  if (!kxsdec::vzok) return;
  const std::size_t width = d1.size() == d2.size() ? d2.size() : 0;
  std::string name = stem;
  for (std::int64_t v = k1 + 1; v <= k2; ++v) {
    name.resize(stem.size());
    const std::string digits = std::to_string(v);
    if (digits.size() < width) name.append(width - digits.size(), '0');
    name += digits;
    add_element(name);
  }
}

void set_parser::close_list() {
  kxkvcom1::stszub(k_) = size_;
  if (dup1_ == 0) return;
  semantic(tk_.sttok, {});
  reason(" The same name (ignoring case) \"" + lit(dupname_) + "\" has been used for\\\\n  element numbers " +
         std::to_string(dup1_) + " and " + std::to_string(dup2_) + " in this set.");
}

void set_parser::finish() {
  using namespace kxkvcom1;
  if (!kxpflags::semchk || !kxsdec::vzok) return;
  if (sttp(k_) == "i") {
    const std::string_view es = stelst(k_).view();
    const bool ok = (es == "i" && (r_.szst == 'f' || r_.szst == 'i')) || (es == "f" && r_.szst == 'f') || es == "=";
    if (!ok) {
      semantic(tk_.sttok, " Intertemporal sets must have fixed elements or intertemporal elements.\\\\n  Fixed elements should be "
                          "specified as in case (1) of the reference\\\\n  given here. Intertemporal elements should be "
                          "specified as in case (5)\\\\n  of the reference given here.");
      vzmanref::manreftt("vzd2.3.1", "[See Section 3.1 of VZD-2.]", errmes_);
      return;
    }
  }
  if (r_.szcn > 0 && csow(r_.szcn))
    semantic(st_.cmchen, " Coefficient '" + lit(csnam(r_.szcn).trimmed()) +
                             "' cannot be used in the definition of\\\\n  an \"extra\" set since it is not in memory.");
  if (expression_) {
    finish_expression();
    if (!kxsdec::vzok) return;
  }
  numst = k_;
  if (stszub(numst) < 0) stszub(numst) = 0;
  // Listed elements have their records; so do the intertemporal elements named later, unless the
  // run has a preliminary pass, which names them.
  if (stelst(numst) == "f" || (stelst(numst) == "i" && !dxinc1::dopre)) {
    stadd(numst) = tpstel_ + 1;
    tpstel_ += stszub(numst);
  }
  r_.kxn = numst;
  if (deferred_) {
    // The elements of A - B are found once those of B are known.
    r_.stp = 'C';
    r_.iscn = r_.iecn = -100;
    stelst(numst) = "u";
  }
}

bool set_parser::run() {
  using namespace kxkvcom1;
  bool eof = false;
  bool tkproc = true;
  std::int32_t locstate = 1;
  for (;;) {
    if (tkproc) kxsnt2(true, tk_, st_, errmes_);
    tkproc = true;
    if (tk_.type == 'f') eof = true;
    if (tk_.type == 'e' || tk_.type == 'f') {
      if (state_ != 12 && state_ != 13 && state_ != 45) unexpected();
      return eof;
    }
    const bool word = tk_.type == 'n';
    switch (state_) {
      case 1:
        if (tk_.op("(") && !qualifier_closed_) {
          state_ = 22;
          continue;
        }
        if (tk_.type == 'o') {
          syntax(tk_.sttok, " " + lit(tk_.text()) + " is reserved as an operator. It cannot be used as a SET name.");
          vzmanref::manreftt("vzd2.4.2.1", "[See Section 4.2.1 of VZD-2.]", errmes_);
          return eof;
        }
        if (word || tk_.type == 'd') {
          set_name();
          state_ = 2;
          continue;
        }
        break;
      case 22:
        if (!word) break;
        explicit_qualifier_ = true;
        if (tk_.word("INTERTEMPORAL")) {
          sttp(k_) = "i";
        } else if (tk_.word("NON_INTERTEMPORAL")) {
          sttp(k_) = "n";
        } else {
          sttp(k_) = "u";
          semantic(tk_.sttok, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.");
        }
        state_ = 23;
        continue;
      case 23:
        if (!tk_.op(")")) break;
        qualifier_closed_ = true;
        state_ = 1;
        continue;
      case 2:
        if (maximum_ && !word) break;
        if (tk_.type == 'i') {
          if (label_) {
            syntax(tk_.sttok, " More than one lot of information given.  All but the first are ignored.");
          } else {
            label_ = true;
            stlb(k_) = tk_.text().substr(0, 80);
          }
          continue;
        }
        if (tk_.word("SIZE")) {
          if (!maximum_) r_.szst = 'f';
          state_ = 3;
          continue;
        }
        if (tk_.word("MAXIMUM")) {
          maximum_ = true;
          continue;
        }
        if (word) {
          state_ = 7;
          tkproc = false;
          continue;
        }
        if (tk_.op("(")) {
          if (sttp(k_) == "i") {
            xtoken t1, t2;
            kxssrp(errmes_);
            kxsnt2(true, t1, st_, errmes_);
            kxsnt2(true, t2, st_, errmes_);
            kxsrrp(errmes_);
            if (t2.op("[")) {
              maximum_ = false;
              state_ = 7;
              tkproc = false;
              continue;
            }
          }
          r_.szst = 'f';
          stelst(k_) = "f";
          size_ = 0;
          dash_ = false;
          state_ = 4;
          continue;
        }
        if (tk_.op("=")) {
          if (!after_equals()) return eof;
          continue;
        }
        break;
      case 3:
        if (tk_.type == 'd') {
          size_number();
          state_ = 7;
          continue;
        }
        if (tk_.type == 'r') {
          syntax(tk_.sttok, " Set sizes cannot contain a decimal point.");
          return eof;
        }
        if (word) {
          r_.szst = 'c';
          state_ = 8;
          tkproc = false;
          continue;
        }
        break;
      case 8:
        if (!word) break;
        size_coefficient();
        state_ = 20;
        continue;
      case 7: {
        const bool inter = sttp(k_) == "i";
        if (tk_.word("READ")) {
          if (inter) {
            syntax(tk_.sttok, " \"READ ELEMENTS\" is not allowed for intertemporal sets.");
            vzmanref::manreftt("vzd2.3.1", "[See Section 3.1 of VZD-2.]", errmes_);
            return eof;
          }
          stelst(k_) = "r";
          if (r_.szst != 'f') r_.szst = 'e';
          state_ = 12;
          continue;
        }
        if (tk_.word("SIZE") && maximum_) {
          r_.szst = 'c';
          state_ = 8;
          continue;
        }
        if (tk_.op(";") && !inter && !maximum_) {
          finish();
          return eof;
        }
        if (tk_.op("(") && inter) {
          first_pending_ = true;
          state_ = 31;
          continue;
        }
        break;
      }
      case 12: {
        bool syer = false;
        kxsxw(tk_, "ELEMENTS", syer, st_, errmes_);
        if (syer) return eof;
        state_ = 13;
        continue;
      }
      case 13: {
        bool done = false, syer = false, used = true;
        vz::ftext<20> lname;
        kxsloc('r', locstate, tk_, true, r_.elfn, r_.elhd, lname, done, syer, used, st_, errmes_);
        if (syer) return eof;
        if (done) state_ = 20;
        if (!used) tkproc = false;
        continue;
      }
      case 4: {
        const bool letters_op = tk_.type == 'o' && all_letters(tk_.text());
        if (size_ == 0 && tk_.op(")") && !dash_) {
          stszub(k_) = 0;
          state_ = 20;
          continue;
        }
        if (!(word || letters_op || tk_.type == 'd' || tk_.type == 'q')) break;
        if (tk_.type == 'q') syntax(tk_.sttok, " Quoted strings not allowed as set elements.");
        check_name("Set element", tk_.text(), tk_.sttok);
        if (dash_) {
          range(tk_.text());
          // A range is expanded once: the next range starts at its last element.
          dash_ = false;
        } else {
          add_element(tk_.text());
        }
        first_ = std::string(tk_.text());
        state_ = 5;
        continue;
      }
      case 5:
        if (tk_.op(",")) {
          dash_ = false;
          comma_ = true;
          state_ = 4;
          continue;
        }
        if (tk_.op("-")) {
          dash_ = true;
          dash_pos_ = tk_.sttok;
          state_ = 4;
          continue;
        }
        if (tk_.op(")")) {
          close_list();
          state_ = 20;
          continue;
        }
        break;
      case 31: {
        if (!word) break;
        std::string stem(tk_.text());
        if (stem.size() > 6) {
          syntax(tk_.sttok, " Intertemporal element stem names are restricted to 6 characters.");
          stem.resize(6);
        }
        if (first_pending_) {
          stem1_ = stem;
        } else if (!vz::equal_ignoring_case(vz::ftext<6>(stem1_).view(), vz::ftext<6>(stem).view())) {
          semantic(tk_.sttok, " Intertemporal elements stems are different.");
        }
        state_ = 32;
        continue;
      }
      case 32:
        if (!tk_.op("[")) break;
        int_seen_ = coef_seen_ = sign_given_ = false;
        sign_ = 1;
        part_cn_ = 0;
        part_in_ = 0;
        state_ = 33;
        continue;
      case 33:
        if (tk_.type == 'd' && !int_seen_) {
          std::int32_t v = 0;
          if (tk_.text().size() > 9) {
            syntax(tk_.sttok, " Set sizes are restricted to 9 characters.");
          } else {
            vzchti(tk_.text(), v, errmes_);
          }
          int_seen_ = true;
          part_in_ = sign_ * v;
          if (!coef_seen_) part_cn_ = 0;
          store_index();
          state_ = 34;
          continue;
        }
        if (tk_.op("-") && !sign_given_ && !coef_seen_) {
          sign_ = -1;
          sign_given_ = true;
          continue;
        }
        if (word && !coef_seen_ && !sign_given_) {
          index_coefficient();
          store_index();
          state_ = 34;
          continue;
        }
        break;
      case 34:
        if (tk_.op("]")) {
          state_ = 35;
          continue;
        }
        if ((tk_.op("+") || tk_.op("-")) && !int_seen_) {
          sign_ = tk_.op("+") ? 1 : -1;
          sign_given_ = true;
          state_ = 33;
          continue;
        }
        break;
      case 35:
        if (tk_.op("-") && first_pending_) {
          first_pending_ = false;
          state_ = 31;
          continue;
        }
        if (tk_.op(")")) {
          close_intertemporal();
          state_ = 20;
          continue;
        }
        break;
      case 41:
        if (tk_.type == 'q') {
          expression_ = true;
          add_singleton(1, 1);
          state_ = 52;
          continue;
        }
        if (!word) break;
        kxsmst(tk_.text(), tk_.sttok, nullptr, a_, st_, errmes_);
        if (next_is_expression_operator()) {
          expression_ = true;
          expression_set_checks(a_, false);
          add_term(a_, 1);
          state_ = 52;
          continue;
        }
        state_ = 42;
        continue;
      case 51:
        if (tk_.op("(")) {
          add_term(-1, 2);
          ++depth_;
          continue;
        }
        if (word) {
          std::int32_t b = 0;
          kxsmst(tk_.text(), tk_.sttok, nullptr, b, st_, errmes_);
          const bool end = next_is_end();
          if (b > 0) {
            const std::int32_t a = terms_.size() == 2 ? terms_[0] : 0;
            if (end && terms_.size() == 2 && terms_[1] == -6 && a > 0 && sttp(a) == "n" && sttp(b) == "n" &&
                stelst(a) != "u" && stelst(b) == "u") {
              deferred_ = true;
              r_.isin = a;
              r_.iein = b;
              expression_set_checks(b, true);
            } else {
              expression_set_checks(b, false);
            }
          }
          add_term(b, 4);
          state_ = end ? 20 : 52;
          continue;
        }
        if (tk_.type == 'q') {
          add_singleton(3, 3);
          state_ = next_is_end() ? 20 : 52;
          continue;
        }
        break;
      case 52:
        if (tk_.op(")")) {
          add_term(-2, 5);
          if (depth_ == 0)
            syntax(tk_.sttok, " Is no earlier matching \"(\"");
          else
            --depth_;
          if (next_is_end()) state_ = 20;
          continue;
        }
        if (tk_.op("+") || tk_.op("-") || tk_.op("\\") || tk_.word("UNION") || tk_.word("INTERSECT")) {
          add_term(tk_.op("+") ? -5 : tk_.op("-") ? -6 : tk_.op("\\") ? -7 : tk_.word("UNION") ? -3 : -4, 5);
          state_ = 51;
          continue;
        }
        break;
      case 42:
        if (tk_.word("x") || tk_.word("RANKED")) {
          const bool by_product = tk_.word("x");
          if (kxpflags::semchk && a_ > 0) {
            if (!by_product && stelst(a_) == "u")
              semantic(tk_.sttok, " Sets in set union/intersect/prod/complement/ranked  \\\\n    statements must have element "
                                  "names.\\\\n   But the earlier set \"" + lit(stnam(a_).trimmed()) + "\" has unknown elements.");
            intertemporal_operand(a_);
            if (explicit_qualifier_ && sttp(k_) == "i")
              semantic(tk_.sttok, " The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET\\\\n   "
                                  "union/interesct/prod/complement/ranked statements.");
          }
          state_ = by_product ? 43 : 44;
          continue;
        }
        if (tk_.op(";")) {
          equality();
          finish();
          return eof;
        }
        break;
      case 43: {
        if (!word) break;
        std::int32_t b = 0;
        kxsmst(tk_.text(), tk_.sttok, nullptr, b, st_, errmes_);
        if (kxpflags::semchk && b > 0) intertemporal_operand(b);
        product(b);
        state_ = 20;
        continue;
      }
      case 44:
        if (!(tk_.word("UP") || tk_.word("DOWN"))) break;
        ranked_down_ = tk_.word("DOWN");
        state_ = 45;
        continue;
      case 45: {
        bool syer = false;
        kxsxw(tk_, "BY", syer, st_, errmes_);
        if (syer) return eof;
        state_ = 46;
        continue;
      }
      case 46:
        if (!word) break;
        ranked(tk_.sttok);
        state_ = 20;
        continue;
      case 20:
        if (!tk_.op(";")) break;
        if (depth_ > 0) syntax(tk_.sttok, " Bracket mismatch problem in set expression.");
        finish();
        return eof;
      default:
        vz::statements::stop_and_abandon("KXSST", "E-Unexpected state", termination::prog_err_id, errmes_);
    }
    unexpected();
    return eof;
  }
}

}  // namespace

void kxsst(bool& eof, std::int32_t& tpstel, set_result& r, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSST");
  using namespace kxkvcom1;
  const std::int32_t k = numst + 1;
  r = set_result{};
  eof = false;
  stnam(k).clear();
  stadd(k) = 0;
  stszub(k) = 0;
  stelst(k) = "u";
  stlb(k).clear();
  sttp(k) = "n";
  if (numst >= kvbas1::dimntermssetexp) {
    vz_output::vz_to_out('t', 0, "NUMST=", m_str::str_from_int(numst), ", DimNTermsSetExp=",
                         m_str::str_from_int(kvbas1::dimntermssetexp));
    vz::statements::stop_and_abandon("KXSST", "E-DimNTermsSetExp is too small", termination::prog_err_id, errmes);
  }
  if (numst >= kvbas1::dimnumsetsingleton)
    vz::statements::stop_and_abandon("KXSST", "E-DimNumSetSingleton is too small", termination::prog_err_id, errmes);
  kvbas1::ntermssetexp(k) = 0;
  kvbas1::numsetsingleton(k) = 0;
  const std::int32_t st0 = numst, ss0 = numss, ig0 = numig;
  set_parser p(tpstel, r, st, errmes);
  eof = p.run();
  // A statement in error leaves the tables as they were, the implied subsets of its definition
  // included.
  if (!kxsdec::vzok) {
    numst = st0;
    numss = ss0;
    numig = ig0;
  }
}
