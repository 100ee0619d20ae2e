// What the tests and benchmarks of the model programs' reads-and-formulas phases share, for either
// program (a tested_program says which):
//   - a small instance held in the program's arrays and tables directly (no files): its sets,
//     subset maps and base data as the model kit makes them, for calling the formula routines one
//     by one;
//   - a run of the program set up in-process as its main program sets it up, on an instance the
//     kit writes (auxiliary files included), and the passes of the reads-and-formulas phase as
//     the main program runs them;
//   - the values of the program's arrays gathered for the kit's reference evaluation of the
//     formulas, and the comparison of every routine's coefficient with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "core/vzbas1_variables.hpp"
#include "descriptions.hpp"
#include "driver/model_program.hpp"
#include "driver/setup_steps.hpp"
#include "formula_reference.hpp"
#include "formulas/pass_selection.hpp"
#include "instance_files.hpp"
#include "instance_values.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "models/shared/statement_steps.hpp"
#include "model/dxinc1.hpp"
#include "tables_from_description.hpp"

namespace vz::test {

namespace md = vz::model_desc;
using modelkit::instance_values;

// A model program under test: its description, its description of itself to the main program, its
// arrays, its sequencers' statement tables and the kit's reference of its formulas.
struct tested_program {
  const md::model* model = nullptr;
  const vz::model_program* program = nullptr;
  vz::storage::table_storage& (*storage)() = nullptr;
  std::span<const vz::generated::step> (*statements)(std::int32_t k) = nullptr;
  std::int32_t sequencers = 0;
  const modelkit::formula_reference* reference = nullptr;
  // The formula routines from this one on compute coefficients that the model compiler introduced
  // and are checked relative to the coefficient's scale (0: none).
  std::int32_t scaled_from = 0;
};

// ---- A small instance ----

// The element names by set number - 1, with the listed sets' own elements filled in.
inline std::vector<std::vector<std::string>> with_listed_sets(const md::model& m, std::vector<std::vector<std::string>> el) {
  el.resize(m.sets.size());
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::listed) el[static_cast<std::size_t>(s.number - 1)] = {std::string(s.elements)};
  return el;
}

// The values of a small instance: the kit's base data, shaped by the model's rules.
inline instance_values small_instance(const tested_program& p, const std::vector<std::vector<std::string>>& el) {
  instance_values v = modelkit::base_values(*p.model, el);
  p.reference->rules->shape(v);
  return v;
}

// The model tables, the subset maps and the program's arrays of the values v: every coefficient
// allocated at the set sizes of v and filled with its values (0 where v holds none); the maps of the
// subsets laid out one after the other in the store, the place of each subset made by a set formula
// as long as its big set (where the set formula writes its answers).
inline void load_into_program(const tested_program& p, const instance_values& v) {
  using namespace kxkvcom1;
  vz::errmes_t e;
  const md::model& m = *p.model;
  load_model_tables(m, v.sizes);
  const auto nss = static_cast<std::int32_t>(m.subsets.size());
  allss("p", nss, e);
  numss = nss;
  std::int64_t used = 0;
  for (const auto& ss : m.subsets) {
    ssltsn(ss.number) = ss.small;
    ssbgsn(ss.number) = ss.big;
    ssmpst(ss.number) = 0;
    const std::int64_t n = ss.kind == md::subset_kind::made ? v.sizes[static_cast<std::size_t>(ss.big - 1)]
                                                            : static_cast<std::int64_t>(v.maps[static_cast<std::size_t>(ss.number - 1)].size());
    if (n > 0) {
      ssmpst(ss.number) = used + 1;
      used += n;
    }
  }
  dxinc6::allssm("p", used + 1, e);
  dxinc6::nssmp = used;
  for (const auto& ss : m.subsets) {
    const auto& map = v.maps[static_cast<std::size_t>(ss.number - 1)];
    for (std::size_t x = 0; x < map.size(); ++x) dxinc6::ssmp(ssmpst(ss.number) + static_cast<std::int64_t>(x)) = map[x];
  }
  p.program->register_storage();
  auto& coefficients = p.storage().coefficients();
  for (std::int32_t c = 1; c <= numcs; ++c) {
    kval1c(c, e);
    const auto k = static_cast<std::size_t>(c - 1);
    auto& a = coefficients.array(c);
    if (m.coefficients[k].type == 'i') {
      const auto view = a.view<std::int32_t>();
      std::copy(v.integer[k].begin(), v.integer[k].end(), view.data());
    } else {
      const auto view = a.view<float>();
      std::copy(v.real[k].begin(), v.real[k].end(), view.data());
    }
  }
}

// The values the program's arrays and tables hold now.
inline instance_values program_values(const tested_program& p) {
  using namespace kxkvcom1;
  const md::model& m = *p.model;
  instance_values v;
  v.model = &m;
  for (std::int32_t s = 1; s <= static_cast<std::int32_t>(m.sets.size()); ++s) v.sizes.push_back(std::max(ssz(s), 0));
  const auto& coefficients = p.storage().coefficients();
  v.real.resize(m.coefficients.size());
  v.integer.resize(m.coefficients.size());
  for (const auto& c : m.coefficients) {
    const auto k = static_cast<std::size_t>(c.number - 1);
    if (!csisallocated(c.number)) continue;
    const auto& a = coefficients.array(c.number);
    const std::int64_t n = v.count(c.number);
    if (c.type == 'i') {
      const auto view = a.view<std::int32_t>();
      v.integer[k].assign(view.data(), view.data() + n);
    } else {
      const auto view = a.view<float>();
      v.real[k].assign(view.data(), view.data() + n);
    }
  }
  v.maps.resize(m.subsets.size());
  for (const auto& ss : m.subsets) {
    const std::int64_t first = ssmpst(ss.number);
    if (first < 1) continue;
    auto& map = v.maps[static_cast<std::size_t>(ss.number - 1)];
    for (std::int64_t x = 0; x < std::max(ssz(ss.small), 0); ++x) map.push_back(dxinc6::ssmp(first + x));
  }
  return v;
}

// Calls the formula and set-formula routines of the sequencers in order, as a first pass of the
// sequencers would (the ZERODIVIDE defaults set at their places), without the other statements.
inline void run_routines(const tested_program& p, std::int32_t axtun, vz::errmes_t& e) {
  dxinc1::zdzval = dxinc1::ndzval = 0.0F;
  for (std::int32_t k = 1; k <= p.sequencers; ++k)
    for (const auto& s : p.statements(k)) {
      if (s.kind == vz::generated::step_kind::zerodivide) dxinc1::zdzval = s.value;
      if (s.routine != nullptr) s.routine(vz::generated::formula_call{axtun, 'y', e});
    }
}

// The routine of formula (or set formula) k, from the sequencers' statement tables.
inline vz::generated::formula_routine routine_of(const tested_program& p, std::int32_t k) {
  for (std::int32_t m = 1; m <= p.sequencers; ++m)
    for (const auto& s : p.statements(m))
      if ((s.formula != nullptr && s.formula->routine == k) || (s.set != nullptr && s.set->routine == k)) return s.routine;
  return nullptr;
}

// ---- The comparison with the reference ----

// How far one routine's coefficient lies from the reference: the largest difference of an element
// relative to its reference value (or to a thousandth of the coefficient's largest reference value,
// for elements near zero), and relative to the coefficient's largest reference value.
struct difference {
  std::int32_t routine = 0;
  double relative = 0.0;  // to the element (floor: 1e-3 of the coefficient's scale)
  double scaled = 0.0;    // to the coefficient's scale
  std::int64_t element = 0;
  double program = 0.0, reference = 0.0;
  bool same_nonfinite = true;  // values that are not finite are not finite alike in both
};

inline difference compare_routine(const tested_program& p, std::int32_t routine, const instance_values& v) {
  difference d;
  d.routine = routine;
  const std::int32_t c = modelkit::coefficient_of(*p.model, routine);
  const auto ref = p.reference->evaluate(routine, v, nullptr);
  const auto& prog = v.real[static_cast<std::size_t>(c - 1)];
  double scale = 0.0;
  for (const double r : ref)
    if (std::isfinite(r)) scale = std::max(scale, std::fabs(r));
  const double floor = std::max(scale * 1.0e-3, 1.0e-30);
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const double x = prog[k], r = ref[k];
    if (!std::isfinite(x) || !std::isfinite(r)) {
      if (!(std::isnan(x) && std::isnan(r)) && x != r) d.same_nonfinite = false;
      continue;
    }
    d.scaled = std::max(d.scaled, std::fabs(x - r) / std::max(scale, 1.0e-30));
    const double rel = std::fabs(x - r) / std::max(std::fabs(r), floor);
    if (rel > d.relative) {
      d.relative = rel;
      d.element = static_cast<std::int64_t>(k) + 1;
      d.program = x;
      d.reference = r;
    }
  }
  return d;
}

// Whether the difference is within what the single-precision steps of the routine allow: a few
// units in the last place of single precision of each element, except for the coefficients the
// model compiler introduced from p.scaled_from on (sums of terms formed in single precision, whose
// cancellation is bounded by the size of the terms, which the coefficient's scale bounds).
inline bool within_tolerance(const tested_program& p, const difference& d) {
  if (!d.same_nonfinite) return false;
  if (p.scaled_from > 0 && d.routine >= p.scaled_from) return d.scaled <= 1.0e-5;
  return d.relative <= 1.0e-6;
}

// The members of the set that set formula `routine` builds, as the program's subset map holds them
// (after its SET statement), or as the answers of its set formula (before it).
inline std::vector<std::int64_t> set_members(const tested_program& p, std::int32_t routine, const instance_values& v,
                                             bool answers) {
  const auto& fm = p.model->formulas[static_cast<std::size_t>(routine - 1)];
  const auto& set = p.model->sets[static_cast<std::size_t>(fm.set - 1)];
  std::vector<std::int64_t> in;
  const std::int64_t first = kxkvcom1::ssmpst(set.flags_subset);
  if (answers) {
    for (std::int64_t x = 1; x <= v.sizes[static_cast<std::size_t>(set.big - 1)]; ++x)
      if (dxinc6::ssmp(first + x - 1) == 1) in.push_back(x);
  } else {
    for (std::int64_t x = 1; x <= v.sizes[static_cast<std::size_t>(set.number - 1)]; ++x)
      in.push_back(dxinc6::ssmp(first + x - 1));
  }
  return in;
}

// ---- A run set up through the main program ----

// Writes the program's auxiliary files and the kit's instance at the scale into dir (the working
// directory), then sets the run of johansen.cmf up as the main program does, the program's own
// auxiliary files being those just written.
inline void set_up_run(const tested_program& p, const std::filesystem::path& dir, std::int32_t scale) {
  const auto* k = modelkit::find_model(p.program->name);
  const std::string stem = (dir / std::string(p.program->name)).string();
  if (!modelkit::write_aux_files(*k->model, stem).empty()) throw "cannot write the auxiliary files";
  if (!modelkit::write_instance(*k->model, *k->instance, dir.string(), scale).empty()) throw "cannot write the instance";
  vz::errmes_t e;
  kvprog::start_of_run(*p.program, {"-cmf", "johansen.cmf", "-los", "run.log"}, e);
  vzbas1_variables::programfullpathname = stem;
  vzbas1_variables::programfullpathnameknown = true;
  kvprog::command_file_and_options(*p.program, e);
  kvprog::model_tables(*p.program, e);
  kvprog::run_set_up(*p.program, e);
  kvprog::last_checks(e);
}

// The reads-and-formulas phase of one pass, as the main program runs it: the DOIG switches of the
// pass (every read and formula with `all`), the ZERODIVIDE defaults at 0, the sequencers, then those
// of the condensation coefficients. In a pass after the first the data would come from the updated
// data of the step before, which only a whole simulation writes: the reads are left out there, and
// the coefficients keep the values the test gives them.
inline void run_phase(const tested_program& p, std::int32_t kstep, bool all, vz::pass_arguments& pass, vz::errmes_t& e) {
  pass_selection ps;
  ps.doalli = all;
  ps.axtun = kvun1::axtun;
  ps.kstep = kstep;
  ps.pgdsim = dxinc1::pgdsim;
  ps.doeq = !dxinc1::prelim;
  ps.numigo = kxkvcom1::numig;
  kvrftd(ps, e);
  if (kstep > 1)
    for (std::int32_t g = 1; g <= kxkvcom1::numig; ++g)
      if (kxkvcom1::igtp(g) == "rd") kxkvcom1::doig(g) = "n";
  dxinc1::zdzval = dxinc1::ndzval = 0.0F;
  pass.axtun = kvun1::axtun;
  pass.range_check_done = false;
  for (const auto s : p.program->reads_and_formulas) s(pass, e);
  for (const auto s : p.program->condensation_formulas) s(pass, e);
}

// The preliminary pass: the subset-map positions reset and the store made anew (as before the
// preliminary pass of a run), the sets, subsets and mappings built; afterwards a preliminary pass
// has been done.
inline void preliminary_pass(const tested_program& p, vz::pass_arguments& pass, vz::errmes_t& e) {
  dxinc6::nssmp = 0;
  for (std::int32_t k = 1; k <= kxkvcom1::numss; ++k) kxkvcom1::ssmpst(k) = 0;
  dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", 1, e);
  dxinc1::prelim = true;
  dxinc1::echo1 = true;
  kvrun1::fstpas = pass.fstpas = true;
  run_phase(p, 0, false, pass, e);
  dxinc1::prelim = false;
  dxinc1::didpre = true;
}

// Pass kstep of the first calculation (the first pass when kstep is 1).
inline void pass_of_simulation(const tested_program& p, std::int32_t kstep, bool all, vz::pass_arguments& pass,
                               vz::errmes_t& e) {
  kvrun1::fstpas = pass.fstpas = kstep == 1;
  kvrun1::kstep = kstep;
  dxinc1::echo1 = kstep == 1;
  run_phase(p, kstep, all, pass, e);
}

}  // namespace vz::test
