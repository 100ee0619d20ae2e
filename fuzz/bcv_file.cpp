// The BCV file: the SLC file of an earlier run given back with its Equations file. The input is
// the file; it is read as the main program reads it at the start of a simulation: the counts of
// its sets and subsets, the model's tables enlarged to hold them, the release check and the set
// and subset tables, the element store made large enough, and the element names.
#include <algorithm>
#include <cstdint>

#include "command/file_checks.hpp"
#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "simulation/bcv_reader.hpp"

namespace {
// Tables beyond these sizes are not made for an input (a model has far fewer sets).
constexpr std::int32_t most_sets = 1 << 14;
constexpr std::int32_t most_elements = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("in.slc", data, size);
  vz::fuzz::run([&] {
    using namespace kxkvcom1;
    vz::errmes_t e;
    vzscmp(e);
    // The model: two sets, no subsets.
    allst("p", 2, e);
    numst = 2;
    allss("p", 1, e);
    numss = 0;
    dxinc6::allssm("p", 1, e);
    dxinc3::allel("p", 1, e);
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "in.slc", "old", "header", ok, e);
    if (!ok) return;
    std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
    kvntb1(u, numst, numss, numstf, numssf, nssmpf, e);
    if (numstf > most_sets || numssf > most_sets || nssmpf > most_elements) return;
    if (numstf > mmnst) allst("d", numstf, e);
    numst = numstf;
    if (numssf + 1 > mmnss) allss("d", numssf + 1, e);
    numss = numssf;
    dxinc6::allssm("d", std::max(nssmpf, 1), e);
    dxinc6::nssmp = nssmpf;
    vz::farray<std::int32_t> tempszub{vz::fdim(std::max(numstf, 1))};
    std::int32_t neltf = 0;
    kvrtb1(u, numstf, tempszub, false, neltf, e);
    if (neltf > most_elements) return;
    dxinc3::allel("d", std::max(neltf, 1), e);
    kvrtb2(u, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, false, e);
  });
  return 0;
}
