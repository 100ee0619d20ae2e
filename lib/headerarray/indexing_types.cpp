#include "headerarray/indexing_types.hpp"

#include <algorithm>

namespace indexing_types {

void indexer_init(indexer*& d, std::span<const std::int32_t> dims,
                  std::span<const std::int32_t> offset, std::span<const std::int32_t> ntodo,
                  const std::vector<mappings>* maps_in, std::span<const std::int32_t> loop_order,
                  std::optional<std::int64_t> vec_offset) {
  indexer_release(d);
  d = new indexer();
  const auto n = static_cast<std::int32_t>(dims.size());
  d->ndim = n;
  d->dims.assign(dims.begin(), dims.end());
  std::int64_t total = 1;
  for (std::size_t k = 0; k < ntodo.size(); ++k) total *= ntodo[k];
  d->nitertot = total;
  d->increments.resize(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k)
    d->increments[static_cast<std::size_t>(k)] =
        k == 0 ? 1 : d->dims[static_cast<std::size_t>(k - 1)] * d->increments[static_cast<std::size_t>(k - 1)];
  d->inds.resize(static_cast<std::size_t>(n) + 1);
  d->inds.back().step = index_sub::kind::final_level;
  std::int64_t pos = 1;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  bool run_open = true;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t q = loop_order.empty() ? i : loop_order[static_cast<std::size_t>(i - 1)];
    const auto qi = static_cast<std::size_t>(q - 1);
    index_sub& s = d->inds[static_cast<std::size_t>(i - 1)];
    s.pos = 2;
    s.increment = d->increments[qi];
    const mappings* m = (maps_in != nullptr && qi < maps_in->size() && (*maps_in)[qi].allocated)
                            ? &(*maps_in)[qi]
                            : nullptr;
    if (m != nullptr) {
      const auto& mp = m->map;
      s.dim_size = static_cast<std::int64_t>(mp.size());
      s.step = index_sub::kind::mapped;
      s.it_map.assign(mp.size(), 0);
      for (std::size_t j = 1; j < mp.size(); ++j) s.it_map[j] = (mp[j] - mp[j - 1]) * s.increment;
      if (!mp.empty()) {
        s.full_decrement = (mp.back() - mp.front()) * s.increment;
        pos += (mp.front() - 1) * s.increment;
        const auto [mn, mx] = std::minmax_element(mp.begin(), mp.end());
        lo += (*mn - 1) * s.increment;
        hi += (*mx - 1) * s.increment;
      }
      run_open = false;
    } else {
      s.dim_size = ntodo[qi];
      s.step = index_sub::kind::plain;
      s.full_decrement = s.dim_size * s.increment;
      pos += (offset[qi] - 1) * s.increment;
      lo += (offset[qi] - 1) * s.increment;
      hi += (offset[qi] - 1 + std::max<std::int64_t>(s.dim_size - 1, 0)) * s.increment;
      if (run_open && q == i && ntodo[qi] == dims[qi]) {
        ++d->nmemcontdim;
        d->nmemcontel *= ntodo[qi];
      } else {
        run_open = false;
      }
    }
  }
  const std::int64_t shift = vec_offset ? *vec_offset - 1 : 0;
  pos += shift;
  d->offset = pos;
  d->initial_offset = pos;
  d->min_pos = 1 + lo + shift;
  d->max_pos = 1 + hi + shift;
  d->at_end = d->nitertot <= 0;
}

void indexer_restart(indexer* d) {
  if (d == nullptr) return;
  d->offset = d->initial_offset;
  d->at_end = d->nitertot <= 0;
  for (std::int32_t k = 0; k < d->ndim; ++k) d->inds[static_cast<std::size_t>(k)].pos = 2;
}

void indexer_retain(indexer*& d_out, indexer* d_in) {
  if (d_out == d_in) return;
  indexer_release(d_out);
  d_out = d_in;
  if (d_in != nullptr) ++d_in->ref_count;
}

void indexer_release(indexer*& d) {
  if (d == nullptr) return;
  if (--d->ref_count <= 0) delete d;
  d = nullptr;
}

void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset) {
  const auto n = static_cast<std::size_t>(std::max(acdim, 0));
  offset.assign(stposarray.begin(), stposarray.begin() + static_cast<std::ptrdiff_t>(n));
  mapping.assign(n, mappings{});
  std::size_t next = 0;  // next entry of ssdecn
  for (std::size_t j = 0; j < n; ++j) {
    const std::int32_t k = nssmap[j];
    const auto count = static_cast<std::size_t>(k < 0 ? -k : k);
    if (k > 0) {
      auto& m = mapping[j];
      m.allocated = true;
      m.map.resize(static_cast<std::size_t>(std::max<std::int64_t>(numtousearray[j], 0)));
      for (std::size_t i = 0; i < m.map.size(); ++i) {
        std::int64_t p = stposarray[j] + static_cast<std::int64_t>(i);
        for (std::size_t s = 0; s < count; ++s) {
          const auto sub = static_cast<std::size_t>(ssdecn[next + s]);
          const std::int64_t at = ssmpst[sub] + p - 1;  // 1-based entry of ssmp
          // A chain that leaves its map gives position 0, which no array holds.
          p = (at >= 1 && at <= static_cast<std::int64_t>(ssmp.size()))
                  ? ssmp[static_cast<std::size_t>(at - 1)]
                  : 0;
        }
        m.map[i] = p;
      }
    } else if (k < 0) {
      for (std::size_t s = 0; s < count; ++s)
        offset[j] += ssios[static_cast<std::size_t>(ssdecn[next + s])];
    }
    next += count;
  }
}

}  // namespace indexing_types
