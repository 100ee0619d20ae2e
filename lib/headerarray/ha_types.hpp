// Element types of Header Array data in memory and on file, their conversions, and the view of a
// caller's array through which the data-block routines reach it without copying.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/m_str.hpp"

namespace vz::ha {

// One-dimensional view of the caller's array: element k (1-based) is p[(k - 1) * stride].
template <class T>
struct hview {
  T* p = nullptr;
  std::int64_t n = 0;       // number of elements reachable through the view
  std::int64_t stride = 1;  // distance between consecutive elements, in elements
  T& operator()(std::int64_t k) const { return p[(k - 1) * stride]; }
};

// A 4-byte logical in memory and on file: 0 false, anything else true.
using logical4 = std::int32_t;

// Type letters and their element types.
template <char L>
struct letter;
template <>
struct letter<'r'> {
  using type = float;
};
template <>
struct letter<'d'> {
  using type = double;
};
template <>
struct letter<'i'> {
  using type = std::int32_t;
};
template <>
struct letter<'q'> {
  using type = std::int64_t;
};
template <>
struct letter<'l'> {
  using type = logical4;
};
template <char L>
using type_of = typename letter<L>::type;

// The nearest 4-byte integer of a 4-byte real, halves away from zero; NaN and values whose
// nearest integer lies outside the 4-byte range give -2147483648.
inline std::int32_t nearest_int(float f) {
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::round(f));
}

// One element converted from type letter S to type letter T.
template <char S, char T>
inline type_of<T> convert(type_of<S> v) {
  if constexpr (T == 'i' && (S == 'r' || S == 'd')) {
    return nearest_int(static_cast<float>(v));
  } else {
    return static_cast<type_of<T>>(v);
  }
}

// The nonzero test of a memory element (for reals an IEEE comparison: NaN is nonzero, -0.0 zero).
template <class T>
inline bool nonzero(T v) {
  return v != T{};
}

}  // namespace vz::ha
