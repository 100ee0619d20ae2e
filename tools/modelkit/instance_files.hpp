// An instance of a model: the set file with the element names of the read sets, one base-data
// Header Array file per logical file with every coefficient the model reads, a shock file, and
// Command files for a few experiments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/description_types.hpp"

namespace modelkit {

// The element names of every read set of the instance, every set `scale` times its default
// size (empty for the sets that are not read). Sets are built in the order of the instance table.
std::vector<std::vector<std::string>> instance_elements(const vz::model_desc::model& m,
                                                        const vz::model_desc::instance& inst, std::int32_t scale);

// The value of element k (0-based) of a coefficient that is not a set mapping: positive and
// the same on every run.
float base_value(std::int32_t coefficient, std::int64_t k);

// The Command files the kit writes, by file name, with their text.
std::vector<std::pair<std::string, std::string>> command_files(const vz::model_desc::model& m,
                                                               const vz::model_desc::instance& inst);

// Writes the instance into the folder (which must exist). "" on success, else what went wrong.
std::string write_instance(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                           const std::string& dir, std::int32_t scale);

}  // namespace modelkit
