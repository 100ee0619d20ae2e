// STAND-IN for subsystem 16 (memory planning), see memory_planning_standins.hpp.
#include "model/memory_planning_standins.hpp"

#include <string>

#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

void reset_totals() {
  kvmemwf::coeffmemalloc = 0.0F;
  kvmemwf::updatedcoeffmemalloc = 0.0F;
}
const bool registered = vz::state::register_reset(&reset_totals);

// The kind and number checks shared by the size routines; false after a stop.
bool known_object(std::string_view csvctp, std::int32_t csvcno, std::string_view routine, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (vz::text_equal(csvctp, "cs")) {
    if (csvcno >= 1 && csvcno <= numcs) return true;
    termination::stop(routine, "E - csno out of range", termination::prog_err_id, errmes);
  } else if (vz::text_equal(csvctp, "vc")) {
    if (csvcno >= 1 && csvcno <= numvc) return true;
    termination::stop(routine, "E - vcno out of range", termination::prog_err_id, errmes);
  } else {
    termination::stop(routine, "E-bad csvctp (cs/vc)", termination::prog_err_id, errmes);
  }
  return false;
}

}  // namespace

void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t first = 0, count = 0;
  const vz::farray<std::int32_t>* sets = nullptr;
  const bool coefficient = vz::text_equal(csvctp, "cs");
  if (coefficient) {
    if (csvcno < 1 || csvcno > numcs)
      return termination::stop("KVCVSIZI8", "E - csno out of range", termination::prog_err_id, errmes);
    first = csstnp(csvcno);
    count = csnind(csvcno);
    sets = &csstn;
  } else if (vz::text_equal(csvctp, "vc")) {
    if (csvcno < 1 || csvcno > numvc)
      return termination::stop("KVCVSIZI8", "E - vcno out of range", termination::prog_err_id, errmes);
    first = vcstnp(csvcno);
    count = vcnind(csvcno);
    sets = &vcstn;
  } else {
    return termination::stop("KVCVSIZI8", "E-bad csvctp (cs/vc)", termination::prog_err_id, errmes);
  }
  std::int64_t product = 1;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t n = ssz((*sets)(first + k));
    if (n < 0)
      return termination::stop("KVCVSIZI8", "E-Set size should not be negative", termination::prog_err_id, errmes);
    product *= n;
  }
  if (coefficient && cstp(csvcno) == "s") product *= cschlen(csvcno);
  size = product;
}

void kvcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, vz::errmes_t& errmes) {
  std::int64_t size = 0;
  const vz::errmes_t before = errmes;
  kvcvsizi8(csvctp, csvcno, size, errmes);
  if (vz::is_error(errmes) && !(errmes == before)) return;
  if (!vz::text_equal(csvctp, "cs")) {
    sizebytes = size * 4;
    return;
  }
  const vz::ftext<1> tp = kxkvcom1::cstp(csvcno);
  if (tp == "r")
    sizebytes = size * (kvbas1::usedoublec ? 8 : 4);
  else if (tp == "i")
    sizebytes = size * 4;
  else if (tp == "s")
    sizebytes = size;  // the number of values already counts characters
}

void kvtarsz2(std::string_view csvctp, std::int32_t csvcno, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (!known_object(csvctp, csvcno, "KVTARSZ2", errmes)) return;
  const bool coefficient = vz::text_equal(csvctp, "cs");
  std::string_view datatype = "r";
  if (coefficient) {
    const vz::ftext<1> tp = cstp(csvcno);
    if (tp == "r")
      datatype = kvbas1::usedoublec ? "d" : "r";
    else if (tp == "i")
      datatype = "i";
    else if (tp == "s")
      datatype = "c";
    else
      return termination::stop("KVTARSZ2", "E-Unexpected CSTP: " + std::string(tp.view()), termination::prog_err_id,
                               errmes);
  }
  std::int64_t bytes = 0;
  const vz::errmes_t before = errmes;
  kvcvsizbytes(csvctp, csvcno, bytes, errmes);
  if (vz::is_error(errmes) && !(errmes == before)) return;
  bool toobig = false;
  std::int64_t most = 0;
  vztoobigtoa(bytes, datatype, toobig, most, errmes);
  if (!toobig) return;
  std::string desc = coefficient ? "Coefficient " + std::string(csnam(csvcno).trimmed())
                                 : "Variable " + std::string(vcnam(csvcno).trimmed());
  desc.resize(80, ' ');
  vz_output::vz_to_out_6('t', 0, "\\\\n %% The array for ", desc, " has size ", std::to_string(bytes),
                         " bytes. The current",
                         "\\\\n   compiler does not allow arrays larger than " + std::to_string(most) + " bytes.");
  errmes = "E-One array too large";
  termination::error_stop("KVTARSZ2", errmes.view(), termination::user_err_id);
}
