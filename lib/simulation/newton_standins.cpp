// STAND-IN for subsystem 24 (multi-step solution and servant runs), see newton_standins.hpp.
#include "simulation/newton_standins.hpp"

#include "core/termination.hpp"

namespace newton_standins {
void reset() { hook = nullptr; }
}  // namespace newton_standins

void kvrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, std::string_view newtan, std::int32_t,
            std::span<const float> eqcoef, std::int32_t, std::span<const std::int32_t> colptr, std::int32_t totcol,
            std::int32_t numcvc, const vz::text_array&, std::span<const std::int32_t>,
            std::span<const std::int32_t> eqrow, std::int32_t, std::int32_t, std::span<float> newterr,
            std::int32_t totrow, vz::errmes_t& errmes) {
  if (newton_standins::hook) {
    newton_standins::hook(
        newton_terms_call{kstep, newtcn, ksint, newtan, eqcoef, colptr, eqrow, totcol, numcvc, totrow, newterr});
    return;
  }
  errmes = "E-The Newton error terms are not part of this build";
  termination::error_stop("KVRELE", errmes.view(), termination::prog_err_id);
}
