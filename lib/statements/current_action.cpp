#include "statements/current_action.hpp"

#include "core/state.hpp"

namespace aritherror {
namespace {
const bool registered = vz::state::register_reset(&reset);
}  // namespace

void reset() {
  currentaction.clear();
  currentaction2.clear();
  currentigno = 0;
  currentigtp.clear();
  currentactno1 = 0;
  currentactno2 = 0;
  numactiveind = 0;
  errorindname.fill(vz::ftext<12>{});
  errorindsetno.fill(0);
  errorindval.fill(0);
  errorrval1 = errorrval2 = 0.0F;
  errordivno = errorpowerno = errorsqrtno = errorlogeno = errorlog10no = errorlognormalno = errorcumlognormalno = 0;
}

}  // namespace aritherror
