// STAND-INS, see record_files_standins.hpp.
#include "simulation/record_files_standins.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ha_write_settings.hpp"
#include "core/termination.hpp"
#include "equations/equations_file.hpp"
#include "equations/variable_headers.hpp"
#include "model/kvrun1.hpp"

namespace {

// The number of each set among the sets kept (all, or those that are not post-simulation sets;
// 0 for a set left out).
std::vector<std::int32_t> set_numbers(bool ignorepostsimsets, std::int32_t numst,
                                      const vz::farray<vz::ftext<1>>& stpostsim) {
  std::vector<std::int32_t> no(static_cast<std::size_t>(std::max(numst, 0)) + 1, 0);
  std::int32_t k = 0;
  for (std::int32_t s = 1; s <= numst; ++s)
    if (!ignorepostsimsets || stpostsim(s) != "y") no[static_cast<std::size_t>(s)] = ++k;
  return no;
}

// The entries of the items of status "c": their counts of arguments, the arguments renumbered
// (each item's run after those of every earlier item) and the items kept.
struct selected {
  std::vector<std::int32_t> items, nind, args;
};
selected condensed(std::int32_t n, const vz::text_array& status, std::span<const std::int32_t> nind,
                   std::span<const std::int32_t> stn, const std::vector<std::int32_t>& setno) {
  selected out;
  std::size_t first = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t na = nind[static_cast<std::size_t>(k - 1)];
    if (status(k).front() == 'c') {
      out.items.push_back(k);
      out.nind.push_back(na);
      for (std::int32_t a = 0; a < na; ++a) {
        const std::int32_t s = stn[first + static_cast<std::size_t>(a)];
        out.args.push_back(s >= 1 && s < static_cast<std::int32_t>(setno.size()) ? setno[static_cast<std::size_t>(s)] : 0);
      }
    }
    first += static_cast<std::size_t>(std::max(na, 0));
  }
  return out;
}

}  // namespace

void kvwcva(std::string_view, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcnind, std::int32_t,
            std::span<const std::int32_t> vcstn, const vz::text_array& vclb, const vz::text_array&,
            bool ignorepostsimsets, std::int32_t, std::int32_t numst, const vz::farray<vz::ftext<1>>& stpostsim,
            vz::errmes_t& errmes) {
  const selected c = condensed(numvc, vcstat, vcnind, vcstn, set_numbers(ignorepostsimsets, numst, stpostsim));
  const auto n = static_cast<std::int32_t>(c.items.size());
  std::string labels, status;
  for (const std::int32_t v : c.items) {
    labels += vclb(v);
    status += vcstat(v);
  }
  if (labels.empty()) labels.assign(80, ' ');
  if (status.empty()) status.assign(1, ' ');
  const std::vector<std::int32_t> nind = c.nind.empty() ? std::vector<std::int32_t>{0} : c.nind;
  const std::vector<std::int32_t> args = c.args.empty() ? std::vector<std::int32_t>{0} : c.args;
  wrvcal(lunit, writetype, "c", n, nind, static_cast<std::int32_t>(args.size()), args,
         vz::text_array(labels.data(), 80, std::max(n, 1)), errmes);
  wrvcst(lunit, writetype, n, vz::text_array(status.data(), 1, std::max(n, 1)), errmes);
}

void kvwcei(std::int32_t lunit, std::int32_t, std::int32_t numeq, const vz::text_array& eqstat,
            const vz::text_array& eqnam, std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind,
            std::int32_t, std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, std::int32_t, std::int32_t,
            bool ignorepostsimsets, std::int32_t, std::int32_t numst, const vz::farray<vz::ftext<1>>& stpostsim,
            vz::errmes_t& errmes) {
  const selected c = condensed(numeq, eqstat, eqnind, eqstn, set_numbers(ignorepostsimsets, numst, stpostsim));
  const auto n = static_cast<std::int32_t>(c.items.size());
  std::string names, labels;
  std::vector<std::int32_t> sizes;
  for (const std::int32_t b : c.items) {
    names += eqnam(b);
    labels += eqlb(b);
    sizes.push_back(eqsz[static_cast<std::size_t>(b - 1)]);
  }
  if (names.empty()) {
    names.assign(20, ' ');
    labels.assign(80, ' ');
    sizes.push_back(0);
  }
  const std::vector<std::int32_t> nind = c.nind.empty() ? std::vector<std::int32_t>{0} : c.nind;
  const std::vector<std::int32_t> args = c.args.empty() ? std::vector<std::int32_t>{0} : c.args;
  wreqi(lunit, vzbas1_variables::programeqfilewritetype.view(), n, vz::text_array(names.data(), 20, std::max(n, 1)),
        sizes, nind, static_cast<std::int32_t>(args.size()), args, vz::text_array(labels.data(), 80, std::max(n, 1)),
        errmes);
}

void kvwceqinfo(std::string_view, vz::errmes_t& errmes) {
  if (!kvrun1::wrsmz) return;
  errmes = "E-The submatrix nonzeros file is not part of this build";
  termination::error_stop("KVWCEQINFO", errmes.view(), termination::prog_err_id);
}
