// A shock file named at the terminal (a simulation without a Command file, whose shock values are
// read "from a file [f]"): the input is the text file of the shocks of one variable, read when the
// terminal answers that not all shocks are 1, that the variable's shocks are not uniform, that they
// come from a file, and name it. A small condensed model gives the variables: x over REG (r1 .. r4)
// and y over REG x YR (y1, y2). The leading choice byte picks the variable and how many of its
// components are shocked.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "closure/terminal_shocks.hpp"
#include "core/platform_constants.hpp"
#include "core/vzrun.hpp"
#include "core/errmes.hpp"
#include "core/os_seam.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "model/dxinc1.hpp"
#include "shock_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("in.dat", ch.data, ch.size);
  static std::deque<std::string> answers;
  answers = {"n", "n", "f", "in.dat", "n", "f", "in.dat"};
  vz::os::current().read_terminal_line = [](std::string& line) {
    if (answers.empty()) return false;
    line = answers.front();
    answers.pop_front();
    return true;
  };
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    vz::fuzz::shock_model();
    const bool on_y = (how & 1) != 0;
    const std::int32_t ncomp[2] = {4, 8};
    // The shocked components of each variable: all of the chosen one, or some of them.
    std::vector<std::int32_t> shkcmp(2, 0);
    const std::int32_t chosen = on_y ? 1 : 0;
    shkcmp[static_cast<std::size_t>(chosen)] = 2 + (how >> 1) % (ncomp[chosen] - 1);
    if ((how & 0x40) != 0) shkcmp[static_cast<std::size_t>(1 - chosen)] = 2;
    const std::int32_t tshock = shkcmp[0] + shkcmp[1];
    std::vector<float> shock(static_cast<std::size_t>(tshock), 0.0F);
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    vz::ftext<512> shfile;
    pzshk(2, dxinc1::cvcnam, std::span<const std::int32_t>(ncomp, 2), shkcmp, tshock, tshock, shock, unit, shfile,
          e);
  });
  vz::os::current().read_terminal_line = [](std::string&) { return false; };
  return 0;
}
