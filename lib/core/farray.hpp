// Arrays with Fortran-style indexing: any rank up to 7, first index fastest.
// Bounds default to 1..n; a dimension may also be given explicit lower and upper bounds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "core/checks.hpp"

namespace vz {

inline constexpr int max_rank = 7;

// One dimension's bounds.
struct fdim {
  std::int64_t lb = 1;
  std::int64_t ub = 0;
  fdim() = default;
  fdim(std::int64_t n) : lb(1), ub(n) {}  // NOLINT: 1..n
  fdim(std::int64_t l, std::int64_t u) : lb(l), ub(u) {}
  std::int64_t extent() const { return ub >= lb ? ub - lb + 1 : 0; }
};

// Shape of an array or view: rank, bounds and element strides per dimension.
class fshape {
 public:
  fshape() = default;
  fshape(std::initializer_list<fdim> dims) { set_contiguous(dims.begin(), dims.size()); }
  template <class It>
  fshape(It first, std::size_t n) { set_contiguous(first, n); }

  int rank() const { return rank_; }
  std::int64_t lbound(int d) const { return lb_[d - 1]; }
  std::int64_t ubound(int d) const { return ub_[d - 1]; }
  std::int64_t extent(int d) const { return ub_[d - 1] >= lb_[d - 1] ? ub_[d - 1] - lb_[d - 1] + 1 : 0; }
  std::int64_t stride(int d) const { return st_[d - 1]; }
  std::int64_t size() const {
    std::int64_t n = rank_ ? 1 : 0;
    for (int d = 0; d < rank_; ++d) n *= (ub_[d] >= lb_[d] ? ub_[d] - lb_[d] + 1 : 0);
    return rank_ ? n : 0;
  }
  void set_stride(int d, std::int64_t s) { st_[d - 1] = s; }

  template <class... I>
  [[gnu::always_inline]] std::int64_t offset(I... idx) const {
    static_assert(sizeof...(I) >= 1 && sizeof...(I) <= max_rank, "rank 1 to 7");
    VZ_CHECK(static_cast<int>(sizeof...(I)) == rank_, "array rank mismatch");
    const std::int64_t ii[] = {static_cast<std::int64_t>(idx)...};
    std::int64_t off = 0;
    for (std::size_t d = 0; d < sizeof...(I); ++d) {
      VZ_CHECK(ii[d] >= lb_[d] && ii[d] <= ub_[d], "array index out of bounds");
      off += (ii[d] - lb_[d]) * st_[d];
    }
    return off;
  }

 private:
  template <class It>
  void set_contiguous(It first, std::size_t n) {
    VZ_CHECK(n <= static_cast<std::size_t>(max_rank), "rank above 7");
    rank_ = static_cast<int>(n);
    std::int64_t s = 1;
    for (std::size_t d = 0; d < n; ++d, ++first) {
      const fdim fd = *first;
      lb_[d] = fd.lb;
      ub_[d] = fd.ub;
      st_[d] = s;
      s *= fd.extent();
    }
  }

  int rank_ = 0;
  std::array<std::int64_t, max_rank> lb_{};
  std::array<std::int64_t, max_rank> ub_{};
  std::array<std::int64_t, max_rank> st_{};
};

// Non-owning view: an address plus a shape. Copying a view copies the address.
template <class T>
class fview {
 public:
  fview() = default;
  fview(T* p, fshape s) : p_(p), s_(s) {}
  fview(T* p, std::initializer_list<fdim> dims) : p_(p), s_(dims) {}

  template <class... I>
  [[gnu::always_inline]] T& operator()(I... idx) const { return p_[s_.offset(idx...)]; }

  T* data() const { return p_; }
  const fshape& shape() const { return s_; }
  int rank() const { return s_.rank(); }
  std::int64_t size() const { return s_.size(); }
  std::int64_t lbound(int d) const { return s_.lbound(d); }
  std::int64_t ubound(int d) const { return s_.ubound(d); }
  std::int64_t extent(int d) const { return s_.extent(d); }
  std::int64_t stride(int d) const { return s_.stride(d); }
  bool empty() const { return p_ == nullptr; }

 private:
  T* p_ = nullptr;
  fshape s_;
};

// Storage of the owning arrays. Small blocks come from the C heap; large ones are mapped from the
// system directly, whole large pages advised where the system has them, so that a large array
// holds zero pages until touched and each page is faulted in once, by its first writer.
namespace array_storage {

struct block {
  void* p = nullptr;
  std::size_t bytes = 0;  // usable bytes, at least those asked for
};

// A block of at least `bytes` bytes (none for 0), all zero when `zeroed`; std::bad_alloc when it
// cannot be had.
block take(std::size_t bytes, bool zeroed);
// Gives a block back (nothing for an empty one). A block of 16 MB or more given back outside a
// reuse_scope may be held, mapped, for the next take of its length, which then finds its pages
// in (those of a take asked for zero go back to the system first); held blocks go back before
// a take would raise the mapped blocks in use and held above the most ever in use at once.
void give(block b) noexcept;
// True when a block of `bytes` is mapped from the system (and so starts as zero pages).
bool mapped(std::size_t bytes);

// While one lives, the mapped blocks its thread gives back are kept instead of going back to the
// system (a block kept beside another, end to start, joins it as one), and the thread's next
// takes are cut from them (the smallest that holds the request, for a large one the smallest on
// a large-page boundary, or at any place where none there holds it; its surplus kept for the
// takes after it; cleared when a zero block is asked for): a step that
// takes and gives back many large work arrays in turn then pays the first touch of their pages
// once, not once an array. A take that none of them holds first gives kept blocks of at least
// its size back, the smallest first (all of them when they hold less), so that the memory in
// use and kept never grows past what a step that gave every block back at once would have in
// use, but for less than a large page for each block mapped afresh on whole large pages (the
// part of its last large page past it, kept); the rest goes back when the outermost one ends,
// or when an allocation of the C or C++ heap would fail without them. Takes of a sixteenth of
// a large page up to the size that is mapped (128 KB up to 1 MB) are cut from the kept blocks
// too when one holds them; otherwise they come from the C heap where the system holds the
// pages the heap gives them, and from the front of a large page mapped afresh (the rest of it
// kept, as such a part is for a larger block) where it does not.
// Nests; other threads are not affected.
class reuse_scope {
 public:
  reuse_scope();
  ~reuse_scope();
  reuse_scope(const reuse_scope&) = delete;
  reuse_scope& operator=(const reuse_scope&) = delete;
};
// The bytes of the blocks kept for reuse on this thread now (0 outside a reuse_scope).
std::size_t kept_bytes();
// Whether a take of `bytes` now would be cut from a block kept on this thread (false outside a
// reuse_scope, and for takes too small to come from the kept blocks).
bool kept_holds(std::size_t bytes);
// Gives the kept blocks back to the system now, for a step about to take memory that does not
// come from them (the C heap's), so that the two do not stand side by side.
void give_back_kept() noexcept;

// The bytes stored in an array allocated for overwrite, in checked builds: a value that fails the
// computations that read it (a signalling NaN in floating-point arrays, a large negative number
// in integer ones, 0xA5 in every byte of other arrays).
template <class T>
T overwrite_mark() {
  if constexpr (std::is_floating_point_v<T>) {
    return std::numeric_limits<T>::signaling_NaN();
  } else {
    T x;
    std::memset(static_cast<void*>(&x), 0xA5, sizeof(T));
    return x;
  }
}

// Gives dst the value v, writing only when its bytes differ from what dst holds: an array that is
// all zero where it is sized by every column (untouched zero pages) takes memory only where a
// value other than zero goes, and the value read afterwards is v all the same.
template <class T>
inline void store_changed(T& dst, const T& v) {
  if (std::memcmp(static_cast<const void*>(&dst), static_cast<const void*>(&v), sizeof(T)) != 0) dst = v;
}

}  // namespace array_storage

// Owning array, contiguous, first index fastest.
//
// allocate() gives every entry a value (zero storage comes from the system without a fill);
// allocate_for_overwrite() promises nothing of the contents, for an array whose every entry is
// written before it is read (checked builds store overwrite_mark() in it, so that a read before
// the write shows). Allocating an array again keeps its storage when the new size fits and uses
// at least half of it.
template <class T>
class farray {
  static constexpr bool plain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

 public:
  farray() = default;
  farray(std::initializer_list<fdim> dims) { allocate(dims); }
  farray(std::initializer_list<fdim> dims, const T& fill) { allocate(dims, fill); }
  farray(const farray& o) : s_(o.s_), allocated_(o.allocated_) {
    hold(o.n_, false);
    if constexpr (plain) {
      if (n_ > 0) std::memcpy(static_cast<void*>(p_), static_cast<const void*>(o.p_), n_ * sizeof(T));
    } else {
      std::uninitialized_copy_n(o.p_, n_, p_);
    }
  }
  farray(farray&& o) noexcept
      : p_(std::exchange(o.p_, nullptr)),
        n_(std::exchange(o.n_, 0)),
        cap_(std::exchange(o.cap_, 0)),
        s_(std::exchange(o.s_, fshape())),
        allocated_(std::exchange(o.allocated_, false)) {}
  farray& operator=(const farray& o) {
    if (this != &o) {
      farray copy(o);
      swap(copy);
    }
    return *this;
  }
  farray& operator=(farray&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
      n_ = std::exchange(o.n_, 0);
      cap_ = std::exchange(o.cap_, 0);
      s_ = std::exchange(o.s_, fshape());
      allocated_ = std::exchange(o.allocated_, false);
    }
    return *this;
  }
  ~farray() { release(); }

  void swap(farray& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(cap_, o.cap_);
    std::swap(s_, o.s_);
    std::swap(allocated_, o.allocated_);
  }

  void allocate(std::initializer_list<fdim> dims, const T& fill = T{}) { allocate(dims.begin(), dims.size(), fill); }
  template <class It>
  void allocate(It first, std::size_t n, const T& fill = T{}) {
    const fshape s(first, n);
    const bool zero = is_zero(fill);
    const bool fresh = hold(count(s), zero);
    s_ = s;
    allocated_ = true;
    if constexpr (plain) {
      if (fresh && zero) return;
      if (zero) {
        if (n_ > 0) std::memset(static_cast<void*>(p_), 0, n_ * sizeof(T));
      } else {
        std::fill_n(p_, n_, fill);
      }
    } else {
      std::uninitialized_fill_n(p_, n_, fill);
    }
  }
  // Same shapes as allocate(); see the class comment for the contents.
  void allocate_for_overwrite(std::initializer_list<fdim> dims) { allocate_for_overwrite(dims.begin(), dims.size()); }
  template <class It>
  void allocate_for_overwrite(It first, std::size_t n) {
    const fshape s(first, n);
    hold(count(s), false);
    s_ = s;
    allocated_ = true;
    if constexpr (plain) {
#if defined(VZ_CHECKS) && VZ_CHECKS
      std::fill_n(p_, n_, array_storage::overwrite_mark<T>());
#endif
    } else {
      std::uninitialized_value_construct_n(p_, n_);
    }
  }
  void deallocate() {
    release();
    s_ = fshape();
    allocated_ = false;
  }
  bool allocated() const { return allocated_; }

  template <class... I>
  T& operator()(I... idx) { return p_[s_.offset(idx...)]; }
  template <class... I>
  const T& operator()(I... idx) const { return p_[s_.offset(idx...)]; }

  // 1-based linear element access (column-major element number).
  T& at(std::int64_t k) {
    VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(n_), "array element out of bounds");
    return p_[k - 1];
  }
  const T& at(std::int64_t k) const {
    VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(n_), "array element out of bounds");
    return p_[k - 1];
  }

  void fill(const T& x) { std::fill_n(p_, n_, x); }
  T* data() { return p_; }
  const T* data() const { return p_; }
  fview<T> view() { return fview<T>(p_, s_); }
  fview<const T> view() const { return fview<const T>(p_, s_); }
  const fshape& shape() const { return s_; }
  int rank() const { return s_.rank(); }
  std::int64_t size() const { return static_cast<std::int64_t>(n_); }
  std::int64_t lbound(int d) const { return s_.lbound(d); }
  std::int64_t ubound(int d) const { return s_.ubound(d); }
  std::int64_t extent(int d) const { return s_.extent(d); }
  std::span<T> storage() { return std::span<T>(p_, n_); }
  std::span<const T> storage() const { return std::span<const T>(p_, n_); }
  // Bytes of storage held (at least size() entries' worth).
  std::int64_t capacity_bytes() const { return static_cast<std::int64_t>(cap_); }

 private:
  static std::size_t count(const fshape& s) { return static_cast<std::size_t>(s.size()); }

  static bool is_zero(const T& x) {
    if constexpr (plain) {
      const auto* b = reinterpret_cast<const unsigned char*>(&x);
      return std::all_of(b, b + sizeof(T), [](unsigned char c) { return c == 0; });
    } else {
      return false;
    }
  }

  // Makes p_ hold n entries (their values unset; for a non-plain T none constructed), keeping the
  // storage held when n fits it and uses at least half of it. True when the storage is new and,
  // with zeroed, all zero. The array is unchanged when new storage cannot be had.
  bool hold(std::size_t n, bool zeroed) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (p_ != nullptr && bytes <= cap_ && 2 * bytes >= cap_) {
      destroy();
      n_ = n;
      return false;
    }
    const array_storage::block b = array_storage::take(bytes, zeroed);
    release();
    p_ = static_cast<T*>(b.p);
    cap_ = b.bytes;
    n_ = n;
    return true;
  }
  void destroy() noexcept {
    if constexpr (!plain) std::destroy_n(p_, n_);
    n_ = 0;
  }
  void release() noexcept {
    destroy();
    array_storage::give({p_, cap_});
    p_ = nullptr;
    cap_ = 0;
  }

  T* p_ = nullptr;
  std::size_t n_ = 0;
  std::size_t cap_ = 0;
  fshape s_;
  bool allocated_ = false;
};

}  // namespace vz
