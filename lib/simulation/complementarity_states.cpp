#include "simulation/complementarity_states.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/cplog9.hpp"
#include "headerarray/ha_general.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace kvcps1_state {
void reset() { nstch = 0; }
}  // namespace kvcps1_state

namespace {

using vz_output::say;

constexpr double sp(float x) { return static_cast<double>(x); }

std::string real_text(double x) { return std::string(m_str::str_from_re(static_cast<float>(x)).view()); }

}  // namespace

namespace vz::cp {

std::int32_t classify(char kind, double cv, double lower, double upper) {
  if (kind == 'L') return cv < lower ? 1 : 2;
  if (kind == 'U') return cv <= upper ? 2 : 3;
  if (cv < lower) return 1;
  return cv <= upper ? 2 : 3;
}

accuracy state_accuracy(std::int32_t state, float rc1, float re1, float lower, float upper, float bactol,
                        float eactol) {
  accuracy a;
  if (state == 1) {
    a.difference = std::fabs(rc1 - lower);
    a.accurate = bactol >= a.difference;
  } else if (state == 2) {
    a.difference = std::fabs(re1);
    a.accurate = a.difference <= eactol;
  } else {
    a.difference = std::fabs(rc1 - upper);
    a.accurate = bactol >= a.difference;
  }
  return a;
}

double change_fraction(std::int32_t before, std::int32_t after, double cvpre, double cvpst, double lb, double ub,
                       double la, double ua, vz::errmes_t& errmes) {
  const char* me = "KVCPS1";
  double p = 0.0, q = 0.0;
  if (after == 1) {
    p = cvpre - lb;
    q = p - (cvpst - la);
    if (q == 0.0) return termination::stop(me, "E-Division by zero 1", termination::prog_err_id, errmes), 1.0;
    return p / q;
  }
  if (after == 3) {
    p = -(cvpre - ub);
    q = (cvpst - ua) + p;
    if (q == 0.0) return termination::stop(me, "E-Division by zero 3", termination::prog_err_id, errmes), 1.0;
    return p / q;
  }
  if (before == 1) {
    p = -(cvpre - lb);
    q = (cvpst - la) + p;
  } else {
    p = cvpre - ub;
    q = p - (cvpst - ua);
  }
  if (q == 0.0) return termination::stop(me, "E-Division by zero 2", termination::prog_err_id, errmes), 1.0;
  const double stfra0 = p / q;
  const double stfrac = stfra0 * sp(1.00001F);
  // A plain fraction of 0 or less (the data put the component on the crossing at the start of the
  // step, or past it) leaves no room to land past the crossing.
  if (!(static_cast<float>(stfra0) < static_cast<float>(stfrac))) {
    say(" The change into state 2 comes at a fraction " + real_text(stfra0) + " of the step.");
    termination::stop(me, "E-STFRA0 problem", termination::user_err_id, errmes);
  }
  return stfrac;
}

bool below_lower(float value, float lower, float bactol) {
  const float limit = lower > 0.0F ? lower * (1.0F - bactol) : lower < 0.0F ? lower * (1.0F + bactol) : -bactol;
  return limit > value;
}

bool above_upper(float value, float upper, float bactol) {
  const float limit = upper > 0.0F ? upper * (1.0F + bactol) : upper < 0.0F ? upper * (1.0F - bactol) : bactol;
  return value > limit;
}

}  // namespace vz::cp

namespace {

// "acc": the closure of the accurate run, component by component. One of the complementarity's
// variables is fixed and shocked to the value the component's state requires; the dummy becomes
// endogenous. Shocks are inserted into the list in column order.
class accurate_closure {
 public:
  accurate_closure(const vz::cp::complementarity& c, vz::cp::closure_tables& t, vz::errmes_t& errmes)
      : c_(c), t_(t), errmes_(errmes) {}

  bool prepare() {
    for (std::int32_t i = 1; i <= cvcncp(t_.cpdcvn); ++i)
      if (shenv(colbfc(t_.cpdcvn) + i) == 'y')
        return fail("E-Dummy variable was shocked in approx sim", termination::prog_err_id);
    pos_ = {{{t_.cpvcvn, first_shock(t_.cpvcvn)},
             {t_.cpecvn, first_shock(t_.cpecvn)},
             {t_.ldcvn, t_.ldcvn > 0 ? first_shock(t_.ldcvn) : 0},
             {t_.udcvn, t_.udcvn > 0 ? first_shock(t_.udcvn) : 0}}};
    return true;
  }

  // Component cmpno reached state `after`; rc1pre, re1pre the values before, Lb/Ub before, La/Ua after.
  bool component(std::int32_t cmpno, std::int32_t after, float rc1pre, float re1pre, float lb, float ub, float la,
                 float ua) {
    const std::int32_t dpos = colbfc(t_.cpdcvn) + cmpno;
    const std::int32_t vpos = colbfc(t_.cpvcvn) + t_.cmpwk1[static_cast<std::size_t>(cmpno - 1)];
    const std::int32_t epos = colbfc(t_.cpecvn) + cmpno;
    if (xnenv(dpos) != 'x')
      return fail(std::string("E-Unexpected DPOS value ") + xnenv(dpos), termination::prog_err_id);
    if (xnenv(vpos) != 'n' || xnenv(epos) != 'n')
      return fail(std::string("E-Unexpected VPOS/EPOS value ") + xnenv(vpos) + " " + xnenv(epos),
                  termination::prog_err_id);
    xnenv(dpos) = 'n';
    --t_.excmp[idx(t_.cpdcvn)];
    ++t_.endcmp[idx(t_.cpdcvn)];
    const std::int32_t ldpos = t_.ldcvn > 0 ? colbfc(t_.ldcvn) + cmpno : 0;
    const std::int32_t udpos = t_.udcvn > 0 ? colbfc(t_.udcvn) + cmpno : 0;
    if (ldpos > 0 && shenv(ldpos) == 'y')
      return fail("E-Expect no shock in approx run to lower-bound-diff", termination::user_err_id);
    if (udpos > 0 && shenv(udpos) == 'y')
      return fail("E-Expect no shock in approx run to upper-bound-diff", termination::user_err_id);
    if (after == 2) {
      float s = 0.0F;
      if (!percentage_shock(c_.eltp, re1pre, c_.epst, true, s)) return false;
      return fix(1, epos, s);
    }
    const bool lower = after == 1;
    const bool levels_bound = lower ? (t_.lblevv && t_.lbcvn > 0 && xnenv(colbfc(t_.lbcvn) + cmpno) == 'n')
                                    : (t_.ublevv && t_.ubcvn > 0 && xnenv(colbfc(t_.ubcvn) + cmpno) == 'n');
    if (levels_bound) return lower ? fix(2, ldpos, lb - rc1pre) : fix(3, udpos, ub - rc1pre);
    float s = 0.0F;
    if (!percentage_shock(c_.vltp, rc1pre, lower ? la : ua, false, s)) return false;
    return fix(0, vpos, s);
  }

 private:
  static std::size_t idx(std::int32_t v) { return static_cast<std::size_t>(v - 1); }
  std::int32_t colbfc(std::int32_t v) const { return t_.colbfc[idx(v)]; }
  std::int32_t cvcncp(std::int32_t v) const { return t_.cvcncp[idx(v)]; }
  char& xnenv(std::int32_t col) { return t_.xnenv[idx(col)]; }
  char& shenv(std::int32_t col) { return t_.shenv[idx(col)]; }
  std::int32_t first_shock(std::int32_t v) const {
    return 1 + static_cast<std::int32_t>(std::count(t_.shenv.begin(), t_.shenv.begin() + colbfc(v), 'y'));
  }
  bool fail(const std::string& message, std::int32_t code) {
    termination::stop("KVCPS1", message, code, errmes_);
    return false;
  }
  // The shock taking the value `from` to `to`: their difference, or for a percentage-change
  // variable the percentage (from 0 to anything else cannot be).
  bool percentage_shock(char type, float from, float to, bool expression, float& s) {
    if (type != 'p') {
      s = expression ? to - from : static_cast<float>(static_cast<double>(to) - static_cast<double>(from));
      return true;
    }
    if (from == to) {
      s = 0.0F;
    } else if (to == 0.0F) {
      s = -100.0F;
    } else if (from != 0.0F) {
      const double diff = expression ? static_cast<double>(to - from) : static_cast<double>(to) - from;
      s = static_cast<float>(100.0 * diff / static_cast<double>(from));
    } else {
      return fail(expression ? "E-Division by zero getting Comp Exp shock" : "E-Division by zero getting Comp Var shock",
                  termination::user_err_id);
    }
    return true;
  }
  // Fixes column col of the variable in place `which` (0 variable, 1 expression, 2, 3 the bound
  // differences) and inserts its shock.
  bool fix(std::size_t which, std::int32_t col, float s) {
    const std::int32_t v = pos_[which].first;
    std::int32_t& p = pos_[which].second;
    std::int32_t& n = *t_.tshock;
    if (p < 1 || p > n + 1 || static_cast<std::size_t>(n) >= t_.shock.size())
      return fail("E-No room for the shocks of the accurate run", termination::prog_err_id);
    xnenv(col) = 'x';
    shenv(col) = 'y';
    ++t_.excmp[idx(v)];
    --t_.endcmp[idx(v)];
    ++t_.shcomp[idx(v)];
    std::copy_backward(t_.shock.begin() + (p - 1), t_.shock.begin() + n, t_.shock.begin() + n + 1);
    t_.shock[static_cast<std::size_t>(p - 1)] = s;
    ++n;
    for (std::size_t k = 0; k < pos_.size(); ++k)
      if (k == which || (pos_[k].second != 0 && pos_[k].first > v)) ++pos_[k].second;
    return true;
  }

  const vz::cp::complementarity& c_;
  vz::cp::closure_tables& t_;
  vz::errmes_t& errmes_;
  std::array<std::pair<std::int32_t, std::int32_t>, 4> pos_{};  // variable, next shock position
};

// The summary of the state transitions (tot by state after).
void summary(char kind, const vz::cp::state_table& st) {
  auto n = [&](int i, int j) { return std::to_string(st[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]); };
  std::array<std::int32_t, 3> tot{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) tot[j] += st[i][j];
  auto t = [&](int j) { return std::to_string(tot[static_cast<std::size_t>(j - 1)]); };
  const bool change_l = st[0][1] + st[1][0] > 0, change_u = st[1][2] + st[2][1] > 0;
  const bool change_b = change_l || change_u || st[0][2] + st[2][0] > 0;
  if (kind == 'L' || kind == 'U') {
    const int a = kind == 'L' ? 1 : 2, b = a + 1;
    const std::string pair = std::to_string(a) + " and " + std::to_string(b);
    if (kind == 'L' ? change_l : change_u) {
      say("  [Are " + n(a, b) + " changing from state " + std::to_string(a) + " to state " + std::to_string(b) +
          ", and\\\\n       " + n(b, a) + " changing from state " + std::to_string(b) + " to state " +
          std::to_string(a) + ".]");
      say("  [Are " + n(a, a) + " remaining unchanged in state " + std::to_string(a) + ", and\\\\n       " + n(b, b) +
          " remaining unchanged in state " + std::to_string(b) + ".]");
      say("  [Total numbers in post-sim states " + pair + " are\\\\n    " + t(a) + " and " + t(b) + " respectively.]");
    } else {
      say("  [Are no state changes.]");
      say("  [Total numbers in pre- and post-sim states " + pair + " are\\\\n    " + t(a) + " and " + t(b) +
          " respectively.]");
    }
    return;
  }
  if (change_b) {
    for (int i = 1; i <= 3; ++i) {
      const int j1 = i == 1 ? 2 : 1, j2 = i == 3 ? 2 : 3;
      say("  [Are " + n(i, j1) + " changing from state " + std::to_string(i) + " to state " + std::to_string(j1) +
          ", and\\\\n       " + n(i, j2) + " changing from state " + std::to_string(i) + " to state " +
          std::to_string(j2) + ".]");
    }
    say("  [Numbers remaining unchanged in states 1,2 and 3 are\\\\n    " + n(1, 1) + ", " + n(2, 2) + " and " + n(3, 3) +
        " respectively.]");
    say("  [Total numbers in post-sim states 1,2 and 3 are\\\\n    " + t(1) + ", " + t(2) + " and " + t(3) +
        " respectively.]");
  } else {
    say("  [Are no state changes.]");
    say("  [Total numbers in pre- and post-sim states 1,2 and 3 are\\\\n    " + t(1) + ", " + t(2) + " and " + t(3) +
        " respectively.]");
  }
}

}  // namespace

void kvcps1(std::string_view action, const vz::cp::complementarity& c, std::int32_t ncomp,
            const vz::cp::component_values& v, std::int32_t kstep, vz::cp::state_table& states,
            vz::errmes_t& errmes, vz::cp::run_point_tables* rp) {
  VZ_ROUTINE("KVCPS1");
  const char* me = "KVCPS1";
  const bool end_step = action == "end-step", report = action == "rep-states";
  const bool acc = action == "acc", end_subint = action == "end-subint", end_run = action == "end";
  if (!end_step && !report && !acc && !end_subint && !end_run) {
    termination::stop(me, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  const bool blocks_b = c.kind == 'B';
  const std::int64_t nblocks = blocks_b ? 10 : 8;
  if (acc || end_subint || end_run) {
    // The tables these run points write are checked against what they will take.
    const bool room = rp != nullptr && (!acc || rp->closure != nullptr) &&
                      (end_run || static_cast<std::int64_t>(rp->cpcst.size()) >= rp->cstsk + ncomp) &&
                      (!end_run || static_cast<std::int64_t>(rp->starr.size()) >= nblocks * ncomp);
    if (!room) {
      termination::stop(me, "E-Complementarity tables too small", termination::prog_err_id, errmes);
      return;
    }
    if (c.cpno == 1 && (end_subint || end_run) && rp->cpacpr != nullptr) *rp->cpacpr = false;
  }
  std::optional<accurate_closure> closure;
  if (acc) {
    closure.emplace(c, *rp->closure, errmes);
    if (!closure->prepare()) return;
  }
  if (c.cpno == 1) {
    kvcps1_state::nstch = 0;
    if (end_step) {
      if (cplog2::cprdos)
        cplog3::cprds2 = false;
      else
        cpdbl1::cpslfr = 1.0;
    }
  }
  const bool exact = kvdebg::debg(186) != 0;
  const float bactol = exact ? 0.0F : c.bactol, eactol = exact ? 0.0F : c.eactol;
  for (auto& row : states) row.fill(0);
  const std::string name(vz::trim_right(c.name));
  auto at = [](std::span<const double> a, std::int32_t i) { return a[static_cast<std::size_t>(i - 1)]; };
  for (std::int32_t cmpno = 1; cmpno <= ncomp; ++cmpno) {
    const std::string args =
        c.argument_text.size() >= static_cast<std::size_t>(cmpno) ? c.argument_text[static_cast<std::size_t>(cmpno - 1)]
                                                                   : std::string();
    const float rc1pre = static_cast<float>(at(v.c1pre, cmpno)), re1pre = static_cast<float>(at(v.e1pre, cmpno));
    const double cvpre = static_cast<double>(rc1pre - re1pre);
    const float lb0 = c.lbtype == 'a' ? static_cast<float>(at(v.lbpre, cmpno)) : c.stlv;
    const float ub0 = c.ubtype == 'a' ? static_cast<float>(at(v.ubpre, cmpno)) : c.stuv;
    const std::int32_t stpre = vz::cp::classify(c.kind, cvpre, lb0, ub0);
    if (report) {
      say(" Complementarity " + name + args + ": Pre-step state is " + std::to_string(stpre) + ".");
      continue;
    }
    const float rc1pst = static_cast<float>(at(v.c1pst, cmpno)), re1pst = static_cast<float>(at(v.e1pst, cmpno));
    const double cvpst = static_cast<double>(rc1pst - re1pst);
    const float lb1 = c.lbtype == 'a' ? static_cast<float>(at(v.lbpst, cmpno)) : c.stlv;
    const float ub1 = c.ubtype == 'a' ? static_cast<float>(at(v.ubpst, cmpno)) : c.stuv;
    const std::int32_t stpst = vz::cp::classify(c.kind, cvpst, lb1, ub1);
    const vz::cp::accuracy before = vz::cp::state_accuracy(stpre, rc1pre, re1pre, lb0, ub0, bactol, eactol);
    if (end_step && kstep == 1 && !before.accurate) {
      say(" %%WARNING for Complementarity " + name + args + ":\\\\n   Pre-sim state " + std::to_string(stpre) +
          " is not very accurate.\\\\n   [Difference from expected value is " + real_text(before.difference) + ".]");
      termination::vzwrn("in", 1, "accuracy");
      errmes = "W-At least one pre-sim state not very accurate";
    }
    double fraction = 1.0;
    if (end_step && stpre != stpst) {
      fraction = vz::cp::change_fraction(stpre, stpst, cvpre, cvpst, lb0, ub0, lb1, ub1, errmes);
      if (!cplog2::cprdos)
        cpdbl1::cpslfr = std::isnan(cpdbl1::cpslfr) ? fraction : std::min(cpdbl1::cpslfr, fraction);
    }
    ++states[static_cast<std::size_t>(stpre - 1)][static_cast<std::size_t>(stpst - 1)];
    if (stpre != stpst) ++kvcps1_state::nstch;
    if (end_step && stpre != stpst) {
      say(" [Complementarity " + name + args + ":\\\\n   State change from " + std::to_string(stpre) + " to " +
          std::to_string(stpst) + " during this step.\\\\n    Occurs after " + real_text(fraction) +
          " part of the step.]");
      if (cplog1::cpdoap) cplog9::cpstatechthisstep = true;
    }
    if (acc) {
      rp->cpcst[static_cast<std::size_t>(rp->cstsk + cmpno - 1)] = static_cast<char>('0' + stpst);
      if (!closure->component(cmpno, stpst, rc1pre, re1pre, lb0, ub0, lb1, ub1)) return;
      continue;
    }
    if (!end_subint && !end_run) continue;
    const bool lower_kind = c.kind == 'L' || c.kind == 'B', upper_kind = c.kind == 'U' || c.kind == 'B';
    bool repst = false, repvc = false;
    std::int32_t aprpst = 0;
    if (end_subint) {
      const vz::cp::accuracy after = vz::cp::state_accuracy(stpst, rc1pst, re1pst, lb1, ub1, bactol, eactol);
      if (!after.accurate) {
        say(" %%WARNING for Complementarity " + name + args + ":\\\\n   Post-sim state " + std::to_string(stpst) +
            " is not very accurate.\\\\n   [Difference from expected value is " + real_text(after.difference) + ".]");
        termination::vzwrn("in", 1, "accuracy");
        errmes = "W-At least one post-sim state not very accurate";
      }
      // Which state's test holds after: 'a' the state reached, 'c' another.
      std::array<char, 3> pstvc{'n', 'n', 'n'};
      const std::array<bool, 3> holds{lower_kind && std::fabs(rc1pst - lb1) <= c.bactol,
                                      std::fabs(re1pst) <= c.eactol,
                                      upper_kind && std::fabs(rc1pst - ub1) <= c.bactol};
      for (std::size_t k = 0; k < 3; ++k)
        if (holds[k]) pstvc[k] = static_cast<std::int32_t>(k) + 1 == stpst ? 'a' : 'c';
      const char recorded = rp->cpcst[static_cast<std::size_t>(rp->cstsk + cmpno - 1)];
      if (recorded < '1' || recorded > '3') {
        termination::stop(me, "E-Unexpected APRPST value", termination::prog_err_id, errmes);
        return;
      }
      aprpst = recorded - '0';
      if (aprpst != stpst) {
        repvc = pstvc[static_cast<std::size_t>(stpst - 1)] == 'a' && pstvc[static_cast<std::size_t>(aprpst - 1)] == 'c';
        repst = !repvc;
      }
    } else {
      repst = stpre != stpst && !rp->pgdocpsim;
    }
    const bool lbprob = lower_kind && vz::cp::below_lower(rc1pst, lb1, c.bactol);
    const bool ubprob = upper_kind && vz::cp::above_upper(rc1pst, ub1, c.bactol);
    if (repvc) {
      say(" %\\INFORMATION. Complementarity " + name + args + ": State " + std::to_string(stpst) +
          " after\\\\n   accurate simulation is different from state " + std::to_string(aprpst) +
          " after\\\\n    approx run, but states are sufficiently close to be ok.");
    } else if (repst || lbprob || ubprob) {
      const std::string tail = end_subint ? "\\\\n    (so complementarity simulation has not worked).\\\\n "
                                          : "\\\\n    so complementarity simulation has not worked.\\\\n ";
      if (repst && end_subint)
        say(" %% Complementarity " + name + args + ": State " + std::to_string(stpst) +
            " after accurate\\\\n   simulation is different from state " + std::to_string(aprpst) +
            " after approx\\\\n    run (so complementarity simulation has not worked).\\\\n ");
      else if (repst)
        say(" %% Complementarity " + name + args + ": Post-sim state " + std::to_string(stpst) +
            "\\\\n   is different from pre-sim state " + std::to_string(stpre) +
            "\\\\n    so complementarity simulation has not worked.\\\\n ");
      if (lbprob || ubprob) {
        std::string coefficient = std::string(vz::trim_right(c.vcnm));
        if (coefficient.empty()) coefficient = " ";
        coefficient = (coefficient + args).substr(0, 128);
        say(" %% Complementarity " + name + ": Value of complementarity variable\\\\n   " + coefficient +
            (end_subint ? " after accurate simulation is " : " after simulation is ") + real_text(rc1pst) +
            (lbprob ? ".\\\\n  This is lower than specified lower bound of " + real_text(lb1)
                    : ".\\\\n  This is larger than specified upper bound of " + real_text(ub1)) +
            tail);
      }
      if (rp->cpacpr != nullptr) *rp->cpacpr = true;
    }
    if (end_run) {
      const bool alternative = kvdebg::debg(181) != 0;
      std::vector<float> block;
      const float spre = static_cast<float>(stpre), spst = static_cast<float>(stpst);
      if (!alternative) {
        block = {spre, spst, rc1pre, rc1pst, re1pre, re1pst};
        if (lower_kind) block.insert(block.end(), {lb0, lb1});
        if (upper_kind) block.insert(block.end(), {ub0, ub1});
      } else {
        block = {rc1pre, re1pre};
        if (lower_kind) block.push_back(lb0);
        if (upper_kind) block.push_back(ub0);
        block.insert(block.end(), {spre, rc1pst, re1pst});
        if (lower_kind) block.push_back(lb1);
        if (upper_kind) block.push_back(ub1);
        block.push_back(spst);
      }
      for (std::size_t b = 0; b < block.size(); ++b)
        rp->starr[static_cast<std::size_t>(cmpno - 1) + b * static_cast<std::size_t>(ncomp)] = block[b];
    }
  }
  if (report) return;
  if (acc || end_run || (end_subint && (rp->wrsmei || (rp->cpacpr != nullptr && *rp->cpacpr)))) {
    summary(c.kind, states);
    return;
  }
  if (!end_step) return;

  if (kstep == 1 && !cplog2::cprdos) {
    std::array<std::int32_t, 3> tot{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) tot[i] += states[i][j];
    const std::string head = " [Complementarity " + name + ". Numbers initially in states\\\\n  ";
    if (c.kind == 'L')
      say(head + "1 and 2 are " + std::to_string(tot[0]) + " and " + std::to_string(tot[1]) + " respectively.]");
    else if (c.kind == 'U')
      say(head + "2 and 3 are " + std::to_string(tot[1]) + " and " + std::to_string(tot[2]) + " respectively.]");
    else
      say(head + "1, 2 and 3 are " + std::to_string(tot[0]) + ", " + std::to_string(tot[1]) + " and " +
          std::to_string(tot[2]) + " respectively.]");
  }
  if (c.cpno != c.numcp) return;
  if (cplog2::cprdos) {
    if (kvcps1_state::nstch > 0 || kvdebg::debg(187) != 0) {
      cplog2::cprdos = cplog3::cprds2 = false;
    } else {
      cplog3::cprds2 = true;
      say("\\\\n No state change when redoing this step.\\\\n Will increase step length slightly and redo the step "
          "again.");
    }
    return;
  }
  const double len = cpdbl2::cpslen;
  if (len <= sp(1.0E-5F) || (kvdebg::debg(189) != 0 && len <= sp(1.0E-4F))) return;
  if (cplog5::cprsar && cpdbl1::cpslfr < sp(0.999F)) {
    cplog2::cprdos = true;
    cplog3::cprds2 = false;
    if (kvdebg::debg(183) == 0) cpdbl1::cpslfr += sp(1.0E-4F);
    if (kvdebg::debg(192) != 0) cpdbl1::cpslfr += sp(2.0E-4F);
  }
}

namespace vz::cp {
std::vector<std::string> cpinfo_names(char kind, bool alternative_order) {
  const bool lower = kind == 'L' || kind == 'B', upper = kind == 'U' || kind == 'B';
  std::vector<std::string> n;
  if (!alternative_order) {
    n = {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST"};
    if (lower) n.insert(n.end(), {"LB-PRE", "LB-POST"});
    if (upper) n.insert(n.end(), {"UB-PRE", "UB-POST"});
    return n;
  }
  for (const char* when : {"PRE", "POST"}) {
    n.push_back(std::string("VAR-") + when);
    n.push_back(std::string("EXP-") + when);
    if (lower) n.push_back(std::string("LB-") + when);
    if (upper) n.push_back(std::string("UB-") + when);
    n.push_back(std::string("STATE-") + when);
  }
  return n;
}
}  // namespace vz::cp

void kvcpslc(std::int32_t slcun, bool write, std::int32_t k, std::string_view name, char kind, std::int32_t ecsn,
             std::span<const float> starr, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPSLC");
  namespace kx = kxkvcom1;
  const std::int32_t nd = kx::csnind(ecsn);
  if (nd > 6)
    return termination::stop("KVCPSC", "E-ACDIM=7 so cannot write CPINFO to SLC file", termination::prog_err_id,
                             errmes);
  if (k < 1 || k > 999)
    return termination::stop("KVCPSC", "E-Too many complementarities", termination::prog_err_id, errmes);
  const std::vector<std::string> info = vz::cp::cpinfo_names(kind, kvdebg::debg(181) != 0);
  std::vector<vz::ftext<12>> setnames(7), elements;
  std::string status(7, 'u');
  std::array<std::int32_t, 7> elno{}, elad{};
  std::array<std::int64_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
  std::int64_t ncomp = 1;
  for (std::int32_t m = 1; m <= nd; ++m) {
    const std::int32_t st = kx::csstn(kx::csstnp(ecsn) + m - 1);
    const auto i = static_cast<std::size_t>(m - 1);
    setnames[i] = kx::stnam(st).view();
    status[i] = kx::stelst(st).view().empty() ? 'u' : kx::stelst(st).view()[0];
    dims[i] = kx::ssz(st);
    ncomp *= dims[i];
    elad[i] = static_cast<std::int32_t>(elements.size()) + 1;
    for (std::int32_t e = 1; e <= kx::ssz(st); ++e)
      elements.emplace_back(status[i] == 'k' ? dxinc3::stel(kx::stadd(st) + e - 1).view() : std::string_view());
  }
  const auto d = static_cast<std::size_t>(nd);
  setnames[d] = "$CPINFO";
  status[d] = 'k';
  dims[d] = static_cast<std::int64_t>(info.size());
  elad[d] = static_cast<std::int32_t>(elements.size()) + 1;
  for (const std::string& n : info) elements.emplace_back(n);
  if (static_cast<std::int64_t>(starr.size()) < ncomp * dims[d])
    return termination::stop("KVCPSC", "E-Complementarity tables too small", termination::prog_err_id, errmes);
  if (!write) return;
  char header[5];
  std::snprintf(header, sizeof header, "C%03d", k);
  std::string lname = "Complementarity " + std::string(name.substr(0, std::min<std::size_t>(20, name.size())));
  lname.resize(70, ' ');
  const std::array<std::int64_t, 7> ones{1, 1, 1, 1, 1, 1, 1};
  put7re(slcun, header, starr.data(), dims, ones, dims, true, nd + 1, name.substr(0, std::min<std::size_t>(12, name.size())),
         true, setnames, status, elno.data(), elad.data(), elements, lname, false, errmes);
}

void kvcplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, std::span<const std::int32_t> cmpwk1,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPLV");
  const char* me = "KVCPLV";
  namespace k = kxkvcom1;
  if (k::csdif(csno) < 1) return termination::stop(me, "E-Unexpected CSDIF", termination::prog_err_id, errmes);
  if (static_cast<std::int64_t>(rcmemx.size()) < static_cast<std::int64_t>(rcmxsk) + ncomp)
    return termination::stop(me, "E-DRCMX too small", termination::prog_err_id, errmes);
  std::int64_t offset = 0;
  bool found = false;
  for (std::int32_t v = 1; v <= k::numvc && !found; ++v) {
    const std::string_view st = k::vcstat(v).view();
    if ((st != "c" && st != "b") || k::vclev(v) == 0) continue;
    if (k::vclev(v) == csno)
      found = true;
    else
      offset += k::ncp(v);
  }
  if (!found) return termination::stop(me, "E-VCSN not found in VCLEV", termination::prog_err_id, errmes);
  for (std::int32_t i = 1; i <= ncomp; ++i) {
    const std::int64_t from = offset + (cmpres ? cmpwk1[static_cast<std::size_t>(i - 1)] : i);
    if (from < 1 || from > static_cast<std::int64_t>(levar.size()))
      return termination::stop(me, "E-Levels value out of range", termination::prog_err_id, errmes);
    rcmemx[static_cast<std::size_t>(rcmxsk + i - 1)] = static_cast<double>(levar[static_cast<std::size_t>(from - 1)]);
  }
}
