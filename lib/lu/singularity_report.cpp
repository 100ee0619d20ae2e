#include "lu/singularity_report.hpp"

#include <new>
#include <string>

#include "core/errmes.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/zero_rows_columns.hpp"
#include "lu/lhs_assembly.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/storage_hooks.hpp"

namespace {

using i32 = std::int32_t;

using vz_output::say;
std::string num(i32 v) { return std::string(m_str::str_from_int(v).view()); }
void reference(const char* id, const char* old) {
  vz::errmes_t e;
  vzmanref::manreftt(id, old, e);
}
const char* const ref151 = "[See section 15.1 of VZD-3.]";
const char* const ref152 = "[See section 15.2 of VZD-3.]";

}  // namespace

namespace vz {

vz::ftext<128> lhs_column_text(i32 col) {
  vz::ftext<128> t;
  i32 len = 0;
  vz::errmes_t e;
  eqdvlh(col, vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(), t, len, e);
  return t;
}

vz::ftext<128> lhs_row_text(i32 row) {
  vz::ftext<128> t;
  i32 len = 0;
  vz::errmes_t e;
  vzeqn1(row, t, len, e);
  return t;
}

void report_structural_singularity(i32 n, i32 strank, std::span<const i32> rows, std::span<const i32> cols,
                                   std::vector<vz::ftext<128>>& stsngv, std::vector<vz::ftext<128>>& stsnge) {
  const i32 nprob = n - strank;
  vz_output::vz_to_out_2('t', 0, "\\\\n Structural rank is " + num(strank),
                         ". Hence rank deficiency is " + num(nprob) + ".");
  reference("vzd3.15.1", ref151);
  reference("vzd3.15.2", ref152);
  stsngv.clear();
  stsnge.clear();
  if (nprob <= 0) return;
  try {
    stsngv.resize(static_cast<std::size_t>(nprob));
    stsnge.resize(static_cast<std::size_t>(nprob));
  } catch (const std::bad_alloc&) {
    vz::errmes_t e = "E-Allocation would exceed memory limit";
    termination::error_stop("print_singularity_report", e.view(), termination::alloc_err_id);
    return;
  }
  const std::string intro = "If the equations were used to solve for the other\\\\n  " + num(strank) +
                            " endogenous variables, then it would not be possible\\\\n  ";
  if (nprob > 1) {
    say(" " + intro + " to solve for the following " + num(nprob) + " variables.");
    reference("vzd3.15.2", ref152);
  }
  for (i32 k = 1; k <= nprob; ++k) {
    vz::ftext<128>& v = stsngv[static_cast<std::size_t>(k - 1)];
    v = lhs_column_text(cols[static_cast<std::size_t>(k - 1)]);
    if (nprob > 1) {
      say("   " + std::string(v.trimmed()));
    } else {
      say("\\\\n " + intro + "to solve for variable \"" + std::string(v.trimmed()) + "\".\\\\n \\\\n");
      reference("vzd3.15.2", ref152);
    }
  }
  if (nprob > 1) say("\\\\n The following " + num(nprob) + " equations would not be used.");
  for (i32 k = 1; k <= nprob; ++k) {
    vz::ftext<128>& q = stsnge[static_cast<std::size_t>(k - 1)];
    q = lhs_row_text(rows[static_cast<std::size_t>(k - 1)]);
    if (nprob > 1) {
      say("  " + std::string(q.trimmed()));
    } else {
      say(" Equation \"" + std::string(q.trimmed()) + "\" would not be used.\\\\n");
    }
  }
  if (nprob > 1) say(" ");
}

}  // namespace vz

namespace kvsim_vz {

void print_singularity_report(i32 strank) {
  VZ_ROUTINE("PRINT_SINGULARITY_REPORT");
  const i32 n = dxinc1::totrow;
  const i32 nprob = std::max(n - strank, 0);
  std::vector<i32> rows(static_cast<std::size_t>(nprob)), cols(static_cast<std::size_t>(nprob));
  for (i32 k = 1; k <= nprob; ++k) {
    rows[static_cast<std::size_t>(k - 1)] = dxinc5::ikeep1(k);
    cols[static_cast<std::size_t>(k - 1)] = dxinc5::ikeep1(n + k);
  }
  std::vector<vz::ftext<128>> stsngv, stsnge;
  vz::report_structural_singularity(n, strank, rows, cols, stsngv, stsnge);
}

void print_identified_lindep(const vz::farray<i32>& lindepj, bool decomposetr) {
  VZ_ROUTINE("PRINT_IDENTIFIED_LINDEP");
  say("\\\\n A singluarity has been detected during analysis stage \\\\n");
  const char* what = decomposetr ? "equations" : "variables";
  say(std::string("\\\\n To help with debugging, one set of linear dependent ") + what + " has been identified");
  if (decomposetr) {
    say(" If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\\\n");
  } else {
    say(" If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\\\n");
  }
  say(std::string(" The set of linear dependent ") + what + " is:\\\\n");
  for (i32 k = 1; k <= static_cast<i32>(lindepj.size()); ++k) {
    const i32 j = lindepj(k);
    const vz::ftext<128> t = decomposetr ? vz::lhs_row_text(j) : vz::lhs_column_text(j);
    say("   " + std::string(t.trimmed()));
  }
}

}  // namespace kvsim_vz
