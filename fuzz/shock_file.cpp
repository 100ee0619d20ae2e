// Shock values read from a user's file: the input is the file, read by a shock statement as a
// text file, as a header of a Header Array file, or as a slice of such a header (with the count
// and shape checks of the statement), or searched directly for a slice at an element. A small
// condensed model gives the statement its variables: x over REG (r1 .. r4) and y over REG x YR
// (y1, y2), every component exogenous. The input's first byte chooses the form, and the
// check-on-read setting of the labels of a header: as the option statements leave it by default, or
// with exact checking.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "closure/closure_tables.hpp"
#include "closure/header_slice.hpp"
#include "closure/shock_statements.hpp"
#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/option_settings.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/command_line.hpp"
#include "run/open_files.hpp"
#include "shock_model.hpp"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t plan = ch.take();
  vz::fuzz::write_input("in.dat", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    vz::fuzz::shock_model();
    kvchel::chstel = (plan & 0x20) != 0 ? "wfny" : "wfnn";
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    if ((plan & 0x10) != 0) {
      // The slice search alone.
      bool ok = false;
      opflpn(unit, "in.dat", "old", "header", ok, e);
      if (!ok) return;
      static const char* const elements[] = {"y2", "r1", "R3", "zz"};
      static const char* const headers[] = {"SLC", "SHK", "TWO", "INT"};
      std::vector<float> array(64);
      std::vector<std::int32_t> nels(15);
      std::int32_t slicedim = (plan >> 7) & 1;
      bool sliceok = false, noroom = false;
      vz::ftext<80> mes;
      vz::ftext<70> lname;
      gtrslc(unit, headers[(plan >> 2) & 3], elements[(plan >> 5) & 3], slicedim, slicedim != 0, array, 64, 1, nels,
             15, lname, sliceok, noroom, mes, e);
      return;
    }
    const bool on_y = (plan & 4) != 0;
    const std::string select = (plan & 8) != 0 ? "select from " : "";
    const std::string var = on_y ? "y" : "x";
    std::string form;
    switch (plan & 3) {
      case 1: form = std::string("file in.dat header \"") + (on_y ? "SLC" : "SHK") + "\""; break;
      case 2: form = "file in.dat header \"SLC\" slice \"y2\""; break;
      default: form = "file in.dat"; break;
    }
    vz::fuzz::command_file("shock " + var + " = " + select + form + " ;\n");
    const vz::closure_tables t = vz::condensed_tables();
    std::vector<float> shock(64);
    std::vector<std::int32_t> shcomp(2), shlst(16), comps(8);
    std::vector<char> bset(13), sset(13);
    std::int32_t tshlst = 0, tshock = 0;
    vz::ftext<512> shfile;
    std::vector<std::int32_t> exlst(16);
    cmchsh("kv", 2, dxinc1::cvcnam, std::span<const std::int32_t>(dxinc1::cvcncp.data(), 2), dxinc1::cvctp,
           dxinc1::cvcvpqtype, ' ', 0, 16, "MMLIST", {std::span<const std::int32_t>(dxinc1::excmp.data(), 2), 0, exlst},
           {shcomp, tshlst, shlst}, tshock, 64, "MMSHK", shock, unit, shfile, 13, bset, 13, sset,
           {8, "MMCOMP", 0, comps, {}}, t, false, e);
  });
  return 0;
}
