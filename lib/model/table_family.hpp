// The one contract behind every family of arrays of the model tables and of the stores and stacks
// beside them. A family is a group of arrays indexed by one object number (or stack entry) that
// share one capacity: each array has capacity (+ 1) rows, and some a fixed second dimension
// (7 arguments, 9 actual names). The allocators of the model tables are thin wrappers over the
// kinds below, so that allocation, growth with or without keeping the entries, the fallback to a
// smaller size, the start values (markers) and the failure reports are written once.
//
// Allocation statuses as the allocation reports of the error stop expect them: 5014 for an array
// that is already allocated, another nonzero value for storage that cannot be obtained, and 1
// for the release of an array that is not allocated.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace vz::tables {

inline constexpr std::int32_t status_already_allocated = 5014;
inline constexpr std::int32_t status_no_storage = 5020;
inline constexpr std::int32_t status_not_allocated = 1;

// The largest number of entries that one array can be given. An array of more entries cannot be
// obtained, as when the memory runs out; tests lower the limit to reach the fallbacks.
inline std::int64_t entry_limit = std::numeric_limits<std::int64_t>::max();

// Gives a a fresh array of rows entries (rows x cols when cols > 0), every entry fill; a count
// below 0 counts as 0. Returns 0, or status_no_storage (a leaves as it was).
template <class T>
std::int32_t obtain(vz::farray<T>& a, std::int64_t rows, std::int64_t cols, const T& fill) {
  rows = std::max<std::int64_t>(rows, 0);
  const std::int64_t c = cols > 0 ? cols : 1;
  const std::int64_t most = std::min<std::int64_t>(entry_limit, std::numeric_limits<std::int64_t>::max() /
                                                                    static_cast<std::int64_t>(sizeof(T)));
  if (rows > most / c) return status_no_storage;
  vz::farray<T> fresh;
  try {
    if (cols > 0)
      fresh.allocate({vz::fdim(rows), vz::fdim(cols)}, fill);
    else
      fresh.allocate({vz::fdim(rows)}, fill);
  } catch (const std::bad_alloc&) {
    return status_no_storage;
  } catch (const std::length_error&) {
    return status_no_storage;
  }
  a = std::move(fresh);
  return 0;
}

// Gives a a fresh two-dimensional array of rows x cols entries (a count below 0 counting as 0),
// every entry fill. Returns 0, or status_no_storage (a leaves as it was).
template <class T>
std::int32_t obtain_matrix(vz::farray<T>& a, std::int64_t rows, std::int64_t cols, const T& fill) {
  rows = std::max<std::int64_t>(rows, 0);
  cols = std::max<std::int64_t>(cols, 0);
  const std::int64_t most = std::min<std::int64_t>(entry_limit, std::numeric_limits<std::int64_t>::max() /
                                                                    static_cast<std::int64_t>(sizeof(T)));
  if (cols > 0 && rows > most / cols) return status_no_storage;
  vz::farray<T> fresh;
  try {
    fresh.allocate({vz::fdim(rows), vz::fdim(cols)}, fill);
  } catch (const std::bad_alloc&) {
    return status_no_storage;
  } catch (const std::length_error&) {
    return status_no_storage;
  }
  a = std::move(fresh);
  return 0;
}

// One array of a family, as the family sees it.
class member {
 public:
  virtual ~member() = default;
  virtual bool allocated() const = 0;
  // A new array for the given capacity, held aside until commit().
  virtual std::int32_t stage(std::int64_t capacity) = 0;
  // Copies rows 1..keep (+ the extra rows) of the current array into the staged one, as far as
  // both hold them.
  virtual void carry(std::int64_t keep) = 0;
  virtual void commit() = 0;
  virtual void discard() = 0;
  virtual void release() = 0;
};

// An array of entries of type T: capacity + extra_rows rows, one-dimensional when columns is 0,
// otherwise rows x columns; every entry of a new array is fill.
template <class T>
class column final : public member {
 public:
  column(vz::farray<T>& a, T fill, std::int64_t extra_rows, std::int64_t columns)
      : a_(&a), fill_(std::move(fill)), extra_(extra_rows), cols_(columns) {}

  vz::farray<T>& array() const { return *a_; }
  const T& fill() const { return fill_; }
  std::int64_t extra_rows() const { return extra_; }
  std::int64_t columns() const { return cols_; }

  bool allocated() const override { return a_->allocated(); }
  std::int32_t stage(std::int64_t capacity) override {
    staged_ = vz::farray<T>();
    return obtain(staged_, capacity + extra_, cols_, fill_);
  }
  void carry(std::int64_t keep) override {
    if (!a_->allocated() || !staged_.allocated()) return;
    const std::int64_t old_rows = a_->size() == 0 ? 0 : a_->extent(1);
    const std::int64_t new_rows = staged_.size() == 0 ? 0 : staged_.extent(1);
    const std::int64_t n = std::min({keep + extra_, old_rows, new_rows});
    if (n <= 0) return;
    const std::int64_t ncol = cols_ > 0 ? cols_ : 1;
    for (std::int64_t c = 0; c < ncol; ++c)
      std::copy_n(a_->data() + c * old_rows, n, staged_.data() + c * new_rows);
  }
  void commit() override {
    *a_ = std::move(staged_);
    staged_ = vz::farray<T>();
  }
  void discard() override { staged_ = vz::farray<T>(); }
  void release() override { a_->deallocate(); }

 private:
  vz::farray<T>* a_;
  vz::farray<T> staged_;
  T fill_;
  std::int64_t extra_;
  std::int64_t cols_;
};

// Members: col(a) entries 1..capacity, col_plus1(a) 1..capacity + 1, col_by(a, k) capacity x k;
// the optional fill is the value of every entry of a new array (the table's marker).
template <class T>
std::unique_ptr<member> col(vz::farray<T>& a, T fill = T{}) {
  return std::make_unique<column<T>>(a, std::move(fill), 0, 0);
}
template <class T>
std::unique_ptr<member> col_plus1(vz::farray<T>& a, T fill = T{}) {
  return std::make_unique<column<T>>(a, std::move(fill), 1, 0);
}
template <class T>
std::unique_ptr<member> col_by(vz::farray<T>& a, std::int64_t k, T fill = T{}) {
  return std::make_unique<column<T>>(a, std::move(fill), 0, k);
}

// A family: its arrays in allocation order and its capacity variable (4 or 8 bytes).
class family {
 public:
  template <class... M>
  family(std::string_view module, std::int32_t& capacity, M... members) : module_(module), cap32_(&capacity) {
    (members_.push_back(std::move(members)), ...);
    enrol();
  }
  template <class... M>
  family(std::string_view module, std::int64_t& capacity, M... members) : module_(module), cap64_(&capacity) {
    (members_.push_back(std::move(members)), ...);
    enrol();
  }
  family(const family&) = delete;
  family& operator=(const family&) = delete;

  std::string_view module() const { return module_; }
  std::int64_t capacity() const { return cap32_ ? *cap32_ : *cap64_; }
  void set_capacity(std::int64_t n) const {
    if (cap32_)
      *cap32_ = static_cast<std::int32_t>(n);
    else
      *cap64_ = n;
  }
  std::size_t size() const { return members_.size(); }
  member& operator[](std::size_t i) const { return *members_[i]; }

  bool any_allocated() const;
  bool all_allocated() const;
  // Every array fresh for capacity n: status_already_allocated when one of them is allocated,
  // status_no_storage when one cannot be obtained; nothing changes unless all are obtained.
  std::int32_t create(std::int64_t n);
  // Every array anew for capacity n, rows 1..keep of the current arrays carried over; nothing
  // changes unless all are obtained.
  std::int32_t rebuild(std::int64_t n, std::int64_t keep);
  // Releases every array that is allocated.
  void release();
  // The start state: nothing allocated, capacity 0.
  void clear();

 private:
  void enrol();

  std::string_view module_;
  std::int32_t* cap32_ = nullptr;
  std::int64_t* cap64_ = nullptr;
  std::vector<std::unique_ptr<member>> members_;
};

// Clears every family of the module (its part of the module's reset).
void clear_families(std::string_view module);

// ---- The allocator kinds ----------------------------------------------------------------------
// Each reports its failures through the error stop under the allocator's routine name: 24200
// with the allocation status, 24300 with status 1, "E-Unexpected ACTION" with 15300. Each
// returns true when the arrays are in place as asked, false after a reported failure that the
// error stop handed back (an active error context).

// Program-part allocator without an action: capacity n, every array fresh (called once).
bool allocate_program_part(std::string_view routine, family& f, std::int64_t n, vz::errmes_t& errmes);

// Shared-part allocator with a minimum, actions "p", "d" (grow keeping entries 1..old capacity)
// and "dnc" (grow without keeping). An action other than "p" does nothing when the capacity is
// already at least desval. When the arrays cannot be had at desval under "d" or "dnc", the
// capacity becomes minval and they are tried again; report_first reports the first failure
// before that second try (which then happens only when the report returns).
bool allocate_shared_part(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                          std::int64_t minval, bool report_first, vz::errmes_t& errmes);

// Shared-part allocator without a minimum, "p", "d" (keeping entries 1..old capacity) and "dnc",
// that grows whatever the capacity is.
bool allocate_shared_keeping(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                             vz::errmes_t& errmes);

// Shared-part allocator whose "d" releases the arrays first and keeps nothing; any other action
// allocates (none is refused).
bool allocate_shared_renewing(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                              vz::errmes_t& errmes);

// Stack-group grower: "p" creates the group at desval; "d" grows it to desval keeping entries
// 1..old capacity, or to minval when desval cannot be had; the action is compared in full.
bool grow_group(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                std::int64_t minval, vz::errmes_t& errmes);

// Store allocator: "p" allocates the store at n; "d" releases it (a store that is not allocated
// is reported and the allocation goes on) and allocates it again at n without its contents.
// Another action is reported and, unless stop_on_other, treated as "p".
bool renew_store(std::string_view routine, family& f, std::string_view action, std::int64_t n, bool stop_on_other,
                 vz::errmes_t& errmes);

// ---- The catalogue of allocators ------------------------------------------------------------------
enum class kind {
  program,          // allocate_program_part (the action is ignored)
  program_action,   // a program-part allocator with "p" and "d"
  shared_part,      // allocate_shared_part
  shared_keeping,   // allocate_shared_keeping
  shared_renewing,  // allocate_shared_renewing
  stack_group,      // grow_group
  store,            // renew_store
};

using allocator_call = std::function<void(std::string_view action, std::int64_t desval, std::int64_t minval,
                                          vz::errmes_t& errmes)>;

// One allocator: the name it reports under, its kind, the families it allocates (the first is the
// one its capacity argument sizes) and a call of it with the arguments it takes.
struct allocator_entry {
  std::string_view routine;
  kind how;
  std::vector<family*> families;
  allocator_call call;
};

const std::vector<allocator_entry>& catalogue();
// Enters an allocator (at program start); returns true.
bool enter(allocator_entry entry);

}  // namespace vz::tables
