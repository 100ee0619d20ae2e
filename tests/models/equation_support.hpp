// What the tests and benchmarks of the programs' equation phases share, for either program: the
// equation phase of a pass as the main program runs it (the condensed layout, the flags of the pass,
// the row buffer, the nonzero arrays, the Auxiliary Statement file at its equations, then the
// program's equation sequencers), the nonzeros it collected, and the tables of the condensed
// system for an instance held in the program's arrays directly (no files).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vz_output.hpp"
#include "driver/model_program.hpp"
#include "headerarray/ha_general.hpp"
#include "instance_values.hpp"
#include "memory/condensed_layout.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/model_report.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "models/description_types.hpp"
#include "term_reference.hpp"

namespace vz::test {

// One collected nonzero of the pass (row and column of the whole system).
struct collected_entry {
  std::int32_t row = 0, column = 0;
  float value = 0.0F;
  bool operator<(const collected_entry& o) const { return row != o.row ? row < o.row : column < o.column; }
};

// The nonzeros collected in this pass, in the order of collection.
inline std::vector<collected_entry> collected() {
  std::vector<collected_entry> out;
  for (std::int32_t k = 1; k <= std::min(kvmnz::eqnz, kvmnz::minmmnz); ++k)
    out.push_back({kvmnz::eqrow(k), kvmnz::eqcol(k), kvmnz::eqcoef(k)});
  return out;
}

// The largest number of components of a condensed variable (at least 1).
inline std::int32_t widest_variable() {
  std::int32_t n = 1;
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v)
    if (kxkvcom1::vcstat(v) == "c") n = std::max(n, kxkvcom1::ncp(v));
  return n;
}

// Before the equation phase: every variable's submatrices wanted, zero entries not kept, the whole
// matrix collected (the closure not applied), the row buffer at the largest variable and the
// nonzero arrays with room for `room` entries, none collected yet.
inline void equation_phase_flags(std::int32_t room, vz::errmes_t& e) {
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v) kxkvcom1::smnd(v) = "y";
  dxinc1::kzc = false;
  dxinc1::fmrhsc = false;
  dxinc5b::allmco1(widest_variable(), e);
  kvmnz::allmnz(kvmnz::eqrow.allocated() ? "d" : "p", room, room, e);
  kvmnz::eqnz = 0;
}

// What the main program works out of the model tables after the preliminary pass for the
// equations: the variables' dimension tables (with the model report) and the condensed layout.
inline void condensed_layout(vz::errmes_t& e) {
  std::int32_t rows = 0, columns = 0, widest = 0;
  double r = 0.0, c = 0.0, w = 0.0;
  kvapr2("kv", true, dxinc1::pgdsim, rows, columns, widest, r, c, w, e);
  kvpreq(1 << 30, 1 << 30, e);
}

// The equation phase of a pass of a run set up through the main program: the condensed layout of
// the model tables, the flags (equation_phase_flags), the Auxiliary Statement file at its
// equations, the opening line and the program's equation sequencers, the row buffer shrunk again.
inline void equation_phase(const vz::model_program& p, vz::pass_arguments& pass, std::int32_t room, vz::errmes_t& e) {
  condensed_layout(e);
  equation_phase_flags(room, e);
  vz::ftext<4> tmp;
  posfil(kvun1::axsun, "BEQS", tmp, e);
  if (pass.doeq) vz_output::vz_to_out('t', 0, "\\\\n [Starting KVCSM2W submatrices]");
  for (const auto s : p.equations) s(pass, e);
  dxinc5b::allmco1(1, e);
}

// For an instance held in the program's arrays directly: the equation blocks and the condensed
// layout (rows before each block, columns before and components of each variable) of the model at
// the set sizes of v, and the submatrix report with every cell -1.
inline void condensed_tables(const vz::model_desc::model& m, const modelkit::instance_values& v, vz::errmes_t& e) {
  using namespace kxkvcom1;
  const auto l = modelkit::layout_of(m, v);
  alleq(static_cast<std::int32_t>(m.equations.size()), e);
  numeq = static_cast<std::int32_t>(m.equations.size());
  std::int32_t nceq = 0, ncvc = 0;
  for (const auto& q : m.equations) {
    rowbf(q.number) = static_cast<std::int32_t>(l.rows_before[static_cast<std::size_t>(q.number)]);
    neq(q.number) = static_cast<std::int32_t>(l.rows[static_cast<std::size_t>(q.number)]);
    if (q.status == vz::model_desc::eq_status::condensed) ++nceq;
  }
  for (const auto& var : m.variables) {
    colbf(var.number) = static_cast<std::int32_t>(l.columns_before[static_cast<std::size_t>(var.number)]);
    std::int64_t n = 1;
    for (const std::int32_t s : var.args) n *= v.sizes[static_cast<std::size_t>(s - 1)];
    ncp(var.number) = static_cast<std::int32_t>(n);
    if (var.status == vz::model_desc::var_status::condensed) ++ncvc;
  }
  numceq = nceq;
  ceqrinfo.allocate({vz::fdim(nceq), vz::fdim(ncvc)}, -1.0F);
  dxinc1::totrow = static_cast<std::int32_t>(l.total_rows);
  dxinc1::totcol = static_cast<std::int32_t>(l.total_columns);
}

}  // namespace vz::test
