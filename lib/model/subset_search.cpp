#include "model/subset_search.hpp"

#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/table_family.hpp"

namespace {

struct search {
  std::int32_t start;
  bool ignorepostsimss;
  std::int32_t numss;
  const vz::farray<std::int32_t>& ssltsn;
  const vz::farray<std::int32_t>& ssbgsn;
  std::int32_t ssdcsk;
  vz::farray<std::int32_t>& ssdecn;

  // The first relation of from..numss that is a step from set c, the relations 1..below of the
  // chain counting for cycles.
  std::int32_t candidate(std::int32_t from, std::int32_t c, std::int32_t below) const {
    for (std::int32_t k = from; k <= numss; ++k) {
      if (ignorepostsimss && kxkvcom1::sspostsim(k) == "y") continue;
      if (ssltsn(k) != c) continue;
      const std::int32_t big = ssbgsn(k);
      if (big == 0 || big == start) continue;
      bool cycle = false;
      for (std::int32_t l = 1; l <= below && !cycle; ++l) cycle = ssltsn(ssdecn(ssdcsk + l)) == big;
      if (!cycle) return k;
    }
    return 0;
  }
};

}  // namespace

void kxsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t, std::int32_t numss,
            const vz::farray<std::int32_t>& ssltsn, const vz::farray<std::int32_t>& ssbgsn, std::int32_t dssdc,
            std::string_view dname, std::int32_t ssdcsk, vz::farray<std::int32_t>& ssdecn, bool& found,
            vz::errmes_t& errmes) {
  found = false;
  if (numss == 0) return;
  if (!kxkvcom1::sspostsim.allocated() &&
      vz::tables::obtain(kxkvcom1::sspostsim, numss, 0, vz::ftext<1>("n")) != 0) {
    termination::error_stop("KXSMNS", "Allocation would exceed memory limit", termination::alloc_err_id);
    return;
  }
  if (curlev < 0) {
    errmes = "E-CURLEV must not be negative";
    termination::error_stop("KXSMNS", errmes.view(), termination::user_err_id);
    return;
  }
  const search s{setno, ignorepostsimss, numss, ssltsn, ssbgsn, ssdcsk, ssdecn};
  const std::int32_t c = curlev == 0 ? setno : ssbgsn(ssdecn(ssdcsk + curlev));
  if (const std::int32_t k = s.candidate(1, c, curlev); k != 0) {
    ++curlev;
    incpar(ssdcsk + curlev, dssdc, dname, errmes);
    if (ssdcsk + curlev > dssdc) {  // the stack is full (the report was handed back)
      --curlev;
      return;
    }
    ssdecn(ssdcsk + curlev) = k;
    found = true;
    return;
  }
  while (curlev >= 1) {
    const std::int32_t t = ssdecn(ssdcsk + curlev);
    if (const std::int32_t k = s.candidate(t + 1, ssltsn(t), curlev - 1); k != 0) {
      ssdecn(ssdcsk + curlev) = k;
      found = true;
      return;
    }
    --curlev;
  }
}

void kxsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            const vz::farray<std::int32_t>& ssltsn, const vz::farray<std::int32_t>& ssbgsn, bool& answer,
            std::int32_t& level, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk,
            vz::farray<std::int32_t>& ssdecn, vz::errmes_t& errmes) {
  answer = false;
  if (setno1 == setno2) {
    answer = true;
    level = 0;
    return;
  }
  for (std::int32_t k = 1; k <= numss; ++k) {
    if (ignorepostsimss) {
      vz::ftext<1> flag;
      kxsssp(k, flag, errmes);
      if (flag == "y") continue;
    }
    if (ssltsn(k) == setno1 && ssbgsn(k) == setno2) {
      answer = true;
      level = 1;
      ssdecn(ssdcsk + 1) = k;
      return;
    }
  }
  std::int32_t curlev = 0;
  for (;;) {
    bool found = false;
    kxsmns(setno1, curlev, ignorepostsimss, mmnss, numss, ssltsn, ssbgsn, dssdc, dname, ssdcsk, ssdecn, found,
           errmes);
    if (!found) return;
    if (ssbgsn(ssdecn(ssdcsk + curlev)) == setno2) {
      answer = true;
      level = curlev;
      return;
    }
  }
}

void kxsmcv(std::string_view name, bool& found, vz::text_field which, std::int32_t& pos, std::int32_t mmncs,
            std::int32_t numcs, const vz::farray<vz::ftext<12>>& csnam, std::int32_t mmnvc, std::int32_t numvc,
            const vz::farray<vz::ftext<15>>& vcnam, vz::text_field postsimch, vz::errmes_t& errmes) {
  postsimch.clear();
  found = false;
  gicfd(name, mmncs, csnam, 1, numcs, found, pos, errmes);
  if (found) {
    which.assign("c");
    kxscsp(pos, postsimch, errmes);
    return;
  }
  gicfd(name, mmnvc, vcnam, 1, numvc, found, pos, errmes);
  if (found) {
    which.assign("v");
    return;
  }
  which.clear();
  pos = 0;
}
