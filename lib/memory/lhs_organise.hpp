// Bringing every nonzero of a pass into the nonzero arrays after the equation sequencers
// (kvcmnz), sized for the LU factorisation that follows, and the stop that explains which size to
// enlarge when the nonzeros did not fit and no Equations work file took them (kxinz).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// With pgdsim the arrays get room for the factorisation: 2 * eqnz + totrow (2 * eqnz under debug
// switch 106), with headroom (allmnz2 "e"), else exactly eqnz. The nonzeros beyond the old
// capacity come from the Equations work file on unit e2kun; the order is then either the
// in-memory nonzeros followed by the overflow records (debug switch 125, kept in temporaries), or
// the overflow records followed by the in-memory nonzeros. Under shared memory the largest sizes
// kvnzbg are kept and raised. autacc, svef, nsint and use48 are passed to the memory report.
void kvcmnz(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, bool rcpu, std::int32_t totrow,
            std::int32_t e2kun, std::int32_t mmdebg_loc, std::span<std::int32_t> debg_loc, vz::errmes_t& errmes);

// Reports that actnz nonzeros do not fit in mmnz (type "eq"; psect "main", "dx" or the name of a
// subroutine; dname the size's name) and stops ("E-Must increase MMNZ"); nothing when they fit.
void kxinz(std::string_view type, std::int32_t mainun, bool iswkun, std::int32_t wkun, std::string_view psect,
           std::int32_t mmnz, std::string_view dname, std::int32_t actnz, bool smwrok, vz::errmes_t& errmes);

namespace vz::mem {

// The memory-in-use report of the LU support (kvtmem), which the organisation of the left-hand
// side makes after it resized the arrays. The LU support registers it; without it nothing is
// printed.
struct memory_report_sizes {
  bool autacc = false, pgdsim = false, svef = false, use48 = false;
  std::int32_t nsint = 1;
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;           // the sizes to report
  std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0;  // the largest sizes reached
  std::int32_t lhsnzbig = 0;
};
using memory_report_fn = void (*)(const memory_report_sizes& sizes, std::span<const std::int32_t> debg,
                                  vz::errmes_t& errmes);
inline memory_report_fn memory_report = nullptr;

}  // namespace vz::mem
