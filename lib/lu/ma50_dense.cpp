#include "lu/ma50_dense.hpp"

#include "core/termination.hpp"

void reset() {
  termination::error_stop("RESET", "E-Routine not built yet", termination::prog_err_id);
}

void ma50e(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  termination::error_stop("MA50E", "E-Routine not built yet", termination::prog_err_id);
}

void ma50f(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  termination::error_stop("MA50F", "E-Routine not built yet", termination::prog_err_id);
}

void ma50g(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, std::int32_t nb,
           float pivtol, vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  termination::error_stop("MA50G", "E-Routine not built yet", termination::prog_err_id);
}

void ma50d(std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> ind,
           vz::fview<std::int32_t> iptr, std::int32_t n, std::int32_t& disp, bool reals) {
  termination::error_stop("MA50D", "E-Routine not built yet", termination::prog_err_id);
}

#include "core/state.hpp"
namespace tsgemmcpu {
void reset() { totalsgemmcpu = 0.0f; }
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace tsgemmcpu
