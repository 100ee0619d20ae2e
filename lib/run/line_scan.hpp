// Line scanning and word splitting of text lines: comments, control characters and words.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_field.hpp"

// Removes the comment of line ("!" starts one, "!!" stands for one "!"); newlen is the length
// of the text before it.
void vzisex(vz::text_field line, std::int32_t& newlen, vz::errmes_t& errmes);

// Scans instr for control characters (codes below 32 and 127) that are not in igstr; characters
// of spstr become blanks, control characters repchar. outstr receives the cleaned copy when asked.
void vzrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, vz::text_field outstr, bool& anycc, std::int32_t& fstpos,
             std::int32_t& numcc, vz::errmes_t& errmes);
void vzrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, vz::text_field outstr,
            bool& anycc, std::int32_t& fstpos, vz::errmes_t& errmes);

// Copies the characters of string into array(skip+1 ...), checking the capacity dim (named dimnam).
void vzcsca(std::string_view string, std::int32_t dim, std::string_view dimnam, vz::farray<char>& array,
            std::int32_t skip, vz::errmes_t& errmes);

// The next word of line from startp: words are separated by blanks and tabulation characters;
// with isspch each character of spch is a word by itself; with quotsp a word that begins with a
// double quote runs to the next one. Positions are 1-based.
void vzgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes);
void vzgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool& found,
            std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes);
void vzgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            vz::errmes_t& errmes);

// The nword-th run of non-blank characters of str.
void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos, std::int32_t& endpos,
            vz::errmes_t& errmes);
