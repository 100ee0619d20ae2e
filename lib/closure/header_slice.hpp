// The slice of a real header of a Header Array file at one named element of one of its
// dimensions (such as the column of one year): found among the header's element labels, read,
// and returned as a flat single-precision array with its extents. Problems are reported to the
// caller in a message, not by a stop.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// The slice of header on the Header Array file open on unit at element (trailing blanks and
// letter case ignored): searched in dimension slicedim only when knowslicedim, else in every
// dimension; on success slicedim is the dimension where it was found. Its values go to
// array(arrst ..) (dimarr entries in array), in the header's column-major order, and its extents
// to nels(1 .. maxdim) (1 in the slice dimension and beyond the header's dimensions). lname gets
// the header's long name. sliceok: found and read. okbutnotroomtoread: found, but array has no
// room for it (nothing read; nels tells its extents). mes: the reason of a failure, blank
// otherwise.
void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::int32_t arrst,
            std::span<std::int32_t> nels, std::int32_t maxdim, vz::text_field lname, bool& sliceok,
            bool& okbutnotroomtoread, vz::text_field mes, vz::errmes_t& errmes);
