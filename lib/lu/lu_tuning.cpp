// The LU parameter tuning run: the first LHS due for a new factorisation,
// analysed and factorised under each pivot search depth and then under each
// column filter threshold, timed by the wall clock; the fastest settings are
// recommended and the program ends, with no result written (every earlier file kept as it was).
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "command/ma50flo_settings.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/end_before_results.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/default_step_solve.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"

namespace kvsim_vz {
namespace {

using i32 = std::int32_t;
using clock_type = std::chrono::steady_clock;

using vz_output::say;
std::int64_t now() { return clock_type::now().time_since_epoch().count(); }
std::string seconds(std::int64_t counts) {
  const auto rate = static_cast<float>(clock_type::period::den) / static_cast<float>(clock_type::period::num);
  return std::string(m_str::str_from_re(static_cast<float>(counts) / rate).view());
}

// The saved LHS, restored before every analysis.
struct lhs_copy {
  std::vector<i32> row, col;
  std::vector<float> val;
  void restore(i32 lhsnz) const {
    for (i32 k = 1; k <= lhsnz; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      kvmnz::eqrow(k) = row[q];
      kvmnz::eqcol(k) = col[q];
      kvmnz::eqcoef(k) = val[q];
    }
  }
};

}  // namespace

void optimize_factorization(i32 lhsnz, float uma28, vz::fview<i32> info, vz::fview<i32> icntl, vz::fview<float> cntl,
                            vz::errmes_t& errmes) {
  VZ_ROUTINE("OPTIMIZE_FACTORIZATION");
  const i32 n = dxinc1::totrow;
  lhs_copy saved;
  try {
    saved.row.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + lhsnz);
    saved.col.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + lhsnz);
    saved.val.assign(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + lhsnz);
  } catch (const std::bad_alloc&) {
    errmes = "Allocation would exceed memory limit";
    termination::error_stop("OPTIMIZE_FACTORIZATION", errmes.view(), termination::alloc_err_id);
    return;
  }
  cntl(2) = uma28;
  kvmnz::mmnz = kvmnz::mmnz48;
  vz::farray<i32> lindepj;
  float rinfo = 0.0F;
  // One value: analysis and factorisation timed (the factorisation again when
  // it enlarged the arrays); the total clock count.
  auto timed = [&]() {
    saved.restore(lhsnz);
    m_ma50flo::attempt_reuse = false;
    i32 job = 1;
    std::int64_t st = now();
    lindepj.deallocate();
    ma48mod::ma48a_clean(n, n, lhsnz, job, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(),
                         kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl, icntl, info, rinfo, lindepj);
    const std::int64_t analysis = now() - st;
    say("    Analysis time      =  " + seconds(analysis));
    const i32 mmnzorig = kvmnz::mmnz, mmnz1orig = kvmnz::mmnz1;
    auto factorise = [&]() {
      st = now();
      ma48bg(n, n, lhsnz, job, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl, icntl, dxinc5::simrw.view(),
             dxinc5::iww.view(), info, rinfo, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
      return now() - st;
    };
    std::int64_t factorisation = factorise();
    if (kvmnz::mmnz > mmnzorig || kvmnz::mmnz1 > mmnz1orig) {
      say(" Redoing this value with new mmnz as reallocations were performed");
      saved.restore(lhsnz);
      m_ma50flo::attempt_reuse = false;
      job = 1;
      lindepj.deallocate();
      ma48mod::ma48a_clean(n, n, lhsnz, job, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(),
                           kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl, icntl, info, rinfo, lindepj);
      factorisation = factorise();
    }
    say("    Factorisation time =  " + seconds(factorisation));
    say("    Total Time         =  " + seconds(analysis + factorisation));
    return analysis + factorisation;
  };

  constexpr std::array<i32, 7> testdepth{32, 64, 128, 256, 512, 1024, 2048};
  constexpr std::array<float, 5> testepscol{0.005F, 0.01F, 0.02F, 0.05F, 0.1F};
  constexpr std::array<const char*, 5> epscoltxt{"0.005", "0.01", "0.02", "0.05", "0.1"};
  say("\\\\n================ Starting VZLUSearchDepth test "
      "================\\\\n");
  say("    Note it is recommended to run this test with iz1=yes;");
  std::int64_t depthbest = std::numeric_limits<std::int64_t>::max();
  std::size_t depthbestind = 0;
  for (std::size_t d = 0; d < testdepth.size(); ++d) {
    m_ma50flo::lu_max_search = testdepth[d];
    say("\\\\n Testing VZLUSearchDepth value of " + std::string(m_str::str_from_int(testdepth[d]).view()));
    const std::int64_t total = timed();
    if (total < depthbest) {
      depthbest = total;
      depthbestind = d;
    }
  }
  m_ma50flo::lu_max_search = testdepth[depthbestind];
  say("\\\\n\\\\n================ Starting VZLUEpsColFilter test "
      "================\\\\n");
  std::int64_t epsbest = std::numeric_limits<std::int64_t>::max();
  std::size_t epsbestind = 0;
  i32 savemmnz = 0;
  for (std::size_t e = 0; e < testepscol.size(); ++e) {
    m_ma50flo::lu_eps_col = testepscol[e];
    say("\\\\n Testing VZLUEpsColFilter value of " + std::string(epscoltxt[e]));
    const std::int64_t total = timed();
    if (total < epsbest) {
      epsbest = total;
      epsbestind = e;
      savemmnz = info(4);
    }
  }
  say("\\\\n Finished all values for testing\\\\n");
  say("\\\\n Recommended input settings are:\\\\n");
  say(" VZLUSearchDepth  = " + std::string(m_str::str_from_int(testdepth[depthbestind]).view()) + ";");
  say(" VZLUEpsColFilter = " + std::string(epscoltxt[epsbestind]) + ";");
  say(" start with mmnz  = " + std::string(m_str::str_from_int(savemmnz).view()) + "; ! or larger");
  lindepj.deallocate();
  // No simulation was done: the run has no results to put in place.
  termination::end_before_results("The LU tuning (VZLUOptimize = yes ;) has ended the run after its first LU.", errmes);
}

}  // namespace kvsim_vz
