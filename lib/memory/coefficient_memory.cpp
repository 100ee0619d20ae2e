#include "memory/coefficient_memory.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "core/fatal.hpp"
#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "memory/storage_accounting.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod1.hpp"
#include "model/storage_hooks.hpp"

namespace {

using vz::core_fatal::raise;

// The coefficient list of instruction group g: csrig(first + 1 .. first + count).
struct group_list {
  std::int32_t first = 0, count = 0;
};
group_list list_of(std::int32_t g) {
  group_list l;
  for (std::int32_t h = 1; h < g; ++h) l.first += kxkvcom1::ncsrig(h);
  l.count = kxkvcom1::ncsrig(g);
  return l;
}

bool low_memory() { return kvbas1::datamaniplowmem || kvbas1::datamanipminmem; }

// Whether group h runs in this pass for the later-use scan.
bool runs_later(std::int32_t h) {
  using namespace kxkvcom1;
  if (doig(h) == "y") return true;
  const std::string_view t = igtp(h).view();
  if (t != "st" && t != "ss") return false;
  return (igpostsim(h) == "n" && dxinc1::prelim) || (igpostsim(h) == "y" && psimmod1::postsimpass2);
}

struct later_use {
  bool needed = false;   // a later read, formula, set, write or display needs the values
  bool ha_write = false;  // only a later write to a Header Array file does
};

later_use scan_later(std::int32_t g, std::int32_t c) {
  using namespace kxkvcom1;
  later_use u;
  const bool writes_count = kvdebg::debg(234) == 0;
  std::int32_t start = 0;
  for (std::int32_t h = 1; h <= g; ++h) start += ncsrig(h);
  for (std::int32_t h = g + 1; h <= numig; start += ncsrig(h), ++h) {
    if (!runs_later(h)) continue;
    const std::string_view t = igtp(h).view();
    const bool reads = t == "rd" || t == "st" || t == "fm";
    const bool writes = t == "wr" || t == "ds";
    if (!reads && !(writes && writes_count)) continue;
    for (std::int32_t k = 1; k <= ncsrig(h); ++k) {
      if (csrig(start + k) != c) continue;
      if (reads) {
        u.needed = true;
        break;
      }
      if (t == "wr" && flfm(wrfln(igtbn(h))) == "h")
        u.ha_write = true;
      else
        u.needed = true;
    }
  }
  return u;
}

}  // namespace

void kvalanpcv2(bool doalloc, bool doinit, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVALANPCV2");
  using namespace kxkvcom1;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (cspostsim(c) != "n") continue;
    if (doalloc) {
      if (!csisallocated(c)) kval1c(c, errmes);
    } else {
      kval1cv2(false, doinit, c, errmes);
    }
  }
}

void kvalanpc(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVALANPC");
  kvalanpcv2(true, true, errmes);
}

void kvdaac(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDAAC");
  for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c)
    if (kxkvcom1::csisallocated(c)) kvda1c(c, errmes);
}

void kvchmembefig(std::int32_t thisigno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVChMemBefIG");
  using namespace kxkvcom1;
  const group_list l = list_of(thisigno);
  const std::string_view t = igtp(thisigno).view();
  const std::int32_t target = (t == "rd" || t == "fm") && l.count >= 1 ? csrig(l.first + 1) : 0;
  const bool minmem = kvbas1::datamanipminmem;
  bool allocated = false;
  if (target >= 1 && !csisallocated(target)) {
    kval1c(target, errmes);
    allocated = true;
    if (!(minmem && l.count >= 2)) return kvcsmem(errmes);
  }
  if (!minmem || l.count <= 1) return;
  for (std::int32_t k = 2; k <= l.count; ++k) {
    const std::int32_t c = csrig(l.first + k);
    if (c < 1 || csisallocated(c)) continue;
    kval1c(c, errmes);
    if (vz::mem::coefficient_hooks.scratch != nullptr) vz::mem::coefficient_hooks.scratch("r", c, errmes);
    allocated = true;
  }
  if (allocated) kvcsmem(errmes);
}

void kvchmemaftig(std::int32_t thisigno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVChMemAftIG");
  using namespace kxkvcom1;
  if (!low_memory()) return;
  igdone(thisigno) = true;
  const std::string_view t = igtp(thisigno).view();
  if (t != "ds" && t != "fm" && t != "st" && t != "wr") return;
  std::int32_t depth = 0;
  for (std::int32_t h = 1; h <= thisigno; ++h) {
    if (igtp(h) != "lp") continue;
    const vz::ftext<1> be = loopigarray(igtbn(h)).beginendtype;
    if (be == "b")
      ++depth;
    else if (be == "e")
      --depth;
    else
      return raise(errmes, "KVChMemAftIG", "E-Expect begin or end", termination::prog_err_id);
  }
  if (depth > 0) return;  // inside a loop nothing is freed until the loop has ended
  if (depth < 0) return raise(errmes, "KVChMemAftIG", "E-Expect LoopDepth non-negative", termination::prog_err_id);

  const group_list l = list_of(thisigno);
  std::vector<std::int32_t> examined(static_cast<std::size_t>(std::max(l.count, 0)), 0);
  bool freed = false;
  for (std::int32_t k = 1; k <= l.count; ++k) {
    const std::int32_t c = csrig(l.first + k);
    if (c < 1) {
      if (t == "fm") break;
      continue;
    }
    if (std::find(examined.begin(), examined.end(), c) != examined.end()) continue;
    examined[static_cast<std::size_t>(k - 1)] = c;
    if (cssize(c) <= 1 || (csmpdm(c) > 0 && csmpcd(c) > 0)) continue;
    const later_use u = scan_later(thisigno, c);
    if (u.needed) continue;
    if (u.ha_write) return;  // this one and the rest of the list stay until that write
    if (csvrp(c) != 0 && vz::mem::coefficient_hooks.range_test != nullptr &&
        !vz::mem::coefficient_hooks.range_test(c, errmes))
      return raise(errmes, "KVChMemAftIG", "E-Range test failed", termination::user_err_id);
    if (kvrun1::wrcvl && !dxinc1::prelim && vz::mem::coefficient_hooks.write_values != nullptr) {
      char header[5];
      std::snprintf(header, sizeof header, "%04d", c % 10000);
      std::string longname = std::string(csnam(c).trimmed()) + " " + std::string(cslb(c).trimmed());
      longname.resize(std::min<std::size_t>(longname.size(), 70));
      vz::mem::coefficient_hooks.write_values(c, header, longname, errmes);
    }
    kvda1c(c, errmes);
    freed = true;
  }
  if (kvbas1::datamanipminmem) {
    for (std::int32_t k = 1; k <= l.count; ++k) {
      const std::int32_t c = csrig(l.first + k);
      if (c < 1) continue;
      if (k == 1 && vz::mem::coefficient_hooks.scratch != nullptr) vz::mem::coefficient_hooks.scratch("w", c, errmes);
      if (csisallocated(c)) kvda1c(c, errmes);
    }
    return kvcsmem(errmes);
  }
  if (freed) kvcsmem(errmes);
}

void kvchmmtog(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVChMMTOG");
  using namespace kxkvcom1;
  std::int32_t largest = 1;
  for (std::int32_t s = 1; s <= numst; ++s)
    if (stpostsim(s) == "n") largest = std::max(largest, ssz(s));
  if (largest > 100) return;
  dxinc1b::dmmtog = largest;
  dxinc1b::deallril(errmes);
  dxinc1b::allril(dxinc1b::mmdxrs, dxinc1b::mmdxis, dxinc1b::mmdxlg, errmes);
}

namespace vz::mem {

std::string scratch_file_name(std::int32_t csno) {
  std::string name(kxkvcom1::csnam(csno).trimmed());
  if (name.empty()) name = std::string(1, kxkvcom1::csnam(csno).at(1));
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '@') ch = '_';
  return name + ".har";
}

}  // namespace vz::mem
