// Cost of extra SET statements that make 10^6 elements: a range (y1 - y1000000), the statement
// parsed, the range expanded, each element's name checked for duplicates and written as one
// 52-character record of the direct-access element file; and the product of two sets of 1,000
// listed elements. Reported against a reference measured in the same run: the same number of
// 52-character records written straight through the I/O run time to a second direct-access file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "core/kxunits.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/element_file.hpp"
#include "statements/set_statement.hpp"
#include "statements/statement_state.hpp"

namespace {

constexpr std::int32_t elements = 1'000'000;
constexpr std::int32_t element_unit = 71, reference_unit = 72;
using clk = std::chrono::steady_clock;

void open_direct(std::int32_t unit, const std::string& name) {
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::replace;
  how.access = vz::io::access_t::direct;
  how.form = vz::io::form_t::unformatted;
  how.recl = 52;
  if (vz::io::open(unit, how) != 0) std::abort();
}

// The statement as statement 1 of the store, and a model with no sets.
vz::statements::xstatement place(const std::string& text) {
  vz::errmes_t e;
  if (vzcm::cmch.allocated()) vzcm::vzalcm("d", 1, static_cast<std::int32_t>(text.size()) + 1, e);
  else vzcm::vzalcm("p", 1, static_cast<std::int32_t>(text.size()) + 1, e);
  vzcm::cmch(1) = ' ';
  for (std::size_t k = 0; k < text.size(); ++k) vzcm::cmch(static_cast<std::int32_t>(k) + 2) = text[k];
  vzcm::ncm = 1;
  vzcm::cmst(1) = 2;
  vzcm::cmen(1) = static_cast<std::int32_t>(text.size()) + 1;
  return vz::statements::xstatement{1, vzcm::cmen(1), true};
}

void BM_range_of_a_million_elements(benchmark::State& state) {
  vz::errmes_t e;
  vz::state::reset_all();
  vzscmp(e);
  kxkvcom1::allst("p", 4, e);
  kvbas1::kvantermnsing(kxkvcom1::mmnst, e);
  const auto dir = std::filesystem::temp_directory_path();
  const std::string elt = (dir / "vzbench_elements.el2").string(), ref = (dir / "vzbench_reference.el2").string();
  open_direct(element_unit, elt);
  open_direct(reference_unit, ref);
  kxunits::eltun = element_unit;
  const auto st = place("xset big (y1 - y1000000) ;");
  char record[52];
  std::memset(record, ' ', sizeof record);
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    kxkvcom1::numst = 0;
    kxsdec::rdcpos = 6;  // after the keyword
    kxsdec::vzok = true;
    std::int32_t tpstel = 0;
    vz::statements::set_result r;
    bool eof = false;
    const auto t0 = clk::now();
    kxsst(eof, tpstel, r, st, e);
    const auto t1 = clk::now();
    for (std::int32_t k = 1; k <= elements; ++k) {
      std::snprintf(record, 13, "y%-11d", k);
      record[12] = ' ';
      if (vz::io::write_direct(reference_unit, k, record, sizeof record) != 0) std::abort();
    }
    const auto t2 = clk::now();
    if (r.kxn != 1 || kxkvcom1::stszub(1) != elements) state.SkipWithError("the range was not accepted");
    measured += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
  }
  vz::io::close(element_unit, vz::io::close_t::remove);
  vz::io::close(reference_unit, vz::io::close_t::remove);
  kxunits::eltun = 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["s_statement"] = measured / n;
  state.counters["s_reference"] = reference / n;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}
BENCHMARK(BM_range_of_a_million_elements)->Unit(benchmark::kMillisecond)->Iterations(3);

// One statement parsed and committed; the reading position just after its keyword "xset".
void parse(const std::string& text, std::int32_t& tpstel, vz::statements::set_result& r, vz::errmes_t& e) {
  const auto st = place(text);
  kxsdec::rdcpos = 6;
  kxsdec::vzok = true;
  bool eof = false;
  kxsst(eof, tpstel, r, st, e);
  if (r.kxn > 0) kxkvcom1::stpostsim(r.kxn) = "n";  // as the driver marks it
  for (std::int32_t s = 1; s <= kxkvcom1::numss; ++s) kxkvcom1::sspostsim(s) = "n";
}

void BM_product_of_two_thousand_element_sets(benchmark::State& state) {
  vz::errmes_t e;
  vz::state::reset_all();
  vzscmp(e);
  kxkvcom1::allst("p", 4, e);
  kxkvcom1::allss("p", 4, e);
  kvbas1::kvantermnsing(kxkvcom1::mmnst, e);
  kxkvcom1::allig(8, e);
  const auto dir = std::filesystem::temp_directory_path();
  const std::string elt = (dir / "vzbench_product.el2").string(), ref = (dir / "vzbench_product_ref.el2").string();
  open_direct(element_unit, elt);
  open_direct(reference_unit, ref);
  kxunits::eltun = element_unit;
  char record[52];
  std::memset(record, ' ', sizeof record);
  constexpr std::int32_t n = 1000 * 1000;
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    kxkvcom1::numst = kxkvcom1::numss = kxkvcom1::numig = 0;
    std::int32_t tpstel = 0;
    vz::statements::set_result r;
    parse("xset a (a1 - a1000) ;", tpstel, r, e);
    parse("xset b (b1 - b1000) ;", tpstel, r, e);
    const auto t0 = clk::now();
    parse("xset ab = a x b ;", tpstel, r, e);
    const auto t1 = clk::now();
    for (std::int32_t k = 1; k <= n; ++k) {
      std::snprintf(record, 13, "a%d_b%-6d", k % 1000, k / 1000);
      record[12] = ' ';
      if (vz::io::write_direct(reference_unit, k, record, sizeof record) != 0) std::abort();
    }
    const auto t2 = clk::now();
    if (r.kxn != 3 || kxkvcom1::stszub(3) != n || vz::statements::element_of_set(3, n, e).trimmed().empty())
      state.SkipWithError("the product was not accepted");
    measured += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
  }
  vz::io::close(element_unit, vz::io::close_t::remove);
  vz::io::close(reference_unit, vz::io::close_t::remove);
  kxunits::eltun = 0;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["s_statement"] = measured / iterations;
  state.counters["s_reference"] = reference / iterations;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}
BENCHMARK(BM_product_of_two_thousand_element_sets)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
