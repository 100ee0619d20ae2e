#include "model/dxinc6.hpp"

#include "core/conversions.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace dxinc6 {
namespace {

using vz::tables::col;
using vz::tables::family;

family store{"dxinc6", dssmp, col(ssmp, std::int64_t{0})};

const bool registered = vz::state::register_reset(&reset);
const bool entered = vz::tables::enter({"ALLSSM", vz::tables::kind::store, {&store},
                                        [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                                          allssm(a, d, e);
                                        }});

}  // namespace

void reset() {
  vz::tables::clear_families("dxinc6");
  nssmp = 0;
  ssmpi4.deallocate();
  nssmpi4 = dssmpi4 = 0;
}

void allssm(std::string_view action, std::int64_t n1, vz::errmes_t& errmes) {
  vz::tables::renew_store("ALLSSM", store, action, n1, true, errmes);
}

void setupssi4(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  deallssi4(errmes);
  vzi8toi4(dssmp, dssmpi4, errmes);
  vzi8toi4(nssmp, nssmpi4, errmes);
  for (const std::int32_t st : {vz::tables::obtain(ssmpi4, dssmpi4, 0, 0), vz::tables::obtain(ssmpsti4, mmnss + 1, 0, 0),
                                vz::tables::obtain(ssiosi4, mmnss, 0, 0)}) {
    if (st != 0) {
      termination::error_stop("SetupSSI4", errmes.view(), termination::alloc_err_id, st);
      return;
    }
  }
  for (std::int32_t i = 1; i <= numss + 1; ++i) vzi8toi4(ssmpst(i), ssmpsti4(i), errmes);
  for (std::int32_t i = 1; i <= numss; ++i) vzi8toi4(ssios(i), ssiosi4(i), errmes);
  for (std::int32_t i = 1; i <= nssmpi4; ++i) vzi8toi4(ssmp(i), ssmpi4(i), errmes);
}

void deallssi4(vz::errmes_t&) {
  if (ssmpi4.allocated()) ssmpi4.deallocate();
  if (kxkvcom1::ssmpsti4.allocated()) kxkvcom1::ssmpsti4.deallocate();
  if (kxkvcom1::ssiosi4.allocated()) kxkvcom1::ssiosi4.deallocate();
}

}  // namespace dxinc6
