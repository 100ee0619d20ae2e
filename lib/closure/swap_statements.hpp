// Swap statements of the Command file: the components named on the left-hand side (all of one
// type) exchange their exogenous/endogenous status with those named on the right-hand side (all
// of the other type), as many on each side.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Checks one parsed swap and carries it out, or reports why it cannot be done and stops (15500).
// A side's count is -1 when it names the whole variable, else its numbers are
// comm(skcmp + 1 .. skcmp + count). subset(sksset + colbf(v) + j) holds the statuses ('x'/'n').
// Element names come from t when t->knowseteltinfo; levels names from t->cvclvn when levok.
void encksw(std::int32_t mmcomp, std::string_view vname1, std::int32_t skcmp1, std::span<const std::int32_t> comm1,
            std::int32_t ncmp1, std::string_view vname2, std::int32_t skcmp2, std::span<const std::int32_t> comm2,
            std::int32_t ncmp2, std::span<const std::int32_t> colbf, std::int32_t nvar, const vz::text_array& vnam,
            std::span<const std::int32_t> ncomp, std::span<std::int32_t> endog, std::span<std::int32_t> exog,
            std::int32_t dsset, std::int32_t sksset, std::span<char> subset, bool levok, const vz::text_array& cvclvn,
            const vz::closure_tables* t, std::int32_t cmdnum, std::int32_t cmdpos, vz::errmes_t& errmes);
// Gives one side its new status type ('x' or 'n'), all components (ncmp -1) or the listed ones,
// and moves the counts.
void enchvc(char type, std::int32_t mmcomp, std::int32_t skcmp, std::span<const std::int32_t> comp, std::int32_t ncmp,
            std::int32_t ncomp, std::int32_t colbf, std::int32_t mmncol, std::span<char> env, std::int32_t& exog,
            std::int32_t& endog, vz::errmes_t& errmes);
