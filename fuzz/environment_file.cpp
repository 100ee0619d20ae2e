// The readers of a closure that the user gives in a file: an Environment (or LU) file read in the
// layout its marker names, and the closure of the condensed variables at the top of a Header
// Array Solution file. The input's first byte chooses how the file is opened (as a Header Array
// file or a file of sequential records) and which reader runs; the rest is the file.
#include <cstdint>
#include <string>
#include <vector>

#include "closure/environment_file.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "run/open_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t plan = ch.take();
  vz::fuzz::write_input("in.en4", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "in.en4", "old", (plan & 1) != 0 ? "header" : "unformatted", ok, e);
    if (!ok) return;
    constexpr std::int32_t mmvar = 32, mmlist = 256, mmcomp = 64;
    vz::ftext<8> model;
    vz::ftext<60> modid;
    std::vector<vz::ftext<15>> names(mmvar);
    std::vector<std::int32_t> ncomp(mmvar), excmp(mmvar), endcmp(mmvar), exlst(mmlist), endlst(mmlist), work(mmcomp);
    std::int32_t versn = 0, nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
    if ((plan & 2) == 0) {
      rden4(u, model, versn, modid, mmvar, "MMVAR", nvar, names, ncomp, maxncomp, excmp, endcmp, mmlist, "MMLIST", texlst,
            exlst, tndlst, endlst, (plan & 4) != 0, e);
    } else {
      std::int32_t numcvcfile = 0;
      rdensl(u, (plan & 4) != 0, numcvcfile, mmvar, mmcomp, work, model, versn, modid, names, ncomp, excmp, endcmp,
             mmlist, "MMLIST", texlst, exlst, tndlst, endlst, false, e);
    }
  });
  return 0;
}
