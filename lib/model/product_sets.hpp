// Element names of a product set: one element per pair of elements of two factor sets, named by
// joining the factors' names with "_" within the 12 characters of an element name (shortening the
// names of a factor set whose names are too long, by a scheme that keeps them distinct), with the
// long name made of the two full names joined by ".".
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

// Element k = (j - 1) size1 + i of the product pairs element i of factor set 1 (at position
// stelt1 + i - 1) with element j of factor set 2 (at stelt2 + j - 1); its name goes to position
// stelt3 + k - 1. eltun 0: the names are in stel (the long names go to dxinc3::longstel);
// otherwise they are records of the direct-access element file on unit eltun (52 characters; a
// product name is written as a whole record, blank after the name). Only the first characters
// of stnam1 and stnam2 are used. When the shortened names of a factor set clash, doneok is false
// and probsetno (1 or 2), the two shortened names, their element numbers (prben1 < prben2) and
// their full names tell which; nothing is written then.
void kvelpr(std::int32_t eltun, std::int64_t mmel, vz::farray<vz::ftext<12>>& stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view stnam3, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, vz::text_field prbel1,
            vz::text_field prbel2, std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno,
            vz::text_field origprobelt1, vz::text_field origprobelt2, vz::errmes_t& errmes);
