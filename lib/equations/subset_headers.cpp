#include "equations/subset_headers.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/vz_callinfo.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_calls.hpp"

namespace {

namespace mh = vz::model_headers;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The subset tables as written: the four columns of the relations and the mapping values.
struct subset_tables {
  std::vector<std::int32_t> small, big, offset, start, values;
};

}  // namespace

void wrssmp(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, const vz::text_array& sttp, std::span<const std::int32_t> ssz, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
            std::int32_t /*dimsspostsim*/, const vz::text_array& sspostsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRSSMP");
  const char* me = "WRSSMP";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const mh::record_limits lim = is4b ? mh::limits(errmes) : mh::record_limits{};
  mh::set_filter sets;
  if (!mh::postsim_sets(me, knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim, stpostsim, numst, sets,
                        errmes))
    return;
  // The relations kept: the ordinary ones when the caller ignores the post-simulation part.
  bool subsets_filtered = false;
  std::vector<std::int32_t> kept;
  for (std::int32_t j = 1; j <= numss; ++j) {
    if (knowpostsimsetssubsets && ignorepostsimsetssubsets) {
      const std::string_view code = vz::trim_right(sspostsim(j));
      if (code == "y") {
        subsets_filtered = true;
        continue;
      }
      if (code != "n") {
        mh::stop(me, errmes, "E-Unexpected SSPostsim value:" + std::string(sspostsim(j)));
        return;
      }
    }
    kept.push_back(j);
  }

  // STTP.
  const std::string types = sets.filtered ? mh::gathered(sttp, sets.kept) : std::string();
  const auto nst = static_cast<std::int32_t>(sets.kept.size());
  const std::int32_t stcap = sets.filtered ? std::max(nst, 1) : mmnst;
  const vz::text_array tp = sets.filtered ? vz::text_array(types.data(), 1, stcap) : sttp;
  if (is4b) {
    if (!mh::name_record(me, lunit, "STTP", errmes)) return;
    mh::char_block(lunit, tp, stcap, 1, nst, lim, errmes);
  } else {
    putcv(lunit, "STTP", tp, stcap, 1, nst, 1, "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)",
          errmes);
  }

  // The relations and mappings: whole, or renumbered and compacted.
  subset_tables t;
  std::int32_t sscap = mmnss, mpcap = dssmp, nmap = nssmp;
  std::span<const std::int32_t> small = ssltsn, big = ssbgsn, offset = ssios, start = ssmpst, values = ssmp;
  if (sets.filtered || subsets_filtered) {
    // The number of each set among the sets kept, 0 for a set left out.
    std::vector<std::int32_t> ordsetno(static_cast<std::size_t>(std::max(numst, 0)), 0);
    for (std::size_t k = 0; k < sets.kept.size(); ++k) ordsetno[at(sets.kept[k])] = static_cast<std::int32_t>(k) + 1;
    auto renumbered = [&](std::int32_t s) { return s >= 1 && s <= numst ? ordsetno[at(s)] : 0; };
    std::int32_t next = 0;
    for (const std::int32_t j : kept) {
      t.small.push_back(renumbered(ssltsn[at(j)]));
      t.big.push_back(renumbered(ssbgsn[at(j)]));
      t.offset.push_back(ssios[at(j)]);
      t.start.push_back(next + 1);
      const std::int32_t s = ssltsn[at(j)];
      const std::int32_t size = s >= 1 && s <= numst ? ssz[at(s)] : 0;
      if (size <= 0) continue;
      const std::int64_t first = ssmpst[at(j)];
      if (first < 1 || first + size - 1 > std::min<std::int64_t>(nssmp, static_cast<std::int64_t>(ssmp.size()))) {
        mh::stop(me, errmes, "E-Subset mapping beyond SSMP");
        return;
      }
      for (std::int32_t k = 0; k < size; ++k) t.values.push_back(ssmp[static_cast<std::size_t>(first - 1 + k)]);
      next += size;
    }
    const auto nkept = static_cast<std::int32_t>(kept.size());
    nmap = static_cast<std::int32_t>(t.values.size());
    sscap = std::max(nkept, 1);
    mpcap = std::max(nmap, 1);
    for (auto* v : {&t.small, &t.big, &t.offset, &t.start, &t.values}) v->resize(std::max<std::size_t>(v->size(), 1));
    small = t.small;
    big = t.big;
    offset = t.offset;
    start = t.start;
    values = t.values;
    numss = nkept;
  }
  auto room = [](std::int32_t cap, std::span<const std::int32_t> v) {
    return std::min<std::int32_t>(cap, static_cast<std::int32_t>(v.size()));
  };
  if (is4b) {
    if (!mh::name_record(me, lunit, "SSI1", errmes)) return;
    for (const auto& v : {small, big, offset, start}) mh::int_block(lunit, v, sscap, 1, numss, lim, errmes);
    if (!mh::name_record(me, lunit, "SSMP", errmes)) return;
    mh::int_block(lunit, values, mpcap, 1, nmap, lim, errmes);
    return;
  }
  putiv(lunit, "SSLS", small.data(), room(sscap, small), 1, numss, 1, "SSLTSN(NUMSS) - Subsets. Small set numbers",
        errmes);
  putiv(lunit, "SSBS", big.data(), room(sscap, big), 1, numss, 1, "SSBGSN(NUMSS) - Subsets. Big set numbers", errmes);
  putiv(lunit, "SSIO", offset.data(), room(sscap, offset), 1, numss, 1,
        "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal", errmes);
  putiv(lunit, "SSMS", start.data(), room(sscap, start), 1, numss, 1,
        "SSMPST(NUMSS) - Start position in SSMP of subset mappings", errmes);
  putiv(lunit, "SSMP", values.data(), room(mpcap, values), 1, nmap, 1,
        "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS", errmes);
}

void wrssmpi8(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, const vz::text_array& sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
              std::int32_t dimsspostsim, const vz::text_array& sspostsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRSSMPI8");
  std::int32_t dssmp4 = 0, nssmp4 = 0;
  vzi8toi4(dssmp, dssmp4, errmes);
  vzi8toi4(nssmp, nssmp4, errmes);
  auto narrowed = [&](std::span<const std::int64_t> v, std::int64_t n, std::size_t size) {
    std::vector<std::int32_t> out(std::max<std::size_t>(size, 1), 0);
    for (std::int64_t k = 0; k < std::min<std::int64_t>(n, static_cast<std::int64_t>(v.size())); ++k)
      vzi8toi4(v[static_cast<std::size_t>(k)], out[static_cast<std::size_t>(k)], errmes);
    return out;
  };
  const auto ssmp4 = narrowed(ssmp, nssmp, static_cast<std::size_t>(std::max(dssmp4, 1)));
  const auto ssmpst4 = narrowed(ssmpst, numss, static_cast<std::size_t>(std::max(mmnss, 0)) + 1);
  const auto ssios4 = narrowed(ssios, numss, static_cast<std::size_t>(std::max(mmnss, 1)));
  wrssmp(lunit, writetype, mmnss, numss, ssltsn, ssbgsn, ssios4, ssmpst4, mmnst, numst, sttp, ssz, dssmp4, nssmp4,
         ssmp4, knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim, stpostsim, dimsspostsim, sspostsim,
         errmes);
}
