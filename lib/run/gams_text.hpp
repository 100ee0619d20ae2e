// Two small writers of text data files: the comment preamble at the top of a text file meant to
// be read by GAMS as well, and an array of strings in the strings form of a text data file (its
// how-much-data line, then one string per line).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// action "top" (exactly): the nine lines of the preamble on the open unit outun.
void txtbgf(std::string_view action, std::int32_t outun, vz::errmes_t& errmes);
// nput strings of arr from position arrst (of dimarr), chl leading characters of each, after the
// how-much-data line (with the header and long name when wrhdln). Each "!" of a string is doubled,
// so that the comment reader of text files gives it back.
void txwcar(std::int32_t unit, const vz::text_array& arr, std::int32_t dimarr, std::int32_t arrst, std::int32_t nput,
            std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, vz::errmes_t& errmes);

namespace vz::output {
// The GAMS parameters written so far to the file on a unit: the file's name and, per GAMS name
// (upper case), the full name of the coefficient written under it. A new file begins (txtbgf
// "top") with no names.
struct gams_file {
  std::string file;
  std::map<std::string, std::string> names;
};
gams_file& gams_file_on(std::int32_t unit);
// Forgets the parameter names written to the GAMS file on the unit (a new file begins there).
void forget_gams_names(std::int32_t unit);
}  // namespace vz::output
