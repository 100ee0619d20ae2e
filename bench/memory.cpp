// The left-hand side's nonzeros: collected row by row through kvanz2 against a plain copy of the
// same triples into the same arrays, and organised by kvcmnz (10^7 nonzeros, three in ten of them
// on the Equations work file) against a plain copy of the same 10^7 triples into arrays of the
// length kvcmnz gives them; both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/state.hpp"
#include "memory/dxinc5.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/kvmnz.hpp"
#include "memory/lhs_organise.hpp"
#include "memory/nonzero_collection.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::seconds;

// Rows of `per_row` entries (state.range(0)) of a submatrix: kvanz2 against the plain copy.
void BM_collect_rows(benchmark::State& state) {
  const auto per_row = static_cast<std::int32_t>(state.range(0));
  const std::int32_t nrows = (1 << 20) / per_row, total = per_row * nrows;
  std::vector<float> ent(static_cast<std::size_t>(per_row));
  std::vector<std::int32_t> icn(static_cast<std::size_t>(per_row));
  for (std::int32_t k = 0; k < per_row; ++k) {
    ent[static_cast<std::size_t>(k)] = 0.25F * static_cast<float>(k + 1);
    icn[static_cast<std::size_t>(k)] = 3 * k + 1;
  }
  vz::state::reset_all();
  vz::errmes_t e;
  kvmnz::allmnz2("p", total, total, total, e);
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    kvmnz::eqnz = 0;
    std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    const auto t0 = clk::now();
    for (std::int32_t r = 1; r <= nrows; ++r) {
      std::int32_t nz = per_row;
      kvanz2(per_row, nz, r, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, 100, 200, kvmnz::eqnz,
             smnz, dxinc5::mmnrow, dxinc5::cumcol, 1, rhsnz, 0, false, strhnz, false, e);
    }
    const auto t1 = clk::now();
    float* c = kvmnz::eqcoef.data();
    std::int32_t* rw = kvmnz::eqrow.data();
    std::int32_t* cl = kvmnz::eqcol.data();
    std::int32_t at = 0;
    for (std::int32_t r = 1; r <= nrows; ++r)
      for (std::int32_t k = 0; k < per_row; ++k, ++at) {
        c[at] = ent[static_cast<std::size_t>(k)];
        rw[at] = 100 + r;
        cl[at] = 200 + icn[static_cast<std::size_t>(k)];
      }
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
  }
  const double n = static_cast<double>(state.iterations()) * total;
  state.counters["nonzeros_per_s"] = measured > 0.0 ? n / measured : 0.0;
  state.counters["copy_nonzeros_per_s"] = reference > 0.0 ? n / reference : 0.0;
  state.counters["ratio_to_copy"] = reference > 0.0 ? measured / reference : 0.0;
}
BENCHMARK(BM_collect_rows)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// 10^7 nonzeros of which the last 3 x 10^6 did not fit: kvcmnz brings them all into arrays long
// enough for the factorisation, against copying the same triples into such arrays.
void BM_organise_left_hand_side(benchmark::State& state) {
  constexpr std::int32_t eqnz = 10000000, in_memory = 7000000, totrow = 100000, unit = 91;
  const auto path = std::filesystem::temp_directory_path() / "bench_memory.e2k";
  const std::string name = path.string();
  vz::errmes_t e;
  double measured = 0.0, reference = 0.0;
  const auto value = [](std::int32_t k) { return static_cast<float>(k % 1000) * 0.5F; };
  const auto row = [](std::int32_t k) { return 1 + k % totrow; };
  const auto col = [](std::int32_t k) { return 1 + (k / 7) % totrow; };
  for (auto _ : state) {
    // The state the collection leaves: the arrays full, the rest on the work file.
    vz::state::reset_all();
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    how.form = vz::io::form_t::unformatted;
    vz::io::open(unit, how);
    e2wk::e2kun = unit;
    e2wk::use2un = e2wk::e2kop = true;
    kvmnz::allmnz2("p", in_memory, in_memory, in_memory, e);
    for (std::int32_t k = 1; k <= in_memory; ++k) {
      kvmnz::eqcoef(k) = value(k);
      kvmnz::eqrow(k) = row(k);
      kvmnz::eqcol(k) = col(k);
    }
    for (std::int32_t k = in_memory + 1; k <= eqnz; ++k) vz::mem::put_nonzero(unit, value(k), row(k), col(k));
    kvmnz::eqnz = eqnz;
    const auto t0 = clk::now();
    kvcmnz(true, false, false, 1, true, false, totrow, unit, 400, std::span<std::int32_t>(kvdebg::debg.data(), 400), e);
    const auto t1 = clk::now();
    benchmark::DoNotOptimize(kvmnz::eqcoef.data());
    const std::int32_t length = kvmnz::minmmnz;
    vz::io::close(unit, vz::io::close_t::remove);
    vz::state::reset_all();
    // The reference: the same triples copied into fresh arrays of the same length.
    const auto t2 = clk::now();
    std::vector<float> c(static_cast<std::size_t>(length));
    std::vector<std::int32_t> r(static_cast<std::size_t>(length)), q(static_cast<std::size_t>(length));
    for (std::int32_t k = 1; k <= eqnz; ++k) {
      c[static_cast<std::size_t>(k - 1)] = value(k);
      r[static_cast<std::size_t>(k - 1)] = row(k);
      q[static_cast<std::size_t>(k - 1)] = col(k);
    }
    const auto t3 = clk::now();
    benchmark::DoNotOptimize(c.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::DoNotOptimize(q.data());
    benchmark::ClobberMemory();
    measured += seconds(t0, t1);
    reference += seconds(t2, t3);
  }
  vz::bench::report_ratio(state, measured, reference);
  state.counters["nonzeros_per_s"] =
      measured > 0.0 ? static_cast<double>(state.iterations()) * eqnz / measured : 0.0;
}
BENCHMARK(BM_organise_left_hand_side)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// The nonzeros that do not fit in the arrays go to the Equations work file one record each: their
// writing against the same records written at once from one buffer (the same bytes on the file).
void BM_overflow_records(benchmark::State& state) {
  constexpr std::int32_t count = 3000000, unit = 92;
  const auto path = std::filesystem::temp_directory_path() / "bench_memory_overflow.e2k";
  const std::string name = path.string();
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::replace;
  how.form = vz::io::form_t::unformatted;
  std::vector<char> packed(static_cast<std::size_t>(count) * 12);
  for (std::int32_t k = 0; k < count; ++k) {
    const float v = static_cast<float>(k % 1000) * 0.5F;
    const std::int32_t r = 1 + k % 100000, c = 1 + (k / 7) % 100000;
    std::memcpy(packed.data() + 12 * static_cast<std::size_t>(k), &v, 4);
    std::memcpy(packed.data() + 12 * static_cast<std::size_t>(k) + 4, &r, 4);
    std::memcpy(packed.data() + 12 * static_cast<std::size_t>(k) + 8, &c, 4);
  }
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    vz::io::open(unit, how);
    const auto t0 = clk::now();
    for (std::int32_t k = 0; k < count; ++k) {
      float v = 0.0F;
      std::int32_t r = 0, c = 0;
      const char* b = packed.data() + 12 * static_cast<std::size_t>(k);
      std::memcpy(&v, b, 4);
      std::memcpy(&r, b + 4, 4);
      std::memcpy(&c, b + 8, 4);
      vz::mem::put_nonzero(unit, v, r, c);
    }
    vz::io::close(unit);
    const auto t1 = clk::now();
    const std::int32_t opened = vz::io::open(unit, how);
    const auto t2 = clk::now();
    const std::int32_t written = vz::io::write_records(unit, packed.data(), 12, count);
    vz::io::close(unit);
    const auto t3 = clk::now();
    if (opened != 0 || written != 0) {
      state.SkipWithError("the reference could not write the work file");
      break;
    }
    measured += seconds(t0, t1);
    reference += seconds(t2, t3);
  }
  std::filesystem::remove(path);
  vz::bench::report_ratio(state, measured, reference);
}
BENCHMARK(BM_overflow_records)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
