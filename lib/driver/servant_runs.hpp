// Multi-step calculations done by servants: processes of this same program, each started directly
// from the program's own path with an argument vector, working in a folder of its own and talking
// to the master only through files there. The master keeps each servant's process and watches it:
// a servant that ends without its Finished or Master Stop file ends the master with a message that
// names it and its LOG file, and whatever way the master ends, it asks the servants still running
// to stop, ends those that do not within a few seconds and collects every one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog::servant_runs {

// What a pass or a stage does in a master or a servant; redo: a servant has stopped because its
// updated values went out of range, and the attempt at the subinterval fails; take_over: the first
// pass of a servant's own calculation, which takes the master's first step instead of solving it
// (no reads, formulas or equations: closure_from_master, the pass's shock columns, then
// first_step_from_master in place of the solve, then the backsolve and the updates).
enum class role { run, skip_stage, redo, take_over };

// Before the first subinterval: a Solution-file stem that names no folder of its own ("", ".")
// cannot name the servants' folders and is refused. In every subinterval (and every attempt at
// one) the master starts its servants again after its first solve; the job file then carries the
// subinterval, its position, the first step of the servant's calculation, and in a later
// subinterval the updated values at its start, and the servant's folder the copies of the master's
// work files and its kept LU orders and pivots.
void settle_master(vz::errmes_t& errmes);

// In a servant, before it tells its master that it runs: the master's process, watched from then on.
void note_master();

// In a servant, at the first pass of its own calculation (role take_over): the sizes of the equation
// system, the condensed and backsolved variable lists, the closure and the shocks of its master's
// Top-Solution file (with the pivot threshold), the submatrices the passes need, the master's
// solver choice and the accurate-run flag of a complementarity simulation, the first allocation of
// the nonzero arrays (at least the master's capacities) and the master's kept pivots.
void closure_from_master(vz::errmes_t& errmes);
// Then, in place of the solve: the first step of its calculation from the job file into
// dxinc5::cumcol (results and subtotals), the sum of its absolute values into prevas (the pass
// comparison), and the shocks of the step partitioned again for the passes that follow.
void first_step_from_master(float& prevas, vz::errmes_t& errmes);

// The routines of the master (the servants of the slots k with mslave::dokmstslbyslave set):
// kvwfsl writes each servant's Slave Set, Top-Solution and Job Info files and copies the Command,
// auxiliary, SLC and work files into its folder; kvstsl starts the servant of slot k and waits
// until it runs; kvmsse examines the Master Stop files and the servants' processes (a fatal error
// stops the master; "outrange" asks the others to stop and has the attempt redone); kvmwsf waits
// until every started servant has finished; kvrslo takes over the results of the servant of slot
// k, its largest residual ratios and its updated-coefficient file.
void kvwfsl(vz::errmes_t& errmes);
void kvstsl(std::int32_t k, vz::errmes_t& errmes);
void kvmsse(vz::errmes_t& errmes);
void kvmwsf(vz::errmes_t& errmes);
void kvrslo(std::int32_t k, vz::errmes_t& errmes);
// The servant's: kvwslo writes its Slave Output file (the results of its calculation and its
// largest residual ratios).
void kvwslo(vz::errmes_t& errmes);

// At the start of each pass (after its counters are set).
role at_pass_start(vz::errmes_t& errmes);
// After the solve of the first pass of the first calculation: the master starts its servants
// (and leaves the first calculation when a servant does it).
role after_first_solve(vz::errmes_t& errmes);
// Before the updates of each pass.
role before_updates(vz::errmes_t& errmes);
// When an attempt at a subinterval fails: a master asks the servants still at work to stop and
// waits for them; a servant (whose updated values went out of range) tells its master so and ends.
void attempt_abandoned(vz::errmes_t& errmes);
// At the end of a stage: a servant that has done its calculation hands its results over and ends
// its run as every run closes (without a master's final writing): its CPU time, "Maximum residual
// ratio from this servant is", its Solution files kept, the run's files closed, the summaries of
// equations not satisfied accurately and of the shock check, and "Elapsed time for servant to do
// this".
void at_stage_end(vz::errmes_t& errmes);

// The text of the command that starts a servant, for the report of debug switch 202 only (it is
// never run): the quoted program, the servant word and the master's words that go with it.
std::string command_text(std::string_view program, std::int32_t k, std::string_view workdir,
                         const std::vector<std::string>& words);

}  // namespace kvprog::servant_runs
