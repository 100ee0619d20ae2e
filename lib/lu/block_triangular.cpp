#include "lu/block_triangular.hpp"

#include "core/termination.hpp"

void reset() {
  termination::error_stop("RESET", "E-Routine not built yet", termination::prog_err_id);
}

void mc21a(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> iperm, std::int32_t& numnz, vz::fview<std::int32_t> iw) {
  termination::error_stop("MC21A", "E-Routine not built yet", termination::prog_err_id);
}

void mc21b(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> iperm, std::int32_t& numnz, vz::fview<std::int32_t> pr,
           vz::fview<std::int32_t> arp, vz::fview<std::int32_t> cv, vz::fview<std::int32_t> out) {
  termination::error_stop("MC21B", "E-Routine not built yet", termination::prog_err_id);
}

void mc13d(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> ior,
           vz::fview<std::int32_t> ib, std::int32_t& num, vz::fview<std::int32_t> iw) {
  termination::error_stop("MC13D", "E-Routine not built yet", termination::prog_err_id);
}

void mc13e(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> arp,
           vz::fview<std::int32_t> ib, std::int32_t& num, vz::fview<std::int32_t> lowl,
           vz::fview<std::int32_t> numb, vz::fview<std::int32_t> prev) {
  termination::error_stop("MC13E", "E-Routine not built yet", termination::prog_err_id);
}

void mc23ax(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> idisp,
            vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iq,
            vz::fview<std::int32_t> lenoff, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> iw1, vz::errmes_t& errmes) {
  termination::error_stop("MC23AX", "E-Routine not built yet", termination::prog_err_id);
}

#include "core/state.hpp"
namespace mc23b {
void reset() {
  lp = 6;
  numnz = 0;
  num = 0;
  large = 0;
  abort = false;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace mc23b
