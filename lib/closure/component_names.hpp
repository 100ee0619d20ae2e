// The name of one component of a coefficient or variable for messages: the array's name followed
// by the elements of its arguments, such as x("r1","c2"), or by its argument sets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// csvctp "cs" coefficient, "va" model variable, "vb" reported variable (its position in the list
// of condensed and backsolved variables), "vc" condensed variable (its position in the list of
// condensed variables). With usecmpno the elements of component cmpno (first argument
// fastest; 0: the argument sets); otherwise the element positions argno(1..). sep between two
// elements, each quoted with addquo. chstr is blank-padded or cut; lchstr its used length.
void kvcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno,
            const std::array<std::int32_t, 7>& argno, std::string_view sep, bool addquo, vz::text_field chstr,
            std::int32_t& lchstr, vz::errmes_t& errmes);
