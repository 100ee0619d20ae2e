// STAND-INS for routines of the unit pool, the sequential files and the I/O error reports,
// which are being written elsewhere. They give the callers in this folder
// something to link against with the final names and signatures; the owner replaces this file
// (delete it and its .cpp once the real routines are on main).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

// I/O and allocation error reports.
void vzeofe(std::int32_t unit, vz::errmes_t& errmes);
void vzwerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes);
void vzrerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes);
void vzaerr(std::int32_t astat, vz::errmes_t& errmes);
void vzderr(std::int32_t astat, vz::errmes_t& errmes);
void vziefn(std::int32_t outun, std::int32_t filun, std::string_view mes, vz::errmes_t& errmes);
void peretm(std::string_view subnam, std::string_view errmes);

// Sequential files: close with status "keep" or "delete".
void clseq(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);
void clfile(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);

// Unit-number pool.
void vzuni2(std::string_view action, std::int32_t& lunit, std::string_view undesc,
            vz::errmes_t& errmes);
void vzunit(std::string_view action, std::int32_t& lunit, vz::errmes_t& errmes);

namespace vz::unit_pool_standin {

// Units of the pool on which a temporary copy of a file is open.
std::vector<std::int32_t> temp_copy_units();
void mark_temp_copy(std::int32_t unit, bool on);

}  // namespace vz::unit_pool_standin
