// STAND-IN for subsystem 25 (simulation record files), see record_file_standins.hpp.
#include "output/record_file_standins.hpp"

#include "core/state.hpp"
#include "core/termination.hpp"

namespace record_file_standins {
namespace {
pointer_hook& hook() {
  static pointer_hook h;
  return h;
}
copy_hook& copy() {
  static copy_hook h;
  return h;
}
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace
void register_kvutp4(pointer_hook h) { hook() = std::move(h); }
void register_kvutca(copy_hook h) { copy() = std::move(h); }
void reset() {
  hook() = nullptr;
  copy() = nullptr;
}
}  // namespace record_file_standins

void kvutp4(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
            kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  kvbas1::kvinitspv3(rpointers, errmes);
  kvbas1::kvinitdpv3(dpointers, errmes);
  kvbas1::kvinitipv3(ipointers, errmes);
  kvbas1::kvinitcp(cpointers, errmes);
  if (!record_file_standins::hook()) {
    errmes = "E-No update-change storage";
    termination::error_stop("KVUTP4", errmes.view(), termination::prog_err_id);
    return;
  }
  record_file_standins::hook()(csno, rpointers, dpointers, ipointers, cpointers, errmes);
}

void kvutca(std::int32_t csno, const std::array<std::int32_t, 15>&, const std::array<std::int32_t, 15>&, bool,
            std::int32_t, vz::errmes_t& errmes) {
  if (!record_file_standins::copy()) {
    errmes = "E-No updated values";
    termination::error_stop("KVUTCA", errmes.view(), termination::prog_err_id);
    return;
  }
  record_file_standins::copy()(csno);
}
