#include "lu/step_rhs.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "closure/newton_shock.hpp"
#include "closure/shock_partition.hpp"
#include "closure/shock_work_file.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "run/answers.hpp"
#include "run/list_writers.hpp"

namespace {

using i32 = std::int32_t;

bool is_word(std::string_view value, std::string_view word) { return vz::trim_right(value) == word; }

// Column c (1 ..) of plane k of an array of leading dimension ld and planes of ncol columns.
vz::fview<float> column_of(vz::fview<float> arr, i32 ld, i32 ncol, i32 k, i32 c, i32 n) {
  return vz::fview<float>(arr.data() + (static_cast<std::int64_t>(k - 1) * ncol + (c - 1)) * ld, {vz::fdim(n)});
}

std::span<const i32> span_of(vz::fview<const i32> v) {
  return std::span<const i32>(v.data(), static_cast<std::size_t>(std::max<std::int64_t>(v.size(), 0)));
}

}  // namespace

void kvstrh(i32 /*mmshk*/, vz::fview<const float> shock, i32 mmnrow, i32 totrow, i32 mmncol, i32 totcol, i32 mbncol,
            i32 mmsbt, i32 /*nsubto*/, i32 ksubto, vz::fview<const char> shenv, i32 /*dmstsl*/, i32 /*nmstsl*/,
            i32 kmstsl, i32 /*mmnz*/, vz::fview<const i32> eqrow, i32 /*mmnz1*/, vz::fview<const float> eqcoef,
            vz::fview<const i32> colptr, vz::fview<float> cumcol, vz::fview<float> mstsol) {
  auto t = kmstsl == 1 ? column_of(cumcol, mmnrow, mmsbt + 1, 1, ksubto, totrow)
                       : column_of(mstsol, mbncol, mmsbt + 1, kmstsl, ksubto, totrow);
  for (i32 i = 1; i <= totrow; ++i) t(i) = 0.0f;
  const char* env = shenv.data();
  auto code = [&](i32 j, i32 c) { return env[static_cast<std::int64_t>(c - 1) * mmncol + (j - 1)]; };
  i32 i = 0;
  for (i32 j = 1; j <= totcol; ++j) {
    if (code(j, 1) != 's') continue;
    ++i;
    if (code(j, ksubto) != 's') continue;
    const float sh = shock(i);
    for (i32 e = colptr(j); e < colptr(j + 1); ++e) t(eqrow(e)) = sh * eqcoef(e) + t(eqrow(e));
  }
}

void pzcirh(i32 nvar, i32 /*mmtvec*/, std::span<const i32> vectle, i32 nequat, std::span<const i32> shockc, i32 tshlis,
            i32 mmaxli, vz::fview<const i32> shockl, i32 /*mmaxsh*/, vz::fview<const float> shock, bool anytot,
            bool anyivc, bool shinic, std::span<const i32> iexcom, i32 tiexli, vz::fview<const i32> iexlis,
            i32 /*llicn*/, vz::fview<float> a, i32 /*llirn*/, vz::fview<const i32> irn, i32 /*dcolp*/,
            vz::fview<const i32> colptr, bool tconrh, i32 rhsuni, i32 mmrlr, i32 mmrli, i32 isup16, i32 mmtend,
            vz::fview<float> sbtcol, i32& nshuse, i32 /*mmaxle*/, vz::fview<i32> nshcol, vz::fview<i32> nindiv,
            i32& numrhs, vz::errmes_t& errmes) {
  numrhs = 0;
  nshuse = 0;
  i32 nshlis = 0, niexli = 0;
  if (anytot)
    for (i32 i = 1; i <= nequat; ++i) sbtcol(i) = 0.0f;
  const std::span<i32> shcol(nshcol.data(), static_cast<std::size_t>(nshcol.size()));
  const std::span<i32> indiv(nindiv.data(), static_cast<std::size_t>(nindiv.size()));
  i32 cbase = 0;
  for (i32 v = 1; v <= nvar; ++v) {
    const i32 len = vectle[static_cast<std::size_t>(v - 1)];
    const i32 nsh = shockc[static_cast<std::size_t>(v - 1)];
    // A variable without shocks takes none of the position index of the one before.
    if (nsh != 0) cntpos(len, nsh, mmaxli, tshlis, span_of(shockl), nshlis, shcol);
    const bool individual = anyivc && iexcom[static_cast<std::size_t>(v - 1)] > 0;
    if (individual) cntpos(len, iexcom[static_cast<std::size_t>(v - 1)], tiexli, tiexli, span_of(iexlis), niexli, indiv);
    for (i32 c = 1; c <= len; ++c) {
      const i32 first = colptr(cbase + c), last = colptr(cbase + c + 1) - 1;
      const i32 q = nsh != 0 ? nshcol(c) : 0;
      if (q > 0) {
        const float sh = shock(q + nshuse);
        for (i32 e = first; e <= last; ++e) {
          if (shinic) {
            a(e) = a(e) * sh;
            if (anytot) sbtcol(irn(e)) = sbtcol(irn(e)) + a(e);
          } else if (anytot) {
            sbtcol(irn(e)) = a(e) * sh + sbtcol(irn(e));
          }
        }
      }
      if (individual && nindiv(c) > 0) {
        const i32 head[2] = {v, c};
        const i32 ios = vz::io::write_record(rhsuni, head, sizeof(head));
        if (ios != 0) {
          errmes = "E-Error writing a right-hand-side column";
          termination::error_stop("PZCIRH", errmes.view(), termination::write_err_id, ios, rhsuni);
          return;
        }
        const i32 kk = last - first + 1;
        wr1r1(rhsuni, static_cast<i32>(a.size()), a.data(), first, kk, mmrlr, errmes);
        wr1i1(rhsuni, static_cast<i32>(irn.size()), irn.data(), first, kk, mmrli, errmes);
        if (isup16 != 0) {
          vz_output::vz_to_out('t', 0, " KVAR = ", m_str::str_from_int(v));
          vz_output::vz_to_out('t', 0, " J = ", m_str::str_from_int(c), ",   KK = ", m_str::str_from_int(kk));
          vztoar('t', 0, static_cast<i32>(a.size()), a.data(), first, kk, 1, errmes);
          vztoai('t', 0, static_cast<i32>(irn.size()), irn.data(), first, kk, 1, errmes);
        }
        ++numrhs;
      }
    }
    nshuse += nsh;
    cbase += len;
  }
  if (anytot && tconrh) {
    const i32 head[2] = {0, 0};
    const i32 ios = vz::io::write_record(rhsuni, head, sizeof(head));
    if (ios != 0) {
      errmes = "E-Error writing the total right-hand side";
      termination::error_stop("PZCIRH", errmes.view(), termination::write_err_id, ios, rhsuni);
      return;
    }
    wr1r1(rhsuni, mmtend, sbtcol.data(), 1, nequat, mmrlr, errmes);
  }
}

namespace {

// The cumulative column of calculation k from the shocks: by variables without subtotals, else
// one column per subtotal from the environment codes.
void make_columns(step_rhs_inputs& a, i32 k, std::vector<i32>& nshcol, std::vector<i32>& nindiv, vz::errmes_t& errmes) {
  if (a.nsubto < 1) {
    const i32 ld = k == 1 ? a.mmnrow : a.mbncol;
    auto target = k == 1 ? column_of(a.cumcol, ld, a.mmsbt + 1, 1, 1, a.totrow)
                         : column_of(a.mstsol, ld, a.mmsbt + 1, k, 1, a.totrow);
    i32 nshuse = 0, numrhs = 0;
    const auto work = [](std::vector<i32>& w) { return vz::fview<i32>(w.data(), {vz::fdim(static_cast<i32>(w.size()))}); };
    pzcirh(a.numcvc, a.numcvc, a.cvcncp, a.totrow, a.shcomp, a.tshlst, a.mmlist, a.shlst, a.mmshk,
           vz::fview<const float>(a.shock.data(), a.shock.shape()), true, false, false, {}, 0, {}, a.mmnz1,
           a.eqcoef, a.mmnz, vz::fview<const i32>(a.eqrow.data(), a.eqrow.shape()), a.mmncol + 1,
           vz::fview<const i32>(a.colptr.data(), a.colptr.shape()), false, 0, 0, 0, 0, ld, target, nshuse,
           a.mmcomp, work(nshcol), work(nindiv), numrhs, errmes);
    return;
  }
  for (i32 ksubto = 1; ksubto <= a.nsubto + 1; ++ksubto)
    kvstrh(a.mmshk, vz::fview<const float>(a.shock.data(), a.shock.shape()), a.mmnrow, a.totrow, a.mmncol, a.totcol,
           a.mbncol, a.mmsbt, a.nsubto, ksubto, a.shenv, a.dmstsl, a.nmstsl, k, a.mmnz,
           vz::fview<const i32>(a.eqrow.data(), a.eqrow.shape()), a.mmnz1,
           vz::fview<const float>(a.eqcoef.data(), a.eqcoef.shape()),
           vz::fview<const i32>(a.colptr.data(), a.colptr.shape()), a.cumcol, a.mstsol);
}

}  // namespace

void kvsim1(step_rhs_inputs& a, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM1");
  if (kvdebg::debg(135) != 0) {
    vz_output::vz_to_out_1('t', 0, "Calling KVSIM1. C/R to continue");
    vz::ftext<80> line;
    vzincs(line, errmes);
  }
  // The position index is read only over the components of a shocked variable, and the columns
  // are built without individual columns: the index needs the longest shocked variable's room, not
  // that of the longest variable, and the individual-column index none.
  i32 longest_shocked = 1;
  for (std::size_t v = 0; v < std::min({static_cast<std::size_t>(std::max(a.numcvc, 0)), a.cvcncp.size(), a.shcomp.size()}); ++v)
    if (a.shcomp[v] != 0) longest_shocked = std::max(longest_shocked, a.cvcncp[v]);
  std::vector<i32> nshcol, nindiv;
  try {
    nshcol.assign(static_cast<std::size_t>(std::min(std::max(a.mmcomp, 1), longest_shocked)), 0);
    nindiv.assign(1, 0);
  } catch (const std::bad_alloc&) {
    errmes = "E-Allocation of the shock position arrays failed";
    termination::error_stop("KVSIM1", errmes.view(), termination::alloc_err_id);
    return;
  }
  const std::string_view key = cplog1::cpdoac ? "SHCI" : "SHOC";
  const std::span<float> shocks(a.shock.data(), static_cast<std::size_t>(a.shock.size()));
  const bool usual = is_word(a.newtan, "u") || is_word(a.newtan, "c");
  auto partition = [&](i32 nstep, i32 kmstsl) {
    kvpshk(a.kstep, a.kstepa, nstep, a.ksint, a.nsint, a.numcvc, a.shcomp, a.cvctp, a.mmshk, a.tshock, shocks, a.nmstsl,
           a.mstsl, kmstsl, a.cvcnam, a.autacc, a.sidone, a.silen, errmes);
  };
  const bool first_pass = a.kstepa == 1 && a.kmstsl == 1;
  if (!a.lhrhdn || (a.rustp1 && first_pass)) {
    a.tshock = vz::read_shock_values(a.swkun, key, a.mmshk, shocks, errmes);
    if (usual) {
      partition(a.nstep, a.kmstsl);
      if (is_word(a.newtan, "c")) kvnwsh("add", a.numcvc, a.cvcnam, a.shcomp, a.mmshk, a.tshock, shocks, errmes);
    } else if (is_word(a.newtan, "n")) {
      kvnwsh("only", a.numcvc, a.cvcnam, a.shcomp, a.mmshk, a.tshock, shocks, errmes);
    }
    make_columns(a, 1, nshcol, nindiv, errmes);
  }
  if (first_pass && (!a.lhrhdn || a.rustp1)) {
    for (i32 k = 2; k <= std::min(a.nmstsl, 3); ++k) {
      vzrew(a.swkun, errmes);
      if (usual) {
        a.tshock = vz::read_shock_values(a.swkun, key, a.mmshk, shocks, errmes);
        partition(a.mstsl[static_cast<std::size_t>(k)], k);
        if (is_word(a.newtan, "c")) {
          errmes = "E-NEWTAN should not be c here";
          termination::error_stop("KVSIM1", errmes.view(), termination::prog_err_id);
          return;
        }
      }
      make_columns(a, k, nshcol, nindiv, errmes);
    }
  }
}
