// Comparisons of what a program expects of an array with what a file holds: sizes (dimensions of
// size 1 tolerated) and type letters (real against double precision tolerated unless an exact
// match is asked for). A mismatch is reported in plain words and returned, not fatal.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// Sizes: rqsz has 15 entries (1 beyond the array's rank); flsz holds fldim sizes (0..15).
void vzchmd2(std::span<const std::int32_t> rqsz, std::int32_t fldim,
             std::span<const std::int32_t> flsz, std::string_view dataslicestring, bool& szok,
             bool& perfm, vz::errmes_t& errmes);
void vzchmd(std::span<const std::int32_t> rqsz, std::int32_t fldim,
            std::span<const std::int32_t> flsz, bool& szok, bool& perfm, vz::errmes_t& errmes);
// 8-byte sizes; flsz(fldim + 1 .. 15) are set to 1 in the caller's array first.
void vzchmd2i8(std::span<const std::int64_t> rqsz, std::int32_t fldim, std::span<std::int64_t> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, vz::errmes_t& errmes);
void vzchmdi8(std::span<const std::int64_t> rqsz, std::int32_t fldim, std::span<std::int64_t> flsz,
              bool& szok, bool& perfm, vz::errmes_t& errmes);

// Type letters "r", "d", "i", "c": extp expected, newtp found on the file.
void vzcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok,
            vz::errmes_t& errmes);
void vzcdt(std::string_view extp, std::string_view newtp, bool& dtok, vz::errmes_t& errmes);
