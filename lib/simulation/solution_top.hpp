// Pieces of the top of the Solution file that are worked out rather than copied: the start
// positions of each variable's shocks and retained results, the cumulative answer, and the shocks
// with which a policy-closure analysis marks where its closure differs from a base run's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace solution_top {

// For each variable: the position (from 1) of its first entry in a list that holds counts[v]
// entries of each variable in turn, or 0 for a variable with none (PSHK, PCUM).
std::vector<std::int32_t> start_positions(std::span<const std::int32_t> counts);

// The first character of CINA: 'b' (cumulative results and subtotals) when SSL is not "none" or a
// subtotal is accumulated, 'y' (cumulative results only) otherwise.
char cumulative_answer(char ssl, std::int32_t subtotals);

// The new shocks of a policy-closure analysis, one variable after another: for every component
// its status in the base run and now ('y' exogenous, 's' shocked, 'n' endogenous), with the shock
// values of the shocked components of each run in component order. A component shocked in both
// gets 333, shocked in the base run and exogenous now its base shock, endogenous in the base run
// and shocked now 222, endogenous then and exogenous now 111, exogenous then and shocked now its
// current shock; any other component none. The result is a shocked component list (counts, and
// component numbers of the variables neither unshocked nor wholly shocked) with the values.
struct shocks {
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> list;
  std::vector<float> values;
};
shocks policy_closure_shocks(std::span<const std::int32_t> ncomp, std::span<const char> base,
                             std::span<const float> base_values, std::span<const char> current,
                             std::span<const float> current_values);

}  // namespace solution_top

// The top of the Solution file (on kvun1::slnun, in the run's write type of the Solution file):
// action "all", "notstss" (all but the sets, which a post-simulation job writes later) or
// "juststss" (only the sets). Settles the cumulatively-retained and XAC-retained components and
// the verbal description; writes the lists to the CND Work file; sets SMND and TCNDR. lhrhdn: the
// shocks are read back from the closure and shock work file first; ssl: "SSL" ('n' none); npassa
// is not used; autacc: automatic accuracy. In a closure-analysis run the file is completed and
// closed and the run ends. The top is written once per run.
void kvssim(std::string_view action, bool lhrhdn, char ssl, std::int32_t npassa, bool autacc, vz::errmes_t& errmes);
