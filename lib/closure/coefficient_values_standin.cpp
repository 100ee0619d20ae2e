#include "closure/coefficient_values_standin.hpp"

#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"

namespace vz {

std::int64_t copy_coefficient_values(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
                                     const std::array<std::int32_t, 15>& argeltno, std::span<float> out,
                                     std::int64_t start, vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  auto stop = [&](const std::string& text) {
    errmes = text;
    termination::error_stop("KVWCVVA", errmes.view(), termination::prog_err_id);
    return std::int64_t{0};
  };
  if (csno < 1 || csno > k::numcs) return stop("E-Unexpected CSNO");
  const std::int32_t narg = std::min(k::csnind(csno), 15);
  // Per argument: the positions in the declared set, and the declared set's size.
  std::vector<std::vector<std::int64_t>> pos(static_cast<std::size_t>(narg));
  std::vector<std::int64_t> ext(static_cast<std::size_t>(narg));
  for (std::int32_t a = 1; a <= narg; ++a) {
    const std::int32_t declared = k::csstn(k::csstnp(csno) + a - 1);
    const std::int32_t n = k::ssz(declared);
    ext[static_cast<std::size_t>(a - 1)] = n;
    auto& p = pos[static_cast<std::size_t>(a - 1)];
    const std::int32_t set = usearginfo ? argsetno[static_cast<std::size_t>(a - 1)] : declared;
    if (set == 0) {
      const std::int32_t e = argeltno[static_cast<std::size_t>(a - 1)];
      if (e < 1 || e > n) return stop("E-Element position out of range");
      p.push_back(e);
    } else if (set == declared) {
      for (std::int64_t i = 1; i <= n; ++i) p.push_back(i);
    } else {
      // A subset: the chain of subset relations up to the declared set.
      bool answer = false;
      std::int32_t level = 0;
      vz::farray<std::int32_t> chain{vz::fdim(60)};
      kxsmis(set, declared, false, k::mmnss, k::numss, k::ssltsn, k::ssbgsn, answer, level, 60,
             "DSSDECN local to CMCHSH", 0, chain, errmes);
      if (!answer) return stop("E-Not a subset");
      for (std::int64_t i = 1; i <= k::ssz(set); ++i) {
        std::int64_t q = i;
        for (std::int32_t l = 1; l <= level; ++l) {
          const std::int32_t ss = chain(l);
          const std::int64_t at = k::ssmpst(ss) + q - 1;
          if (at < 1 || at > dxinc6::nssmp) return stop("E-Bad SSMP POS");
          q = dxinc6::ssmp(at);
        }
        if (q < 1 || q > n) return stop("E-Bad SSMP POS");
        p.push_back(q);
      }
    }
  }
  std::int64_t count = 1;
  for (const auto& p : pos) count *= static_cast<std::int64_t>(p.size());
  if (start < 1 || start - 1 + count > static_cast<std::int64_t>(out.size())) return stop("E-MMSHK too small for coeff");
  if (count == 0) return 0;
  kvbas1::tpcsvcrpointers r;
  kvbas1::tpcsvcdpointers d;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers c;
  kvctp(csno, r, d, ip, c, errmes);
  const int rank = narg <= 1 ? 1 : std::min(narg, 7);
  const bool integer = k::cstp(csno) == "i";
  const float* rv = integer ? nullptr : r.member(rank).data();
  const std::int32_t* iv = integer ? ip.member(rank).data() : nullptr;
  std::vector<std::size_t> idx(static_cast<std::size_t>(narg), 0);
  for (std::int64_t w = 0; w < count; ++w) {
    std::int64_t flat = 0, mult = 1;
    for (std::int32_t a = 0; a < narg; ++a) {
      const auto au = static_cast<std::size_t>(a);
      flat += (pos[au][idx[au]] - 1) * mult;
      mult *= ext[au];
    }
    out[static_cast<std::size_t>(start - 1 + w)] = integer ? static_cast<float>(iv[flat]) : rv[flat];
    for (std::size_t a = 0; a < idx.size(); ++a) {
      if (++idx[a] < pos[a].size()) break;
      idx[a] = 0;
    }
  }
  return count;
}

}  // namespace vz
