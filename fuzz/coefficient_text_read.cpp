// The READ of a coefficient from a text file: the input is the file (a how-much-data line and
// the values). The first choice byte picks the coefficient (C1 real over REG x COM or over
// SUB x COM, MAP integer over REG, CS strings over REG).
#include <array>
#include <cstdint>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "formula_model.hpp"
#include "formulas/coefficient_read.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t what = ch.take() % 4;
  vz::fuzz::write_input("values.txt", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    vz::fuzz::formula_model();
    constexpr std::int32_t unit = 62;
    vz::io::open_spec how;
    how.file = "values.txt";
    how.status = vz::io::status_t::old_file;
    if (vz::io::open(unit, how) != 0) return;
    const std::int32_t csno = what <= 1 ? 1 : what == 2 ? 2 : 3;
    std::array<std::int32_t, 7> sets{}, elts{};
    sets[0] = what == 1 ? 3 : 1;
    sets[1] = 2;
    vz::ftext<3> txoo;
    kvrdpcu(unit, 't', "", "cs", csno, sets, elts, false, "fffn", false, txoo, e);
  });
  return 0;
}
