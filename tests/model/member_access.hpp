// Typed access to the arrays of a table family, for tests that check every family alike: each
// entry can be set to a value made from its row and column and compared with it, or with the
// family's start value (marker).
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.hpp"
#include "model/kxkvcom1.hpp"
#include "model/logical.hpp"
#include "model/table_family.hpp"

namespace vz::test {

// A value that tells row r and column c apart (k = 100 r + c).
template <class T>
T sample(std::int64_t k) {
  if constexpr (std::is_same_v<T, vz::logical>) {
    return vz::logical{k % 2 == 1};
  } else if constexpr (std::is_same_v<T, char>) {
    return static_cast<char>('a' + k % 26);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(k * 3 + 1);
  } else if constexpr (requires { T::length; }) {
    return T(std::to_string(k));
  } else {
    T t;  // a value-vector record: one value
    t.vector.allocate({vz::fdim(1)});
    t.vector(1) = static_cast<std::remove_reference_t<decltype(t.vector(1))>>(k % 100);
    return t;
  }
}

template <class T>
bool same(const T& a, const T& b) {
  if constexpr (requires { a.vector; }) {
    if (a.vector.allocated() != b.vector.allocated() || a.vector.size() != b.vector.size()) return false;
    for (std::int64_t i = 1; i <= a.vector.size(); ++i)
      if (!(a.vector.at(i) == b.vector.at(i))) return false;
    return true;
  } else if constexpr (std::is_same_v<T, vz::logical>) {
    return static_cast<bool>(a) == static_cast<bool>(b);
  } else {
    return a == b;
  }
}

// Calls f(column<T>&) for the member's entry type; false when the type is not one of the list.
template <class F, class T, class... Rest>
bool visit_as(vz::tables::member& m, F& f) {
  if (auto* c = dynamic_cast<vz::tables::column<T>*>(&m)) {
    f(*c);
    return true;
  }
  if constexpr (sizeof...(Rest) > 0)
    return visit_as<F, Rest...>(m, f);
  else
    return false;
}

template <class F>
bool visit_member(vz::tables::member& m, F&& f) {
  using namespace kxkvcom1;
  return visit_as<F, std::int32_t, std::int64_t, float, double, char, vz::logical, vz::ftext<1>, vz::ftext<2>,
                  vz::ftext<3>, vz::ftext<4>, vz::ftext<6>, vz::ftext<12>, vz::ftext<15>, vz::ftext<16>,
                  vz::ftext<20>, vz::ftext<40>, vz::ftext<52>, vz::ftext<70>, vz::ftext<80>, vz::ftext<512>,
                  tpsinglevec, tpdoublevec, tpintvec, tpcharvec>(m, f);
}

// Rows and columns of a column's array as allocated (columns 1 for a one-dimensional array).
template <class T>
std::int64_t rows_of(const vz::tables::column<T>& c) {
  const auto& a = c.array();
  return a.size() == 0 ? (a.allocated() && a.rank() >= 1 ? a.extent(1) : 0) : a.extent(1);
}
template <class T>
std::int64_t cols_of(const vz::tables::column<T>& c) {
  return c.columns() > 0 ? c.columns() : 1;
}

template <class T>
T& entry(vz::tables::column<T>& c, std::int64_t r, std::int64_t k) {
  return c.columns() > 0 ? c.array()(r, k) : c.array()(r);
}

}  // namespace vz::test
