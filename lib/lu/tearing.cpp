#include "lu/tearing.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "command/stmt_values.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/lhs_column_names.hpp"
#include "lu/support_errors.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"

namespace {

using i32 = std::int32_t;
namespace k = kxkvcom1;

constexpr std::string_view routine = "KVTearCVE";

i32& at(std::vector<i32>& v, i32 n) { return v[static_cast<std::size_t>(n - 1)]; }

// A tear case: its tear set and the condensed variables that link blocks besides those the
// Auxiliary Table file marks ("qelm61-reg" has a rule of its own).
struct tear_case {
  std::string_view name, tearset;
  std::array<std::string_view, 3> linking;
  bool marked;  // the marks of the Auxiliary Table file count
};
constexpr std::array<tear_case, 5> cases{{
    {"alltime", "alltime", {}, true},
    {"time-mh", "time", {"p1cap", "x1cap"}, true},
    {"alltime-mh", "alltime", {"p1cap", "x1cap"}, true},
    {"13s-int", "time0_Tplus1", {"totlux", "q", "xifrisch"}, true},
    {"qelm61-reg", "REG", {}, false},
}};

bool condensed(i32 v) { return k::vcstat(v) == "c"; }

// Whether set lies within the tear set (equal, or a declared subset through a chain).
bool within(i32 set, i32 tearset, vz::errmes_t& errmes) {
  bool answer = false;
  i32 level = 0;
  vz::farray<i32> chain{vz::fdim(60)};
  kxsmis(set, tearset, true, k::mmnss, k::numss, k::ssltsn, k::ssbgsn, answer, level, 60,
         "DSSDECN local to KVTearCVE", 0, chain, errmes);
  return answer;
}

std::string quoted_set(i32 s) { return std::to_string(s) + " \"" + std::string(k::stnam(s).trimmed()) + "\""; }

// The position (1 ..) of the element name among the elements of set s, or 0.
i32 element_position(std::string_view name, i32 s, vz::errmes_t& errmes) {
  bool found = false;
  i32 pos = 0;
  gicfd(name, dxinc3::mmel, dxinc3::stel, k::stadd(s), k::ssz(s), found, pos, errmes);
  return found ? pos - k::stadd(s) + 1 : 0;
}

void tear(vz::errmes_t& errmes) {
  // 1. The case.
  bool found = false;
  vz::ftext<512> word;
  i32 ival = 0;
  float rval = 0.0F;
  cmpsc("tear-case =", 'c', 3, found, word, ival, rval, errmes);
  if (!found) return lu_support::error_exit(routine, "E-Expect \"tear-case = <TearCase> ;\" in Command file", termination::user_err_id, errmes);
  const i32 t = dxinc1::totrow, nnz = kvmnz::eqnz;
  tearing_result r;
  r.totrow = t;
  r.nnz = nnz;
  for (auto* v : {&r.cvcperm, &r.cvcinverseperm, &r.ceqperm, &r.ceqinverseperm}) v->assign(static_cast<std::size_t>(t), 0);
  std::vector<char> linking(static_cast<std::size_t>(std::max(k::numvc, 1)), 'n');
  for (i32 v = 1; v <= k::numvc; ++v) linking[static_cast<std::size_t>(v - 1)] = k::vchasios(v).at(1);
  // 3. The case of the statement, its letter case as written.
  const tear_case* c = nullptr;
  for (const auto& tc : cases)
    if (vz::trim_right(word.view()) == tc.name) c = &tc;
  if (c == nullptr) return lu_support::error_exit(routine, "E-Unexpected Tear-Case: " + word.str(), termination::user_err_id, errmes);
  for (i32 v = 1; v <= k::numvc; ++v)
    if (condensed(v))
      for (std::string_view n : c->linking)
        if (!n.empty() && k::vcnam(v) == n) linking[static_cast<std::size_t>(v - 1)] = 'y';
  // 4. The tear set.
  i32 tearset = 0;
  gicfd(c->tearset, k::numst, k::stnam, 1, k::numst, found, tearset, errmes);
  if (vz::is_error(errmes)) return termination::error_stop(routine, errmes.view(), termination::user_err_id);
  // The case is the user's choice, and its set need not be one of this model's.
  if (!found) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The tear case \"", c->name, "\" (tear-case = ", c->name, " ;) tears on the set \"",
                         c->tearset, "\",\\\\n    which this model does not have.");
    return lu_support::error_exit(routine, "E-Tear-Case " + std::string(c->name) + ": no set " + std::string(c->tearset),
                                  termination::user_err_id, errmes);
  }
  // 5. The rule of "qelm61-reg".
  if (!c->marked) {
    i32 qxs = 0;
    gicfd("qxs", k::mmnvc, k::vcnam, 1, k::numvc, found, qxs, errmes);
    if (vz::is_error(errmes)) return termination::error_stop(routine, errmes.view(), termination::user_err_id);
    if (!found) qxs = 0;
    std::fill(linking.begin(), linking.end(), 'n');
    static constexpr std::array<std::string_view, 12> names{"kb",   "qcgds", "rore",  "pcgds",  "pm",     "psave",
                                                            "qsave", "pfactor", "EV", "vxwfob", "viwcif", "vxwreg"};
    for (i32 v = 1; v <= k::numvc; ++v) {
      if (!condensed(v)) continue;
      const i32 n = k::vcnind(v), first = k::vcstnp(v);
      bool mark = n >= 2 && k::vcstn(first + n - 1) == tearset && k::vcstn(first + n - 2) == tearset;
      for (std::string_view nm : names) mark = mark || k::vcnam(v) == nm;
      if ((k::vcnam(v) == "qim" || k::vcnam(v) == "pim") && qxs > 0 && k::vcstat(qxs) == "b") mark = true;
      if (mark) linking[static_cast<std::size_t>(v - 1)] = 'y';
    }
  }
  // 6. Variables: in the blocks, or in the border.
  const i32 ncvc = dxinc1::numcvc;
  std::vector<char> ivctype(static_cast<std::size_t>(std::max(ncvc, 1)), 'i');
  std::vector<i32> cvctearset(static_cast<std::size_t>(std::max(ncvc, 1)), 0);
  i32 kcvc = 0;
  for (i32 v = 1; v <= k::numvc; ++v) {
    if (!condensed(v)) continue;
    ++kcvc;
    const bool marked = linking[static_cast<std::size_t>(v - 1)] == 'y';
    char& type = ivctype[static_cast<std::size_t>(kcvc - 1)];
    type = marked ? 'i' : 'I';
    if (k::vcnind(v) <= 0) {
      type = 'i';
      continue;
    }
    const i32 last = k::vcstn(k::vcstnp(v) + k::vcnind(v) - 1);
    if (within(last, tearset, errmes)) {
      at(cvctearset, kcvc) = last;
      continue;
    }
    type = 'i';
    if (marked) {
      vz_output::vz_to_out('t', 0, "LastSetNo=", quoted_set(last), ", TearSetNo=", quoted_set(tearset));
      vz_output::vz_to_out('t', 0, "Variable is \"", k::vcnam(v).trimmed(), "\"");
      return lu_support::error_exit(routine, "E-Last set argument not subset of TearSet [cvc]", termination::prog_err_id, errmes);
    }
  }
  // 7. Equation blocks.
  std::vector<i32> ceqtearset(static_cast<std::size_t>(std::max(k::numceq, 1)), 0);
  i32 kceq = 0;
  for (i32 b = 1; b <= k::numeq; ++b) {
    if (!(k::eqstat(b) == "c")) continue;
    ++kceq;
    if (k::eqnind(b) == 0) {
      vz_output::vz_to_out('t', 0, "Prob finding tear set for eq block \"", k::eqnam(b).trimmed(), "\"");
      continue;
    }
    const i32 last = k::eqstn(k::eqstnp(b) + k::eqnind(b) - 1);
    if (within(last, tearset, errmes)) {
      at(ceqtearset, kceq) = last;
    } else {
      vz_output::vz_to_out('t', 0, "LastSetNo=", quoted_set(last), ", TearSetNo=", quoted_set(tearset));
      vz_output::vz_to_out('t', 0, "Tear set not last in Eq block is \"", k::eqnam(b).trimmed(), "\"");
      errmes = "W-Last set argument not subset of TearSet [ceq]";
    }
  }
  // 8. The columns of the diagonal blocks, block by block.
  const i32 nb = k::ssz(tearset);
  r.numtearblocks = nb;
  r.numcolteargroup.assign(static_cast<std::size_t>(nb), 0);
  r.numeqteargroup.assign(static_cast<std::size_t>(nb), 0);
  r.colpointer.assign(static_cast<std::size_t>(nb) + 1, 1);
  r.eqpointer.assign(static_cast<std::size_t>(nb) + 1, 1);
  // A column or row outside the system stops the tearing before it is used.
  auto check_index = [&](i32 n, std::string_view what) {
    if (n >= 1 && n <= t) return true;
    lu_support::error_exit(routine, "E-" + std::string(what) + " outside the LHS in tearing: " + std::to_string(n), termination::prog_err_id,
               errmes);
    return false;
  };
  i32 newcolpos = 0, numcolskip = 0;
  // Places the LHS column of component kcomp (after numcolskip components) next; an exogenous
  // component takes no place.
  auto place_column = [&](i32 kcomp) {
    const i32 col = dxinc5::lhsmap(numcolskip + kcomp);
    if (col <= 0) return true;
    if (!check_index(col, "Column")) return false;
    ++newcolpos;
    if (newcolpos > t || at(r.cvcperm, col) != 0 || at(r.cvcinverseperm, newcolpos) != 0) {
      vz_output::vz_to_out('t', 0, "lhsmap(ThisColNo)=", m_str::str_from_int(col), ", NewColPos=",
                           m_str::str_from_int(newcolpos));
      vz_output::vz_to_out('t', 0, "CVCPerm(lhsmap(ThisColNo))=", m_str::str_from_int(at(r.cvcperm, col)));
      lu_support::error_exit(routine, "CVCPerm is not a permutation", termination::prog_err_id, errmes);
      return false;
    }
    at(r.cvcperm, col) = newcolpos;
    at(r.cvcinverseperm, newcolpos) = col;
    return true;
  };
  for (i32 e = 1; e <= nb; ++e) {
    numcolskip = 0;
    const std::string_view element = dxinc3::stel(k::stadd(tearset) + e - 1).view();
    for (i32 kc = 1; kc <= ncvc; ++kc) {
      if (ivctype[static_cast<std::size_t>(kc - 1)] == 'I') {
        const i32 s = at(cvctearset, kc);
        const i32 elpos = element_position(element, s, errmes);
        const i32 m = elpos > 0 && k::ssz(s) > 0 ? dxinc1::cvcncp(kc) / k::ssz(s) : 0;
        for (i32 kcomp = (elpos - 1) * m + 1; m > 0 && kcomp <= elpos * m; ++kcomp) {
          const i32 before = newcolpos;
          if (!place_column(kcomp)) return;
          at(r.numcolteargroup, e) += newcolpos - before;
        }
      }
      numcolskip += dxinc1::cvcncp(kc);
    }
    at(r.colpointer, e + 1) = at(r.colpointer, e) + at(r.numcolteargroup, e);
  }
  // 9. The border.
  numcolskip = 0;
  for (i32 kc = 1; kc <= ncvc; ++kc) {
    if (ivctype[static_cast<std::size_t>(kc - 1)] != 'I')
      for (i32 kcomp = 1; kcomp <= dxinc1::cvcncp(kc); ++kcomp)
        if (!place_column(kcomp)) return;
    numcolskip += dxinc1::cvcncp(kc);
  }
  const i32 border = t - at(r.colpointer, nb + 1) + 1;
  vz_output::vz_to_out('t', 0, "Number of cols in RH border is ", m_str::str_from_int(border));
  if (numcolskip != dxinc1::totcol || newcolpos != t) {
    vz_output::vz_to_out('t', 0, "NumColSkip=", m_str::str_from_int(numcolskip), ", NewColPos=",
                         m_str::str_from_int(newcolpos));
    vz_output::vz_to_out('t', 0, "TOTCOL=", m_str::str_from_int(dxinc1::totcol), ", TOTROW=", m_str::str_from_int(t));
    return lu_support::error_exit(routine, "E-NumColSkip/newColPos problem [2]", termination::prog_err_id, errmes);
  }
  // 10. The rows of each block; blocks without the tear set join the last one.
  i32 newrowpos = 0, numrowskip = 0;
  for (i32 e = 1; e <= nb; ++e) {
    numrowskip = 0;
    const std::string_view element = dxinc3::stel(k::stadd(tearset) + e - 1).view();
    kceq = 0;
    for (i32 b = 1; b <= k::numeq; ++b) {
      if (!(k::eqstat(b) == "c")) continue;
      ++kceq;
      const i32 s = at(ceqtearset, kceq);
      i32 first = 0, count = 0;
      if (s > 0) {
        const i32 elpos = element_position(element, s, errmes);
        if (elpos > 0 && k::ssz(s) > 0) {
          count = k::neq(b) / k::ssz(s);
          first = (elpos - 1) * count + 1;
        }
      } else if (e == nb) {
        first = 1;
        count = k::neq(b);
      }
      for (i32 eqno = first; eqno < first + count; ++eqno) {
        const i32 row = numrowskip + eqno;
        if (!check_index(row, "Row")) return;
        ++newrowpos;
        ++at(r.numeqteargroup, e);
        if (newrowpos > t || at(r.ceqperm, row) != 0 || at(r.ceqinverseperm, newrowpos) != 0) {
          vz_output::vz_to_out('t', 0, "ThisRowNo=", m_str::str_from_int(row), ", NewRowPos=",
                               m_str::str_from_int(newrowpos));
          vz_output::vz_to_out('t', 0, "EqNo=", m_str::str_from_int(eqno), ", NumRowSkip=",
                               m_str::str_from_int(numrowskip));
          vz_output::vz_to_out('t', 0, "CEQPerm(ThisRowNo)=", m_str::str_from_int(at(r.ceqperm, row)));
          return lu_support::error_exit(routine, "E-CEQPerm is not a permutation", termination::prog_err_id, errmes);
        }
        at(r.ceqperm, row) = newrowpos;
        at(r.ceqinverseperm, newrowpos) = row;
      }
      numrowskip += k::neq(b);
    }
    at(r.eqpointer, e + 1) = at(r.eqpointer, e) + at(r.numeqteargroup, e);
  }
  if (numrowskip != t || newrowpos != t) {
    vz_output::vz_to_out('t', 0, "NumRowSkip=", m_str::str_from_int(numrowskip), ", NewRowPos=",
                         m_str::str_from_int(newrowpos));
    vz_output::vz_to_out('t', 0, "TOTROW=", m_str::str_from_int(t));
    return lu_support::error_exit(routine, "E-NumRowSkip/NewRowPos problem", termination::prog_err_id, errmes);
  }
  // 11. The block sizes.
  vz_output::vz_to_out('t', 0, "\\\\n Sizes of ", m_str::str_from_int(nb), " diagonal blocks are as follows: ===========");
  for (i32 e = 1; e <= nb; ++e)
    vz_output::vz_to_out('t', 0, "   ", m_str::str_from_int(at(r.numeqteargroup, e)), " by ",
                         m_str::str_from_int(at(r.numcolteargroup, e)));
  vz_output::vz_to_out_1('t', 0, " End of diagonal block sizes ==============");
  vz_output::vz_to_out('t', 0, "LHS Matrix is of size ", m_str::str_from_int(t), " by ", m_str::str_from_int(t), ".");
  vz_output::vz_to_out('t', 0, "Last column number in diag blocks is ", m_str::str_from_int(at(r.colpointer, nb + 1) - 1),
                       ".");
  vz_output::vz_to_out('t', 0, "NETCUT (number of cols in RH border) is ", m_str::str_from_int(border));
  // 12. Every entry in its row's block or in the border.
  r.eqrowcopy.assign(static_cast<std::size_t>(nnz), 0);
  r.eqcolcopy.assign(static_cast<std::size_t>(nnz), 0);
  r.eqcoefcopy.assign(static_cast<std::size_t>(nnz), 0.0F);
  bool broken = false;
  for (i32 q = 1; q <= nnz; ++q) {
    const i32 row = kvmnz::eqrow(q), col = kvmnz::eqcol(q);
    if (!check_index(row, "Row") || !check_index(col, "Column")) return;
    at(r.eqrowcopy, q) = at(r.ceqperm, row);
    at(r.eqcolcopy, q) = at(r.cvcperm, col);
    r.eqcoefcopy[static_cast<std::size_t>(q - 1)] = kvmnz::eqcoef(q);
    i32 rowblock = 1, colblock = 1;
    while (rowblock < nb && !(at(r.eqrowcopy, q) < at(r.eqpointer, rowblock + 1))) ++rowblock;
    while (colblock <= nb && !(at(r.eqcolcopy, q) < at(r.colpointer, colblock + 1))) ++colblock;
    if (colblock > nb || colblock == rowblock) continue;
    vz::ftext<64> rtext, ctext;
    i32 lr = 0, lc = 0;
    vzeqn1(row, rtext, lr, errmes);
    kvlhscoldesc(col, ctext, lc, errmes);
    vz_output::vz_to_out('t', 0, "Entry ", rtext.trimmed(), " ", ctext.trimmed(), " has EqBlock ",
                         m_str::str_from_int(rowblock), ", ColBlock ", m_str::str_from_int(colblock));
    vz_output::vz_to_out('t', 0, "EqRowCopy=", m_str::str_from_int(at(r.eqrowcopy, q)), ", EqColCopy=",
                         m_str::str_from_int(at(r.eqcolcopy, q)));
    broken = true;
  }
  // The model's matrix and the case the user chose decide it: a user error.
  if (broken) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The tear case \"", c->name, "\" (tear-case = ", c->name,
                         " ;) does not put this model's matrix\\\\n    into bordered block-diagonal form: the entries above lie "
                         "outside their blocks and the border.");
    return lu_support::error_exit(routine, "E-Tear-Case " + std::string(c->name) + ": not bordered block-diagonal form",
                                  termination::user_err_id, errmes);
  }
  // 13. The files.
  kvtearout(r, errmes);
}

}  // namespace

void kvtearcve(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTearCVE");
  try {
    tear(errmes);
  } catch (const std::bad_alloc&) {
    errmes = "E-Allocation of the tearing's work arrays failed";
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id);
  }
}
