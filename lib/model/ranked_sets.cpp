#include "model/ranked_sets.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/sorting.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc3.hpp"
#include "model/table_family.hpp"

void kvstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t, vz::farray<vz::ftext<12>>& stel, std::span<const float> rankingvalues,
             vz::errmes_t& errmes) {
  const auto n = static_cast<std::size_t>(std::max(thissetsize, 1));
  std::vector<float> rankedvalues;
  std::vector<std::int32_t> rankedset2origset;
  try {
    rankedvalues.resize(n);
    rankedset2origset.resize(n);
  } catch (const std::bad_alloc&) {
    termination::error_stop("KVSTRNK", errmes.view(), termination::alloc_err_id, vz::tables::status_no_storage);
    return;
  }
  if (thissetsize <= 0) return;
  vzrank(thissetsize, rankdown, rankingvalues, rankedvalues, rankedset2origset, errmes);
  for (std::int32_t i = 1; i <= thissetsize; ++i) {
    const std::int32_t origpos = origsetelad + rankedset2origset[static_cast<std::size_t>(i - 1)] - 1;
    const std::int32_t rankedpos = rankedsetelad + i - 1;
    stel(rankedpos) = stel(origpos);
    dxinc3::longstel(rankedpos) = dxinc3::longstel(origpos);
  }
}

void kvszub(std::string_view action, std::int32_t, std::int32_t& numst, std::int32_t numstf,
            const vz::farray<std::int32_t>& ssz, vz::farray<std::int32_t>& szub,
            const vz::farray<std::int32_t>& szubf, vz::errmes_t& errmes) {
  auto stop = [&](std::string_view message) {
    errmes = message;
    termination::error_stop("KVSZUB", errmes.view(), termination::prog_err_id);
  };
  if (numstf < numst) stop("E-NUMST,NUMSTF problem");
  for (std::int32_t i = 1; i <= numstf; ++i) {
    if (szubf(i) < ssz(i)) {
      const std::string n = std::to_string(i);
      vz_output::vz_to_out_1('t', 0, "SZUBF(" + n + ")=" + std::to_string(szubf(i)));
      vz_output::vz_to_out_1('t', 0, "SSZ(" + n + ")=" + std::to_string(ssz(i)));
      stop("E-SZUBF/SSZ problem");
    }
  }
  if (vz::text_equal(action, "e")) {
    for (std::int32_t i = 1; i <= numstf; ++i) szub(i) = ssz(i);
  } else if (vz::text_equal(action, "o")) {
    for (std::int32_t i = numst + 1; i <= numstf; ++i) szub(i) = ssz(i);
  } else {
    stop("E-Unexpected ACTION " + std::string(action));
  }
  numst = numstf;
}
