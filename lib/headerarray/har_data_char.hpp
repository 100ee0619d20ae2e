// Data blocks of character data (file type c) of version-3 subheaders: fixed-length strings held
// end to end in an array of single characters (memory type c, the indexer's first level walking
// the characters of one string) and variable-length strings (memory type s).
#pragma once

#include <cstdint>

#include "core/m_str.hpp"
#include "headerarray/ha_types.hpp"
#include "headerarray/indexing_types.hpp"

namespace vz::ha {

void write_chars(std::int32_t unitnr, hview<const char> array, indexing_types::indexer* index,
                 std::int64_t nnon_zero, bool issparse);
void write_strs(std::int32_t unitnr, hview<const m_str::str> array, indexing_types::indexer* index,
                std::int64_t nnon_zero, bool issparse, std::int32_t max_len);
// The string length on file bounds every string of the walk (a longer one would make the block
// unreadable); stops under the writer's name otherwise. The walk must lie inside the array.
bool strings_fit(hview<const m_str::str> array, indexing_types::indexer* index, bool issparse,
                 std::int32_t max_len);
void read_chars(std::int32_t unitnr, hview<char> array, indexing_types::indexer* index, bool issparse,
                std::int32_t max_len);
void read_strs(std::int32_t unitnr, hview<m_str::str> array, indexing_types::indexer* index,
               bool issparse, std::int32_t max_len);
// Strings with a character other than a blank; restarts the walk.
std::int64_t count_chars(hview<const char> array, indexing_types::indexer* index);
// Strings of nonzero length, and the longest length; restarts the walk.
std::int64_t count_strs(hview<const m_str::str> array, indexing_types::indexer* index,
                        std::int32_t& max_len);

}  // namespace vz::ha
