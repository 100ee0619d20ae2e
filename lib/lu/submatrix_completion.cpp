// Completion of the submatrices that hold new entries: their missing entries are added to the
// left-hand side as explicit zeros before a fresh analysis, and the left-hand side is sorted into
// column order again.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/argument_text.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/support_errors.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using i32 = std::int32_t;

// The explicit zeros added behind the lhsnz entries, while they fit.
struct additions {
  i32 lhsnz = 0, count = 0, maxpos = 0;
  bool ok = true;
  bool add(i32 row, i32 col) {
    if (!ok) return false;
    const i32 pos = lhsnz + count + 1;
    if (pos > kvmnz::len_eqcoef() || pos > kvmnz::len_eqcol() || pos > kvmnz::len_eqrow()) {
      ok = false;
      return false;
    }
    kvmnz::eqcoef(pos) = 0.0F;
    kvmnz::eqcol(pos) = col;
    kvmnz::eqrow(pos) = row;
    ++count;
    return true;
  }
  void report_full(std::string_view where) const {
    vz_output::vz_to_out('t', 0, where, ". Setting StoredSubmatEntriesOk false. ThisEqCoefPos=",
                         m_str::str_from_int(lhsnz + count + 1), ", MaxEqCoefPosUse=", m_str::str_from_int(maxpos), ".");
  }
};

bool in_column(i32 row, i32 col) {
  for (i32 q = dxinc5::colptr(col); q < dxinc5::colptr(col + 1); ++q)
    if (kvmnz::eqrow(q) == row) return true;
  return false;
}

}  // namespace

void kvsim3sm(i32 /*maxnewsubmat*/, i32 numnewsubmat, const std::vector<i32>& newsubmatcvcno,
              const std::vector<i32>& newsubmateqno, bool ludecomposetranspose, i32& lhsnz, i32 maxeqcoefposuse,
              i32 /*maxeqrowposuse*/, i32 /*maxeqcolposuse*/, bool& storedsubmatentriesok, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3SM");
  namespace k = kxkvcom1;
  const i32 t = dxinc1::totrow;
  additions add{lhsnz, 0, maxeqcoefposuse, true};
  for (i32 s = 1; s <= numnewsubmat; ++s) {
    const i32 cv = newsubmatcvcno[static_cast<std::size_t>(s - 1)];
    const i32 eq = newsubmateqno[static_cast<std::size_t>(s - 1)];
    bool found = false;
    i32 v = 0;
    gicfd(dxinc1::cvcnam(cv).view(), k::numvc, k::vcnam, 1, k::numvc, found, v, errmes);
    if (!found) return lu_support::error_exit("KVSIM3SM", "E-NewEntryVCNO problem", termination::prog_err_id, errmes);
    i32 rowsbefore = 0, colsbefore = 0;
    for (i32 e = 1; e < eq; ++e)
      if (k::eqstat(e) == "c") rowsbefore += k::neq(e);
    for (i32 c = 1; c < cv; ++c) colsbefore += dxinc1::endcmp(c);
    i32 nrows = k::neq(eq), ncols = dxinc1::endcmp(cv);
    if (ludecomposetranspose) {
      std::swap(nrows, ncols);
      std::swap(rowsbefore, colsbefore);
    }
    vz_output::vz_to_out('t', 0, "[New submatrix is of size ", m_str::str_from_int(nrows), " by ",
                         m_str::str_from_int(ncols), ".]\\\\n [Eq: ", k::eqnam(eq).trimmed(), ". Var: ",
                         dxinc1::cvcnam(cv).trimmed(), ".]");
    if (k::eqnsubmat(eq) < 1) return lu_support::error_exit("KVSIM3SM", "E-Did not find submatrix", termination::prog_err_id, errmes);
    i32 first = 0;
    for (i32 e = 1; e < eq; ++e) first += k::eqnsubmat(e);
    i32 record = 0;
    for (i32 r = 1; r <= k::eqnsubmat(eq) && record == 0; ++r)
      if (k::eqoccinfo(3 * (first + r - 1) + 1) == v) record = 3 * (first + r - 1) + 1;
    if (record == 0) return lu_support::error_exit("KVSIM3SM", "E-Did not find submatrix", termination::prog_err_id, errmes);
    const i32 nocc = k::eqoccinfo(record + 1), argstart = k::eqoccinfo(record + 2);
    const i32 nvarg = k::vcnind(v);
    std::array<i32, 7> vcall{-1, -1, -1, -1, -1, -1, -1};
    bool special = false;
    if (nocc != 1) {
      vz_output::vz_to_out('t', 0, "[NOCC=", m_str::str_from_int(nocc), " so not SpecialCase.]");
    } else {
      dxinc1b::neqall = k::eqnind(eq);
      if (dxinc1b::neqall < 1) {
        vz_output::vz_to_out('t', 0, "[NEQALL=", m_str::str_from_int(dxinc1b::neqall), " so not SpecialCase.]");
      } else {
        bool allargsok = true, oneeqall = false;
        for (i32 a = 1; a <= std::min(nvarg, 7); ++a) {
          const i32 idx = k::vcoccinfo(argstart + a - 1), set = k::vcoccsinfo(argstart + a - 1);
          if (set != k::vcstn(k::vcstnp(v) + a - 1) && allargsok) {
            vz_output::vz_to_out('t', 0, "[Set AllArgsOk false due to arg number ", m_str::str_from_int(a),
                                 ", so not SpecialCase.]");
            allargsok = false;
          }
          vcall[static_cast<std::size_t>(a - 1)] = idx <= dxinc1b::neqall ? idx : -1;
          if (idx <= dxinc1b::neqall) oneeqall = true;
        }
        if (!oneeqall) {
          vz_output::vz_to_out_1('t', 0, "[No EQALLs found in variable so not SpecialCase.]");
        } else if (allargsok) {
          if (dxinc1b::neqall <= 7 && nvarg <= 7)
            special = true;
          else
            vz_output::vz_to_out('t', 0, "[One of NEQALL and NVARG more than ", m_str::str_from_int(7),
                                 ", so not SpecialCase.]");
        }
      }
    }
    i32 extra = 0;
    if (special) {
      const i32 neqall = dxinc1b::neqall;
      for (i32 i = 1; i <= 7; ++i) {
        dxinc1b::allmax(i) = i <= neqall ? k::ssz(k::eqstn(k::eqstnp(eq) + i - 1)) : 1;
        dxinc1b::vcssz(i) = i <= nvarg ? k::ssz(k::vcstn(k::vcstnp(v) + i - 1)) : 1;
      }
      std::array<i32, 7> loop{};
      for (i32 i = 1; i <= 7; ++i)
        loop[static_cast<std::size_t>(i - 1)] =
            (i > nvarg || vcall[static_cast<std::size_t>(i - 1)] > 0) ? 1 : dxinc1b::vcssz(i);
      const std::span<const i32> allmax(dxinc1b::allmax.data(), 7), vcssz(dxinc1b::vcssz.data(), 7);
      // Every equation tuple, and for it every tuple of the variable's arguments that are not tied
      // to an equation index (first index outermost).
      std::array<i32, 7> eqt{1, 1, 1, 1, 1, 1, 1};
      bool more = true;
      while (more && add.ok) {
        std::array<i32, 7> lv{1, 1, 1, 1, 1, 1, 1};
        bool morev = true;
        while (morev && add.ok) {
          std::array<i32, 7> vt{};
          for (i32 i = 1; i <= 7; ++i) {
            const i32 tie = vcall[static_cast<std::size_t>(i - 1)];
            vt[static_cast<std::size_t>(i - 1)] = tie > 0 ? eqt[static_cast<std::size_t>(tie - 1)] : lv[static_cast<std::size_t>(i - 1)];
          }
          // The rows of an equation block and the components of a variable both run with their
          // first index fastest.
          i32 mjr = vzparg("f", 7, neqall, allmax, eqt, errmes);
          i32 mjc = vzparg("f", 7, nvarg, vcssz, vt, errmes);
          if (ludecomposetranspose) std::swap(mjr, mjc);
          const i32 c = colsbefore + mjc, r = rowsbefore + mjr;
          if (!in_column(r, c)) {
            if (add.add(r, c))
              vz_output::vz_to_out('t', 0, " [SpecialCase1. New submatrix entry zero in row=", m_str::str_from_int(mjr),
                                   ", col=", m_str::str_from_int(mjc), ".]");
            else
              add.report_full("SpecialCase1");
          }
          // Next variable tuple, the last index outermost.
          morev = false;
          for (i32 i = 7; i >= 1 && !morev; --i) {
            auto& x = lv[static_cast<std::size_t>(i - 1)];
            if (x < loop[static_cast<std::size_t>(i - 1)]) {
              ++x;
              for (i32 j = i + 1; j <= 7; ++j) lv[static_cast<std::size_t>(j - 1)] = 1;
              morev = true;
            }
          }
        }
        more = false;
        for (i32 i = 7; i >= 1 && !more; --i) {
          auto& x = eqt[static_cast<std::size_t>(i - 1)];
          if (x < allmax[static_cast<std::size_t>(i - 1)]) {
            ++x;
            for (i32 j = i + 1; j <= 7; ++j) eqt[static_cast<std::size_t>(j - 1)] = 1;
            more = true;
          }
        }
      }
    } else {
      std::vector<char> here(static_cast<std::size_t>(std::max(nrows, 1)), 0);
      for (i32 c = colsbefore + 1; c <= colsbefore + ncols && add.ok; ++c) {
        std::fill(here.begin(), here.end(), 0);
        for (i32 q = dxinc5::colptr(c); q < dxinc5::colptr(c + 1); ++q) {
          const i32 j = kvmnz::eqrow(q) - rowsbefore;
          if (j >= 1 && j <= nrows) here[static_cast<std::size_t>(j - 1)] = 1;
        }
        for (i32 j = 1; j <= nrows && add.ok; ++j) {
          if (here[static_cast<std::size_t>(j - 1)]) continue;
          ++extra;
          if (!add.add(rowsbefore + j, c)) add.report_full("DoFullSubmatrix");
        }
      }
    }
    if (kvdebg::debg(147) != 0 && add.ok && extra > 0)
      vz_output::vz_to_out('t', 0, " [Added an extra ", m_str::str_from_int(extra), " entries from this submatrix.]");
  }
  storedsubmatentriesok = add.ok;
  vz_output::vz_to_out('t', 0, "NumberNewEntries2=", m_str::str_from_int(add.count));
  lhsnz += add.count;
  mc20a(t, lhsnz, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), dxinc5::colptr.view(), kvmnz::eqcol.view(), 0);
  dxinc5::colptr(t + 1) = lhsnz + 1;
  for (i32 c = 1; c <= t; ++c)
    for (i32 q = dxinc5::colptr(c); q < dxinc5::colptr(c + 1); ++q) kvmnz::eqcol(q) = c;
}
