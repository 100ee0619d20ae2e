// STAND-INS for the value access and the data actions of the formula support that the value
// writers call, with their final names and with signatures shaped after what the writers pass.
// The formula support takes them over:
//   - the comment heading of text arrays (kvhwct, kvhwct2), the Display writer of a block
//     (kvdspss) and the WRITE action (kvdorwd) are what a test or a program registers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "headerarray/ha_meta.hpp"
#include "output/subset_steps.hpp"
#include "output/text_arrays.hpp"
#include "output/block_copy.hpp"
#include "output/set_element_info.hpp"
#include "output/value_access.hpp"
#include "sets/subset_statements.hpp"

// The comment heading of a text array (kvhwct2 as the core value writer calls it).
struct text_heading {
  std::int32_t unit = 0;
  std::string name;
  char type = 'r';
  std::int32_t nind = 0;
  std::array<std::int32_t, 15> counts{};
  char setsep = ',';
  std::array<std::int32_t, 15> setno{};
  std::array<std::int32_t, 15> eltno{};
};
void kvhwct2(const text_heading& heading, vz::errmes_t& errmes);
// The comment heading as the set-mapping writer calls it (starts and counts of one argument).
void kvhwct(std::int32_t unit, std::string_view csname, std::int32_t nind, std::int32_t start, std::int32_t count,
            char setsep, std::int32_t setno, std::int32_t eltno, vz::errmes_t& errmes);

// A block for the Display file, as the core value writer hands it over.
struct display_handover {
  std::int32_t unit = 0;
  std::string name;
  std::int32_t nind = 0;
  std::array<std::int64_t, 15> dimarray{}, stposarray{}, hmto{};
  bool usesingle = false, usedouble = false, useint = false;
  std::int64_t size = 0;
  const float* single = nullptr;
  const double* dbl = nullptr;
  const std::int32_t* ints = nullptr;
  std::array<std::int32_t, 15> bigsets{}, smallsets{};
  std::array<std::int64_t, 15> eltno{};
  subset_steps steps;
};
void kvdspss(const display_handover& block, vz::errmes_t& errmes);
// The WRITE, READ or DISPLAY action of one instruction group (negative: its WRITE statement).
void kvdorwd(std::int32_t igno, vz::errmes_t& errmes);

namespace value_access_standins {
void register_kvhwct2(std::function<void(const text_heading&)> hook);
void register_kvhwct(std::function<void(std::int32_t unit, std::string_view csname, std::int32_t start,
                                        std::int32_t count)>
                         hook);
void register_kvdspss(std::function<void(const display_handover&)> hook);
void register_kvdorwd(std::function<void(std::int32_t)> hook);
// The body of kvdorwd that the data actions give it (kept across resets); a registered hook wins.
void set_kvdorwd_body(std::function<void(std::int32_t, vz::errmes_t&)> body);
void reset();
}  // namespace value_access_standins
