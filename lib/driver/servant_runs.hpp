// Multi-step calculations done by servants: processes of this same program, each started directly
// from the program's own path with an argument vector, working in a folder of its own and talking
// to the master only through files there. The master keeps each servant's process and watches it:
// a servant that ends without its Finished or Master Stop file ends the master with a message that
// names it and its LOG file, and whatever way the master ends, it asks the servants still running
// to stop, ends those that do not within a few seconds and collects every one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog::servant_runs {

// What a pass or a stage does in a master or a servant; redo: a servant has stopped because its
// updated values went out of range, and the attempt at the subinterval fails.
enum class role { run, skip_stage, redo };

// Before the first subinterval: a Solution-file stem that names no folder of its own ("", ".")
// cannot name the servants' folders and is refused. In every subinterval (and every attempt at
// one) the master starts its servants again after its first solve; the job file then carries the
// subinterval, its position, and in a later subinterval the updated values at its start, and the
// servant's folder the copies of the master's work files and its kept LU orders and pivots.
void settle_master(vz::errmes_t& errmes);

// In a servant, before it tells its master that it runs: the master's process, watched from then on.
void note_master();

// In a servant of a later subinterval: its first pass there, which sets the closure and the shocks
// up as the first pass of the simulation does.
bool first_pass_here();

// In a servant after the first solve: the closure, the shocks and the pivot threshold of its
// master's Top-Solution file (kept aside before the preliminary pass, as "servant-topsol.ms0"), and
// the first step's results and settings of the job file, must be what the servant computed itself;
// a difference stops the run.
void check_against_master(vz::errmes_t& errmes);

// At the start of each pass (after its counters are set).
role at_pass_start(vz::errmes_t& errmes);
// After the solve of the first pass of the first calculation: the master starts its servants;
// a servant that does a later calculation leaves the first here.
role after_first_solve(vz::errmes_t& errmes);
// Before the updates of each pass.
role before_updates(vz::errmes_t& errmes);
// When an attempt at a subinterval fails: a master asks the servants still at work to stop and
// waits for them; a servant (whose updated values went out of range) tells its master so and ends.
void attempt_abandoned(vz::errmes_t& errmes);
// At the end of a stage: a servant that has done its calculation hands its results over and ends.
void at_stage_end(vz::errmes_t& errmes);

// The text of the command that starts a servant, for the report of debug switch 202 only (it is
// never run): the quoted program, the servant word, " -aa" and " -tr".
std::string command_text(std::string_view program, std::int32_t k, std::string_view workdir, bool aa, bool tr);

}  // namespace kvprog::servant_runs
