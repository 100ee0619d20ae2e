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
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/farray.hpp"

namespace vz::mem {

// Bytes that the tracked arrays may hold at once; negative: no limit.
inline std::int64_t budget_bytes = -1;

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

// Gives a a fresh array of the given extents (each below 0 as 0; a second extent of 0 makes it
// one-dimensional), every entry fill. False, with a as it was, when the storage cannot be had or
// the budget does not allow it.
template <class T>
bool obtain(vz::farray<T>& a, std::int64_t n, const T& fill = T{}, std::int64_t n2 = 0) {
  const std::int64_t rows = std::max<std::int64_t>(n, 0);
  const std::int64_t cols = std::max<std::int64_t>(n2, 0);
  std::int64_t entries = rows;
  if (n2 > 0) {
    if (cols > 0 && rows > std::numeric_limits<std::int64_t>::max() / cols) return false;
    entries = rows * cols;
  }
  const std::int64_t bytes = bytes_for<T>(entries);
  if (bytes < 0) return false;
  const std::int64_t replaced = a.allocated() ? a.size() * static_cast<std::int64_t>(sizeof(T)) : 0;
  if (!within_budget(bytes, replaced)) return false;
  vz::farray<T> fresh;
  try {
    if (n2 > 0)
      fresh.allocate({vz::fdim(rows), vz::fdim(cols)}, fill);
    else
      fresh.allocate({vz::fdim(rows)}, fill);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  a = std::move(fresh);
  return true;
}

// The same for a three-dimensional array.
template <class T>
bool obtain3(vz::farray<T>& a, std::int64_t n1, std::int64_t n2, std::int64_t n3, const T& fill = T{}) {
  const std::int64_t d1 = std::max<std::int64_t>(n1, 0), d2 = std::max<std::int64_t>(n2, 0),
                     d3 = std::max<std::int64_t>(n3, 0);
  const double approx = static_cast<double>(d1) * static_cast<double>(d2) * static_cast<double>(d3);
  if (approx > static_cast<double>(std::numeric_limits<std::int64_t>::max() / 16)) return false;
  const std::int64_t bytes = bytes_for<T>(d1 * d2 * d3);
  const std::int64_t replaced = a.allocated() ? a.size() * static_cast<std::int64_t>(sizeof(T)) : 0;
  if (bytes < 0 || !within_budget(bytes, replaced)) return false;
  vz::farray<T> fresh;
  try {
    fresh.allocate({vz::fdim(d1), vz::fdim(d2), vz::fdim(d3)}, fill);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  a = std::move(fresh);
  return true;
}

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
