// STAND-INS for routines of neighbouring parts of the library that the run start-up, the answer
// readers and the options dialogue call: the Command-file text scanners and the text-array
// writer. Each keeps the final name and signature; delete it here once the owner's routine is
// on main.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz::scan_standin {

// Comment of a text line: "!" starts one, "!!" stands for one "!"; newlen is the length before it.
void vzisex(vz::text_field line, std::int32_t& newlen, vz::errmes_t& errmes);
// Control characters (codes below 32 and 127) not in igstr become blanks; characters of spstr
// become blanks without counting.
void vzrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr,
            vz::text_field outstr, bool& anycc, std::int32_t& fstpos, vz::errmes_t& errmes);
// The next word of line from startp (1-based): blanks and tabs separate words; with isspch each
// character of spch is a word of its own; with quotsp a word that begins with a double quote
// runs to the next one.
void vzgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool quotsp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            vz::errmes_t& errmes);
void vzgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool& found, std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes);
void vzgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart,
            std::int32_t& tend, vz::errmes_t& errmes);
// Removes enclosing quotes, then replaces every "<" repkey ">" (key ignoring case) by repstr.
void vzreps(std::string_view repkey, bool repok, std::string_view repstr, vz::text_field string,
            vz::errmes_t& errmes);

}  // namespace vz::scan_standin

// Writes number elements of array from element start on, one per line (output routing).
void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t start, std::int32_t number, vz::errmes_t& errmes);
