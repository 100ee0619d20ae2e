#include "closure/shock_check.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "closure/component_lists.hpp"
#include "closure/component_names.hpp"
#include "closure/shock_partition.hpp"
#include "closure/shock_work_file.hpp"
#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "memory/dxinc5.hpp"
#include "memory/memory_work_files.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace shsolcheck1 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  shsolcheckfatalerror = false;
  shsolcheckerrorreal = 0.0F;
  numshsolfatalerrors = 0;
  for (auto& line : shsolcheck2::shsolcheckmess) line = "";
}
}  // namespace shsolcheck1

namespace {

constexpr std::int32_t prog = termination::prog_err_id;
const char* const me = "KVCSHS";

template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), static_cast<std::size_t>(a.size()));
}
template <class T>
std::span<const T> all(const std::vector<T>& a) {
  return std::span<const T>(a.data(), a.size());
}

// True when none of the n values from p differs from zero (a NaN does): blocks of values are
// tested without a branch per value.
bool all_zero(const float* p, std::int64_t n) {
  constexpr std::int64_t block = 256;
  std::int64_t i = 0;
  for (; i + block <= n; i += block) {
    bool nonzero = false;
    for (std::int64_t j = 0; j < block; ++j) nonzero |= p[i + j] != 0.0F;
    if (nonzero) return false;
  }
  for (; i < n; ++i)
    if (p[i] != 0.0F) return false;
  return true;
}

std::string real(float v) { return std::string(m_str::str_from_re(v).view()); }

// A component list read from the work file. The list's storage is sized by the capacity of
// every list (all columns) but comes as untouched zero pages: only the entries read take memory.
struct file_list {
  std::vector<std::int32_t> counts;
  vz::farray<std::int32_t> list;
  std::int32_t total = 0;
  std::span<std::int32_t> entries() { return std::span<std::int32_t>(list.data(), static_cast<std::size_t>(list.size())); }
};


}  // namespace

void kvcshs(std::string_view whencalled, std::int32_t swkun, std::int32_t kmstsl, std::int32_t ksint, double sidone,
            double silen, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCSHS");
  const std::string when(vz::trim_right(whencalled));
  const std::int32_t numcvc = dxinc1::numcvc;
  const std::int32_t mmshk = std::max(dxinc5::mmshk, 1);
  // Sized by the capacity of the shock list (which grows with all columns), as untouched zero
  // pages: only the shocks read take memory.
  vz::farray<float> shock_values({vz::fdim(mmshk)});
  const std::span<float> shock(shock_values.data(), static_cast<std::size_t>(mmshk));
  const vz::text_array cvctp(dxinc1::cvctp);
  const std::span<const std::int32_t> shcomp(dxinc1::shcomp.data(), static_cast<std::size_t>(numcvc));
  std::int32_t usetshock = 0;
  // 1. The shocks to compare with.
  if (when == "endmstsl") {
    if (cplog1::cpdoac) {
      usetshock = vz::read_shock_values(swkun, "SHCI", mmshk, shock, errmes);
    } else {
      kvcpsi(swkun, numcvc, shcomp, cvctp, mmshk, dxinc5::tshock, shock, sidone, silen, errmes);
      usetshock = dxinc5::tshock;
    }
  } else if (when == "endint") {
    if (sidone + silen >= static_cast<double>(0.999995F)) {
      usetshock = vz::read_shock_values(swkun, "SHOC", mmshk, shock, errmes);
    } else {
      kvcpsi(swkun, numcvc, shcomp, cvctp, mmshk, dxinc5::tshock, shock, 0.0, sidone + silen, errmes);
      usetshock = dxinc5::tshock;
    }
  } else if (when == "end") {
    usetshock = vz::read_shock_values(swkun, "SHOC", mmshk, shock, errmes);
  } else {
    return termination::stop(me, "E-Unexpected WhenCalled:" + when, prog, errmes);
  }
  if (vz::is_error(errmes)) return;

  // 2. The exogenous and shocked lists of the file, and the lists in use, as flags per column.
  const std::span<const std::int32_t> ncomp(dxinc1::cvcncp.data(), static_cast<std::size_t>(numcvc));
  std::int32_t ncol = 0;
  for (const std::int32_t n : ncomp) ncol += n;
  const std::int32_t mmlist = std::max(dxinc5::mmlist, 1);
  file_list orex, shck;
  for (file_list* l : {&orex, &shck}) {
    l->counts.assign(static_cast<std::size_t>(numcvc), 0);
    l->list.allocate({vz::fdim(mmlist)});
  }
  {
    vz::ftext<5> saved;
    vzeha(saved, errmes);
    vzseha("off", errmes);
    vzrew(swkun, errmes);
    rptrd(swkun, "OREX", true, "4b", numcvc, ncomp, orex.counts, orex.total, mmlist, "MMLIST", orex.entries(), errmes);
    rptrd(swkun, "SHCK", true, "4b", numcvc, ncomp, shck.counts, shck.total, mmlist, "MMLIST", shck.entries(), errmes);
    vzseha(saved.view(), errmes);
  }
  const bool memory_lists = when == "endmstsl" && cplog1::cpdoac;
  const std::span<const std::int32_t> usecounts =
      memory_lists ? shcomp : std::span<const std::int32_t>(shck.counts.data(), shck.counts.size());
  const std::span<const std::int32_t> uselist =
      memory_lists ? std::span<const std::int32_t>(dxinc5::shlst.data(), static_cast<std::size_t>(dxinc5::shlst.size()))
                   : std::span<const std::int32_t>(shck.list.data(), static_cast<std::size_t>(shck.list.size()));
  const std::int32_t usetshlst = memory_lists ? dxinc5::tshlst : shck.total;
  // The three lists by variable, each a sorted list of the components of its partly listed
  // variables: the walk below goes through the columns in order, so no flag per column is needed.
  const vz::listed_components exfile(orex.counts, std::span<const std::int32_t>(orex.list.data(), static_cast<std::size_t>(orex.list.size())),
                                     ncomp, numcvc, mmlist, errmes);
  if (!exfile.ok()) return;
  const vz::listed_components shfile(shck.counts, std::span<const std::int32_t>(shck.list.data(), static_cast<std::size_t>(shck.list.size())),
                                     ncomp, numcvc, mmlist, errmes);
  if (!shfile.ok()) return;
  const vz::listed_components shuse(usecounts, uselist, ncomp, numcvc,
                                    std::max<std::int32_t>(static_cast<std::int32_t>(uselist.size()), 1), errmes);
  if (!shuse.ok()) return;

  // 3. The multi-step solutions in memory.
  const bool endmstsl = when == "endmstsl";
  if (endmstsl) dxinc5::kvarmstsol(true, dxinc5::kxcol, kvdebg::debg(123), errmes);

  // 4. The walk.
  const bool d198 = kvdebg::debg(198) != 0;
  const float minshval = 2.0e-4F;
  const float allowed = d198 ? 2.0e-11F : 2.0e-4F;
  const float lower = d198 ? 0.9999999F : 0.99F;
  const float upper = d198 ? 1.0000001F : 1.01F;
  const std::int32_t failures_before = shsolcheck1::numshsolfatalerrors;
  float largest = 0.0F;
  std::int32_t shkpos = 0, solpos = 0, k = 0;
  std::int32_t exskip = 0, shskip = 0, useskip = 0;
  auto record = [&](std::int32_t vcno, std::int32_t c, bool shocked, bool ratio, float size, float shval,
                    float solval) {
    vz::ftext<128> text;
    std::int32_t lt = 0;
    kvcvac("va", vcno, true, c, {}, ", ", false, text, lt, errmes);
    const std::string ctext(text.view().substr(0, static_cast<std::size_t>(lt)));
    const std::string kind = ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]";
    if (!shsolcheck1::shsolcheckfatalerror || kvdebg::debg(197) != 0) {
      auto& m = shsolcheck2::shsolcheckmess;
      m[0] = " %%  There was a problem accumulating the results for";
      m[1] = " " + ctext + (shocked ? " (which is a shocked component)." : " which is exogenous and not shocked.");
      m[2] = " This happened in subinterval number " + std::to_string(ksint) + (endmstsl ? "" : ".");
      if (endmstsl) {
        m[3] = "    at the end of multi-step solution number " + std::to_string(kmstsl) + ".";
        m[4] = kind;
      } else {
        m[3] = kind;
      }
      shsolcheck1::shsolcheckfatalerror = true;
      ++shsolcheck1::numshsolfatalerrors;
      shsolcheck1::shsolcheckerrorreal = size;
      if (kvdebg::debg(197) != 0) {
        for (const auto& line : m)
          if (!line.blank()) vz_output::vz_to_out_1('t', 0, std::string(line.trimmed()));
        vz_output::vz_to_out_1('t', 0, " [Size of error is " + real(size) + ".]");
        vz_output::vz_to_out_1('t', 0, shocked ? "SHVAL=" + real(shval) + ", SOLVAL=" + real(solval)
                                               : "SOLVAL=" + real(solval));
      }
      return;
    }
    shsolcheck1::shsolcheckfatalerror = true;
    ++shsolcheck1::numshsolfatalerrors;
  };
  // The list positions that variable k (of n components) takes in each list.
  const auto account = [&](std::int32_t k, std::int32_t n) {
    const std::int32_t ex = orex.counts[static_cast<std::size_t>(k - 1)];
    const std::int32_t sh = shck.counts[static_cast<std::size_t>(k - 1)];
    const std::int32_t us = usecounts[static_cast<std::size_t>(k - 1)];
    if (ex < n) exskip += ex;
    if (sh < n) shskip += sh;
    if (us < n) useskip += us;
  };
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v) {
    const char st = kxkvcom1::vcstat(v).view()[0];
    if (st == 'c') {
      ++k;
      if (k > numcvc) return termination::stop(me, "E-SOLSKIP/KXCOL problem", prog, errmes);
      const std::int32_t n = ncomp[static_cast<std::size_t>(k - 1)];
      const bool compared = orex.counts[static_cast<std::size_t>(k - 1)] > 0 && dxinc1::excmp(k) > 0;
      const std::string vname(vz::trim_right(dxinc1::cvcnam(k).view()));
      const bool newton = vz::equal_ignoring_case(vname, "$del_Newton");
      vz::listed_components::cursor in_use = shuse.of(k), in_shocked = shfile.of(k), in_exogenous = exfile.of(k);
      if (!compared) shkpos += in_use.count(n);
      // A variable wholly exogenous and without shocks (a variable the run only carries): its
      // solution must be zero throughout, which one scan of its values shows; only where it is not
      // does the walk below go through the components and record them.
      const bool carried_only = compared && n > 0 && in_exogenous.whole && in_use.count(n) == 0 &&
                                in_shocked.count(n) == 0 && std::int64_t{solpos} + n <= dxinc5::kxcol;
      if (carried_only) {
        const float* const from = endmstsl ? &dxinc5::mstsol(solpos + 1, 1, kmstsl) : &dxinc5::endsol(solpos + 1);
        const float* const last = endmstsl ? &dxinc5::mstsol(solpos + n, 1, kmstsl) : &dxinc5::endsol(solpos + n);
        if (all_zero(from, last - from + 1)) {
          account(k, n);
          solpos += kxkvcom1::ncp(v);
          continue;
        }
      }
      for (std::int32_t c = 1; c <= n && compared; ++c) {
        if (in_use.has(c)) ++shkpos;
        const std::int64_t sp = std::int64_t{solpos} + c;
        const bool shocked = in_shocked.has(c);
        if (!in_exogenous.has(c) && !shocked) continue;
        if (sp > dxinc5::kxcol) return termination::stop(me, "E-SOLSKIP/KXCOL problem", prog, errmes);
        const float solval = endmstsl ? dxinc5::mstsol(sp, 1, kmstsl) : dxinc5::endsol(sp);
        if (shocked) {
          if (shkpos < 1 || shkpos > usetshock)
            return termination::stop(me, "E-SHKPOS/UseTShock problem", prog, errmes);
          const float shval = shock[static_cast<std::size_t>(shkpos - 1)];
          if (kvdebg::debg(139) != 0)
            vz_output::vz_to_out_1('t', 0, "KVCSHS. " + vname + ", component " + std::to_string(c) + ". SHVAL=" +
                                               real(shval) + ", SOLVAL=" + real(solval));
          if (!newton) {
            if (std::fabs(shval) < minshval) {
              const float diff = std::fabs(solval - shval);
              if (diff > allowed) {
                largest = std::max(largest, diff);
                record(v, c, true, false, diff, shval, solval);
              }
            } else {
              const float err = std::fabs(1.0F - solval / shval);
              largest = std::max(largest, err);
              const bool fail = shval > 0.0F ? (solval < shval * lower || solval > shval * upper)
                                             : (solval < shval * upper || solval > shval * lower);
              if (fail) record(v, c, true, true, err, shval, solval);
            }
          }
          if (when == "end") {
            if (kvdebg::debg(199) != 0) {
              vz::ftext<128> text;
              std::int32_t lt = 0;
              kvcvac("va", v, true, c, {}, ", ", false, text, lt, errmes);
              vz_output::vz_to_out_1('t', 0, " [" + std::string(text.view().substr(0, static_cast<std::size_t>(lt))) +
                                                 ". Overwriting ENDSOL value=" + real(solval) +
                                                 "\\\\n            with Shock value=" + real(shval) + ".]");
            }
            dxinc5::endsol(sp) = shval;
          }
        } else if (solval != 0.0F) {
          const float err = std::fabs(solval);
          largest = std::max(largest, err);
          record(v, c, false, false, err, 0.0F, solval);
        }
      }
      account(k, n);
    }
    if (st == 'c' || st == 'b') solpos += kxkvcom1::ncp(v);
  }
  // 5. Consistency.
  if (shkpos != usetshock) return termination::stop(me, "E-SHKPOS/UseTShock problem", prog, errmes);
  if (solpos != dxinc5::kxcol) return termination::stop(me, "E-SOLSKIP/KXCOL problem", prog, errmes);
  if (exskip != orex.total) return termination::stop(me, "E-OrigExLstSkip/TOrigExLst problem", prog, errmes);
  if (useskip != usetshlst) return termination::stop(me, "E-UseShLstSkip/UseTShLst problem", prog, errmes);
  if (shskip != shck.total) return termination::stop(me, "E-OrigShLstSkip/TOrigShLst problem", prog, errmes);
  if (endmstsl) dxinc5::kvwdmstsol(dxinc5::kxcol, kvdebg::debg(123), errmes);
  // 6, 7.
  if (kvdebg::debg(192) != 0)
    vz_output::vz_to_out_1('t', 0, "[KVCSHS. Maximum error SOLVAL/SHVAL from 1 is " + real(largest) + ".]");
  const std::int32_t fresh = shsolcheck1::numshsolfatalerrors - failures_before;
  if (fresh > 0)
    vz_output::vz_to_out_1('t', 0, " [Information only. Found " + std::to_string(fresh) +
                                       " new fatal errors in routine KVCSHS.   On this call, WhenCalled=" + when +
                                       ", KMSTSL=" + std::to_string(kmstsl) + ".]");
}
