// STAND-IN for subsystems 22, 23, 24, 25 and 30, see shared_area_standins.hpp.
#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  dolevl::dolev = true;
  cpch2::cpapproxassubtot = ' ';
  kvlowacc::programaccuracytoolow = false;
}

}  // namespace shared_area_standins
