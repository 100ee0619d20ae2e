// Helpers for the sparse LU routines: 1-based element access on raw storage after the sizes
// have been checked, and rank-1 sections of views (the A(K) argument idiom).
#pragma once

#include <cstdint>

#include "core/checks.hpp"
#include "core/farray.hpp"

namespace vz {

// Element k (1-based) of unchecked contiguous storage.
template <class T>
struct ref1 {
  T* p = nullptr;
  T& operator()(std::int64_t k) const { return p[k - 1]; }
};

template <class T>
ref1<T> one_based(fview<T> v) {
  return ref1<T>{v.data()};
}

// The section v(first : first+len-1) as a view of its own, indexed 1..len.
template <class T>
fview<T> section(fview<T> v, std::int64_t first, std::int64_t len) {
  if (len < 0) len = 0;
  VZ_CHECK(first >= 1 && first - 1 + len <= v.size(), "array section out of bounds");
  return fview<T>(v.data() + (first - 1), {fdim(len)});
}

// The elements of a rank-1 view of consecutive values, null for any other view.
template <class T>
T* flat(fview<T> v) {
  return v.rank() == 1 && v.stride(1) == 1 ? v.data() : nullptr;
}

// A rank-1 view of a std::vector-like buffer holding elements 1..len at data[0..len-1].
template <class T>
fview<T> view_of(T* data, std::int64_t len) {
  return fview<T>(data, {fdim(len)});
}

}  // namespace vz
