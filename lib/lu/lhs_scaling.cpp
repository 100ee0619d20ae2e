#include "lu/lhs_scaling.hpp"

#include <cmath>

#include "core/arith_checks.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/sparse_utils.hpp"
#include "run/list_writers.hpp"

namespace {

using i32 = std::int32_t;

// " [Equation <what> scalings vary from <min> (<tag> <pos>) to <max> (<tag> <pos>).]", the first
// position of each extreme.
void report_range(std::string_view what, std::string_view tag, vz::fview<float> f, i32 n) {
  i32 lo = 1, hi = 1;
  for (i32 i = 2; i <= n; ++i) {
    if (f(i) < f(lo)) lo = i;
    if (f(i) > f(hi)) hi = i;
  }
  vz_output::vz_to_out('t', 0, " [Equation ", what, " scalings vary from ", m_str::str_from_re(f(lo)), " (", tag, " ",
                       m_str::str_from_int(lo), ") to ", m_str::str_from_re(f(hi)), " (", tag, " ",
                       m_str::str_from_int(hi), ").]");
}

}  // namespace

void kvsim2(i32 /*mmdebg*/, vz::fview<i32> debg, i32 mmnrow, i32 totrow, i32 lhsnz, i32 /*dsimrw*/,
            i32 /*mmnz*/, i32 /*mmnz1*/, i32 /*mmnz2*/, i32 kstepa, i32 kmstsl, i32 ksinta, i32 /*dscal*/,
            vz::fview<float> rscal, vz::fview<float> cscal, vz::fview<float> eqcoef, vz::fview<i32> eqrow,
            vz::fview<i32> eqcol, vz::fview<float> simrw, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM2");
  vzaprw("before scaling equations in KVSIM2", " ", errmes);
  const i32 n = totrow;
  if (debg(74) != 0) {
    mc19ax(n, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, errmes);
  } else {
    i32 ifail = 0;
    mc29a(n, n, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, 0, ifail);
    if (ifail < 0) {
      vz_output::vz_to_out_1('t', 0, " \\\\n Error scaling the LHS.");
      errmes = "E-Error scaling LHS";
      termination::error_stop("KVSIM2", errmes.view(), termination::prog_err_id);
    }
  }
  for (i32 i = 1; i <= n; ++i) {
    rscal(i) = std::exp(rscal(i));
    cscal(i) = std::exp(cscal(i));
  }
  for (i32 k = 1; k <= lhsnz; ++k) eqcoef(k) = (rscal(eqrow(k)) * eqcoef(k)) * cscal(eqcol(k));
  if (debg(73) != 0 && n > 0) {
    report_range("row", "row", rscal, n);
    report_range("column", "col", cscal, n);
  }
  if (debg(72) != 0 && kstepa == 1 && kmstsl == 1 && ksinta == 1) {
    vz_output::vz_to_out_1('t', 0, "\\\\n RSCAL values:");
    vztoar('t', 0, mmnrow, rscal.data(), 1, n, 1, errmes);
    vz_output::vz_to_out_1('t', 0, "\\\\n CSCAL values:");
    vztoar('t', 0, mmnrow, cscal.data(), 1, n, 1, errmes);
  }
  vzaprw("after scaling the equations", " ", errmes);
}
