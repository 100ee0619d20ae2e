// Choices for the MA48 analysis made by the Command file: the compression switch
// vzbas1_variables::compressma48a, which the growth of the nonzero arrays also sets.
#pragma once

#include "core/vzbas1_variables.hpp"
