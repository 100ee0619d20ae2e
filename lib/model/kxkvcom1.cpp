#include "model/kxkvcom1.hpp"

#include "core/state.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}

void reset() {
  vz::tables::clear_families("kxkvcom1");
  numst = numss = numfl = numrd = numwr = numds = numtr = numcs = numvc = numeq = numud = numfm = nummf = numig = 0;
  numloopig = 0;
  eladi8.deallocate();
  setelt.deallocate();
  mmstel = tpstel = 0;
  ssmpsti4.deallocate();
  ssiosi4.deallocate();
  cvwritetable.fill(0);
  totcvwritetable = 0;
  csstn.deallocate();
  ncsstn = 0;
  csvrst.deallocate();
  dcsvrs = tpcsvr = 0;
  csudcputime.deallocate();
  vcstn.deallocate();
  dvcstn = nvcstn = 0;
  csmvc.deallocate();
  dcsmvc = tcsmvc = 0;
  vcoccinfo.deallocate();
  vcoccsinfo.deallocate();
  dimvcoccinfo = topvcoccinfo = 0;
  vcbscputime.deallocate();
  neqstn = 0;
  ceqnam.deallocate();
  numceq = 0;
  ceqrinfo.deallocate();
  eqoccinfo.deallocate();
  dimeqoccinfo = topeqoccinfo = 0;
  fmlhsmapinfo.deallocate();
  dimfmlhsmapinfo = topfmlhsmapinfo = 0;
  fminitwrudv.deallocate();
  fminitwrudvfileno.deallocate();
  fminitwrudvheader.deallocate();
  fminitwrudvlongname.deallocate();
  fmcputime.deallocate();
  topmfvaluesarray = 0;
  tcsrig = 0;
  loopigarray.fill(tploopig{});
  loopigstack.fill(tploopig{});
  toploopigstack = 0;
  smtopcpuinfo.fill(tpsmcpuinfo{});
  minsmtopcputime = 0.0F;
  minsmtopcpupos = 0;
  maxdimptrkvprog = 0;
  mxdxstr = 0;
  convertiinstosums = haveconvertediinstosums = mfalldonefstpas = false;
  totprecsmemnow = totpostcsmemnow = maxprecsmem = maxpostcsmem = totucmem = 0;
}

}  // namespace kxkvcom1
