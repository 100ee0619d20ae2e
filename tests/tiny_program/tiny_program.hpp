// The model program of the kit's tiny model (see tiny_program.cpp): its description of itself.
#pragma once

#include "driver/model_program.hpp"

namespace tiny_program {
extern const vz::model_program description;
}
