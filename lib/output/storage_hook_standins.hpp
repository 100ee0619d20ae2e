// STAND-INS for the storage hooks of the model programs, with their final names and signatures:
// the value-pointer records of coefficient csno (kvctp) and variable vcno (kvvtp), pointed at the
// current values (a set mapping's values in its integer record). The model's storage provides
// them; until then a test (or a program) registers what they do here.
#pragma once

#include <cstdint>
#include <functional>

#include "core/errmes.hpp"
#include "model/kvbas1.hpp"

void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);
void kvvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);

namespace storage_hook_standins {
using pointer_hook = std::function<void(std::int32_t, kvbas1::tpcsvcrpointers&, kvbas1::tpcsvcdpointers&,
                                        kvbas1::tpcsvcipointers&, kvbas1::tpcscpointers&, vz::errmes_t&)>;
// What kvctp and kvvtp do; a call with nothing registered stops the run.
void register_kvctp(pointer_hook hook);
void register_kvvtp(pointer_hook hook);
void reset();
}  // namespace storage_hook_standins
