// The model tables from the Auxiliary Table file: the instruction groups, formulas, loops, index
// names, coefficients, sets, subset relations, logical files, reads, transfers, writes and displays
// (kvrxt1), then the variables, equation blocks and complementarities (kvrxt2), each header into
// its table of kxkvcom1 (dxinc1, dxinc5 and dxcomp where named).
#pragma once

#include <cstdint>
#include <string_view>

#include "command/aux_files.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"

// Room in the tables beyond the model's own entries, for what the extra statements of the Command
// file add to them: statements, their coefficients, sets, subset relations, writes, transfers,
// displays and logical files.
struct table_room {
  std::int32_t ig = 0, rig = 0, st = 0, ss = 0, wr = 0, tr = 0, ds = 0, fl = 0;
};

// Allocates the model tables at the capacities the Auxiliary Statement file's counts ask for, plus
// the room asked for (the data-file table with room for the two extra logical files besides).
// Counts that the Auxiliary Table file does not bear out (a header of another length than its
// count says) stop the run before anything of that size is allocated.
void size_model_tables(const axs_sizes& s, std::int32_t axtun, vz::errmes_t& errmes, const table_room& room = {});

// Fills the tables of the instruction groups, formulas, loops, index names, coefficients, sets,
// subsets, logical files, reads, transfers, writes and displays; has the set expressions read and
// their stacks allocated. datext: "DTXT"; numucs: "NUCS".
void kvrxt1(std::int32_t axtun, std::string_view caller, vz::ftext<40>& datext, bool pgdoeq, std::int32_t& numucs,
            vz::errmes_t& errmes);

// Fills the tables of the variables and equation blocks (when pgdoeq) and of the complementarities.
void kvrxt2(std::int32_t axtun, std::string_view caller, bool pgdoeq, bool pgdsim, vz::errmes_t& errmes);
