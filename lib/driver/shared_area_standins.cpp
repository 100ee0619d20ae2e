#include "driver/shared_area_standins.hpp"

namespace shared_area_standins {

void reset() {
  shsolcheck1::shsolcheckfatalerror = false;
  shsolcheck1::shsolcheckerrorreal = 0.0F;
  shsolcheck1::numshsolfatalerrors = 0;
  for (auto& line : shsolcheck2::shsolcheckmess) line.clear();
  dolevl::dolev = true;
  pzwens::nwens = 0;
  pznz2::minnz = pznz2::minnz1 = pznz2::minnz2 = 1;
  cpch2::cpapproxassubtot = ' ';
  orsng::orsing = orsng::stsgse = false;
  cinril::cinri = false;
  kvlowacc::programaccuracytoolow = false;
  kvpiv2lh2::piv2lh2valid = false;
  dxinc1::machf = 6;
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
