// The main program's own reports around the passes and at the end of the run: the memory in use,
// the nonzero capacities a run needed, the debug listings of the set tables and of the pass starts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

// The memory the arrays take now (kvtmem with the present nonzero capacities).
void memory_in_use(vz::errmes_t& errmes);

// Before the results are completed on the Solution file: the present capacities become the largest
// of the run (unless the nonzero arrays share memory) and the memory is reported as the likely
// largest of the run.
void most_memory_of_the_run(vz::errmes_t& errmes);

// The end-of-run report of the nonzero arrays: the CPU time of the compressions of the LU analysis
// when it is worth a line, the smallest capacities that would have done, the
// advice after reallocations, the lines of the report file and the memory at the largest
// capacities. simulated: the run did a simulation; svef: the Equations file was saved.
void nonzero_summary(bool simulated, bool svef, vz::errmes_t& errmes);

// The final writing of an extrapolated simulation to the Solution file: the accuracy summaries
// (ACSV, ACSD) and, with debug switch 116 and levels results, the accumulated linear solution
// (LINA).
void extrapolated_summaries(bool levels_written, vz::errmes_t& errmes);

// The CPU time of the run, when CPU times are reported.
void cpu_summary(float total_cpu);

// The end of a run that solved a structurally singular system with modified equations: the
// warning, and the stop "E-LHS Structurally Singular".
[[noreturn]] void structurally_singular_end(vz::errmes_t& errmes);

// The memory of the process, reported with debug switch 95 (`when` names the point of the run).
void memory_note(std::string_view when);

// The first allocation of the nonzero arrays: 50000 entries each (10 with debug switch 71), or the
// memory plan's starting sizes unless the nonzero arrays share memory, and never less than
// at_least (a servant's master's capacities); then the memory in use.
void first_nonzero_allocation(const std::array<std::int32_t, 3>& at_least, vz::errmes_t& errmes);

// The largest residual ratio of the run from those of its three multi-step calculations
// (kvbas1::maxresidrat1wholesim ... 3): a NaN gives way to the other value, whatever the order;
// kept in kvbas1::maxresidratwholesim and reported, by a servant as its own.
void largest_residual_ratio(bool servant);

// The stored lines of a failed shock and solution check, and the stop "E-Shock/Solution check
// problem" (debug switch 30 only reports it); nothing when no check failed.
void shock_check_end(vz::errmes_t& errmes);

// The debug listing of the set tables (debug switch 141).
void list_set_tables();

// The trace line of a pass start with the time of day (debug switch 240).
void trace_pass_start();

}  // namespace kvprog
