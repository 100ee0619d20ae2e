// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// The pivot work file as the step solve drivers read it back at the first pass of a redone
// subinterval, and as the classic driver reads MA28 pivots for a later pass: the input's first
// bytes choose the family (MA48 or MA28) or the MA28 pivots alone, whether the left-hand side was
// scaled, whether the MA28 group carries a copy of the left-hand side, and the order of the
// left-hand side; the rest is the file.
#include <cstdint>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "fuzz_support.hpp"
#include "lu/pivot_work_file.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t plan = ch.take();
  const std::int32_t n = 1 + ch.take() % 12;
  vz::fuzz::write_input("pivots.pwk", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    constexpr std::int32_t u = 63;
    vz::io::open_spec how;
    how.file = "pivots.pwk";
    how.status = vz::io::status_t::old_file;
    how.form = vz::io::form_t::unformatted;
    if (vz::io::open(u, how) != 0) return;
    vz::errmes_t e;
    kvpf1::mmi = kvpf1::mmr = 8000;
    kvmnz::allmnz("p", 200, 240, e);
    dxinc5::all_sim1(n, e);
    dxinc5::all_scal(n, e);
    std::int32_t lhsnz = 0, luno = 0, nkeep1 = 0, idisp[2] = {0, 0}, lhscst = 0, lhsrst = 0;
    if ((plan & 8) != 0) {
      vz::pivot_work_file::read_ma28_pivots(u, "FUZZ", (plan & 16) != 0 ? "PIV2" : "PIV1", n, idisp, e);
    } else if ((plan & 1) != 0) {
      vz::pivot_work_file::read_ma28_slot1(u, "FUZZ", n, (plan & 2) != 0, (plan & 4) != 0, idisp, lhsnz, lhscst,
                                           lhsrst, e);
    } else {
      vz::pivot_work_file::read_ma48_slot1(u, "FUZZ", n, (plan & 2) != 0, lhsnz, luno, nkeep1, e);
    }
  });
  return 0;
}
