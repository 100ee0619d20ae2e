#include "memory/condensation_lists.hpp"

#include <algorithm>

#include "memory/array_groups.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace dxinc1 {

namespace {
using vz::mem::one;
constexpr auto refuse = vz::mem::when_allocated::refuse;
}  // namespace

void allcvc(std::int32_t n, vz::errmes_t& errmes) {
  mmncvc = n;
  vz::mem::allocate_group("ALLCVC", refuse, errmes, one(cvcncp, n), one(cvcnin, n), one(excmp, n), one(endcmp, n),
                          one(shcomp, n), one(oncomp, n), one(colbfc, n), one(cvcnam, n), one(ovname, n),
                          one(cvclvn, n), one(cvctp, n), one(cvcvpqtype, n));
}

void allbvc(std::int32_t n, vz::errmes_t& errmes) {
  mmnbvc = n;
  vz::mem::allocate_group("ALLBVC", refuse, errmes, one(bvcncp, n), one(bvcnin, n), one(sbcomp, n), one(bvcnam, n),
                          one(bvclvn, n), one(bvctp, n), one(vclvc1, n));
}

void allcvs(std::int32_t n, vz::errmes_t& errmes) {
  dcvcsn = n;
  vz::mem::allocate_group("ALLCVS", refuse, errmes, one(cvcstn, n));
}

void allbvs(std::int32_t n, vz::errmes_t& errmes) {
  dbvcsn = n;
  vz::mem::allocate_group("ALLBVS", refuse, errmes, one(bvcstn, n));
}

void allvcs(std::int32_t n, vz::errmes_t& errmes) {
  kxkvcom1::dvcstn = n;
  vz::mem::allocate_group("ALLVCS", refuse, errmes, one(kxkvcom1::vcstn, n));
}

void allcss(std::int32_t n, vz::errmes_t& errmes) {
  dcsstn = n;
  vz::mem::allocate_group("ALLCSS", refuse, errmes, one(kxkvcom1::csstn, n));
}

void alcsvr(std::int32_t n, vz::errmes_t& errmes) {
  kxkvcom1::dcsvrs = n;
  vz::mem::allocate_group("ALCSVR", refuse, errmes, one(kxkvcom1::csvrst, n));
}

void allcmv(std::int32_t n, vz::errmes_t& errmes) {
  kxkvcom1::dcsmvc = n;
  vz::mem::allocate_group("ALLCMV", refuse, errmes, one(kxkvcom1::csmvc, n));
}

void alloccinfo(std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes) {
  kxkvcom1::dimeqoccinfo = std::max(n1, 1);
  kxkvcom1::dimvcoccinfo = std::max(n2, 1);
  vz::mem::allocate_group("AllOccInfo", refuse, errmes, one(kxkvcom1::eqoccinfo, kxkvcom1::dimeqoccinfo),
                          one(kxkvcom1::vcoccinfo, kxkvcom1::dimvcoccinfo),
                          one(kxkvcom1::vcoccsinfo, kxkvcom1::dimvcoccinfo));
}

}  // namespace dxinc1
