// What the steps of the expression rewrite share: the records of a token as the writers pack
// them, room on the value-word and operator-word stacks, and pushes on the operator, value, mode
// and index stacks, each grown before a push would pass its capacity (to twice the old top, or
// twice the need for the word stacks). A growth that failed and returned abandons the rewrite.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace vz::statements {

using records = std::vector<vz::ftext<4>>;

// The records of a token of kind tktp with the text (an operator, a real constant ...).
records token_records_of(std::string_view tktp, std::string_view text, vz::errmes_t& errmes);

// Room on the value-word stack (vesk) or the operator-word stack (oesk) up to record need.
void room_on_vesk(std::int32_t need, vz::errmes_t& errmes);
void room_on_oesk(std::int32_t need, vz::errmes_t& errmes);
// Records first .. first + n - 1 of vesk or oesk.
records vesk_records(std::int32_t first, std::int32_t n);
records oesk_records(std::int32_t first, std::int32_t n);
// Puts the records on vesk from record first on (room made first).
void put_on_vesk(std::int32_t first, const records& r, vz::errmes_t& errmes);

// One more entry on the operator stack (the operator's code), the value stack (type, number of
// records, mark), the mode stack (one letter) or the index stacks (position pos made available).
void push_operator(std::string_view op, vz::errmes_t& errmes);
void push_value(std::string_view vt, std::int32_t lv, std::string_view ec, vz::errmes_t& errmes);
void push_mode(std::string_view letter, vz::errmes_t& errmes);
void room_on_index_stacks(std::int32_t pos, vz::errmes_t& errmes);

// Text of a value-stack attribute for messages.
inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace vz::statements
