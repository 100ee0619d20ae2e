// Stand-ins for the text-array readers of the value writers (how-much-data line and a real array
// of a text data file), until those readers are built where the closure can reach them. They
// read what the closure values files need: a real array of up to seven dimensions with its
// how-much-data line ("3 4 real row_order ;" and the like, header and long-name clauses
// allowed), values separated by blanks or commas, "N*value" repeats, "!" comments.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// The how-much-data line of the next array on the text file open on flun: the number of sizes
// and the sizes (entries past numdim are 1). With knowtp the array must be of type dattp ('r'
// real, 'i' integer). A line that cannot be read stops the run (15500).
void txhmd2(std::int32_t flun, bool knowtp, char dattp, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            vz::errmes_t& errmes);
// Reads, with action "r", the next real array of the text file on unit (its how-much-data line
// and its values) into vect(1 ..) in storage order (first index fastest); dsize is the capacity
// and dname its name in messages; sizes gets the seven sizes read. doneok is false, after a
// message, when the array does not fit or its values cannot be read.
void rwr7tx(std::string_view action, std::int32_t unit, std::int32_t dsize, std::string_view dname,
            std::span<float> vect, std::array<std::int32_t, 7>& sizes, bool& doneok, vz::errmes_t& errmes);
