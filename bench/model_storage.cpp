// Costs of the model's storage, each against a reference measured in the same run:
//   - the storage hooks (kvctp, kvutp, kvvtp) handing out a view of every array of agrolat and
//     one value read through it, against the same value read through a view held already
//     (hook calls per second are reported too);
//   - all arrays of agrolat (283 coefficients, 166 update-change arrays, 164 variables) allocated
//     through the hooks and the program's allocate-all routines and freed again, at an instance
//     whose read sets are 40 times their example size, against obtaining and returning memory of
//     the same sizes directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "core/state.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "models/agrolat/storage.hpp"
#include "tables_from_description.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::seconds;
constexpr auto& report = vz::bench::report_ratio;

const vz::model_desc::model& m = agrolat_model::description;

// Set sizes of the instance with every read set k times its example size (a fixed one keeps it); a
// listed set keeps its elements, a set selected from a bigger set takes the bigger set's size (all
// its elements).
std::vector<std::int32_t> scaled_sizes(std::int32_t k) {
  std::vector<std::int32_t> sizes(m.sets.size(), 0);
  for (const auto& s : m.sets) sizes[static_cast<std::size_t>(s.number - 1)] = s.max_size;
  for (const auto& i : agrolat_model::example.sets)
    sizes[static_cast<std::size_t>(i.set - 1)] = i.fixed ? i.size : i.size * k;
  for (const auto& s : m.sets)
    if (s.kind == vz::model_desc::set_kind::selected)
      sizes[static_cast<std::size_t>(s.number - 1)] = sizes[static_cast<std::size_t>(s.big - 1)];
  return sizes;
}

// The model tables at these sizes and the program's storage registered, nothing allocated.
void set_up(const std::vector<std::int32_t>& sizes) {
  vz::state::reset_all();
  vz::test::load_model_tables(m, sizes);
  vz::storage::register_model_storage(&agrolat_storage::storage());
}

void allocate_all(vz::errmes_t& e) {
  for (std::int32_t n = 1; n <= kxkvcom1::numcs; ++n) kval1c(n, e);
  agrolat_storage::storage().ssaluc(kxkvcom1::mmnst, kxkvcom1::ssz, e);
  agrolat_storage::storage().ssalvc(kxkvcom1::mmnst, kxkvcom1::ssz, e);
}

void free_all(vz::errmes_t& e) {
  for (std::int32_t n = 1; n <= kxkvcom1::numcs; ++n) kvda1c(n, e);
  agrolat_storage::storage().ssdauc(e);
  agrolat_storage::storage().ssdavc(e);
}

void BM_hook_views_of_every_array_of_agrolat(benchmark::State& state) {
  set_up(scaled_sizes(1));
  vz::errmes_t e;
  allocate_all(e);
  auto& arrays = agrolat_storage::storage();
  // The first value of every array, as views held by the caller (the reference).
  std::vector<const float*> coefficient_values, update_values, variable_values;
  std::vector<const std::int32_t*> integer_values;
  for (std::int32_t k = 1; k <= arrays.coefficients().size(); ++k) {
    if (arrays.coefficients().row(k).type == 'i')
      integer_values.push_back(arrays.coefficients().array(k).view<std::int32_t>().data());
    else
      coefficient_values.push_back(arrays.coefficients().array(k).view<float>().data());
  }
  for (std::int32_t k = 1; k <= arrays.updates().size(); ++k)
    update_values.push_back(arrays.updates().array(k).view<float>().data());
  for (std::int32_t k = 1; k <= arrays.variables().size(); ++k)
    variable_values.push_back(arrays.variables().array(k).view<float>().data());

  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  double measured = 0.0, reference = 0.0, calls = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    double sum = 0.0;
    for (std::int32_t k = 1; k <= arrays.coefficients().size(); ++k) {
      const auto& row = arrays.coefficients().row(k);
      kvctp(row.number, rp, dp, ip, cp, e);
      const int member = std::max(row.rank, 1);
      sum += row.type == 'i' ? ip.member(member).data()[0] : rp.member(member).data()[0];
    }
    for (std::int32_t k = 1; k <= arrays.updates().size(); ++k) {
      const auto& row = arrays.updates().row(k);
      kvutp(row.number, rp, dp, e);
      sum += rp.member(std::max(row.rank, 1)).data()[0];
    }
    for (std::int32_t k = 1; k <= arrays.variables().size(); ++k) {
      const auto& row = arrays.variables().row(k);
      kvvtp(row.number, rp, dp, ip, cp, e);
      sum += rp.member(std::max(row.rank, 1)).data()[0];
    }
    const auto t1 = clk::now();
    double sum_ref = 0.0;
    for (const float* p : coefficient_values) sum_ref += *p;
    for (const std::int32_t* p : integer_values) sum_ref += *p;
    for (const float* p : update_values) sum_ref += *p;
    for (const float* p : variable_values) sum_ref += *p;
    benchmark::ClobberMemory();
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(sum_ref);
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
    calls += arrays.coefficients().size() + arrays.updates().size() + arrays.variables().size();
  }
  report(state, measured, reference);
  state.counters["hook_calls_per_s"] = measured > 0.0 ? calls / measured : 0.0;
  free_all(e);
}
BENCHMARK(BM_hook_views_of_every_array_of_agrolat)->Unit(benchmark::kMillisecond);

void BM_allocate_and_free_all_arrays_of_agrolat_40x(benchmark::State& state) {
  set_up(scaled_sizes(40));
  vz::errmes_t e;
  // The byte sizes of every array, for the reference.
  allocate_all(e);
  auto& arrays = agrolat_storage::storage();
  std::vector<std::size_t> counts;
  std::int64_t values = 0;
  for (auto* family : {&arrays.coefficients(), &arrays.updates(), &arrays.variables()})
    for (std::int32_t k = 1; k <= family->size(); ++k) {
      counts.push_back(static_cast<std::size_t>(std::max<std::int64_t>(family->array(k).size(), 1)));
      values += family->array(k).size();
    }
  free_all(e);
  std::vector<void*> blocks(counts.size());
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    // Each phase starts with the freed memory given back to the system, so that neither finds
    // memory of the other that must be cleared again.
    malloc_trim(0);
    const auto t0 = clk::now();
    allocate_all(e);
    free_all(e);
    const auto t1 = clk::now();
    malloc_trim(0);
    const auto t2 = clk::now();
    for (std::size_t i = 0; i < counts.size(); ++i) blocks[i] = std::calloc(counts[i], 4);
    benchmark::DoNotOptimize(blocks.data());
    for (void* p : blocks) std::free(p);
    const auto t3 = clk::now();
    measured += seconds(t0, t1);
    reference += seconds(t2, t3);
  }
  report(state, measured, reference);
  state.counters["arrays"] = static_cast<double>(counts.size());
  state.counters["MB"] = static_cast<double>(values) * 4.0 / 1e6;
}
BENCHMARK(BM_allocate_and_free_all_arrays_of_agrolat_40x)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
