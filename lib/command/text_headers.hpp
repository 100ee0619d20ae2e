// Text files kept in data files: the lines of a text (the model's input file, the Command file,
// the compiler's Stored-input file) copied line by line between a text source and a data file,
// in either direction. A text is a direct-access text file ("d": records of lldaf characters,
// numbered from 1) or a sequential text file ("t"); a data file is a Header Array file ("ha"),
// where the text is one character-vector header, or a file of "4b" records, where the text is a
// record holding the header's name, a count record (4 blanks, the number of lines, the line
// length) and one record a line (4 blanks, the line).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// action: "dto4b", "tto4b", "dtoha", "ttoha" (text on drtun to the data file on unfun), "4btod",
// "4btot", "hatod", "hatot" (data file on unfun to the text on drtun), "4bto4b" (the "4b" file on
// drtun to the "4b" file on unfun). header: the 4-character header name. headfd: whether the
// header was found when reading a data file (a data file without it copies nothing). totlin: the
// number of lines, given for a "d" source and found for every other. A text source without
// lines stops ("E-Text to copy has no lines").
void vzdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, vz::errmes_t& errmes);
