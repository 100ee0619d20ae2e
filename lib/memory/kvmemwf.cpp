#include "memory/kvmemwf.hpp"

namespace kvmemwf {

void reset() {
  tmem1 = tmem2 = coeffmem = updatedcoeffmem = formulasmem = variablesmem = updatemem = 0.0F;
  mstsolmem = vnfgamem = dimmvmem = sol1mem = lusolvememexcmmnz = backsolvemem = extrapmem = 0.0F;
  submatricesmem = unshareablekvmem1 = coeffmemalloc = updatedcoeffmemalloc = 0.0F;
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
  iscndwkfil = slxoncndwk = false;
  cndwkfil.clear();
}

}  // namespace kvmemwf
