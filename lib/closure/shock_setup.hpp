// The shocks of a simulation, set up once during the start-up after the closure is known: chosen
// by the shock statements of the Command file or at the terminal, refused for variables of no
// change type in multi-step simulations, zero shocks dropped, the Newton shock added, and kept on
// the closure and shock work file.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// caller "kv"; swkun the unit of the closure and shock work file, written when wrshk. szendn: the
// set sizes are final. numucs: coefficients of the model (the rest were made by the system).
// npassa: passes of the simulation; shun: the unit for shock files; pgdocp: the model has
// complementarities (simulated over nsint subintervals, autac0 automatic accuracy); ssinav: subset
// information is available. lfnowr, lffowr: the file the data actions last opened for writing on
// wrun (closed here, its status column wrfsno); autshk: the complementarity variable is shocked;
// usenwt: Newton corrections are used. The condensed variables and the closure are those of dxinc1
// and dxinc5; the results go there too.
void kvshk(std::string_view caller, std::int32_t swkun, bool szendn, std::int32_t numucs, std::int32_t npassa,
           std::int32_t shun, bool pgdocp, std::int32_t nsint, bool autac0, bool ssinav, std::int32_t& lfnowr,
           char& lffowr, std::int32_t wrun, std::int32_t wrfsno, bool wrshk, bool autshk, bool usenwt,
           vz::errmes_t& errmes);
