// Whether the MA28 factors kept on the pivot work file can be refactorised for this step, or a
// new MA28 analysis is needed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// nd28a true: run the analysis; false: the stored factors (counted by idisp(2) = n2, read after
// the record pivath of unit pwkun) end before position lhscst of this step's left-hand side.
void kvsim4(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, std::int32_t pwkun, std::int32_t lhscst,
            bool& nd28a, std::array<std::int32_t, 2>& idisp, std::int32_t& n2, std::string_view pivath,
            vz::errmes_t& errmes);
