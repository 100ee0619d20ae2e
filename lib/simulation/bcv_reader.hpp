// The reader of the set information of a BCV file: the SLC file of an earlier run, given back with
// the Equations file that run wrote. kvrtb1 checks the file's layout release ("VRNO" 6) and reads
// the set and subset tables into the model tables; kvrtb2 reads the element names of the sets.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// numstf: the number of sets on the file (from kvntb1); tempszub receives the size upper bounds of
// the file's sets; neltf the number of element names of the sets with known elements. Afterwards
// the Header Array echo is on exactly when echo1 is set.
void kvrtb1(std::int32_t bcvun, std::int32_t numstf, vz::farray<std::int32_t>& tempszub, bool echo1,
            std::int32_t& neltf, vz::errmes_t& errmes);

// The element names of the sets (their status "ELST", where each set's names start "ELAD", and
// the names "STEL") into stelst, elad and stel (capacity mmel). Afterwards the Header Array echo
// is on exactly when echo1 is set.
void kvrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t numst, const vz::farray<std::int32_t>& ssz,
            vz::farray<std::int32_t>& elad, vz::farray<vz::ftext<1>>& stelst, std::int32_t mmel,
            vz::farray<vz::ftext<12>>& stel, bool echo1, vz::errmes_t& errmes);
