// agrolat_noAdapt_ghg under the tests of its reads-and-formulas phase (program_support.hpp): the
// program, and the element names of a small instance.
#pragma once

#include <string>
#include <vector>

#include "models/agrolat_noAdapt_ghg/formulas.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "noadapt_reference.hpp"
#include "program_support.hpp"

namespace noadapt_test {

using namespace vz::test;

inline const tested_program& noadapt() {
  static const tested_program p{
      .model = &agrolat_noadapt_ghg_model::description,
      .program = &agrolat_noadapt_ghg_program::description,
      .storage = []() -> vz::storage::table_storage& { return agrolat_noadapt_ghg_storage::storage(); },
      .statements = &agrolat_noadapt_ghg_formulas::statements,
      .sequencers = 7,
      .reference = &modelkit::noadapt_reference::reference(),
      .scaled_from = 0,
  };
  return p;
}

// The element names of a small instance, by set number - 1: 4 regions, the four named commodities
// and one more, 5 grid cells (cells 1 and 5 of region EEU), 3 regimes (the third neither irrigated
// nor rainfed), 3 markets (none of region SAM), 2 extra uses. The one-element sets of the regions
// name all 17 regions; only 4 of them are elements of REG.
inline std::vector<std::vector<std::string>> small_elements() {
  std::vector<std::vector<std::string>> el(std::size(agrolat_noadapt_ghg_model::sets));
  auto set = [&](std::int32_t s, std::vector<std::string> names) { el[static_cast<std::size_t>(s - 1)] = std::move(names); };
  set(1, {"EEU", "NAF", "SSA", "SAM"});
  set(2, {"crops", "livestock", "procfood", "nonfood", "c005"});
  set(3, {"crops", "livestock", "procfood"});
  set(4, {"nonfood"});
  set(5, {"const", "slope"});
  set(6, {"g001", "g002", "g003", "g004", "g005"});
  set(7, {"irrigated", "rainfed", "l003"});
  set(8, {"g001", "g002"});
  set(9, {"m001", "m002", "m003"});
  set(16, {"local", "global"});
  set(21, {"x001", "x002"});
  return with_listed_sets(agrolat_noadapt_ghg_model::description, el);
}

// The values of the small instance.
inline modelkit::instance_values small_instance() { return vz::test::small_instance(noadapt(), small_elements()); }

}  // namespace noadapt_test
