// The model descriptions the kit knows, by program name.
#pragma once

#include <string_view>

#include "instance_values.hpp"
#include "term_reference.hpp"
#include "models/description_types.hpp"

namespace modelkit {

struct known_model {
  std::string_view name;
  const vz::model_desc::model* model;
  const vz::model_desc::instance* instance;
  // The model's rules for the data of its instances (nullptr: the generic data serve).
  const data_rules* rules = nullptr;
  // The model's reference of its generated terms (nullptr: its equations are not checked). With
  // it, the kit checks that the example closure, and the closure after the example swap, leave
  // every row of the condensed system a pivot at an instance's data.
  generated_terms_fn terms = nullptr;
};

// nullptr when no description has that name.
const known_model* find_model(std::string_view name);
std::span<const known_model> known_models();

}  // namespace modelkit
