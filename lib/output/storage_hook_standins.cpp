// STAND-INS, see storage_hook_standins.hpp.
#include "output/storage_hook_standins.hpp"

#include "core/state.hpp"
#include "core/termination.hpp"

namespace storage_hook_standins {
namespace {
pointer_hook& coefficient_hook() {
  static pointer_hook h;
  return h;
}
pointer_hook& variable_hook() {
  static pointer_hook h;
  return h;
}
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace

void register_kvctp(pointer_hook hook) { coefficient_hook() = std::move(hook); }
void register_kvvtp(pointer_hook hook) { variable_hook() = std::move(hook); }
void reset() {
  coefficient_hook() = nullptr;
  variable_hook() = nullptr;
}
}  // namespace storage_hook_standins

namespace {
void call(std::string_view routine, const storage_hook_standins::pointer_hook& hook, std::int32_t n,
          kvbas1::tpcsvcrpointers& r, kvbas1::tpcsvcdpointers& d, kvbas1::tpcsvcipointers& i,
          kvbas1::tpcscpointers& c, vz::errmes_t& errmes) {
  kvbas1::kvinitspv3(r, errmes);
  kvbas1::kvinitdpv3(d, errmes);
  kvbas1::kvinitipv3(i, errmes);
  kvbas1::kvinitcp(c, errmes);
  if (!hook) {
    errmes = "E-No storage hook of the model program";
    termination::error_stop(routine, errmes.view(), termination::prog_err_id);
    return;
  }
  hook(n, r, d, i, c, errmes);
}
}  // namespace

void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  call("KVCTP", storage_hook_standins::coefficient_hook(), csno, rpointers, dpointers, ipointers, cpointers, errmes);
}

void kvvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  call("KVVTP", storage_hook_standins::variable_hook(), vcno, rpointers, dpointers, ipointers, cpointers, errmes);
}
