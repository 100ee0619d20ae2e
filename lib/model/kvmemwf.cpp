#include "model/kvmemwf.hpp"

namespace kvmemwf {

void reset() {
  csshm = false;
  nzshm = false;
  vcshm = udcshm = false;
  usefgawk = usemvwk = usesol1wk = usemstsolwk = usesimwk = false;
  fgawkop = mvwkop = sol1wkop = mstsolwkop = simwkop = false;
  fgawkun = mvwkun = sol1wkun = mstsolwkun = simwkun = 0;
  fgawkfil.clear();
  mvwkfil.clear();
  sol1wkfil.clear();
  mstsolwkfil.clear();
  simwkfil.clear();
  iscndwkfil = false;
  cndwkfil.clear();
  coeffmemalloc = updatedcoeffmemalloc = 0.0F;
}

}  // namespace kvmemwf
