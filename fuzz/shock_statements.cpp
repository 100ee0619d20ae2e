// Shock and subtotal statements of a user's Command file: the input is the Command file, read as
// the main program reads it; its shock statements (every keyword and value form) go to the shock
// list of a small condensed model (x over REG, all exogenous; y over REG x YR with five of its
// eight components exogenous), then its first subtotal statement to a subtotal list.
#include <cstdint>
#include <string>
#include <vector>

#include "closure/closure_tables.hpp"
#include "closure/shock_statements.hpp"
#include "closure/subtotal_statements.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "run/command_line.hpp"
#include "shock_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  const std::string text(reinterpret_cast<const char*>(data), size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    vz::fuzz::shock_model();
    // y: components 1, 3, 4, 6 and 8 exogenous.
    dxinc1::excmp(2) = 5;
    std::vector<std::int32_t> exlst{1, 3, 4, 6, 8};
    exlst.resize(16);
    const std::int32_t texlst = 5;
    vz::fuzz::command_file(text);
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    const vz::closure_tables t = vz::condensed_tables();
    std::vector<float> shock(64);
    std::vector<std::int32_t> shcomp(2), shlst(16), comps(8);
    std::vector<char> bset(13), sset(13);
    std::int32_t tshlst = 0, tshock = 0;
    vz::ftext<512> shfile;
    const std::span<const std::int32_t> excmp(dxinc1::excmp.data(), 2);
    cmchsh("kv", 2, dxinc1::cvcnam, std::span<const std::int32_t>(dxinc1::cvcncp.data(), 2), dxinc1::cvctp,
           dxinc1::cvcvpqtype, ' ', 0, 16, "MMLIST", {excmp, texlst, exlst}, {shcomp, tshlst, shlst}, tshock, 64,
           "MMSHK", shock, unit, shfile, 13, bset, 13, sset, {8, "MMCOMP", 0, comps, {}}, t, false, e);
    std::vector<std::int32_t> sbcomp(2), sblist(16);
    std::int32_t tsubli = 0, nchosn = 0;
    vz::ftext<77> sbtdes;
    cmchss("exogenous", "subtotal", 'n', 2, dxinc1::cvcnam, std::span<const std::int32_t>(dxinc1::cvcncp.data(), 2),
           16, "MMLIST", excmp, texlst, exlst, excmp, texlst, exlst, sbcomp, tsubli, sblist, nchosn, 80, 13, bset, 13,
           sset, 8, "MMCOMP", comps, t, sbtdes, e);
  });
  return 0;
}
