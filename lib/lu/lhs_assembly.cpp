#include "lu/lhs_assembly.hpp"

#include <algorithm>
#include <string>

#include "core/consistency_checks.hpp"
#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_return_codes.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "run/list_writers.hpp"

namespace {

using i32 = std::int32_t;

template <class T>
T& at(std::span<T> s, i32 k) {  // 1-based
  return s[static_cast<std::size_t>(k - 1)];
}

using vz_output::say;

}  // namespace

void pzcolp(i32& nz, i32 lhsnz, i32 ncol, std::span<const i32> colptr, std::span<i32> icn) {
  nz = lhsnz;
  for (i32 k = 1; k <= ncol; ++k)
    for (i32 p = colptr[static_cast<std::size_t>(k - 1)]; p < colptr[static_cast<std::size_t>(k)]; ++p) at(icn, p) = k;
}

void pzflhm(std::string_view caller, const vz::equation_matrix::column_tables& cols,
            const vz::equation_matrix::set_tables& sets, const vz::equation_matrix::block_tables& blocks, i32 nequat,
            i32 torndl, std::span<float> a, std::span<i32> icn, std::span<i32> irn, std::span<i32> colptr, i32 isup17,
            i32 mmnzpr, i32 isup26, i32& nz, std::span<i32> nendco, i32 drowp, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZFLHM");
  const char* me = "PZFLHM";
  auto stop = [&](const std::string& text, i32 code) {
    errmes = text;
    termination::error_stop(me, errmes.view(), code);
  };
  const std::string_view c2 = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
  if (c2 != "pz" && c2 != "kv") stop("E-Unexpected CALLER", termination::prog_err_id);

  // The columns of the endogenous components, packed down in place.
  i32 lhsnz = 0, ncol = 0, ntemp = 0, norend = 0;
  for (i32 v = 1; v <= cols.nvar; ++v) {
    const i32 size = cols.ncomp[static_cast<std::size_t>(v - 1)];
    const i32 nendog = cols.endcmp[static_cast<std::size_t>(v - 1)];
    if (nendog != 0) {
      cntpos(size, nendog, cols.mmlist, torndl, cols.endlst, ntemp, nendco);
      for (i32 j = 1; j <= size; ++j) {
        if (at(nendco, j) == 0) continue;
        const i32 c = norend + j;
        const i32 start = at(colptr, c), end = at(colptr, c + 1);
        ++ncol;
        at(colptr, ncol) = lhsnz + 1;
        for (i32 k = start; k < end; ++k) {  // forwards, to a place at or before the source
          ++lhsnz;
          at(a, lhsnz) = at(a, k);
          at(irn, lhsnz) = at(irn, k);
        }
      }
    }
    norend += size;
  }
  at(colptr, ncol + 1) = lhsnz + 1;
  tstlei(ncol, drowp - 1, "E 3 250", errmes);
  if (ncol > drowp - 1) stop("E--TYPE: 3  POSITION: 250", termination::user_err_id);
  pzcolp(nz, lhsnz, ncol, colptr, icn);

  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(nequat, ncol, "lhs", nz, a, irn, icn, cols, sets, blocks, drowp, static_cast<i32>(colptr.size()), rowne,
         rowaez, colne, colaez, errmes);
  say("\\\\n  (Total number of endogenous variables is " + std::string(m_str::str_from_int(ncol).view()) + ".)");
  say("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " +
      std::string(m_str::str_from_int(nz).view()) + ".)");
  if (nz < mmnzpr && isup17 != 0) {
    say("\\\\n  Array A");
    vztoar('t', 0, static_cast<i32>(a.size()), a.data(), 1, nz, 1, errmes);
    say("\\\\n  Array IRN");
    vztoai('t', 0, static_cast<i32>(irn.size()), irn.data(), 1, nz, 1, errmes);
    say("\\\\n  Array ICN");
    vztoai('t', 0, static_cast<i32>(icn.size()), icn.data(), 1, nz, 1, errmes);
    say("\\\\n  Array COLPTR");
    vztoai('t', 0, static_cast<i32>(colptr.size()), colptr.data(), 1, ncol + 1, 1, errmes);
  }
  if (colne || rowne) {
    say("\\\\n  LHS matrix must be structurally singular, because ");
    say("   at least one row or column contains no entries.");
    say("  See above for detailed information about which row(s) and/or column(s).");
    kvsin1::lhsing = true;
    stop("E-One row or column of LHS matrix has no entries", termination::user_err_id);
  }
  if (ncol != nequat && isup26 == 0) {
    say(" **STOP since NENDOG is not equal to the number of equations.");
    say(" DO NOT do LU decomposition.");
    stop("E-NENDOG does not equal NEQUAT", termination::user_err_id);
  }
}

void kvolhs(i32 lhsnz, i32 totrow, vz::fview<i32> eqrow, vz::fview<i32> eqcol, vz::fview<i32> ikeep1,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOLHS");
  const i32 n = totrow;
  for (i32 k = 1; k <= lhsnz; ++k) {
    eqcol(k) = -1;
    eqrow(lhsnz + k) = eqrow(k);
  }
  for (i32 i = 1; i <= n; ++i) ikeep1(2 * n + ikeep1(i)) = i;
  for (i32 j = 1; j <= n; ++j) {
    auto give_back = [&](i32 first, i32 last) {
      for (i32 k = first; k < last; ++k) {
        eqcol(k) = ikeep1(n + j);
        eqrow(k) = ikeep1(2 * n + eqrow(lhsnz + k));
      }
    };
    give_back(ikeep1(4 * n + j), ikeep1(4 * n + j + 1));
    give_back(ikeep1(5 * n + 1 + j), ikeep1(5 * n + 2 + j));
  }
  for (i32 k = 1; k <= lhsnz; ++k) {
    if (eqcol(k) > 0) continue;
    vz_output::vz_to_out('t', 0, " (EQCOL(", m_str::str_from_int(k), ") is not positive.)");
    errmes = "E-EQCOL problem";
    termination::error_stop("KVOLHS", errmes.view(), termination::prog_err_id);
  }
}

