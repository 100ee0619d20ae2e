// STAND-IN for subsystem 25 (simulation record files).
// STAND-IN for the record files' access to the update-change storage of a coefficient, with its
// final name and signature: kvutp4 points the real record at the coefficient's update-change
// values in single precision (the other records at dummies). Until the record files provide it,
// a test registers what it does here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/errmes.hpp"
#include "model/kvbas1.hpp"

void kvutp4(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
            kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);

// The updated values of coefficient csno copied into its current values over the sets and fixed
// elements of a READ (a READ in a later pass).
void kvutca(std::int32_t csno, const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
            bool ignorepostsimss, std::int32_t numsstouse, vz::errmes_t& errmes);

namespace record_file_standins {
using copy_hook = std::function<void(std::int32_t)>;
void register_kvutca(copy_hook hook);
using pointer_hook = std::function<void(std::int32_t, kvbas1::tpcsvcrpointers&, kvbas1::tpcsvcdpointers&,
                                        kvbas1::tpcsvcipointers&, kvbas1::tpcscpointers&, vz::errmes_t&)>;
void register_kvutp4(pointer_hook hook);
void reset();
}  // namespace record_file_standins
