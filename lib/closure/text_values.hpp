// The next real array of a text data file read into consecutive entries of a vector: the reading
// that the closure values files, the shock statements and the shocks typed at the terminal share.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace vz {

// Reads the array at the current position of the text file on unit (its how-much-data line and its
// values) into vect(vectst ..), first index fastest; dvect is the vector's capacity (named dvname
// in messages) and sizes receives the seven sizes on the file. doneok is false, after a message,
// when the array does not fit or cannot be read.
void read_text_array(std::int32_t unit, std::int32_t dvect, std::string_view dvname, float* vect,
                     std::int32_t vectst, std::array<std::int32_t, 7>& sizes, bool& doneok, vz::errmes_t& errmes);

}  // namespace vz
