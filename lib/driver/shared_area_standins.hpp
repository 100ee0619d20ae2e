// STAND-INS for the shared areas and module fields that the main program sets at start-up and
// that no lower layer declares yet, with their final names and start values. Each goes when the
// subsystem that owns it declares it (shocks and subtotals, complementarities, the multi-step
// solution, the LU support); until then the main program keeps them here,
// and the start values are those the main program gives them at entry.
#pragma once

#include <array>
#include <cstdint>

#include "command/run_areas.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"
#include "memory/kvmnz.hpp"

// Shock and solution check of the shocked components (its first failure, for the end of the run).
namespace shsolcheck1 {
inline bool shsolcheckfatalerror = false;     // a failure has been found
inline float shsolcheckerrorreal = 0.0F;      // the size of the error of the recorded failure
inline std::int32_t numshsolfatalerrors = 0;  // failures found
}  // namespace shsolcheck1
namespace shsolcheck2 {
inline std::array<vz::ftext<80>, 5> shsolcheckmess{};  // the text of the recorded failure
}

// Levels results are produced.
namespace dolevl {
inline bool dolev = true;
}
// Warnings about equations not satisfied accurately.
namespace pzwens {
inline std::int32_t nwens = 0;
}
// The smallest nonzero capacities that would have done in this run.
namespace pznz2 {
inline std::int32_t minnz = 1, minnz1 = 1, minnz2 = 1;
}

// Complementarity runs (the other complementarity areas are the run areas'): the saved step
// counts of the simulation, the subtotal of the approximate run.
namespace cpch2 {
inline char cpapproxassubtot = ' ';  // the subtotal that carries the approximate solution
}

// Structurally singular left-hand sides: one was solved with modified equations; solve such.
namespace orsng {
inline bool orsing = false;
inline bool stsgse = false;
}  // namespace orsng
// The run's check of data-item ranges follows the simulator's rule.
namespace cinril {
inline bool cinri = false;
}
// The accuracy of the program was found too low.
namespace kvlowacc {
inline bool programaccuracytoolow = false;
}
// The pivots kept from the last left-hand side are valid for the next.
namespace kvpiv2lh2 {
inline bool piv2lh2valid = false;
}

// Fields of the run modules the main program sets at start-up.
namespace dxinc1 {
inline std::int32_t machf = 6;  // figures of accuracy of the machine
inline bool runtcs = true;      // coefficient sizes are worked out at run time
inline float zdzval = 0.0F;     // the value of zero divided by zero
inline float ndzval = 0.0F;     // the value of a nonzero number divided by zero
}  // namespace dxinc1
namespace kxkvcom1 {
inline std::int64_t maxucmem = 0, maxvcmem = 0;
// Character constants of the statements, and the strings of the formulas with their lengths,
// start positions and work space (allocated once by the main program at start-up); the place of
// each coefficient in the program's storage.
inline vz::farray<char> dxchconst;
inline std::int32_t dimdxchconst = 0;
inline vz::farray<std::int32_t> lendxchconst;
inline std::int32_t dimlendxchconst = 0;
inline vz::farray<std::int32_t> dxstrlen, dxstrstartpos;
inline std::int32_t mmdxstr = 0;
inline vz::farray<char> dxstrwork;
inline std::int32_t dimdxstrwork = 0;
inline vz::farray<std::int32_t> cspos;
}  // namespace kxkvcom1

namespace shared_area_standins {
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace shared_area_standins
