// Argument lists and quoted text: the argument-set text of a coefficient or variable, the
// position of an argument tuple, comma-separated integer lists, and the quotes and suffixes of
// file names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// "(" set names of agsetn(start .. start+narg-1) separated by the first character of sep ")".
void vzagst(std::int32_t narg, std::int32_t dim, std::span<const std::int32_t> agsetn, std::int32_t start,
            std::int32_t mmnst, const vz::text_array& stnam, std::string_view sep, vz::text_field chr,
            std::int32_t& lchar, vz::errmes_t& errmes);
// Position of the tuple args(1..narg) in an array of sizes argsz(1..narg); fastin "f": first
// index fastest, "l": last index fastest.
std::int32_t vzparg(std::string_view fastin, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> argsz,
                    std::span<const std::int32_t> args, vz::errmes_t& errmes);
// A comma-separated list of non-negative integers such as 2,4,8.
void vzpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           std::span<std::int32_t> values, bool& doneok, vz::errmes_t& errmes);
// Removes enclosing double quotes.
void vzomq(vz::text_field string, vz::errmes_t& errmes);
void vzomq(std::string& string, vz::errmes_t& errmes);
// Encloses a text in double quotes unless it already is.
void vzadqn(std::string_view inputstring, vz::text_field outputstring, vz::errmes_t& errmes);
// Removes enclosing quotes and then the suffix (any case) when the name ends with it.
void vzomsf(vz::text_field str1, std::string_view suffix, vz::errmes_t& errmes);
void vzomsf(std::string& str1, std::string_view suffix, vz::errmes_t& errmes);
