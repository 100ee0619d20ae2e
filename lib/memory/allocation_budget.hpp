// How the memory planning obtains its arrays, and the one test seam of its allocation failures.
//
// Every array that the memory planning allocates (the nonzero arrays, their temporaries, the
// simulation arrays and the small work arrays) is obtained through obtain() below. An allocation
// fails when the storage cannot be had, and also when it would take the bytes held by the
// tracked arrays past the allocation budget. The budget is unlimited in a run; a test sets it to
// reach the failure paths (headroom tries, the growth-rate guard, the compression fallback, the
// last failed try) that an overcommitting system never shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/farray.hpp"

namespace vz::mem {

// Bytes that the tracked arrays may hold at once; negative: no limit.
inline namespace budget {
inline std::int64_t budget_bytes = -1;
}  // namespace budget

// Bytes held now by the tracked arrays (module arrays and live temporaries).
std::int64_t held_bytes();

// Adds a module array to the tracked ones (once, at static initialisation); returns true so that
// it can initialise a namespace-scope variable.
bool track_bytes(std::function<std::int64_t()> bytes);
template <class T>
bool track(const vz::farray<T>& a) {
  return track_bytes([&a] { return a.allocated() ? a.size() * static_cast<std::int64_t>(sizeof(T)) : 0; });
}

// A temporary array tracked while it lives.
template <class T>
class temporary {
 public:
  temporary();
  ~temporary();
  temporary(const temporary&) = delete;
  temporary& operator=(const temporary&) = delete;
  vz::farray<T> a;

 private:
  std::size_t id_ = 0;
};

// The bytes an allocation of n entries of T asks for (n below 0 as 0), or -1 beyond any size.
template <class T>
std::int64_t bytes_for(std::int64_t n) {
  n = std::max<std::int64_t>(n, 0);
  if (n > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(T))) return -1;
  return n * static_cast<std::int64_t>(sizeof(T));
}

// True when an allocation of these bytes fits the budget beside what is held, counting
// `replaced` bytes (an array about to be replaced) as free.
bool within_budget(std::int64_t bytes, std::int64_t replaced = 0);

// Gives a an array of the given extents (each below 0 as 0; no second extent, or one of 0, makes it
// one-dimensional), every entry fill, or, with overwrite, entries that are all written before they
// are read (vz::farray::allocate_for_overwrite). The storage a holds is kept when the new size fits
// it. False, with a as it was, when the storage cannot be had or the budget does not allow it.
template <class T>
bool obtain_extents(vz::farray<T>& a, std::initializer_list<std::int64_t> extents, const T& fill,
                    bool overwrite = false) {
  std::vector<vz::fdim> dims;
  std::int64_t entries = 1;
  for (const std::int64_t e : extents) {
    const std::int64_t n = std::max<std::int64_t>(e, 0);
    if (n > 0 && entries > std::numeric_limits<std::int64_t>::max() / n) return false;
    entries *= n;
    dims.emplace_back(n);
  }
  const std::int64_t bytes = bytes_for<T>(entries);
  const std::int64_t replaced = a.allocated() ? a.size() * static_cast<std::int64_t>(sizeof(T)) : 0;
  if (bytes < 0 || !within_budget(bytes, replaced)) return false;
  try {
    if (overwrite) {
      a.allocate_for_overwrite(dims.begin(), dims.size());
    } else {
      a.allocate(dims.begin(), dims.size(), fill);
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}
template <class T>
bool obtain(vz::farray<T>& a, std::int64_t n, const T& fill = T{}, std::int64_t n2 = 0) {
  return n2 > 0 ? obtain_extents(a, {n, n2}, fill) : obtain_extents(a, {n}, fill);
}
template <class T>
bool obtain_for_overwrite(vz::farray<T>& a, std::int64_t n, std::int64_t n2 = 0) {
  return n2 > 0 ? obtain_extents(a, {n, n2}, T{}, true) : obtain_extents(a, {n}, T{}, true);
}
template <class T>
bool obtain3(vz::farray<T>& a, std::int64_t n1, std::int64_t n2, std::int64_t n3, const T& fill = T{}) {
  return obtain_extents(a, {n1, n2, n3}, fill);
}

// Whether blocks of these sizes (bytes, a negative size counting as none) can be had at once: each
// is obtained under the budget, beside what is held, without being touched, and all are given
// back. A probe for the larger of two sizes before the smaller is kept.
bool probe(std::initializer_list<std::int64_t> bytes);

// Registry of live temporaries (used by temporary<T>).
std::size_t add_live(std::function<std::int64_t()> bytes);
void drop_live(std::size_t id);

template <class T>
temporary<T>::temporary() : a() {
  id_ = add_live([this] { return a.allocated() ? a.size() * static_cast<std::int64_t>(sizeof(T)) : 0; });
}
template <class T>
temporary<T>::~temporary() {
  drop_live(id_);
}

void reset();

}  // namespace vz::mem
