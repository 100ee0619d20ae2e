// How the model program agrolat describes itself to the library's main program.
#pragma once

#include "driver/model_program.hpp"
#include "models/agrolat/equations.hpp"
#include "models/agrolat/formulas.hpp"
#include "models/agrolat/storage.hpp"
#include "models/agrolat/updates.hpp"

namespace agrolat_program {

inline const vz::model_program description{
    .name = agrolat_model::id.program,
    .banner = agrolat_model::id.banner,
    .stamp = agrolat_model::id.stamp,
    .kavro_vzdir = vz::installation_directory,
    .label_last_subinterval = "(KVDXBS1)",
    .label_end = "(KVDXEND1)",
    .reads_and_formulas = agrolat_formulas::reads_and_formulas,
    .condensation_formulas = agrolat_formulas::condensation_formulas,
    .equations = agrolat_equations::equations,
    .backsolves = agrolat_updates::backsolves,
    .updates = agrolat_updates::updates,
    .register_storage = &agrolat_storage::register_storage,
};

}  // namespace agrolat_program
