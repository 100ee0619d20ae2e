// The levels values of a shock statement's components and the conversion of its final levels,
// changes, percentage changes and rate% changes into shocks of the linear variable.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "closure/shock_statement_reader.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"

namespace vz::shocks {
namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;

std::string real(double v) { return std::string(m_str::str_from_re(static_cast<float>(v)).view()); }

std::string_view statement_word(value_kind k, bool rate) {
  if (rate) return "rate%";
  switch (k) {
    case value_kind::final_level: return "final_level";
    case value_kind::change: return "change";
    case value_kind::percent_change: return "percent_change";
    default: return "shock";
  }
}

}  // namespace

void reader::convert() {
  namespace k = kxkvcom1;
  if ((kw->kind == value_kind::shock && !ratepc) || ncsh < 1) return;
  // The variable in the model's full table, and where its levels values come from.
  bool found = false;
  std::int32_t vc = 0;
  if (k::numvc > 0) gicfd(vname, k::numvc, k::vcnam, 1, k::numvc, found, vc, errmes);
  if (!found) return termination::stop("CMCHSH", "E-Error finding non-condensed number", prog, errmes);
  const std::int32_t lev = k::vclev(vc);
  const std::string lvn(t.levok && vnum <= t.cvclvn.size() ? vz::trim_right(t.cvclvn(vnum)) : std::string_view());
  std::vector<float> levels;
  float constant = 0.0F;
  std::string csname;
  if (lev > 0) {
    if (lev > k::numcs) return termination::stop("CMCHSH", "E-VCLEV/CVCLVN problem", prog, errmes);
    vz::ftext<12> nm;
    nm = k::csnam(lev).view();
    csname = std::string(nm.trimmed());
    if (k::cscalc(lev) != "y")
      return termination::stop("CMCHSH", "E-Values of coeff " + std::string(nm.view()) + " not calculated", prog,
                               errmes);
    const std::int64_t size = std::max<std::int64_t>(k::cssize(lev), 1);
    levels.assign(static_cast<std::size_t>(size), 0.0F);
    std::array<std::int32_t, 15> sets{};
    for (std::int32_t a = 0; a < std::min(k::csnind(lev), 15); ++a)
      sets[static_cast<std::size_t>(a)] = k::csstn(k::csstnp(lev) + a);
    coefficient_block(lev, sets, {}, levels, 1);
  } else if (lev == -1 && lvn.empty()) {
    bool isok = false;
    vzchtr(k::vclevc(vc).trimmed(), isok, constant, errmes);
    if (!isok) return termination::stop("CMCHSH", "E-VCLEVC conversion error", prog, errmes);
  } else if (lev < 0) {
    return termination::stop("CMCHSH", "E-VCLEV/CVCLVN problem", prog, errmes);
  } else {
    if (!lvn.empty()) {
      say("\\\\n %% The values of the coefficient \"" + lvn + "\" giving the levels   values assocated with linear "
          "variable \"" + vname + "\" are not available.");
    } else {
      say("\\\\n %% No levels values have been specified for variable \"" + vname +
          "\".\\\\n  This linear variable is not associated with a\\\\n    levels variable, and there is no "
          "ORIG_LEVEL\\\\n     qualifier in its declaration.");
    }
    say("  Hence the corresponding \"" + std::string(statement_word(kw->kind, ratepc)) + "\" statement is not allowed.");
    return termination::stop("CMCHSH", "E-Values of coeff not available", user, errmes);
  }
  const char tp = type_of(vnum);
  if (ratepc && tp == 'c') {
    say("\\\\n %% Change variables such as \"" + vname + "\" are not allowed in\\\\n    Rate% shock statements.");
    return termination::stop("CMCHSH", "E-Change variables not allowed with Rate%", user, errmes);
  }
  if (tp != 'c' && tp != 'p')
    return termination::stop("CMCHSH", "E-Unexpected CVCTP: " + std::string(1, tp), prog, errmes);

  const std::int32_t base = shksk();
  for (std::int32_t kk = 0; kk < ncsh; ++kk) {
    const std::int32_t c = comps[static_cast<std::size_t>(kk)];
    float& out = staged[static_cast<std::size_t>(kk)];
    const double v = out;
    float l = constant;
    if (lev > 0) {
      if (c < 1 || c > static_cast<std::int32_t>(levels.size()))
        return termination::stop("CMCHSH", "E-Levels values too few", prog, errmes);
      l = levels[static_cast<std::size_t>(c - 1)];
    }
    // An Additional change of a percentage-change variable, or percentage change of a change
    // variable, counts from the level its earlier shock reaches.
    if (kw->fam == family::additional && mark(vnum, c) == 'A' &&
        ((kw->kind == value_kind::change && tp == 'p') || (kw->kind == value_kind::percent_change && tp == 'c'))) {
      std::int32_t r = 0;
      for (std::int32_t j = 1; j <= c; ++j)
        if (std::string_view("Aay").find(mark(vnum, j)) != std::string_view::npos) ++r;
      const float s = shock[static_cast<std::size_t>(base + r - 1)];
      if (tp == 'p') {
        const float factor = s / 100.0F + 1.0F;
        l = static_cast<float>(static_cast<double>(l) * factor);
      } else {
        l = static_cast<float>(static_cast<double>(l) + s);
      }
    }
    const double lv = l;
    if (ratepc) {
      if (!(l > 0.0F)) {
        vz_output::vz_to_out_2('t', 0,
                               m_str::str("\\\\n %% A pre-simulation value in this Rate% shock is zero or "
                                          "negative.\\\\n  This is not allowed. [Pre-sim value is "),
                               m_str::str(real(lv) + ".]"));
        return termination::stop("CMCHSH", "E-Pre-sim value must be positive for Rate%", user, errmes);
      }
      const double r1 = (lv - 1.0) * 100.0 * (v / 100.0 + 1.0);
      if (r1 <= -100.0) {
        say("\\\\n %% A post-simulation rate in this Rate% shock is negative\\\\n  and larger than 100. This is not "
            "allowed.\\\\n  [Pre-sim power is " + real(lv) + ", Post-sim ad valorem rate would be " + real(r1) + ".]");
        return termination::stop("CMCHSH", "E-Post-sim rate out of range in Rate% case", user, errmes);
      }
      const double p1 = r1 / 100.0 + 1.0;
      out = static_cast<float>(100.0 * (p1 - lv) / lv);
      continue;
    }
    const bool level_kind = kw->kind == value_kind::final_level;
    if (tp == 'c') {
      if (level_kind) out = static_cast<float>(v - lv);
      if (kw->kind == value_kind::percent_change) out = static_cast<float>(v * lv / 100.0);
      continue;
    }
    if (kw->kind == value_kind::percent_change) continue;
    if (l == 0.0F) {
      if (v == 0.0) {
        out = 0.0F;
        continue;
      }
      vz::ftext<128> ctext;
      std::int32_t lc = 0;
      vzcta2(vnum, c, numcvc, numcvc, cvcnam, t.vcnind, t.dvcstn, t.vcstn, t.mmnst, t.stelst, t.ssz, t.elad, t.mmel,
             t.stel, ",", true, ctext, lc, errmes);
      const std::string comp(ctext.view().substr(0, static_cast<std::size_t>(std::max(lc, 0))));
      std::string coef = lev > 0 ? csname : "ORIG_LEVEL value";
      if (lev > 0 && !variable_sets(vnum).empty()) {
        const std::size_t open = comp.find('(');
        if (open == std::string::npos)
          return termination::stop("CMCHSH", "E-Problem converting component to string", prog, errmes);
        coef += comp.substr(open);
      }
      say("\\\\n %% Coefficient \"" + coef + "\" corresponding to linear variable \"" + vname + "\".\\\\n  Original "
          "levels value of " + comp + " is zero.");
      say(std::string("  Cannot ") + (level_kind ? "move to levels value" : "change value by") + " " + real(v) +
          " via a percentage-change shock.");
      return termination::stop(
          "CMCHSH", level_kind ? "E-LEVEL not possible via %-change shock" : "E-CHANGE not possible via %-change shock",
          user, errmes);
    }
    out = static_cast<float>(level_kind ? 100.0 * (v - lv) / lv : 100.0 * v / lv);
  }
  say(tp == 'c' ? "Shock values (changes):" : "Shock values (percent changes):");
  echo_pairs(staged);
}

}  // namespace vz::shocks
