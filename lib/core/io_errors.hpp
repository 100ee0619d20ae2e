// Input/output and allocation error reports: what failed, on which unit, the status value and
// the run time's text for it, and the standard message in the error buffer. Also the
// error-return lines a routine leaves when it hands an error back to its caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

void vzaerr(std::int32_t astat, vz::errmes_t& errmes);
void vzderr(std::int32_t astat, vz::errmes_t& errmes);
void vzrerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes);
void vzwerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes);
void vzeofe(std::int32_t unit, vz::errmes_t& errmes);
// Writes mes and the name of the file on filun to unit outun (the terminal when 0).
void vziefn(std::int32_t outun, std::int32_t filun, std::string_view mes, vz::errmes_t& errmes);
void peret(std::string_view subnam);
void peretm(std::string_view subnam, std::string_view errmes);
