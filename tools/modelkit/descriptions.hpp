// The model descriptions the kit knows, by program name.
#pragma once

#include <string_view>

#include "models/description_types.hpp"

namespace modelkit {

struct known_model {
  std::string_view name;
  const vz::model_desc::model* model;
  const vz::model_desc::instance* instance;
};

// nullptr when no description has that name.
const known_model* find_model(std::string_view name);
std::span<const known_model> known_models();

}  // namespace modelkit
