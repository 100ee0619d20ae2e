// One Johansen pass of agrolat on the kit's instance with every set that may grow scaled 10 and 100
// times (VZ_AGROLAT_BENCH_SCALES, e.g. "10,100,300", sets others): the phases of the pass, the
// LU's share, the peak memory against the bytes of the left-hand side and the growth of the time
// against its nonzeros; and the kit's Gragg run against its Johansen run at 10 times the example
// (VZ_AGROLAT_GRAGG_SCALE sets another) (see kit_pass.hpp).
#include "kit_pass.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/program.hpp"

namespace {

const auto* registered =
    vz::bench::register_johansen_pass("BM_AgrolatOnePass", "VZ_AGROLAT_BENCH_SCALES", agrolat_model::description,
                                      agrolat_model::example, agrolat_program::description);
const auto* gragg = vz::bench::register_gragg_over_johansen("BM_AgrolatGraggOverJohansen", "VZ_AGROLAT_GRAGG_SCALE",
                                                            agrolat_model::description, agrolat_model::example,
                                                            VZ_AGROLAT_BINARY);

}  // namespace

BENCHMARK_MAIN();
