#include "output/value_access.hpp"

#include <string>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"

namespace value_access_hooks {
namespace {
pointer_records_fn records = nullptr;
void reset() { records = nullptr; }
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace
void set_pointer_records(pointer_records_fn fn) { records = fn; }
namespace detail {
pointer_records_fn current() { return records; }
}  // namespace detail
}  // namespace value_access_hooks

namespace {

bool stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

// Column-major position of the element (i7 ... iN) over the sizes of argument sets 7 ... N; the
// argument count is compared with N and a difference only reported.
std::int32_t fold(std::string_view member, std::int32_t n, std::string_view csvctp, std::int32_t csvcno,
                  const std::array<std::int32_t, 6>& idx) {
  VZ_ROUTINE(member);
  vz::errmes_t errmes;
  std::int32_t nargs = 0;
  std::array<std::int32_t, 15> sets{};
  dxinc5::getfullargsetno(csvctp, csvcno, nargs, sets, errmes);
  if (nargs != n) {
    vz_output::vz_to_out('t', 0, "** ", member, ". Expect NIND=", std::to_string(n), " but found NIND=",
                         std::to_string(nargs), ". Please tell ORVANTE developers. **");
  }
  std::int64_t pos = 1, mult = 1;
  for (std::int32_t k = 7; k <= n; ++k) {
    const std::int32_t s = sets[static_cast<std::size_t>(k - 1)];
    const std::int32_t size = s >= 1 && s <= kxkvcom1::numst ? kxkvcom1::ssz(s) : 1;
    pos += (idx[static_cast<std::size_t>(k - 7)] - 1) * mult;
    mult *= size;
  }
  return static_cast<std::int32_t>(pos);
}

// The element of a view at the given indices, after checking each index against its extent.
template <class T, class... I>
bool element(const vz::fview<T>& v, T& out, vz::errmes_t& errmes, I... idx) {
  const std::array<std::int64_t, sizeof...(I)> i{static_cast<std::int64_t>(idx)...};
  for (std::size_t d = 0; d < i.size(); ++d) {
    const int r = static_cast<int>(d) + 1;
    if (r > v.rank() || i[d] < v.lbound(r) || i[d] > v.ubound(r))
      return stop("KVGET1VRI", "E-Index outside the stored array", errmes);
  }
  out = v(idx...);
  return true;
}

}  // namespace

std::int32_t kvca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8) {
  return fold("KVCA78", 8, csvctp, csvcno, {i7, i8, 1, 1, 1, 1});
}
std::int32_t kvca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9) {
  return fold("KVCA79", 9, csvctp, csvcno, {i7, i8, i9, 1, 1, 1});
}
std::int32_t kvca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10) {
  return fold("KVCA710", 10, csvctp, csvcno, {i7, i8, i9, i10, 1, 1});
}
std::int32_t kvca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11) {
  return fold("KVCA711", 11, csvctp, csvcno, {i7, i8, i9, i10, i11, 1});
}
std::int32_t kvca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12) {
  return fold("KVCA712", 12, csvctp, csvcno, {i7, i8, i9, i10, i11, i12});
}

void kvget1vri(std::int32_t csvcno, std::string_view csvctp, const std::array<std::int32_t, 15>& argarray,
               bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue,
               vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  isreal = isdouble = false;
  bool isint = false;
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  const std::string_view kind = vz::trim_right(csvctp);
  const auto records = value_access_hooks::detail::current();
  std::int32_t nind = 0;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > numcs) {
      stop("KVGET1VRI", "E - csno out of range", errmes);
      return;
    }
    if (records != nullptr) records(kind, csvcno, rp, dp, ip, cp, errmes);
    else kvctp(csvcno, rp, dp, ip, cp, errmes);
    if (cstp(csvcno) == "r") {
      (kvbas1::usedoublec ? isdouble : isreal) = true;
    } else if (cstp(csvcno) == "i") {
      isint = true;
    }
    nind = csnind(csvcno);
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > numvc) {
      stop("KVGET1VRI", "E - vcno out of range", errmes);
      return;
    }
    if (records != nullptr) records(kind, csvcno, rp, dp, ip, cp, errmes);
    else kvvtp(csvcno, rp, dp, ip, cp, errmes);
    (kvbas1::usedoublev ? isdouble : isreal) = true;
    nind = vcnind(csvcno);
  } else {
    stop("KVGET1VRI", "E-Unexpected CSVCTP: " + std::string(csvctp), errmes);
    return;
  }
  if (vz::is_error(errmes)) return;
  if (nind < 0 || nind > 15) {
    stop("KVGET1VRI", "E-Unexpected number of arguments", errmes);
    return;
  }
  std::int32_t pointerdim = 1;
  kvptrdim(kind, csvcno, pointerdim, errmes);
  const auto& a = argarray;

  // Reads the element of member `rank` at the indices from whichever record is flagged.
  auto read = [&](int rank, auto... idx) {
    if (isreal) return element(rp.member(rank), realvalue, errmes, idx...);
    if (isdouble) return element(dp.member(rank), doublevalue, errmes, idx...);
    if (isint) return element(ip.member(rank), intvalue, errmes, idx...);
    return true;
  };
  // The extents of the argument sets and the column-major position of the index tuple over them.
  auto extents = [&](std::array<std::int32_t, 15>& ext) {
    ext.fill(1);
    std::int32_t nargs = 0;
    std::array<std::int32_t, 15> sets{};
    dxinc5::getfullargsetno(kind, csvcno, nargs, sets, errmes);
    for (std::int32_t k = 1; k <= nind; ++k) {
      const std::int32_t s = sets[static_cast<std::size_t>(k - 1)];
      ext[static_cast<std::size_t>(k - 1)] = s >= 1 && s <= numst ? ssz(s) : 0;
    }
  };
  auto position = [&](const std::array<std::int32_t, 15>& ext, std::int32_t count, std::int64_t& pos) {
    pos = 1;
    std::int64_t mult = 1;
    for (std::int32_t k = 1; k <= count; ++k) {
      const auto u = static_cast<std::size_t>(k - 1);
      if (a[u] < 1 || a[u] > ext[u]) return stop("KVGET1VRI", "E-Index outside its set", errmes);
      pos += (a[u] - 1) * mult;
      mult *= ext[u];
    }
    return true;
  };

  if (nind == 0) {
    read(1, 1);
    return;
  }
  if (nind == 1) {
    read(1, a[0]);
    return;
  }
  if (kvbas1::isdorvex) {
    std::array<std::int32_t, 15> ext{};
    extents(ext);
    std::int64_t pos = 1;
    if (position(ext, nind, pos)) read(1, pos);
    return;
  }
  switch (pointerdim) {
    case 2:
      read(2, a[0], a[1]);
      return;
    case 3:
      read(3, a[0], a[1], a[2]);
      return;
    case 4:
      read(4, a[0], a[1], a[2], a[3]);
      return;
    case 5:
      read(5, a[0], a[1], a[2], a[3], a[4]);
      return;
    case 6:
      read(6, a[0], a[1], a[2], a[3], a[4], a[5]);
      return;
    case 7: {
      if (maxdimptrkvprog != 7 || nind < 8) {
        read(7, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        return;
      }
      std::int32_t c = 0;
      switch (nind) {
        case 8:
          c = kvca78(kind, csvcno, a[6], a[7]);
          break;
        case 9:
          c = kvca79(kind, csvcno, a[6], a[7], a[8]);
          break;
        case 10:
          c = kvca710(kind, csvcno, a[6], a[7], a[8], a[9]);
          break;
        case 11:
          c = kvca711(kind, csvcno, a[6], a[7], a[8], a[9], a[10]);
          break;
        case 12:
          c = kvca712(kind, csvcno, a[6], a[7], a[8], a[9], a[10], a[11]);
          break;
        default:
          stop("KVGET1VRI", "E-Not implemented (compress case) for NIND>12", errmes);
          return;
      }
      // The folded indices must each lie in their sets too.
      std::array<std::int32_t, 15> ext{};
      extents(ext);
      std::int64_t pos = 1;
      if (!position(ext, nind, pos)) return;
      read(7, a[0], a[1], a[2], a[3], a[4], a[5], c);
      return;
    }
    case 8:
    case 9:
    case 10:
    case 11: {
      std::array<std::int32_t, 15> ext{};
      extents(ext);
      std::int64_t pos = 1;
      if (!position(ext, nind, pos)) return;
      const auto& r = rp.member(pointerdim);
      const auto& d = dp.member(pointerdim);
      const auto& i = ip.member(pointerdim);
      auto count = [](std::int64_t n) { return static_cast<std::int32_t>(std::min<std::int64_t>(n, 2147483647)); };
      get1vria(isreal, count(r.size()), r.data(), isdouble, count(d.size()), d.data(), isint, count(i.size()),
               i.data(), 15, ext.data(), a.data(), realvalue, doublevalue, intvalue, errmes);
      return;
    }
    default:
      stop("KVGET1VRI", "E-Not yet implemented for NIND>11", errmes);
      return;
  }
}
