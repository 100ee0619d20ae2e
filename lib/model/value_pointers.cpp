// The value-pointer records: member access by pointer dimension, their resets to the dummy
// targets, and their flat views.
#include <array>

#include "core/termination.hpp"
#include "model/array_utils.hpp"
#include "model/kvbas1.hpp"

namespace kvbas1 {
namespace {

template <class R, class V>
using member_table = std::array<V R::*, pointer_members>;

constexpr member_table<tpcsvcrpointers, vz::fview<float>> real_members{
    &tpcsvcrpointers::prvalues1,  &tpcsvcrpointers::prvalues2,  &tpcsvcrpointers::prvalues3,
    &tpcsvcrpointers::prvalues4,  &tpcsvcrpointers::prvalues5,  &tpcsvcrpointers::prvalues6,
    &tpcsvcrpointers::prvalues7,  &tpcsvcrpointers::prvalues8,  &tpcsvcrpointers::prvalues9,
    &tpcsvcrpointers::prvalues10, &tpcsvcrpointers::prvalues11, &tpcsvcrpointers::prvalues12,
    &tpcsvcrpointers::prvalues13, &tpcsvcrpointers::prvalues14, &tpcsvcrpointers::prvalues15};
constexpr member_table<tpcsvcdpointers, vz::fview<double>> double_members{
    &tpcsvcdpointers::pdvalues1,  &tpcsvcdpointers::pdvalues2,  &tpcsvcdpointers::pdvalues3,
    &tpcsvcdpointers::pdvalues4,  &tpcsvcdpointers::pdvalues5,  &tpcsvcdpointers::pdvalues6,
    &tpcsvcdpointers::pdvalues7,  &tpcsvcdpointers::pdvalues8,  &tpcsvcdpointers::pdvalues9,
    &tpcsvcdpointers::pdvalues10, &tpcsvcdpointers::pdvalues11, &tpcsvcdpointers::pdvalues12,
    &tpcsvcdpointers::pdvalues13, &tpcsvcdpointers::pdvalues14, &tpcsvcdpointers::pdvalues15};
constexpr member_table<tpcsvcipointers, vz::fview<std::int32_t>> integer_members{
    &tpcsvcipointers::pivalues1,  &tpcsvcipointers::pivalues2,  &tpcsvcipointers::pivalues3,
    &tpcsvcipointers::pivalues4,  &tpcsvcipointers::pivalues5,  &tpcsvcipointers::pivalues6,
    &tpcsvcipointers::pivalues7,  &tpcsvcipointers::pivalues8,  &tpcsvcipointers::pivalues9,
    &tpcsvcipointers::pivalues10, &tpcsvcipointers::pivalues11, &tpcsvcipointers::pivalues12,
    &tpcsvcipointers::pivalues13, &tpcsvcipointers::pivalues14, &tpcsvcipointers::pivalues15};

template <class R, class V>
V& pick(R& r, const member_table<std::remove_const_t<R>, V>& t, int d) {
  VZ_CHECK(d >= 1 && d <= pointer_members, "pointer member out of range");
  return r.*t[static_cast<std::size_t>(d - 1)];
}

// Every member of the record views the dummy of its rank; members above 7 the rank-7 dummy, so
// that no member is left viewing an array of an earlier call.
template <class R, class T>
void reset_record(R& r, const member_table<R, vz::fview<T>>& t, const std::array<vz::farray<T>*, 7>& dummies) {
  for (int d = 1; d <= pointer_members; ++d) pick(r, t, d) = dummies[static_cast<std::size_t>(std::min(d, 7) - 1)]->view();
}

}  // namespace

vz::fview<float>& tpcsvcrpointers::member(int d) { return pick(*this, real_members, d); }
const vz::fview<float>& tpcsvcrpointers::member(int d) const { return this->*real_members[static_cast<std::size_t>(d - 1)]; }
vz::fview<double>& tpcsvcdpointers::member(int d) { return pick(*this, double_members, d); }
const vz::fview<double>& tpcsvcdpointers::member(int d) const {
  return this->*double_members[static_cast<std::size_t>(d - 1)];
}
vz::fview<std::int32_t>& tpcsvcipointers::member(int d) { return pick(*this, integer_members, d); }
const vz::fview<std::int32_t>& tpcsvcipointers::member(int d) const {
  return this->*integer_members[static_cast<std::size_t>(d - 1)];
}

// The resets are on the hot path of the storage hooks (one call per view handed out): each copies
// a record whose members view the dummies, made once (the dummies never move).
void kvinitspv3(tpcsvcrpointers& pv, vz::errmes_t&) {
  static const tpcsvcrpointers image = [] {
    tpcsvcrpointers r;
    reset_record(r, real_members, {&tempra1, &tempra2, &tempra3, &tempra4, &tempra5, &tempra6, &tempra7});
    return r;
  }();
  pv = image;
}
void kvinitdpv3(tpcsvcdpointers& pv, vz::errmes_t&) {
  static const tpcsvcdpointers image = [] {
    tpcsvcdpointers r;
    reset_record(r, double_members, {&tempda1, &tempda2, &tempda3, &tempda4, &tempda5, &tempda6, &tempda7});
    return r;
  }();
  pv = image;
}
void kvinitipv3(tpcsvcipointers& pv, vz::errmes_t&) {
  static const tpcsvcipointers image = [] {
    tpcsvcipointers r;
    reset_record(r, integer_members, {&tempia1, &tempia2, &tempia3, &tempia4, &tempia5, &tempia6, &tempia7});
    return r;
  }();
  pv = image;
}
void kvinitcp(tpcscpointers& pv, vz::errmes_t&) { pv.pcvalues1 = tempca1.view(); }

}  // namespace kvbas1

namespace array_utils {
namespace {

// The flat view of v: its first element, as many entries as v has, stride 1.
template <class T>
vz::fview<T> flat(const vz::fview<T>& v) {
  return vz::fview<T>(v.data(), {vz::fdim(v.size())});
}

}  // namespace

void flatten_ptr_array(const kvbas1::tpcsvcrpointers& rpointers, const kvbas1::tpcsvcdpointers& dpointers,
                       const kvbas1::tpcsvcipointers& ipointers, vz::fview<float>& rflat,
                       vz::fview<double>& dflat, vz::fview<std::int32_t>& iflat, std::int32_t ptrdim) {
  if (ptrdim < 1 || ptrdim > 14) {
    termination::error_stop("flatten_ptr_array", "Pointer Dim to large for Cflatten", termination::prog_err_id);
    return;
  }
  rflat = flat(rpointers.member(ptrdim));
  dflat = flat(dpointers.member(ptrdim));
  iflat = flat(ipointers.member(ptrdim));
}

}  // namespace array_utils
