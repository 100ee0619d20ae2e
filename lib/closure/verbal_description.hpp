// The verbal description of a simulation: the user's text (the Command-file statement "verbal
// description = ... ;" or lines typed at the terminal) and the automatic lines that record the
// solution method, the steps, the subintervals or automatic accuracy, an automated homogeneity
// simulation and the Command file's name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace verbal_description {
inline vz::farray<vz::ftext<79>> desc;  // lines 1 .. mmdesc, numdes in use
inline std::int32_t mmdesc = 0;
inline std::int32_t numdes = 0;
void reset();
}  // namespace verbal_description

// The method with nmstsl calculations of mstsl[k] steps (k = 1..nmstsl, as dxinc5::mstsl), nsint
// subintervals and automatic accuracy autacc go into the automatic lines of the description.
// From the Command file's "verbal description" statement; shows the result.
void pzvdcf(std::string_view method, std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint,
            bool autacc, vz::errmes_t& errmes);
// From lines typed at the terminal up to "**end".
void vbdsc(std::string_view method, std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint,
           bool autacc, vz::errmes_t& errmes);
// Appends the automatic lines to desc(1 .. ndesc) while there is room (mmdesc lines).
void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, vz::farray<vz::ftext<79>>& desc, std::string_view method,
            std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint, bool autacc,
            vz::errmes_t& errmes);
