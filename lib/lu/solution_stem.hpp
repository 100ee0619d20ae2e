// Files written beside the Solution file: its name without the Solution-file suffix, followed by a
// suffix of their own.
#pragma once

#include <string>
#include <string_view>

#include "core/errmes.hpp"

// kvbas1::slnfil without its trailing blanks and without the Solution-file suffix (in any letter
// case), followed by suffix; fallback followed by suffix when the run has no Solution file.
std::string beside_solution_file(std::string_view suffix, std::string_view fallback, vz::errmes_t& errmes);
