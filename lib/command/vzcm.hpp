// The Command file in memory: the line store (the file's lines after parameter substitution)
// and the statement store (the checked statements in canonical form, one after another).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace vzcm {

inline constexpr std::int32_t line_length = 512;
using cmf_line = vz::ftext<line_length>;

// Statement store. Statement i occupies cmch(|cmst(i)|) .. cmch(cmen(i)); a negative cmst
// marks a statement that has been used.
inline vz::farray<char> cmch;
inline vz::farray<std::int32_t> cmst;
inline vz::farray<std::int32_t> cmen;
inline std::int32_t ncm = 0;
inline std::int32_t mmcm = 0;
inline std::int32_t mmcmch = 0;
// Changes whenever the statement store is made or filled again (lookup indexes follow it).
inline std::int64_t generation = 0;

// Line store.
inline vz::farray<cmf_line> cmflines;
inline std::int32_t dimcmflines = 0;
inline std::int32_t numcmflines = 0;

// The Command file's line of the statement store's characters: (first position stored from the
// line, line number), in the order of the positions; filled as the statements are stored.
inline std::vector<std::pair<std::int32_t, std::int32_t>> line_starts;
// The line of the Command file that holds the character at position pos of the statement store
// (0 when not known).
std::int32_t line_of(std::int32_t pos);

// Line-break marker inside a stored verbal description.
inline constexpr char line_break_marker = '\x01';

void reset();

// "p": allocates the statement store with n1 statements and n2 characters; "d": frees and
// allocates it again with those sizes.
void vzalcm(std::string_view action, std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes);
// Frees the line store if it is allocated and allocates nlines lines.
void vzalcmfl(std::int32_t nlines, vz::errmes_t& errmes);
// Frees the line store (code 24300 when it is not allocated).
void free_lines(vz::errmes_t& errmes);

// Statement i as text (used statements included), and whether it has been used.
std::string_view statement(std::int32_t i);
bool used(std::int32_t i);

}  // namespace vzcm
