// The model program of the kit's floor-price model (tools/modelkit/tiny_cp), for the tests of
// simulations with complementarities: the tiny model's code with the price paid FP(c,r), the
// complementarity's expression CEXP(c,r) = FP(c,r) - VALUE(c,r) and the equation E_COMP, whose
// row of each component depends on the component's state as the current values give it. Its
// generated code is written by hand in the form the real programs' takes. Not installed.
#include "tests/tiny_program/tiny_cp_program.hpp"

#include <array>
#include <span>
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
#include "tiny_cp/model_description.hpp"

namespace tiny_cp_program {

using arrays = vz::storage::program_storage<tiny_cp_model::description>;

arrays& storage() {
  static arrays the_arrays;
  return the_arrays;
}

namespace {

void register_storage() { vz::storage::register_model_storage(&storage()); }

bool doig(std::int32_t ig) { return kxkvcom1::doig(ig) != "n"; }
std::int32_t set_size(std::int32_t st) { return kxkvcom1::ssz(st); }

// The floor of FP: the complementarity's lower bound.
constexpr float floor_price = 8.0F;

void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  kvst("kv", 2, pass.sertab, errmes);
  kvst("kv", 3, pass.sertab, errmes);
  kvst("kv", 4, pass.sertab, errmes);
  kvniss(5, errmes);
  for (std::int32_t ig = 12; ig <= 15; ++ig) kvdorwd(ig, errmes);
  if (dxinc1::prelim) return;
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const auto share = storage().c<3>();
  // FORMULA (all,r,REG) TOTAL(r) = SUM(c,COM, VALUE(c,r));
  if (doig(16))
    for (std::int32_t r = 1; r <= set_size(1); ++r) {
      double sum = 0.0;
      for (std::int32_t c = 1; c <= set_size(2); ++c) sum += value(c, r);
      total(r) = static_cast<float>(sum);
    }
  // LOOP (all,r,REG) FORMULA (all,c,COM) SHARE(c,r) = VALUE(c,r) / TOTAL(r); ENDLOOP;
  if (doig(18))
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
  void put(std::int32_t block, std::int32_t row, std::int32_t variable, float entry, std::int32_t component) {
    const std::array<float, 1> ent{entry};
    const std::array<std::int32_t, 1> icn{component};
    std::int32_t nz = 1;
    kvanz2(nz, nz, row, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, kxkvcom1::rowbf(block),
           kxkvcom1::colbf(variable), kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, pass.kstep, rhsnz,
           kvun1::ewkun, false, strhnz, false, errmes);
  }
};

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const auto value = storage().c<1>();
  const auto total = storage().c<2>();
  const float elas = *storage().c<4>().data();
  const auto fprice = storage().c<5>();
  const auto cexp = storage().c<6>();
  const std::int32_t nreg = set_size(1), ncom = set_size(2);
  row_sink sink{pass, errmes};
  // E_TOTAL (all,r,REG): TOTAL(r)*p_TOTAL(r) - SUM(c,COM, VALUE(c,r)*p_VALUE(c,r)) = 0.
  for (std::int32_t r = 1; r <= nreg; ++r) {
    sink.put(1, r, 2, total(r), r);
    for (std::int32_t c = 1; c <= ncom; ++c) sink.put(1, r, 1, -value(c, r), c + (r - 1) * ncom);
  }
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const std::int32_t k = c + (r - 1) * ncom;
      // E_PRICE: 1.0*p_PRICE(c,r) - ELAS*p_VALUE(c,r) = 0.
      sink.put(2, k, 3, 1.0F, k);
      sink.put(2, k, 1, -elas, k);
      // E_CEXP: c_CEXP(c,r) - c_FP(c,r) + VALUE(c,r)/100*p_VALUE(c,r) = 0.
      sink.put(3, k, 5, 1.0F, k);
      sink.put(3, k, 4, -1.0F, k);
      sink.put(3, k, 1, value(c, r) / 100.0F, k);
      // E_COMP: on the floor the price paid stays there; above it the expression stays 0.
      const bool on_floor = fprice(c, r) - cexp(c, r) < floor_price;
      sink.put(4, k, on_floor ? 4 : 5, 1.0F, k);
      sink.put(4, k, 6, -1.0F, k);
    }
}

// The automatic levels updates: VALUE by the percentage change p_VALUE, FPRICE and CEXP by the
// ordinary changes c_FP and c_CEXP.
void m00025(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const std::int32_t nreg = set_size(1), ncom = set_size(2);
  const std::int64_t n = static_cast<std::int64_t>(nreg) * ncom;
  const auto value = storage().c<1>();
  const auto dvalue = storage().u<1>();
  const auto pvalue = storage().v<1>();
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) dvalue(c, r) = value(c, r) * pvalue(c, r) / 100.0F;
  kvuda2(pass.dwkun, kxkvcom1::dwkpos(1), pass.kstep, pass.nstep, dxinc1::method.trimmed(), n, &value(1, 1),
         &dvalue(1, 1), true, "p", errmes);
  const auto fprice = storage().c<5>();
  const auto dfprice = storage().u<5>();
  const auto cfp = storage().v<4>();
  const auto cexp = storage().c<6>();
  const auto dcexp = storage().u<6>();
  const auto ccexp = storage().v<5>();
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) {
      dfprice(c, r) = cfp(c, r);
      dcexp(c, r) = ccexp(c, r);
    }
  kvuda2(pass.dwkun, kxkvcom1::dwkpos(5), pass.kstep, pass.nstep, dxinc1::method.trimmed(), n, &fprice(1, 1),
         &dfprice(1, 1), true, "c", errmes);
  kvuda2(pass.dwkun, kxkvcom1::dwkpos(6), pass.kstep, pass.nstep, dxinc1::method.trimmed(), n, &cexp(1, 1),
         &dcexp(1, 1), true, "c", errmes);
}

constexpr vz::sequencer reads[] = {&m00001};
constexpr vz::sequencer eqs[] = {&m00013};
constexpr vz::sequencer upds[] = {&m00025};

}  // namespace

const vz::model_program description{
    .name = tiny_cp_model::id.program,
    .banner = tiny_cp_model::id.banner,
    .stamp = tiny_cp_model::id.stamp,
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

}  // namespace tiny_cp_program
