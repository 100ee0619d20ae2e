// The reads-and-formulas phase of agrolat_noAdapt_ghg: its seven sequencers m00001 to m00007, their
// statement tables, and its formula routines s00001 to s00079 (s00060 to s00076 are its set
// formulas, which build the grid cells of each of 17 regions; s00077 to s00079 compute the
// coefficients that the model compiler introduced when it condensed the model).
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/statement_steps.hpp"

namespace agrolat_noadapt_ghg_formulas {

void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes);  // land, water and crop values, consumption
void m00002(vz::pass_arguments& pass, vz::errmes_t& errmes);  // crop trade, feed and food
void m00003(vz::pass_arguments& pass, vz::errmes_t& errmes);  // productivity, crops and land by region, QXTR
void m00004(vz::pass_arguments& pass, vz::errmes_t& errmes);  // region subsets EEU to SAS, CCA's element
void m00005(vz::pass_arguments& pass, vz::errmes_t& errmes);  // region subsets CCA to CAS
void m00006(vz::pass_arguments& pass, vz::errmes_t& errmes);  // the subset of CAS, initial range check
void m00007(vz::pass_arguments& pass, vz::errmes_t& errmes);  // condensation coefficients

// The sequencers in the order the main program calls them: m00001 to m00006, then (after the shocks
// and subtotals of the first pass when they depend on final levels) m00007.
inline constexpr vz::sequencer reads_and_formulas[] = {m00001, m00002, m00003, m00004, m00005, m00006};
inline constexpr vz::sequencer condensation_formulas[] = {m00007};

// The statement table of sequencer k (1 to 7; empty otherwise).
std::span<const vz::generated::step> statements(std::int32_t k);
// The same, one per sequencer.
std::span<const vz::generated::step> statements_m00001();
std::span<const vz::generated::step> statements_m00002();
std::span<const vz::generated::step> statements_m00003();
std::span<const vz::generated::step> statements_m00004();
std::span<const vz::generated::step> statements_m00005();
std::span<const vz::generated::step> statements_m00006();
std::span<const vz::generated::step> statements_m00007();

}  // namespace agrolat_noadapt_ghg_formulas
