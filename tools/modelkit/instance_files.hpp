// An instance of a model: the set file with the element names of the read sets, one base-data
// Header Array file per logical file with every coefficient the model reads, a shock file, and
// Command files for a few experiments.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/description_types.hpp"
#include "instance_values.hpp"

namespace modelkit {

// The element names of every read set of the instance, every set `scale` times its default
// size (empty for the sets that are not read), the commodity sets `commodity_scale` times when that
// is given (above 0). Sets are built in the order of the instance table.
std::vector<std::vector<std::string>> instance_elements(const vz::model_desc::model& m,
                                                        const vz::model_desc::instance& inst, std::int32_t scale,
                                                        std::int32_t commodity_scale = 0);

// The sizes, set mappings, subset maps and command sets of the instance at this scale (the commodity
// sets at `commodity_scale` when that is given), without data: what a closure entry's components
// are worked out from.
instance_values instance_structure(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                                   std::int32_t scale, std::int32_t commodity_scale = 0);

// The value of element k (0-based) of a coefficient that is not a set mapping: positive and
// the same on every run.
float base_value(std::int32_t coefficient, std::int64_t k);

// The Command files the kit writes for the instance of this scale, by file name, with their text.
// They define the instance's command sets that have elements at that scale (xset, xsubset) and
// leave out the closure's entries that name one without elements.
std::vector<std::pair<std::string, std::string>> command_files(const vz::model_desc::model& m,
                                                               const vz::model_desc::instance& inst,
                                                               std::int32_t scale = 1, std::int32_t commodity_scale = 0);

// One experiment on the instance written as a Command file: its title, the solution method with its
// steps and subintervals (0: no subintervals statement) and further method statements, statements
// after the closure (a swap), the shock statements, and the actual files of logical files that are
// read from elsewhere (an earlier run's updated data) by logical file number. The files, the updated
// files "<cmf>-<file>.upd", the command sets and the closure are those of the kit's Command files.
struct experiment {
  std::string title;
  std::string method = "gragg";
  std::string steps = "2 4 6";
  std::int32_t subintervals = 3;
  std::string method_extra;
  std::string closure_extra;
  std::string shocks;
  std::vector<std::pair<std::int32_t, std::string>> inputs;
};
std::string experiment_file(const vz::model_desc::model& m, const vz::model_desc::instance& inst, std::int32_t scale,
                            const experiment& x, std::int32_t commodity_scale = 0);

// Whether a closure entry names one of these sets as an argument ("p_P(XFCOM,REG)" names XFCOM).
bool names_command_set(std::string_view entry, std::span<const std::string_view> sets);

// Writes the instance into the folder (made, with its parents, when it does not exist; removed
// again when the instance cannot be made whole), every read set `scale` times its default
// size, the commodity sets `commodity_scale` times when that is given (above 0: the benchmarks of
// the pass keep them at their default size). "" on success, else what went wrong.
// A large instance (megabytes of base data) gives progress a line as each stage ends.
using progress_fn = std::function<void(const std::string&)>;
std::string write_instance(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                           const std::string& dir, std::int32_t scale, std::int32_t commodity_scale = 0,
                           const progress_fn& progress = {});

}  // namespace modelkit
