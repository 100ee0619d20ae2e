// The Auxiliary Statement file's leading sections: the input is the statement file, opened as the
// main program opens it and read for its version, sizes, switches, counts and creation stamp,
// which are then kept where the run reads them.
#include <cstdint>

#include "command/aux_files.hpp"
#include "core/errmes.hpp"
#include "core/nd_random_number.hpp"
#include "core/platform_constants.hpp"
#include "core/ftext.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "run/open_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("model.axs", data, size);
  vz::fuzz::run([] {
    vz::errmes_t e;
    vzscmp(e);
    nd_random_number::seed_from(12345, 678910);
    std::int32_t axsun = 0, acrecl = 0, lusnam = 0;
    vzunit("new", axsun, e);
    vz::ftext<512> usnam;
    bool axsop = false;
    opsfl(axsun, true, "model", "old", "unformatted", true, ".axs", false, "", 0, acrecl, usnam, lusnam, false, axsop,
          e);
    if (!axsop) return;
    axs_sizes s;
    bool pgdocp = true;
    kvraxs(axsun, 62, s, pgdocp, e);
    keep_axs_sizes(s);
  });
  return 0;
}
