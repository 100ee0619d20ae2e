// Header Array data blocks against plain fwrite/fread of the same number of bytes, in the same
// run: a real array written and read back as a version-3 block through a unit of the I/O run
// time, in full storage and in sparse storage (half the elements zero).
//
// The array has VZ_BENCH_HA_MB megabytes (default 400) of 4-byte reals. Reported counters:
// write_ratio and read_ratio, the block's best time over the reference's best time (goal: at
// most 1.5), and the medians of the ratios of single iterations.
//
// Both writes replace the file the iteration before wrote in the way every output of the
// programs is written: a new file beside the old one, renamed over it when it is complete, so
// that the old file is freed by the rename and not before. The reference does that file-system
// work too (no more: one fwrite of the bytes in between), so that the ratio is the writer's own
// cost and not that of the old file's pages, which an overwrite in place (fopen "wb" on the old
// name) frees before it writes and so finds again at once; a new file's pages are taken while the
// old file still holds its own, as the output mechanism has it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/indexing_types.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

std::int64_t elements() {
  double mb = 400.0;
  if (const char* e = std::getenv("VZ_BENCH_HA_MB")) mb = std::atof(e);
  if (mb <= 0.0) mb = 1.0;
  return static_cast<std::int64_t>(mb * 1.0e6 / 4.0);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::filesystem::path scratch(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

// Reference: the same number of bytes written with one fwrite into a new file, which is then
// renamed over the reference's earlier file, and the block's own file read with one fread. Both
// reads find the file in the page cache, and both destinations are touched before, so that each
// side pays the same for the file's pages and for its memory. ref_write returns -1 when its file
// cannot be written or put in place.
double ref_write(const std::vector<char>& buf, std::size_t n) {
  const auto t0 = clock_type::now();
  std::string temp = scratch(".vz_bench_ref.bin.XXXXXX").string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return -1.0;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    std::remove(temp.c_str());
    return -1.0;
  }
  const bool written = std::fwrite(buf.data(), 1, n, f) == n;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), scratch("vz_bench_ref.bin").c_str()) != 0) {
    std::remove(temp.c_str());
    return -1.0;
  }
  return seconds_since(t0);
}

double ref_read(std::vector<char>& buf, std::size_t n) {
  const auto t0 = clock_type::now();
  std::FILE* f = std::fopen(scratch("vz_bench_block.har").c_str(), "rb");
  const std::size_t got = std::fread(buf.data(), 1, n, f);
  std::fclose(f);
  benchmark::DoNotOptimize(got);
  return seconds_since(t0);
}

void open_unit(std::int32_t unit, vz::io::status_t status) {
  vz::io::open_spec how;
  const std::string name = scratch("vz_bench_block.har").string();
  how.file = name;
  how.status = status;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  vz::io::open(unit, how);
}

void blocks(benchmark::State& state, bool sparse) {
  const std::int64_t n = elements();
  std::vector<float> a(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    a[static_cast<std::size_t>(i)] = (sparse && i % 2 == 0) ? 0.0f : static_cast<float>(i % 1000) + 0.5f;
  std::vector<float> b(a.size());
  indexing_types::indexer* ix = nullptr;
  const std::vector<std::int32_t> dims{static_cast<std::int32_t>(n)}, one{1};
  indexing_types::indexer_init(ix, dims, one, dims);
  const vz::ha::hview<const float> src{a.data(), n, 1};
  const vz::ha::hview<float> dst{b.data(), n, 1};
  std::int64_t nnz = 0;
  har_data_write_r_r::compute_sparsity_r(src, ix, nnz);
  std::vector<char> ref;
  // The best of the iterations of each, so that a busy moment of the machine does not count.
  double w = 1e30, r = 1e30, rw = 1e30, rr = 1e30;
  // Each iteration's own ratios too: the two sides of one iteration run back to back, so that
  // their median holds up when the load of the machine changes between iterations.
  std::vector<double> wq, rq;
  constexpr std::int32_t unit = 77;
  int round = 0;
  for (auto _ : state) {
    // The two writes take turns at coming first (the one that comes first meets the pages the
    // iteration before left to be written out), and so do the two reads after them.
    const bool ref_first = (++round % 2) == 0;
    const double trw_first = ref_first ? ref_write(ref, ref.size()) : 0.0;
    auto t0 = clock_type::now();
    open_unit(unit, vz::io::status_t::replace);
    har_data_write_r_r::write_header_r_r(unit, src, ix, nnz, sparse);
    vz::io::close(unit);
    const double tw = seconds_since(t0);
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(scratch("vz_bench_block.har")));
    if (ref.size() < bytes) ref.assign(bytes, 1);
    const double trw = ref_first ? trw_first : ref_write(ref, bytes);
    if (trw < 0.0) {
      state.SkipWithError("the reference file cannot be written");
      break;
    }
    const double trr_first = ref_first ? ref_read(ref, bytes) : 0.0;
    t0 = clock_type::now();
    open_unit(unit, vz::io::status_t::old_file);
    har_data_write_r_r::read_header_r_r(unit, dst, ix, sparse);
    vz::io::close(unit);
    const double tr = seconds_since(t0);
    const double trr = ref_first ? trr_first : ref_read(ref, bytes);
    state.SetIterationTime(tw + tr);
    w = std::min(w, tw);
    r = std::min(r, tr);
    rw = std::min(rw, trw);
    rr = std::min(rr, trr);
    wq.push_back(tw / trw);
    rq.push_back(tr / trr);
  }
  if (b != a) state.SkipWithError("the array read back differs from the array written");
  indexing_types::indexer_release(ix);
  state.counters["MB"] = static_cast<double>(n) * 4.0 / 1.0e6;
  state.counters["write_s"] = w;
  state.counters["read_s"] = r;
  state.counters["write_ratio"] = w / rw;
  state.counters["read_ratio"] = r / rr;
  state.counters["write_ratio_median"] = median(wq);
  state.counters["read_ratio_median"] = median(rq);
  std::filesystem::remove(scratch("vz_bench_block.har"));
  std::filesystem::remove(scratch("vz_bench_ref.bin"));
}

void BM_full(benchmark::State& state) { blocks(state, false); }
void BM_sparse(benchmark::State& state) { blocks(state, true); }

BENCHMARK(BM_full)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sparse)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
