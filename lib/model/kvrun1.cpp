#include "model/kvrun1.hpp"

namespace kvrun1 {

void reset() {
  rcpueachact = false;
  wtmo = "row";
  nsint = 1;
  neltx = false;
  wrcli = wrsvi = wrcdi = wrsmz = false;
  clifil.clear();
  svifil.clear();
  cdifil.clear();
  smzfil.clear();
  numthreadsforfm = numthreadsforsm = numthreadsforud = numthreadsforbs = 1;
  wrcvl = false;
}

}  // namespace kvrun1
