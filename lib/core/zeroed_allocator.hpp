// Allocator of std::vector work vectors that are sized once and start at zero: the storage comes
// zero from the arrays' storage (core/farray.hpp: large blocks are zero pages from the system),
// and value-initialising an entry writes nothing. So vector(n) costs no fill pass, and each page
// is touched first by the code that uses it.
//
// Only for vectors sized at construction: growing a vector into capacity it has used before
// (resize() after clear() or a shrink, for example) leaves the new entries as they were.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "core/farray.hpp"

namespace vz {

namespace array_storage {
// The usable bytes of the block take() gives for `bytes`.
std::size_t capacity_for(std::size_t bytes);
// The size from which a block is placed on large pages (0 where it never is).
std::size_t large_pages_from();
// A block of at least `bytes` bytes as take(bytes, false) gives it, for an array written whole
// as soon as it is taken: the pages of the first `bytes` that the system has not given yet are
// taken in at once, in one call, instead of one fault each at their first write.
block take_filled(std::size_t bytes);
// Blocks of one to two MB come from the C heap, not mapped, outside a reuse_scope, and under
// one (blocks of two to four MB too) while the heap holds blocks of those sizes given back to it
// since this was last called (mapped blocks are the kept ones' to serve); mapped() is true only
// for blocks mapped always.
// This gives the free storage of the C heap back to the system (os::return_free_heap), and with
// it the storage of the blocks given back to the heap, which the takes under a scope then no
// longer count on.
void return_free_heap();
}  // namespace array_storage

template <class T>
struct zeroed_allocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "zero storage stands for value-initialised entries only for trivial types");
  using value_type = T;

  zeroed_allocator() = default;
  template <class U>
  zeroed_allocator(const zeroed_allocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(array_storage::take(n * sizeof(T), true).p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    array_storage::give({p, array_storage::capacity_for(n * sizeof(T))});
  }
  // Value-initialisation: the entry is already zero.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }

  friend bool operator==(const zeroed_allocator&, const zeroed_allocator&) { return true; }
};

// Allocator of std::vector work vectors that are sized once and whose every entry is written
// before it is read: the storage comes from the arrays' storage as it is, without zeroing a block
// that was used before (a large new one is zero pages all the same), and value-initialising an
// entry writes nothing. In checked builds every entry starts as the overwrite mark
// (array_storage::overwrite_mark), so that a read before the first write shows. With `whole`
// (filled_allocator), for vectors whose every entry is written as soon as they are made (copies,
// maps over all their places): the storage's pages are taken in at once (take_filled); without
// it, for those that may leave a part untouched, each page comes at its first write.
template <class T, bool whole = false>
struct overwrite_allocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "entries left as they are stand for value-initialised ones only for trivial types");
  using value_type = T;
  template <class U>
  struct rebind {
    using other = overwrite_allocator<U, whole>;
  };

  overwrite_allocator() = default;
  template <class U>
  overwrite_allocator(const overwrite_allocator<U, whole>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    T* p = static_cast<T*>((whole ? array_storage::take_filled(bytes) : array_storage::take(bytes, false)).p);
#if defined(VZ_CHECKS) && VZ_CHECKS
    for (std::size_t k = 0; k < n; ++k) ::new (static_cast<void*>(p + k)) T(array_storage::overwrite_mark<T>());
#endif
    return p;
  }
  void deallocate(T* p, std::size_t n) noexcept {
    array_storage::give({p, array_storage::capacity_for(n * sizeof(T))});
  }
  // Value-initialisation leaves the entry as it is.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }

  friend bool operator==(const overwrite_allocator&, const overwrite_allocator&) { return true; }
};

template <class T>
using filled_allocator = overwrite_allocator<T, true>;

}  // namespace vz
