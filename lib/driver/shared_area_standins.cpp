// STAND-IN for subsystems 22, 23, 24, 25 and 30, see shared_area_standins.hpp.
#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  dolevl::dolev = true;
  pzwens::nwens = 0;
  pznz2::minnz = pznz2::minnz1 = pznz2::minnz2 = 1;
  kvnzbg::mmnzbig = kvnzbg::mmnz1big = kvnzbg::mmnz2big = kvnzbg::lhsnzbig = 0;
  kvstmnz::stmnz = kvstmnz::stmnz1 = kvstmnz::stmnz2 = 0;
  cpch2::cpapproxassubtot = ' ';
  cpin1::nmsts0 = 0;
  cpin1::mstsl0.fill(0);
  kvsubt1::nsubtoac = 0;
  orsng::orsing = orsng::stsgse = false;
  delnewtl::delnewtavailable = delnewtl::calcnewterr = false;
  delnewti::delnewtnumber = -1;
  kvlowacc::programaccuracytoolow = false;
  kvpiv2lh2::piv2lh2valid = false;
}

}  // namespace shared_area_standins
