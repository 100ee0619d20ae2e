// Initialisation of coefficients when they are allocated: whether the values are filled, and the
// value used. The main program starts with filling on and 0; the Command file's statement
// "initialise coefficients = ..." changes them; the model's storage reads them.
#pragma once

namespace kvincf {
inline bool incflg = true;
inline float incfrl = 0.0f;
}  // namespace kvincf
