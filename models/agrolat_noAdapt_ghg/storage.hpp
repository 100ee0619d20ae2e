// The arrays of agrolat_noAdapt_ghg: the values of its 89 coefficients, the update changes of its 69
// updated coefficients and the values of its 59 stored variables, one array per row of its model
// description. The library reaches them by number through its storage hooks, with which the
// program registers them at start-up; the program's generated code reaches them by number too,
// with their element types: storage().c<5>(), storage().u<5>(), storage().v<2>().
#pragma once

#include "model/model_storage.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"

namespace agrolat_noadapt_ghg_storage {

using arrays = vz::storage::program_storage<agrolat_noadapt_ghg_model::description>;

// One instance for the whole program; defined here so that the generated code's many calls
// reach it without a call each.
[[gnu::always_inline]] inline arrays& storage() {
  static arrays the_arrays;
  return the_arrays;
}

// Registers the arrays with the library's storage hooks.
void register_storage();

}  // namespace agrolat_noadapt_ghg_storage
