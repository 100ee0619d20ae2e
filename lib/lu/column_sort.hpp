// The sort of a matrix's entries into column order (mc20a's order) that keeps the order it found
// for the passes after: a pass whose left-hand side has its entries in the same columns, in the
// same places, takes them through the kept order instead of sorting them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vz {

// mc20a's order for the nz entries of columns cols(1 .. nz) over ncol columns, found without moving
// any entry: order(k) is the place before the sort of the entry mc20a(ncol, nz, ..., cols, 0) puts
// at k, and starts(1 .. ncol) the columns' first places (a column without entries starts where
// the next one with entries does). order may be the cells of cols themselves, which it then
// replaces. Its only work space is a record for each column that has entries (20 bytes each),
// taken in work where it fits there (work must not overlap cols, starts or order; its contents are
// lost) and allocated otherwise. False (and starts undefined, order untouched) when a column
// number is out of range or nz + 1 is not a 32-bit number; the caller then sorts with mc20a itself.
bool find_column_order(std::int32_t ncol, std::int32_t nz, std::span<const std::int32_t> cols,
                       std::span<std::int32_t> starts, std::span<std::int32_t> order,
                       std::span<std::byte> work = {});

// The column of every entry from the columns' first places starts(1 .. ncol + 1).
void write_columns(std::int32_t ncol, std::span<const std::int32_t> starts, std::span<std::int32_t> cols);

// The values and rows of nz entries through an order (entry k takes those of entry order(k)), with
// nz cells of scratch that overlap neither.
void gather_entries(std::int32_t nz, const std::int32_t* order, std::span<float> a, std::span<std::int32_t> rows,
                    std::uint32_t* scratch);

class kept_column_sort {
 public:
  // Sorts the nz entries (values a, rows, columns cols) into column order over ncol columns, the
  // same entry for entry as mc20a(ncol, nz, a, rows, starts, cols, 0) does; then starts(1 .. ncol
  // + 1) hold the columns' first places and nz + 1, and cols(k) the column of entry k. The first
  // sort of a size sorts; the second of the same size finds the order and keeps it; later ones take
  // the entries through the kept order when their columns are those the order was found for, entry
  // for entry (which they check as they go), and find the order again otherwise.
  void sort(std::int32_t ncol, std::int32_t nz, std::span<float> a, std::span<std::int32_t> rows,
            std::span<std::int32_t> cols, std::span<std::int32_t> starts);
  // Whether the last sort took the entries through a kept order.
  bool reused() const { return reused_; }
  // Whether an order is kept for the next sort of the last size.
  bool keeps_order() const { return ncol_ >= 1 && !order_.empty(); }
  // Gives back the kept order.
  void release();

  // The kept order and the size it was found for (sizes -1 and empty lists when none is kept), so
  // that another process's sorter can start from it.
  struct order_of_size {
    std::int32_t ncol = -1, nz = -1;
    std::vector<std::int32_t> order, starts;
  };
  order_of_size kept() const;
  // Keeps the order o, as if this sorter had found it: the next sort of its size takes the entries
  // through it where their columns are those it was found for (checked entry for entry), and finds
  // the order again otherwise. An order that is no permutation of 1 .. nz with column starts from 1
  // to nz + 1 is refused (false; the sorter then keeps nothing).
  bool adopt(order_of_size o);
  // Whether the first sort of a size keeps the order it finds too (a master, whose servants start
  // from its orders after its first solve), instead of leaving that to the second sort.
  void keep_first_order(bool keep) { keep_first_ = keep; }

 private:
  bool through_kept_order(std::int32_t ncol, std::int32_t nz, std::span<float> a, std::span<std::int32_t> rows,
                          std::span<std::int32_t> cols);
  std::int32_t ncol_ = -1, nz_ = -1;
  bool reused_ = false, keep_first_ = false;
  std::vector<std::int32_t> order_, starts_;
};

}  // namespace vz
