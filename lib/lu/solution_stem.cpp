#include "lu/solution_stem.hpp"

#include <algorithm>

#include "core/argument_text.hpp"
#include "core/ftext.hpp"
#include "files/file_suffix.hpp"
#include "model/kvbas1.hpp"

std::string beside_solution_file(std::string_view suffix, std::string_view fallback, vz::errmes_t& errmes) {
  vz::ftext<20> sln;
  std::int32_t lsuf = 0;
  vzsuf("sln", sln, lsuf, errmes);
  std::string stem(vz::trim_right(kvbas1::slnfil.view()));
  vzomsf(stem, sln.sub(1, static_cast<std::size_t>(std::max(lsuf, 0))), errmes);
  stem = std::string(vz::trim_right(stem));
  if (stem.empty()) stem = std::string(fallback);
  return stem + std::string(suffix);
}
