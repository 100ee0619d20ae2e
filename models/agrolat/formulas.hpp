// agrolat's reads-and-formulas phase: its twelve sequencers m00001 to m00012, their statement
// tables, and its formula routines s00001 to s00230 (s00174 to s00190 are its set formulas, which
// build the grid cells of each of 17 regions; s00191 to s00230 compute the coefficients that the
// model compiler introduced when it condensed the model).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/statement_steps.hpp"

namespace agrolat_formulas {

void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes);  // land and water
void m00002(vz::pass_arguments& pass, vz::errmes_t& errmes);  // crop quantities, prices and consumption
void m00003(vz::pass_arguments& pass, vz::errmes_t& errmes);  // crop trade, feed and food shares
void m00004(vz::pass_arguments& pass, vz::errmes_t& errmes);  // productivity, water regimes, calorie gap
void m00005(vz::pass_arguments& pass, vz::errmes_t& errmes);  // calories, malnutrition aggregates, emissions
void m00006(vz::pass_arguments& pass, vz::errmes_t& errmes);  // body-mass index, female overweight
void m00007(vz::pass_arguments& pass, vz::errmes_t& errmes);  // overweight aggregates, male indicators
void m00008(vz::pass_arguments& pass, vz::errmes_t& errmes);  // malnutrition by sex, QXTR, first region subsets
void m00009(vz::pass_arguments& pass, vz::errmes_t& errmes);  // region subsets
void m00010(vz::pass_arguments& pass, vz::errmes_t& errmes);  // region subsets, initial range check
void m00011(vz::pass_arguments& pass, vz::errmes_t& errmes);  // condensation coefficients, first part
void m00012(vz::pass_arguments& pass, vz::errmes_t& errmes);  // condensation coefficients, second part

// The sequencers in the order the main program calls them: m00001 to m00010, then (after the
// shocks and subtotals of the first pass) m00011 and m00012.
inline constexpr vz::sequencer reads_and_formulas[] = {m00001, m00002, m00003, m00004, m00005,
                                                       m00006, m00007, m00008, m00009, m00010};
inline constexpr vz::sequencer condensation_formulas[] = {m00011, m00012};

// The statement table of sequencer k (1 to 12).
std::span<const vz::generated::step> statements(std::int32_t k);
// The same, one per sequencer (statements(k) chooses among them).
std::span<const vz::generated::step> statements_m00001();
std::span<const vz::generated::step> statements_m00002();
std::span<const vz::generated::step> statements_m00003();
std::span<const vz::generated::step> statements_m00004();
std::span<const vz::generated::step> statements_m00005();
std::span<const vz::generated::step> statements_m00006();
std::span<const vz::generated::step> statements_m00007();
std::span<const vz::generated::step> statements_m00008();
std::span<const vz::generated::step> statements_m00009();
std::span<const vz::generated::step> statements_m00010();
std::span<const vz::generated::step> statements_m00011();
std::span<const vz::generated::step> statements_m00012();

}  // namespace agrolat_formulas
