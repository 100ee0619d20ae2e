// The parts of the set builder: the names read from data files and the names formed from other
// sets (used only by the set builder's own sources).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace kvst_parts {

// The element file of set setno made the file open on the read unit, and the number of names N
// at its header; with size status "e" the size S = N. False after a stop.
bool count_names(std::int32_t setno, std::int32_t maxsize, std::int32_t& size, std::int32_t& n, vz::errmes_t& errmes);
// The n names stored at the set's positions, split into short and long names and checked.
bool read_names(std::int32_t setno, std::int32_t n, std::int32_t maxsize, std::int32_t size, bool sertab,
                vz::errmes_t& errmes);

// The producers of names formed from other sets, for set t of size s.
bool stem_names(std::int32_t t, std::int32_t s, std::int32_t maxsize, std::int32_t start, vz::errmes_t& errmes);
bool copy_equal(std::int32_t t, std::int32_t s, vz::errmes_t& errmes);
bool selected(std::int32_t t, vz::errmes_t& errmes);
bool product(std::int32_t t, std::int32_t s, vz::errmes_t& errmes);
bool ranked(std::int32_t t, std::string_view caller, vz::errmes_t& errmes);
void expression_result(std::int32_t t, std::int32_t setsize, std::int32_t neweltstart);

}  // namespace kvst_parts
