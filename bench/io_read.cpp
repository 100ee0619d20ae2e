// Reading a large unformatted sequential file record by record through the unit layer, against
// plain fread of the same records (length, bytes, length) in the same run.
//
// The file is 1 GB of 1 MB records by default; VZ_IO_BENCH_MB sets another size in MB for quick
// runs. It is written once, into a temporary directory that is removed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"

namespace {

namespace io = vz::io;
namespace fs = std::filesystem;

constexpr std::int64_t k_default_mb = 1024;
constexpr std::size_t k_record = std::size_t{1} << 20;
constexpr std::int32_t k_unit = 51;

std::int64_t file_mb() {
  const char* e = std::getenv("VZ_IO_BENCH_MB");
  if (e != nullptr) {
    const long long v = std::atoll(e);
    if (v > 0) return v;
  }
  return k_default_mb;
}

struct bench_file {
  fs::path dir;
  fs::path path;
  std::int64_t records = 0;

  bench_file() {
    std::string tmpl = (fs::temp_directory_path() / "vzbench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    path = dir / "records.bin";
    records = file_mb();
    io::open_spec s;
    const std::string name = path.string();
    s.file = name;
    s.status = io::status_t::replace;
    s.form = io::form_t::unformatted;
    if (io::open(k_unit, s) != 0) throw std::runtime_error(io::last_message());
    std::vector<char> rec(k_record);
    for (std::int64_t r = 0; r < records; ++r) {
      for (std::size_t i = 0; i < k_record; i += 4096) rec[i] = static_cast<char>(r + i);
      if (io::write_record(k_unit, rec.data(), rec.size()) != 0) {
        throw std::runtime_error(io::last_message());
      }
    }
    if (io::close(k_unit) != 0) throw std::runtime_error(io::last_message());
  }
  ~bench_file() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const bench_file& the_file() {
  static const bench_file f;
  return f;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One pass with fread: length, record, length. Returns a checksum.
std::uint64_t fread_pass(const bench_file& f, std::vector<char>& buf) {
  std::FILE* fp = std::fopen(f.path.c_str(), "rb");
  if (fp == nullptr) throw std::runtime_error("fopen failed");
  std::uint64_t sum = 0;
  std::int32_t len = 0, tail = 0;
  while (std::fread(&len, 4, 1, fp) == 1) {
    if (std::fread(buf.data(), 1, static_cast<std::size_t>(len), fp) !=
            static_cast<std::size_t>(len) ||
        std::fread(&tail, 4, 1, fp) != 1 || tail != len) {
      throw std::runtime_error("bad record in fread pass");
    }
    sum += static_cast<unsigned char>(buf[0]);
  }
  std::fclose(fp);
  return sum;
}

std::uint64_t unit_pass(const bench_file& f, std::vector<char>& buf) {
  io::open_spec s;
  const std::string name = f.path.string();
  s.file = name;
  s.status = io::status_t::old_file;
  s.form = io::form_t::unformatted;
  s.action = io::action_t::read;
  if (io::open(k_unit, s) != 0) throw std::runtime_error(io::last_message());
  std::uint64_t sum = 0;
  std::int32_t st = 0;
  while ((st = io::read_record(k_unit, buf.data(), buf.size())) == 0) {
    sum += static_cast<unsigned char>(buf[0]);
  }
  if (st != io::ios_end_of_file) throw std::runtime_error(io::last_message());
  io::close(k_unit);
  return sum;
}

// Each iteration reads the whole file both ways; the reported time is the unit layer's, and the
// counter ratio_to_fread is its total time over the fread total.
void BM_UnformattedRecordsVsFread(benchmark::State& state) {
  const bench_file& f = the_file();
  std::vector<char> buf(k_record);
  double t_unit = 0.0, t_fread = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const std::uint64_t a = fread_pass(f, buf);
    t_fread += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    const std::uint64_t b = unit_pass(f, buf);
    const double t = seconds_since(t0);
    t_unit += t;
    state.SetIterationTime(t);
    if (a != b) state.SkipWithError("checksums differ");
    benchmark::DoNotOptimize(b);
  }
  const double bytes = static_cast<double>(f.records) * static_cast<double>(k_record + 8);
  state.counters["MB"] = static_cast<double>(f.records);
  state.counters["unit_GBps"] = bytes * static_cast<double>(state.iterations()) / t_unit / 1e9;
  state.counters["fread_GBps"] = bytes * static_cast<double>(state.iterations()) / t_fread / 1e9;
  state.counters["ratio_to_fread"] = t_unit / t_fread;
}
BENCHMARK(BM_UnformattedRecordsVsFread)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
