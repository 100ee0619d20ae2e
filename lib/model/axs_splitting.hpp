// Loop sections of the Auxiliary Statement file: the statements of every loop of the model are
// copied into a temporary file of their own (a sequential unformatted file like the Auxiliary
// Statement file itself), and each loop record of the model tables learns the unit of its section.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/lists.hpp"

namespace axs_splitting {

// After splitting: entry 1 the unit of the Auxiliary Statement file, entry k + 1 the unit of the
// k-th loop section (loops counted in the order of their begin records).
inline vz_list_int::list_int unit_list;

// The largest record that is copied; a longer one is refused as a bad read.
inline constexpr std::int32_t copy_buffer_length = 40000;

// Copies the loop sections of the Auxiliary Statement file axsfile (opened on axsun and closed
// again) into new temporary files, each kept open on a unit of its own for reading, registered
// to be deleted at the end of the run. A section holds its loop's begin record, the loop's own
// statements, the begin record of each loop nested directly in it, and its end record.
void split_axs_loops(std::int32_t axsun, std::string_view axsfile);
// Gives each of the loop records 1..numloop of kxkvcom1::loopigarray its section's unit: a begin
// record the unit of its own section, an end record that of the enclosing one.
void assign_loop_axs_files(std::int32_t numloop);

void reset();

}  // namespace axs_splitting
