// Output routing with a LOG open, against writing the same lines with fwrite.
//
// Each iteration writes a batch of lines through vz_to_out_1 in mode "t" with the LOG state
// "l" (LOG only, so the terminal stays quiet), then the same lines, as they appear in the LOG,
// with fwrite to a second file. The reported ratio is the routing's time over fwrite's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace {

constexpr std::int32_t log_unit = 70;
constexpr int batch = 1000;

std::vector<m_str::str> make_lines(bool escapes) {
  std::vector<m_str::str> v;
  for (int i = 0; i < batch; ++i) {
    std::string l = " (Completed step " + std::to_string(i) + " of subinterval 3; accuracy 1.25E-05)";
    if (escapes) l += "\\\\n  (Next step uses 50\\\\% of the previous length.)";
    v.emplace_back(l);
  }
  return v;
}

// The same lines as the LOG receives them: a leading blank, split at the line breaks.
std::vector<std::string> as_logged(const std::vector<m_str::str>& lines) {
  std::vector<std::string> v;
  for (const auto& l : lines) {
    std::string s = l.chars();
    std::size_t p;
    while ((p = s.find("\\\\%")) != std::string::npos) s.replace(p, 3, "%");
    std::size_t start = 0;
    while ((p = s.find("\\\\n", start)) != std::string::npos) {
      v.push_back(" " + s.substr(start, p - start) + "\n");
      start = p + 3;
    }
    v.push_back(" " + s.substr(start) + "\n");
  }
  return v;
}

void run(benchmark::State& state, bool escapes) {
  vz::io::open_spec how;
  how.file = "bench_output_log.txt";
  how.status = vz::io::status_t::replace;
  if (vz::io::open(log_unit, how) != 0) {
    state.SkipWithError("cannot open the LOG");
    return;
  }
  vz::errmes_t e;
  vzslog(true, log_unit, 'l', e);
  std::FILE* ref = std::fopen("bench_output_ref.txt", "wb");
  const auto lines = make_lines(escapes);
  const auto logged = as_logged(lines);

  using clk = std::chrono::steady_clock;
  double t_vz = 0, t_ref = 0;
  for (auto _ : state) {
    const auto a = clk::now();
    for (const auto& l : lines) vz_output::vz_to_out_1('t', 0, l);
    const auto b = clk::now();
    for (const auto& l : logged) std::fwrite(l.data(), 1, l.size(), ref);
    const auto c = clk::now();
    t_vz += std::chrono::duration<double>(b - a).count();
    t_ref += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(std::chrono::duration<double>(b - a).count());
  }
  state.counters["ratio_to_fwrite"] = t_ref > 0 ? t_vz / t_ref : 0;
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * batch, benchmark::Counter::kIsRate);

  std::fclose(ref);
  vzslog(false, log_unit, 'n', e);
  vz::io::close(log_unit, vz::io::close_t::remove);
  std::remove("bench_output_ref.txt");
}

void BM_vz_to_out_1_plain(benchmark::State& state) { run(state, false); }
void BM_vz_to_out_1_escapes(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_vz_to_out_1_plain)->UseManualTime();
BENCHMARK(BM_vz_to_out_1_escapes)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
