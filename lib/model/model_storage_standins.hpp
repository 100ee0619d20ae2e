// STAND-INS for the hooks of the model's storage that the subset and name services call, with
// their final names and signatures: the post-simulation flags of a subset relation and of a
// coefficient, read from the model tables. The model's storage takes them over.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// flag = the relation's (coefficient's) post-simulation flag "y" or "n"; "n" for a number of 0 or
// less; any other stored value stops the run.
void kxsssp(std::int32_t ssno, vz::text_field flag, vz::errmes_t& errmes);
void kxscsp(std::int32_t csno, vz::text_field flag, vz::errmes_t& errmes);
