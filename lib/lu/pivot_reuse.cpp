#include "lu/pivot_reuse.hpp"

#include <algorithm>
#include <string>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/clocks.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/zero_rows_columns.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/new_entry_position.hpp"
#include "lu/pivot_records.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/support_errors.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"

namespace {

using i32 = std::int32_t;

i32& at(std::vector<i32>& v, i32 k) { return v[static_cast<std::size_t>(k - 1)]; }

// The text of a name before its first "(", at most max characters.
std::string base_name(std::string_view text, std::size_t max) {
  const std::size_t p = text.find('(');
  return std::string(vz::trim_right(text.substr(0, std::min({p, text.size(), max}))));
}

// Column c of the left-hand side for every entry of the column starts colptr(1 .. totrow+1).
void columns_from_starts(i32 totrow) {
  for (i32 c = 1; c <= totrow; ++c)
    for (i32 q = dxinc5::colptr(c); q < dxinc5::colptr(c + 1); ++q) kvmnz::eqcol(q) = c;
}

// The variable and equation block of a new entry: their numbers among the condensed variables and
// the equation blocks, found by the names of the entry's column and row.
void name_new_entry(const pivot_reuse& p, i32 row, i32 col, float value, i32 k, i32& cvcno, i32& eqno,
                    vz::errmes_t& errmes) {
  const i32 lhscol = p.ludecomposetranspose ? row : col;
  const i32 eqrowno = p.ludecomposetranspose ? col : row;
  vz::ftext<160> vtext, etext;
  i32 lv = 0, le = 0;
  eqdvlh(lhscol, vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(), vtext, lv, errmes);
  vzeqn1(eqrowno, etext, le, errmes);
  bool found = false;
  gicfd(base_name(vtext.view(), 15), dxinc1::numcvc, dxinc1::cvcnam, 1, dxinc1::numcvc, found, cvcno, errmes);
  if (!found) return lu_support::error_exit("KVSIM3", "E-Unknown CVC variable", termination::prog_err_id, errmes);
  gicfd(base_name(etext.view(), 20), kxkvcom1::numeq, kxkvcom1::eqnam, 1, kxkvcom1::numeq, found, eqno, errmes);
  if (!found) return lu_support::error_exit("KVSIM3", "E-Unknown equation block", termination::prog_err_id, errmes);
  if (kvdebg::debg(147) != 0)
    vz_output::vz_to_out('t', 0, "[KVSIM3. \"New\" entry ", m_str::str_from_re(value), " in row ",
                         m_str::str_from_int(row), ", col ", m_str::str_from_int(col), " (unpermuted LHS).]\\\\n [Eq: ",
                         etext.trimmed(), ". Var: ", vtext.trimmed(), ".] [OrigEntryPos=",
                         m_str::str_from_re(static_cast<float>(k)), "]");
}

}  // namespace

void kvsim3cl(pivot_reuse& p, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3CL");
  auto& debg = kvdebg::debg;
  using namespace pivot_reuse_arrays;
  const i32 t = dxinc1::totrow;
  p.gotostring.clear();
  if (p.checknewpermutedpos) {
    if (!p.islastlhsentry)
      return lu_support::error_exit("KVSIM3CL", "E-Expect IsLastLHSEntry to be true", termination::prog_err_id, errmes);
    vz_output::vz_to_out('t', 0, "Are ", m_str::str_from_int(p.numnewabovediag),
                         " \"new\" entries above the diagonal blocks.");
    vz_output::vz_to_out('t', 0, "Are ", m_str::str_from_int(p.numnewindiag), " \"new\" entries in the diagonal blocks.");
    vz_output::vz_to_out('t', 0, "Are ", m_str::str_from_int(p.numnewbelowdiag),
                         " \"new\" entries below the diagonal blocks.");
    if (p.numnewindiag > 0 && debg(153) != 0) {
      i32 blocks = 0, total = 0;
      for (i32 b = 1; b <= p.numdiagblocks; ++b) {
        const i32 n = at(p.newfoundindiagblock, b);
        if (n <= 0) continue;
        const bool triangular = ikeep1(p.mblock + 3 * b) < 0;
        const i32 size = ikeep1(p.nblock + 3 * b);
        vz_output::vz_to_out('t', 0, "[Found ", m_str::str_from_int(n), " \"new\" entries in ",
                             triangular ? "originally triangular" : "non-triangular", " block number ",
                             m_str::str_from_int(b), " size ", m_str::str_from_re(static_cast<float>(size)), "]");
        if (!triangular) {
          ++blocks;
          total += size;
        }
      }
      vz_output::vz_to_out('t', 0, "Found \"new\" entries in ", m_str::str_from_int(blocks),
                           " non-triangluar blocks of total size ", m_str::str_from_int(total));
    }
  }
  bool keep_adding_branch = false;
  if (p.storednewentriesok) {
    keep_adding_branch = true;
    const bool may_not = !p.maymodifypivotinfo || p.nomodifyasblocknolongertriang ||
                         (p.numnewabovediag < 1 && p.numnewindiag < 1) || p.numnewbelowdiag != 0;
    if (!may_not) {
      if (p.modifypivotinfoonlyifallabove) {
        if (p.numnewindiag > 0) {
          vz_output::vz_to_out_1('t', 0,
                                 "\\\\n [Not reusing pivots since are \"new\" entries in\\\\n   the diagonal blocks.]");
          vzmanref::manreftt("vzd9.5.2", "[See section 5.2 of VZD-9.]", errmes);
        } else {
          p.modifypivotinfo = p.modifypivotinfoallabove = true;
        }
      } else {
        p.modifypivotinfo = true;
        p.modifypivotinfoallabove = p.numnewindiag == 0;
      }
      if (p.modifypivotinfo) {
        bool modified = false;
        kvsim3m(p, modified, errmes);
        if (modified) {
          p.gotostring = "6600";
          return;
        }
        // The modification could not be made: a fresh analysis follows.
        p.modifypivotinfo = p.modifypivotinfoallabove = false;
      }
    }
  }
  if (keep_adding_branch && p.keepadding) {
    columns_from_starts(t);
    for (i32 n = 1; n <= p.numbernewentries; ++n) {
      eqcoef(p.lhsnzpivot + n) = eqcoef(p.newskipeqcoef + n);
      eqcol(p.lhsnzpivot + n) = eqcol(p.newskipeqcol + n);
      eqrow(p.lhsnzpivot + n) = eqrow(p.newskipeqrow + n);
    }
    p.lhsnz = p.lhsnzpivot + p.numbernewentries;
    mc20a(t, p.lhsnz, eqcoef.view(), eqrow.view(), colptr.view(), eqcol.view(), 0);
    colptr(t + 1) = p.lhsnz + 1;
    columns_from_starts(t);
    if (p.rupivaddsubmatfornewentry)
      kvsim3sm(pivot_reuse::maxnewsubmat, p.numnewsubmat, p.newsubmatcvcno, p.newsubmateqno, p.ludecomposetranspose,
               p.lhsnz, p.maxposuse, p.maxposuse, p.maxposuse, p.storedsubmatentriesok, errmes);
  } else {
    if (p.checkallnewpos && !p.islastlhsentry)
      return lu_support::error_exit("KVSIM3CL", "E-Should not get here", termination::prog_err_id, errmes);
    p.lhsnz = p.lhsnzorig;
    for (i32 i = 1; i <= p.lhsnzorig; ++i) {
      eqcoef(i) = eqcoef(p.copyskippos + i);
      eqrow(i) = eqrow(p.copyskippos + i);
      eqcol(i) = eqcol(p.copyskippos + i);
    }
    for (i32 c = 1; c <= t + 1; ++c) colptr(c) = dxinc5::iww(c);
  }
  vz_output::vz_to_out_1('t', 0, p.lhsnzpivot < p.lhsnzorig ? "(Unable to reuse pivots - more LHS entries this time)"
                                                            : "(Unable to reuse pivots - one entry in new position)");
  p.gotostring = "6499";
}

void kvsim3(pivot_reuse& p, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3");
  auto& debg = kvdebg::debg;
  using namespace pivot_reuse_arrays;
  const i32 t = dxinc1::totrow;

  // A. Settings.
  p.modifypivotinfo = p.modifypivotinfoallabove = false;
  p.lhsnzorigset = false;
  p.ikeep1read = false;
  p.maxposuse = kvmnz::mmnz48;
  const std::string_view answer = vz::trim_right(p.modifypivotinfocmffile);
  p.maymodifypivotinfo = answer != "no";
  p.modifypivotinfoonlyifallabove = answer == "above" || kvmemwf::nzshm || kv48or::use48orig;
  if (debg(47) != 0 && p.maymodifypivotinfo)
    vz_output::vz_to_out('t', 0, " [Release 10 reuse of pivots idea - call MA48B if all\\\\n  \"new\" entries are ",
                         p.modifypivotinfoonlyifallabove ? "above (but not IN)" : "in or above",
                         " diagonal of \\\\n   permuted matrix - now in force.]");
  p.checknewpermutedpos = p.maymodifypivotinfo;
  p.checkallnewpos = p.keepadding;
  if (debg(147) != 0) {
    p.checknewpermutedpos = p.checkallnewpos = true;
    if (debg(98) != 0) p.checkallnewpos = false;
  }
  float t0 = 0.0F, t1 = 0.0F;
  vzcpu(t0, errmes);
  p.nd48a = true;

  // B. Whether a reuse is attempted.
  const bool no_attempt = !p.rupiv || !p.canupv || p.pvfail ||
                          (p.kstepa == 1 && (!p.keepadding || p.ksinta == 1 || cplog1::cpdoap || cplog1::cpdoac)) ||
                          (p.kstepa != 1 && p.usedlu && p.ksint == 1 && p.kstepa == 2);
  const bool enlarging = !no_attempt && p.kstepa == 1 && debg(120) == 0;
  if (enlarging) {
    p.maymodifypivotinfo = false;
    if (debg(147) == 0) p.checknewpermutedpos = false;
  }
  bool attempted = false;
  if (!no_attempt) {
    attempted = true;
    // C. Preparation.
    const auto per_col = static_cast<std::size_t>(std::max(t, 1));
    std::vector<i32> lastcolumnfound(per_col, 0), lastcolumnaddress(per_col, 0);
    for (auto* v : {&p.numnewincol, &p.numnewindiagpermcol, &p.numnewoffdiagpermcol, &p.wherenewincol,
                    &p.wherenewindiagcol, &p.wherenewinoffdiagcol, &p.eqcoladdindiag, &p.eqcoladdoffdiag})
      v->assign(per_col, 0);
    const bool checks = p.checkallnewpos || p.checknewpermutedpos;
    p.copyskippos = p.lhsnzpivot;
    if (checks) {
      p.storednewentriesok = p.keepadding || p.maymodifypivotinfo;
      p.numnewsubmat = p.numbernewentries = 0;
      p.newskipeqcoef = p.newskipeqrow = p.newskipeqcol = p.lhsnzpivot + p.lhsnz;
    } else {
      p.storednewentriesok = false;
    }
    p.newsubmatcvcno.assign(pivot_reuse::maxnewsubmat, 0);
    p.newsubmateqno.assign(pivot_reuse::maxnewsubmat, 0);
    p.rupivaddsubmatfornewentry = debg(149) != 0 && p.keepadding;
    if (p.rupivaddsubmatfornewentry && debg(47) != 0)
      vz_output::vz_to_out_1('t', 0, " [Release 10 reuse of pivots idea - add whole\\\\n    submatrix when get \"new\" entry - now in force.]");
    bool go_on = true;
    if (p.lhsnz > p.lhsnzpivot && !checks) {
      vz_output::vz_to_out_1('t', 0, "(Unable to reuse pivots - more LHS entries this time)");
      go_on = false;
    }
    if (go_on) {
      kvsim3pr(p, errmes);
      if (p.gotostring == "6499") {
        go_on = false;
      } else if (!p.gotostring.blank()) {
        return lu_support::error_exit("KVSIM3", "E-Unexpected KVSIM3PR gotoString: " + p.gotostring.str(),
                          termination::prog_err_id, errmes);
      }
    }
    if (go_on) {
      if (checks) p.newfoundindiagblock.assign(static_cast<std::size_t>(std::max(p.numdiagblocks, 1)), 0);
      p.numnewabovediag = p.numnewindiag = p.numnewbelowdiag = 0;
      p.nomodifyasblocknolongertriang = false;
      const bool permuted_order = p.maymodifypivotinfo || debg(92) != 0;
      i32 counter = 0;
      bool decide = false;  // E reached
      vz::ftext<20> pos;
      for (i32 step = 1; step <= t && !decide; ++step) {
        const i32 currentcol = permuted_order ? ikeep1(t + step) : step;
        const i32 currentpermutedcol = permuted_order ? step : iww(t + 1 + step);
        for (i32 i = colptr(currentcol); i < colptr(currentcol + 1); ++i) {
          at(lastcolumnaddress, eqrow(i)) = i;
          at(lastcolumnfound, eqrow(i)) = currentcol;
        }
        for (i32 k = iww(currentcol); k < iww(currentcol + 1) && !decide; ++k) {
          const i32 q = p.copyskippos + k;
          ++counter;
          p.islastlhsentry = counter == p.lhsnzorig;
          const i32 col = eqcol(q), row = eqrow(q);
          const float value = eqcoef(q);
          if (col != currentcol) {
            vz_output::vz_to_out('t', 0, " COL=", m_str::str_from_int(col), ", CurrentCol=",
                                 m_str::str_from_int(currentcol));
            return lu_support::error_exit("KVSIM3", "E-COL/CurrentCol problem", termination::prog_err_id, errmes);
          }
          if (at(lastcolumnfound, row) == currentcol) {
            eqcoef(at(lastcolumnaddress, row)) = value;
            if (checks && p.islastlhsentry && !p.localcanreusepivots) decide = true;
            continue;
          }
          p.localcanreusepivots = false;
          // A new entry.
          i32 cvcno = 0, eqno = 0;
          name_new_entry(p, row, col, value, k, cvcno, eqno, errmes);
          if (p.checknewpermutedpos) {
            kvsim3pm1(row, currentpermutedcol, t, p.blockskipiww, pos, p.numnewabovediag, p.numnewindiag,
                      p.numnewbelowdiag, p.numnewincol, p.numnewindiagpermcol, p.numnewoffdiagpermcol, p.numdiagblocks,
                      p.newfoundindiagblock, errmes);
            if (vz::is_error(errmes)) return termination::error_stop("KVSIM3", errmes.view(), termination::user_err_id);
            const bool in = pos == "in";
            if (pos == "below" || (in && p.modifypivotinfoonlyifallabove)) {
              p.checknewpermutedpos = false;
              if (!p.checkallnewpos) {
                p.storednewentriesok = false;
                decide = true;
                continue;
              }
            } else if (in) {
              if (ikeep1(row) > currentpermutedcol) {
                const i32 b = iww(p.blockskipiww + 2 * t + ikeep1(row));
                if (ikeep1(p.mblock + 3 * b) < 0 && debg(169) == 0) {
                  p.checknewpermutedpos = false;
                  p.nomodifyasblocknolongertriang = true;
                  vz_output::vz_to_out('t', 0,
                                       "\\\\n [Not reusing pivots since otherwise triangular diagonal\\\\n  block number ",
                                       m_str::str_from_int(b), " would be no longer triangular.]");
                  vzmanref::manreftt("vzd9.5.4", "[See section 5.4 of VZD-9.]", errmes);
                  if (!p.checkallnewpos && !p.checknewpermutedpos) {
                    p.storednewentriesok = false;
                    decide = true;
                    continue;
                  }
                }
              }
            } else if (pos == "above") {
              if (!p.checkallnewpos && !p.checknewpermutedpos) {
                p.storednewentriesok = false;
                decide = true;
                continue;
              }
            } else {
              return lu_support::error_exit("KVSIM3", "E-Unexpected PosString (1): " + pos.str(), termination::prog_err_id, errmes);
            }
          } else if (!p.checkallnewpos) {
            decide = true;
            continue;
          }
          if (p.rupivaddsubmatfornewentry) {
            bool known = false;
            for (i32 s = 1; s <= p.numnewsubmat && !known; ++s)
              known = at(p.newsubmatcvcno, s) == cvcno && at(p.newsubmateqno, s) == eqno;
            if (!known) {
              if (p.numnewsubmat >= pivot_reuse::maxnewsubmat)
                return lu_support::error_exit("KVSIM3", "E-MaxNewSubmat is too small", termination::prog_err_id, errmes);
              ++p.numnewsubmat;
              at(p.newsubmatcvcno, p.numnewsubmat) = cvcno;
              at(p.newsubmateqno, p.numnewsubmat) = eqno;
            }
          }
          if (debg(147) != 0)
            vz_output::vz_to_out('t', 0, "Increasing NumberNewEntries to ", m_str::str_from_int(p.numbernewentries + 1));
          ++p.numbernewentries;
          const i32 n = p.numbernewentries;
          const i32 pos_coef = p.newskipeqcoef + n;
          if (pos_coef > kvmnz::len_eqcoef() || p.newskipeqcol + n > kvmnz::len_eqcol() ||
              p.newskipeqrow + n > kvmnz::len_eqrow()) {
            --p.numbernewentries;
            p.storednewentriesok = false;
            if (debg(147) != 0)
              vz_output::vz_to_out('t', 0, "SingleEntry. Setting StoredNewEntriesOk false. ThisEqCoefPos=",
                                   m_str::str_from_int(pos_coef), ", MaxEqCoefPosUse=", m_str::str_from_int(p.maxposuse),
                                   ".");
          } else {
            eqcoef(p.newskipeqcoef + n) = value;
            eqcol(p.newskipeqcol + n) = col;
            eqrow(p.newskipeqrow + n) = row;
            if (debg(147) != 0)
              vz_output::vz_to_out('t', 0, "[Added single entry ", m_str::str_from_re(value), ", row=",
                                   m_str::str_from_int(row), ", col=", m_str::str_from_int(col), ".]");
          }
          if (p.islastlhsentry) decide = true;
        }
      }
      bool reuse = !decide;
      if (decide) {
        // E. Decision.
        kvsim3cl(p, errmes);
        if (p.gotostring == "6600")
          reuse = true;
        else if (!(p.gotostring == "6499"))
          return lu_support::error_exit("KVSIM3", "E-Unexpected KVSIM3CL gotoString: " + p.gotostring.str(),
                            termination::prog_err_id, errmes);
      }
      if (reuse) {
        // G. Reuse.
        p.lhsnz = p.lhsnzpivot;
        p.nd48a = false;
        if (enlarging) columns_from_starts(t);
      }
    }
  }

  // H. Epilogue.
  if (p.lhsnzorigset && p.lhsnzorig < p.lhsnz) {
    if (p.nd48a || p.modifypivotinfo)
      vz_output::vz_to_out('t', 0, " (Increased number of entries on left hand side\\\\n    from ",
                           m_str::str_from_int(p.lhsnzorig), " to ", m_str::str_from_int(p.lhsnz),
                           p.nd48a ? " to assist in reusing pivots.)" : " as part of modifying pivots for reuse.)");
  }
  if (enlarging) p.nd48a = true;
  const i32 minvalhere = 2 * p.lhsnz + (kvmemwf::nzshm ? 0 : t);
  if (kvmnz::minmmnz < minvalhere) {
    vz_output::vz_to_out('t', 0, "\\\\n [Need to increase MinMMNZ to at least ", m_str::str_from_int(minvalhere),
                         " (KVSIM3).]");
    bool notdone = false;
    kvmnz::kvsvramnz("KVSIM3", "3", !kvmemwf::nzshm, minvalhere, notdone, errmes);
  }
  if (p.rupiv && (p.nd48a || p.modifypivotinfo)) {
    vz::ftext<4> temp;
    const bool first = p.kstepa == 1 && p.kmstsl == 1;
    p.lhsath = first ? "LH1 " : "LH2 ";
    vzrew(p.pwkun, errmes);
    if (first && p.ksint == 1)
      pivot_records::write_name(p.pwkun, "KVSIM3", p.lhsath.view(), errmes);
    else
      posfil(p.pwkun, p.lhsath.view(), temp, errmes);
    if (p.modifypivotinfo)
      wr1i1b(p.pwkun, kvmnz::len_eqcol(), eqcol.data(), p.eqcolskipforeqrow + 1, p.lhsnz, p.mmi, "    ", errmes);
    else
      wr1i1b(p.pwkun, kvmnz::len_eqrow(), eqrow.data(), 1, p.lhsnz, p.mmi, "    ", errmes);
    wr1i1b(p.pwkun, static_cast<i32>(colptr.size()), colptr.data(), 1, t, p.mmi, "    ", errmes);
    pivot_records::write_name(p.pwkun, "KVSIM3", first ? "PIV1" : "PIV2", errmes);
    if (first)
      p.lhsnz1 = p.lhsnz;
    else
      kvpiv2lh2::piv2lh2valid = false;
    p.lhsnzpivot = p.lhsnz;
  }
  if (attempted && debg(180) != 0) p.use48ajob2 = true;
  vzcpu(t1, errmes);
  if (debg(3) != 0)
    vz_output::vz_to_out('t', 0, "\\\\n  Total CPU time for ",
                         p.nd48a ? "checking if could reuse pivots" : "reordering LHS for MA48B", " is ",
                         m_str::str_from_re(t1 - t0, "F12.2"), " seconds.");
}
