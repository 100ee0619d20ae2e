// The library's one open hash table for finding duplicate strings: 32-bit slots holding -1
// (empty) or the 1-based position of a string in the caller's list.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_array.hpp"

namespace vzdup1 {

inline vz::farray<std::int32_t> hashtable;
inline std::int32_t lenhashtable = 0;

// Action "p": allocate max(n1, 1) empty slots (fatal when still allocated); "d": free.
void allhst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes);
// Frees the table if it is allocated.
void dallhst(vz::errmes_t& errmes);

// Looks up s among the strings of theset already entered in hashtable (sizhash slots), comparing
// the first lenstringstocheck characters (blank-padded; upper case first when ignorecase).
// stat 0: not there, pos = the empty slot for it; stat 1: pos = its position in theset.
// Every step past an occupied slot adds 1 to skips.
void vzhashpr(std::string_view s, const vz::text_array& theset, std::int32_t sizset, std::int32_t lenstring,
              std::int32_t lenstringstocheck, bool ignorecase, vz::farray<std::int32_t>& table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              vz::errmes_t& errmes);

// The ELF hash of a key, over its characters from the last to the first.
std::uint32_t elf_hash_reversed(std::string_view key);

void reset();

}  // namespace vzdup1
