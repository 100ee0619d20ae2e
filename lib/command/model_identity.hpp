// The model identity on the Solution, Equations, Environment and LU files: the header "MODL"
// with the model's name, version number and identifier; and "XXPR", the program's version and
// the suite's release of a file that a model program made.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/termination.hpp"
#include "core/text_field.hpp"

// Writes MODL in the form writetype names ("ha" or "4b"); any other write type writes nothing.
// The texts are written in their full lengths in the "4b" form.
void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, vz::errmes_t& errmes);
// Reads MODL into the caller's fields; the read type is found from the file when not known, and
// with a read type other than "ha" or "4b" nothing is read. A version that is not an integer
// stops with `fault` (15300 for the run's own files, 15500 for a file that the user gives); a
// failed read of the header stops with code 15500.
void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, vz::text_field model,
            std::int32_t& versio, vz::text_field modeli, vz::errmes_t& errmes,
            std::int32_t fault = termination::prog_err_id);
// Shows the identity on unit (0: the terminal).
void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            vz::errmes_t& errmes);
// Writes XXPR (2 rows, 1 column): the program version integer and the suite's release integer.
void vzwpri(std::int32_t thisunit, vz::errmes_t& errmes);
