// An element named in place of an index (a quoted element name as an argument of a coefficient):
// its position in the argument's set when the set's elements are listed in the model; when they
// are settled only at run time, a set of its own with that one element, declared a subset of the
// argument's set and shared by every statement that names the same element.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "statements/statement_state.hpp"

// eltnam: the element as written; exsetn: the set the argument ranges over; sttok: the position
// of its token. eltno: its position in set elstno (exsetn, or a one-element set); both 0 after a
// reported error. A new one-element set and its subset relation take the next set, subset and
// instruction-group entries (kinds "st" and "ss") and stay for the whole run.
void kxscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno,
            std::int32_t sttok, const vz::statements::xstatement& st, vz::errmes_t& errmes);
