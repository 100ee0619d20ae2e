// The readers of an old LU file that the user names: the pivot threshold, the family and count
// of its factors, what it holds, and the factors themselves for a left-hand side of an order and
// a number of entries; the rest of the input is the file. The input's first byte chooses the way
// the file is opened and what is read, and where the order comes from:
// - as the run has it (bit 8 set): the order is that of the closure at the file's head (its
//   endogenous components, read with tables of the sizes its header gives), the next three bytes
//   give the left-hand side's entries (little-endian), and bits 16 and 32 make the keep array or
//   the factor arrays one entry shorter than the file needs;
// - otherwise the next two bytes give the order (1 to 40) and the entries.
// Arrays are of the sizes the file asks for, which the readers have checked against its size.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "closure/pivot_threshold.hpp"
#include "closure_head.hpp"
#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "lu/lu_file.hpp"
#include "run/open_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t plan = ch.take();
  const bool own_order = (plan & 8) != 0;
  std::int32_t n = 0, lhsnz = 0;
  if (own_order) {
    for (int k = 0; k < 3; ++k) lhsnz |= static_cast<std::int32_t>(ch.take()) << (8 * k);
  } else {
    n = 1 + ch.take() % 40;
    lhsnz = ch.take();
  }
  vz::fuzz::write_input("in.lu4", ch.data, ch.size);
  const auto bytes = static_cast<std::int32_t>(ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "in.lu4", "old", (plan & 1) != 0 ? "header" : "unformatted", ok, e);
    if (!ok) return;
    if (own_order) {
      const vz::fuzz::closure_sizes s = vz::fuzz::sizes_from_head(u, bytes, e);
      vz::fuzz::closure_head h;
      vz::fuzz::read_closure(u, s.variables, s.lists, false, h, e);
      // Each row of the factors takes at least five integers of the file (the keep array).
      n = vz::fuzz::bounded(h.endogenous(), bytes / 20 + 1);
    }
    float uval = 0.0F;
    if ((plan & 4) != 0) pzusp(true, u, uval, e);
    (void)lu_file_contents(u, e);
    bool use48 = false;
    std::int32_t lunz = 0;
    pzrnlu(u, use48, lunz, e);
    const std::int32_t room = own_order ? vz::fuzz::shortened(std::max(lunz, 1), (plan & 0x20) != 0)
                                        : std::min(lunz, bytes / 4) + 8;
    // The keep array as the run has it (10 N + 7 for MA48, 5 N for MA28), or one entry shorter than
    // the least that factors of this order need.
    const std::int32_t nkeep = !own_order           ? 10 * n + 7
                               : (plan & 0x10) == 0 ? (use48 ? 10 * n + 7 : 5 * n)
                                                    : (use48 ? 6 * n + 4 : 5 * n - 1);
    std::vector<float> a(static_cast<std::size_t>(room)), rscal(static_cast<std::size_t>(n)),
        cscal(static_cast<std::size_t>(n));
    std::vector<std::int32_t> icn(static_cast<std::size_t>(room)), irn(static_cast<std::size_t>(room)),
        keep(static_cast<std::size_t>(nkeep));
    std::int32_t idisp[2] = {0, 0};
    bool scaleq = false;
    // A caller asks for the pivots only of a file that its family says holds MA28 factors.
    pzrlu(u, (plan & 2) != 0 && !use48 ? "pivot" : "all", n, idisp, room, "MMNZ1", a.data(), icn.data(),
          static_cast<std::int32_t>(keep.size()), "DKEEP1", keep.data(), use48, room, "MMNZ48", irn.data(), scaleq, n,
          "DSCAL", rscal.data(), cscal.data(), room + 1, lhsnz, e);
    const bool pivots = (plan & 2) != 0 && !use48;
    vz::fuzz::report(std::string(pivots ? "pivots read: " : "factors read: ") + (use48 ? "MA48" : "MA28") + ", order " +
                     std::to_string(n) + ", " + std::to_string(idisp[1]) + " entries" +
                     (pivots ? "" : scaleq ? ", scaled" : ", not scaled"));
  });
  return 0;
}
