// The map of a subset read as element numbers from a data file: the input is a Header Array file
// whose integer header "MAP1" gives, for each element of the small set, its position in the big
// set. The leading choice bytes give the sizes of the small and the big set.
#include <cstdint>

#include "core/errmes.hpp"
#include "core/nd_random_number.hpp"
#include "core/platform_constants.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "sets/subset_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::int32_t litsz = ch.take();
  const std::int32_t bigsz = litsz + ch.take();
  vz::fuzz::write_input("map.har", ch.data, ch.size);
  vz::fuzz::run([&] {
    using namespace kxkvcom1;
    vz::errmes_t e;
    vzscmp(e);
    nd_random_number::seed_from(12345, 678910);
    allfl(3, e);
    numfl = 1;
    afn(1, 1) = "map.har";
    dxinc6::allssm("p", litsz + 4, e);
    std::int32_t unit = 0, lfnord = 0;
    vzunit("new", unit, e);
    kvssen(1, lfnord, 1, mmnfl, afn, afs, unit, "MAP1", litsz, bigsz, 2, e);
  });
  return 0;
}
