// The storage of a model program's arrays: the values of its coefficients, the update changes of
// its updated coefficients and the values of its stored variables. Each family is a table with
// one row per array (the number of its coefficient or variable, its element type and its argument
// sets), built from the model's description; the same machinery serves every model program.
//
// Every array holds 4-byte values (reals, or integers for an integer coefficient), first index
// fastest, each dimension 1 to the size of its argument set (taken from the set sizes when the
// array is allocated, a negative size counting as 0); an array without argument sets has exactly
// one element. An array of no elements counts as allocated.
//
// The library reaches the arrays by number only, through the storage hooks (model/storage_hooks.hpp),
// which call the per-number routines below (ssctp ... ssdavc) of the storage the program has
// registered. The program's own generated code reaches them by number through the same tables,
// with their element type known when it is built (program_storage::c, u, v).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "model/kvbas1.hpp"

namespace vz::storage {

inline constexpr int max_args = 7;

// One array of a family: the number of its coefficient or variable, its element type ('r' 4-byte
// real, 'i' 4-byte integer) and its argument sets by set number, in argument order.
struct array_row {
  std::int32_t number = 0;
  char type = 'r';
  std::int32_t rank = 0;  // number of argument sets; 0: a single element
  std::array<std::int32_t, max_args> sets{};
};

// One array of 4-byte values. Its memory is obtained and returned by the array itself.
class value_array {
 public:
  value_array() = default;
  value_array(const value_array&) = delete;
  value_array& operator=(const value_array&) = delete;
  value_array(value_array&& o) noexcept;
  value_array& operator=(value_array&& o) noexcept;
  ~value_array() { release(); }

  bool allocated() const { return data_ != nullptr; }
  // Obtains the array with these extents (one dimension each; a negative extent counts as 0),
  // every value 0. Returns 0; status 5014 when it is already allocated; status 5020 when the
  // memory cannot be obtained (the array then stays as it was).
  std::int32_t obtain(std::span<const std::int64_t> extents);
  void release();

  const vz::fshape& shape() const { return shape_; }
  std::int64_t size() const { return shape_.size(); }
  // The whole array, bounds 1..extent; a view of no data when the array is not allocated.
  template <class T>
  vz::fview<T> view() const {
    static_assert(sizeof(T) == 4, "the model's arrays hold 4-byte values");
    return vz::fview<T>(static_cast<T*>(data_), shape_);
  }

 private:
  void* data_ = nullptr;
  vz::fshape shape_;
};

// The arrays of one family, one per row, found by number in constant time.
class array_family {
 public:
  // rows: in ascending number, every number once, numbers from 1.
  explicit array_family(std::span<const array_row> rows);

  std::int32_t size() const { return static_cast<std::int32_t>(rows_.size()); }
  // The k-th array (k = 1 .. size()), in ascending number.
  const array_row& row(std::int32_t k) const { return rows_[static_cast<std::size_t>(k - 1)]; }
  value_array& array(std::int32_t k) { return arrays_[static_cast<std::size_t>(k - 1)]; }
  const value_array& array(std::int32_t k) const { return arrays_[static_cast<std::size_t>(k - 1)]; }
  // k of the array of number n; 0 when n has no array.
  std::int32_t find(std::int32_t n) const {
    return n >= 1 && static_cast<std::size_t>(n) < index_.size() ? index_[static_cast<std::size_t>(n)] : 0;
  }
  void release_all();

 private:
  std::vector<array_row> rows_;
  std::vector<std::int32_t> index_;  // by number
  std::vector<value_array> arrays_;
};

// The three families of a model program and its per-number routines. The routines stop the run
// through termination::error_stop as the storage hooks expect; where an error context lets that
// call return, they return at once, hand out no view of missing memory and set no allocation mark.
class table_storage {
 public:
  table_storage(std::span<const array_row> coefficients, std::span<const array_row> updates,
                std::span<const array_row> variables);
  table_storage(const table_storage&) = delete;
  table_storage& operator=(const table_storage&) = delete;
  ~table_storage();

  array_family& coefficients() { return coefficients_; }
  array_family& updates() { return updates_; }
  array_family& variables() { return variables_; }
  const array_family& coefficients() const { return coefficients_; }
  const array_family& updates() const { return updates_; }
  const array_family& variables() const { return variables_; }

  // ---- Coefficient values, one at a time ----
  // Shows the array of coefficient csno in the member of its rank of the real record (or, for an
  // integer coefficient, of the integer record); nothing else changes. A number without an array:
  // "E-Unexpected CSNO" (15500); an array that is not allocated: "E-Coeff not allocated" (15300).
  void ssctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
             kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);
  // The size check (kvtarsz2), then with doalloc the array shaped by the sizes of its argument sets
  // in ssz (already allocated: 24200 with status 5014; no memory: 24200 with status 5020), then with
  // doinit and kvincf::incflg every value kvincf::incfrl (truncated towards 0 for an integer
  // coefficient). A coefficient of the tables without an array here: "E-Unexpected CSNO" (15500).
  // The allocation marks are the hooks' business.
  void ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, const vz::farray<std::int32_t>& ssz,
              vz::errmes_t& errmes);
  // Nothing when kxkvcom1::csisallocated(csno) is false; otherwise frees the array and clears the mark.
  void ssda1c(std::int32_t csno, vz::errmes_t& errmes);

  // ---- Update changes, all at once ----
  // Shows the update-change array of coefficient csno in the member of its rank of the real record.
  // A number without one: "E-Unexpected CSNO" (15500); not allocated: "E-Coeff not allocated" (15300).
  void ssutp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
             vz::errmes_t& errmes);
  // Allocates every update-change array not yet allocated (an allocated one keeps its shape), then
  // marks kxkvcom1::csucisallocated for every coefficient whose csiufm is "y" and whose array is
  // allocated. An updated coefficient of the tables without an array here: "E-Unexpected CSNO".
  void ssaluc(std::int32_t mmnst, const vz::farray<std::int32_t>& ssz, vz::errmes_t& errmes);
  // Frees every update-change array and clears the marks of coefficients 1..numcs.
  void ssdauc(vz::errmes_t& errmes);

  // ---- Variable values, all at once ----
  // Shows the array of variable vcno in the member of its rank of the real record. A number
  // without an array: "E-Unexpected VCNO" (15500); not allocated: "E-Variable not allocated" (15300).
  void ssvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
             vz::errmes_t& errmes);
  // The size check (kvtarsz2) of every variable, and every array not yet allocated allocated.
  void ssalvc(std::int32_t mmnst, const vz::farray<std::int32_t>& ssz, vz::errmes_t& errmes);
  void ssdavc(vz::errmes_t& errmes);

  // Frees every array of the three families (the model tables' marks are left alone).
  void release_all();

  // How the model tables (kxkvcom1) contradict the arrays the program was built with: a
  // coefficient the program has no array for, of another element type, rank or argument sets, or
  // updated without an update-change array; with `variables`, a stored variable over other sets.
  // Empty when they agree.
  std::string disagreement(bool variables) const;

 private:
  array_family coefficients_;
  array_family updates_;
  array_family variables_;
};

// The coefficient and update precision of the run from the Auxiliary Table file's header "COPR":
// kvbas1::usedoublec and usedoubleu become false. The arrays of a model program hold 4-byte
// values only, so 8 (8-byte values) is refused: a note naming the file and "E-" with the file's
// name (routine "KVPROG", code 15500).
void set_precision(std::int32_t copr, std::string_view axtfil, vz::errmes_t& errmes);

// ---- The storage of one model, built from its description ----
//
// Model is the model's description: a constant object whose `coefficients` (coefficient N at
// N - 1: `number`, `type` 'r' or 'i', `args`, `updated`) and `variables` (`number`, `args`, and
// `array`: the program stores its values) are constant tables. The rows are built when the
// program is compiled.
namespace detail {

template <class Args>
constexpr array_row make_row(std::int32_t number, char type, const Args& args) {
  array_row r{};
  r.number = number;
  r.type = type;
  r.rank = static_cast<std::int32_t>(args.size());
  for (std::int32_t d = 0; d < r.rank && d < max_args; ++d) r.sets[static_cast<std::size_t>(d)] = args[d];
  return r;
}

// Position (from 1) of number n among the entries of table that pass keep, 0 when it is not there.
template <class Table, class Keep>
constexpr std::int32_t position(const Table& table, std::int32_t n, Keep keep) {
  std::int32_t k = 0;
  for (const auto& e : table) {
    if (!keep(e)) continue;
    ++k;
    if (e.number == n) return k;
  }
  return 0;
}

}  // namespace detail

template <const auto& Model>
class program_storage : public table_storage {
  static constexpr auto is_updated = [](const auto& c) { return c.updated; };
  static constexpr auto is_stored = [](const auto& v) { return v.array; };
  static constexpr auto any = [](const auto&) { return true; };

  static constexpr std::size_t count(const auto& table, auto keep) {
    std::size_t n = 0;
    for (const auto& e : table)
      if (keep(e)) ++n;
    return n;
  }
  template <std::size_t N>
  static constexpr std::array<array_row, N> rows(const auto& table, auto keep, bool coefficient_type) {
    std::array<array_row, N> r{};
    std::size_t k = 0;
    for (const auto& e : table) {
      if (!keep(e)) continue;
      char type = 'r';
      if constexpr (requires { e.type; })
        if (coefficient_type) type = e.type;
      r[k++] = detail::make_row(e.number, type, e.args);
    }
    return r;
  }
  static constexpr bool well_formed(std::span<const array_row> rows, bool numbered_from_1) {
    std::int32_t last = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const array_row& r = rows[k];
      if (r.number <= last || (numbered_from_1 && r.number != static_cast<std::int32_t>(k + 1))) return false;
      if (r.type != 'r' && r.type != 'i') return false;
      if (r.rank < 0 || r.rank > max_args) return false;
      for (std::int32_t d = 0; d < r.rank; ++d)
        if (r.sets[static_cast<std::size_t>(d)] < 1) return false;
      last = r.number;
    }
    return true;
  }

 public:
  static constexpr std::size_t coefficient_count = count(Model.coefficients, any);
  static constexpr std::size_t update_count = count(Model.coefficients, is_updated);
  static constexpr std::size_t variable_count = count(Model.variables, is_stored);
  static constexpr std::array<array_row, coefficient_count> coefficient_rows =
      rows<coefficient_count>(Model.coefficients, any, true);
  static constexpr std::array<array_row, update_count> update_rows =
      rows<update_count>(Model.coefficients, is_updated, false);
  static constexpr std::array<array_row, variable_count> variable_rows =
      rows<variable_count>(Model.variables, is_stored, false);
  static_assert(well_formed(coefficient_rows, true), "coefficients numbered 1, 2 ..., types 'r' or 'i', rank 0 to 7");
  static_assert(well_formed(update_rows, false), "update-change arrays in ascending coefficient number");
  static_assert(well_formed(variable_rows, false), "variable arrays in ascending variable number");

  program_storage() : table_storage(coefficient_rows, update_rows, variable_rows) {}

  // Element type of coefficient N.
  template <std::int32_t N>
  using coefficient_value = std::conditional_t<Model.coefficients[N - 1].type == 'i', std::int32_t, float>;

  // The values of coefficient N, its update changes, the values of variable N (views of no data
  // while the array is not allocated).
  template <std::int32_t N>
  vz::fview<coefficient_value<N>> c() const {
    static_assert(N >= 1 && static_cast<std::size_t>(N) <= coefficient_count, "no such coefficient");
    return coefficients().array(N).template view<coefficient_value<N>>();
  }
  template <std::int32_t N>
  vz::fview<float> u() const {
    constexpr std::int32_t k = detail::position(Model.coefficients, N, is_updated);
    static_assert(k > 0, "the coefficient has no update-change array");
    return updates().array(k).template view<float>();
  }
  template <std::int32_t N>
  vz::fview<float> v() const {
    constexpr std::int32_t k = detail::position(Model.variables, N, is_stored);
    static_assert(k > 0, "the variable has no array");
    return variables().array(k).template view<float>();
  }
};

}  // namespace vz::storage
