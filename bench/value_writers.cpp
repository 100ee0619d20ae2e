// Writing and reading back 10^6 single-precision values (a 1000 x 1000 array) in the forms the
// value writers produce, each against references measured in the same run:
//   - a Header Array file (one real header), against fwrite and fread of the file's bytes;
//   - text arrays in row order, in column order and as a comma-separated spreadsheet ("sso"),
//     against fwrite and fread of the same file's bytes, and against printf with "%15.8E" (five
//     values to a line) for writing and strtof over the bytes read for reading.
// Counters: milliseconds of each step per iteration, the ratios, the file size and the largest
// relative difference between the values read back and the values written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "output/text_arrays.hpp"
#include "run/open_files.hpp"

namespace {

using clk = std::chrono::steady_clock;
constexpr std::int32_t side = 1000;
constexpr std::size_t count = static_cast<std::size_t>(side) * side;
constexpr std::int32_t unit = 71;

double seconds(clk::time_point a, clk::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A folder of its own under the temporary directory as the working directory, removed at exit;
// a quiet terminal (the writers' notes would swamp the report; VZ_BENCH_VERBOSE=1 shows them).
void start() {
  static const bool done = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vzbench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    static std::filesystem::path dir = tmpl;
    std::filesystem::current_path(dir);
    std::atexit([] {
      std::error_code ec;
      const char* keep = std::getenv("VZ_BENCH_KEEP");
      if (keep == nullptr || keep[0] != '1') std::filesystem::remove_all(dir, ec);
    });
    const char* verbose = std::getenv("VZ_BENCH_VERBOSE");
    if (verbose == nullptr || verbose[0] != '1') vz::os::current().write_terminal = [](std::string_view) {};
    return true;
  }();
  (void)done;
  vz::state::reset_all();
  vz::errmes_t e;
  vzscmp(e);
}

// Values of every magnitude the text forms meet: mantissas in [1, 10), exponents -20 to 20, signs.
std::vector<float> values() {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> mant(1.0F, 10.0F);
  std::uniform_int_distribution<int> ex(-20, 20);
  std::vector<float> v(count);
  for (std::size_t k = 0; k < count; ++k) {
    const float s = (k % 3 == 0) ? -1.0F : 1.0F;
    v[k] = s * mant(gen) * std::pow(10.0F, static_cast<float>(ex(gen)));
  }
  return v;
}

std::string file_bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

double max_relative_difference(const std::vector<float>& a, const std::vector<float>& b) {
  double worst = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const double d = std::fabs(static_cast<double>(a[k]) - static_cast<double>(b[k]));
    worst = std::max(worst, a[k] == 0.0F ? d : d / std::fabs(static_cast<double>(a[k])));
  }
  return worst;
}

// fwrite of the bytes to a file and fread of them back: the seconds of each.
// (The buffer read into is obtained and touched before the clock runs.)
void raw_round_trip(const std::string& bytes, double& tw, double& tr) {
  std::string back(bytes.size(), '\0');
  const auto a = clk::now();
  std::FILE* f = std::fopen("raw.bin", "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const auto b = clk::now();
  f = std::fopen("raw.bin", "rb");
  const std::size_t got = std::fread(back.data(), 1, back.size(), f);
  std::fclose(f);
  const auto c = clk::now();
  benchmark::DoNotOptimize(got);
  tw += seconds(a, b);
  tr += seconds(b, c);
}

// printf "%15.8E", five to a line, and strtof over the bytes read back: the seconds of each.
void printf_round_trip(const std::vector<float>& v, double& tw, double& tr) {
  const auto a = clk::now();
  std::FILE* f = std::fopen("printf.txt", "wb");
  for (std::size_t k = 0; k < v.size(); ++k) std::fprintf(f, (k % 5 == 4) ? "%15.8E\n" : "%15.8E", v[k]);
  std::fclose(f);
  const auto b = clk::now();
  f = std::fopen("printf.txt", "rb");
  std::fseek(f, 0, SEEK_END);
  std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  const std::size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  std::vector<float> back(v.size());
  const char* p = text.c_str();
  for (std::size_t k = 0; k < back.size(); ++k) {
    char* end = nullptr;
    back[k] = std::strtof(p, &end);
    p = end;
  }
  const auto c = clk::now();
  benchmark::DoNotOptimize(got);
  benchmark::DoNotOptimize(back.data());
  tw += seconds(a, b);
  tr += seconds(b, c);
}

text_array_shape square() {
  text_array_shape s;
  s.csdim = 2;
  s.dimarray[0] = s.hmto[0] = side;
  s.dimarray[1] = s.hmto[1] = side;
  return s;
}

text_array_values singles(std::vector<float>& v) {
  text_array_values t;
  t.usesingle = true;
  t.sizesingle = static_cast<std::int64_t>(v.size());
  t.single = v.data();
  return t;
}

bool text_transfer(std::string_view action, const std::string& name, std::string_view layout, std::vector<float>& v) {
  vz::io::open_spec how;
  how.file = name;
  how.status = action == "w" ? vz::io::status_t::replace : vz::io::status_t::old_file;
  if (vz::io::open(unit, how) != 0) return false;
  vz::errmes_t e;
  text_array_shape s = square();
  text_array_values t = singles(v);
  vz::ftext<3> opt(layout);
  bool doneok = false;
  rwrictx(action, unit, true, false, false, s, t, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "",
          "", e);
  vz::io::close(unit);
  return doneok;
}

void report(benchmark::State& state, double tw, double tr, double rw, double rr, std::size_t bytes, double worst) {
  const double n = static_cast<double>(state.iterations());
  state.counters["write_ms"] = 1000.0 * tw / n;
  state.counters["read_ms"] = 1000.0 * tr / n;
  state.counters["fwrite_ms"] = 1000.0 * rw / n;
  state.counters["fread_ms"] = 1000.0 * rr / n;
  state.counters["write_to_fwrite"] = rw > 0 ? tw / rw : 0.0;
  state.counters["read_to_fread"] = rr > 0 ? tr / rr : 0.0;
  state.counters["MB"] = static_cast<double>(bytes) / 1.0e6;
  state.counters["max_rel_diff"] = worst;
}

void BM_header_array(benchmark::State& state) {
  start();
  std::vector<float> v = values(), back(count);
  double tw = 0, tr = 0, rw = 0, rr = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    vz::errmes_t e;
    std::int32_t ha = 0;
    vzuni2("new", ha, "HAFILE", e);
    const auto a = clk::now();
    bool ok = false;
    opflpn(ha, "values.har", "new", "header", ok, e);
    putrm(ha, "VALS", v.data(), side, side, side, side, "A thousand by a thousand values", e);
    clnwhf(ha, "keep", e);
    const auto b = clk::now();
    opflpn(ha, "values.har", "old", "header", ok, e);
    vz::ftext<80> lname;
    getrmc(ha, "VALS", back.data(), side, side, side, side, lname, e);
    clnwhf(ha, "keep", e);
    const auto c = clk::now();
    vzunit("end", ha, e);
    tw += seconds(a, b);
    tr += seconds(b, c);
    const std::string raw = file_bytes("values.har");
    bytes = raw.size();
    raw_round_trip(raw, rw, rr);
  }
  report(state, tw, tr, rw, rr, bytes, max_relative_difference(v, back));
}

void text_form(benchmark::State& state, std::string_view layout) {
  start();
  std::vector<float> v = values(), back(count);
  double tw = 0, tr = 0, rw = 0, rr = 0, pw = 0, pr = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto a = clk::now();
    const bool wrote = text_transfer("w", "values.txt", layout, v);
    const auto b = clk::now();
    const bool read = text_transfer("r", "values.txt", layout, back);
    const auto c = clk::now();
    if (!wrote || !read) {
      state.SkipWithError("the text transfer failed");
      return;
    }
    tw += seconds(a, b);
    tr += seconds(b, c);
    const std::string raw = file_bytes("values.txt");
    bytes = raw.size();
    raw_round_trip(raw, rw, rr);
    printf_round_trip(v, pw, pr);
  }
  report(state, tw, tr, rw, rr, bytes, max_relative_difference(v, back));
  const double n = static_cast<double>(state.iterations());
  state.counters["printf_ms"] = 1000.0 * pw / n;
  state.counters["strtof_ms"] = 1000.0 * pr / n;
  state.counters["write_to_printf"] = pw > 0 ? tw / pw : 0.0;
  state.counters["read_to_strtof"] = pr > 0 ? tr / pr : 0.0;
}

void BM_text_row_order(benchmark::State& state) { text_form(state, "row"); }
void BM_text_col_order(benchmark::State& state) { text_form(state, "col"); }
void BM_text_spreadsheet_sso(benchmark::State& state) { text_form(state, "sso"); }

BENCHMARK(BM_header_array)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_text_row_order)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_text_col_order)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_text_spreadsheet_sso)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
