// The update sequencers m00013 to m00017 of agrolat_noAdapt_ghg and the members of their routines,
// each checked against the model description when the program is compiled. The change of a member
// is the form its update implies, except where an entry states it: QLANDgl and VLANDgl take the
// percentage change s_QLANDr of the region that MAP_GR gives a grid cell; VNLANDgl and four feed and
// food shifters form their value times 0 / 100; and ten coefficients whose levels variables have no
// values in this model get a change of 0.
#include "models/agrolat_noAdapt_ghg/updates.hpp"

#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"

namespace agrolat_noadapt_ghg_updates {

namespace {

using vz::generated::change_form;
using vz::generated::update_entry;
using vz::generated::update_member;

constexpr const vz::model_desc::model& model = agrolat_noadapt_ghg_model::description;
constexpr std::int32_t map_gr = 1;  // the set mapping of the grid cells into the regions
constexpr change_form times_zero = change_form::times_zero;
constexpr change_form zero = change_form::zero;

// The members of every sequencer, in the order of the sequencers.
constexpr update_entry entries[] = {
    // m00013
    {218, change_form::mapped, map_gr}, {219, change_form::mapped, map_gr}, {220, times_zero}, {221}, {222}, {223},
    {224}, {230}, {233}, {234}, {235}, {236}, {237}, {238},
    // m00014
    {239}, {240}, {241}, {242}, {243}, {247}, {248}, {249}, {250}, {251}, {252}, {253}, {254}, {255}, {256}, {257},
    // m00015
    {258}, {263, zero}, {264, times_zero}, {265, zero}, {266, zero}, {267, times_zero}, {268, zero}, {269, zero},
    {270, zero}, {271, times_zero}, {272, zero}, {273, zero}, {274, times_zero}, {275, zero}, {276, zero}, {277},
    // m00016
    {278}, {279}, {280}, {281}, {282}, {283}, {284}, {285}, {286}, {287}, {288}, {289}, {290}, {291}, {292}, {293},
    {294},
    // m00017
    {295}, {296}, {297}, {298}, {299}, {300},
};
constexpr std::int32_t counts[] = {14, 16, 16, 17, 6};
constexpr auto table = vz::generated::update_table_of(model, 13, entries, counts);

void run(std::int32_t k, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  vz::generated::run_update_sequencer(table.sequencer(k), agrolat_noadapt_ghg_storage::storage(), pass, errmes);
}

}  // namespace

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(13, pass, errmes); }
void m00014(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(14, pass, errmes); }
void m00015(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(15, pass, errmes); }
void m00016(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(16, pass, errmes); }
void m00017(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(17, pass, errmes); }

std::span<const update_member> sequencer_members(std::int32_t k) { return table.sequencer(k); }

}  // namespace agrolat_noadapt_ghg_updates
