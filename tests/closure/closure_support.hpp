// Shared set-up of the closure tests.
//
// The model tables of a program are filled here straight from its model description and the
// kit's example instance (sets of the instance's sizes, the condensed and backsolved variable
// lists, the equation blocks), standing in for the reader of the Auxiliary Table file until the
// tests can use that reader. A Command file is read into the statement store as the main program
// does it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/vzrun.hpp"
#include "instance_files.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "models/description_types.hpp"
#include "run/command_line.hpp"
#include "support/model_tables.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

namespace md = vz::model_desc;

// The terminal shows each line after one blank (its carriage control).
inline std::string screen(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += " " + l + "\n";
  return s;
}

// Reads text as the Command file "name" into the statement store, and runs from it.
inline void load_command_file(VzTest& t, const std::string& text, const std::string& name = "t.cmf") {
  (void)t;
  std::FILE* f = std::fopen(name.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  vz::ftext<512> newname;
  vz::errmes_t errmes;
  kvrwcmf(name, newname, errmes);
  vzcm::vzalcm("p", 1, 1, errmes);
  kvrcmf(true, errmes);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
  kvrcmf(false, errmes);
  vzscmf(true, errmes);
  vzsrec(false, errmes);
  vzbas1_variables::cmdfil = name;
}

}  // namespace vz::test
