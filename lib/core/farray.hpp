// Arrays with Fortran-style indexing: any rank up to 7, first index fastest.
// Bounds default to 1..n; a dimension may also be given explicit lower and upper bounds.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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
  std::int64_t offset(I... idx) const {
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
  T& operator()(I... idx) const { return p_[s_.offset(idx...)]; }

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

// Owning array, contiguous, first index fastest.
template <class T>
class farray {
 public:
  farray() = default;
  farray(std::initializer_list<fdim> dims) { allocate(dims); }
  farray(std::initializer_list<fdim> dims, const T& fill) { allocate(dims, fill); }

  void allocate(std::initializer_list<fdim> dims, const T& fill = T{}) {
    s_ = fshape(dims);
    v_.assign(static_cast<std::size_t>(s_.size()), fill);
    allocated_ = true;
  }
  template <class It>
  void allocate(It first, std::size_t n, const T& fill = T{}) {
    s_ = fshape(first, n);
    v_.assign(static_cast<std::size_t>(s_.size()), fill);
    allocated_ = true;
  }
  void deallocate() {
    std::vector<T>().swap(v_);
    s_ = fshape();
    allocated_ = false;
  }
  bool allocated() const { return allocated_; }

  template <class... I>
  T& operator()(I... idx) { return v_[static_cast<std::size_t>(s_.offset(idx...))]; }
  template <class... I>
  const T& operator()(I... idx) const { return v_[static_cast<std::size_t>(s_.offset(idx...))]; }

  // 1-based linear element access (column-major element number).
  T& at(std::int64_t k) {
    VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(v_.size()), "array element out of bounds");
    return v_[static_cast<std::size_t>(k - 1)];
  }
  const T& at(std::int64_t k) const {
    VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(v_.size()), "array element out of bounds");
    return v_[static_cast<std::size_t>(k - 1)];
  }

  void fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  fview<T> view() { return fview<T>(v_.data(), s_); }
  fview<const T> view() const { return fview<const T>(v_.data(), s_); }
  const fshape& shape() const { return s_; }
  int rank() const { return s_.rank(); }
  std::int64_t size() const { return static_cast<std::int64_t>(v_.size()); }
  std::int64_t lbound(int d) const { return s_.lbound(d); }
  std::int64_t ubound(int d) const { return s_.ubound(d); }
  std::int64_t extent(int d) const { return s_.extent(d); }
  std::vector<T>& storage() { return v_; }
  const std::vector<T>& storage() const { return v_; }

 private:
  std::vector<T> v_;
  fshape s_;
  bool allocated_ = false;
};

}  // namespace vz
