// The step solutions of a multi-step calculation added up into its results, for the whole
// solution (slot 1) and each subtotal (slot k + 1), under Euler's, the midpoint and Gragg's
// method and by the change type of each result variable ('p' percentage change, 'c' change, 'n'
// the last step's value). After the backsolves of every pass the main program runs, for the slots
// 2, 3, ..., nsubto + 1 and then 1: kvpbu, the backsolves, kvcmpv, kvsmv and kvcbsl.
//
// The routines work on the simulation arrays of dxinc5 (cumcol, fulsol, mstsol, lstsol, cpfsol,
// cpmsol, shenv, the shocks and component lists) and the variable lists of dxinc1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// The state of a complementarity run that the accumulation reads.
struct complementarity_step {
  bool cpdoap = false;   // the approximate run is in progress
  bool cprdos = false;   // the current step is redone with a shorter length
  double cpslfr = 1.0;   // the fraction of the step that is redone
  bool cprsar = false;   // the subtotal state of the step is saved
};

// The full step solution of slot ksubto into fulsol and the variable storage (status "c"): from
// column ksubto of cumcol and the shocks (slot 1 all shocks, a subtotal only its own). On the first
// pass of calculation 1 kxcol is set. In a complementarity run the step is kept for a redo
// (slot 1 in cpfsol and cpmsol, subtotals on the current-step subtotals work file cstsun) and a
// redone step is taken from there, scaled by cpslfr.
void kvpbu(std::int32_t ksubto, std::int32_t kmstsl, std::int32_t kstepa, const complementarity_step& cp,
           std::int32_t cstsun, bool cstsop, vz::errmes_t& errmes);

// The step values of all result variables (status "c" or "b") from the variable storage into
// target(1..), in variable order; a variable of status "B" only advances the position in the
// simulation results (dsmres long). echo1 is not used.
void kvcmpv(std::int32_t dsmres, std::span<float> target, bool echo1, vz::errmes_t& errmes);

// fulsol added into mstsol(., ksubto, kmstsl) (and lstsol(., ksubto) for "midpt" and "gragg") by
// the method of dxinc1 and each variable's change type; kstep > nstep is Gragg's extra pass,
// kstepa = 1 the calculation's first pass. In a redone complementarity step (cprdos, Euler only)
// a subtotal compounds with cpmsol.
void kvcbsl(std::int32_t kmstsl, std::int32_t ksubto, std::int32_t kstep, std::int32_t kstepa, std::int32_t nstep,
            bool cprdos, vz::errmes_t& errmes);

// The warning that compounding dominates the results of percentage-change variable vname (result
// variable b, component cmpno): sol1 the result before the step, sol2 the step's value. warnch is
// set when it fires and then keeps it quiet.
void kvwnch(std::string_view vname, double sol1, double sol2, bool& warnch, std::int32_t b, std::int32_t cmpno,
            vz::errmes_t& errmes);

// The simulation's results (endsol) into the storage of the variables of status "c" or "b",
// before the post-simulation statements run; checks each variable's start in the results store.
void kvetsp(vz::errmes_t& errmes);
