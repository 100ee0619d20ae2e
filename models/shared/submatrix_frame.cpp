#include "models/shared/submatrix_frame.hpp"

#include <algorithm>
#include <span>

#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/checks.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "formulas/action_cpu_times.hpp"
#include "formulas/submatrix_handover.hpp"
#include "memory/dxinc5.hpp"
#include "memory/nonzero_counts.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/current_action.hpp"

namespace vz::generated {

submatrix_frame::submatrix_frame(const submatrix_site& site, const equation_call& call) : site_(site), call_(call) {
  if (action_timing()) kvicpu1act("sm", start_, call_.errmes);
  label_ = "submatrix " + std::string(site.variable_name);
  scope_.emplace(label_.view());
  where_ = " in equation " + quoted(site.equation_name);
  record_action("submatrix for variable " + quoted(site.variable_name), where_, site.ig, "sm", site.equation,
                site.variable);
  vzaprw(" before calculating submatrix for variable " + quoted(site.variable_name), where_, call_.errmes);
}

bool submatrix_frame::begin(std::int64_t widest_row, bool summing) {
  using namespace kxkvcom1;
  if (smnd(site_.variable).view().substr(0, 1) == "n") return false;
  smnz_ = rhsnz_ = 0;
  if (!call_.pass.doeq) return false;
  if (dxinc1::echo1) vz_output::vz_to_out('t', 0, "    Submatrix for variable '", site_.variable_name, "'");
  mco_ = dxinc5b::mco;
  if (widest_row > mco_) {
    call_.errmes = "E-Row buffer of " + std::to_string(mco_) + " entries for a row of " + std::to_string(widest_row);
    termination::error_stop("SUBMATRIX", call_.errmes.view(), termination::prog_err_id);
    return false;
  }
  VZ_CHECK(dxinc5b::ent.size() >= mco_ && dxinc5b::icn.size() >= mco_ && dxinc5b::adr.size() >= mco_ &&
               dxinc5b::lrw.size() >= mco_,
           "the row buffer is shorter than its capacity");
  ent_ = dxinc5b::ent.data();
  icn_ = dxinc5b::icn.data();
  adr_ = dxinc5b::adr.data();
  lrw_ = dxinc5b::lrw.data();
  nz_ = 0;
  kzc_ = dxinc1::kzc;
  fmrhsc_ = dxinc1::fmrhsc;
  rowbf_ = rowbf(site_.equation);
  colbf_ = colbf(site_.variable);
  if (fmrhsc_) {
    VZ_CHECK(dxinc5::shenv.size() >= std::int64_t{colbf_} + ncp(site_.variable), "a column beyond the closure codes");
    status_ = dxinc5::shenv.data() + colbf_;
  }
  if (summing) std::fill(lrw_, lrw_ + ncp(site_.variable), 0);
  return true;
}

void submatrix_frame::row(std::int32_t r) {
  kvanz2w(mco_, nz_, r, std::span<const float>(ent_, static_cast<std::size_t>(mco_)),
          std::span<const std::int32_t>(icn_, static_cast<std::size_t>(mco_)), rowbf_, colbf_, smnz_, kvrun1::kstep,
          rhsnz_, kvun1::ewkun, call_.pass.strhs, call_.pass.strhnz, false, call_.errmes);
}

void submatrix_frame::division_failed(double num, double den, std::int32_t divno,
                                      std::initializer_list<std::int32_t> at) {
  if (ier_ != 0) return;
  ier_ = submatrix_division_code;
  aritherror::errordivno = divno;
  record_indices(site_.indices, at);
  aritherror::errorrval1 = static_cast<float>(num);
  aritherror::errorrval2 = static_cast<float>(den);
}

void submatrix_frame::finish() {
  using namespace kxkvcom1;
  if (ceqrinfo.allocated() && site_.q <= ceqrinfo.extent(1) && site_.w <= ceqrinfo.extent(2))
    ceqrinfo(site_.q, site_.w) = static_cast<float>(dxinc1::fmrhsc ? smnz_ + rhsnz_ : smnz_);
  if (dxinc1::echo1) {
    if (ier_ == 0) {
      if (dxinc1::fmrhsc) {
        kvenz2(smnz_, rhsnz_, call_.errmes);
      } else {
        kxecnz(smnz_, call_.errmes);
      }
    }
    if (kvrun1::rcpueachact) kvcpu1act("sm", start_, site_.ig, site_.variable, call_.errmes);
  }
  if (ier_ != 0) {
    report_arithmetic_error(ier_, call_.pass.axtun, call_.errmes);
    call_.pass.division_replaced = true;  // the report returned: the run goes on to the phase's end only
  }
  vzaprw2(true, call_.pass.axtun, false, 0, " while calculating submatrix for variable " + quoted(site_.variable_name),
          where_, call_.errmes);
}

void mapping_out_of_range(std::int32_t mapping, std::int32_t position, std::int32_t value, std::int32_t size,
                          vz::errmes_t& errmes) {
  const std::string name(kxkvcom1::csnam(mapping).trimmed());
  vz_output::vz_to_out('t', 0, "\\\\n %% The value ", std::to_string(value), " in position ", std::to_string(position),
                       " of set mapping '", name, "'\\\\n     is out of range.");
  vz_output::vz_to_out('t', 0, " (This value should be between 1 and ", std::to_string(size), ".)");
  errmes = "E-Set mapping goes out of range";
  termination::error_stop("SUBMATRIX", errmes.view(), termination::user_err_id);
}

}  // namespace vz::generated
