// One Johansen pass of agrolat_noAdapt_ghg on the kit's example instance with every read set scaled
// 10 and 100 times (VZ_NOADAPT_BENCH_SCALES, e.g. "10,100,300", sets others): the phases of the
// pass, the LU's share, the peak memory against the bytes of the left-hand side and the growth of
// the time against its nonzeros; and the kit's Gragg run against its Johansen run at 10 times the
// example (VZ_NOADAPT_GRAGG_SCALE sets another) (see kit_pass.hpp).
#include "kit_pass.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"

namespace {

const auto* registered =
    vz::bench::register_johansen_pass("BM_NoadaptJohansenPass", "VZ_NOADAPT_BENCH_SCALES",
                                      agrolat_noadapt_ghg_model::description, agrolat_noadapt_ghg_model::example,
                                      agrolat_noadapt_ghg_program::description);
const auto* gragg = vz::bench::register_gragg_over_johansen(
    "BM_NoadaptGraggOverJohansen", "VZ_NOADAPT_GRAGG_SCALE", agrolat_noadapt_ghg_model::description,
    agrolat_noadapt_ghg_model::example, VZ_NOADAPT_BINARY);

}  // namespace

BENCHMARK_MAIN();
