// Scans of conditional values on the value-word stack. A conditional value begins with the BCOND
// code (lengths::bcoop) and its condition part ends with the matching ECOND code
// (lengths::ecoop); the rewrite that merges two conditional operands with equal conditions uses
// these scans. Nothing in the model programs' rewrite produces conditional values of this form.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The two top values of vesk (records up to tpvesk; lv1 records of the second value from the top,
// lv2 of the top one): where each one's condition part begins (bceps1, bceps2) and ends at its
// matching ECOND code (ecopos1, ecopos2), and whether the two condition parts are equal record by
// record (lif: their number of records, markers included; 0 when they differ).
void kxrwsc(std::int32_t mmvesk, const vz::text_array& vesk, std::int32_t tpvesk, std::int32_t lv1, std::int32_t lv2,
            bool& equal, std::int32_t& lif, std::int32_t& bceps1, std::int32_t& ecopos1, std::int32_t& bceps2,
            std::int32_t& ecopos2, vz::errmes_t& errmes);
// Whether an IN operator token lies among the tokens of records bcepos .. ecopos of vesk.
void kxrwis(std::int32_t mmvesk, const vz::text_array& vesk, std::int32_t bcepos, std::int32_t ecopos, bool& answer,
            vz::errmes_t& errmes);
