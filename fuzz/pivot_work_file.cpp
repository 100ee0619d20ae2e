// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// The pivot work file of the classic solve path: the input's first bytes choose the order of the
// left-hand side, the entries of its pivot group and a reader (the whole pivot group, its keep
// array alone, the MA28 group, or the reuse decision on a small current left-hand side, which reads
// the stored left-hand side and the pivot group and may modify them); the rest is the file.
#include <cstdint>
#include <string>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "fuzz_support.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/ma28_reuse.hpp"
#include "lu/pivot_reuse.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::int32_t t = 1 + ch.take() % 6;
  const std::int32_t lhsnz = 1 + ch.take() % 24;
  const std::uint8_t reader = ch.take() % 4;
  const std::uint8_t slot = ch.take();
  vz::fuzz::write_input("pivots.wk", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    constexpr std::int32_t u = 63;
    vz::io::open_spec how;
    how.file = "pivots.wk";
    how.status = vz::io::status_t::old_file;
    how.form = vz::io::form_t::unformatted;
    if (vz::io::open(u, how) != 0) return;
    vz::errmes_t e;
    dxinc1::totrow = t;
    kvmnz::allmnz("p", 96, 96, e);
    dxinc5::colptr.allocate({vz::fdim(t + 1)}, 0);
    dxinc5::dkeep1 = 10 * t + 7;
    dxinc5::ikeep1.allocate({vz::fdim(dxinc5::dkeep1)}, 0);
    dxinc5::iww.allocate({vz::fdim(9 * t)}, 0);
    const std::string pivath = slot & 1 ? "PIV2" : "PIV1";
    std::int32_t nkeep1 = 0, nblocks = 0, nrows = 0;
    switch (reader) {
      case 0:
        kvsim5a(u, t, lhsnz, false, pivath, false, nkeep1, nblocks, nrows, e);
        break;
      case 1:
        kvsim5a(u, t, lhsnz, false, pivath, true, nkeep1, nblocks, nrows, e);
        break;
      case 2: {
        bool nd28a = false;
        std::array<std::int32_t, 2> idisp{};
        kvsim4(2, 1, true, true, u, 40, nd28a, idisp, nrows, pivath, e);
        break;
      }
      default: {
        // The current LHS: the diagonal and one entry above it in every column.
        std::int32_t k = 0;
        for (std::int32_t c = 1; c <= t; ++c) {
          dxinc5::colptr(c) = k + 1;
          for (std::int32_t r : {c - 1, c}) {
            if (r < 1) continue;
            ++k;
            kvmnz::eqrow(k) = r;
            kvmnz::eqcol(k) = c;
            kvmnz::eqcoef(k) = 1.0F + static_cast<float>(r);
          }
        }
        dxinc5::colptr(t + 1) = k + 1;
        pivot_reuse p;
        p.pwkun = u;
        p.kstepa = 2;
        p.canupv = true;
        p.rupiv = false;  // nothing is written back to the input
        p.lhsnz = k;
        p.lhsnzpivot = lhsnz;
        p.lhsath = slot & 2 ? "LH2 " : "LH1 ";
        p.pivath = pivath;
        p.keepadding = (slot & 4) != 0;
        kvsim3(p, e);
        break;
      }
    }
  });
  return 0;
}
