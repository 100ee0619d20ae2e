// The set-up points of the first pass (see first_pass_setup.hpp).
#include "driver/first_pass_setup.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "closure/closure_info_files.hpp"
#include "closure/closure_step.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/seq_files.hpp"
#include "core/vz_output.hpp"
#include "driver/main_settings.hpp"
#include "equations/condensation_info.hpp"
#include "equations/variable_lists.hpp"
#include "formulas/pass_selection.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/condensed_layout.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/reported_variables.hpp"

namespace kvprog {

namespace {

using vz_output::say;

template <class T>
std::span<const T> first_n(const vz::farray<T>& a, std::int64_t n) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
}

// The SVI or Closure Information file: the reported variables (kvwcli), then the others (vncsvi);
// the file is closed.
void information_file(std::string_view action, std::string_view name, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t unit = 0;
  kvwcli(action, kvun1::axtun, name, unit, errmes);
  if (vz::is_error(errmes)) return;
  vncsvi(action, unit, numvc, vcnam, first_n(vcnind, numvc), vclb, first_n(ncp, numvc), vcstat,
         first_n(vcstn, nvcstn), errmes);
  clseq(unit, "keep", errmes);
}

// The file that the data actions have open for writing is closed and kept.
void close_write_file(vz::errmes_t& errmes) {
  if (kvrun1::lfnowr == 0) return;
  if (kvrun1::lffowr == 'h')
    clnwhf(kvrun1::wrun, "keep", errmes);
  else
    clseq(kvrun1::wrun, "keep", errmes);
  const std::int32_t f = kvrun1::lfnowr, k = kvrun1::wrfsno;
  if (kxkvcom1::afs.allocated() && f >= 1 && f <= kxkvcom1::afs.ubound(1) && k >= 1 && k <= kxkvcom1::afs.ubound(2))
    kxkvcom1::afs(f, k) = k >= 3 && k <= 7 ? "d" : "k";
  kvrun1::lfnowr = 0;
  kvrun1::lffowr = ' ';
}

}  // namespace

void setup_points::find(bool final_levels, std::int32_t numigo, vz::errmes_t& errmes) {
  active = true;
  isfnlv = final_levels;
  kvlssw(numigo, false, closure.type, closure.number, closure_at_once, errmes);
  kvlssw(numigo, isfnlv, shocks.type, shocks.number, shocks_at_once, errmes);
}

bool setup_points::meets_closure(std::string_view type, std::int32_t number) const {
  return active && vz::trim_right(closure.type.view()) == vz::trim_right(type) && closure.number == number;
}

bool setup_points::meets_shocks(std::string_view type, std::int32_t number) const {
  return active && vz::trim_right(shocks.type.view()) == vz::trim_right(type) && number >= shocks.number;
}

void sizes_and_closure(vz::errmes_t& errmes) {
  main_settings& s = run;
  using namespace kxkvcom1;
  kvpreq(dxinc5::mmncol, dxinc5::mmnrow, errmes);
  if (kvrun1::wrcdi)
    kvcnsi(kvrun1::cdifil.trimmed(), mmnvc, numvc, vcnam, first_n(ncp, numvc), vcstat, mmneq, numeq, eqnam,
           first_n(neq, numeq), eqstat, errmes);
  kvcvc("c", numvc, vcnam, first_n(ncp, numvc), vcstat, dxinc1::numcvc, dxinc1::cvcnam,
        std::span<std::int32_t>(dxinc1::cvcncp.data(), static_cast<std::size_t>(dxinc1::cvcncp.size())), errmes);
  kvcvc("b", numvc, vcnam, first_n(ncp, numvc), vcstat, dxinc1::numbvc, dxinc1::bvcnam,
        std::span<std::int32_t>(dxinc1::bvcncp.data(), static_cast<std::size_t>(dxinc1::bvcncp.size())), errmes);
  if (kvrun1::wrsvi) information_file("svi", kvrun1::svifil.trimmed(), errmes);
  if (kvrun1::ksinta != 1 || !(dxinc1::pgdsim || kvrun1::usoebc || s.doclos)) return;
  close_write_file(errmes);
  bool abtsim = false;
  kven("kv", kvrun1::usoebc, s.prognv.trimmed(), kvpf1::mmi, kvpf1::mmr, kvpf1::mmc, kvun1::envun,
       s.o.ludecomposetranspose, kvpf1::u, kvlg1::luop, kvlg1::savelu, kvun1::saveun,
       std::span<char>(dxinc5::bgset1.data(), static_cast<std::size_t>(dxinc5::bgset1.size())),
       std::span<char>(dxinc5::sbset1.data(), static_cast<std::size_t>(dxinc5::sbset1.size())), abtsim, true, errmes);
  kvpf1::abtsim = abtsim;
  if (kvrun1::wrcli) information_file("cli", kvrun1::clifil.trimmed(), errmes);
}

void formula_stacks_after_sizing(vz::errmes_t& errmes) {
  std::array<vz::ftext<1>, 1> svfm{};
  vz::ftext<70> lname;
  getcvc(kvun1::axtun, "SVFM", vz::text_array_ref(svfm), 1, 1, 1, 1, lname, errmes);
  if (svfm[0].at(1) == 'y') kvchmmtog(errmes);
}

void cut_to_one_calculation() {
  main_settings& s = run;
  loops.nmstps = 2;
  loops.npass = loops.npassa = 1;
  s.extrap = false;
  s.pgdocp = false;
  s.o.usenwt = false;
  kvrcw1::autacc = cplog4::autac0 = false;
  s.silen = s.sitot = 1.0;
  dxinc5::mstsl[2] = dxinc5::mstsl[3] = 0;
}

}  // namespace kvprog
