#include "output/submatrix_display.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/io_errors.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "output/array_positions.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

std::string digits(std::int64_t v) { return std::to_string(v); }

}  // namespace

void wrrimt(std::int32_t adim, const std::array<std::int64_t, 15>& dimarray,
            const std::array<std::int64_t, 15>& stposarray, bool usesinglearray, std::int64_t sizesinglearray,
            const float* singlearray, bool usedoublearray, std::int64_t sizedoublearray, const double* doublearray,
            bool useintarray, std::int64_t sizeintarray, const std::int32_t* intarray,
            const std::array<std::int64_t, 15>& hmtowritearray, display_formats& fmts, display_templates& tmpl,
            std::int32_t lout, vz::text_field result, bool& intflg, char& intres, bool fpfm, std::int32_t nemhst,
            bool usesei, std::string_view cname, const std::array<std::int32_t, 15>& setnoarray,
            const std::array<std::int64_t, 15>& eltnoarray, const text_sets& sets, bool d1drow, vz::errmes_t& errmes) {
  auto fail = [&](std::string_view m, std::int32_t code, bool to_result = false) {
    errmes = m;
    if (to_result) result.assign(m);
    termination::error_stop("WRRIMT", errmes.view(), code);
  };
  if (int(usesinglearray) + int(usedoublearray) + int(useintarray) != 1)
    return fail("E-NHERE problem", termination::prog_err_id);
  const char dtype = usesinglearray ? 'r' : usedoublearray ? 'd' : 'i';
  std::vector<std::int32_t> elad4(sets.elad.size());
  for (std::size_t k = 0; k < elad4.size(); ++k) vzi8toi4(sets.elad[k], elad4[k], errmes);
  std::int32_t mmel4 = 0;
  vzi8toi4(sets.mmel, mmel4, errmes);
  const heading_sets hsets{sets.mmnst, sets.stnm, sets.stelst, elad4, mmel4, sets.stel};

  for (std::size_t m = 0; m < 15; ++m) {
    if (dimarray[m] < 0) return fail("E-Expect DimArray to be at least 0", termination::prog_err_id);
    if (hmtowritearray[m] < 0) return fail("E-Expect HMToWRiteArray to be at least 0", termination::prog_err_id);
    if (stposarray[m] < 1) {
      vz_output::vz_to_out('t', 0, "StposArray(", digits(static_cast<std::int64_t>(m) + 1), ")=", digits(stposarray[m]));
      return fail("E-Expect StposArray to be at least 1", termination::prog_err_id);
    }
  }
  std::int32_t actdim = adim;
  if (actdim <= 0) {
    actdim = 0;
    for (std::int32_t m = 1; m <= 15; ++m)
      if (hmtowritearray[static_cast<std::size_t>(m - 1)] > 1 || stposarray[static_cast<std::size_t>(m - 1)] > 1)
        actdim = m;
  }
  for (std::int32_t m = 1; m <= std::min(actdim, 15); ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    if (hmtowritearray[k] + stposarray[k] - 1 > dimarray[k]) {
      vz_output::vz_to_out('t', 0, "HMToWriteArray(", digits(m), ")=", digits(hmtowritearray[k]));
      vz_output::vz_to_out('t', 0, "StposArray=", digits(stposarray[k]), ", DimArray=", digits(dimarray[k]));
      return fail("E-Endpos/DimArray problem", termination::prog_err_id);
    }
  }
  for (std::int32_t m = 1; m <= std::min(actdim, 15); ++m) {
    if (hmtowritearray[static_cast<std::size_t>(m - 1)] == 0) {
      vz_output::vz_to_out('u', lout, nl, nl, " This array has a zero dimension and hence contains no data.", nl);
      return;
    }
  }
  std::array<std::int64_t, 15> mult{};
  vzcmultarr(std::min(actdim, 15), dimarray, mult, errmes);
  bool whole = true;
  for (std::int32_t m = 1; m <= std::min(actdim, 15); ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    if (dimarray[k] != hmtowritearray[k] || stposarray[k] != 1) whole = false;
  }
  // The effective dimensions: those shown with more than one position.
  std::vector<std::int32_t> eff;  // eff[k - 1]: the dimension of effective dimension k
  for (std::int32_t m = 1; m <= 15; ++m)
    if (hmtowritearray[static_cast<std::size_t>(m - 1)] > 1) eff.push_back(m);
  const auto neff = static_cast<std::int32_t>(eff.size());
  auto mdo = [&](std::int32_t k) -> std::int64_t {
    return k <= neff ? hmtowritearray[static_cast<std::size_t>(eff[static_cast<std::size_t>(k - 1)] - 1)] : 1;
  };
  auto first_of = [&](std::int32_t k) -> std::int64_t {
    return k <= neff ? stposarray[static_cast<std::size_t>(eff[static_cast<std::size_t>(k - 1)] - 1)] : 1;
  };
  auto eff_index = [&](std::int32_t m) -> std::int32_t {  // 0 when dimension m is not effective
    for (std::int32_t k = 1; k <= neff; ++k)
      if (eff[static_cast<std::size_t>(k - 1)] == m) return k;
    return 0;
  };
  std::string setlist;
  if (usesei && actdim >= 1) {
    vz::ftext<512> sech;
    std::int32_t l = 0;
    const std::array<std::int64_t, 15> none{};
    vzses3i8(actdim, ",", 15, setnoarray, none, sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel, sets.stel,
             sech, l, errmes);
    setlist = std::string(sech.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
  }
  const std::int32_t nphead0 = tmpl.nphead, npfoot0 = tmpl.npfoot, nmhead0 = tmpl.nmhead;
  auto restore = [&] {
    tmpl.nphead = nphead0;
    tmpl.npfoot = npfoot0;
    tmpl.nmhead = nmhead0;
  };
  std::vector<float> ws;
  std::vector<double> wd;
  std::vector<std::int32_t> wi;
  if (actdim >= 1) {
    if (tmpl.mhead.entry_length() < 70) return fail("E-Matrix headers too short", termination::user_err_id, true);
    if (!(tmpl.nmhead < tmpl.mmhead) || (usesei && !(tmpl.nmhead + 1 < tmpl.mmhead)))
      return fail("E-Too many matrix headers already defined", termination::user_err_id, true);
    tmpl.nmhead += usesei ? 2 : 1;
    if (!whole) {
      const std::size_t n = static_cast<std::size_t>(mdo(1) * mdo(2));
      if (usesinglearray) ws.assign(n, 0.0F);
      if (usedoublearray) wd.assign(n, 0.0);
      if (useintarray) wi.assign(n, 0);
    }
    if (actdim > 12) {
      restore();
      return fail("E-Not implemented for ACTDIM>12", termination::prog_err_id);
    }
  }
  // The position bases of the dimensions above the highest effective dimension, once.
  std::array<std::int64_t, 16> base{};
  std::array<std::int64_t, 15> apos{};
  for (std::size_t m = 0; m < 15; ++m) apos[m] = stposarray[m];
  const std::int32_t top = neff >= 1 ? eff[static_cast<std::size_t>(neff - 1)] : 0;
  for (std::int32_t m = std::min(actdim, 15); m > top; --m) vzcbpbase(m, actdim, apos, mult, base, errmes);

  // The submatrices: effective dimensions 3 .. neff, dimension 3 fastest.
  std::int64_t nsub = 1;
  for (std::int32_t k = 3; k <= neff; ++k) nsub *= mdo(k);
  const std::int32_t page = fmts.pgefmt[3];
  const std::int64_t r1 = mdo(1), r2 = mdo(2);
  for (std::int64_t sub = 0; sub < nsub; ++sub) {
    std::int64_t rest = sub;
    for (std::int32_t k = 3; k <= neff; ++k) {
      const std::int64_t n = mdo(k);
      apos[static_cast<std::size_t>(eff[static_cast<std::size_t>(k - 1)] - 1)] = first_of(k) + rest % n;
      rest /= n;
    }
    // 1. The work array.
    if (!whole) {
      const std::int32_t e1 = neff >= 1 ? eff[0] : 0, e2 = neff >= 2 ? eff[1] : 0;
      for (std::int64_t j = 1; j <= r2; ++j) {
        if (e2 > 0) apos[static_cast<std::size_t>(e2 - 1)] = first_of(2) + j - 1;
        for (std::int64_t i = 1; i <= r1; ++i) {
          if (e1 > 0) apos[static_cast<std::size_t>(e1 - 1)] = first_of(1) + i - 1;
          for (std::int32_t m = std::min(actdim, 15); m >= 2; --m) vzcbpbase(m, actdim, apos, mult, base, errmes);
          const std::int64_t x = actdim >= 1 ? apos[0] + base[1] : 1;
          const std::int64_t check = vzarrposi8(actdim, 15, apos, dimarray, errmes);
          if (x != check) {
            vz_output::vz_to_out('t', 0, "ArrPos,X=", digits(x), " ", digits(check));
            restore();
            return fail("E-ArrPos/X error", termination::prog_err_id);
          }
          const std::size_t w = static_cast<std::size_t>(i - 1 + r1 * (j - 1));
          if (usesinglearray) ws[w] = singlearray[x - 1];
          if (usedoublearray) wd[w] = doublearray[x - 1];
          if (useintarray) wi[w] = intarray[x - 1];
        }
      }
      if (e1 > 0) apos[static_cast<std::size_t>(e1 - 1)] = first_of(1);
      if (e2 > 0) apos[static_cast<std::size_t>(e2 - 1)] = first_of(2);
    }
    // 2. The matrix headings.
    if (actdim >= 1) {
      std::string list;
      std::array<std::int64_t, 15> elts{};
      for (std::int32_t m = 1; m <= actdim; ++m) {
        const auto k = static_cast<std::size_t>(m - 1);
        const std::int32_t e = eff_index(m);
        const std::int64_t given = usesei ? eltnoarray[k] : 0;
        if (m > 1) list += ", ";
        if (e == 0) {
          list += digits(given != 0 ? given : stposarray[k]);
          elts[k] = eltnoarray[k];
        } else if (e <= 2) {
          list += digits(given != 0 ? given : stposarray[k]) + "-" + digits(stposarray[k] + hmtowritearray[k] - 1);
          elts[k] = eltnoarray[k];
        } else {
          list += digits(given != 0 ? given : apos[k]);
          elts[k] = apos[k];
        }
      }
      list += ")";
      const std::string name(vz::trim_right(cname));
      const std::int32_t h = nmhead0 + 1;
      if (!usesei) {
        tmpl.mhead(h).assign("Next submatrix contains numbers from (" + list);
      } else {
        vz::ftext<512> sech;
        std::int32_t l = 0;
        vzses3i8(actdim, ",", 15, setnoarray, elts, sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel,
                 sets.stel, sech, l, errmes);
        tmpl.mhead(h).assign(" Next submatrix contains numbers from " + name +
                             std::string(sech.view().substr(0, static_cast<std::size_t>(std::max(l, 0)))) +
                             " part, which are");
        tmpl.mhead(h + 1).assign("  positions (" + list + " of " + name + setlist + ".");
      }
    }
    // 3. The page code.
    const bool only = nsub == 1, first = sub == 0, last = sub == nsub - 1;
    std::int32_t code = page;
    if (page == 0) code = 0;
    if (page == 1) code = only || first ? 1 : 0;
    if (page == 2) code = only ? 3 : last ? 2 : 0;
    if (page == 3) code = only ? 3 : first ? 1 : last ? 2 : 0;
    fmts.pgefmt[3] = code;
    // 4. The first positions and labels of the rows and columns.
    fmts.cntfmt[1] = static_cast<std::int32_t>(first_of(1));
    fmts.cntfmt[2] = static_cast<std::int32_t>(first_of(2));
    std::int32_t rset = 0, cset = 0, relt = 0, celt = 0;
    if (usesei) {
      if (neff >= 1) {
        rset = setnoarray[static_cast<std::size_t>(eff[0] - 1)];
        relt = static_cast<std::int32_t>(eltnoarray[static_cast<std::size_t>(eff[0] - 1)]);
      }
      if (neff >= 2) {
        cset = setnoarray[static_cast<std::size_t>(eff[1] - 1)];
        celt = static_cast<std::int32_t>(eltnoarray[static_cast<std::size_t>(eff[1] - 1)]);
      }
    }
    // 5. The shape.
    std::int64_t rows = r1, cols = r2;
    if (d1drow && neff == 1) {
      if (r2 != 1) {
        restore();
        return fail("E-MDO(1) error", termination::prog_err_id);
      }
      rows = 1;
      cols = r1;
      std::swap(rset, cset);
      std::swap(relt, celt);
    }
    // 6. The data.
    std::int64_t from = 0;
    if (whole) {
      std::array<std::int64_t, 15> at{};
      at.fill(1);
      for (std::int32_t k = 3; k <= neff; ++k) {
        const auto m = static_cast<std::size_t>(eff[static_cast<std::size_t>(k - 1)] - 1);
        at[m] = apos[m];
      }
      from = vzarrposi8(actdim, 15, at, dimarray, errmes) - 1;
    }
    const float* rs = whole ? (singlearray != nullptr ? singlearray + from : nullptr) : ws.data();
    const double* ds = whole ? (doublearray != nullptr ? doublearray + from : nullptr) : wd.data();
    const std::int32_t* is = whole ? (intarray != nullptr ? intarray + from : nullptr) : wi.data();
    const float one_r = 0.0F;
    const double one_d = 0.0;
    const std::int32_t one_i = 0;
    const auto n1 = static_cast<std::int32_t>(rows), n2 = static_cast<std::int32_t>(cols);
    const std::int32_t rd1 = dtype == 'r' ? n1 : 1, rd2 = dtype == 'r' ? n2 : 1;
    const std::int32_t id1 = dtype == 'i' ? n1 : 1, id2 = dtype == 'i' ? n2 : 1;
    const std::int32_t dd1 = dtype == 'd' ? n1 : 1, dd2 = dtype == 'd' ? n2 : 1;
    wr2dmt(dtype, dtype == 'r' ? rs : &one_r, dtype == 'i' ? is : &one_i, rd1, rd2, id1, id2, dd1, dd2,
           dtype == 'd' ? ds : &one_d, n1, n2, 1, 1, fmts, tmpl, lout, result, intflg, intres, fpfm && first, nemhst,
           usesei, rset, cset, relt, celt, hsets, errmes);
    if (errmes.at(1) == 'E' || result.view().substr(0, 1) == "E") {
      peret("WRRIMT");
      return;
    }
    if (intflg && intres == 'f') {
      restore();
      return;
    }
  }
  restore();
}
