// The built-in table of manual sections: row count, date and the three columns
// (identifier, section number, title). The table itself is generated (vzref1.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.hpp"

// Sets n to the number of rows of the table.
void getnhelpid(std::int32_t& n);
// Sets d to the table's creation date, yyyymmdd.
void gethelpdate(std::int32_t& d);
// Each fills rows 1 to the table's row count of its column, blank padded; n is not read.
void setmanref_id(vz::fview<std::array<char, 20>> ids, std::int32_t& n);
void setmanref_sectionno(vz::fview<std::array<char, 12>> column, std::int32_t& n);
void setmanref_text(vz::fview<std::array<char, 70>> column, std::int32_t& n);
