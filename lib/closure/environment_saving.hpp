// The saving step that follows the choice of a closure: the Environment file is saved completely;
// an LU file is opened and receives its head (creation information, marker, version and the
// closure), and stays open for the factors that the first solve writes into it (pzwlu).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Decides from the Command file ("save Environment file <name> ;", "save LU file <name> ;") or at
// the terminal whether to save an Environment file, an LU file, both or neither; savelu is true
// when an LU file stands open on savun. A name that is that of a file in use by the run is refused;
// the names the Command file gives (command/saved_closure_files.hpp) are among the run's files from
// before the first pass, so that one that is a file the run reads (the Environment, LU or Solution
// file the closure is taken from, a data file ...) has been refused by then, by the file it names.
void pzesvvz(bool useolu, bool dosim, std::int32_t savun, bool ludecomposetranspose, std::string_view prognv,
             std::string_view model, std::int32_t vers, std::string_view modid, std::int32_t nvar,
             const vz::text_array& vnam, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> excmp,
             std::span<const std::int32_t> endcmp, std::int32_t mmlist, std::int32_t texlst,
             std::span<const std::int32_t> exlst, std::int32_t tndlst, std::span<const std::int32_t> endlst,
             bool& savelu, vz::errmes_t& errmes);
