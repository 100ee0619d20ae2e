// The model descriptions the kit knows, by program name.
#pragma once

#include <string_view>

#include "instance_values.hpp"
#include "models/description_types.hpp"

namespace modelkit {

struct known_model {
  std::string_view name;
  const vz::model_desc::model* model;
  const vz::model_desc::instance* instance;
  // The model's rules for the data of its instances (nullptr: the generic data serve).
  const data_rules* rules = nullptr;
};

// nullptr when no description has that name.
const known_model* find_model(std::string_view name);
std::span<const known_model> known_models();

}  // namespace modelkit
