// The READ of a set mapping from a text file: the input is the file (a how-much-data line of
// strings and one element name a line). The first choice byte picks what the READ covers (the
// whole domain, the subset SUB or one element); the mapping is then checked as complete.
#include <cstdint>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "formula_model.hpp"
#include "formulas/set_mappings.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t what = ch.take() % 3;
  vz::fuzz::write_input("map.txt", ch.data, ch.size);
  vz::fuzz::run([&] {
    using namespace kxkvcom1;
    vz::errmes_t e;
    vzscmp(e);
    vz::fuzz::formula_model();
    kvalrd(2, e);
    numrd = 1;
    rdcsn(1) = 2;
    rdfln(1) = 1;
    rdhd(1) = "";
    allig(2, e);
    numig = 1;
    igtp(1) = "rd";
    igtbn(1) = 1;
    kvrun1::fstpas = false;
    constexpr std::int32_t unit = 62;
    vz::io::open_spec how;
    how.file = "map.txt";
    how.status = vz::io::status_t::old_file;
    if (vz::io::open(unit, how) != 0) return;
    std::array<std::int32_t, 15> full{}, args{}, elts{};
    full[0] = 1;
    args[0] = what == 1 ? 3 : 1;
    elts[0] = what == 2 ? 2 : 0;
    vz::ftext<3> order;
    kvrmpe(1, unit, full, args, elts, numss, true, order, e);
    kvchmr(true, 2, e);
  });
  return 0;
}
