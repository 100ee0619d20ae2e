// STAND-IN until eqdvlh of the equation system (subsystem 17) exists; see the header.
#include "lu/eqdvlh_standin.hpp"

#include "lu/lhs_column_names.hpp"

void lhs_column_eqdvlh(std::int32_t colno, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  kvlhscoldesc(colno, chr, lchar, errmes);
}
