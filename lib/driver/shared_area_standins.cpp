// STAND-IN for subsystems 22, 23, 25 and 30, see shared_area_standins.hpp.
#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  dolevl::dolev = true;
  pznz2::minnz = pznz2::minnz1 = pznz2::minnz2 = 1;
  cpch2::cpapproxassubtot = ' ';
  orsng::orsing = orsng::stsgse = false;
}

}  // namespace shared_area_standins
