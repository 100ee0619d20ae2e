// The comment block that comes before the values of an array written as text (to a text file or
// the terminal): the array's name with its arguments, its size and a label. Its text lines begin
// with " !", the comment mark of text data files, so that the readers skip them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "output/text_array_header.hpp"

// The model's set tables as headings read them (kxkvcom1::stnam, stelst, stadd, dxinc3::stel).
heading_sets model_heading_sets();

// Arrays of at most 7 arguments given as seven separate set and element numbers (element 0: the
// whole set); st (the starts) is not used. unit 0: the terminal.
void kvhwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>& st,
            const std::array<std::int32_t, 7>& num, std::string_view setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln, const heading_sets& sets,
            vz::errmes_t& errmes);
// Arrays of up to 15 arguments, naming the value type ('r' real, 'i' integer, 's' string).
void kvhwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const std::array<std::int32_t, 15>& num, std::string_view setsep, std::string_view wrlabel,
             const std::array<std::int32_t, 15>& setnoarray, const std::array<std::int32_t, 15>& eltnoarray,
             const heading_sets& sets, vz::errmes_t& errmes);
