// Growth of the stores that sets fill at run time, keeping what they hold: the element names
// ("MMEL"), the index-value stack ("Dim_IINS_Values_Stack") and the subset-map positions
// ("DSSMP"). A store already large enough is left alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// curval is the store's present capacity (dxinc3::mmel or dxinc3::dim_iins_values_stack), minsiz
// the capacity needed. "MMEL" grows to max(3 curval / 2, minsiz), "Dim_IINS_Values_Stack" to
// 2 minsiz.
void kvincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, vz::errmes_t& errmes);
// dname "DSSMP", curval dxinc6::dssmp: grows to max(3 curval / 2, minsiz) in 8-byte arithmetic.
void kvincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, vz::errmes_t& errmes);
