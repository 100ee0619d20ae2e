// Records of the element file of the sets (unit kxunits::eltun, direct access): element j of set
// s is record stadd(s) + j - 1, holding the 12-character short name and the 40-character long
// name. Every record the statement parsers write is a whole 52-character record. Once start-up has
// read the file into the element store (dxinc3) and deleted it, the records are the store's
// positions, which grows as sets are added.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace vz::statements {

inline constexpr std::int32_t element_record_length = 52;

// The short name of element j of set s.
vz::ftext<12> element_of_set(std::int32_t s, std::int32_t j, vz::errmes_t& errmes);
// Writes record recno: the short name and the long name (each cut or blank-padded).
void put_element(std::int64_t recno, std::string_view shortname, std::string_view longname, vz::errmes_t& errmes);
// The element status of set s as its statement gave it: start-up marks every set whose elements
// will be known as "k" and keeps the statement's status in stelstorig.
char element_status(std::int32_t s);
// Makes room for records up to last (in the element store once the file has been read into it).
void reserve_elements(std::int64_t last, vz::errmes_t& errmes);
// The first element of set s equal to name (case and trailing blanks ignored); 0 when none.
std::int32_t find_element(std::int32_t s, std::string_view name, vz::errmes_t& errmes);

}  // namespace vz::statements
