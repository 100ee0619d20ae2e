// Counts of the extra statements of the Command file (so that the model tables can hold them)
// and the report of the actions the run can carry out.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// Counts the xfile, xset, xsubset, xwrite, xdisplay and xtransfer statements of the statement
// store, with the subsets that xset statements add; nexig is their sum.
void kvcexs(bool iscmdf, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss, std::int32_t& nexwr,
            std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr, std::int32_t mmdebg,
            std::span<const std::int32_t> debg, vz::errmes_t& errmes);

// Reports on unit (0: terminal) what this run can do; stops when there is nothing and nacfat.
void kxcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            vz::errmes_t& errmes);
