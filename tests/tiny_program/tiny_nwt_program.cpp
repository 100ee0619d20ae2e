// The model program of the kit's levels model with Newton's method (tools/modelkit/tiny_nwt), for
// the tests of simulations with Newton corrections: the tiny model's code with TOTAL and PRICE
// read and updated as levels data, and in each equation the term in $del_Newton whose coefficient
// is the equation's levels error at the current data. Its generated code is written by hand in the
// form the real programs' takes. Not installed.
#include "tests/tiny_program/tiny_nwt_program.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "command/option_settings.hpp"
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
#include "tiny_nwt/model_description.hpp"

namespace tiny_nwt_program {

using arrays = vz::storage::program_storage<tiny_nwt_model::description>;

arrays& storage() {
  static arrays the_arrays;
  return the_arrays;
}

namespace {

void register_storage() { vz::storage::register_model_storage(&storage()); }

bool doig(std::int32_t ig) { return kxkvcom1::doig(ig) != "n"; }
std::int32_t set_size(std::int32_t st) { return kxkvcom1::ssz(st); }

// The variable numbers.
constexpr std::int32_t p_value = 1, p_total = 2, p_price = 3, del_newton = 4;

void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  kvst("kv", 2, pass.sertab, errmes);
  kvst("kv", 3, pass.sertab, errmes);
  kvst("kv", 4, pass.sertab, errmes);
  kvniss(5, errmes);
  for (std::int32_t ig = 11; ig <= 14; ++ig) kvdorwd(ig, errmes);
  if (dxinc1::prelim) return;
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const auto share = storage().c<3>();
  // LOOP (all,r,REG) FORMULA (all,c,COM) SHARE(c,r) = VALUE(c,r) / TOTAL(r); ENDLOOP;
  if (doig(16))
    for (std::int32_t r = 1; r <= set_size(1); ++r)
      for (std::int32_t c = 1; c <= set_size(2); ++c) {
        if (total(r) == 0.0F) {
          errmes = "E-Division by zero in formula for SHARE";
          return;
        }
        share(c, r) = value(c, r) / total(r);
      }
  pass.range_check_done = true;
}

struct row_sink {
  vz::pass_arguments& pass;
  vz::errmes_t& errmes;
  std::int32_t rhsnz = 0, smnz = 0, strhnz = 0;
  // newton: the entry is the row's term in $del_Newton, taken as its Newton error when the pass
  // works the errors out.
  void put(std::int32_t block, std::int32_t row, std::int32_t variable, float entry, std::int32_t component,
           bool newton = false) {
    const std::array<float, 1> ent{entry};
    const std::array<std::int32_t, 1> icn{component};
    std::int32_t nz = 1;
    kvanz2(nz, nz, row, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, kxkvcom1::rowbf(block),
           kxkvcom1::colbf(variable), kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, pass.kstep, rhsnz,
           kvun1::ewkun, false, strhnz, newton && delnewtl::calcnewterr, errmes);
  }
};

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const float elas = *storage().c<4>().data();
  const auto price = storage().c<5>();
  const std::int32_t nreg = set_size(1), ncom = set_size(2);
  row_sink sink{pass, errmes};
  // E_TOTAL (all,r,REG): TOTAL(r)*p_TOTAL(r) - SUM(c,COM, VALUE(c,r)*p_VALUE(c,r))
  //   + 100*(TOTAL(r) - SUM(c,COM, VALUE(c,r)))*$del_Newton = 0.
  for (std::int32_t r = 1; r <= nreg; ++r) {
    sink.put(1, r, p_total, total(r), r);
    double sum = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      sink.put(1, r, p_value, -value(c, r), c + (r - 1) * ncom);
      sum += value(c, r);
    }
    sink.put(1, r, del_newton, static_cast<float>(100.0 * (total(r) - sum)), 1, true);
  }
  // E_PRICE (all,c,COM)(all,r,REG): 1.0*p_PRICE(c,r) - ELAS*p_VALUE(c,r)
  //   + 100*(LOGE(PRICE(c,r)) - ELAS*LOGE(VALUE(c,r)))*$del_Newton = 0.
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const std::int32_t k = c + (r - 1) * ncom;
      sink.put(2, k, p_price, 1.0F, k);
      sink.put(2, k, p_value, -elas, k);
      if (price(c, r) <= 0.0F || value(c, r) <= 0.0F) {
        errmes = "E-LOGE of a value not positive in equation E_PRICE";
        return;
      }
      const double error = 100.0 * (std::log(double{price(c, r)}) - double{elas} * std::log(double{value(c, r)}));
      sink.put(2, k, del_newton, static_cast<float>(error), 1, true);
    }
}

// The automatic levels updates of VALUE, TOTAL and PRICE by their percentage changes.
template <std::int32_t coefficient, std::int32_t variable>
void levels_update(vz::pass_arguments& pass, std::int64_t n, vz::errmes_t& errmes) {
  float* levels = storage().c<coefficient>().data();
  float* change = storage().u<coefficient>().data();
  const float* percent = storage().v<variable>().data();
  for (std::int64_t i = 0; i < n; ++i) change[i] = levels[i] * percent[i] / 100.0F;
  kvuda2(pass.dwkun, kxkvcom1::dwkpos(coefficient), pass.kstep, pass.nstep, dxinc1::method.trimmed(), n, levels,
         change, true, "p", errmes);
}

void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const std::int64_t nreg = set_size(1), ncom = set_size(2);
  levels_update<1, p_value>(pass, nreg * ncom, errmes);
  levels_update<2, p_total>(pass, nreg, errmes);
  levels_update<5, p_price>(pass, nreg * ncom, errmes);
}

constexpr vz::sequencer reads[] = {&m00001};
constexpr vz::sequencer eqs[] = {&m00013};
constexpr vz::sequencer upds[] = {&m00025};

}  // namespace

const vz::model_program description{
    .name = tiny_nwt_model::id.program,
    .banner = tiny_nwt_model::id.banner,
    .stamp = tiny_nwt_model::id.stamp,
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

}  // namespace tiny_nwt_program
