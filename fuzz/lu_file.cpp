// The readers of an old LU file that the user names: the pivot threshold, the family and count
// of its factors, what it holds, and the factors themselves for a left-hand side of an order and
// a number of entries that the input's first bytes choose (with the way the file is opened and
// what is read); the rest is the file.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "closure/pivot_threshold.hpp"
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
  const std::int32_t n = 1 + ch.take() % 40;
  const std::int32_t lhsnz = ch.take();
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
    float uval = 0.0F;
    if ((plan & 4) != 0) pzusp(true, u, uval, e);
    (void)lu_file_contents(u, e);
    bool use48 = false;
    std::int32_t lunz = 0;
    pzrnlu(u, use48, lunz, e);
    // Arrays of the size the file asks for (the reader has checked it against the file's size).
    const std::int32_t room = std::min(lunz, bytes / 4) + 8;
    std::vector<float> a(static_cast<std::size_t>(room)), rscal(static_cast<std::size_t>(n)),
        cscal(static_cast<std::size_t>(n));
    std::vector<std::int32_t> icn(static_cast<std::size_t>(room)), irn(static_cast<std::size_t>(room)),
        keep(static_cast<std::size_t>(10 * n + 7));
    std::int32_t idisp[2] = {0, 0};
    bool scaleq = false;
    // A caller asks for the pivots only of a file that its family says holds MA28 factors.
    pzrlu(u, (plan & 2) != 0 && !use48 ? "pivot" : "all", n, idisp, room, "MMNZ1", a.data(), icn.data(),
          static_cast<std::int32_t>(keep.size()), "DKEEP1", keep.data(), use48, room, "MMNZ48", irn.data(), scaleq, n,
          "DSCAL", rscal.data(), cscal.data(), room + 1, lhsnz, e);
  });
  return 0;
}
