// The components of one variable named in a statement or a terminal answer: found by the
// variable's name, checked (they exist and, where asked, have the base status), given the new
// status character in two passes through a marker, reported, and counted. Also the step of the
// argument reader that maps a position of a subset argument into the variable's own set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/state.hpp"
#include "core/text_array.hpp"

// "statements to shock variable with none exogenous are ok = yes ;" was given.
namespace sh0x {
inline bool sh0xok = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace sh0x

// Gives the components of variable vname (which 'a': all of them; 's': comps(skcomp + 1 ..
// skcomp + number)) the status newval in sc.subset(sc.sksset + position), through the marker
// tmpval. With chkbig only components whose sc.bigset(sc.skbset + position) is bigval may be
// chosen. sscomp of
// the variable grows by the components newly given the status; nadd is their number and notnew
// the number that already had it. Element names come from t when t is given and its
// knowseteltinfo is set; levels names from cvclvn when levok. With knowcmdpos the statement
// cmdnum is shown at cmdpos before a message. doneok is true when the status was written; a
// failure returns false in recovery mode and stops the run (17000) otherwise.
void cai1v2(const vz::status_choice& sc, std::string_view vname, char which, char newval, char tmpval,
            std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew, bool levok,
            const vz::text_array& cvclvn, const vz::closure_tables* t, bool knowcmdpos, std::int32_t cmdnum,
            std::int32_t cmdpos, bool& doneok, vz::errmes_t& errmes);

// cai1v2 for the terminal dialogues: linear names only, no element names, no statement.
void chai1v(const vz::status_choice& sc, std::string_view vname, char which, char newval, char tmpval,
            std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew, bool& doneok,
            vz::errmes_t& errmes);

// Maps position indval of argument indno of a designator to xelt, the position in the
// variable's declared set, through the chain of subset numbers ssmaps(smapsk(indno) + 1 ..).
void clcma1(std::int32_t indval, std::int32_t indno, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> ssmpst, const vz::text_array& sttp, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssios, std::int32_t mmarg, std::int32_t narg,
            std::span<const std::int32_t> arg, std::span<const std::int32_t> xarg, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, std::span<const std::int32_t> smapsk,
            std::int32_t dsmap, std::int32_t nsmap, std::span<const std::int32_t> ssmaps, std::int32_t& xelt,
            vz::errmes_t& errmes);
