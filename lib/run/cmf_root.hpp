// Names derived from the Command file: its root (the name without ".cmf") and the key "<cmf>"
// in file names; switching a unit between the actual files behind logical files; and appending
// a servant's log to the master's LOG.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

void kvcmrt2(std::string_view cmffilenametouse, bool& cmrtok, vz::text_field cmroot,
             std::int32_t& lcmroot, vz::errmes_t& errmes);
void kvcmrt(bool& cmrtok, vz::text_field cmroot, std::int32_t& lcmroot, vz::errmes_t& errmes);
// Replaces every "<cmf>" (any case) in thisfilename by the root of the Command file in use.
void kvecmf(vz::text_field thisfilename, vz::errmes_t& errmes);
// Closes the file now open on unit (logical file lfnop, form lffop) and opens newfil for reading
// (type 'r') or appending ('w') as logical file newfno; afs(file, fsno) records the states.
void kvcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, char type,
            char newfm, std::int32_t newfno, std::int32_t fsno, std::int32_t mmnfl,
            vz::farray<vz::ftext<1>>& afs, std::int32_t recl, vz::errmes_t& errmes);
// Appends the log of the servant that did multi-step calculation thiskmstsl to the LOG.
void kvaslf(std::int32_t thiskmstsl, vz::errmes_t& errmes);
