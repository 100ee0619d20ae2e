// The two runs of each subinterval of a simulation whose model has complementarities, as the loops
// of the main program see them: the approximate run (Euler steps whose length varies so that
// states change gradually, each step checked and possibly redone) and the accurate run (the
// Command file's own method with the closure the approximate run's states imply), with the checks
// at the end of the subinterval and of the simulation.
#pragma once

#include <cstdint>
#include <functional>

#include "core/errmes.hpp"
#include "simulation/step_accumulation.hpp"

namespace kvprog {

// The subtotal columns of the Command file (and the approximate complementarity run's solution as
// one, when asked for) set up on the subtotal work file: their number must be dxinc5::nsubto
// ("E - Inconsistent NSUBTO"). reexamine: on a later attempt, every statement is examined again.
void set_up_subtotals(bool reexamine, vz::errmes_t& errmes);

}  // namespace kvprog

namespace kvprog::cp_loop {

// The run carries out the two-run procedure.
bool active();

// At the head of an attempt: the accurate run follows a completed approximate run; otherwise the
// approximate run begins (on a later attempt, from the closure saved at the start).
void attempt_head(vz::errmes_t& errmes);

// At the start of a stage, before its first pass (c: 0 when the preliminary pass comes first).
void stage_start(std::int32_t c, vz::errmes_t& errmes);

// Before the reads of a later pass of the approximate run: where the run has got to; the planned
// passes are cut when the run will be complete sooner.
void pass_start(std::int32_t& npassa);

// On the first step of each run, after the reads: the levels at the start of the subinterval.
void first_step_levels(vz::errmes_t& errmes);

// Another pass follows in the stage (kstep the pass just done, npass the planned passes).
bool more_passes(std::int32_t kstep, std::int32_t npass, std::int32_t& npassa);

// Subtotals with complementarities. The approximate run carries the subtotal columns when they are
// done on it ("complementarity subtotals = approximate", the default) and the accurate run does
// not, or the other way round; the accurate run's closing stage then takes the approximate run's
// subtotals as they are and extrapolates only the whole solution.
//
// At the start of a pass (closing: the extrapolation stage or the stage after a single
// calculation): the results at the start of the subinterval are kept on the PNS work file, at the
// closing stages (of every run with subtotals over several subintervals or automatic accuracy) and,
// when the approximate run carries the subtotals, at every pass of that run.
void previous_results(bool closing, vz::errmes_t& errmes);
// At the start of a closing stage: the ENS and PNS work files rewound for its columns; in the
// accurate run whose subtotals the approximate run made, the subtotal columns are back (nsubto) and
// only the whole solution's column is to be extrapolated (false is returned).
bool closing_subtotals(vz::errmes_t& errmes);
// Before the backsolve of a pass of the approximate run that carries subtotals: the work file of the
// step's subtotals rewound (a redone step reads back what the step first wrote).
void step_subtotals();

// The switches of the step solution for the backsolve of a pass.
complementarity_step step_flags();

// After the updates of a step of the approximate run: the states examined and the step accepted or
// redone; redo runs the backsolve and updates again with the shorter step and returns whether
// the attempt goes on.
bool after_step(const std::function<bool()>& redo, vz::errmes_t& errmes);

// The approximate run of the subinterval has taken its last pass and the accurate run follows.
bool approximate_run_ends(std::int32_t kstep, std::int32_t npass);

// Switches from the approximate to the accurate run of the same subinterval.
void switch_to_accurate(vz::errmes_t& errmes);

// At the end of a subinterval of the accurate run: levels and state checks; cpsiok false asks for
// a shorter subinterval.
void end_of_subinterval(bool& cpsiok, vz::errmes_t& errmes);

// Before a singular left-hand side of the approximate run stops the run: the states before the
// step, for the analysis of the singularity.
void report_states();

// At the end of the simulation: the final check and the SLC file's complementarity headers.
void end_of_simulation(vz::errmes_t& errmes);

}  // namespace kvprog::cp_loop
