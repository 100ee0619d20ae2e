// The backsolve and update phases of agrolat_noAdapt_ghg: the backsolve sequencer m00012 with its
// routines s00213 (p_QCROPgl) and s00214 (p_QWATERgl), and the five update sequencers m00013 to
// m00017 with the table of their 69 update routines (six UPDATE statements of the model
// description and 63 automatic updates of levels variables).
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/backsolve_frame.hpp"
#include "models/shared/update_family.hpp"

namespace agrolat_noadapt_ghg_updates {

void m00012(vz::pass_arguments& pass, vz::errmes_t& errmes);  // p_QCROPgl, then p_QWATERgl
void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes);  // the explicit updates, QLANDgl, QCROPgl to QCONS
void m00014(vz::pass_arguments& pass, vz::errmes_t& errmes);  // VCONS to PNCRPFEED
void m00015(vz::pass_arguments& pass, vz::errmes_t& errmes);  // PNCRPFOOD, the feed and food shifters, TFP_LVSTOCK
void m00016(vz::pass_arguments& pass, vz::errmes_t& errmes);  // TFP_LVSTOCKW to QXTR_CROPrx
void m00017(vz::pass_arguments& pass, vz::errmes_t& errmes);  // QXTR_rx to QXTR_all

// The sequencers in the order the main program calls them: after each solve the backsolves, then
// in the update phase the five update sequencers.
inline constexpr vz::sequencer backsolves[] = {m00012};
inline constexpr vz::sequencer updates[] = {m00013, m00014, m00015, m00016, m00017};

// The statements of the backsolve sequencer, in its order.
std::span<const vz::generated::backsolve_step> backsolve_steps();
// The members of update sequencer m000k (k = 13 to 17; empty otherwise), in its order.
std::span<const vz::generated::update_member> sequencer_members(std::int32_t k);

}  // namespace agrolat_noadapt_ghg_updates
