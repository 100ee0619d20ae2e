// The update sequencers m00025 to m00037 of agrolat and the members of their routines, each
// checked against the model description when the program is compiled. Every change is the form its
// update implies (the explicit updates: the coefficient times the sum of two percentage changes;
// the levels variables: the coefficient times its own percentage change), except for the fourteen
// feed and food shifters of m00028, whose levels variables have no values: four form their value
// times 0 / 100, ten get a change of 0. m00037 has no statements.
#include "models/agrolat/updates.hpp"

#include "models/agrolat/model_description.hpp"
#include "models/agrolat/storage.hpp"

namespace agrolat_updates {

namespace {

using vz::generated::change_form;
using vz::generated::update_entry;
using vz::generated::update_member;
using vz::generated::update_members;

constexpr const vz::model_desc::model& model = agrolat_model::description;
constexpr change_form times_zero = change_form::times_zero;
constexpr change_form zero = change_form::zero;

constexpr update_entry m00025_entries[] = {{653}, {654}, {655}, {656}, {657}, {658}, {659}, {677}, {678}};
constexpr update_entry m00026_entries[] = {
    {681}, {682}, {683}, {684}, {685}, {686}, {689}, {690}, {691}, {692}, {693}, {694}, {695}, {696}, {697}, {698},
};
constexpr update_entry m00027_entries[] = {
    {707}, {708}, {709}, {714}, {715}, {716}, {717}, {718}, {719}, {720}, {721}, {722},
};
constexpr update_entry m00028_entries[] = {
    {729, zero}, {730, times_zero}, {731, zero}, {732, zero}, {733, times_zero}, {734, zero},
    {735, zero}, {736, zero},       {737, times_zero}, {738, zero}, {739, zero}, {740, times_zero},
    {741, zero}, {742, zero},       {743},             {744},
};
constexpr update_entry m00029_entries[] = {
    {745}, {746}, {747}, {748}, {749}, {750}, {751}, {752}, {753}, {754}, {755}, {756}, {757}, {759}, {760}, {761},
};
constexpr update_entry m00030_entries[] = {
    {763}, {764}, {765}, {766}, {767}, {768}, {769}, {770}, {771}, {772}, {773}, {774}, {780}, {781}, {782},
};
constexpr update_entry m00031_entries[] = {
    {783}, {784}, {785}, {786}, {787}, {788}, {790}, {791}, {792}, {793}, {794}, {795}, {796}, {797}, {798}, {799},
};
constexpr update_entry m00032_entries[] = {
    {803}, {804}, {805}, {806}, {807}, {808}, {809}, {810}, {811}, {812}, {813}, {814}, {818}, {819}, {820},
};
constexpr update_entry m00033_entries[] = {
    {821}, {822}, {823}, {824}, {825}, {826}, {827}, {828}, {829}, {830}, {831}, {832}, {838}, {839}, {840},
};
constexpr update_entry m00034_entries[] = {
    {841}, {842}, {843}, {844}, {845}, {846}, {847}, {848}, {849}, {855}, {856}, {857}, {858}, {859}, {860},
};
constexpr update_entry m00035_entries[] = {
    {861}, {862}, {863}, {864}, {865}, {866}, {872}, {873}, {874}, {875}, {876}, {877}, {883}, {884},
};
constexpr update_entry m00036_entries[] = {{885}, {886}, {887}, {888}, {889}, {890}, {891}};

constexpr auto m00025_members = update_members(model, m00025_entries);
constexpr auto m00026_members = update_members(model, m00026_entries);
constexpr auto m00027_members = update_members(model, m00027_entries);
constexpr auto m00028_members = update_members(model, m00028_entries);
constexpr auto m00029_members = update_members(model, m00029_entries);
constexpr auto m00030_members = update_members(model, m00030_entries);
constexpr auto m00031_members = update_members(model, m00031_entries);
constexpr auto m00032_members = update_members(model, m00032_entries);
constexpr auto m00033_members = update_members(model, m00033_entries);
constexpr auto m00034_members = update_members(model, m00034_entries);
constexpr auto m00035_members = update_members(model, m00035_entries);
constexpr auto m00036_members = update_members(model, m00036_entries);
static_assert(vz::generated::updates_agree(
    model, {m00025_members, m00026_members, m00027_members, m00028_members, m00029_members, m00030_members,
            m00031_members, m00032_members, m00033_members, m00034_members, m00035_members, m00036_members}));

void run(std::span<const update_member> members, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  vz::generated::run_update_sequencer(members, agrolat_storage::storage(), pass, errmes);
}

}  // namespace

void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00025_members, pass, errmes); }
void m00026(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00026_members, pass, errmes); }
void m00027(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00027_members, pass, errmes); }
void m00028(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00028_members, pass, errmes); }
void m00029(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00029_members, pass, errmes); }
void m00030(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00030_members, pass, errmes); }
void m00031(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00031_members, pass, errmes); }
void m00032(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00032_members, pass, errmes); }
void m00033(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00033_members, pass, errmes); }
void m00034(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00034_members, pass, errmes); }
void m00035(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00035_members, pass, errmes); }
void m00036(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(m00036_members, pass, errmes); }
void m00037(vz::pass_arguments&, vz::errmes_t&) {}

std::span<const update_member> sequencer_members(std::int32_t k) {
  switch (k) {
    case 25: return m00025_members;
    case 26: return m00026_members;
    case 27: return m00027_members;
    case 28: return m00028_members;
    case 29: return m00029_members;
    case 30: return m00030_members;
    case 31: return m00031_members;
    case 32: return m00032_members;
    case 33: return m00033_members;
    case 34: return m00034_members;
    case 35: return m00035_members;
    case 36: return m00036_members;
    default: return {};
  }
}

}  // namespace agrolat_updates
