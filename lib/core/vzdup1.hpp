// The library's one open hash table for finding duplicate strings and testing membership: the
// ELF hash with linear probing; 32-bit slots holding -1 (empty) or the 1-based position of a
// string in the caller's list. Also a list of test strings with its allocator.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"

namespace vzdup1 {

inline vz::farray<std::int32_t> hashtable;
inline std::int32_t lenhashtable = 0;  // 0 when the table is not allocated
inline vz::farray<vz::ftext<12>> dupteststrings;
inline vz::farray<vz::ftext<12>> dupteststrings2;
inline std::int32_t dimdupteststrings = 0;

// Action "p": max(n1, 1) slots, every one -1 (the table must not be allocated); "d": releases
// the table, then as "p". Another action is reported and taken as "p".
void allhst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes);
// Releases the table if it is allocated; lenhashtable 0.
void dallhst(vz::errmes_t& errmes);

// Slot 1..nslots of value: the ELF hash of value without its trailing blanks, over the
// characters from the last to the first, modulo nslots, plus 1.
void vzelfhsh(std::string_view value, std::int32_t nslots, std::int32_t& hash, vz::errmes_t& errmes);

// Looks up s among the strings of theset(1..sizset) (lenstring characters each) already entered
// in table (sizhash slots), comparing the first lenstringstocheck characters (blank-padded; in
// upper case when ignorecase). stat 0: not there, pos = the empty slot for it; stat 1: pos = its
// position in theset. Every occupied slot passed adds 1 to skips. It never writes the table.
void vzhashpr(std::string_view s, const vz::text_array& theset, std::int32_t sizset, std::int32_t lenstring,
              std::int32_t lenstringstocheck, bool ignorecase, vz::farray<std::int32_t>& table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              vz::errmes_t& errmes);

// The list of test strings: "p" desval entries; "d" desval entries keeping entries 1..old length.
void alldup1(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
void dalldup1(vz::errmes_t& errmes);
// Releases the table and the list of test strings, where allocated.
void vzedp1(vz::errmes_t& errmes);

// The ELF hash of a key, over its characters from the last to the first.
std::uint32_t elf_hash_reversed(std::string_view key);

void reset();

}  // namespace vzdup1
