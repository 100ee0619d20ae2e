// The arrays of agrolat: the values of its 283 coefficients, the update changes of its 166
// updated coefficients and the values of its 164 stored variables, one array per row of its model
// description. The library reaches them by number through its storage hooks, with which the
// program registers them at start-up; the program's generated code reaches them by number too,
// with their element types: storage().c<5>(), storage().u<5>(), storage().v<2>().
#pragma once

#include "model/model_storage.hpp"
#include "models/agrolat/model_description.hpp"

namespace agrolat_storage {

using arrays = vz::storage::program_storage<agrolat_model::description>;

// One instance for the whole program; defined here so that the generated code's many calls
// reach it without a call each.
[[gnu::always_inline]] inline arrays& storage() {
  static arrays the_arrays;
  return the_arrays;
}

// Registers the arrays with the library's storage hooks.
void register_storage();

}  // namespace agrolat_storage
