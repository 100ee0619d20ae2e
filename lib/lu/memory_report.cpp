#include "lu/memory_report.hpp"

#include <algorithm>
#include <string>

#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/decimal_text.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/storage_accounting.hpp"

namespace {

using i32 = std::int32_t;

constexpr float mb = 9.536743E-07F;  // megabytes per byte

// A figure in megabytes as F10.2 (F10.1 from 10000 on), left-adjusted and trimmed.
std::string megabytes(float v, vz::errmes_t& errmes) {
  vz::ftext<20> text;
  i32 len = 0;
  kvr2dnc(v, "F", 10, v < 10000.0F ? 2 : 1, 0, text, len, errmes);
  return std::string(text.sub(1, static_cast<std::size_t>(std::max(len, 1))));
}

// F10.1 without its trailing blanks.
std::string f10_1(float v) { return std::string(vz::trim_right(vz::fmt::edit_real(static_cast<double>(v), "F10.1"))); }

m_str::str re(float v) { return m_str::str_from_re(v); }

}  // namespace

void kvtmem(bool autacc, i32 nsint, bool pgdsim, bool svef, i32 mmnz, i32 mmnz1, i32 mmnz2, i32 mmnzbig, i32 mmnz1big,
            i32 mmnz2big, bool use48, i32 lhsnzbig, i32 /*mmdebg*/, vz::fview<i32> debg, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTMEM");
  namespace m = kvmemwf;
  const bool pending = errmes.at(1) == 'E';
  const vz::errmes_t saved = errmes;
  if (pending) errmes.clear();
  i32 chprl = 4, chpi = 4;
  vzbnf1("chprl", chprl, errmes);
  vzbnf1("chpi", chpi, errmes);
  const i32 u = m::nzshm ? mmnzbig : mmnz, u1 = m::nzshm ? mmnz1big : mmnz1, u2 = m::nzshm ? mmnz2big : mmnz2;
  const float fprl = static_cast<float>(chprl), fpi = static_cast<float>(chpi);
  const float a = static_cast<float>(u1) * fprl * mb + static_cast<float>(u2 + u) * fpi * mb;
  const float a48b = static_cast<float>(u1 + lhsnzbig) * fpi * mb + static_cast<float>(u) * fprl * mb;
  const float s = use48 ? std::max(a, a48b) : a;
  const float ln = a + m::lusolvememexcmmnz * mb;
  const float ls = m::lusolvememexcmmnz * mb + s;
  const float mm = m::nzshm ? s : a;
  const float l = m::nzshm ? ls : ln;
  bool sharing = m::nzshm && m::csshm;
  if (pgdsim) sharing = sharing && m::usesol1wk && m::usemstsolwk;
  if (autacc || nsint > 1) sharing = sharing && m::usemvwk && m::usefgawk;
  float g = 0.0F, t = 0.0F;
  if (pgdsim || svef) {
    float base = m::tmem2 + m::unshareablekvmem1 + m::coeffmem;
    if (pgdsim) base += m::updatedcoeffmem + m::variablesmem;
    const float peak = pgdsim ? std::max({m::formulasmem, m::backsolvemem, m::updatemem, m::extrapmem}) : m::formulasmem;
    t = (base + m::dimmvmem + m::vnfgamem + m::sol1mem + m::mstsolmem) * mb + ln;
    g = std::max(ls, peak * mb) + m::unshareablekvmem1 * mb;
  } else {
    t = (m::unshareablekvmem1 + m::tmem2 + m::coeffmem) * mb;
  }
  const float ts = m::tmem2 * mb + g;
  const float v = sharing ? ts : t;

  vz_output::vz_to_out('t', 0,
                       m::nzshm ? "\\\\n Total memory estimate for all arrays is approximately "
                                : "\\\\n Total memory currently used for all arrays is approximately ",
                       megabytes(v, errmes), " megabytes.");
  if (pgdsim || svef) {
    if (u == 1 && u1 == 1 && u2 == 1)
      vz_output::vz_to_out_1('t', 0,
                             " [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\\\\n  associated "
                             "arrays are not allocated.]");
    else
      vz_output::vz_to_out('t', 0, " [This includes memory relating to current values: \\\\b   MMNZ=",
                           m_str::str_from_int(u), ", MMNZ1=", m_str::str_from_int(u1), " and MMNZ2=",
                           m_str::str_from_int(u2), ".]");
  }
  vz_output::vz_to_out_1('t', 0, " [Add about 5-10 megabytes for the memory used by the code.]");
  if (sharing)
    vz_output::vz_to_out('t', 0, " [If memory sharing was not being used, this would be approx ", megabytes(t, errmes),
                         " megabytes.]");
  if (debg(96) != 0 || pending) {
    vz_output::vz_to_out('t', 0, " [FormulasMem=", re(m::formulasmem * mb), " MB, LUSolveMemExcMMNZ=",
                         re(m::lusolvememexcmmnz * mb), " MB.]");
    vz_output::vz_to_out('t', 0, " [BacksolveMem=", re(m::backsolvemem * mb), " MB, UpdateMem=", re(m::updatemem * mb),
                         " MB.]");
    vz_output::vz_to_out('t', 0, " [ExtrapMem=", re(m::extrapmem * mb), " MB.]");
    if (use48) vz_output::vz_to_out('t', 0, " [LHSNZBIG=", m_str::str_from_int(lhsnzbig), ".]");
    vz_output::vz_to_out('t', 0, " In megabytes, LUSolveMemUse_RMB = ", re(l));
    vz_output::vz_to_out('t', 0, " In megabytes, TmemUseIfShare_RMB = ", re(ts));
    vz_output::vz_to_out('t', 0, " In megabytes, KVMem1UseIfShare_RMB= ", re(g));
    if (use48) {
      vz_output::vz_to_out('t', 0, " In megabytes, LUSolveMemUseIfShare_RMB = ", re(ls),
                           ",\\\\n               LUSolveMemUseNoShare_RMB = ", re(ln));
      vz_output::vz_to_out('t', 0, " In megabytes, MA48AMMNZMemUseIfShare_RMB= ", re(a),
                           "\\\\n               MA48BMMNZMemUseIfShare_RMB= ", re(a48b));
      vz_output::vz_to_out('t', 0, " In megabytes, MMNZMemUseIfShare_RMB = ", re(s),
                           ",\\\\n               MMNZMemUseNoShare_RMB = ", re(a), "\\\\n");
    }
    if (sharing) {
      const float w = (mm + (m::vnfgamem + m::dimmvmem + m::sol1mem + m::mstsolmem + m::coeffmem) * mb) * 1.1F;
      if (w > 0.1F)
        vz_output::vz_to_out('t', 0, " [Total size of work files used to share memory is about ", f10_1(w), " MB.]");
    }
  }
  psimmod2::csucmemalloc(errmes);
  vz_output::vz_to_out('t', 0,
                       " [Total memory currently allocated for Coefficients and Updated\\\\n  Coefficients is about ",
                       f10_1(m::coeffmemalloc * mb), " and ", f10_1(m::updatedcoeffmemalloc * mb), " MB respectively.]");
  if (pending) errmes = saved;
}
