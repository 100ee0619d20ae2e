// The model program of the kit's levels model with Newton's method (see tiny_nwt_program.cpp): its description.
#pragma once

#include "driver/model_program.hpp"

namespace tiny_nwt_program {
extern const vz::model_program description;
}
