// The fixture of the multi-step tests: the small model of the value-writer tests made into a
// condensed system with a closed-form levels solution, and a driver of the multi-step routines in
// the order the main program calls them.
//
// Variables: x = V1 (REG, 3 components), exogenous and shocked; y = V2 (COM, 4 components),
// endogenous, both percentage changes. The levels equations are products of powers:
//   y1 = x1^2,  y2 = x2^0.5,  y3 = x3^-2,  y4 = x1 * x2,
// and x moves linearly in the simulation's progress t from 0 to 1 (x_i = X_i (1 + p_i t / 100)).
// The step solve is replaced by the linearised equations y^ = sum a x^ evaluated at the current
// point of the calculation, so the routines under test see the step solutions a solver would give.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/model_fixture.hpp"
#include "run/open_files.hpp"
#include "simulation/automatic_accuracy.hpp"
#include "simulation/convergence_checks.hpp"
#include "simulation/extrapolation.hpp"
#include "simulation/step_accumulation.hpp"

namespace vz::multistep_test {

using i32 = std::int32_t;

class MultistepTest : public vz::output_test::ModelTest {
 protected:
  static constexpr i32 nx = 3, ny = 4, ncomp = nx + ny;
  // Exponents of x in each y.
  static constexpr std::array<std::array<double, nx>, ny> a{{{2, 0, 0}, {0, 0.5, 0}, {0, 0, -2}, {1, 1, 0}}};
  std::array<double, nx> p{20.0, 30.0, -20.0};  // the shocks to x, percent over the simulation
  bool subtotals = false;                         // one subtotal per shocked x

  void more_model() override {
    kxkvcom1::vcstat(2) = "c";
    kxkvcom1::ncp(1) = nx;
    kxkvcom1::ncp(2) = ny;
  }

  template <class T>
  static void sized(vz::farray<T>& a, i32 n, const T& fill = T{}) {
    a.allocate({vz::fdim(n)}, fill);
  }

  // The condensed system, the result-variable list and the simulation arrays for a run of
  // `method` with the given step counts.
  void set_up_run(const std::string& method, std::vector<i32> steps) {
    namespace d1 = dxinc1;
    namespace d5 = dxinc5;
    d1::method = method;
    d1::numcvc = 2;
    for (auto* arr : {&d1::cvcncp, &d1::endcmp, &d1::excmp, &d1::shcomp, &d1::cvcnin, &d1::cvcstn}) sized(*arr, 2);
    sized(d1::cvcnam, 2);
    d1::cvcncp(1) = nx;
    d1::cvcncp(2) = ny;
    d1::shcomp(1) = nx;
    d1::endcmp(2) = ny;
    d1::cvcnin(1) = d1::cvcnin(2) = 1;
    d1::cvcstn(1) = 1;
    d1::cvcstn(2) = 2;
    d1::cvcnam(1) = "V1";
    d1::cvcnam(2) = "V2";
    d1::mmnbvc = d1::numbvc = 2;
    for (auto* arr : {&d1::bvcncp, &d1::bvcnin, &d1::bvcstn}) sized(*arr, 2);
    sized(d1::bvcnam, 2);
    sized(d1::bvctp, 2);
    sized(d1::vclvc1, 2);
    d1::dbvcsn = d1::nbvcsn = 2;
    d1::bvcncp(1) = nx;
    d1::bvcncp(2) = ny;
    d1::bvcnin(1) = d1::bvcnin(2) = 1;
    d1::bvcstn(1) = 1;
    d1::bvcstn(2) = 2;
    d1::bvcnam(1) = "V1";
    d1::bvcnam(2) = "V2";
    d1::bvctp(1) = d1::bvctp(2) = "p";
    d1::totcol = ncomp;
    d1::totrow = ny;

    d5::nsubto = subtotals ? nx : 0;
    d5::mmsbt = d5::nsubto;
    d5::nmstsl = static_cast<i32>(steps.size());
    for (i32 c = 1; c <= 3; ++c) d5::mstsl[static_cast<std::size_t>(c)] = c <= d5::nmstsl ? steps[static_cast<std::size_t>(c - 1)] : 0;
    d5::mmncol = d5::mbncol = ncomp + 1;
    d5::mmnrow = ny + 1;
    d5::kxcol = ncomp;
    d5::mmlist = 4;
    d5::tshock = d5::mmshk = nx;
    // A new run: the arrays of an earlier one in the same test are given back first.
    for (auto* arr : {&d5::exlst, &d5::endlst, &d5::shlst, &d5::sblist, &d5::colptr, &d5::lhsmap, &d5::mvsint})
      if (arr->allocated()) arr->deallocate();
    for (auto* arr : {&d5::shock, &d5::xshock, &d5::xshoc2, &d5::xshoc3, &d5::cpfsol, &d5::cumcol, &d5::endsol,
                      &d5::pndsol, &d5::fulsol, &d5::cpmsol, &d5::lstsol, &d5::mstsol, &d5::mvmaxp, &d5::mvmaxc,
                      &d5::mvmeap, &d5::mvmeac})
      if (arr->allocated()) arr->deallocate();
    for (auto* arr : {&d5::env, &d5::bgset1, &d5::sbset1, &d5::cpxnap, &d5::cpshap, &d5::shenv, &d5::mvxtpc})
      if (arr->allocated()) arr->deallocate();
    if (d5::vnfga.allocated()) d5::vnfga.deallocate();
    d5::allmli(d5::mmlist, e);
    d5::allsh(nx, e);
    d5::allmnc(d5::mmncol, e);
    d5::allmnr(d5::mmnrow, e);
    d5::allbnc(d5::mbncol, e);
    d5::all_sol1(d5::mmncol, e);
    d5::all_lstsol(d5::mbncol, e);
    d5::all_mstsol(d5::mbncol, e);
    d5::allmv(d5::mbncol, e);
    d5::allfga(d5::mbncol, e);
    for (i32 s = 1; s <= d5::nsubto + 1; ++s)
      for (i32 j = 1; j <= ncomp; ++j) {
        const bool shocked = j <= nx && (s == 1 || j == s - 1);
        d5::shenv(j, s) = j > nx && s == 1 ? 'n' : shocked ? 's' : ' ';
      }
    write_cnd_work_file({nx, ny}, {}, {nx, ny}, {});
  }

  // The CND Work file with the cumulatively-retained ("CMND") and the XAC-retained ("SLXR")
  // lists (counts per result variable, and the numbers of partly listed ones).
  void write_cnd_work_file(std::vector<i32> cmnd, std::vector<i32> cmnd_list, std::vector<i32> slxr,
                           std::vector<i32> slxr_list) {
    kvmemwf::cndwkfil = (dir() / "run.cnd").string();
    i32 unit = 0;
    vzuni2("new", unit, "CNDWKU", e);
    bool ok = false;
    opflpn(unit, kvmemwf::cndwkfil.trimmed(), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    const auto put = [&](const char* h, const std::vector<i32>& counts, const std::vector<i32>& list) {
      const std::vector<i32> l = list.empty() ? std::vector<i32>{0} : list;
      wrptr(unit, h, "ha", " ", 2, 2, counts, static_cast<i32>(list.size()), static_cast<i32>(l.size()), l, e);
    };
    put("CMND", cmnd, cmnd_list);
    put("SLXR", slxr, slxr_list);
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
    kvmemwf::iscndwkfil = kvmemwf::slxoncndwk = true;
    dxinc5::tcnlst = static_cast<i32>(cmnd_list.size());
    dxinc5::tsxlst = static_cast<i32>(slxr_list.size());
  }

  // The ENS and PNS work files, open on units of their own.
  void open_work_files() {
    for (auto [unit, open, name] : {std::tuple{&kvun1::ensun, &kvlg1::ensop, "run.ens"},
                                    std::tuple{&kvun1::pnsun, &kvlg1::pnsop, "run.pns"}}) {
      vzuni2("new", *unit, "WORKFL", e);
      bool ok = false;
      opflpn(*unit, (dir() / name).string(), "new", "unformatted", ok, e);
      ASSERT_TRUE(ok) << name;
      *open = true;
    }
  }

  // x_i at progress t, relative to its start (a fraction).
  double x_level(i32 i, double t) const { return 1.0 + p[static_cast<std::size_t>(i - 1)] * t / 100.0; }
  // The exact result of component j (x 1..3, y 4..7) at progress t, in percent.
  double exact(i32 j, double t) const {
    if (j <= nx) return p[static_cast<std::size_t>(j - 1)] * t;
    double level = 1.0;
    for (i32 i = 1; i <= nx; ++i) level *= std::pow(x_level(i, t), a[static_cast<std::size_t>(j - nx - 1)][static_cast<std::size_t>(i - 1)]);
    return 100.0 * (level - 1.0);
  }

  // The step solve of one pass of calculation c over [t0, t0 + len] in n steps: the shocks to x
  // (percent of x at the current point of the calculation) and the solution for y, for the whole
  // shock and (with subtotals) for each x's shock alone.
  void solve_pass(i32 c, i32 kstepa, double t0, double len, i32 n) {
    namespace d5 = dxinc5;
    const double dt = len / n;
    std::array<double, nx> fx{};
    for (i32 i = 1; i <= nx; ++i) {
      const double now = kstepa == 1 ? 0.0 : d5::mstsol(i, 1, c);
      fx[static_cast<std::size_t>(i - 1)] =
          p[static_cast<std::size_t>(i - 1)] * dt / (x_level(i, t0) * (1.0 + now / 100.0));
      d5::shock(i) = static_cast<float>(fx[static_cast<std::size_t>(i - 1)]);
    }
    for (i32 s = 1; s <= d5::nsubto + 1; ++s)
      for (i32 r = 1; r <= ny; ++r) {
        double v = 0.0;
        for (i32 i = 1; i <= nx; ++i)
          if (s == 1 || s == i + 1) v += a[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)] * fx[static_cast<std::size_t>(i - 1)];
        d5::cumcol(r, s) = static_cast<float>(v);
      }
  }

  // One multi-step calculation: every pass solved and its slots accumulated (2 .. nsubto + 1,
  // then 1), as the main program does.
  void run_calculation(i32 c, double t0, double len, bool movements = false) {
    namespace d5 = dxinc5;
    const i32 n = d5::mstsl[static_cast<std::size_t>(c)];
    const bool gragg = vz::trim_right(dxinc1::method.view()) == "gragg";
    for (i32 k = 1; k <= n + (gragg ? 1 : 0); ++k) {
      solve_pass(c, k, t0, len, n);
      for (i32 s : slot_order()) {
        kvpbu(s, c, k, complementarity_step{}, 0, false, e);
        kvcmpv(0, std::span<float>(d5::fulsol.data(), static_cast<std::size_t>(d5::fulsol.size())), false, e);
        if (movements && s == 1) kvsmv(len, n, k, c, 1, kvrun1::ksint, e);
        kvcbsl(c, s, k, k, n, false, e);
      }
    }
  }

  static std::vector<i32> slot_order() {
    std::vector<i32> order;
    for (i32 s = 2; s <= dxinc5::nsubto + 1; ++s) order.push_back(s);
    order.push_back(1);
    return order;
  }

  // The end of a subinterval: every slot extrapolated and combined (the ENS work file rewound
  // first, and the PNS work file, which kvceps left at its end).
  std::array<i32, 18> vsum{};
  std::vector<i32> vnpfig = std::vector<i32>(21, 0);
  void extrapolate() {
    if (kvlg1::ensop) vz::io::rewind(kvun1::ensun);
    if (kvlg1::pnsop) vz::io::rewind(kvun1::pnsun);
    vsum.fill(0);
    std::fill(vnpfig.begin(), vnpfig.end(), 0);
    bool scpvoc = false, kpslx = false;
    for (i32 s : slot_order()) kvpext(true, 2, s, false, scpvoc, kpslx, vsum, vnpfig, e);
  }

  // All calculations of one subinterval [t0, t0 + len], then the extrapolation.
  void run_subinterval(double t0, double len, bool movements = false) {
    for (i32 c = 1; c <= dxinc5::nmstsl; ++c) run_calculation(c, t0, len, movements);
    extrapolate();
  }
};

}  // namespace vz::multistep_test
