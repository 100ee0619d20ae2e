// The readers of an Equations file that the user gives to a later run: its sizes and model
// description (rdneq, with the set readers behind it) and its matrix (rdeq4), each on the file
// opened as the run opens it (its kind found from its own marker). The matrix is read as the run
// reads it: the sizes first, then the matrix into tables of those sizes (bounded by what the file
// can hold, so that a damaged count allocates nothing large). The input's first byte chooses the
// reader, whether the type is left to the file, and which table (variables, rows, entries,
// columns) is one entry short of what the file needs; the rest is the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "closure_head.hpp"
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
  const auto bytes = static_cast<std::int64_t>(ch.size);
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
    equations_file_sizes s;
    if ((plan & 1) == 0) {
      rdneq(u, (plan & 2) != 0, (plan & 4) != 0 ? "4b" : "ha", s, e);
      vz::fuzz::report("sizes read: " + std::to_string(s.nvar) + " variables, " + std::to_string(s.nequat) +
                       " rows, " + std::to_string(s.eqnz) + " entries, " + std::to_string(s.numcol) + " columns");
      return;
    }
    rdneq(u, false, "", s, e);
    vzrew(u, e);
    // Every value, row and column start takes four bytes of the file; a variable at least one.
    using vz::fuzz::bounded, vz::fuzz::shortened;
    const std::int32_t mmvar = shortened(bounded(s.nvar, bytes), (plan & 8) != 0);
    const std::int32_t mmrow = shortened(bounded(s.nequat, bytes / 4 + 1), (plan & 0x10) != 0);
    const std::int32_t mmnz = shortened(bounded(s.eqnz, bytes / 4 + 1), (plan & 0x20) != 0);
    const std::int32_t mmcol = shortened(bounded(std::int64_t{s.numcol} + 1, bytes / 4 + 2), (plan & 0x40) != 0);
    vz::ftext<8> model;
    vz::ftext<60> modeli;
    std::vector<vz::ftext<15>> var(static_cast<std::size_t>(mmvar));
    std::vector<std::int32_t> ncomp(static_cast<std::size_t>(mmvar)), irn(static_cast<std::size_t>(mmnz)),
        colptr(static_cast<std::size_t>(mmcol));
    std::vector<float> a(static_cast<std::size_t>(mmnz));
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    rdeq4(u, mmvar, "NUMCVC", mmrow, "MMNROW", mmnz, "MMNZ1", mmnz, "MMNZ", mmcol, "MMNCOL", model, versio, modeli,
          nvar, var, ncomp, nequat, totnz, a, irn, totnum, colptr, e);
    vz::fuzz::report("matrix read: " + std::to_string(nvar) + " variables, " + std::to_string(nequat) + " rows, " +
                     std::to_string(totnz) + " entries, " + std::to_string(totnum) + " columns");
  });
  return 0;
}
