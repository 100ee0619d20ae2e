#include "simulation/solution_top.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "closure/closure_compat.hpp"
#include "closure/closure_tables.hpp"
#include "closure/component_list_headers.hpp"
#include "closure/component_lists.hpp"
#include "closure/shock_work_file.hpp"
#include "memory/dxinc5.hpp"
#include "closure/environment_file.hpp"
#include "closure/subtotal_statements.hpp"
#include "closure/terminal_choice.hpp"
#include "closure/variable_list_headers.hpp"
#include "closure/verbal_description.hpp"
#include "memory/kvmemwf.hpp"
#include "command/model_identity.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/stmt_values.hpp"
#include "core/argument_text.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/zeroed_allocator.hpp"
#include "core/vzrun.hpp"
#include "equations/condensed_records.hpp"
#include "equations/header_writing.hpp"
#include "equations/set_headers.hpp"
#include "equations/subset_headers.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/header_records.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"
#include "simulation/record_helpers.hpp"
#include "simulation/reported_variables.hpp"

namespace solution_top {

std::vector<std::int32_t> start_positions(std::span<const std::int32_t> counts) {
  std::vector<std::int32_t> p(counts.size(), 0);
  std::int32_t next = 1;
  for (std::size_t v = 0; v < counts.size(); ++v) {
    if (counts[v] <= 0) continue;
    p[v] = next;
    next += counts[v];
  }
  return p;
}

char cumulative_answer(char ssl, std::int32_t subtotals) { return ssl != 'n' || subtotals > 0 ? 'b' : 'y'; }

shocks policy_closure_shocks(std::span<const std::int32_t> ncomp, std::span<const char> base,
                             std::span<const float> base_values, std::span<const char> current,
                             std::span<const float> current_values) {
  shocks s;
  std::size_t at = 0, nbase = 0, ncurrent = 0;
  auto value_of = [](std::span<const float> v, std::size_t k) { return k < v.size() ? v[k] : 0.0F; };
  for (const std::int32_t n : ncomp) {
    std::vector<std::int32_t> mine;
    for (std::int32_t c = 1; c <= n; ++c, ++at) {
      const char b = at < base.size() ? base[at] : 'n';
      const char now = at < current.size() ? current[at] : 'n';
      const float base_shock = b == 's' ? value_of(base_values, nbase++) : 0.0F;
      const float current_shock = now == 's' ? value_of(current_values, ncurrent++) : 0.0F;
      bool shocked = true;
      float value = 0.0F;
      if (b == 's' && now == 's') {
        value = 333.0F;
      } else if (b == 's' && now == 'y') {
        value = base_shock;
      } else if (b == 'n' && now == 's') {
        value = 222.0F;
      } else if (b == 'n' && now == 'y') {
        value = 111.0F;
      } else if (b == 'y' && now == 's') {
        value = current_shock;
      } else {
        shocked = false;
      }
      if (!shocked) continue;
      mine.push_back(c);
      s.values.push_back(value);
    }
    const auto count = static_cast<std::int32_t>(mine.size());
    s.counts.push_back(count);
    if (count > 0 && count < n) s.list.insert(s.list.end(), mine.begin(), mine.end());
  }
  return s;
}

}  // namespace solution_top

namespace solution_top {
namespace {

namespace mh = vz::model_headers;
constexpr std::string_view nl = "\\\\n";
constexpr const char* me = "KVSSIM";

bool top_written = false;
void reset() { top_written = false; }
const bool reset_registered = vz::state::register_reset(&reset);

template <class T>
std::span<const T> first(const vz::farray<T>& a, std::int64_t n) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}
template <std::size_t N>
vz::text_array texts(const vz::farray<vz::ftext<N>>& a, std::int64_t n) {
  return vz::text_array(a.size() > 0 ? a.data()->data() : nullptr, N, std::clamp<std::int64_t>(n, 0, a.size()));
}

// One integer or character header in either written form.
struct top_writer {
  std::int32_t unit = 0;
  std::string_view type;
  bool is4b = false;
  mh::record_limits lim;
  void ints(std::string_view header, std::span<const std::int32_t> v, std::int32_t n, std::string_view lname,
            vz::errmes_t& errmes) const {
    const std::int32_t none = 0;
    if (is4b) {
      if (!mh::name_record(me, unit, header, errmes)) return;
      mh::int_block(unit, n > 0 ? v : std::span<const std::int32_t>(&none, 1), std::max(n, 1), 1, n, lim, errmes);
    } else {
      putiv(unit, header, n > 0 ? v.data() : &none, std::max(n, 1), 1, n, 1, lname, errmes);
    }
  }
  void chars(std::string_view header, const vz::text_array& v, std::int32_t n, std::int32_t len,
             std::string_view lname, vz::errmes_t& errmes) const {
    if (is4b) {
      if (!mh::name_record(me, unit, header, errmes)) return;
      mh::char_block(unit, v, std::max(n, 1), 1, n, lim, errmes);
    } else {
      putcv(unit, header, v, std::max(n, 1), 1, n, len, lname, errmes);
    }
  }
  // A record of four blanks followed by bytes.
  void raw(const void* data, std::size_t n, vz::errmes_t& errmes) const {
    std::string payload(vz::header_records::blank_prefix);
    payload.append(static_cast<const char*>(data), n);
    const std::int32_t ios = vz::header_records::put_rec(unit, payload);
    if (ios == 0) return;
    errmes = "E-Error writing the Solution file";
    termination::error_stop(me, errmes.view(), termination::write_err_id, ios, unit);
  }
};

// One status letter per component of the condensed variables: 'y' exogenous, 's' shocked, 'n'
// endogenous.
std::string closure_letters(std::span<const std::int32_t> ncomp, std::span<const std::int32_t> excount,
                            std::span<const std::int32_t> exlist, std::span<const std::int32_t> shcount,
                            std::span<const std::int32_t> shlist, std::int32_t mmlist, vz::errmes_t& errmes) {
  std::int32_t ncol = 0;
  for (std::int32_t n : ncomp) ncol += n;
  const auto nvar = static_cast<std::int32_t>(ncomp.size());
  std::string exo(static_cast<std::size_t>(std::max(ncol, 1)), 'n'), shocked(exo.size(), 'n');
  ssltc('y', 'n', excount, exlist, ncomp, ncol, nvar, std::max(mmlist, 1), static_cast<std::int32_t>(exo.size()), 1,
        exo, errmes);
  ssltc('s', 'n', shcount, shlist, ncomp, ncol, nvar, std::max(mmlist, 1), static_cast<std::int32_t>(exo.size()), 1,
        shocked, errmes);
  for (std::size_t k = 0; k < exo.size(); ++k)
    if (shocked[k] == 's') exo[k] = 's';
  exo.resize(static_cast<std::size_t>(ncol));
  return exo;
}

// The shocks of a policy-closure analysis in place of the run's own (step 8).
void policy_closure_analysis(vz::errmes_t& errmes) {
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  bool cmdf = false;
  vzcmdf(cmdf, errmes);
  bool found = false;
  vz::ftext<512> name;
  std::int32_t ival = 0;
  float rval = 0.0F;
  if (cmdf) cmpsc("base analyse-closure file =", 'c', 5, found, name, ival, rval, errmes);
  if (!found) {
    vz_output::vz_to_out('t', 0, " %% Expect statement of the form \"base analyse-closure file = * ;\"   but did not "
                                 "find one on the Command file.");
    return termination::stop(me, "E-Base analyse-closure file not specified", termination::user_err_id, errmes);
  }
  kvecmf(name, errmes);
  std::string base(name.trimmed());
  vzomsf(base, ".sl4", errmes);
  base = std::string(vz::trim_right(base));
  std::int32_t unit = 0;
  vzuni2("new", unit, "BASSLU", errmes);
  vz::ftext<512> opened;
  bool ok = false;
  opflps(unit, "old", "unformatted", base, ".sl4", opened, ok, errmes);
  if (!ok) return termination::stop(me, "E-Cannot open Base analyse-closure file", termination::user_err_id, errmes);

  const std::int32_t numcvc = d1::numcvc, numbvc = d1::numbvc;
  std::int32_t kcvc = 0, kbvc = 0;
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v) {
    if (kxkvcom1::vcstat(v) == "c") ++kcvc;
    if (kxkvcom1::vcstat(v) == "c" || kxkvcom1::vcstat(v) == "b") ++kbvc;
  }
  if (kcvc != numcvc) return termination::stop(me, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
  if (kbvc != numbvc) return termination::stop(me, "E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
  const std::int32_t mmlist = std::max(d5::mmlist, 1), mmcomp = std::max(d5::mmcomp, 1);
  std::vector<std::int32_t> work(static_cast<std::size_t>(mmcomp)), ncpfile(static_cast<std::size_t>(std::max(numcvc, 1)));
  std::vector<std::int32_t> exc(ncpfile.size()), endc(ncpfile.size()), exl(static_cast<std::size_t>(mmlist)),
      endl(exl.size());
  std::vector<vz::ftext<15>> names(ncpfile.size());
  vz::ftext<8> model;
  vz::ftext<60> modid;
  std::int32_t versn = 0, numcvcfile = 0, texl = 0, tendl = 0;
  rdensl(unit, false, numcvcfile, numcvc, mmcomp, work, model, versn, modid, names, ncpfile, exc, endc, mmlist,
         "MMLIST", texl, exl, tendl, endl, false, errmes);
  if (vz::is_error(errmes)) return;
  // The base closure is of this model's condensed system: the same variables with the same sizes,
  // as for any closure taken from a file.
  {
    vz::ftext<2> reply;
    compat(d1::model.view(), d1::vers, numcvc, texts(d1::cvcnam, numcvc), first(d1::cvcncp, numcvc), model.view(), versn,
           numcvcfile, names, ncpfile, "current model", opened.view(), 's', reply, errmes);
    if (reply != "ok") {
      vz_output::vz_to_out_1('t', 0, "\\\\n (The closure on the base analyse-closure file '" +
                                         std::string(opened.trimmed()) + "' is not one of your model.)");
      return termination::stop(me, "E-Base analyse-closure file not compatible", termination::user_err_id, errmes);
    }
  }
  // The base run's shocks of the reported variables; only the condensed ones have any.
  std::vector<std::int32_t> shcb(static_cast<std::size_t>(std::max(numbvc, 1))), shlb(exl.size());
  std::int32_t tshlb = 0;
  rptrd(unit, "SHCK", true, "ha", numbvc, first(d1::bvcncp, numbvc), shcb, tshlb, mmlist, "MMLIST", shlb, errmes,
        termination::user_err_id);
  std::int32_t tbaseshock = 0;
  for (std::int32_t k = 0; k < numbvc; ++k) tbaseshock += shcb[static_cast<std::size_t>(k)];
  std::vector<float> basevalues(static_cast<std::size_t>(std::max(tbaseshock, 1)));
  vz::ftext<70> lname;
  if (tbaseshock > 0) getrmc(unit, "SHOC", basevalues.data(), tbaseshock, 1, tbaseshock, 1, lname, errmes);
  if (vz::is_error(errmes)) return termination::stop(me, errmes.view(), termination::user_err_id, errmes);
  clseq(unit, "keep", errmes);
  vzunit("end", unit, errmes);
  // The shocked counts of the condensed variables, in the order of the condensed variables.
  std::vector<std::int32_t> shcbase;
  std::int32_t kb = 0;
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v) {
    const bool c = kxkvcom1::vcstat(v) == "c", b = kxkvcom1::vcstat(v) == "b";
    if (c) shcbase.push_back(shcb[static_cast<std::size_t>(kb)]);
    if (c || b) ++kb;
  }

  const auto ncomp = first(d1::cvcncp, numcvc);
  const std::string now = closure_letters(ncomp, first(d1::excmp, numcvc), first(d5::exlst, d5::texlst),
                                          first(d1::shcomp, numcvc), first(d5::shlst, d5::tshlst), d5::mmlist, errmes);
  const std::string then = closure_letters(ncomp, std::span<const std::int32_t>(exc.data(), numcvc),
                                           std::span<const std::int32_t>(exl.data(), texl), shcbase,
                                           std::span<const std::int32_t>(shlb.data(), tshlb), mmlist, errmes);
  const shocks s = policy_closure_shocks(ncomp, then, basevalues, now, first(d5::shock, d5::tshock));
  if (static_cast<std::int32_t>(s.values.size()) > d5::mmshk || static_cast<std::int32_t>(s.list.size()) > d5::mmlist) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The policy-closure analysis needs ", std::to_string(s.values.size()),
                         " shocks but there is room for ", std::to_string(d5::mmshk), " only.");
    return termination::stop(me, "E-Too many shocks for policy-closure analysis", termination::prog_err_id, errmes);
  }
  for (std::int32_t k = 1; k <= numcvc; ++k) d1::shcomp(k) = s.counts[static_cast<std::size_t>(k - 1)];
  d5::tshlst = static_cast<std::int32_t>(s.list.size());
  for (std::int32_t k = 1; k <= d5::tshlst; ++k) d5::shlst(k) = s.list[static_cast<std::size_t>(k - 1)];
  d5::tshock = static_cast<std::int32_t>(s.values.size());
  for (std::int32_t k = 1; k <= d5::tshock; ++k) d5::shock(k) = s.values[static_cast<std::size_t>(k - 1)];
}

// The tables of the reported variables for the component choosers.
vz::closure_tables reported_tables() {
  vz::closure_tables t = vz::condensed_tables();
  t.vcnind = first(dxinc1::bvcnin, dxinc1::numbvc);
  t.dvcstn = dxinc1::dbvcsn;
  t.vcstn = first(dxinc1::bvcstn, dxinc1::dbvcsn);
  t.cvclvn = texts(dxinc1::bvclvn, dxinc1::numbvc);
  return t;
}

// Work vectors sized by all columns or components: they start as zero pages, so that only the
// entries a choice touches take memory.
template <class T>
using zeroed_vector = std::vector<T, vz::zeroed_allocator<T>>;

// A component list of the reported variables.
struct component_list {
  std::vector<std::int32_t> counts;
  zeroed_vector<std::int32_t> list;
  std::int32_t total = 0;  // entries of list in use
};

// Chooses components of the reported variables: from the Command file's statement newdes (deflt:
// the candidates 'a', or the default list 'd') or at the terminal (the choices of globan).
component_list choose(bool cmdf, std::string_view olddes, std::string_view newdes, char deflt, std::string_view globan,
                      const component_list& candidates, const component_list& defaults, std::int32_t& chosen,
                      vz::errmes_t& errmes) {
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  const std::int32_t numbvc = d1::numbvc, mmlist = std::max(d5::mmlist, 1), mmcomp = std::max(d5::mmcomp, 1);
  const auto vectle = first(d1::bvcncp, numbvc);
  std::int32_t ncol = 0;
  for (std::int32_t n : vectle) ncol += n;
  zeroed_vector<char> bset(static_cast<std::size_t>(std::max(ncol, 1))), sset(bset.size());
  component_list r;
  r.counts.assign(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
  r.list = zeroed_vector<std::int32_t>(static_cast<std::size_t>(std::max(mmlist, numbvc)));
  const vz::closure_tables t = reported_tables();
  const vz::text_array names = texts(d1::bvcnam, numbvc);
  if (cmdf) {
    zeroed_vector<std::int32_t> comps(static_cast<std::size_t>(mmcomp));
    vz::ftext<80> description;
    cmchss(olddes, newdes, deflt, numbvc, names, vectle, mmlist, "MMLIST", candidates.counts, candidates.total,
           candidates.list, defaults.counts, defaults.total, defaults.list, r.counts, r.total, r.list, chosen, 80,
           static_cast<std::int32_t>(bset.size()), bset, static_cast<std::int32_t>(sset.size()), sset, mmcomp,
           "MMCOMP", comps, t, description, errmes);
  } else {
    std::int32_t nvch = 0;
    std::vector<std::int32_t> vord(1, 0);
    chss(olddes, newdes, globan, numbvc, names, vectle, mmlist, "MMLIST", candidates.counts, candidates.total,
         candidates.list, r.counts, r.total, r.list, chosen, 80, static_cast<std::int32_t>(bset.size()), bset,
         static_cast<std::int32_t>(sset.size()), sset, t, false, 1, vord, nvch, errmes);
  }
  return r;
}

// The sets, their elements and the subsets, post-simulation sets included, with the Header Array
// echo off.
void write_sets(const top_writer& w, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const vz::records::echo_off echo(errmes);
  wrsts(w.unit, w.type, mmnst, numst, texts(stnam, mmnst), first(ssz, mmnst), texts(stlb, mmnst), true, false, mmnst,
        texts(stpostsim, mmnst), errmes);
  w.ints("SIST", first(stist, numst), numst, "STIST - intertemporal set start positions", errmes);
  w.chars("STIM", texts(stistm, numst), numst, 6, "STISTM - intertemporal set element stems", errmes);
  wrstel(w.unit, w.type, mmnst, numst, first(ssz, mmnst), texts(stelst, mmnst), dxinc3::mmel,
         texts(dxinc3::stel, dxinc3::mmel), true, false, mmnst, texts(stpostsim, mmnst), true, first(stadd, mmnst),
         first(stszub, mmnst), errmes);
  wrssmpi8(w.unit, w.type, mmnss, numss, first(ssltsn, mmnss), first(ssbgsn, mmnss), first(ssios, mmnss),
           first(ssmpst, mmnss + 1), mmnst, numst, texts(sttp, mmnst), first(ssz, mmnst), dxinc6::dssmp, dxinc6::nssmp,
           first(dxinc6::ssmp, dxinc6::dssmp), true, false, mmnst, texts(stpostsim, mmnst), mmnss,
           texts(sspostsim, mmnss), errmes);
}

}  // namespace
}  // namespace solution_top

void kvssim(std::string_view action, bool lhrhdn, char ssl, std::int32_t, bool autacc, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  using namespace solution_top;
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  VZ_ROUTINE(me);
  const std::string_view act = vz::trim_right(action);
  if (act != "all" && act != "notstss" && act != "juststss")
    return termination::stop(me, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id, errmes);
  dxinc6::setupssi4(errmes);
  struct release {
    ~release() {
      vz::errmes_t own;
      dxinc6::deallssi4(own);
    }
  } release_copies;

  top_writer w;
  w.unit = kvun1::slnun;
  w.type = vzbas1_variables::programslfilewritetype.view();
  if (!mh::write_type(me, w.type, w.is4b, errmes)) return;
  if (w.is4b) w.lim = mh::limits(errmes);
  const bool analysis = kvclospluszeros::solnisclosurepluszeros || kvanalpolclosure::analysepolclosure;

  if (act != "juststss") {
    if (cplog1::cpdoac) return;
    if (cplog1::cpdoap && cplog2::cprdos) return termination::stop(me, "E-Expect CPRDOS false here", termination::prog_err_id, errmes);
    // (checked before the choices and the description are asked for, which cannot be made twice)
    if (top_written) return termination::stop(me, "E-Top of Solution file written twice", termination::prog_err_id, errmes);
    bool rec = false, cmdf = false;
    vzrec(rec, errmes);
    vzcmdf(cmdf, errmes);
    if (d1::scshm) return termination::stop(me, "E-Expect SCSHM false", termination::prog_err_id, errmes);
    // The pass's shock columns may hold only a step's share of each shock: the shocks as given
    // are read back from the closure and shock work file.
    if (lhrhdn)
      d5::tshock = vz::read_shock_values(kvun1::swkun, "SHOC", d5::mmshk,
                                         std::span<float>(d5::shock.data(), static_cast<std::size_t>(d5::shock.size())),
                                         errmes);
    if (kvanalpolclosure::analysepolclosure) policy_closure_analysis(errmes);
    if (vz::is_error(errmes)) return;
    kvbvc1(errmes);

    // The closure of each reported variable.
    const std::int32_t numbvc = d1::numbvc;
    component_list exo, endo, shocked;
    for (component_list* l : {&exo, &endo, &shocked}) l->counts.assign(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
    std::int32_t kc = 0, kb = 0;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      const bool c = vcstat(v) == "c", b = vcstat(v) == "b";
      if (!c && !b) continue;
      const auto at = static_cast<std::size_t>(kb++);
      if (c) {
        ++kc;
        exo.counts[at] = d1::excmp(kc);
        endo.counts[at] = d1::endcmp(kc);
        shocked.counts[at] = d1::shcomp(kc);
      } else {
        endo.counts[at] = ncp(v);
      }
    }
    auto list_of = [](component_list& l, const vz::farray<std::int32_t>& a, std::int32_t n) {
      l.list.assign(a.data(), a.data() + std::clamp<std::int64_t>(n, 0, a.size()));
      if (l.list.empty()) l.list.push_back(0);
      l.total = n;
    };
    list_of(exo, d5::exlst, d5::texlst);
    list_of(endo, d5::endlst, d5::tndlst);
    list_of(shocked, d5::shlst, d5::tshlst);

    // The cumulatively-retained endogenous components.
    component_list retained;
    std::int32_t totalc = 0;
    for (;;) {
      if (cmdf) vz_output::vz_to_out('t', 0, nl, " CUMULATIVELY-RETAINED ENDOGENOUS", nl, " --------------------------------", nl);
      retained = choose(cmdf, "endogenous", "cumulatively-retained endogenous", 'a', "a", endo, endo, totalc, errmes);
      if (vz::is_error(errmes)) return;
      if (cmdf || totalc > 0) break;
      vz_output::vz_to_out('t', 0, nl, " At least one component must be cumulatively-retained endogenous.");
      if (!rec) return termination::stop(me, "E-No cumulatively-retained endogenous components", termination::inp_non_recov_err_id, errmes);
      vz_output::vz_to_out('t', 0, " Please respond again.");
    }
    d5::tcnlst = retained.total;

    // The verbal description.
    if (cmdf) {
      pzvdcf(cpch1::meth0.view(), cpin1::nmsts0, std::span<const std::int32_t>(cpin1::mstsl0),
             kvrun1::nsint, cplog4::autac0, errmes);
    } else {
      vbdsc(d1::method.view(), d5::nmstsl, std::span<const std::int32_t>(d5::mstsl), kvrun1::nsint,
            autacc, errmes);
    }

    // The XAC-retained components.
    // The approximate complementarity run makes one calculation; the accurate run that follows
    // makes the Command file's.
    const bool xac = std::max(d5::nmstsl, cplog1::cpdoap ? cpin1::nmsts0 : 0) > 1 || kvdebg::debg(1) != 0;
    component_list xaclist;
    if (xac) {
      component_list all;
      all.counts.assign(first(d1::bvcncp, numbvc).begin(), first(d1::bvcncp, numbvc).end());
      if (all.counts.empty()) all.counts.push_back(0);
      all.list.assign(1, 0);
      std::int32_t chosen = 0;
      if (cmdf || kvpf1::svslx) {
        xaclist = choose(cmdf, "all", "XAC-retained", 'd', "am1fsLw", all, endo, chosen, errmes);
      } else {
        xaclist.counts.assign(endo.counts.size(), 0);
        xaclist.list = zeroed_vector<std::int32_t>(std::max<std::size_t>(endo.list.size(), 1));
        eqptr(numbvc, endo.counts, static_cast<std::int32_t>(endo.list.size()), endo.total, endo.list, xaclist.counts,
              xaclist.total, xaclist.list, errmes);
        std::int32_t components = 0;
        for (std::int32_t k = 0; k < numbvc; ++k) components += xaclist.counts[static_cast<std::size_t>(k)];
        vz_output::vz_to_out('t', 0, nl, "  Total number (of components) chosen to", nl,
                             "   be XAC-retained is ", std::to_string(components), ".", nl);
      }
      if (vz::is_error(errmes)) return;
      d5::tsxlst = xaclist.total;
    }

    top_written = true;

    // Headers 1 to 8: every variable of the model.
    const std::int32_t nvcstn = std::min(static_cast<std::int32_t>(vcstn.size()), [&] {
      std::int32_t n = 0;
      for (std::int32_t v = 1; v <= numvc; ++v) n += vcnind(v);
      return n;
    }());
    std::vector<vz::ftext<1>> status;
    for (std::int32_t v = 1; v <= numvc; ++v) status.emplace_back(vcstat(v) == "B" ? "s" : vcstat(v).view());
    w.chars("VCNM", texts(vcnam, numvc), numvc, 15, "VCNAM(NUMVC) - names of all the variables", errmes);
    w.ints("VCNI", first(vcnind, numvc), numvc, "VCNIND(NUMVC) - how many arguments each variable has", errmes);
    w.ints("VCSP", first(vcstnp, numvc), numvc, "VCSTNP(NUMVC) - pointers into VCSTN array for each variable", errmes);
    w.ints("VCSN", first(vcstn, nvcstn), nvcstn, "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc",
           errmes);
    w.chars("VCS0", status, numvc, 1, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", errmes);
    w.chars("VCT0", texts(vctp, numvc), numvc, 1, "VCTP(NUMVC) p=%-change, c=change", errmes);
    w.chars("VCL0", texts(vclb, numvc), numvc, 80, "VCLB(NUMVC) - Labelling information for variables", errmes);
    w.chars("VPQ0", texts(vcvpqtype, numvc), numvc, 1,
            "VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
    wmodel(w.unit, w.type, d1::model.view(), d1::vers, d1::modid.view(), errmes);
    const vz::text_array description = texts(verbal_description::desc, verbal_description::numdes);
    w.chars("VDSC", description, verbal_description::numdes, 79, "Verbal description of this simulation", errmes);
    wrvars(w.unit, w.type, "b", std::max(d1::mmnbvc, 1), numbvc, texts(d1::bvcnam, numbvc),
           first(d1::bvcncp, numbvc), errmes);
    const std::int32_t mmlist = std::max(d5::mmlist, 1);
    auto component_pair = [&](std::string_view header, std::string_view lname, const component_list& l) {
      wrptr(w.unit, header, w.type, lname, numbvc, std::max(numbvc, 1), l.counts, l.total,
            std::max(mmlist, static_cast<std::int32_t>(l.list.size())), l.list, errmes);
    };
    component_pair("OREX", "Exogenous components (condensed+backsolved)", exo);
    component_pair("ORND", "Endogenous components (condensed+backsolved)", endo);
    if (w.is4b) {
      if (!mh::name_record(me, w.unit, "UVAL", errmes)) return;
      w.raw(&kvpf1::u, sizeof kvpf1::u, errmes);
    } else {
      putrm(w.unit, "UVAL", &kvpf1::u, 1, 1, 1, 1, "Value of Harwell U parameter", errmes);
    }
    component_pair("SHCK", "Shocked components (condensed+backsolved)", shocked);
    const std::vector<std::int32_t> pshk = start_positions(std::span<const std::int32_t>(shocked.counts.data(), numbvc));
    const float nothing = 0.0F;
    const float* shocks = d5::tshock > 0 ? d5::shock.data() : &nothing;
    if (w.is4b) {
      wr1r1b(w.unit, std::max(d5::tshock, 1), shocks, 1, d5::tshock, std::max(w.lim.mmrli, 1), "    ", errmes);
    } else {
      const std::int32_t none = 0;
      putim(w.unit, "PSHK", numbvc > 0 ? pshk.data() : &none, std::max(numbvc, 1), 1, numbvc, 1,
            "Start pos of shocks for vars [header VARS] in shocks [header SHOC]", errmes);
      putrm(w.unit, "SHOC", shocks, std::max(d5::tshock, 1), 1, d5::tshock, 1, "Shock values (nonzero ones only)",
            errmes);
    }
    const char cina[2] = {cumulative_answer(ssl, kvsubt1::nsubtoac), 'n'};
    if (w.is4b) {
      if (!mh::name_record(me, w.unit, "CINA", errmes)) return;
      w.raw(cina, 2, errmes);
    } else {
      putcv(w.unit, "CINA", vz::text_array(cina, 1, 2), 2, 1, 2, 1,
            "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer", errmes);
    }
    component_pair("CMND", "Cumulatively-retained endogenous components (condensed+backsolved)", retained);
    const std::vector<std::int32_t> pcum =
        start_positions(std::span<const std::int32_t>(retained.counts.data(), numbvc));
    w.ints("PCUM", pcum, numbvc, "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
    if (analysis) {
      const std::vector<float> zeros(static_cast<std::size_t>(std::max(totalc, 1)), 0.0F);
      if (w.is4b) {
        if (!mh::name_record(me, w.unit, "CUMS", errmes)) return;
        wr1r1b(w.unit, std::max(totalc, 1), zeros.data(), 1, totalc, std::max(w.lim.mmrli, 1), "    ", errmes);
      } else {
        putrm(w.unit, "CUMS", zeros.data(), std::max(totalc, 1), 1, totalc, 1,
              "Cumulative solution (cum-retained endogenous components only)", errmes);
      }
    }
    if (vz::is_error(errmes)) return;

    // The sets (not with "notstss"), then the variables' arguments, statuses and types.
    if (act == "all") write_sets(w, errmes);
    {
      kvwcva("b", w.unit, w.type, numvc, texts(vcstat, numvc), first(vcnind, numvc), nvcstn, first(vcstn, nvcstn),
             texts(vclb, numvc), texts(vcvpqtype, numvc), false, mmnst, numst, stpostsim, errmes);
      for (std::int32_t v = 1; v <= numvc; ++v) smnd(v) = "n";
      kc = 0;
      d1::tcndr = 0;
      kb = 0;
      for (std::int32_t v = 1; v <= numvc; ++v) {
        const bool c = vcstat(v) == "c";
        if (c) {
          ++kc;
          if (d1::endcmp(kc) + d1::shcomp(kc) > 0) smnd(v) = "y";
        }
        if (c || vcstat(v) == "b") d1::tcndr += endo.counts[static_cast<std::size_t>(kb++)];
      }
    }
    if (vz::is_error(errmes)) return;

    if (analysis) {
      w.chars("ANCL", vz::text_array("y", 1, 1), 1, 1, "This is an analyse-closure Solution file", errmes);
      clseq(w.unit, "keep", errmes);
      kvlg1::slnop = false;
      kvlg1::kpsln = true;
      vz_output::vz_to_out('t', 0, nl, " %% Have now completed the \"simulation = ",
                           kvanalpolclosure::analysepolclosure ? "policy-closure-analyse" : "analyse-closure",
                           " ;\" case.", nl, " ", " You should be able to load the SL4 and SLC files into Dissectra.",
                           nl, " ", "Good luck with sorting out your closure problem! ");
      kvanalpolclosure::analysis_written = true;  // the caller ends the run
      return;
    }

    // The CND Work file.
    std::int32_t cnd = 0;
    vzuni2("new", cnd, "CNDWKU", errmes);
    bool ok = false;
    opflpn(cnd, kvmemwf::cndwkfil.trimmed(), "new", "header", ok, errmes);
    if (!ok) return termination::stop(me, "E-Unable to open CND Work file", termination::user_err_id, errmes);
    wrptr(cnd, "CMND", "ha", " ", numbvc, std::max(numbvc, 1), retained.counts, retained.total,
          std::max(mmlist, static_cast<std::int32_t>(retained.list.size())), retained.list, errmes);
    if (xac) {
      wrptr(cnd, "SLXR", "ha", " ", numbvc, std::max(numbvc, 1), xaclist.counts, xaclist.total,
            std::max(mmlist, static_cast<std::int32_t>(xaclist.list.size())), xaclist.list, errmes);
    }
    kvmemwf::slxoncndwk = xac;
    kvmemwf::iscndwkfil = true;
    clnwhf(cnd, "keep", errmes);
    vzunit("end", cnd, errmes);
    return;
  }

  // "juststss": only the sets.
  write_sets(w, errmes);
}


