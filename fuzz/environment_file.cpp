// The readers of a closure that the user gives in a file: an Environment (or LU) file read in the
// layout its marker names, and the closure of the condensed variables at the top of a Header
// Array Solution file. The input's first byte chooses how the file is opened (as a Header Array
// file or a file of sequential records), which reader runs, and which of the tables (variables,
// lists, components) is one entry short of what the file needs; the rest is the file. The tables
// have the sizes the file's own header gives (closure_head.hpp), so that a program's whole file is
// read to its end.
#include <cstdint>
#include <string>
#include <vector>

#include "closure/environment_file.hpp"
#include "closure_head.hpp"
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
  const auto bytes = static_cast<std::int64_t>(ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "in.en4", "old", (plan & 1) != 0 ? "header" : "unformatted", ok, e);
    if (!ok) return;
    const bool short_variables = (plan & 8) != 0, short_lists = (plan & 0x10) != 0,
               short_components = (plan & 0x20) != 0;
    if ((plan & 2) == 0) {
      const vz::fuzz::closure_sizes s = vz::fuzz::sizes_from_head(u, bytes, e);
      vz::fuzz::closure_head h;
      vz::fuzz::read_closure(u, vz::fuzz::shortened(s.variables, short_variables),
                             vz::fuzz::shortened(s.lists, short_lists), (plan & 4) != 0, h, e);
      vz::fuzz::report("closure read: " + std::to_string(h.nvar) + " variables, " + std::to_string(h.endogenous()) +
                       " endogenous components, lists of " + std::to_string(h.texlst) + " and " +
                       std::to_string(h.tndlst));
      return;
    }
    // As the run takes a closure from a Solution file: the number of condensed variables first,
    // then the closure into tables of that many.
    std::vector<std::int32_t> none(1);
    std::vector<vz::ftext<15>> no_names(1);
    vz::ftext<8> model;
    vz::ftext<60> modid;
    std::int32_t numcvcfile = 0, versn = 0, texlst = 0, tndlst = 0;
    rdensl(u, true, numcvcfile, 1, 1, none, model, versn, modid, no_names, none, none, none, 1, "MMLIST", texlst, none,
           tndlst, none, false, e);
    vz::fuzz::report("condensed variables on the Solution file: " + std::to_string(numcvcfile));
    if ((plan & 4) != 0) return;
    const vz::fuzz::closure_sizes s = vz::fuzz::sizes_from_head(u, bytes, e);
    const std::int32_t nv = vz::fuzz::shortened(vz::fuzz::bounded(numcvcfile, s.variables), short_variables);
    const std::int32_t mmcomp = vz::fuzz::shortened(s.components, short_components);
    const std::int32_t mmlist = vz::fuzz::shortened(s.lists, short_lists);
    const auto v = static_cast<std::size_t>(nv), l = static_cast<std::size_t>(mmlist);
    std::vector<vz::ftext<15>> names(v);
    std::vector<std::int32_t> ncomp(v), excmp(v), endcmp(v), exlst(l), endlst(l),
        work(static_cast<std::size_t>(mmcomp));
    rdensl(u, false, numcvcfile, nv, mmcomp, work, model, versn, modid, names, ncomp, excmp, endcmp, mmlist, "MMLIST",
           texlst, exlst, tndlst, endlst, false, e);
    std::int64_t endogenous = 0;
    for (std::int32_t i = 0; i < numcvcfile; ++i) endogenous += endcmp[static_cast<std::size_t>(i)];
    vz::fuzz::report("closure read: " + std::to_string(numcvcfile) + " condensed variables, " +
                     std::to_string(endogenous) + " endogenous components, lists of " + std::to_string(texlst) +
                     " and " + std::to_string(tndlst));
  });
  return 0;
}
