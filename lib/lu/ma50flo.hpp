// Block pivot analysis of one square diagonal block: a threshold-pivoting Markowitz search on
// sparse maps with lazy deletion, dense-column screening, reuse of the previous step's pivots,
// and, for a singular block, a search for one set of linearly dependent columns.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "command/ma50flo_settings.hpp"
#include "core/farray.hpp"
#include "lu/ma50flo_methods.hpp"

namespace m_ma50flo {

// A list of pivot rows or columns, 1-based, allocated or not.
class pivot_list {
 public:
  void allocate(std::initializer_list<vz::fdim> dims) {
    v_.assign(static_cast<std::size_t>(dims.size() == 1 ? dims.begin()->extent() : 0), 0);
    allocated_ = true;
  }
  void deallocate() {
    std::vector<std::int32_t>().swap(v_);
    allocated_ = false;
  }
  bool allocated() const { return allocated_; }
  std::int32_t size() const { return static_cast<std::int32_t>(v_.size()); }
  std::int32_t& operator()(std::int32_t k) { return v_[static_cast<std::size_t>(k - 1)]; }
  std::int32_t operator()(std::int32_t k) const { return v_[static_cast<std::size_t>(k - 1)]; }
  const std::int32_t* data() const { return v_.data(); }

 private:
  std::vector<std::int32_t> v_;
  bool allocated_ = false;
};

// The saved pivot sequence of one block: row and column of the pivot at each position.
struct pivot_save {
  std::int32_t nselect = 0;
  pivot_list ipiv;
  pivot_list jpiv;
};

// The saved pivot sequences of the diagonal blocks 1 .. size(). Only the blocks that went
// through a pivot search have a record of their own; the others read as empty records (count
// 0, lists unallocated) and take no storage, so that a matrix of millions of 1x1 blocks costs
// nothing here.
class pivot_records {
 public:
  // Forgets every record; `dims` gives the number of blocks.
  void allocate(std::initializer_list<vz::fdim> dims) {
    deallocate();
    size_ = static_cast<std::int32_t>(dims.size() == 1 ? dims.begin()->extent() : 0);
    allocated_ = true;
  }
  void deallocate() {
    std::vector<std::int32_t>().swap(slot_);
    std::deque<pivot_save>().swap(records_);
    size_ = 0;
    allocated_ = false;
  }
  bool allocated() const { return allocated_; }
  std::int32_t size() const { return size_; }
  // The number of blocks with a record of their own.
  std::int32_t records() const { return static_cast<std::int32_t>(records_.size()); }
  // The highest block number with a record of its own (0 when none).
  std::int32_t extent() const {
    for (std::size_t b = slot_.size(); b > 0; --b)
      if (slot_[b - 1] != 0) return static_cast<std::int32_t>(b);
    return 0;
  }
  // The record of block b (made on first use; references stay valid until deallocate).
  pivot_save& operator()(std::int32_t b) {
    const std::size_t k = static_cast<std::size_t>(b - 1);
    if (k >= slot_.size()) slot_.resize(k + 1, 0);
    if (slot_[k] == 0) {
      records_.emplace_back();
      slot_[k] = static_cast<std::int32_t>(records_.size());
    }
    return records_[static_cast<std::size_t>(slot_[k] - 1)];
  }
  const pivot_save& operator()(std::int32_t b) const {
    static const pivot_save empty;
    const std::size_t k = static_cast<std::size_t>(b - 1);
    if (k >= slot_.size() || slot_[k] == 0) return empty;
    return records_[static_cast<std::size_t>(slot_[k] - 1)];
  }

 private:
  std::vector<std::int32_t> slot_;  // record number + 1 of each block, 0 for none
  std::deque<pivot_save> records_;
  std::int32_t size_ = 0;
  bool allocated_ = false;
};

inline bool attempt_reuse = false;
inline pivot_records pivs;                   // one record per diagonal block
// Store positions the factorisation of the block last analysed needs, as its analysis found
// them: the entries of the pivot rows and columns when they were chosen (fill included), and
// the full part of the columns left to the dense factorisation.
inline std::int64_t block_space = 0;
// The first of these, counted while the sparse pivots are applied.
inline std::int64_t sparse_factor_entries = 0;
// Whether a full part of MF rows and NF columns is large: 2^24 entries (64 MB of values) or more.
// block_space does not count such a part; the factorisation takes its room where it sets it up.
inline bool large_full_part(std::int64_t mf, std::int64_t nf) { return mf * nf >= std::int64_t{1} << 24; }
inline std::int32_t singular_j = 0;
inline std::int32_t nto_sing = 0;
// On (the default): a block analysed with reuse on is first replayed; off: every block goes
// through the full analysis. Both give the same results; the switch exists for comparisons.
inline bool replay_saved_pivots_first = true;
// On (the default): a 2 x 2 block with four entries, analysed afresh, has its pivots found
// directly instead of by the elimination (which still takes the blocks outside the direct
// case). Both give the same results; the switch exists for comparisons.
inline bool two_by_two_directly = true;

// Pivot order of one block held by columns (a, irn: ne entries; iq: column starts on entry,
// column order on return; ip: row order on return; np: sparse pivots chosen). info has 7
// entries. lindepj receives one set of dependent block columns when the block is singular and
// lindepj is not yet allocated.
void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la,
                   vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> iq,
                   vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                   vz::fview<std::int32_t> ip, std::int32_t& np, vz::fview<std::int32_t> info,
                   float& rinfo, std::int32_t iblock, vz::farray<std::int32_t>& lindepj);

// Releases every saved pivot sequence.
void release_pivs();

void reset();

}  // namespace m_ma50flo
