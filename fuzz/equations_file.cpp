// The readers of an Equations file that the user gives to a later run: its sizes and model
// description (rdneq, with the set readers behind it) and its matrix (rdeq4), each on the file
// opened as the run opens it (its kind found from its own marker). The input's first byte chooses
// the reader and whether the type is left to the file; the rest is the file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "equations/equations_file_readers.hpp"
#include "fuzz_support.hpp"
#include "run/open_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t plan = ch.take();
  vz::fuzz::write_input("in.eq4", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    std::int32_t u = 0;
    vzunit("new", u, e);
    // A reader told the file's type finds the file opened as that type (a Header Array file with
    // its index); one left to find it opens the file as the run does, unformatted.
    const bool told_ha = (plan & 1) == 0 && (plan & 2) != 0 && (plan & 4) == 0;
    bool ok = false;
    opflpn(u, "in.eq4", "old", told_ha ? "header" : "unformatted", ok, e);
    if (!ok) return;
    if ((plan & 1) == 0) {
      equations_file_sizes s;
      rdneq(u, (plan & 2) != 0, (plan & 4) != 0 ? "4b" : "ha", s, e);
      return;
    }
    constexpr std::int32_t mmvar = 16, mmrow = 64, mmnz = 256, mmcol = 64;
    vz::ftext<8> model;
    vz::ftext<60> modeli;
    std::vector<vz::ftext<15>> var(mmvar);
    std::vector<std::int32_t> ncomp(mmvar), irn(mmnz), colptr(mmcol);
    std::vector<float> a(mmnz);
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    rdeq4(u, mmvar, "NUMCVC", mmrow, "MMNROW", mmnz, "MMNZ1", mmnz, "MMNZ", mmcol, "MMNCOL", model, versio, modeli,
          nvar, var, ncomp, nequat, totnz, a, irn, totnum, colptr, e);
  });
  return 0;
}
