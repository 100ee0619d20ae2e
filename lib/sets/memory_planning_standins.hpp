// STAND-IN for subsystem 16 (memory planning).
// STAND-IN for the memory planning's store grower that the sets at run time call, with its final
// name and signature: the element-name store (name "MMEL") grows keeping its contents.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// With dname "MMEL" and curval dxinc3::mmel: when curval < minsiz, stel and longstel grow to
// max(minsiz, curval * 3 / 2) keeping their contents. Another dname, or curval not mmel, stops
// the run.
void kvincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, vz::errmes_t& errmes);
