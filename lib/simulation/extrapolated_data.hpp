// The updated data of a subinterval extrapolated over its multi-step calculations: each
// calculation's updated values of every updated coefficient (its UC file), combined by Richardson
// extrapolation, put back into the coefficients and written to the UC8 file; with three
// calculations each value judged (result code, figures of agreement) into the data summary and the
// data's accuracy state across subintervals (dxinc5::datnfga); extrapolated values range-tested.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/state.hpp"

// The subinterval whose codes the accuracy state of the data holds last: an attempt of the same
// subinterval again is a redo, which starts from the state before that subinterval.
namespace extrapolated_data {
inline std::int32_t last_coded_subinterval = 0;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace extrapolated_data

// dsum (18) is cleared; dnpfig (0..20) receives the values by figures of agreement. udrtst 'e',
// 'b' or 'w': extrapolated values of restricted coefficients are range-tested (silen, minsil,
// minsfl and rtsiok passed on); with autacc a value out of range sets contsi false (redo).
void kvextdat(std::int32_t ksint, std::span<std::int32_t> dsum, std::span<std::int32_t> dnpfig, bool autacc,
              char udrtst, double silen, float minsil, char minsfl, bool& rtsiok, bool& contsi, vz::errmes_t& errmes);
