#include "lu/sparse_utils.hpp"

#include "core/termination.hpp"

void reset() {
  termination::error_stop("RESET", "E-Routine not built yet", termination::prog_err_id);
}

void mc20a(std::int32_t nc, std::int32_t maxa, vz::fview<float> a, vz::fview<std::int32_t> inum,
           vz::fview<std::int32_t> jptr, vz::fview<std::int32_t> jnum, std::int32_t jdisp) {
  termination::error_stop("MC20A", "E-Routine not built yet", termination::prog_err_id);
}

void mc22a(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t nz,
           vz::fview<std::int32_t> lenrow, vz::fview<std::int32_t> ip,
           vz::fview<std::int32_t> iq, vz::fview<std::int32_t> iw, vz::fview<std::int32_t> iw1) {
  termination::error_stop("MC22A", "E-Routine not built yet", termination::prog_err_id);
}

void mc29a(std::int32_t m, std::int32_t n, std::int32_t ne, vz::fview<float> a,
           vz::fview<std::int32_t> irn, vz::fview<std::int32_t> icn, vz::fview<float> r,
           vz::fview<float> c, vz::fview<float> w, std::int32_t lp, std::int32_t& ifail) {
  termination::error_stop("MC29A", "E-Routine not built yet", termination::prog_err_id);
}

void mc19ax(std::int32_t n, std::int32_t na, vz::fview<float> a, vz::fview<std::int32_t> irn,
            vz::fview<std::int32_t> icn, vz::fview<float> r, vz::fview<float> c,
            vz::fview<float> w, vz::errmes_t& errmes) {
  termination::error_stop("MC19AX", "E-Routine not built yet", termination::prog_err_id);
}

void mc24a(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
           vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lenrl, vz::fview<float> w) {
  termination::error_stop("MC24A", "E-Routine not built yet", termination::prog_err_id);
}

#include "core/state.hpp"
namespace mc19b {
void reset() {
  lp = 6;
  ifail = 0;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace mc19b
