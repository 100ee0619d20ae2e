// The data actions of the model: one READ, WRITE or DISPLAY statement carried out (when the pass
// is one in which it is due), and the dispatch of one instruction group of the data-manipulation
// statements (READ, WRITE, DISPLAY, SET, SUBSET, TRANSFER) to the routine of its kind.
//
// The value writers, below this layer, reach kvdorwd for the writes of updated values through
// data_action_hook, which this layer sets.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// The body of kvdorwd: ignopassedin 1..numig a group; above numig the group numig below brought
// forward; negative: the WRITE of updated values of that group.
void kvdorwd(std::int32_t ignopassedin, vz::errmes_t& errmes);

// The run-control state the main program passes; the routines behind the dispatch read the same
// values from the run areas, so only these are looked at.
struct data_action_call {
  std::string_view caller = "kv";
  bool lowmem = false;
  bool sertab = false;
  bool doud = false;
};

// One instruction group igno of type actp; lsactp/lsacno (out) the type and number of the last
// action as the main program keeps them.
void kvdeac(const data_action_call& call, std::string_view actp, std::int32_t igno, vz::text_field lsactp,
            std::int32_t& lsacno, vz::errmes_t& errmes);
