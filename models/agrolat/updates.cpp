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

constexpr const vz::model_desc::model& model = agrolat_model::description;
constexpr change_form times_zero = change_form::times_zero;
constexpr change_form zero = change_form::zero;

// The members of every sequencer, in the order of the sequencers.
constexpr update_entry entries[] = {
    // m00025
    {653}, {654}, {655}, {656}, {657}, {658}, {659}, {677}, {678},
    // m00026
    {681}, {682}, {683}, {684}, {685}, {686}, {689}, {690}, {691}, {692}, {693}, {694}, {695}, {696}, {697}, {698},
    // m00027
    {707}, {708}, {709}, {714}, {715}, {716}, {717}, {718}, {719}, {720}, {721}, {722},
    // m00028
    {729, zero}, {730, times_zero}, {731, zero}, {732, zero}, {733, times_zero}, {734, zero}, {735, zero},
    {736, zero}, {737, times_zero}, {738, zero}, {739, zero}, {740, times_zero}, {741, zero}, {742, zero}, {743},
    {744},
    // m00029
    {745}, {746}, {747}, {748}, {749}, {750}, {751}, {752}, {753}, {754}, {755}, {756}, {757}, {759}, {760}, {761},
    // m00030
    {763}, {764}, {765}, {766}, {767}, {768}, {769}, {770}, {771}, {772}, {773}, {774}, {780}, {781}, {782},
    // m00031
    {783}, {784}, {785}, {786}, {787}, {788}, {790}, {791}, {792}, {793}, {794}, {795}, {796}, {797}, {798}, {799},
    // m00032
    {803}, {804}, {805}, {806}, {807}, {808}, {809}, {810}, {811}, {812}, {813}, {814}, {818}, {819}, {820},
    // m00033
    {821}, {822}, {823}, {824}, {825}, {826}, {827}, {828}, {829}, {830}, {831}, {832}, {838}, {839}, {840},
    // m00034
    {841}, {842}, {843}, {844}, {845}, {846}, {847}, {848}, {849}, {855}, {856}, {857}, {858}, {859}, {860},
    // m00035
    {861}, {862}, {863}, {864}, {865}, {866}, {872}, {873}, {874}, {875}, {876}, {877}, {883}, {884},
    // m00036
    {885}, {886}, {887}, {888}, {889}, {890}, {891},
};
constexpr std::int32_t counts[] = {9, 16, 12, 16, 16, 15, 16, 15, 15, 15, 14, 7, 0};
constexpr auto table = vz::generated::update_table_of(model, 25, entries, counts);

void run(std::int32_t k, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  vz::generated::run_update_sequencer(table.sequencer(k), agrolat_storage::storage(), pass, errmes);
}

}  // namespace

void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(25, pass, errmes); }
void m00026(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(26, pass, errmes); }
void m00027(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(27, pass, errmes); }
void m00028(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(28, pass, errmes); }
void m00029(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(29, pass, errmes); }
void m00030(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(30, pass, errmes); }
void m00031(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(31, pass, errmes); }
void m00032(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(32, pass, errmes); }
void m00033(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(33, pass, errmes); }
void m00034(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(34, pass, errmes); }
void m00035(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(35, pass, errmes); }
void m00036(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(36, pass, errmes); }
void m00037(vz::pass_arguments& pass, vz::errmes_t& errmes) { run(37, pass, errmes); }

std::span<const update_member> sequencer_members(std::int32_t k) { return table.sequencer(k); }

}  // namespace agrolat_updates
