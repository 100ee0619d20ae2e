// The two character stores of the coefficients of strings (simulation and post-simulation
// part), the access to one element, and the memory totals of the coefficient values.
#include <algorithm>
#include <string>

#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc4.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod2.hpp"
#include "model/table_family.hpp"

namespace {

using vz::tables::col;
using vz::tables::family;

family simulation_store{"dxinc4", dxinc4::dimchcsmem, col(dxinc4::chcsmem, ' ')};
family postsim_store{"psimmod2", psimmod2::dimchcsmemps, col(psimmod2::chcsmemps, ' ')};

// "p", "d" and "?" on one store; after "d" and "?" the coefficients of strings of its part
// (post-simulation flag part) count as allocated.
void allocate_store(std::string_view routine, family& f, std::string_view action, std::int64_t n,
                    std::string_view part, vz::errmes_t& errmes) {
  if (vz::text_equal(action, "?")) {
    if (f.all_allocated() && f.capacity() >= n) return;
    f.release();
    if (!vz::tables::allocate_program_part(routine, f, n, errmes)) return;
  } else {
    const bool p = vz::text_equal(action, "p");
    if (!vz::tables::renew_store(routine, f, action, n, true, errmes) || p) return;
  }
  using namespace kxkvcom1;
  for (std::int32_t c = 1; c <= numcs; ++c)
    if (cstp(c) == "s" && cspostsim(c) == part) csisallocated(c) = true;
}

const bool entered = [] {
  vz::tables::enter({"ALLCHCSMem", vz::tables::kind::store, {&simulation_store},
                     [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                       dxinc4::allchcsmem(a, d, e);
                     }});
  vz::tables::enter({"ALLCHCSMemPS", vz::tables::kind::store, {&postsim_store},
                     [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                       psimmod2::allchcsmemps(a, d, e);
                     }});
  return true;
}();

void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

// The offset of the element, or false after a report.
bool offset_of(std::string_view routine, std::int32_t n, std::span<const std::int32_t> indices, std::int64_t& offset,
               vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const std::int32_t k = csnind(n);
  if (k > 7) {
    stop(routine, "E-NIND/MMCSARG problem", errmes);
    return false;
  }
  offset = 0;
  std::int64_t stride = 1;
  for (std::int32_t i = 1; i <= k; ++i) {
    offset += (indices[static_cast<std::size_t>(i - 1)] - 1) * stride;
    stride *= ssz(csstn(csstnp(n) + i - 1));
  }
  if (!(cstp(n) == "s")) {
    stop(routine, "E-Expect string-valued Coeff here", errmes);
    return false;
  }
  offset *= cschlen(n);
  return true;
}

}  // namespace

namespace dxinc4 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  vz::tables::clear_families("dxinc4");
  tpchcsmem = 0;
  tprcmdouble = tpicmdouble = 0.0;
}
void allchcsmem(std::string_view action, std::int64_t n, vz::errmes_t& errmes) {
  allocate_store("ALLCHCSMem", simulation_store, action, n, "n", errmes);
}
}  // namespace dxinc4

namespace psimmod2 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  vz::tables::clear_families("psimmod2");
  tpchcsmemps = 0;
  tprcmps = tpicmps = 0;
  tprcmpsdouble = tpicmpsdouble = 0.0;
}

void allchcsmemps(std::string_view action, std::int64_t n, vz::errmes_t& errmes) {
  allocate_store("ALLCHCSMemPS", postsim_store, action, n, "y", errmes);
}

void getoffset1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int64_t& offset,
                     vz::errmes_t& errmes) {
  offset_of("GetOffset1VCHCS", n, indices, offset, errmes);
}

void put1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int32_t inputlength,
               std::span<const char> input, std::int32_t inputstart, std::int32_t textlength, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int64_t offset = 0;
  if (!offset_of("GetOffset1VCHCS", n, indices, offset, errmes)) return;
  const std::int64_t len = cschlen(n);
  const std::int64_t first = cschwkst(n) + offset;
  const std::int64_t last = first + len - 1;
  const bool postsim = !(cspostsim(n) == "n");
  vz::farray<char>& store = postsim ? chcsmemps : dxinc4::chcsmem;
  if (postsim && (last > dimchcsmemps || first < 1)) return stop("Put1VCHCS", "E-DimCHCSMemPS error", errmes);
  if (!postsim && (last > dxinc4::dimchcsmem || first < 1)) {
    vz_output::vz_to_out_1('t', 0,
                           "NewTop=" + std::to_string(last) + ", DimCHCSMem=" + std::to_string(dxinc4::dimchcsmem));
    return stop("Put1VCHCS", "E-DimCHCSMem error", errmes);
  }
  // Only the characters the input holds are taken.
  const std::int64_t available = std::min<std::int64_t>(inputlength, static_cast<std::int64_t>(input.size())) -
                                 std::max(inputstart, 1) + 1;
  const std::int64_t m = std::max<std::int64_t>(0, std::min({static_cast<std::int64_t>(textlength), len, available}));
  for (std::int64_t i = 0; i < m; ++i) store(first + i) = input[static_cast<std::size_t>(inputstart - 1 + i)];
  for (std::int64_t p = first + m; p <= last; ++p) store(p) = ' ';
}

void get1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int32_t outputlength,
               std::int32_t outputstart, std::span<char> output, std::int32_t& outputend, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int64_t offset = 0;
  if (!offset_of("GetOffset1VCHCS", n, indices, offset, errmes)) return;
  const std::int32_t len = cschlen(n);
  if (outputlength < outputstart + len - 1 || static_cast<std::int64_t>(output.size()) < outputstart + len - 1 ||
      outputstart < 1)
    return stop("Get1VCHCS", "E-Not room in output array", errmes);
  const std::int64_t first = cschwkst(n) + offset;
  const bool postsim = cspostsim(n) == "y";
  if (postsim && (first + len - 1 > dimchcsmemps || first < 1)) return stop("Get1VCHCS", "E-DimCHCSMemPS error", errmes);
  if (!postsim && (first + len - 1 > dxinc4::dimchcsmem || first < 1))
    return stop("Get1VCHCS", "E-DimCHCSMem error", errmes);
  const vz::farray<char>& store = postsim ? chcsmemps : dxinc4::chcsmem;
  for (std::int32_t i = 0; i < len; ++i) output[static_cast<std::size_t>(outputstart - 1 + i)] = store(first + i);
  outputend = outputstart + len - 1;
}

}  // namespace psimmod2
