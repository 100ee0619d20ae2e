// What the tests of the programs' backsolve and update phases share: a program's small instance
// loaded with every formula routine run (RoutineCases), its variable and update arrays allocated,
// and the variables given step values of their own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "routine_cases.hpp"

namespace vz::test {

class PhaseCases : public RoutineCases {
 protected:
  // The small instance v of program p, with variable and update arrays; every variable's step
  // values set by fill_variables().
  void load_phases(const tested_program& p, const instance_values& v) {
    program = &p;
    load(p, v);
    load_statement_tables(*p.model);
    arrays().ssalvc(kxkvcom1::mmnst, kxkvcom1::ssz, e);
    arrays().ssaluc(kxkvcom1::mmnst, kxkvcom1::ssz, e);
    fill_variables();
  }
  // What the timing of an action reads of the model tables: the instruction groups' types and table numbers,
  // the updates' coefficients, the equations' names, and the times kept per coefficient and variable.
  static void load_statement_tables(const vz::model_desc::model& m) {
    using namespace kxkvcom1;
    const auto n = [](std::size_t size) { return vz::fdim(std::max<std::int64_t>(static_cast<std::int64_t>(size), 1)); };
    numig = mmnig = static_cast<std::int32_t>(m.igs.size());
    igtbn.allocate({n(m.igs.size())}, 0);
    igtp.allocate({n(m.igs.size())});
    for (const auto& ig : m.igs) {
      igtbn(ig.number) = ig.table;
      igtp(ig.number) = ig.type;
    }
    numud = mmnud = static_cast<std::int32_t>(m.updates.size());
    udlscn.allocate({n(m.updates.size())}, 0);
    for (const auto& u : m.updates) udlscn(u.number) = u.coefficient;
    eqnam.allocate({n(m.equations.size())});
    for (const auto& q : m.equations) eqnam(q.number) = q.name;
    csudcputime.allocate({n(m.coefficients.size())}, 0.0F);
    vcbscputime.allocate({n(m.variables.size())}, 0.0F);
  }
 public:
  vz::storage::table_storage& arrays() const { return program->storage(); }

  // The values of array n of a family (empty when it has none).
  static std::span<float> values(vz::storage::array_family& family, std::int32_t n) {
    const std::int32_t k = family.find(n);
    if (k == 0) return {};
    const auto view = family.array(k).view<float>();
    return {view.data(), static_cast<std::size_t>(view.size())};
  }
  std::span<float> variable(std::int32_t n) const { return values(arrays().variables(), n); }
  std::span<float> coefficient(std::int32_t n) const { return values(arrays().coefficients(), n); }
  std::span<float> update(std::int32_t n) const { return values(arrays().updates(), n); }

 protected:
  // Every element of every variable: a value between -5 and 5 that depends on the variable, the
  // element and `seed` (no two neighbours alike, a few exact zeros).
  void fill_variables(std::uint32_t seed = 1) {
    for (const auto& var : program->model->variables) {
      std::uint32_t x = seed * 2654435761U + static_cast<std::uint32_t>(var.number) * 40503U;
      for (float& f : variable(var.number)) {
        x = x * 1664525U + 1013904223U;
        f = static_cast<float>(static_cast<std::int32_t>((x >> 8) % 1001U) - 500) / 100.0F;
      }
    }
  }

  // The program's phase `phase` (backsolves or updates) run with the pass arguments.
  void run_phase(std::span<const vz::sequencer> phase, vz::pass_arguments& pass) {
    for (const vz::sequencer s : phase) s(pass, e);
  }

  const tested_program* program = nullptr;
};

}  // namespace vz::test
