// How the model program agrolat_noAdapt_ghg describes itself to the library's main program.
#pragma once

#include "driver/model_program.hpp"
#include "models/agrolat_noAdapt_ghg/equations.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "models/agrolat_noAdapt_ghg/updates.hpp"

namespace agrolat_noadapt_ghg_program {

inline const vz::model_program description{
    .name = agrolat_noadapt_ghg_model::id.program,
    .banner = "<agrolat_noAdapt_ghg 04-NOV-2024>",
    .stamp = agrolat_noadapt_ghg_model::id.stamp,
    .kavro_vzdir = vz::installation_directory,
    .label_last_subinterval = "(KVGSBS1)",
    .label_end = "(KVGSEND1)",
    .reads_and_formulas = agrolat_noadapt_ghg_formulas::reads_and_formulas,
    .condensation_formulas = agrolat_noadapt_ghg_formulas::condensation_formulas,
    .equations = agrolat_noadapt_ghg_equations::equations,
    .backsolves = agrolat_noadapt_ghg_updates::backsolves,
    .updates = agrolat_noadapt_ghg_updates::updates,
    .register_storage = &agrolat_noadapt_ghg_storage::register_storage,
};

}  // namespace agrolat_noadapt_ghg_program
