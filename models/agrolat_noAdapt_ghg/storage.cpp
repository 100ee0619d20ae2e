#include "models/agrolat_noAdapt_ghg/storage.hpp"

#include "model/storage_hooks.hpp"

namespace agrolat_noadapt_ghg_storage {

static_assert(arrays::coefficient_count == 89 && arrays::update_count == 69 && arrays::variable_count == 59,
              "the arrays of agrolat_noAdapt_ghg");

void register_storage() { vz::storage::register_model_storage(&storage()); }

}  // namespace agrolat_noadapt_ghg_storage
