// The rules a model description must keep before the kit writes anything from it: numbering,
// cross-references between its tables, the statement list, names and shapes.
#pragma once

#include <string>
#include <vector>

#include "models/description_types.hpp"

namespace modelkit {

// Every rule the description breaks, one text each; empty when it keeps them all.
std::vector<std::string> check_description(const vz::model_desc::model& m);

}  // namespace modelkit
