// The Closure Information file and the Set/Variable Information (SVI) file: text files with the
// sets and their elements, the condensed and backsolved variables (and, in the Closure
// Information file, which of their components are exogenous), their statuses and change types,
// the subsets, and the other variables of the model.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Writes the sections "#SETS", "#VARIABLES", "#VCSTAT", "#VCTP" and "#SUBSETS" to the formatted
// unit cliun: action "cli" (with the closure orexco/orexli of the listed variables) or "svi".
// Sets: names, sizes, labels, element statuses, first element positions elad in stel.
// Variables: numvc listed variables with names, argument counts, labels, sizes, argument sets
// (vcstn, one run per variable), statuses and change types.
void enwcli(std::string_view action, std::int32_t cliun, std::int32_t numst, const vz::text_array& stnam,
            std::span<const std::int32_t> ssz, const vz::text_array& stlb, const vz::text_array& stelst,
            std::span<const std::int32_t> elad, const vz::text_array& stel, std::int32_t numvc,
            const vz::text_array& vcnam, std::span<const std::int32_t> vcnind, const vz::text_array& vclb,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> orexco,
            std::span<const std::int32_t> vcstn, std::span<const std::int32_t> orexli, bool wrstat,
            const vz::text_array& vcstat, const vz::text_array& vctp, bool wrss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn, vz::errmes_t& errmes);
// Appends "#NCVARIABLES": the variables of the model whose status is neither "b" nor "c".
void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> vcnind, const vz::text_array& vclb, std::span<const std::int32_t> vcncp,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcstn, vz::errmes_t& errmes);
