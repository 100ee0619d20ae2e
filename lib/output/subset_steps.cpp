#include "output/subset_steps.hpp"

#include <cstdlib>
#include <string>

#include "core/farray.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"

subset_maps model_subset_maps() {
  return subset_maps{std::span<const std::int64_t>(dxinc6::ssmp.data(), static_cast<std::size_t>(dxinc6::ssmp.size())),
                     std::span<const std::int64_t>(kxkvcom1::ssios.data(),
                                                   static_cast<std::size_t>(kxkvcom1::ssios.size()))};
}

void parse_subsets(std::int32_t nind, subset_steps& steps, bool ignorepostsimss, std::int32_t localnumsstouse,
                   const std::array<std::int32_t, 15>& localargeltno, const std::array<std::int32_t, 15>& localargsetno,
                   const std::array<std::int32_t, 15>& fullargsetno, vz::errmes_t& errmes) {
  steps.nssmap.fill(0);
  vz::farray<std::int32_t> ssdecn{vz::fdim(subset_steps::capacity)};
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= nind && i <= 15; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (localargeltno[k] != 0) continue;
    if (localargsetno[k] == fullargsetno[k]) continue;
    bool answer = false;
    std::int32_t level = 0;
    kxsmis(localargsetno[k], fullargsetno[k], ignorepostsimss, kxkvcom1::mmnss, localnumsstouse, kxkvcom1::ssltsn,
           kxkvcom1::ssbgsn, answer, level, subset_steps::capacity, "DSSDECN local to parse_subsets", count, ssdecn,
           errmes);
    if (!answer) {
      vz_output::vz_to_out('t', 0, "LocalArgSetNo(i)=", std::to_string(localargsetno[k]),
                           ", FullArgSetNo(i)=", std::to_string(fullargsetno[k]));
      errmes = "E-Not a subset";
      termination::error_stop("parse_subsets", errmes.view(), termination::prog_err_id);
      return;
    }
    steps.nssmap[k] = kxkvcom1::sttp(localargsetno[k]) == "n" ? level : -level;
    count += level;
  }
  for (std::int32_t j = 1; j <= subset_steps::capacity; ++j) steps.ssdecn[static_cast<std::size_t>(j - 1)] = ssdecn(j);
  count = 0;
  for (std::int32_t i = 1; i <= nind && i <= 15; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const std::int32_t n = steps.nssmap[k];
    if (localargeltno[k] != 0 || n == 0) continue;
    for (std::int32_t j = count + 1; j <= count + std::abs(n); ++j) {
      const std::int32_t rel = steps.ssdecn[static_cast<std::size_t>(j - 1)];
      steps.ssmpsk[static_cast<std::size_t>(j - 1)] = n > 0 ? kxkvcom1::ssmpst(rel) - 1 : rel;
    }
    count += std::abs(n);
  }
}

std::int64_t step_up(const subset_steps& steps, const subset_maps& maps, std::int32_t i, std::int32_t first,
                     std::int64_t p) {
  const std::int32_t n = steps.nssmap[static_cast<std::size_t>(i)];
  for (std::int32_t j = first; j < first + std::abs(n); ++j) {
    const std::int64_t sk = steps.ssmpsk[static_cast<std::size_t>(j)];
    if (n > 0) {
      const std::int64_t at = p + sk;
      if (at < 1 || at > static_cast<std::int64_t>(maps.ssmp.size())) return -1;
      p = maps.ssmp[static_cast<std::size_t>(at - 1)];
    } else {
      if (sk < 1 || sk > static_cast<std::int64_t>(maps.ssios.size())) return -1;
      p += maps.ssios[static_cast<std::size_t>(sk - 1)];
    }
  }
  return p;
}
