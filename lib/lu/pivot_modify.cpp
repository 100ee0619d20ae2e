// The stored pivot information of the pivot step rewritten to include this step's new entries,
// block by block (kvsim3m) or one entry at a time (kvsim3mi), so that MA48B can refactorise the
// enlarged left-hand side with the old permutations, blocks and pivot order.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/new_entry_position.hpp"
#include "lu/pivot_records.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu/support_errors.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "run/list_writers.hpp"

namespace {

using i32 = std::int32_t;

i32& at(std::vector<i32>& v, i32 k) { return v[static_cast<std::size_t>(k - 1)]; }

// Moves arr(first .. last) up by d places, from the top down.
template <class A>
void move_up(A& arr, i32 first, i32 last, i32 d) {
  if (d == 0) return;
  for (i32 i = last; i >= first; --i) arr(i + d) = arr(i);
}

// The number of row indices of the pivot group after the record pivath (the count of its first
// array), without reading them.
i32 stored_row_count(const pivot_reuse& p, vz::errmes_t& errmes) {
  vz::ftext<4> thead, temp;
  vzrew(p.pwkun, errmes);
  posfil(p.pwkun, p.pivath.view(), temp, errmes);
  if (!pivot_records::read(p.pwkun, "KVSIM3M", thead, {}, errmes)) return -1;
  if (!(thead == "MA48")) {
    lu_support::error_exit("KVSIM3M", "E-THEAD should be MA48", termination::prog_err_id, errmes);
    return -1;
  }
  i32 n2 = 0;
  rhmd1(p.pwkun, true, n2, errmes);
  return n2;
}

void print_arrays(i32 n, vz::errmes_t& errmes) {
  const m_str::str head = "lhsnzPivot=" + m_str::str_from_int(n);
  vz_output::vz_to_out('t', 0, head, ". New EQCOEF values are:");
  vztoar('t', 0, kvmnz::mmnz1, kvmnz::eqcoef.data(), 1, n, 1, errmes);
  vz_output::vz_to_out('t', 0, head, ". New EQROW values are:");
  vztoai('t', 0, kvmnz::mmnz, kvmnz::eqrow.data(), 1, n, 1, errmes);
  vz_output::vz_to_out('t', 0, head, ". New EQCOL values are:");
  vztoai('t', 0, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, n, 1, errmes);
}

// Under debug switch 94: EQCOL(1 .. n) must be a permutation of 1 .. n.
void check_permutation(i32 n, vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('t', 0, "Checking new EQCOL values are a permutation");
  std::vector<i32> seen(static_cast<std::size_t>(n) + 1, 0);
  bool failed = false;
  for (i32 i = 1; i <= n; ++i) {
    const i32 k = kvmnz::eqcol(i);
    if (k < 1 || k > n) {
      vz_output::vz_to_out('t', 0, "I=", m_str::str_from_int(i), ". EQCOL(I) is out of range");
      return lu_support::error_exit("KVSIM3M", "E-EQCOL permutation problem 1", termination::prog_err_id, errmes);
    }
    i32& s = seen[static_cast<std::size_t>(k)];
    if (s == 0) {
      s = i;
      continue;
    }
    vz_output::vz_to_out('t', 0, "K=", m_str::str_from_int(k), ", I=", m_str::str_from_int(i));
    vz_output::vz_to_out('t', 0, "CheckEqcolPerm(K)=", m_str::str_from_int(s));
    vz_output::vz_to_out('t', 0, "2 EQCOL values (I above and ", m_str::str_from_int(s), ") map onto ",
                         m_str::str_from_int(k));
    failed = true;
  }
  if (!failed) return;
  for (i32 k = 1; k <= n; ++k)
    if (seen[static_cast<std::size_t>(k)] == 0) vz_output::vz_to_out('t', 0, "Nothing maps onto ", m_str::str_from_int(k));
  lu_support::error_exit("KVSIM3M", "E-EQCOL is not a permutation", termination::prog_err_id, errmes);
}

}  // namespace

void kvsim3m(pivot_reuse& p, bool& modified, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3M");
  auto& debg = kvdebg::debg;
  using namespace pivot_reuse_arrays;
  const i32 t = dxinc1::totrow, l = p.lhsnzpivot, m = p.numbernewentries;
  modified = false;
  float t0 = 0.0F, t1 = 0.0F;
  vzcpu(t0, errmes);

  // The factor structure behind the stored pattern is kept when every new entry lies above the
  // blocks; it must fit the row-index array once moved up. Room is made, or the modification is
  // given up, before anything is changed.
  const bool dothis = debg(34) != 0 || p.modifypivotinfoallabove;
  if (dothis) {
    const i32 n2 = stored_row_count(p, errmes);
    if (kvmnz::mmnz < m + n2) {
      vz_output::vz_to_out('t', 0, "[Increasing size of EQROW to at least ", m_str::str_from_int(m + n2), ".]");
      bool notdone = false;
      kvmnz::kvsvramnz("KVSIM3M", "fr", false, m + n2, notdone, errmes);
      if (notdone || kvmnz::mmnz < m + n2) {
        vz_output::vz_to_out_1('t', 0, " [Not modifying the pivot information: the row-index array is too small.]");
        return;
      }
    }
  }
  modified = true;

  const std::size_t mm = static_cast<std::size_t>(std::max(m, 1));
  std::vector<float> newcoef(mm, 0.0F);
  std::vector<i32> newrow(mm, 0), newcol(mm, 0), newperm(mm, 0);
  for (i32 k = 1; k <= m; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    newcoef[q] = eqcoef(p.newskipeqcoef + k);
    newrow[q] = eqrow(p.newskipeqrow + k);
    newcol[q] = eqcol(p.newskipeqcol + k);
    newperm[q] = iww(t + 1 + newcol[q]);
  }
  const i32 es = m + l;
  p.eqcolskipforeqrow = es;
  const i32 mindim = 2 * (m + l);
  if (kvmnz::len_eqcol() < mindim) {
    eqcol.allocate({vz::fdim(mindim)}, 0);
    kvmnz::set_lengths();
    vz_output::vz_to_out('t', 0, " [Reallocated EQCOL to have size ", m_str::str_from_int(mindim), ".]");
  } else if (debg(48) != 0) {
    eqcol.fill(-120);
    vz_output::vz_to_out_1('t', 0, "[DEBG(48). Initialised all of EQCOL to -120.]");
  }
  for (i32 k = 1; k <= l; ++k) eqcol(es + k) = eqrow(k);
  i32 nblocks2 = 0, sizeeqrowread = 0;
  kvsim5a(p.pwkun, t, l, p.rcpu, p.pivath.view(), false, p.nkeep1, nblocks2, sizeeqrowread, errmes);
  if (nblocks2 != p.numdiagblocks) return lu_support::error_exit("KVSIM3M", "E-NumDiagBlocks2 problem", termination::prog_err_id, errmes);
  // The stored structure holds one place per entry of the pivot LHS at most; its areas are moved
  // within the room of the enlarged LHS.
  if (ikeep1(6 * t + 2) - 1 > l) {
    errmes = "E-The pivot information on the pivot work file is damaged";
    termination::error_stop("KVSIM3M", errmes.view(), termination::user_err_id);
    return;
  }
  if (debg(151) != 0)
    for (i32 i = 1; i <= t; ++i)
      if (eqrow(ikeep1(p.iptrd + i)) != i)
        vz_output::vz_to_out('t', 0, " ?? First entry of col ", m_str::str_from_int(i), " is in permuted row ",
                             m_str::str_from_int(eqrow(ikeep1(p.iptrd + i))));
  if (dothis && l < sizeeqrowread) move_up(eqrow, l + 1, sizeeqrowread, m);

  bool blockwise = true;
  if (debg(108) != 0 || debg(90) != 0) {
    kvsim3mi(p, newcoef, newrow, newcol, newperm, errmes);
    blockwise = debg(108) == 0;
  }
  if (blockwise) {
    auto& nnid = p.numnewindiagpermcol;
    auto& nnod = p.numnewoffdiagpermcol;
    // Prefix sums over the permuted columns and over the unpermuted ones.
    std::vector<i32> sid(static_cast<std::size_t>(t) + 2, 0), sod(static_cast<std::size_t>(t) + 2, 0),
        scol(static_cast<std::size_t>(t) + 2, 0);
    for (i32 j = 1; j <= t; ++j) {
      sid[static_cast<std::size_t>(j + 1)] = sid[static_cast<std::size_t>(j)] + at(nnid, j);
      sod[static_cast<std::size_t>(j + 1)] = sod[static_cast<std::size_t>(j)] + at(nnod, j);
      scol[static_cast<std::size_t>(j + 1)] = scol[static_cast<std::size_t>(j)] + at(p.numnewincol, j);
    }
    auto before_id = [&](i32 j) { return sid[static_cast<std::size_t>(j)]; };   // NNID(1 .. j-1)
    auto before_od = [&](i32 j) { return sod[static_cast<std::size_t>(j)]; };   // NNOD(1 .. j-1)
    auto before_col = [&](i32 c) { return scol[static_cast<std::size_t>(c)]; };  // NumNewInCol(1 .. c-1)
    for (i32 j = 1; j <= t; ++j) {
      const i32 c = ikeep1(t + j);
      at(p.eqcoladdindiag, c) = before_id(j);
      at(p.eqcoladdoffdiag, c) = p.numnewindiag + before_od(j);
    }
    const i32 boundary = ikeep1(p.iptrd + t + 1);
    for (i32 c = t; c >= 1; --c) {
      const i32 s = before_col(c);
      for (i32 q = colptr(c + 1) - 1; q >= colptr(c); --q) {
        eqcoef(q + s) = eqcoef(q);
        eqcol(es + q + s) = eqcol(es + q);
        eqcol(q + s) = eqcol(q) + (eqcol(q) < boundary ? at(p.eqcoladdindiag, c) : at(p.eqcoladdoffdiag, c));
      }
    }
    for (i32 c = 1; c <= t; ++c) colptr(c) += before_col(c);
    colptr(t + 1) += before_col(t) + at(p.numnewincol, t);
    for (i32 c = 1; c <= t; ++c) at(p.wherenewincol, c) = colptr(c + 1) - at(p.numnewincol, c);
    for (i32 j = 1; j <= t; ++j) {
      at(p.wherenewindiagcol, j) = ikeep1(p.iptrd + j + 1) + before_id(j);
      at(p.wherenewinoffdiagcol, j) = ikeep1(p.iptro + j + 1) + p.numnewindiag + before_od(j);
    }
    vz::ftext<20> pos;
    i32 number = 0, size = 0;
    for (i32 k = 1; k <= m; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      const i32 place = at(p.wherenewincol, newcol[q]);
      eqcol(es + place) = newrow[q];
      eqcoef(place) = newcoef[q];
      const i32 pcol = newperm[q];
      kvsim3pm2(ikeep1(newrow[q]), pcol, t, p.blockskipiww, pos, number, size, errmes);
      if (pos == "in")
        eqcol(place) = at(p.wherenewindiagcol, pcol)++;
      else if (pos == "above")
        eqcol(place) = at(p.wherenewinoffdiagcol, pcol)++;
      else
        return lu_support::error_exit("KVSIM3M", "E-Unexpected PosString (2): " + pos.str(), termination::prog_err_id, errmes);
      ++at(p.wherenewincol, newcol[q]);
    }
    for (i32 c = 1; c <= t; ++c) {
      if (at(p.wherenewincol, c) == colptr(c + 1)) continue;
      vz_output::vz_to_out('t', 0, "J=", m_str::str_from_int(c), ", WhereNewInCol(J)=",
                           m_str::str_from_int(at(p.wherenewincol, c)));
      vz_output::vz_to_out('t', 0, "COLPTR(J+1)=", m_str::str_from_int(colptr(c + 1)));
      return lu_support::error_exit("KVSIM3M", "E-WhereNewInCol problem", termination::prog_err_id, errmes);
    }
    // The stored structure: the off-diagonal area first (it lies higher and moves further).
    for (i32 j = t; j >= 1; --j)
      move_up(eqrow, ikeep1(p.iptro + j), ikeep1(p.iptro + j + 1) - 1, p.numnewindiag + before_od(j));
    for (i32 j = t; j >= 1; --j) move_up(eqrow, ikeep1(p.iptrd + j), ikeep1(p.iptrd + j + 1) - 1, before_id(j));
    ikeep1(p.iptro + 1) += p.numnewindiag;
    for (i32 j = 2; j <= t; ++j) {
      ikeep1(p.iptrd + j) += before_id(j);
      ikeep1(p.iptro + j) += p.numnewindiag + before_od(j);
    }
    ikeep1(p.iptrd + t + 1) += before_id(t + 1);
    ikeep1(p.iptro + t + 1) += p.numnewindiag + before_od(t + 1);
    for (i32 j = 1; j <= t; ++j) {
      at(p.wherenewindiagcol, j) = ikeep1(p.iptrd + j + 1) - at(nnid, j);
      at(p.wherenewinoffdiagcol, j) = ikeep1(p.iptro + j + 1) - at(nnod, j);
    }
    for (i32 k = 1; k <= m; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      const i32 prow = ikeep1(newrow[q]), pcol = newperm[q];
      kvsim3pm2(prow, pcol, t, p.blockskipiww, pos, number, size, errmes);
      if (pos == "in") {
        if (pcol < prow) {
          const i32 b = iww(p.blockskipiww + 2 * t + prow);
          if (ikeep1(p.mblock + 3 * b) < 0) {
            vz_output::vz_to_out('t', 0, "Block number ", m_str::str_from_int(b), " no longer triangular [2]");
            ikeep1(p.mblock + 3 * b) = ikeep1(p.mblock + 3 * b - 1);
            vz_output::vz_to_out('t', 0, " [Setting number rows in packed storage to ",
                                 m_str::str_from_int(ikeep1(p.mblock + 3 * b)), ".]");
            if (debg(169) == 0) return lu_support::error_exit("KVSIM3M", "E-Should not get here unless DEBG 169 is set", termination::prog_err_id, errmes);
          }
        } else if (pcol == prow && debg(152) != 0) {
          vz_output::vz_to_out('t', 0, "KNewEntry=", m_str::str_from_int(k), ", NewPermutedRow=",
                               m_str::str_from_int(prow));
          return lu_support::error_exit("KVSIM3M", "E-new entry on diagonal in permuted matrix [2]", termination::prog_err_id, errmes);
        }
        eqrow(at(p.wherenewindiagcol, pcol)++) = prow;
      } else if (pos == "above") {
        eqrow(at(p.wherenewinoffdiagcol, pcol)++) = prow;
      } else {
        return lu_support::error_exit("KVSIM3M", "E-Unexpected PosString (3): " + pos.str(), termination::prog_err_id, errmes);
      }
    }
    for (i32 j = 1; j <= t; ++j) {
      if (at(p.wherenewindiagcol, j) != ikeep1(p.iptrd + j + 1))
        return lu_support::error_exit("KVSIM3M", "E-WhereNewInDiagCol problem", termination::prog_err_id, errmes);
      if (at(p.wherenewinoffdiagcol, j) != ikeep1(p.iptro + j + 1))
        return lu_support::error_exit("KVSIM3M", "E-WhereNewInOffDiagCol problem", termination::prog_err_id, errmes);
    }
    p.lhsnzpivot = l + m;
  }
  if (debg(93) != 0) print_arrays(p.lhsnzpivot, errmes);
  if (debg(94) != 0 && 2 * p.lhsnzpivot <= kvmnz::mmnz2) check_permutation(p.lhsnzpivot, errmes);
  vzcpu(t1, errmes);
  if (debg(104) != 0)
    vz_output::vz_to_out('t', 0, "CPU for ModifyPivotInfo reordering for MA48B is ", m_str::str_from_re(t1 - t0, "F12.2"),
                         " seconds.");
}

void kvsim3mi(pivot_reuse& p, const std::vector<float>& newcoef, const std::vector<i32>& newrow,
              const std::vector<i32>& newcol, const std::vector<i32>& newpermutedcol, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3MI");
  auto& debg = kvdebg::debg;
  if (debg(108) == 0 && debg(90) == 0) return;
  using namespace pivot_reuse_arrays;
  const i32 t = dxinc1::totrow, es = p.eqcolskipforeqrow;
  const bool dry = debg(90) != 0;
  vz_output::vz_to_out('t', 0, "KVSIM3MI. LhsnzPivot=", m_str::str_from_int(p.lhsnzpivot));
  i32 lhspiv = p.lhsnzpivot;
  for (i32 k = 1; k <= p.numbernewentries; ++k) {
    const auto q = static_cast<std::size_t>(k - 1);
    ++lhspiv;
    const i32 row = newrow[q], col = newcol[q], pcol = newpermutedcol[q];
    const i32 prow = ikeep1(row);
    const i32 e = colptr(col + 1);
    if (!dry) {
      move_up(eqcol, es + e, es + lhspiv - 1, 1);
      eqcol(es + e) = row;
      for (i32 c = col + 1; c <= t + 1; ++c) ++colptr(c);
    }
    i32 place = 0;
    const bool above = pcol > iww(p.blockskipiww + t + prow);
    if (above) {
      if (!(prow < pcol)) return lu_support::error_exit("KVSIM3MI", "E-Expect entry above diag blocks", termination::prog_err_id, errmes);
      place = ikeep1(p.iptro + pcol + 1);
    } else {
      place = ikeep1(p.iptrd + pcol + 1);
    }
    if (pcol < prow) {
      const i32 b = iww(p.blockskipiww + 2 * t + prow);
      if (ikeep1(p.mblock + 3 * b) < 0) {
        ikeep1(p.mblock + 3 * b) = 0;
        vz_output::vz_to_out('t', 0, "Block number ", m_str::str_from_int(b), " no longer triangular [1]");
      }
    } else if (pcol == prow && debg(152) != 0) {
      vz_output::vz_to_out('t', 0, "KNewEntry=", m_str::str_from_int(k), ", NewPermutedRow=", m_str::str_from_int(prow));
      return lu_support::error_exit("KVSIM3MI", "E-new entry on diagonal in permuted matrix [1]", termination::prog_err_id, errmes);
    }
    if (dry) continue;
    const i32 c = lhspiv - 1;
    if (e <= c) move_up(eqcoef, e, c, 1);
    eqcoef(e) = newcoef[q];
    if (place <= c) move_up(eqrow, place, c, 1);
    eqrow(place) = prow;
    if (above) {
      for (i32 j = pcol + 1; j <= t + 1; ++j) ++ikeep1(p.iptro + j);
    } else {
      for (i32 j = pcol + 1; j <= t + 1; ++j) ++ikeep1(p.iptrd + j);
      for (i32 j = 1; j <= t + 1; ++j) ++ikeep1(p.iptro + j);
    }
    if (e <= c) move_up(eqcol, e, c, 1);
    for (i32 i = 1; i <= c + 1; ++i)
      if (eqcol(i) >= place) ++eqcol(i);
    eqcol(e) = place;
  }
  if (!dry) p.lhsnzpivot = lhspiv;
}
