// The backsolve and update phases of agrolat: the backsolve sequencer m00024 with its ten routines
// s00639 to s00648 (the land, crop and water variables of the grid cells that the model compiler
// condensed out), and the thirteen update sequencers m00025 to m00037 with the table of their 166
// update routines (six UPDATE statements of the model description and 160 automatic updates of
// levels variables).
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/backsolve_frame.hpp"
#include "models/shared/update_family.hpp"

namespace agrolat_updates {

void m00024(vz::pass_arguments& pass, vz::errmes_t& errmes);  // the ten backsolves
void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes);  // the explicit updates, QLANDgl, PCROPgl, QCROPgl
void m00026(vz::pass_arguments& pass, vz::errmes_t& errmes);  // QCROPr to QPC
void m00027(vz::pass_arguments& pass, vz::errmes_t& errmes);  // QDCROPr to PNCRPFOOD
void m00028(vz::pass_arguments& pass, vz::errmes_t& errmes);  // the feed and food shifters, TFP_LVSTOCK
void m00029(vz::pass_arguments& pass, vz::errmes_t& errmes);  // TFP_PROC_FD to slack_cal
void m00030(vz::pass_arguments& pass, vz::errmes_t& errmes);  // QCONS_GRAM to MAL_INDEXW
void m00031(vz::pass_arguments& pass, vz::errmes_t& errmes);  // CALORIC_GAPW to Aderf
void m00032(vz::pass_arguments& pass, vz::errmes_t& errmes);  // Excalf to BMIm
void m00033(vz::pass_arguments& pass, vz::errmes_t& errmes);  // AD_MPOPR to OV_CL_GPW_f
void m00034(vz::pass_arguments& pass, vz::errmes_t& errmes);  // OV_CNTW_f to OV_GPW_m
void m00035(vz::pass_arguments& pass, vz::errmes_t& errmes);  // ML_INDM to QXTR_FOODrx
void m00036(vz::pass_arguments& pass, vz::errmes_t& errmes);  // QXTR_CROPrx to QXTR_all
void m00037(vz::pass_arguments& pass, vz::errmes_t& errmes);  // no statements

// The sequencers in the order the main program calls them: after each solve the backsolves, then
// in the update phase the thirteen update sequencers.
inline constexpr vz::sequencer backsolves[] = {m00024};
inline constexpr vz::sequencer updates[] = {m00025, m00026, m00027, m00028, m00029, m00030, m00031,
                                            m00032, m00033, m00034, m00035, m00036, m00037};

// The statements of the backsolve sequencer, in its order.
std::span<const vz::generated::backsolve_step> backsolve_steps();
// The members of update sequencer m000k (k = 25 to 37; empty otherwise), in its order.
std::span<const vz::generated::update_member> sequencer_members(std::int32_t k);

}  // namespace agrolat_updates
