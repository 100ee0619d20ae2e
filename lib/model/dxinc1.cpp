#include "model/dxinc1.hpp"

#include <initializer_list>
#include <type_traits>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/table_family.hpp"

namespace dxinc1 {
namespace {
const bool registered = vz::state::register_reset(&reset);

}  // namespace

void reset() {
  dcsstn = tpstel = numcvc = 0;
  mxdxrs = mxdxis = mxdxlg = mxdxop = mxdxin = mxdxrc = mxdxic = mxdxns = 0;
  mmncvc = mmnbvc = numbvc = dcvcsn = ncvcsn = dbvcsn = nbvcsn = 0;
  for (auto* a : {&cvcncp, &cvcnin, &excmp, &endcmp, &shcomp, &oncomp, &colbfc, &bvcncp, &bvcnin, &sbcomp, &cvcstn, &bvcstn})
    a->deallocate();
  cvcnam.deallocate();
  ovname.deallocate();
  bvcnam.deallocate();
  cvclvn.deallocate();
  bvclvn.deallocate();
  for (auto* a : {&cvctp, &cvcvpqtype, &bvctp, &vclvc1}) a->deallocate();
  model.clear();
  modid.clear();
  vers = 0;
  method.clear();
  pgdsim = false;
  totrow = totcol = 0;
  echo1 = kzc = fmrhsc = scshm = false;
  docbc = true;
  prelim = dopre = didpre = runtsz = runtel = runtss = isextp = false;
  rdtun = 0;
  rdtop = false;
  tprcm = 0;
  tpicm = 0;
  tcndr = 0;
}

}  // namespace dxinc1
