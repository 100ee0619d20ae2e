// agrolat under the tests and the benchmark of its reads-and-formulas phase (program_support.hpp):
// the program, and the element names of a small instance.
#pragma once

#include <string>
#include <vector>

#include "agrolat_reference.hpp"
#include "models/agrolat/formulas.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat/storage.hpp"
#include "program_support.hpp"

namespace agrolat_test {

using namespace vz::test;

inline const tested_program& agrolat() {
  static const tested_program p{
      .model = &agrolat_model::description,
      .program = &agrolat_program::description,
      .storage = []() -> vz::storage::table_storage& { return agrolat_storage::storage(); },
      .statements = &agrolat_formulas::statements,
      .sequencers = 12,
      .reference = &modelkit::agrolat_reference::reference(),
      .scaled_from = 191,
  };
  return p;
}

// The element names of a small instance, by set number - 1: 4 regions (two of them with
// malnutrition data), the three food commodities and 2 others, 5 grid cells, 3 regimes (the third
// neither irrigated nor rainfed), 4 markets, 2 age groups, 2 extra uses. The one-element sets of
// the regions name all 17 regions; only 4 of them are elements of REG.
inline std::vector<std::vector<std::string>> small_elements() {
  std::vector<std::vector<std::string>> el(std::size(agrolat_model::sets));
  auto set = [&](std::int32_t s, std::vector<std::string> names) { el[static_cast<std::size_t>(s - 1)] = std::move(names); };
  set(1, {"EEU", "NAF", "SSA", "SAM"});
  set(2, {"crops", "livestock", "procfood", "n001", "c005"});
  set(3, {"crops", "livestock", "procfood"});
  set(4, {"n001"});
  set(5, {"const", "slope"});
  set(6, {"g001", "g002", "g003", "g004", "g005"});
  set(7, {"irrigated", "rainfed", "l003"});
  set(8, {"g001", "g002"});
  set(11, {"m001", "m002", "m003", "m004"});
  set(14, {"local", "global"});
  set(20, {"EEU"});
  set(21, {"NAF", "SAM"});
  set(22, {"a001", "a002"});
  set(23, {"x001", "x002"});
  return with_listed_sets(agrolat_model::description, el);
}

// The values of the small instance.
inline modelkit::instance_values small_instance() { return vz::test::small_instance(agrolat(), small_elements()); }

}  // namespace agrolat_test
