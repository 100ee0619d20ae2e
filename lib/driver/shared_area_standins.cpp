#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  dolevl::dolev = true;
  cpch2::cpapproxassubtot = ' ';
  orsng::orsing = orsng::stsgse = false;
  cpin1::nmsts0 = 0;
  cpin1::mstsl0.fill(0);
  kvsubt1::nsubtoac = 0;
  cinril::cinri = false;
  dxinc1::runtcs = true;
  dxinc1::zdzval = dxinc1::ndzval = 0.0F;
  kxkvcom1::maxucmem = kxkvcom1::maxvcmem = 0;
  for (vz::farray<char>* a : {&kxkvcom1::dxchconst, &kxkvcom1::dxstrwork})
    if (a->allocated()) a->deallocate();
  for (vz::farray<std::int32_t>* a :
       {&kxkvcom1::lendxchconst, &kxkvcom1::dxstrlen, &kxkvcom1::dxstrstartpos, &kxkvcom1::cspos})
    if (a->allocated()) a->deallocate();
  kxkvcom1::dimdxchconst = kxkvcom1::dimlendxchconst = kxkvcom1::mmdxstr = kxkvcom1::dimdxstrwork = 0;
}

}  // namespace shared_area_standins
