// STAND-IN, see run_file_standins.hpp.
#include "output/run_file_standins.hpp"

#include "core/termination.hpp"

void kvcfn(std::int32_t mmnfl, const vz::farray<vz::ftext<512>>& afn, std::int32_t lfn, std::int32_t nslot,
           vz::errmes_t& errmes) {
  if (lfn < 1 || lfn > mmnfl || nslot < 1 || nslot > 9) {
    errmes = "E-ARG1 problem";
    termination::error_stop("KVCFN", errmes.view(), termination::prog_err_id);
    return;
  }
  if (afn(lfn, nslot).blank()) {
    errmes = "E-AFN problem";
    termination::error_stop("KVCFN", errmes.view(), termination::prog_err_id);
  }
}
