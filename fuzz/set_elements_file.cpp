// The element names of a set read from a data file: the input is a Header Array file whose header
// "SET1" holds the names of the one set of a hand-built model, formed at run time. The leading
// choice bytes give the set's size status (fixed or from the file), its largest size, whether the
// names are checked in the strict style and whether sizes are known only at run time.
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "command/run_areas.hpp"
#include "core/errmes.hpp"
#include "core/nd_random_number.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "sets/set_builder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t flags = ch.take();
  const std::uint8_t maxsize = ch.take();
  vz::fuzz::write_input("names.har", ch.data, ch.size);
  vz::fuzz::run([&] {
    using namespace kxkvcom1;
    vz::errmes_t e;
    vzscmp(e);
    nd_random_number::seed_from(12345, 678910);
    allig(1, e);
    allst("p", 1, e);
    allss("p", 1, e);
    kvbas1::kvantermnsing(mmnst, e);
    // The element store, with room for the largest size the set may take.
    dxinc3::allel("p", std::max<std::int32_t>(maxsize, 1) + 1, e);
    allfl(3, e);
    numig = 1;
    igtp(1) = "st";
    igtbn(1) = 1;
    igpostsim(1) = "n";
    numst = 1;
    stnam(1) = "SET1";
    sttp(1) = "n";
    stszst(1) = (flags & 1) != 0 ? "e" : "f";
    stszub(1) = maxsize;
    stelst(1) = "k";
    stelstorig(1) = "r";
    stelfn(1) = 1;
    stelhd(1) = "SET1";
    stadd(1) = 0;
    ssz(1) = -1;
    stpostsim(1) = "n";
    numfl = 1;
    afn(1, 1) = "names.har";
    dxinc1::prelim = true;
    dxinc1::runtel = true;
    dxinc1::runtss = true;
    dxinc1::runtsz = (flags & 4) != 0;
    dxinc1::tpstel = 0;
    kvrun1::rdfsno = 1;
    kvrun1::lfnord = 0;
    vzunit("new", kvrun1::rdun, e);
    kvst("kv", 1, (flags & 2) != 0, e);
  });
  return 0;
}
