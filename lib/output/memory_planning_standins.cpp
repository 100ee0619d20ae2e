// STAND-IN for subsystem 16 (memory planning), see memory_planning_standins.hpp.
#include "output/memory_planning_standins.hpp"

#include <algorithm>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {
void reset_echo() { dxinc1::echo1 = false; }
const bool reset_registered = vz::state::register_reset(&reset_echo);
}  // namespace

void kvptrdim(std::string_view kind, std::int32_t number, std::int32_t& ptrdim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPTRDIM");
  const std::string_view k = vz::trim_right(kind);
  std::int32_t nind = 0;
  if ((k == "cs" || k == "uc") && number >= 1 && number <= kxkvcom1::numcs) {
    if (kxkvcom1::cstp(number) == "s") {
      ptrdim = 1;
      return;
    }
    nind = kxkvcom1::csnind(number);
  } else if (k == "vc" && number >= 1 && number <= kxkvcom1::numvc) {
    nind = kxkvcom1::vcnind(number);
  } else {
    errmes = "E-Unexpected KIND or number";
    termination::error_stop("KVPTRDIM", errmes.view(), termination::prog_err_id);
    return;
  }
  if (kvbas1::isdorvex || nind < 2) {
    ptrdim = 1;
  } else if (nind > 7 && kxkvcom1::maxdimptrkvprog == 7) {
    ptrdim = 7;
  } else {
    ptrdim = nind;
  }
}

namespace dxinc5 {
void getrwdseteltargno(std::string_view stmt, std::string_view, std::int32_t number,
                       std::array<std::int32_t, 7>& argsets, std::array<std::int32_t, 7>& argelts,
                       vz::errmes_t& errmes) {
  argsets.fill(0);
  argelts.fill(0);
  const vz::farray<std::int32_t>* arg = nullptr;
  const vz::farray<std::int32_t>* in = nullptr;
  if (stmt == "rd") {
    arg = &kxkvcom1::rdarg;
    in = &kxkvcom1::rdseteltisin;
  } else if (stmt == "wr") {
    arg = &kxkvcom1::wrarg;
    in = &kxkvcom1::wrseteltisin;
  } else if (stmt == "ds") {
    arg = &kxkvcom1::dsarg;
    in = &kxkvcom1::dsseteltisin;
  } else {
    errmes = "E-Unexpected statement kind";
    termination::error_stop("GETRWDSETELTARGNO", errmes.view(), termination::prog_err_id);
    return;
  }
  for (std::int32_t k = 1; k <= 7; ++k) {
    const std::int32_t a = (*arg)(number, k);
    if (a > 0) {
      argsets[static_cast<std::size_t>(k - 1)] = a;
    } else if (a < 0) {
      argsets[static_cast<std::size_t>(k - 1)] = (*in)(number, k);
      argelts[static_cast<std::size_t>(k - 1)] = -a;
    }
  }
}

void getfullargsetno(std::string_view kind, std::int32_t number, std::int32_t& nargs,
                     std::array<std::int32_t, 15>& setnos, vz::errmes_t& errmes) {
  setnos.fill(0);
  nargs = 0;
  const std::string_view k = vz::trim_right(kind);
  if (k == "cs") {
    if (number < 1 || number > kxkvcom1::numcs) {
      errmes = "E-CSVCNO out of range (cs)";
      termination::error_stop("GetFullArgSetNo", errmes.view(), termination::prog_err_id);
      return;
    }
    nargs = std::clamp(kxkvcom1::csnind(number), 0, 15);
    for (std::int32_t i = 1; i <= nargs; ++i)
      setnos[static_cast<std::size_t>(i - 1)] = kxkvcom1::csstn(kxkvcom1::csstnp(number) + i - 1);
  } else if (k == "vc") {
    if (number < 1 || number > kxkvcom1::numvc) {
      errmes = "E-CSVCNO out of range (vc)";
      termination::error_stop("GetFullArgSetNo", errmes.view(), termination::prog_err_id);
      return;
    }
    nargs = std::clamp(kxkvcom1::vcnind(number), 0, 15);
    for (std::int32_t i = 1; i <= nargs; ++i)
      setnos[static_cast<std::size_t>(i - 1)] = kxkvcom1::vcstn(kxkvcom1::vcstnp(number) + i - 1);
  } else {
    errmes = "E-Unexpected CSVCTP: " + std::string(kind);
    termination::error_stop("GetFullArgSetNo", errmes.view(), termination::prog_err_id);
  }
}

void getsizesarray(std::string_view kind, std::int32_t number, std::array<std::int32_t, 15>& sizes,
                   vz::errmes_t& errmes) {
  sizes.fill(1);
  std::int32_t nargs = 0;
  std::array<std::int32_t, 15> sets{};
  getfullargsetno(kind, number, nargs, sets, errmes);
  for (std::int32_t i = 1; i <= nargs; ++i) {
    const std::int32_t s = sets[static_cast<std::size_t>(i - 1)];
    sizes[static_cast<std::size_t>(i - 1)] = s >= 1 && s <= kxkvcom1::numst ? kxkvcom1::ssz(s) : 0;
  }
}
}  // namespace dxinc5

void kvchmemaftig(std::int32_t, vz::errmes_t&) {}
