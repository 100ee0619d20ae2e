#include "lu/rhs_solve.hpp"

#include <string>

#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_views.hpp"
#include "lu/refinement.hpp"
#include "lu/residual_check.hpp"

namespace {

using i32 = std::int32_t;

// Column c (1-based) of a block of leading dimension ld, as a view of its first n entries.
vz::fview<float> column(vz::fview<float> block, i32 ld, i32 c, i32 n) {
  return vz::fview<float>(block.data() + static_cast<std::int64_t>(c - 1) * ld, {vz::fdim(n)});
}

void cpu_line(std::string_view what, float t0, float t1) {
  vz_output::vz_to_out('t', 0, " [CPU time for ", what, " is ", m_str::str_from_re(t1 - t0, "F12.2"), " seconds.]");
}

// Row scaling of the nsubto+1 columns of a block.
void scale_rows(const rhs_solve_arrays& s, vz::fview<float> block, i32 ld, i32 nsubto) {
  if (!s.scaleq || s.totrow <= 0) return;
  for (i32 c = 1; c <= nsubto + 1; ++c) {
    auto col = column(block, ld, c, s.totrow);
    for (i32 i = 1; i <= s.totrow; ++i) col(i) = col(i) * s.rscal(i);
  }
}

}  // namespace

void kvs1c(rhs_solve_arrays& s, vz::fview<float> cumcol, i32 /*mmsbt*/, i32 nsubto, i32 mmnrw2, vz::errmes_t& errmes,
           pzrsid_work* kept_sums) {
  VZ_ROUTINE("KVS1C");
  const i32 n = s.totrow;
  float t0 = 0.0f, t1 = 0.0f;
  vzcpu(t0, errmes);
  const i32 rowlen = s.mmnz - s.lhsrst + 1;
  const auto rows = vz::fview<i32>(s.eqrow.data() + (s.lhsrst - 1), {vz::fdim(rowlen)});
  // The residual checks of every right-hand side's refinement and of its solution: all of them
  // check with the same factors, and read only the residuals and the ratios.
  pzrsid_work own_sums;
  own_sums.equation_sums = false;
  pzrsid_work& sums = kept_sums != nullptr ? *kept_sums : own_sums;
  for (i32 c = 1; c <= nsubto + 1; ++c) {
    vz::ftext<64> cldesc;
    if (c == 1) {
      cldesc = "Cumulative solution";
    } else {
      vz::ftext<20> digits;
      i32 nd = 0;
      vzpitc(c - 1, digits, nd, errmes);
      cldesc = "Subtotal number " + std::string(digits.sub(1, static_cast<std::size_t>(nd)));
    }
    vz::ftext<132> templine = "before calculating " + std::string(cldesc.view());
    vzaprw(templine.view(), " ", errmes);
    auto col = column(cumcol, mmnrw2, c, n);
    for (i32 i = 1; i <= n; ++i) col(i) = -col(i);
    for (i32 i = 1; i <= n; ++i) s.rhs(i) = col(i);
    vz::ftext<4> rfhead;
    if (s.itref || s.wrnens) rfhead = "LIW ";
    // m4828i reports every nonzero return of its MA48 solves itself, once.
    m4828i("kvdx", n, s.lhscst, s.lhsnz, s.mmnz2, s.mmnz1, s.eqcoef, s.eqcol, rowlen, rows, s.ikeep1, s.rhs, col,
           s.itrefr, s.simrw, s.itrefy, s.itrfrd, s.itrfar, s.uwfref, s.swkun, true, rfhead.view(), cldesc.view(),
           s.wrnens, s.itref, s.use48, s.mmnz48, s.iww, s.cntl, s.icntl, s.error, s.info, s.ludecomposetranspose,
           errmes, &sums);
    vzcpu(t1, errmes);
    if (s.rcpu && nsubto == 0) cpu_line("MA48C/MA28I", t0, t1);
    if (s.wrnens) {
      if (nsubto == 0) vzcpu(t0, errmes);
      double sumrat = 0.0, maxrat = 0.0;
      // The check reports residuals and ratios; its sums are read by nobody after it.
      pzrsid(n, s.lhscst, s.lhsnz, true, cldesc.view(), s.mmnz1, s.eqcoef, s.mmnz2, s.eqcol, rowlen, rows, s.rhs, col,
             s.itrefr, s.uwfref, s.swkun, true, rfhead.view(), s.itrfrd, s.itrfar, s.simrw, s.debg(10), s.use48,
             s.dkeep1, s.ikeep1, s.ludecomposetranspose, sumrat, maxrat, errmes, &sums);
      vzcpu(t1, errmes);
      if (s.rcpu && nsubto == 0) cpu_line("solution accuracy check", t0, t1);
    }
    if (s.scaleq)
      for (i32 i = 1; i <= n; ++i) col(i) = col(i) * s.cscal(i);
    if (s.wrnens && s.debg(10) != 0) {
      pzrsos(n, s.lhscst, s.lhsnz, true, cldesc.view(), s.mmnz1, s.eqcoef, s.mmnz2, s.eqcol, rowlen, rows, s.rhs, col,
             s.itrefr, s.uwfref, s.swkun, true, rfhead.view(), s.itrfrd, s.itrfar, s.simrw, s.debg(10), s.use48,
             s.dkeep1, s.ikeep1, s.mmnrow, s.rscal, s.cscal, s.ludecomposetranspose, errmes);
      // The check of the unscaled problem divides the matrix values and multiplies them back,
      // which need not give the same values: the next checks take them afresh.
      const bool keep_sources = sums.keep_sources;
      sums = pzrsid_work{};
      sums.equation_sums = false;
      sums.keep_sources = keep_sources;
    }
    templine = "while calculating " + std::string(cldesc.view());
    vzaprw(templine.view(), " ", errmes);
  }
  vzcpu(t1, errmes);
  if (s.rcpu && nsubto > 0) cpu_line("solving all RH sides", t0, t1);
}

void kvs3c(rhs_solve_arrays& s, vz::fview<float> cumcol, i32 kmstsl, i32 nmstsl, i32 mbncol, vz::fview<float> mstsol,
           i32 mmsbt, i32 nsubto, vz::errmes_t& errmes, pzrsid_work* kept) {
  // The blocks are solved with the same factors: the residual checks of all of them share one
  // record, so that the copy of the left-hand side by equations is taken once.
  pzrsid_work own;
  pzrsid_work& sums = kept != nullptr ? *kept : own;
  sums.equation_sums = false;
  sums.keep_sources = kept != nullptr;
  sums.new_factors();
  scale_rows(s, cumcol, s.mmnrow, nsubto);
  kvs1c(s, cumcol, mmsbt, nsubto, s.mmnrow, errmes, &sums);
  vz_output::vz_to_out_1('t', 0, " (Cumulative solution obtained.)");
  static constexpr std::string_view obtained[] = {"", "", " (Second cumulative solution obtained.)",
                                                  " (Third cumulative solution obtained.)"};
  for (i32 k = 2; k <= 3; ++k) {
    if (s.kstepa != 1 || kmstsl != 1) return;
    if (nmstsl < k) return;
    auto block = vz::fview<float>(mstsol.data() + static_cast<std::int64_t>(k - 1) * mbncol * (mmsbt + 1),
                                  {vz::fdim(mbncol), vz::fdim(mmsbt + 1)});
    scale_rows(s, block, mbncol, nsubto);
    kvs1c(s, block, mmsbt, nsubto, mbncol, errmes, &sums);
    vz_output::vz_to_out_1('t', 0, obtained[k]);
  }
}
