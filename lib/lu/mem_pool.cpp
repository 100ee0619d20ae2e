#include "lu/mem_pool.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/state.hpp"

namespace mem_pool {

namespace {

template <class T, class H>
struct chunk {
  std::unique_ptr<T[]> storage;
  std::unique_ptr<H[]> parent;
  std::unique_ptr<chunk> next;
  std::int32_t slices = 0;  // slices it holds (handed out in order on demand: cut_cursor)
};

template <class T, class H>
struct pool_class {
  std::unique_ptr<chunk<T, H>> first;
  chunk<T, H>* last = nullptr;
  std::int32_t nchunks = 0;
  std::int32_t next_slices = 0;  // of the next chunk made (0: the class's first chunk)
  // Chunks of earlier block analyses kept for reuse, so that a run of small blocks does not
  // allocate and clear the same memory again and again.
  std::vector<std::unique_ptr<chunk<T, H>>> spare;
};

template <class T, class H>
using family = std::array<pool_class<T, H>, nclass>;

family<std::int32_t, block> imem_pool;
family<float, rblock> rmem_pool;

// A new chunk at the end of the class's list; its handles are cut from it in order, from the
// cursor `cur`.
template <class T, class H>
void extend_pool(pool_class<T, H>& pc, cut_cursor<T, H>& cur, int k) {
  std::unique_ptr<chunk<T, H>> c;
  if (!pc.spare.empty()) {
    c = std::move(pc.spare.back());
    pc.spare.pop_back();
  } else {
    const std::int32_t slices = pc.next_slices > 0 ? pc.next_slices : first_chunk(k);
    pc.next_slices = std::min(2 * slices, nalloc(k));
    c = std::make_unique<chunk<T, H>>();
    c->storage.reset(new T[static_cast<std::size_t>(pow2(k) * slices)]);
    c->parent.reset(new H[static_cast<std::size_t>(slices)]);
    c->slices = slices;
  }
  cur.next = c->parent.get();
  cur.end = cur.next + c->slices;
  cur.slice = c->storage.get();
  chunk<T, H>* raw = c.get();
  if (!pc.first) {
    pc.first = std::move(c);
  } else {
    pc.last->next = std::move(c);
  }
  pc.last = raw;
  ++pc.nchunks;
}

template <class T, class H, T* H::*view>
void cut_from(family<T, H>& fam, std::array<cut_cursor<T, H>, nclass>& cs, H*& h, std::int32_t k) {
  extend_pool(fam[static_cast<std::size_t>(k - 1)], cs[static_cast<std::size_t>(k - 1)], k);
  cut_next<T, H, view>(cs, h, k);
}

// Every chunk leaves the class and waits, as a spare, for the next block analysis.
template <class T, class H>
void destroy(family<T, H>& fam, std::array<H*, nclass>& heads, std::array<cut_cursor<T, H>, nclass>& cs) {
  heads.fill(nullptr);
  cs.fill({});
  for (auto& pc : fam) {
    std::unique_ptr<chunk<T, H>> c = std::move(pc.first);
    while (c) {
      std::unique_ptr<chunk<T, H>> next = std::move(c->next);
      pc.spare.push_back(std::move(c));
      c = std::move(next);
    }
    pc.last = nullptr;
    pc.nchunks = 0;
  }
}

template <class T, class H>
std::int64_t chunk_bytes(const chunk<T, H>& c, int k) {
  return static_cast<std::int64_t>(c.slices) * (pow2(k) * static_cast<std::int64_t>(sizeof(T)) +
                                                static_cast<std::int64_t>(sizeof(H)));
}

// The classes from min_class up lose all their spares; those below keep their first (smallest)
// spares up to keep_bytes each, so that what one large analysis took does not stay held for the
// small ones after it.
template <class T, class H>
void drop_spares(family<T, H>& fam, int min_class, std::int64_t keep_bytes) {
  for (int k = 1; k <= nclass; ++k) {
    pool_class<T, H>& pc = fam[static_cast<std::size_t>(k - 1)];
    std::size_t kept = 0;
    if (k < min_class) {
      std::int64_t bytes = 0;
      while (kept < pc.spare.size() && bytes + chunk_bytes(*pc.spare[kept], k) <= keep_bytes)
        bytes += chunk_bytes(*pc.spare[kept++], k);
      if (kept == pc.spare.size()) continue;
    }
    pc.spare.resize(kept);
    if (pc.first) continue;
    // The next chunk made follows the kept ones, or the class starts small again.
    pc.next_slices = kept == 0 ? 0 : std::min(2 * pc.spare.back()->slices, nalloc(k));
  }
}

template <class T, class H>
std::int64_t spares_of(const family<T, H>& fam) {
  std::int64_t bytes = 0;
  for (int k = 1; k <= nclass; ++k)
    for (const auto& c : fam[static_cast<std::size_t>(k - 1)].spare) bytes += chunk_bytes(*c, k);
  return bytes;
}

}  // namespace

void cut_block(block*& iblock, std::int32_t ipow) {
  cut_from<std::int32_t, block, &block::ivec>(imem_pool, cursors, iblock, ipow);
}
void destroy_pools() { destroy(imem_pool, free_slices, cursors); }

void cut_block_r(rblock*& block_r, std::int32_t rpow) {
  cut_from<float, rblock, &rblock::rvec>(rmem_pool, cursors_r, block_r, rpow);
}
void rdestroy_pools() { destroy(rmem_pool, free_slices_r, cursors_r); }

void release_spares(int min_class, std::int64_t keep_bytes) {
  drop_spares(imem_pool, min_class, keep_bytes);
  drop_spares(rmem_pool, min_class, keep_bytes);
}

std::int64_t spare_bytes() { return spares_of(imem_pool) + spares_of(rmem_pool); }

std::int32_t chunk_count(int k) { return imem_pool[static_cast<std::size_t>(k - 1)].nchunks; }
std::int32_t chunk_count_r(int k) { return rmem_pool[static_cast<std::size_t>(k - 1)].nchunks; }

void reset() {
  destroy_pools();
  rdestroy_pools();
  release_spares(1);
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace mem_pool
