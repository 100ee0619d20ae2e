#include "simulation/complementarity_checks.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "closure/complementarity_settings.hpp"
#include "closure/component_lists.hpp"
#include "command/component_numbers.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/header_records.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_copy.hpp"
#include "simulation/complementarity_states.hpp"

namespace {

namespace kx = kxkvcom1;
using vz_output::say;
constexpr const char* me = "KVCPSC";

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }

// The condensed-variable number of variable v: the variables of status 'c' among 1..v.
std::int32_t condensed_number(std::int32_t v) {
  std::int32_t n = 0;
  for (std::int32_t i = 1; i <= v && i <= kx::numvc; ++i)
    if (kx::vcstat(i).view() == "c") ++n;
  return n;
}

std::int32_t set_of(std::int32_t csno, std::int32_t m) { return kx::csstn(kx::csstnp(csno) + m - 1); }

std::int64_t coefficient_size(std::int32_t csno) {
  std::int64_t n = 1;
  for (std::int32_t m = 1; m <= kx::csnind(csno); ++m) n *= kx::ssz(set_of(csno, m));
  return n;
}

// The values of coefficient csno (current or updated), in its own component order.
bool coefficient_values(std::int32_t csno, bool updated, std::vector<double>& out, vz::errmes_t& errmes) {
  std::vector<float> v(static_cast<std::size_t>(std::max<std::int64_t>(coefficient_size(csno), 1)));
  kvcuvtvsd("kv", "cs", csno, updated, static_cast<std::int32_t>(v.size()), v.data(), 1, false, 0, nullptr, 0, 0,
            nullptr, 0, errmes);
  out.assign(v.begin(), v.end());
  return !vz::is_error(errmes);
}

// One complementarity as this call sees it.
struct described {
  std::int32_t k = 0;
  char kind = 'L', lbt = 's', ubt = 's';
  std::string name;
  bool lower = false, upper = false;
  float stlv = 0.0F, stuv = 0.0F;
  bool lblevv = false, ublevv = false;
  std::int32_t vcsn = 0, ecsn = 0, vlvn = 0, elvn = 0, lbcn = 0, ubcn = 0, dmvn = 0, ldvn = 0, udvn = 0;
  std::int32_t nd = 0;
  std::int64_t ncomp = 1, esize = 1;
};

// The element-order report for a coefficient whose sets hold the complementarity's elements in
// another order.
[[noreturn]] void element_order_stop(const described& d, std::string_view what, std::int32_t csno,
                                     vz::errmes_t& errmes) {
  const std::string n = std::to_string(d.nd);
  vz_output::vz_to_out_3('t', 0,
                         "\\\\n %% Complementarity \"" + d.name +
                             "\".\\\\n  The Complementarity statement ranges over " + n +
                             " sets.\\\\n  The Complementarity " + std::string(what) + " \"" +
                             std::string(kx::csnam(csno).trimmed()) + "\" has " + n + " arguments.",
                         "", "");
  say(" For at least one of these " + n +
      " sets, the elements are not\\\\n  in the same order as the elements of the\\\\n  corresponding argument of the "
      "Complementarity " +
      std::string(what) + ".\\\\n Unfortunately, this is not allowed.");
  vzmanref::manreftt("vzd2.4.14", "[See section 4.14 of VZD-2.]", errmes);
  say(" [However, it should be easy for you to change the order\\\\n  of the elements in the relevant subset.]");
  termination::stop(me, "E-Element order problem for a Complementarity", termination::user_err_id, errmes);
  std::abort();
}

// The component map of the complementarity's index space (the expression coefficient's sets) onto
// coefficient csno: map[i] is csno's component for component i.
void component_map(const described& d, std::int32_t csno, std::string_view what, std::vector<std::int32_t>& map,
                   vz::errmes_t& errmes) {
  map.assign(static_cast<std::size_t>(std::max<std::int64_t>(d.ncomp, 1)), 1);
  if (d.nd == 0) return;
  model_tables_view t = model_view();
  // The one coefficient in place of the variable tables.
  const vz::ftext<15> name(kx::csnam(csno).view());
  std::array<std::int32_t, 1> nind{kx::csnind(csno)};
  std::vector<std::int32_t> sets;
  for (std::int32_t m = 1; m <= kx::csnind(csno); ++m) sets.push_back(set_of(csno, m));
  t.vcnam = vz::text_array(name.data(), 15, 1);
  t.cvclvn = vz::text_array();
  t.vcnind = nind;
  t.vcstn = sets;
  std::array<std::int32_t, 15> arg{};
  for (std::int32_t m = 1; m <= d.nd; ++m) arg[at(m)] = set_of(d.ecsn, m);
  const std::array<vz::ftext<12>, 15> arge{};
  std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max<std::int64_t>(d.ncomp, 1)) + 1);
  std::int32_t ncmp = 0;
  bool argok = false, isinc = false;
  clcmpa(name.view(), 15, d.nd, arg, arge, t, static_cast<std::int32_t>(comps.size()), "MMCOMP", 0, false, comps,
         ncmp, argok, isinc, errmes);
  if (ncmp != d.ncomp) return termination::stop(me, "E-NCOMP/ESIZE problem", termination::prog_err_id, errmes);
  if (!argok) return termination::stop(me, "E-ARGOK problem", termination::prog_err_id, errmes);
  // First index fastest: each argument keeps its elements' order exactly when the map increases.
  for (std::int64_t i = 1; i < ncmp; ++i)
    if (comps[at(i + 1)] <= comps[at(i)]) element_order_stop(d, what, csno, errmes);
  std::copy_n(comps.begin(), ncmp, map.begin());
}

// "(e1,e2)" for each component of the complementarity, from its expression's sets.
std::vector<std::string> argument_texts(const described& d) {
  std::vector<std::string> out(static_cast<std::size_t>(d.ncomp));
  if (d.nd == 0) return out;
  for (std::int64_t c = 0; c < d.ncomp; ++c) {
    std::int64_t rest = c;
    std::string s = "(";
    for (std::int32_t m = 1; m <= d.nd; ++m) {
      const std::int32_t st = set_of(d.ecsn, m);
      const std::int32_t n = std::max(kx::ssz(st), 1);
      const std::int32_t e = static_cast<std::int32_t>(rest % n) + 1;
      rest /= n;
      if (m > 1) s += ",";
      const bool known = kx::stelst(st).view() == "k";
      s += known ? std::string(dxinc3::stel(kx::stadd(st) + e - 1).trimmed()) : std::to_string(e);
    }
    out[static_cast<std::size_t>(c)] = s + ")";
  }
  return out;
}

float bound_value(const described& d, std::size_t from, std::string_view what, vz::errmes_t& errmes) {
  const std::string text(dxcomp::cpchar(d.k).view().substr(from - 1, dxcomp::mmllrc));
  bool ok = false;
  float v = 0.0F;
  vzchtr(text, ok, v, errmes);
  if (!ok) termination::stop(me, std::string("E-Error converting ") + std::string(what) + " to real",
                             termination::prog_err_id, errmes);
  return v;
}

described describe(std::int32_t k, vz::errmes_t& errmes) {
  described d;
  d.k = k;
  const std::string_view desc = dxcomp::cpchar(k).view();
  d.kind = desc[dxcomp::cptp - 1];
  d.lbt = desc[dxcomp::cplbtp - 1];
  d.ubt = desc[dxcomp::cpubtp - 1];
  d.name = std::string(dxcomp::name_of(k));
  d.lower = d.kind == 'L' || d.kind == 'B';
  d.upper = d.kind == 'U' || d.kind == 'B';
  auto row = [&](std::int32_t r) { return dxcomp::cpint(r, k); };
  d.vcsn = row(dxcomp::cpvcsn);
  d.ecsn = row(dxcomp::cpecsn);
  d.vlvn = row(dxcomp::cpvlvn);
  d.elvn = row(dxcomp::cpelvn);
  d.lbcn = row(dxcomp::cplbcn);
  d.ubcn = row(dxcomp::cpubcn);
  d.dmvn = row(dxcomp::cpdmvn);
  d.ldvn = row(dxcomp::cpldvn);
  d.udvn = row(dxcomp::cpudvn);
  auto bound = [&](bool has, char type, std::int32_t csno, std::size_t from, const char* what, const char* letter,
                   float& value, bool& levv) {
    if (!has) return;
    if (type == 's') {
      value = bound_value(d, from, what, errmes);
    } else if (type == 'a') {
      levv = kx::csdif(csno) > 0;
    } else {
      termination::stop(me, std::string("E-Unexpected ") + letter + " " + type, termination::prog_err_id, errmes);
    }
  };
  bound(d.lower, d.lbt, d.lbcn, dxcomp::cplrst, "LB", "CPLBT0", d.stlv, d.lblevv);
  bound(d.upper, d.ubt, d.ubcn, dxcomp::cpurst, "UB", "CPUBT0", d.stuv, d.ublevv);
  auto status = [](std::int32_t v) { return v >= 1 && v <= kx::numvc ? kx::vcstat(v).view() : std::string_view("?"); };
  bool ok = status(d.vlvn) == "c" && status(d.elvn) == "c" && status(d.dmvn) == "c";
  auto bound_vars = [&](bool has, char type, bool levv, std::int32_t csno, std::int32_t diff) {
    if (!has || type != 'a' || !levv) return;
    const std::string_view own = status(kx::csdif(csno));
    ok = ok && status(diff) == "c" && (own == "c" || own == "b");
  };
  bound_vars(d.lower, d.lbt, d.lblevv, d.lbcn, d.ldvn);
  bound_vars(d.upper, d.ubt, d.ublevv, d.ubcn, d.udvn);
  if (!ok) {
    say("\\\\n A variable associated with a complementarity is \\\\n    not in the condensed system.");
    termination::stop(me, "E-Var assoc with complementarity not in condensed", termination::prog_err_id, errmes);
  }
  if (kx::csnind(d.vcsn) != kx::csnind(d.ecsn))
    termination::stop(me, "E-ADCIM problem", termination::prog_err_id, errmes);
  d.nd = kx::csnind(d.ecsn);
  for (std::int32_t m = 1; m <= d.nd; ++m) {
    const std::int32_t n = kx::ssz(set_of(d.ecsn, m));
    d.ncomp *= n;
    d.esize *= std::max(n, 1);
  }
  std::int32_t esize4 = 0;
  vzi8toi4(d.esize, esize4, errmes);
  return d;
}

// Components of condensed variable cvn among `positions` (its own component numbers) whose letter
// in `letters` is not `ok` (or, with `equal`, is `ok`).
std::int32_t count_letters(std::int32_t cvn, std::span<const std::int32_t> positions, const vz::farray<char>& letters,
                           char ok, bool equal) {
  std::int32_t n = 0;
  // The letters of the whole shock (the first column of a table with subtotal columns).
  for (const std::int32_t p : positions)
    if ((letters.data()[at(dxinc1::colbfc(cvn) + p)] == ok) == equal) ++n;
  return n;
}

// The first-step check that the complementarity's variables are endogenous and its dummy
// unshocked; returns whether all was well.
bool closure_check(const described& d, std::int32_t cpvcvn, std::int32_t cpecvn, std::int32_t cpdcvn,
                   std::span<const std::int32_t> map) {
  std::vector<std::int32_t> all_e(static_cast<std::size_t>(dxinc1::cvcncp(cpecvn)));
  for (std::size_t i = 0; i < all_e.size(); ++i) all_e[i] = static_cast<std::int32_t>(i) + 1;
  std::vector<std::int32_t> all_d(static_cast<std::size_t>(dxinc1::cvcncp(cpdcvn)));
  for (std::size_t i = 0; i < all_d.size(); ++i) all_d[i] = static_cast<std::int32_t>(i) + 1;
  const std::int32_t nv = count_letters(cpvcvn, map, dxinc5::env, 'n', false);
  const std::int32_t ne = count_letters(cpecvn, all_e, dxinc5::env, 'n', false);
  const std::int32_t ns = count_letters(cpdcvn, all_d, dxinc5::shenv, 'y', true);
  const std::string head = "\\\\n %% Complementarity " + d.name + ". ";
  if (nv > 0)
    say(head + "All components of the\\\\n  variable " + std::string(dxinc1::cvcnam(cpvcvn).trimmed()) +
        " relevant to this complementarity must be endogenous.\\\\n However, " + std::to_string(nv) +
        " such components are exogenous.");
  if (ne > 0)
    say(head + "All components of the\\\\n  complementarity expression variable " +
        std::string(dxinc1::cvcnam(cpecvn).trimmed()) + " must be endogenous.\\\\n However, " + std::to_string(ne) +
        " components are exogenous.");
  if (ns > 0)
    say(head + "No components of the\\\\n  complementarity dummy variable " +
        std::string(dxinc1::cvcnam(cpdcvn).trimmed()) + " can be shocked.\\\\n However, " + std::to_string(ns) +
        " components are shocked.");
  return nv == 0 && ne == 0 && ns == 0;
}

template <class T>
std::span<T> first(vz::farray<T>& a, std::int64_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}

// The closure letters from the lists ('x' exogenous, 'y' shocked; 'n' the others).
void letters_from_lists(vz::errmes_t& errmes) {
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  const std::int32_t n = d1::numcvc;
  ssltc('x', 'n', first(d1::excmp, n), first(d5::exlst, d5::mmlist), first(d1::cvcncp, n), d1::totcol, n,
        d5::mmlist, d5::mmncol, 1, first(d5::env, d5::env.size()), errmes);
  ssltc('y', 'n', first(d1::shcomp, n), first(d5::shlst, d5::mmlist), first(d1::cvcncp, n), d1::totcol, n,
        d5::mmlist, d5::mmncol, 1, first(d5::shenv, d5::shenv.size()), errmes);
}

// The lists from the closure letters, and the accurate run's shocks on the shock work file.
void lists_from_letters(std::int32_t swkun, vz::errmes_t& errmes) {
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  const std::int32_t n = d1::numcvc;
  auto rebuild = [&](char ch, vz::farray<std::int32_t>& counts, vz::farray<std::int32_t>& list, std::int32_t& total,
                     const vz::farray<char>& letters) {
    ssctl(ch, d5::mmncol, 1, std::span<const char>(letters.data(), static_cast<std::size_t>(letters.size())), n,
          first(d1::cvcncp, n), n, 0, first(counts, n), d5::mmlist, "MMLIST", 0, first(list, d5::mmlist), total,
          errmes);
  };
  rebuild('x', d1::excmp, d5::exlst, d5::texlst, d5::env);
  rebuild('n', d1::endcmp, d5::endlst, d5::tndlst, d5::env);
  rebuild('y', d1::shcomp, d5::shlst, d5::tshlst, d5::shenv);
  std::int32_t mmr = 0;
  vzbnf1("mmrlr", mmr, errmes);
  vzrew(swkun, errmes);
  vz::ftext<4> work;
  posfil(swkun, "SHCI", work, errmes);
  wr1r1b(swkun, std::max(d5::mmshk, 1), d5::shock.data(), 1, d5::tshock, mmr, vz::header_records::blank_prefix,
         errmes);
}

// Whether state changes or bound violations found at "end-subint" or "end" stop the run.
void decide(const vz::cp::run_point& p, bool& cpsiok, vz::errmes_t& errmes) {
  if (p.autacc) {
    cpsiok = false;
    say("\\\\n [Because of errors reported earlier, will reduce subinterval length.]\\\\n");
    return;
  }
  const std::string statement = "\"complementarity do_approx_run = no ;\"";
  if (p.pgdocp) {
    if (cplog6::cpsbef) {
      say("\\\\n %% Stopping because of errors reported earlier\\\\n    with the accurate complementarity simulation.");
      if (kvlg1::kpsln) say("\\\\n  [Keeping Solution file to help you anlayse the problem.]");
      return termination::stop(me, "E-Problem with accurate simulation", termination::user_err_id, errmes);
    }
    say("\\\\n %%WARNING. Not stopping despite errors noted earlier\\\\n    with the accurate complementarity "
        "simulation.");
    termination::vzwrn("in", 1, "accuracy");
    errmes = "W-Problem with accurate simulation";
    return;
  }
  if (cplog6::cpsbef) {
    say("\\\\n %% Stopping because of complementarity variable bound problem or state changes reported earlier.");
    if (p.cpalsc)
      return termination::stop(me, "E-Complementarity simulation has not worked", termination::user_err_id, errmes);
    say("\\\\n \\\\n %% You should remove the statement\\\\n   " + statement +
        "\\\\n    from your Command file and then rerun the simulation.");
    return termination::stop(me, "E-Need to do approx and accurate runs", termination::user_err_id, errmes);
  }
  say("\\\\n\\\\%\\\\%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier.");
  if (!p.cpalsc)
    say("\\\\n%% Maybe you should remove the statement'\\\\n   " + statement +
        "\\\\n    from your Command file and then rerun the simulation.");
  termination::vzwrn("in", 1);
  errmes = "W-Need to do approx and accurate runs";
}

}  // namespace

void kvcpsc(const vz::cp::run_point& p, bool& cpsiok, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPSC");
  const std::string_view a = p.action;
  const bool end_step = a == "end-step", acc = a == "acc", end_subint = a == "end-subint", end_run = a == "end",
             report = a == "rep-states";
  if (!end_step && !acc && !end_subint && !end_run && !report)
    return termination::stop(me, "E-Unexpected ACTION", termination::prog_err_id, errmes);
  if (!kvbas1::iskvprog && !kvbas1::isdorvex)
    return termination::stop(me, "E-Expect KVPROG/DORVEX", termination::prog_err_id, errmes);
  if (acc || (end_step && p.kstep == 1)) letters_from_lists(errmes);
  if (!dxcomp::cpcst_allocated) {
    std::int64_t n = 0;
    for (std::int32_t k = 1; k <= dxcomp::numcp; ++k) n += kx::ncp(dxcomp::cpint(dxcomp::cpelvn, k));
    dxcomp::cpcst.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), ' ');
    dxcomp::cpcst_allocated = true;
  }
  const bool wrsmei = end_subint && (p.nsint > 1 || p.autacc);
  if (wrsmei) say("\\\\n Summary of state changes after accurate\\\\n   run for this subinterval:\\\\n");
  if (end_run) say("\\\\n Summary of state changes over whole simulation:\\\\n");
  if (report) {
    say("\\\\n In order to analyse this singularity problem, you may need\\\\n  to know the effective closure.");
    say(" Because complementarity state changes affect this, below\\\\n  we list the pre-step states for all "
        "complementarities.\\\\n");
  }
  const bool at_levels = acc || end_subint || end_run;
  bool cpacpr = false, closure_ok = true;
  std::int64_t cstsk = 0;
  for (std::int32_t k = 1; k <= dxcomp::numcp; ++k) {
    if (at_levels) say(" [Processing complementarity " + std::string(dxcomp::name_of(k)) + ".]");
    const described d = describe(k, errmes);
    const std::int32_t cpvcvn = condensed_number(d.vlvn), cpecvn = condensed_number(d.elvn),
                       cpdcvn = condensed_number(d.dmvn);
    const std::int32_t ldcvn = d.lblevv ? condensed_number(d.ldvn) : 0, udcvn = d.ublevv ? condensed_number(d.udvn) : 0;
    const auto nc = static_cast<std::size_t>(d.ncomp);
    // The values before and after, per component.
    std::vector<double> c1pre(nc), c1pst(nc), e1pre(nc), e1pst(nc), lbpre, lbpst, ubpre, ubpst;
    std::vector<std::int32_t> map;
    auto bound_values = [&](bool has, char type, bool levv, std::int32_t csno, const char* what,
                            std::vector<double>& pre, std::vector<double>& pst) {
      if (!has || type != 'a') return;
      component_map(d, csno, what, map, errmes);
      if (kx::csdif(csno) < 0)
        termination::stop(me, std::string("E-Unexpected CSDIF for ") + (what[0] == 'L' ? "lower" : "upper") + " bound",
                          termination::prog_err_id, errmes);
      std::vector<double> current;
      coefficient_values(csno, false, current, errmes);
      pre.resize(nc);
      pst.resize(nc);
      for (std::size_t i = 0; i < nc; ++i) pre[i] = pst[i] = current[at(map[i])];
      if (!levv || report) return;
      std::vector<double> updated;
      coefficient_values(csno, true, updated, errmes);
      for (std::size_t i = 0; i < nc; ++i) pst[i] = updated[at(map[i])];
      if (at_levels) kvcplv(csno, true, static_cast<std::int32_t>(nc), p.prelev, pre, 0, map, errmes);
    };
    bound_values(d.lower, d.lbt, d.lblevv, d.lbcn, "Lower Bound", lbpre, lbpst);
    bound_values(d.upper, d.ubt, d.ublevv, d.ubcn, "Upper Bound", ubpre, ubpst);
    component_map(d, d.vcsn, "Variable", map, errmes);
    if (end_step || report) {
      std::vector<double> v, e;
      coefficient_values(d.vcsn, false, v, errmes);
      coefficient_values(d.ecsn, false, e, errmes);
      for (std::size_t i = 0; i < nc; ++i) {
        c1pre[i] = v[at(map[i])];
        e1pre[i] = e[i];
      }
    } else {
      kvcplv(d.vcsn, true, static_cast<std::int32_t>(nc), p.prelev, c1pre, 0, map, errmes);
      kvcplv(d.ecsn, false, static_cast<std::int32_t>(nc), p.prelev, e1pre, 0, map, errmes);
    }
    if (!report) {
      std::vector<double> v, e;
      coefficient_values(d.vcsn, true, v, errmes);
      coefficient_values(d.ecsn, true, e, errmes);
      for (std::size_t i = 0; i < nc; ++i) {
        c1pst[i] = v[at(map[i])];
        e1pst[i] = e[i];
      }
    }
    // The component counts of the complementarity's variables fit its components.
    auto count = [](std::int32_t cvn) { return dxinc1::cvcncp(cvn); };
    if (count(cpecvn) != d.ncomp || count(cpdcvn) != d.ncomp || (ldcvn > 0 && count(ldcvn) != d.ncomp) ||
        (udcvn > 0 && count(udcvn) != d.ncomp) || count(cpvcvn) < d.ncomp)
      return termination::stop(me, "E-CVCNCP problem", termination::prog_err_id, errmes);
    if (end_step && p.kstep == 1 && !closure_check(d, cpvcvn, cpecvn, cpdcvn, map)) closure_ok = false;
    if (d.nd > 7)
      return termination::stop(me, "E-KVCPS1 is not implemented for ACDIM>7", termination::prog_err_id, errmes);
    vz::cp::complementarity c;
    c.name = d.name;
    c.cpno = k;
    c.numcp = dxcomp::numcp;
    c.kind = d.kind;
    c.lbtype = d.lbt;
    c.ubtype = d.ubt;
    c.stlv = d.stlv;
    c.stuv = d.stuv;
    c.eactol = dxcomp::cpeactol(k);
    c.bactol = dxcomp::cpbactol(k);
    c.argument_text = argument_texts(d);
    c.vltp = dxinc1::cvctp(cpvcvn).view()[0];
    c.eltp = dxinc1::cvctp(cpecvn).view()[0];
    c.vcnm = std::string(kx::csnam(d.vcsn).trimmed());
    const std::size_t blocks = end_run ? (d.kind == 'B' ? 10 : 8) : 1;
    std::vector<float> starr(blocks * static_cast<std::size_t>(d.esize));
    vz::cp::closure_tables t;
    t.xnenv = first(dxinc5::env, dxinc5::env.size());
    t.shenv = first(dxinc5::shenv, dxinc5::shenv.size());
    t.excmp = first(dxinc1::excmp, dxinc1::numcvc);
    t.endcmp = first(dxinc1::endcmp, dxinc1::numcvc);
    t.shcomp = first(dxinc1::shcomp, dxinc1::numcvc);
    t.shock = first(dxinc5::shock, dxinc5::mmshk);
    t.tshock = &dxinc5::tshock;
    t.colbfc = first(dxinc1::colbfc, dxinc1::numcvc);
    t.cvcncp = first(dxinc1::cvcncp, dxinc1::numcvc);
    t.cmpwk1 = map;
    t.cpvcvn = cpvcvn;
    t.cpecvn = cpecvn;
    t.cpdcvn = cpdcvn;
    t.ldcvn = ldcvn;
    t.udcvn = udcvn;
    t.lblevv = d.lblevv;
    t.ublevv = d.ublevv;
    vz::cp::run_point_tables rp;
    rp.cpcst = dxcomp::cpcst;
    rp.cstsk = cstsk;
    rp.starr = starr;
    rp.cpacpr = &cpacpr;
    rp.wrsmei = wrsmei;
    rp.pgdocpsim = p.pgdocpsim;
    rp.closure = acc ? &t : nullptr;
    vz::cp::state_table states{};
    kvcps1(a, c, static_cast<std::int32_t>(nc), {c1pre, c1pst, e1pre, e1pst, lbpre, lbpst, ubpre, ubpst}, p.kstep,
           states, errmes, at_levels ? &rp : nullptr);
    if (vz::is_error(errmes)) return;
    if (end_run) kvcpslc(kvslc1::slcun, p.wrslc, k, d.name, d.kind, d.ecsn, starr, errmes);
    cstsk += kx::ncp(d.elvn);
  }
  if (!closure_ok)
    return termination::stop(me, "E-Problem with closure/shocks and complementarities", termination::user_err_id,
                             errmes);
  if (acc) lists_from_letters(p.swkun, errmes);
  if (end_run && p.wrslc) {
    if (kvslc2::delnewslc) {
      say("Closing and deleting new SLC file");
      clseq(kvslc1::slcun, "delete", errmes);
    } else {
      vzfnrp("SLC file", kvslc1::slcun, errmes);
      clnwhf(kvslc1::slcun, "keep", errmes);
      kvslc1::kpslc = true;
    }
    kvslc1::slcop = false;
  }
  if ((end_run || end_subint) && cpacpr) decide(p, cpsiok, errmes);
  if (report) {
    say("\\\\n End of pre-step state information which you may need\\\\n  in order to analyse this singularity "
        "problem.");
    say("\\\\n ** Earlier fatal error because LHS matrix is singular.");
    say(" Search the LOG file from the top looking for \"singular\" in\\\\n  order to find the start of this very "
        "long error message. **\\\\n");
  }
}
