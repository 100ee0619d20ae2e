// The closure of a condensed system of 10^6 components (100 variables of 100 x 100 components)
// built from 100 closure statements of a Command file, and the round trip of that closure through
// an Environment file (written, then read back), each against reading the Environment file's
// bytes with plain fread in the same run.
//
// Counters: closure_ratio and round_trip_ratio (our best time over the best fread time of the same
// bytes, over the iterations), the three best times in ms, file_MB (the Environment file's size). Terminal output is switched off while measuring (unless
// VZ_BENCH_VERBOSE is set).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "closure/closure_step.hpp"
#include "closure/environment_file.hpp"
#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ha_write_settings.hpp"
#include "core/os_seam.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t nvar = 100, side = 100, ncomp = side * side;
constexpr std::int32_t ncol = nvar * ncomp;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the whole file with fread in 1 MB blocks; the seconds it took.
double plain_read(const std::string& path) {
  std::vector<char> block(std::size_t{1} << 20);
  const auto t0 = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read " + path);
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) benchmark::DoNotOptimize(block.data());
  std::fclose(f);
  return seconds_since(t0);
}

// The model tables of the condensed system: sets A and B of 100 elements, 100 variables over
// (A, B), all condensed.
void make_tables() {
  namespace k = kxkvcom1;
  vz::errmes_t e;
  vzscmp(e);
  k::allst("p", 2, e);
  k::numst = 2;
  dxinc3::allel("p", 2 * side, e);
  for (std::int32_t s = 1; s <= 2; ++s) {
    k::stnam(s) = s == 1 ? "A" : "B";
    k::ssz(s) = side;
    k::stelst(s) = "k";
    k::sttp(s) = "n";
    k::stadd(s) = (s - 1) * side + 1;
    for (std::int32_t j = 1; j <= side; ++j) dxinc3::stel((s - 1) * side + j) = (s == 1 ? "a" : "b") + std::to_string(j);
  }
  k::allss("p", 1, e);
  k::numss = 0;
  k::allvc(nvar, e);
  k::numvc = nvar;
  k::dvcstn = 2 * nvar;
  k::vcstn.allocate({vz::fdim(k::dvcstn)});
  for (std::int32_t v = 1; v <= nvar; ++v) {
    k::vcnam(v) = "v" + std::to_string(v);
    k::vcnind(v) = 2;
    k::vcstat(v) = "c";
    k::vcstn(2 * v - 1) = 1;
    k::vcstn(2 * v) = 2;
  }
  dxinc1::allcvc(nvar, e);
  dxinc1::allbvc(nvar, e);
  dxinc1::allcvs(2 * nvar, e);
  dxinc1::numcvc = dxinc1::numbvc = nvar;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    dxinc1::cvcnam(v) = k::vcnam(v);
    dxinc1::cvcncp(v) = ncomp;
  }
  // As many equations as endogenous components: 50 variables half exogenous.
  dxinc1::totrow = ncol - 50 * (ncomp / 2);
  dxinc5::mmcomp = ncomp;
  dxinc5::allmli(ncol + 1, e);
  dxinc5::allmnc(ncol + 1, e);
}

// 100 statements: half of the components of each of 50 variables exogenous (a range), 49 other
// variables endogenous, and the rest endogenous.
std::string command_file() {
  std::string s;
  for (std::int32_t v = 1; v <= 50; ++v) s += "exogenous v" + std::to_string(v) + " 1-" + std::to_string(ncomp / 2) + " ;\n";
  for (std::int32_t v = 51; v <= 99; ++v) s += "endogenous v" + std::to_string(v) + " ;\n";
  s += "rest endogenous ;\n";
  return s;
}

void load_command_file(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  const std::string text = command_file();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  vz::ftext<512> newname;
  vz::errmes_t e;
  kvrwcmf(path.string(), newname, e);
  vzcm::vzalcm("p", 1, 1, e);
  kvrcmf(true, e);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
  kvrcmf(false, e);
  vzscmf(true, e);
  vzsrec(false, e);
}

void unmark_statements() {
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) vzcm::cmst(i) = std::abs(vzcm::cmst(i));
  ++vzcm::generation;
}

void closure_step() {
  vz::errmes_t e;
  std::int32_t envun = 0, saveun = 0;
  vzunit("new", envun, e);
  float u = 0;
  bool luop = false, savelu = false, abtsim = false;
  kven("kv", false, "bench", 8000, 8000, 30000, envun, false, u, luop, savelu, saveun,
       std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
       std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
  vzunit("end", envun, e);
  vzunit("end", saveun, e);
}

template <class T>
std::span<T> first(vz::farray<T>& a, std::int64_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(n));
}

void write_environment(const std::string& path) {
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, path, "new", "header", ok, e);
  vz::ftext<2> wt = "ha";
  vzflwt("wr", u, wt, e);
  wren4(u, "bench", 1, "closure benchmark", nvar, vz::text_array(dxinc1::cvcnam), first(dxinc1::cvcncp, nvar),
        first(dxinc1::excmp, nvar), first(dxinc1::endcmp, nvar), dxinc5::mmlist, dxinc5::texlst,
        first(dxinc5::exlst, dxinc5::mmlist), dxinc5::tndlst, first(dxinc5::endlst, dxinc5::mmlist), e);
  clseq(u, "keep", e);
  vzunit("end", u, e);
}

void read_environment(const std::string& path, std::vector<std::int32_t>& lists) {
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, path, "old", "unformatted", ok, e);
  vz::ftext<8> model;
  vz::ftext<60> modid;
  std::vector<vz::ftext<15>> names(nvar);
  std::vector<std::int32_t> sizes(nvar), ex(nvar), en(nvar);
  std::int32_t versn = 0, n = 0, maxn = 0, tex = 0, ten = 0;
  lists.resize(2 * static_cast<std::size_t>(ncol));
  const std::span<std::int32_t> exl(lists.data(), ncol), enl(lists.data() + ncol, ncol);
  rden4(u, model, versn, modid, nvar, "MMVAR", n, names, sizes, maxn, ex, en, ncol, "MMLIST", tex, exl, ten, enl, false,
        e);
  clseq(u, "keep", e);
  vzunit("end", u, e);
}

void BM_ClosureAndEnvironment(benchmark::State& state) {
  char tmpl[] = "/tmp/vzclosurebench_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no temporary directory");
  const fs::path dir = tmpl;
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  auto& seam = vz::os::current();
  const auto terminal = seam.write_terminal;
  if (std::getenv("VZ_BENCH_VERBOSE") == nullptr) seam.write_terminal = [](std::string_view) {};
  vzrun::vzrcon.at(13) = 'n';
  make_tables();
  load_command_file(dir / "closure.cmf");
  vzbas1_variables::programenvfilewritetype = "ha";
  const std::string env = (dir / "closure.en4").string();
  std::vector<double> closure, round_trip, reads;
  std::vector<std::int32_t> lists;
  for (auto _ : state) {
    unmark_statements();
    auto t0 = std::chrono::steady_clock::now();
    closure_step();
    closure.push_back(seconds_since(t0));
    t0 = std::chrono::steady_clock::now();
    write_environment(env);
    read_environment(env, lists);
    round_trip.push_back(seconds_since(t0));
    benchmark::DoNotOptimize(lists.data());
    reads.push_back(plain_read(env));
  }
  seam.write_terminal = terminal;
  // The best time of each (the least disturbed by the machine's other work).
  const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  state.counters["file_MB"] = static_cast<double>(fs::file_size(env)) / 1.0e6;
  state.counters["closure_ratio"] = best(closure) / best(reads);
  state.counters["round_trip_ratio"] = best(round_trip) / best(reads);
  state.counters["closure_ms"] = 1000.0 * best(closure);
  state.counters["round_trip_ms"] = 1000.0 * best(round_trip);
  state.counters["fread_ms"] = 1000.0 * best(reads);
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_ClosureAndEnvironment)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
