// The model program of the kit's tiny model, for the tests of the main program's loops: its
// generated code written by hand in the form the real programs' takes (a reads-and-formulas
// sequencer, an equations sequencer whose rows go through the nonzero collector, an update
// sequencer), its arrays and its description of itself. Not installed.
//
// The model (tools/modelkit/tiny/model_description.hpp), in levels: VALUE(c,r) is exogenous,
// TOTAL(r) = SUM(c, VALUE(c,r)), and p_PRICE(c,r) = ELAS * p_VALUE(c,r) is the linearised form of
// PRICE(c,r) = VALUE(c,r)^ELAS. So a shock of s(c,r) percent to VALUE has the exact answers
//   p_TOTAL(r)   = 100 * (SUM(c, VALUE(c,r) * (1 + s(c,r)/100)) / TOTAL(r) - 1),
//   p_PRICE(c,r) = 100 * ((1 + s(c,r)/100)^ELAS - 1),
// and the updated VALUE(c,r) = VALUE(c,r) * (1 + s(c,r)/100).
#include "tests/tiny_program/tiny_program.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "formulas/data_actions.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/nonzero_collection.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "sets/set_builder.hpp"
#include "sets/subset_statements.hpp"
#include "simulation/update_step.hpp"
#include "tiny/model_description.hpp"

namespace tiny_program {

using arrays = vz::storage::program_storage<tiny_model::description>;

arrays& storage() {
  static arrays the_arrays;
  return the_arrays;
}

void register_storage() { vz::storage::register_model_storage(&storage()); }

namespace {

// The statement's group is carried out in this pass.
bool doig(std::int32_t ig) { return kxkvcom1::doig(ig) != "n"; }

std::int32_t set_size(std::int32_t st) { return kxkvcom1::ssz(st); }

// ---- Reads and formulas (m00001) ----

// FORMULA (all,r,REG) TOTAL(r) = SUM(c,COM, VALUE(c,r));
void s00012() {
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  for (std::int32_t r = 1; r <= set_size(1); ++r) {
    double sum = 0.0;
    for (std::int32_t c = 1; c <= set_size(2); ++c) sum += value(c, r);
    total(r) = static_cast<float>(sum);
  }
}

// LOOP (all,r,REG) FORMULA (all,c,COM) SHARE(c,r) = VALUE(c,r) / TOTAL(r); ENDLOOP;
void s00014(vz::errmes_t& errmes) {
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const auto share = storage().c<3>();
  for (std::int32_t r = 1; r <= set_size(1); ++r)
    for (std::int32_t c = 1; c <= set_size(2); ++c) {
      if (total(r) == 0.0F) {
        errmes = "E-Division by zero in formula for SHARE";
        return;
      }
      share(c, r) = value(c, r) / total(r);
    }
}

void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  kvst("kv", 2, pass.sertab, errmes);
  kvst("kv", 3, pass.sertab, errmes);
  kvst("kv", 4, pass.sertab, errmes);
  kvniss(5, errmes);
  kvdorwd(10, errmes);
  kvdorwd(11, errmes);
  if (dxinc1::prelim) return;
  if (doig(12)) s00012();
  if (doig(14)) s00014(errmes);
  pass.range_check_done = true;
}

// ---- Equations (m00013) ----

// One row of a block: the entries of one variable, through the nonzero collector.
struct row_sink {
  vz::pass_arguments& pass;
  vz::errmes_t& errmes;
  std::int32_t rhsnz = 0, smnz = 0, strhnz = 0;
  void put(std::int32_t block, std::int32_t row, std::int32_t variable, std::span<const float> ent,
           std::span<const std::int32_t> icn) {
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    kvanz2(nz, nz, row, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, kxkvcom1::rowbf(block),
           kxkvcom1::colbf(variable), kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, pass.kstep, rhsnz,
           kvun1::ewkun, false, strhnz, false, errmes);
  }
};

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const float elas = *storage().c<4>().data();
  const std::int32_t nreg = set_size(1), ncom = set_size(2);
  row_sink sink{pass, errmes};
  // E_TOTAL (all,r,REG): TOTAL(r)*p_TOTAL(r) - SUM(c,COM, VALUE(c,r)*p_VALUE(c,r)) = 0.
  for (std::int32_t r = 1; r <= nreg; ++r) {
    const std::array<float, 1> t{total(r)};
    const std::array<std::int32_t, 1> tc{r};
    if (kxkvcom1::vcstat(2) == "c") sink.put(1, r, 2, t, tc);
    std::vector<float> v;
    std::vector<std::int32_t> vc;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      v.push_back(-value(c, r));
      vc.push_back(c + (r - 1) * ncom);
    }
    sink.put(1, r, 1, v, vc);
  }
  // E_PRICE (all,c,COM)(all,r,REG): 1.0*p_PRICE(c,r) - ELAS*p_VALUE(c,r) = 0; loops from the last
  // index to the first.
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const std::int32_t row = c + (r - 1) * ncom;
      const std::array<float, 1> one{1.0F}, minus_elas{-elas};
      const std::array<std::int32_t, 1> at{row};
      sink.put(2, row, 3, one, at);
      sink.put(2, row, 1, minus_elas, at);
    }
}

// ---- Updates (m00025) ----

// The automatic levels update of VALUE by p_VALUE: the change VALUE * p_VALUE / 100, replaced by
// the new value under the method's rule.
void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const auto value = storage().c<1>();
  const auto change = storage().u<1>();
  const auto pvalue = storage().v<1>();
  const std::int32_t nreg = set_size(1), ncom = set_size(2);
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) change(c, r) = value(c, r) * pvalue(c, r) / 100.0F;
  kvuda2(pass.dwkun, kxkvcom1::dwkpos(1), pass.kstep, pass.nstep, dxinc1::method.trimmed(),
         static_cast<std::int64_t>(nreg) * ncom, &value(1, 1), &change(1, 1), true, "p", errmes);
}

constexpr vz::sequencer reads[] = {&m00001};
constexpr vz::sequencer eqs[] = {&m00013};
constexpr vz::sequencer upds[] = {&m00025};

}  // namespace

const vz::model_program description{
    .name = tiny_model::id.program,
    .banner = tiny_model::id.banner,
    .stamp = tiny_model::id.stamp,
    .kavro_vzdir = vz::installation_directory,
    .label_last_subinterval = "(KVDXBS1)",
    .label_end = "(KVDXEND1)",
    .reads_and_formulas = reads,
    .condensation_formulas = {},
    .equations = eqs,
    .backsolves = {},
    .updates = upds,
    .register_storage = &register_storage,
};

}  // namespace tiny_program
