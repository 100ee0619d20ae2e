// The kinds of work a run does: what the model allows combined with what the Command file asks.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

void kvpop(bool& pgdoeq, bool& pgdods, bool& pgdowr, bool& pgdsim, bool& pgdoud, bool& pgdoas, bool pgdocp,
           bool tneq, bool tnds, bool tnwr, bool tnsm, bool tnud, char ceaa, bool& doud, bool& echall, bool& svef,
           bool tnas, std::int32_t numds, std::int32_t numdso, std::int32_t& ndspg, std::int32_t numwr,
           std::int32_t numwro, std::int32_t& nwrpg, std::int32_t numas, std::int32_t numaso, std::int32_t& naspg,
           std::int32_t numtr, vz::errmes_t& errmes);
