// The model program of the kit's floor-price model (see tiny_cp_program.cpp): its description.
#pragma once

#include "driver/model_program.hpp"

namespace tiny_cp_program {
extern const vz::model_program description;
}
