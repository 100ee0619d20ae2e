// STAND-IN for subsystems 25 and 30, see shared_area_standins.hpp.
#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  dolevl::dolev = true;
  cpch2::cpapproxassubtot = ' ';
}

}  // namespace shared_area_standins
