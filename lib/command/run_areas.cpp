#include "command/run_areas.hpp"

#include "core/state.hpp"


namespace run_areas {

void reset() {
  kvun1::eqsun = kvun1::smdun = kvun1::stpun = kvun1::bcvun = kvun1::axsun = kvun1::axtun = kvun1::cwkun = 0;
  kvun1::swkun = kvun1::slnun = kvun1::ewkun = kvun1::envun = kvun1::shun = kvun1::uwun = kvun1::dwkun = 0;
  kvun1::slxun = kvun1::uxun1 = kvun1::uxun2 = kvun1::uxun3 = kvun1::uxun4 = kvun1::iwkun = kvun1::saveun = 0;
  kvun1::pwkun = kvun1::exsun = kvun1::sbtun = kvun1::pnsun = kvun1::ensun = 0;
  kvslc1::slcun = 0;
  kvslc1::slcop = kvslc1::kpslc = false;
  kvslc2::delnewslc = false;
  kvaal1::aalfil.clear();
  kvaal2::doaal = false;
  niouf::nioufl = 0;
  kvpf1::mmi = kvpf1::mmr = kvpf1::mmc = 0;
  kvpf1::abtsim = kvpf1::rcpu = kvpf1::svslx = false;
  kvpf1::u = 0.1F;
  kvpf1::rupiv = kvpf1::itref = kvpf1::wrnens = true;
  nwnz::nmnzal = 1;
  nwnz::nwmnz = nwnz::nwmnz1 = 0;
  nwnz::nwalnz = false;
  pznz2::minnz = pznz2::minnz1 = pznz2::minnz2 = 1;
  kvrcw1::autacc = false;
  kvrcw1::ninrw = kvrcw1::nudrw = kvrcw1::nexrw = 0;
  kvrcw1::mxinrw = kvrcw1::mxudrw = kvrcw1::mxexrw = 5;
  kvrcw2::inrtst = 'y';
  kvrcw2::udrtst = 'b';
  cplog1::cpdoap = cplog1::cpdoac = false;
  cplog1a::cpfstpasdoneaccrun = false;
  cplog4::autac0 = false;
  cplog7::cpskac = false;
  cplog2::cprdos = cplog2::cpvrsl = false;
  cplog3::cprds2 = false;
  cplog5::cprsar = true;
  cplog6::cpsbef = true;
  cplog8::cpsubtotonapprox = true;
  cpdbl2::cpslen = cpdbl2::cpsdon = cpdbl2::cpstot = 0.0;
  cpdbl1::cpslfr = 1.0;
  cpdbl3::cpslenpreviousstep = 0.0;
  orsng::orsing = orsng::stsgse = false;
  cpch1::meth0.clear();
  dolevl::dolev = true;
  cpch2::cpapproxassubtot = ' ';
  cpin1::nmsts0 = 0;
  cpin1::mstsl0.fill(0);
  kvsubt1::nsubtoac = 0;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace run_areas
