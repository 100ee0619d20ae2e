#include "model/memory_planning_standins.hpp"

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"

namespace {

void reset_totals() {
  kvmemwf::coeffmemalloc = 0.0F;
  kvmemwf::updatedcoeffmemalloc = 0.0F;
}
const bool registered = vz::state::register_reset(&reset_totals);

void stop(vz::errmes_t& errmes, std::string_view message) {
  errmes = message;
  termination::error_stop("KVCVSIZI8", errmes.view(), termination::prog_err_id);
}

}  // namespace

void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t first = 0, count = 0;
  const vz::farray<std::int32_t>* sets = nullptr;
  const bool coefficient = vz::text_equal(csvctp, "cs");
  if (coefficient) {
    if (csvcno < 1 || csvcno > numcs) return stop(errmes, "E - csno out of range");
    first = csstnp(csvcno);
    count = csnind(csvcno);
    sets = &csstn;
  } else if (vz::text_equal(csvctp, "vc")) {
    if (csvcno < 1 || csvcno > numvc) return stop(errmes, "E - vcno out of range");
    first = vcstnp(csvcno);
    count = vcnind(csvcno);
    sets = &vcstn;
  } else {
    return stop(errmes, "E-bad csvctp (cs/vc)");
  }
  std::int64_t product = 1;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t n = ssz((*sets)(first + k));
    if (n < 0) return stop(errmes, "E-Set size should not be negative");
    product *= n;
  }
  if (coefficient && cstp(csvcno) == "s") product *= cschlen(csvcno);
  size = product;
}
