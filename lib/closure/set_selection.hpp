// Selection of variables at the terminal by a list of words: variable names (all or, asked for,
// some of their components), variables written with set, subset or element arguments, and, in
// parentheses alone, lists of argument sets choosing every variable with exactly those
// arguments; and the help of the selection commands.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Carries out the list of words of line from startp: the components chosen get newval in
// sc.subset (through the marker tmpval), counted in sscomp; work.comps is a component work list.
// which 'a' chooses all components of each word (or of the variables with the argument sets of a
// parenthesised word), 's' asks for some components of each variable named. Set and argument
// tables come from t (t.stvaav, t.ssinav); mmarg (at most 15) arguments per word. With
// order.remord the variables chosen are recorded in order.vord(1 .. nvch), capacity dvord.
void chasl(std::string_view line, std::int32_t startp, const vz::status_choice& sc, char which, char newval,
           char tmpval, const vz::component_work& work, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
           std::span<std::int32_t> sscomp, std::int32_t llinew, const vz::closure_tables& t, std::int32_t mmarg,
           const vz::choice_order& order, vz::errmes_t& errmes);
// Chooses every old component (oldcom > 0) of the variables whose argument sets are exactly
// arg(1 .. narg) (none: the variables without arguments), by the argument sets in t; nfound
// variables matched.
void chsvs(const vz::status_choice& sc, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t llinew, const vz::closure_tables& t, std::int32_t mmarg, std::int32_t narg,
           std::span<const std::int32_t> arg, std::int32_t& nfound, const vz::choice_order& order, bool chkbig,
           char newval, vz::errmes_t& errmes);
// Help of the selection commands: the command list, or the details of the commands named after
// startp in line. bname and sname describe the old list and the list being built.
void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, const vz::text_array& legcom, vz::errmes_t& errmes);

namespace vz::header_records {
// Adds variable v to the order of choice vord(1 .. nvch) unless it is there; routine names the
// caller in the stop when vord is full.
void remember_order(std::int32_t v, std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch,
                    const char* routine, vz::errmes_t& errmes);
}  // namespace vz::header_records
