// STAND-INS, see memory_planning_standins.hpp.
#include "output/memory_planning_standins.hpp"

#include <algorithm>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"

namespace {
void reset_echo() { dxinc1::echo1 = false; }
const bool reset_registered = vz::state::register_reset(&reset_echo);
}  // namespace

void kvptrdim(std::string_view kind, std::int32_t number, std::int32_t& ptrdim, vz::errmes_t& errmes) {
  if (kind == "cs" && number >= 1 && number <= kxkvcom1::numcs) {
    ptrdim = std::max(kxkvcom1::csnind(number), 1);
  } else if (kind == "vc" && number >= 1 && number <= kxkvcom1::numvc) {
    ptrdim = std::max(kxkvcom1::vcnind(number), 1);
  } else {
    errmes = "E-Unexpected KIND or number";
    termination::error_stop("KVPTRDIM", errmes.view(), termination::prog_err_id);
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
}  // namespace dxinc5
