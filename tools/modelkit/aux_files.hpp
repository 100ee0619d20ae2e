// The two auxiliary files of a model program, written from its description: the Auxiliary
// Statement file (".axs", sequential unformatted records in named sections) and the Auxiliary
// Table file (".axt", a Header Array file of the model tables).
#pragma once

#include <string>

#include "models/description_types.hpp"

namespace modelkit {

// Writes <stem>.axs and <stem>.axt. Returns "" on success, else what went wrong.
std::string write_aux_files(const vz::model_desc::model& m, const std::string& stem);

std::string write_axs(const vz::model_desc::model& m, const std::string& path);
std::string write_axt(const vz::model_desc::model& m, const std::string& path);

}  // namespace modelkit
