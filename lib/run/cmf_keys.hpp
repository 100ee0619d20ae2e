// Keys in angle brackets in file names: "<cmf>" stands for the Command file's name without ".cmf".
#pragma once

#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Removes enclosing quotes from string, then replaces every "<" repkey ">" (key ignoring case)
// by the trimmed repstr. A key that occurs while repok is false stops the run, and so does a
// result longer than the caller's field (the statement it came from, when given, is named).
void vzreps(std::string_view repkey, bool repok, std::string_view repstr, vz::text_field string,
            vz::errmes_t& errmes, std::string_view statement = {});
