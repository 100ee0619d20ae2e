#include "lu/mem_pool.hpp"

#include <memory>

#include "core/state.hpp"

namespace mem_pool {

namespace {

template <class T, class H>
struct chunk {
  std::unique_ptr<T[]> storage;
  std::unique_ptr<H[]> parent;
  std::unique_ptr<chunk> next;
};

template <class T, class H>
struct pool_class {
  std::unique_ptr<chunk<T, H>> first;
  chunk<T, H>* last = nullptr;
  H* ffree = nullptr;
  std::int32_t nchunks = 0;
};

template <class T, class H>
using family = std::array<pool_class<T, H>, nclass>;

family<std::int32_t, block> imem_pool;
family<float, rblock> rmem_pool;

template <class T, class H, T* H::*view>
void extend_pool(pool_class<T, H>& pc, int k) {
  const std::int64_t len = pow2(k);
  const std::int32_t cnt = nalloc(k);
  auto c = std::make_unique<chunk<T, H>>();
  // A chunk that cannot be had ends the analysis through its allocation-failure path.
  c->storage.reset(new T[static_cast<std::size_t>(len * cnt)]);
  c->parent.reset(new H[static_cast<std::size_t>(cnt)]);
  for (std::int32_t i = 0; i < cnt; ++i) {
    c->parent[i].*view = c->storage.get() + static_cast<std::int64_t>(i) * len;
    c->parent[i].next = (i + 1 < cnt) ? &c->parent[i + 1] : nullptr;
  }
  pc.ffree = &c->parent[0];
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
void get_from(family<T, H>& fam, H*& h, std::int32_t k) {
  pool_class<T, H>& pc = fam[static_cast<std::size_t>(k - 1)];
  if (!pc.ffree) extend_pool<T, H, view>(pc, k);
  h = pc.ffree;
  pc.ffree = h->next;
  h->next = nullptr;
}

template <class T, class H>
void give_back(family<T, H>& fam, H*& h, std::int32_t k) {
  pool_class<T, H>& pc = fam[static_cast<std::size_t>(k - 1)];
  h->next = pc.ffree;
  pc.ffree = h;
}

template <class T, class H>
void destroy(family<T, H>& fam) {
  for (auto& pc : fam) {
    // Unlink iteratively so that a long chunk list does not recurse.
    std::unique_ptr<chunk<T, H>> c = std::move(pc.first);
    while (c) c = std::move(c->next);
    pc.last = nullptr;
    pc.ffree = nullptr;
    pc.nchunks = 0;
  }
}

}  // namespace

void get_block(block*& iblock, std::int32_t ipow) {
  get_from<std::int32_t, block, &block::ivec>(imem_pool, iblock, ipow);
}
void return_block(block*& iblock, std::int32_t ipow) { give_back(imem_pool, iblock, ipow); }
void destroy_pools() { destroy(imem_pool); }

void get_block_r(rblock*& block_r, std::int32_t rpow) {
  get_from<float, rblock, &rblock::rvec>(rmem_pool, block_r, rpow);
}
void return_block_r(rblock*& block_r, std::int32_t rpow) { give_back(rmem_pool, block_r, rpow); }
void rdestroy_pools() { destroy(rmem_pool); }

std::int32_t chunk_count(int k) { return imem_pool[static_cast<std::size_t>(k - 1)].nchunks; }
std::int32_t chunk_count_r(int k) { return rmem_pool[static_cast<std::size_t>(k - 1)].nchunks; }

void reset() {
  destroy_pools();
  rdestroy_pools();
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace mem_pool
