// The program's identity line and the checks that the program and its two auxiliary files were
// made together: the same creation stamp on all three, the current code generation, the same
// suite release and the same compiler.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The name-and-version line without the phrase "(a KAVRO-generated program)" and the character
// before it. caller "kv" or "dx".
void abtpnv(std::string_view caller, std::string_view prognv, vz::ftext<70>& abbreviatedprognv, vz::errmes_t& errmes);
// Reports the model-description and Stored-input files of the model compiler's run (header
// "TSFN", kept in kvbas1) and builds the informative program name: the shortened line followed by
// the short names of those files, within 70 characters.
void kvipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, vz::ftext<70>& informativeprognv,
            vz::errmes_t& errmes);
// datext = "DTXT" of the Auxiliary Table file; stops the run unless it, the Auxiliary Statement
// file's stamp datexs and the program's stamp datepg agree, and unless "90CD" is "y".
void kvcaxd(std::string_view caller, std::string_view datexs, vz::ftext<40>& datext, std::int32_t axtun,
            std::string_view datepg, vz::errmes_t& errmes);
// Stops the run unless the model compiler's suite release ("XXPR"(2)) is the library's and its
// compiler ("XXCP") is this build's.
void kvcgrn(std::int32_t axtun, vz::errmes_t& errmes);
