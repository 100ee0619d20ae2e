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
using vz::generated::update_members;

constexpr const vz::model_desc::model& model = agrolat_noadapt_ghg_model::description;
constexpr std::int32_t map_gr = 1;  // the set mapping of the grid cells into the regions
constexpr change_form times_zero = change_form::times_zero;
constexpr change_form zero = change_form::zero;

constexpr update_entry m00013_entries[] = {
    {218, change_form::mapped, map_gr}, {219, change_form::mapped, map_gr}, {220, times_zero}, {221}, {222}, {223},
    {224}, {230}, {233}, {234}, {235}, {236}, {237}, {238},
};
constexpr update_entry m00014_entries[] = {
    {239}, {240}, {241}, {242}, {243}, {247}, {248}, {249}, {250}, {251}, {252}, {253}, {254}, {255}, {256}, {257},
};
constexpr update_entry m00015_entries[] = {
    {258},       {263, zero}, {264, times_zero}, {265, zero}, {266, zero}, {267, times_zero}, {268, zero}, {269, zero},
    {270, zero}, {271, times_zero}, {272, zero}, {273, zero}, {274, times_zero}, {275, zero}, {276, zero}, {277},
};
constexpr update_entry m00016_entries[] = {
    {278}, {279}, {280}, {281}, {282}, {283}, {284}, {285}, {286}, {287}, {288}, {289}, {290}, {291}, {292}, {293}, {294},
};
constexpr update_entry m00017_entries[] = {{295}, {296}, {297}, {298}, {299}, {300}};

constexpr auto m00013_members = update_members(model, m00013_entries);
constexpr auto m00014_members = update_members(model, m00014_entries);
constexpr auto m00015_members = update_members(model, m00015_entries);
constexpr auto m00016_members = update_members(model, m00016_entries);
constexpr auto m00017_members = update_members(model, m00017_entries);
static_assert(vz::generated::updates_agree(model, {m00013_members, m00014_members, m00015_members, m00016_members,
                                                   m00017_members}));

void run(std::span<const update_member> members, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  vz::generated::run_update_sequencer(members, agrolat_noadapt_ghg_storage::storage(), pass, errmes);
}

}  // namespace

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00013_members, pass, errmes); }
void m00014(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00014_members, pass, errmes); }
void m00015(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00015_members, pass, errmes); }
void m00016(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00016_members, pass, errmes); }
void m00017(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00017_members, pass, errmes); }

std::span<const update_member> sequencer_members(std::int32_t k) {
  switch (k) {
    case 13: return m00013_members;
    case 14: return m00014_members;
    case 15: return m00015_members;
    case 16: return m00016_members;
    case 17: return m00017_members;
    default: return {};
  }
}

}  // namespace agrolat_noadapt_ghg_updates
