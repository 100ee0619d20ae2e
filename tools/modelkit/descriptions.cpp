// The model descriptions the kit knows.
#include "descriptions.hpp"

#include <array>
#include <cmath>

#include "agrolat_reference.hpp"
#include "agrolat_terms.hpp"
#include "noadapt_reference.hpp"
#include "noadapt_terms.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "tiny/model_description.hpp"
#include "tiny_cp/model_description.hpp"
#include "tiny_nwt/model_description.hpp"

namespace modelkit {

namespace {

// The floor-price model's data: every market value 10, the price paid equal to it, and the
// complementarity's expression (price paid less market value) 0.
void floor_price_data(instance_values& v) {
  for (float& x : v.real[0]) x = 10.0F;
  v.real[4] = v.real[0];
  for (float& x : v.real[5]) x = 0.0F;
}
const data_rules floor_price_rules{&floor_price_data, nullptr};

// The levels model's data: the totals and prices that satisfy its levels equations at the values.
void levels_data(instance_values& v) {
  const std::int32_t ncom = v.sizes[1], nreg = v.sizes[0];
  const double elas = v.real[3][0];
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double total = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const float value = v.real[0][static_cast<std::size_t>(v.offset(1, c, r))];
      total += value;
      v.real[4][static_cast<std::size_t>(v.offset(5, c, r))] = static_cast<float>(std::pow(value, elas));
    }
    v.real[1][static_cast<std::size_t>(r - 1)] = static_cast<float>(total);
  }
}
const data_rules levels_rules{&levels_data, nullptr};

const std::array<known_model, 5> models{{
    {"agrolat", &agrolat_model::description, &agrolat_model::example, &agrolat_reference::rules(), &agrolat_terms::entries},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
     &noadapt_reference::rules(), &noadapt_terms::entries},
    {"tiny", &tiny_model::description, &tiny_model::example},
    {"tiny_cp", &tiny_cp_model::description, &tiny_cp_model::example, &floor_price_rules},
    {"tiny_nwt", &tiny_nwt_model::description, &tiny_nwt_model::example, &levels_rules},
}};

}  // namespace

std::span<const known_model> known_models() { return models; }

const known_model* find_model(std::string_view name) {
  for (const auto& k : models)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace modelkit
