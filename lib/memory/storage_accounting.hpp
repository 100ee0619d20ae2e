// Coefficient storage accounting: how many values each kind of store must hold, where each
// coefficient or variable starts in its store, and how many bytes the allocated coefficients hold.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// Before the preliminary pass: the value totals 0, every coefficient's argument sizes unknown
// (-1; 1 beyond its arguments), the subset-map positions empty.
void kvbpre(vz::errmes_t& errmes);

// After the preliminary pass (prelim) or before the first post-simulation pass: the argument
// sizes and value totals of that part's coefficients by type, the character-store positions,
// the end of the subset-map positions and the mapping values array. didpre becomes true.
void kvapr1(bool prelim, bool& didpre, vz::errmes_t& errmes);

// What kvapr3 reads beside the model tables, and what it works out.
struct kvapr3_inputs {
  std::string_view caller = "kv";  // program kind: "kv" (model program) or "dx"
  bool didpre = false;
  bool runtcs = true;
  bool doeq = false;   // as for the model report
  bool ucshm = false;  // updated coefficients share memory
  std::int32_t xmnrow = 0;
  std::span<const std::int32_t> debg;
};
struct kvapr3_results {
  std::int64_t tpucm = 0;             // values of the updated coefficients
  std::int64_t simulation_values = 0;  // components of the variables of status "c", "b", "B"
  std::int32_t condensed_backsolved = 0;  // components of the variables of status "c", "b"
  std::int32_t rows_backsolved = 0;    // xmnrow + components of the variables of status "b"
  std::int64_t largest_updated = 0;    // values of the largest updated coefficient
};
// After the model report: the totals of the simulation, kxkvcom1::vcwkst (start of each variable
// in the variable work store) and kxkvcom1::dwkpos (first record of each updated coefficient on
// the data work file). With doeq false everything is 0 and the tables are not touched.
kvapr3_results kvapr3(const kvapr3_inputs& in, vz::errmes_t& errmes);

// Bytes of the values of allocated coefficient csno: cssize x 4 (8 for reals held in double
// precision); a coefficient of strings one byte per character; another type 0.
std::int64_t kvcssizebytes(std::int32_t csno);

// The bytes of the allocated pre-simulation and post-simulation coefficients now
// (kxkvcom1::totprecsmemnow, totpostcsmemnow) and their largest values so far.
void kvcsmem(vz::errmes_t& errmes);

namespace psimmod2 {
// Bytes held by the values of the allocated coefficients and by their updated values
// (kvmemwf::coeffmemalloc, kvmemwf::updatedcoeffmemalloc), the character stores included.
void csucmemalloc(vz::errmes_t& errmes);
}  // namespace psimmod2
