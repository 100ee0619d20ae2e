#include "output/block_copy.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::int32_t loop_dims = 9;

// The chain of one dimension: where its links start in ssmpsk and how many there are (sign: kind).
struct chain {
  std::int64_t first = 0;
  std::int32_t links = 0;
};

// Index k of the block's dimension passed through its chain; false (after the stop) when a link
// or a mapped position leaves the map tables.
bool map_index(const chain& c, std::int64_t k, std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpsk,
               std::span<const std::int64_t> ssios, std::int64_t& mapped, vz::errmes_t& errmes) {
  std::int64_t p = k;
  const std::int32_t n = c.links < 0 ? -c.links : c.links;
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int64_t at = c.first + j;
    if (at < 0 || at >= static_cast<std::int64_t>(ssmpsk.size())) {
      termination::stop("KVTRICSS", "E-Subset map chain outside SSMPSK", termination::prog_err_id, errmes);
      return false;
    }
    const std::int64_t link = ssmpsk[static_cast<std::size_t>(at)];
    if (c.links > 0) {
      const std::int64_t pos = p + link;
      if (pos < 1 || pos > static_cast<std::int64_t>(ssmp.size())) {
        termination::stop("KVTRICSS", "E-Subset map position outside SSMP", termination::prog_err_id, errmes);
        return false;
      }
      p = ssmp[static_cast<std::size_t>(pos - 1)];
    } else {
      if (link < 1 || link > static_cast<std::int64_t>(ssios.size())) {
        termination::stop("KVTRICSS", "E-Subset number outside SSIOS", termination::prog_err_id, errmes);
        return false;
      }
      p += ssios[static_cast<std::size_t>(link - 1)];
    }
  }
  mapped = p;
  return true;
}

}  // namespace

void kvtricss(std::string_view act, std::int32_t bignumdims, const packed_vectors& small,
              const std::array<std::int64_t, 15>& dimsmallarray, const big_arrays& big,
              const std::array<std::int64_t, 15>& dimbigarray, const std::array<std::int64_t, 15>& bigstposarray,
              std::span<const std::int64_t> ssmp, const std::array<std::int32_t, 15>& nssmap,
              std::span<const std::int64_t> ssmpsk, std::span<const std::int64_t> ssios, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTRICSS");
  // 1-2. The big array's kind chooses the small vector.
  const int chosen = int(big.usesinglearr) + int(big.usedoublearr) + int(big.useintarr) + int(big.usechararr);
  if (chosen != 1) {
    termination::stop("KVTRICSS", "E-Logicals problem", termination::prog_err_id, errmes);
    return;
  }
  const bool real = big.usesinglearr || big.usedoublearr;
  const bool smalldouble = real && small.usesdvect;
  std::int64_t relevantsize = 0;
  std::string_view name;
  if (real) {
    relevantsize = smalldouble ? small.dsdvect : small.dsvect;
    name = smalldouble ? small.ddname : small.dname;
  } else if (big.useintarr) {
    relevantsize = small.dsivect;
    name = small.diname;
  } else {
    relevantsize = small.dscvect;
    name = small.dcname;
  }
  // 3-4. Room in the small vector.
  std::int64_t size = 1;
  for (std::int64_t d : dimsmallarray) size *= std::max<std::int64_t>(d, 0);
  const std::int64_t lt = big.lenstringstotransfer;
  if (big.usechararr) size *= std::max<std::int64_t>(lt, 0);
  const char a = act.empty() ? ' ' : act.front();
  if (relevantsize < size) {
    vz_output::vz_to_out('t', 0, "SIZE=", std::to_string(size), ", RelevantSize=", std::to_string(relevantsize));
    if (a != 'f' || name.empty() || name.front() == '?') {
      termination::stop("KVTRICSS", "E-DSVECT/DSIVECT/DSCVECT problem", termination::prog_err_id, errmes);
      return;
    }
    const auto clamp = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
    };
    incpar(clamp(size), clamp(relevantsize), name, errmes);
    return;
  }
  // 5. The block inside the big array.
  for (std::size_t i = 0; i < 15; ++i) {
    if (dimbigarray[i] < bigstposarray[i] + dimsmallarray[i] - 1) {
      termination::stop("KVTRICSS", "E-BS,DS,DB problem", termination::prog_err_id, errmes);
      return;
    }
    if (bigstposarray[i] > 1 && dimsmallarray[i] != 1) {
      termination::stop("KVTRICSS", "E-BS,DS problem", termination::prog_err_id, errmes);
      return;
    }
  }
  // 6. The action and the dimensions walked (dimensions 10 to 15 must have extent 1).
  if (a != 't' && a != 'f') {
    termination::stop("KVTRICSS", "E-ACT problem", termination::prog_err_id, errmes);
    return;
  }
  if (bignumdims > loop_dims) {
    termination::stop("KVTRICSS", "E-Not implemented for BigNumDims>9", termination::prog_err_id, errmes);
    return;
  }
  for (std::size_t i = loop_dims; i < 15; ++i)
    if (dimsmallarray[i] != 1 || nssmap[i] != 0) {
      termination::stop("KVTRICSS", "E-Not implemented for BigNumDims>9", termination::prog_err_id, errmes);
      return;
    }
  if (size == 0) return;
  // 7. Where each dimension's chain starts.
  std::array<chain, loop_dims> chains{};
  std::int64_t skip = 0;
  for (std::int32_t d = 0; d < loop_dims; ++d) {
    chains[static_cast<std::size_t>(d)] = {skip, nssmap[static_cast<std::size_t>(d)]};
    skip += std::abs(nssmap[static_cast<std::size_t>(d)]);
  }
  // The big array's size in its own units, for the position check.
  std::int64_t bigsize = big.usesinglearr  ? big.sizesinglearr
                         : big.usedoublearr ? big.sizedoublearr
                         : big.useintarr    ? big.sizeintarr
                         : big.lenstringsinmemory > 0 ? big.sizechararr / big.lenstringsinmemory
                                                      : 0;
  if (big.usechararr && (big.charstpos < 1 || big.charstpos + lt - 1 > big.lenstringsinmemory || lt < 0)) {
    termination::stop("KVTRICSS", "E-Bad string length integers", termination::prog_err_id, errmes);
    return;
  }
  // 8. The loops: dimension 1 innermost. The mapped and offset index of each dimension is worked
  // out when its counter changes; its contribution to the big position is kept per level.
  std::array<std::int64_t, loop_dims> k{}, contribution{}, mult{};
  std::int64_t m = 1;
  for (std::int32_t d = 0; d < loop_dims; ++d) {
    mult[static_cast<std::size_t>(d)] = m;
    if (d < bignumdims) m *= dimbigarray[static_cast<std::size_t>(d)];
  }
  auto place = [&](std::int32_t d) {
    const auto u = static_cast<std::size_t>(d);
    std::int64_t idx = k[u];
    if (chains[u].links != 0 && !map_index(chains[u], k[u], ssmp, ssmpsk, ssios, idx, errmes)) return false;
    if (d >= bignumdims) {
      contribution[u] = 0;
      return true;
    }
    const std::int64_t mod = idx + bigstposarray[u] - 1;
    if (mod < 1 || mod > dimbigarray[u]) {
      termination::stop("KVTRICSS", "E-Mapped position outside the big array", termination::prog_err_id, errmes);
      return false;
    }
    contribution[u] = (mod - 1) * mult[u];
    return true;
  };
  for (std::int32_t d = 0; d < loop_dims; ++d) {
    k[static_cast<std::size_t>(d)] = 1;
    if (!place(d)) return;
  }
  const std::int64_t n1 = dimsmallarray[0];
  std::int64_t smallpos = 0;  // from 0
  while (true) {
    std::int64_t outer = 0;
    for (std::int32_t d = 1; d < loop_dims; ++d) outer += contribution[static_cast<std::size_t>(d)];
    for (k[0] = 1; k[0] <= n1; ++k[0], ++smallpos) {
      if (!place(0)) return;
      const std::int64_t pos = outer + contribution[0];  // from 0
      if (pos >= bigsize) {
        termination::stop("KVTRICSS", "E-Mapped position outside the big array", termination::prog_err_id, errmes);
        return;
      }
      const auto bp = static_cast<std::size_t>(pos);
      const auto sp = static_cast<std::size_t>(smallpos);
      if (real) {
        if (a == 't') {
          const double v = smalldouble ? small.sdvect[sp] : static_cast<double>(small.svect[sp]);
          if (big.usesinglearr) big.singlearr[bp] = static_cast<float>(v);
          else big.doublearr[bp] = v;
        } else {
          const double v = big.usesinglearr ? static_cast<double>(big.singlearr[bp]) : big.doublearr[bp];
          if (smalldouble) small.sdvect[sp] = v;
          else small.svect[sp] = static_cast<float>(v);
        }
      } else if (big.useintarr) {
        if (a == 't') big.intarr[bp] = small.sivect[sp];
        else small.sivect[sp] = big.intarr[bp];
      } else {
        char* b = big.chararr + static_cast<std::ptrdiff_t>(pos * big.lenstringsinmemory + big.charstpos - 1);
        char* s = small.scvect + static_cast<std::ptrdiff_t>(smallpos * lt);
        if (a == 't') std::copy(s, s + lt, b);
        else std::copy(b, b + lt, s);
      }
    }
    // The next combination of the outer counters.
    std::int32_t d = 1;
    while (d < loop_dims && k[static_cast<std::size_t>(d)] >= dimsmallarray[static_cast<std::size_t>(d)]) ++d;
    if (d == loop_dims) break;
    ++k[static_cast<std::size_t>(d)];
    if (!place(d)) return;
    for (std::int32_t e = 1; e < d; ++e) {
      k[static_cast<std::size_t>(e)] = 1;
      if (!place(e)) return;
    }
  }
}

void kvtricss(char action, std::int32_t csdim, const text_array_values& small,
              const std::array<std::int64_t, 15>& smallext, const text_array_values& big,
              const std::array<std::int64_t, 15>& bigext, const std::array<std::int64_t, 15>& bigstart,
              const subset_steps& steps, const subset_maps& maps, vz::errmes_t& errmes) {
  packed_vectors p;
  p.dsvect = small.usesingle ? small.sizesingle : 0;
  p.svect = small.single;
  p.usesdvect = small.usedouble;
  p.dsdvect = small.usedouble ? small.sizedouble : 0;
  p.sdvect = small.dbl;
  p.dsivect = small.useint ? small.sizeint : 0;
  p.sivect = small.ints;
  p.dscvect = small.usechar ? small.sizechar : 0;
  p.scvect = small.chars;
  big_arrays b;
  b.usesinglearr = big.usesingle;
  b.sizesinglearr = big.sizesingle;
  b.singlearr = big.single;
  b.usedoublearr = big.usedouble;
  b.sizedoublearr = big.sizedouble;
  b.doublearr = big.dbl;
  b.useintarr = big.useint;
  b.sizeintarr = big.sizeint;
  b.intarr = big.ints;
  b.usechararr = big.usechar;
  b.sizechararr = big.sizechar;
  b.chararr = big.chars;
  b.lenstringsinmemory = big.lenstringsinmemory;
  b.charstpos = big.charstpos;
  b.lenstringstotransfer = small.lenstrings;
  // The block's extents beyond csdim are 1; so are the big array's.
  std::array<std::int64_t, 15> smalldims = smallext, bigdims = bigext, starts = bigstart;
  for (std::size_t i = static_cast<std::size_t>(std::max(csdim, 0)); i < 15; ++i) {
    smalldims[i] = 1;
    bigdims[i] = 1;
    starts[i] = 1;
  }
  std::array<std::int64_t, subset_steps::capacity> links{};
  std::int32_t skip = 0;
  for (std::int32_t d = 0; d < csdim && d < 15; ++d) {
    const std::int32_t n = std::abs(steps.nssmap[static_cast<std::size_t>(d)]);
    for (std::int32_t j = 0; j < n && skip + j < subset_steps::capacity; ++j)
      links[static_cast<std::size_t>(skip + j)] = steps.ssmpsk[static_cast<std::size_t>(skip + j)];
    skip += n;
  }
  std::array<std::int32_t, 15> nssmap{};
  for (std::int32_t d = 0; d < csdim && d < 15; ++d) nssmap[static_cast<std::size_t>(d)] = steps.nssmap[static_cast<std::size_t>(d)];
  kvtricss(std::string_view(&action, 1), csdim, p, smalldims, b, bigdims, starts, maps.ssmp, nssmap,
           std::span<const std::int64_t>(links.data(), links.size()), maps.ssios, errmes);
}
