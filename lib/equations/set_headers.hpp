// The sets of the model on the Equations, Solution and Environment files: their names, sizes and
// labels (STNM, the size header "SSZ " in the Header Array form and "STSZ" in the "4b" form, STLB),
// which sets have known elements (ELST), the element names (STEL, and in the "4b" form also one
// header E001 ... E999 per set) and where each set's elements start (ELAD).
//
// The writers take the write type ("ha" or "4b"). When the caller knows the post-simulation sets
// (stpostsim "y") and asks to ignore them, they are left out and the other sets are numbered 1, 2,
// ... in their order; the "4b" element headers keep the numbers of the full set table. STEL and
// ELAD are Header Array headers in both write types.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"

// STNM, the size header and STLB of numst sets held in arrays of capacity mmnst.
void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           const vz::text_array& stnam, std::span<const std::int32_t> stsz, const vz::text_array& stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
           vz::errmes_t& errmes);

// ELST, the element headers ("4b"), STEL from the element store stel (capacity mmel) and, when
// writeelad, ELAD from elad. stszub: the positions reserved for a set whose size is still open,
// counted in STEL when the post-simulation sets are written.
void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> stsz, const vz::text_array& stelst, std::int32_t mmel,
            const vz::text_array& stel, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
            const vz::text_array& stpostsim, bool writeelad, std::span<const std::int32_t> elad,
            std::span<const std::int32_t> stszub, vz::errmes_t& errmes);

// Reads STNM, the size header and STLB into arrays of capacity mmnst (named dname in messages).
// avail: all three were found (a "4b" file without one of them is not an error). The read type is
// found from the file's marker unless known. Problems of the file's contents stop with `fault`.
void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, vz::text_array_ref stnam,
           std::span<std::int32_t> stsz, vz::text_array_ref stlb, vz::errmes_t& errmes,
           std::int32_t fault = termination::user_err_id);

// Reads ELST into stelst, ELAD into elad (or works it out from the sizes when the file has none:
// eladfound false) and the element names into stel (capacity mmel, named dname2), for the numst
// sets of sizes stsz read by rdsts. sizestel: the number of names read. avail false: a "4b" file
// without the element information.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
            std::span<std::int32_t> elad, bool& eladfound, bool& avail, vz::text_array_ref stelst, std::int32_t mmel,
            std::string_view dname2, vz::text_array_ref stel, std::int32_t& sizestel, vz::errmes_t& errmes,
            std::int32_t fault = termination::user_err_id);
