#include "models/shared/formula_frame.hpp"

#include <algorithm>
#include <string>

#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/termination.hpp"
#include "formulas/action_cpu_times.hpp"
#include "formulas/arithmetic_error_report.hpp"
#include "formulas/division_summary.hpp"
#include "model/dxinc6.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/action_support.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc1.hpp"
#include "statements/current_action.hpp"

namespace vz::generated {

namespace {

// "at line 355 in the KAV file", or the text of a coefficient that the model compiler introduced.
std::string where_text(std::int32_t line) {
  if (line <= 0) return "introduced during condensation";
  return "at line " + std::to_string(line) + " in the KAV file";
}

// Whether the SET statement that follows the set formula of instruction group ig builds its set in
// this pass, as the SET statement itself decides it: a set of the post-simulation part in
// post-simulation pass 2 (unless a first pass comes after a preliminary pass), any other in the
// preliminary pass (or the first pass of a run without one).
bool set_built_now(std::int32_t ig) {
  using namespace kxkvcom1;
  const bool post = igpostsim.allocated() && ig >= 1 && ig <= igpostsim.size() && igpostsim(ig) == "y";
  const bool first = kvrun1::fstpas, after_preliminary = dxinc1::didpre;
  if (post) return psimmod1::postsimpass2 && !(first && after_preliminary);
  return first ? !after_preliminary : dxinc1::prelim;
}

}  // namespace

formula_frame::formula_frame(const formula_site& site, const formula_call& call)
    : site_(site), call_(call), start_(start_timing()) {
  label_ = "Coef formula " + std::string(site.name);
  scope_.emplace(label_.view());
  where_ = where_text(site.line);
  where_text_ = where_.trimmed();
  record_action("formula for coefficient " + quoted(site.name), where_text_, site.ig, "fm", site.routine, 0);
  vzaprw(" before calculating formula for coefficient " + quoted(site.name), where_text_, call_.errmes);
}

double formula_frame::start_timing() {
  double start = 0.0;
  if (action_timing()) kvicpu1act("fm", start, call_.errmes);
  return start;
}

double formula_frame::zero_by_zero() {
  ++nzdz_;
  return static_cast<double>(dxinc1::zdzval);
}

void formula_frame::division_failed(std::int32_t code, double num, double den, std::int32_t divno,
                                    std::initializer_list<std::int32_t> at) {
  if (ier_ != 0) return;
  ier_ = code;
  aritherror::errordivno = divno;
  record_indices(site_.indices, at);
  aritherror::errorrval1 = static_cast<float>(num);
  aritherror::errorrval2 = static_cast<float>(den);
}

void formula_frame::logarithm_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> at) {
  // Reported once, at the first failing argument of the call; the later ones change nothing.
  if (reported_) return;
  ier_ = logarithm_code;
  aritherror::errorlogeno = logno;
  record_indices(site_.indices, at);
  aritherror::errorrval1 = static_cast<float>(x);
  reported_ = true;
  report_arithmetic_error(ier_, call_.axtun, call_.errmes);
}

void formula_frame::finish() {
  if (dxinc1::echo1) {
    if (ier_ == 0 && site_.zerodivide) kxedz(nzdz_, dxinc1::zdzval, 0, dxinc1::ndzval, "fm", call_.errmes);
    if (kvrun1::rcpueachact) kvcpu1act("fm", start_, site_.ig, 0, call_.errmes);
  }
  if (ier_ != 0 && !reported_) {
    reported_ = true;
    report_arithmetic_error(ier_, call_.axtun, call_.errmes);
  }
  vzaprw2(true, call_.axtun, false, 0, " while calculating formula for coefficient " + quoted(site_.name), where_text_,
          call_.errmes);
}

void run_set_formula(const set_formula_site& site, const formula_call& call, vz::fview<std::int32_t> mapping) {
  using namespace kxkvcom1;
  double start = 0.0;
  if (action_timing()) kvicpu1act("fm", start, call.errmes);
  vz::ftext<32> label("Set formula " + std::string(site.name));
  VZ_ROUTINE(label.view());
  const vz::ftext<120> where(where_text(site.line));
  const std::string_view where_trimmed = where.trimmed();
  record_action("formula for set " + quoted(site.name), where_trimmed, site.ig, "st", site.routine, 0);
  vzaprw(" before calculating formula for set " + quoted(site.name), where_trimmed, call.errmes);
  if (call.doig != 'n' && set_built_now(site.ig)) {
    const std::int32_t n = std::max(ssz(site.big_set), 0);
    if (dxinc1::runtss) {
      ssmpst(site.written) = dxinc6::nssmp + 1;
      kvincpi8(dxinc6::nssmp + n, dxinc6::dssmp, "DSSMP", call.errmes);
    }
    const std::int64_t first = ssmpst(site.written);
    if (n > 0 && (first < 1 || first + n - 1 > dxinc6::dssmp)) {
      call.errmes = "E-No room for the set formula of " + std::string(site.name);
      termination::error_stop("SETFORMULA", call.errmes.view(), termination::prog_err_id);
      return;
    }
    const std::int64_t compared = dxinc6::ssmp(ssmpst(site.compared));
    for (std::int32_t x = 1; x <= n; ++x)
      dxinc6::ssmp(first + x - 1) = static_cast<std::int64_t>(mapping(x)) == compared ? 1 : 0;
  }
  if (action_timing()) kvcpu1act("fm", start, site.ig, 0, call.errmes);
  vzaprw2(true, call.axtun, false, 0, " while calculating formula for set " + quoted(site.name), where_trimmed,
          call.errmes);
}

}  // namespace vz::generated
