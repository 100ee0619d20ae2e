// The name of one row of an equation system from the model's set and equation tables.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Row eqnum is component k of the block in which the running total of the blocks' rows (the
// product of the sizes of a block's argument sets; with useqst only blocks of status "c") first
// reaches eqnum. With the sets, their elements and the blocks available (stav, stelav, eqav) the
// text is the block's name and the component's elements in double quotes, separated by commas, in
// brackets (the bare name for a block without arguments); a row beyond the blocks stops the run
// ("E-EQBLNO problem no 1"). Otherwise the text is "number " and eqnum. lchar: the text's length.
void vzeqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t numst, std::span<const std::int32_t> ssz,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, bool stelav, std::int32_t mmel,
            const vz::text_array& stel, bool eqav, std::int32_t mmneq, std::int32_t numeq, const vz::text_array& eqnam,
            std::span<const std::int32_t> eqnind, const vz::text_array& eqstat, bool useqst, std::int32_t deqstn,
            std::span<const std::int32_t> eqstn, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
