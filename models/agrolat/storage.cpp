#include "models/agrolat/storage.hpp"

#include "model/storage_hooks.hpp"

namespace agrolat_storage {

static_assert(arrays::coefficient_count == 283 && arrays::update_count == 166 && arrays::variable_count == 164,
              "the arrays of agrolat");

void register_storage() { vz::storage::register_model_storage(&storage()); }

}  // namespace agrolat_storage
