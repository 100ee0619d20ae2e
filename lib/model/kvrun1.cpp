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
  rdun = wrun = lfnord = lfnowr = 0;
  lffowr = ' ';
  rdfsno = 1;
  wrfsno = 2;
  ksint = kmstsl = 1;
  fstpas = true;
  ksinta = kstep = kstepa = 1;
  calc1 = dowr = pgdowr = true;
  dspun = 0;
  dumpcuvallsteps = false;
  dumpcuvallstepsunit = 0;
  dumpcuvallstepsfile.clear();
  usoebc = wrslc = wrcvl = wrudc = wravc = slcasc = false;
  slcfil.clear();
  cvlfil.clear();
  udcfil.clear();
  avcfil.clear();
  udcun = avcun = 0;
}

}  // namespace kvrun1
