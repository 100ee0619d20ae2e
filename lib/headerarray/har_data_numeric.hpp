// Data blocks of numeric and logical arrays: version-3 writers and readers for every pair of
// memory and file type, version-1 real ("RE"/"RL") writers and readers, nonzero counts and slice
// copies. The named members of each module are thin forms of these templates (har_data_blocks.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "headerarray/ha_types.hpp"
#include "headerarray/indexing_types.hpp"

namespace vz::ha {

// Memory type M written as a version-3 block of file type F.
template <char M, char F>
void write_v3(std::int32_t unitnr, hview<const type_of<M>> array, indexing_types::indexer* index,
              std::int64_t nnon_zero, bool issparse);
// A version-3 block of file type F read into memory type M.
template <char F, char M>
void read_v3(std::int32_t unitnr, hview<type_of<M>> array, indexing_types::indexer* index,
             bool issparse);
// Memory type M written as a version-1 real block.
template <char M>
void write_v1(std::int32_t unitnr, hview<const type_of<M>> array, indexing_types::indexer* index,
              std::int64_t nnon_zero, bool issparse);
// A version-1 real block read into memory type M.
template <char M>
void read_v1(std::int32_t unitnr, hview<type_of<M>> array, indexing_types::indexer* index,
             bool issparse);
// Number of nonzero elements of the walk (true ones for logicals); restarts the walk.
template <char M>
std::int64_t count_nonzero(hview<const type_of<M>> array, indexing_types::indexer* index);
// The same count for reals, with the number of elements that are not finite numbers in nonfinite,
// in one walk.
template <char M>
std::int64_t count_nonzero(hview<const type_of<M>> array, indexing_types::indexer* index, std::int64_t& nonfinite);
// Number of elements of the walk that are not finite numbers (NaN or an infinity; reals only);
// restarts the walk.
template <char M>
std::int64_t count_nonfinite(hview<const type_of<M>> array, indexing_types::indexer* index);

// The selection of a slice copy.
struct copy_selection {
  std::int32_t acdim = 0;
  std::string_view copystyle;
  std::span<const std::int32_t> nssmap;
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;  // by subset number; entry 0 unused
  std::span<const std::int64_t> ssios;   // by subset number; entry 0 unused
  std::span<const std::int64_t> numtousearray;
  std::span<const std::int64_t> dimarray;
  std::span<const std::int64_t> stposarray;
  std::span<const std::int64_t> dimoutarray;
  std::int64_t sizeoutarray = 0;
  std::int64_t stposoutarray = 1;
};

// Copies the selection of array into outarray, element by element through assign(out, in).
// Used for every pair of types (the named copies pass their conversion).
template <class S, class T, class Assign>
void copy_slice(const copy_selection& sel, hview<const S> array, hview<T> outarray,
                std::string_view routine, Assign assign);

}  // namespace vz::ha
