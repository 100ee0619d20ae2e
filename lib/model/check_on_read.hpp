// Check-on-read: the set and element information of a Header Array header just read, compared
// with what the header is read into (number of arguments, sets, single elements, element lists,
// coefficient name), fatal or a warning as the check-on-read options say. One rule for every
// labelled read: a READ of a coefficient from a data file and the values of a shock statement
// from a shock file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "headerarray/ha_meta.hpp"

// What a header is read into, for the check and for its messages.
struct header_read_target {
  std::int32_t csno = 0;    // the coefficient read into, whose name is checked; 0: none
  std::int32_t nind = 0;    // the arguments expected, entries 1..nind of the argument lists
  std::string_view file;    // the file's name ("" when not known)
  std::string_view into;    // what the values become ("coefficient INCP", "the shock to p_POP")
};

// chstel: sets, elements, coefficient name ('f' fatal, 'w' warn, 'n' no check) and 'y' for exact.
// rdargsetno, rdargeltno: the expected argument sets (model set numbers) and fixed elements (0 a
// whole set; else the element's number in its set rdargsetno); rssz: the positions filled per
// argument of the file. ok: no mismatch found. A fatal mismatch stops the run naming the file, the
// header, the set and the first element that differs; a warned one counts a warning and says the
// same in the LOG.
void check_header_labels(std::string_view chstel, std::string_view header, const header_read_target& target,
                         const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
                         const std::array<std::int64_t, 7>& rssz, const tphasetandeltinfo& setel, bool& ok,
                         vz::errmes_t& errmes);

// The check for a READ of coefficient csno (its csnind arguments) from the file named file.
void kvcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
           const std::array<std::int64_t, 7>& rssz, const tphasetandeltinfo& setel, const tphabasicinfo& basic,
           bool& ok, vz::errmes_t& errmes, std::string_view file = {});
