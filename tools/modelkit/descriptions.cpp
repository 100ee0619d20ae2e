// The model descriptions the kit knows.
#include "descriptions.hpp"

#include <array>

#include "agrolat_reference.hpp"
#include "agrolat_terms.hpp"
#include "noadapt_reference.hpp"
#include "noadapt_terms.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "tiny/model_description.hpp"

namespace modelkit {

namespace {

const std::array<known_model, 3> models{{
    {"agrolat", &agrolat_model::description, &agrolat_model::example, &agrolat_reference::rules(), &agrolat_terms::entries},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
     &noadapt_reference::rules(), &noadapt_terms::entries},
    {"tiny", &tiny_model::description, &tiny_model::example},
}};

}  // namespace

std::span<const known_model> known_models() { return models; }

const known_model* find_model(std::string_view name) {
  for (const auto& k : models)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace modelkit
