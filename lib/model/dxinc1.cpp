#include "model/dxinc1.hpp"

#include <initializer_list>
#include <type_traits>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/table_family.hpp"

namespace dxinc1 {
namespace {
const bool registered = vz::state::register_reset(&reset);

// Gives every array its n entries, or stops: 5014 when one is allocated, the storage status when
// one cannot be obtained (nothing changes then).
template <class... A>
void allocate_group(const char* routine, std::int64_t n, vz::errmes_t& errmes, A&... arrays) {
  if ((arrays.allocated() || ...)) {
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id,
                            vz::tables::status_already_allocated);
    return;
  }
  std::int32_t status = 0;
  auto one = [&](auto& a) {
    if (status != 0) return;
    using T = typename std::remove_reference_t<decltype(a.storage())>::value_type;
    status = vz::tables::obtain(a, n, 0, T{});
  };
  (one(arrays), ...);
  if (status != 0) {
    (arrays.deallocate(), ...);
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, status);
  }
}

}  // namespace

void reset() {
  dcsstn = tpstel = numcvc = 0;
  mxdxrs = mxdxis = mxdxlg = mxdxop = mxdxin = mxdxrc = mxdxic = mxdxns = 0;
  mmncvc = mmnbvc = numbvc = dcvcsn = ncvcsn = 0;
  for (auto* a : {&cvcncp, &cvcnin, &excmp, &endcmp, &shcomp, &oncomp, &colbfc, &bvcncp, &bvcnin, &sbcomp, &cvcstn})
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
  machf = 6;
  runtcs = true;
  zdzval = ndzval = 0.0F;
  kzc = fmrhsc = echo1 = false;
  prelim = dopre = didpre = runtsz = runtel = runtss = isextp = false;
  rdtun = 0;
  rdtop = false;
}

void allcvc(std::int32_t n1, vz::errmes_t& errmes) {
  mmncvc = n1;
  allocate_group("ALLCVC", n1, errmes, cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc, cvcnam, ovname,
                 cvclvn, cvctp, cvcvpqtype);
}

void allbvc(std::int32_t n1, vz::errmes_t& errmes) {
  mmnbvc = n1;
  allocate_group("ALLBVC", n1, errmes, bvcncp, bvcnin, sbcomp, bvcnam, bvclvn, bvctp, vclvc1);
}

void allcvs(std::int32_t n1, vz::errmes_t& errmes) {
  dcvcsn = n1;
  allocate_group("ALLCVS", n1, errmes, cvcstn);
}

}  // namespace dxinc1
