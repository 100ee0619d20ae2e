// STAND-INS, see value_access_standins.hpp.
#include "output/value_access_standins.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/farray.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "output/memory_planning_standins.hpp"
#include "model/storage_hooks.hpp"

namespace value_access_standins {
namespace {
std::function<void(const text_heading&)>& heading2_hook() {
  static std::function<void(const text_heading&)> h;
  return h;
}
std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)>& heading_hook() {
  static std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)> h;
  return h;
}
std::function<void(const display_block&)>& display_hook() {
  static std::function<void(const display_block&)> h;
  return h;
}
std::function<void(std::int32_t)>& write_hook() {
  static std::function<void(std::int32_t)> h;
  return h;
}
value_hook& value_hook_() {
  static value_hook h;
  return h;
}
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace
// The registered answer of kvget1vri, if any.
static bool answer_kvget1vri(std::int32_t number, std::string_view kind, const std::array<std::int32_t, 15>& positions,
                      bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue) {
  if (!value_hook_()) return false;
  value_hook_()(number, kind, positions, isreal, isdouble, realvalue, doublevalue, intvalue);
  return true;
}
void register_kvget1vri(value_hook hook) { value_hook_() = std::move(hook); }
void register_kvhwct2(std::function<void(const text_heading&)> hook) { heading2_hook() = std::move(hook); }
void register_kvhwct(std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)> hook) {
  heading_hook() = std::move(hook);
}
void register_kvdspss(std::function<void(const display_block&)> hook) { display_hook() = std::move(hook); }
void register_kvdorwd(std::function<void(std::int32_t)> hook) { write_hook() = std::move(hook); }
void reset() {
  heading2_hook() = nullptr;
  heading_hook() = nullptr;
  display_hook() = nullptr;
  write_hook() = nullptr;
  value_hook_() = nullptr;
}
}  // namespace value_access_standins

namespace {

void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

}  // namespace

void kvget1vri(std::int32_t number, std::string_view kind, const std::array<std::int32_t, 15>& positions,
               bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue,
               vz::errmes_t& errmes) {
  isreal = isdouble = false;
  if (value_access_standins::answer_kvget1vri(number, kind, positions, isreal, isdouble, realvalue, doublevalue,
                                              intvalue))
    return;
  const bool coefficient = kind == "cs";
  if (!coefficient && kind != "vc") return stop("KVGET1VRI", "E-Unexpected KIND", errmes);
  if (coefficient && kxkvcom1::cstp(number) == "s") return stop("KVGET1VRI", "E-Strings are not read here", errmes);
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  if (coefficient) {
    kvctp(number, rp, dp, ip, cp, errmes);
  } else {
    kvvtp(number, rp, dp, ip, cp, errmes);
  }
  std::int32_t ptrdim = 1;
  kvptrdim(kind, number, ptrdim, errmes);
  vz::fview<float> r;
  vz::fview<double> d;
  vz::fview<std::int32_t> i;
  array_utils::flatten_ptr_array(rp, dp, ip, r, d, i, ptrdim);
  const std::int32_t nind = coefficient ? kxkvcom1::csnind(number) : kxkvcom1::vcnind(number);
  std::int64_t pos = 1, mult = 1;
  for (std::int32_t k = 1; k <= nind; ++k) {
    const std::int32_t ext = coefficient ? kxkvcom1::csdim(number, k) : kxkvcom1::vcdim(number, k);
    pos += (positions[static_cast<std::size_t>(k - 1)] - 1) * mult;
    mult *= ext;
  }
  auto inside = [&](std::int64_t size) {
    if (pos >= 1 && pos <= size) return true;
    stop("KVGET1VRI", "E-Position outside the values", errmes);
    return false;
  };
  if (coefficient && kxkvcom1::cstp(number) == "i") {
    if (inside(i.size())) intvalue = i(pos);
  } else if (coefficient ? kvbas1::usedoublec : kvbas1::usedoublev) {
    if (inside(d.size())) {
      isdouble = true;
      doublevalue = d(pos);
    }
  } else if (inside(r.size())) {
    isreal = true;
    realvalue = r(pos);
  }
}

void kvss2bs(std::int32_t smallpos, std::int32_t smallset, std::int32_t bigset, std::int32_t numss,
             std::int32_t& bigpos, vz::errmes_t& errmes) {
  bigpos = smallpos;
  if (smallset == bigset) return;
  vz::farray<std::int32_t> chain{vz::fdim(subset_steps::capacity)};
  bool answer = false;
  std::int32_t level = 0;
  kxsmis(smallset, bigset, false, kxkvcom1::mmnss, numss, kxkvcom1::ssltsn, kxkvcom1::ssbgsn, answer, level,
         subset_steps::capacity, "chain of KVSS2BS", 0, chain, errmes);
  if (!answer) return stop("KVSS2BS", "E-Not a subset", errmes);
  const bool intertemporal = kxkvcom1::sttp(smallset) != "n";
  std::int64_t p = smallpos;
  for (std::int32_t j = 1; j <= level; ++j) {
    const std::int32_t rel = chain(j);
    if (intertemporal) {
      p += kxkvcom1::ssios(rel);
    } else {
      p = dxinc6::ssmp(kxkvcom1::ssmpst(rel) + p - 1);
    }
  }
  bigpos = static_cast<std::int32_t>(p);
}

void kvtricss(char action, std::int32_t csdim, const text_array_values& small,
              const std::array<std::int64_t, 15>& smallext, const text_array_values& big,
              const std::array<std::int64_t, 15>& bigext, const std::array<std::int64_t, 15>& bigstart,
              const subset_steps& steps, const subset_maps& maps, vz::errmes_t& errmes) {
  if (csdim > 9) return stop("KVTRICSS", "E-More than 9 dimensions", errmes);
  if (action != 'f' && action != 't') return stop("KVTRICSS", "E-Unexpected ACTION", errmes);
  std::int64_t n = 1;
  for (std::int32_t k = 0; k < csdim; ++k) n *= smallext[static_cast<std::size_t>(k)];
  const std::int32_t l = small.lenstrings;
  const std::int64_t smallcap = small.usesingle ? small.sizesingle
                                : small.usedouble ? small.sizedouble
                                : small.useint ? small.sizeint
                                               : (l > 0 ? small.sizechar / l : 0);
  if (n > smallcap) return stop("KVTRICSS", "E-Sizes not consistent", errmes);
  std::array<std::int32_t, 15> first{};
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < csdim; ++k) {
    first[static_cast<std::size_t>(k)] = count;
    count += std::abs(steps.nssmap[static_cast<std::size_t>(k)]);
  }
  std::array<std::int64_t, 15> p{};
  p.fill(1);
  for (std::int64_t w = 0; w < n; ++w) {
    std::int64_t pos = 0, mult = 1;
    for (std::int32_t k = 0; k < csdim; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      std::int64_t b = steps.nssmap[kk] != 0 ? step_up(steps, maps, k, first[kk], p[kk]) : bigstart[kk] + p[kk] - 1;
      if (b < 1 || b > bigext[kk]) return stop("KVTRICSS", "E-Subset position outside the declared set", errmes);
      pos += (b - 1) * mult;
      mult *= bigext[kk];
    }
    const auto wu = static_cast<std::size_t>(w);
    auto check = [&](std::int64_t cap) {
      if (pos < cap) return true;
      stop("KVTRICSS", "E-Sizes not consistent", errmes);
      return false;
    };
    if (small.usesingle) {
      if (!check(big.sizesingle)) return;
      if (action == 'f') small.single[wu] = big.single[pos];
      else big.single[pos] = small.single[wu];
    } else if (small.usedouble) {
      if (!check(big.sizedouble)) return;
      if (action == 'f') small.dbl[wu] = big.dbl[pos];
      else big.dbl[pos] = small.dbl[wu];
    } else if (small.useint) {
      if (!check(big.sizeint)) return;
      if (action == 'f') small.ints[wu] = big.ints[pos];
      else big.ints[pos] = small.ints[wu];
    } else if (small.usechar) {
      const std::int64_t at = pos * big.lenstringsinmemory + big.charstpos - 1;
      if (at + l > big.sizechar) return stop("KVTRICSS", "E-Sizes not consistent", errmes);
      char* s = small.chars + w * l;
      char* bptr = big.chars + at;
      if (action == 'f') std::copy(bptr, bptr + l, s);
      else std::copy(s, s + l, bptr);
    }
    for (std::int32_t k = 0; k < csdim; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      if (p[kk] < smallext[kk]) {
        ++p[kk];
        break;
      }
      p[kk] = 1;
    }
  }
}

void kvhasecv(std::string_view kind, std::int32_t number, bool usearginfo, const std::array<std::int32_t, 15>& argsets,
              const std::array<std::int32_t, 15>& argelts, tphasetandeltinfo& setel, vz::errmes_t& errmes) {
  vzbas1_procedures::inithasetandeltinfo(setel, errmes);
  const bool coefficient = kind == "cs";
  const std::int32_t nind = coefficient ? kxkvcom1::csnind(number) : kxkvcom1::vcnind(number);
  setel.coeffdimknown = true;
  setel.coeffdim = nind;
  setel.csname = coefficient ? kxkvcom1::csnam(number).view() : kxkvcom1::vcnam(number).view();
  setel.setinfoknown = true;
  for (std::int32_t k = 1; k <= nind && k <= 15; ++k) {
    const auto kk = static_cast<std::size_t>(k - 1);
    const std::int32_t full = coefficient ? kxkvcom1::csstn(kxkvcom1::csstnp(number) + k - 1)
                                          : kxkvcom1::vcstn(kxkvcom1::vcstnp(number) + k - 1);
    const std::int32_t elt = usearginfo ? argelts[kk] : 0;
    const std::int32_t set = usearginfo && elt == 0 ? argsets[kk] : full;
    setel.setnames[kk] = kxkvcom1::stnam(set).view();
    if (elt > 0) {
      setel.argstatus[kk] = 'e';
      setel.argelad[kk] = kxkvcom1::stadd(full) + elt - 1;
      setel.argelno[kk] = elt;
    } else if (kxkvcom1::stelst(set) == "k") {
      setel.argstatus[kk] = 'k';
      setel.argelad[kk] = kxkvcom1::stadd(set);
    } else {
      setel.argstatus[kk] = 'u';
    }
  }
  setel.stel.clear();
  for (std::int32_t e = 1; e <= dxinc3::mmel; ++e) {
    const std::string_view name = dxinc3::stel(e).view();
    setel.stel.insert(setel.stel.end(), name.begin(), name.end());
  }
  setel.totalsizestel = static_cast<std::int64_t>(setel.stel.size());
  setel.numstringsinstel = dxinc3::mmel;
  setel.lenstringsinstel = 12;
}

void kvhwct2(const text_heading& heading, vz::errmes_t&) {
  if (value_access_standins::heading2_hook()) value_access_standins::heading2_hook()(heading);
}

void kvhwct(std::int32_t unit, std::string_view csname, std::int32_t, std::int32_t start, std::int32_t count, char,
            std::int32_t, std::int32_t, vz::errmes_t&) {
  if (value_access_standins::heading_hook()) value_access_standins::heading_hook()(unit, csname, start, count);
}

void kvdspss(const display_block& block, vz::errmes_t& errmes) {
  if (!value_access_standins::display_hook()) return stop("KVDSPSS", "E-No Display writer", errmes);
  value_access_standins::display_hook()(block);
}

void kvdorwd(std::int32_t igno, vz::errmes_t& errmes) {
  if (!value_access_standins::write_hook()) return stop("KVDORWD", "E-No WRITE action", errmes);
  value_access_standins::write_hook()(igno);
}
