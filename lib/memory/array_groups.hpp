// The one contract of the memory planning's allocators: a group of arrays allocated together
// under the allocation budget, refused (24200, status 5014) when still allocated or freed first,
// with every array freed again when one of them cannot be had (24200); and the free routines'
// contract (24300, status 1, for a member that should be there and is not).
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/termination.hpp"
#include "memory/allocation_budget.hpp"
#include "model/table_family.hpp"

namespace vz::mem {

// One array of a group: its extents (n2 > 0 makes it two-dimensional, n3 > 0 three-dimensional)
// and the value of every entry at allocation, or none for an array whose entries are all written
// before they are read.
template <class T>
struct member {
  vz::farray<T>& a;
  std::int64_t n1;
  T fill = T{};
  std::int64_t n2 = 0;
  std::int64_t n3 = 0;
  bool overwrite = false;
};
template <class T>
member<T> one(vz::farray<T>& a, std::int64_t n1, T fill = T{}, std::int64_t n2 = 0, std::int64_t n3 = 0) {
  return member<T>{a, n1, fill, n2, n3};
}
template <class T>
member<T> one_for_overwrite(vz::farray<T>& a, std::int64_t n1, std::int64_t n2 = 0, std::int64_t n3 = 0) {
  return member<T>{a, n1, T{}, n2, n3, true};
}

enum class when_allocated { refuse, free_first };

// Frees every member (the first is the key: nothing happens when it is not allocated); a later
// member that is missing stops with 24300 under routine. False after such a stop.
template <class... T>
bool free_group(std::string_view routine, vz::errmes_t& errmes, vz::farray<T>&... arrays) {
  bool first = true, key = false, ok = true;
  const auto one_free = [&](auto& a) {
    if (first) {
      first = false;
      key = a.allocated();
      if (!key) return;
    } else if (!key) {
      return;
    }
    if (!ok) return;
    if (!a.allocated()) {
      ok = false;
      termination::error_stop(routine, errmes.view(), termination::dealloc_err_id, vz::tables::status_not_allocated);
      return;
    }
    a.deallocate();
  };
  (one_free(arrays), ...);
  return ok;
}

// Allocates every member; see the header comment. False after a stop.
template <class... T>
bool allocate_group(std::string_view routine, when_allocated rule, vz::errmes_t& errmes, member<T>... m) {
  if (rule == when_allocated::refuse) {
    if ((m.a.allocated() || ...)) {
      termination::error_stop(routine, errmes.view(), termination::alloc_err_id, vz::tables::status_already_allocated);
      return false;
    }
  } else if (!free_group(routine, errmes, m.a...)) {
    return false;
  }
  bool ok = true;
  const auto take = [&](auto& x) {
    if (!ok) return;
    ok = x.n3 > 0   ? obtain_extents(x.a, {x.n1, x.n2, x.n3}, x.fill, x.overwrite)
         : x.n2 > 0 ? obtain_extents(x.a, {x.n1, x.n2}, x.fill, x.overwrite)
                    : obtain_extents(x.a, {x.n1}, x.fill, x.overwrite);
  };
  (take(m), ...);
  if (!ok) {
    (m.a.deallocate(), ...);
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, vz::tables::status_no_storage);
    return false;
  }
  return true;
}

}  // namespace vz::mem
