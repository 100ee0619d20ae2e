// The slice copy shared by every pair of types (included by the sources of the typed copies).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/termination.hpp"
#include "headerarray/har_data_numeric.hpp"
#include "headerarray/har_data_write_methods.hpp"

namespace vz::ha {

// ncont consecutive elements from position src of array to position dst of outarray; with both
// views contiguous, through plain pointers.
template <class S, class T, class Assign>
inline void copy_run(hview<T> outarray, std::int64_t dst, hview<const S> array, std::int64_t src, std::int64_t ncont,
                     Assign& assign) {
  if (ncont <= 0) return;
  if (outarray.stride == 1 && array.stride == 1) {
    T* o = &outarray(dst);
    const S* a = &array(src);
    for (std::int64_t i = 0; i < ncont; ++i) assign(o[i], a[i]);
  } else {
    for (std::int64_t i = 0; i < ncont; ++i) assign(outarray(dst + i), array(src + i));
  }
}

template <class S, class T, class Assign>
void copy_slice(const copy_selection& sel, hview<const S> array, hview<T> outarray,
                std::string_view routine, Assign assign) {
  using indexing_types::indexer;
  const std::int32_t n = std::max(sel.acdim, 0);
  const auto nu = static_cast<std::size_t>(n);
  // 1. An empty selection copies nothing (every entry passed counts).
  std::int64_t all = 1;
  for (const auto v : sel.numtousearray) all *= v;
  if (all == 0) return;
  // 2. Style.
  std::string_view style = sel.copystyle;
  while (!style.empty() && style.back() == ' ') style.remove_suffix(1);
  bool gaps = false;
  if (style == "gaps") {
    gaps = true;
  } else if (style != "nogaps") {
    termination::error_stop(routine, "Invalid Copy Style", termination::prog_err_id);
  }
  // 3. Checks.
  har_data_write_methods::test_copy_input(n, gaps, sel.nssmap, sel.stposarray, sel.dimarray,
                                          sel.numtousearray, sel.dimoutarray, sel.stposoutarray,
                                          sel.sizeoutarray);
  // 4. Leading dimensions that are contiguous in the source.
  std::int32_t nmemcont = har_data_write_methods::determine_mem_cont_dim(
      n, sel.numtousearray, sel.dimarray, sel.nssmap, sel.stposarray);
  // 5. Positions.
  std::vector<indexing_types::mappings> mapping;
  std::vector<std::int64_t> offset;
  indexing_types::process_mapping(n, sel.nssmap, sel.ssdecn, sel.ssmp, sel.ssmpst, sel.ssios,
                                  sel.stposarray, sel.numtousearray, mapping, offset);
  std::vector<std::int32_t> dims(nu), off(nu), todo(sel.numtousearray.size());
  for (std::size_t d = 0; d < nu; ++d) {
    dims[d] = static_cast<std::int32_t>(sel.dimarray[d]);
    off[d] = static_cast<std::int32_t>(offset[d]);
  }
  for (std::size_t d = 0; d < todo.size(); ++d) todo[d] = static_cast<std::int32_t>(sel.numtousearray[d]);
  // 6. Source walk.
  indexer* index = nullptr;
  indexing_types::indexer_init(index, dims, off, todo, &mapping);
  std::int64_t ncont = 1;
  for (std::int32_t d = 0; d < nmemcont; ++d) ncont *= sel.numtousearray[static_cast<std::size_t>(d)];
  const std::int64_t out_n = std::min(outarray.n, sel.sizeoutarray);
  if (!index->within(array.n)) {
    // Mapped or shifted positions outside the source: nothing is read from outside it.
    termination::error_stop(routine, "Out of Range input Carray", termination::prog_err_id);
  } else if (!gaps) {
    // 7. Packed one after another.
    const std::int64_t first = sel.stposoutarray;
    if (first < 1 || first + index->nitertot - 1 > out_n) {
      termination::error_stop(routine, "OutArray to small for Ccopy", termination::prog_err_id);
    } else {
      std::int64_t w = 0;
      while (!index->at_end) {
        const std::int64_t src = index->offset;
        copy_run(outarray, first + w, array, src, ncont, assign);
        w += ncont;
        index->do_increment(nmemcont + 1);
      }
    }
  } else {
    // 8. In the shape of the target.
    std::int32_t nout = 0;
    while (nout < n && sel.numtousearray[static_cast<std::size_t>(nout)] == sel.dimoutarray[static_cast<std::size_t>(nout)] &&
           sel.nssmap[static_cast<std::size_t>(nout)] == 0)
      ++nout;
    nmemcont = std::min(nmemcont, nout);
    ncont = 1;
    for (std::int32_t d = 0; d < nmemcont; ++d) ncont *= sel.numtousearray[static_cast<std::size_t>(d)];
    std::vector<std::int32_t> odims(nu);
    for (std::size_t d = 0; d < nu; ++d) odims[d] = static_cast<std::int32_t>(sel.dimoutarray[d]);
    indexer* outindex = nullptr;
    indexing_types::indexer_init(outindex, odims, off, todo, &mapping);
    const std::int64_t shift = sel.stposoutarray - 1;
    if (!(outindex->nitertot <= 0 ||
          (outindex->min_pos + shift >= 1 && outindex->max_pos + shift <= out_n))) {
      // A selected position beyond the target: nothing is written outside it.
      termination::error_stop(routine, "Out of range COutarray", termination::prog_err_id);
    } else {
      while (!index->at_end && !outindex->at_end) {
        const std::int64_t src = index->offset;
        const std::int64_t dst = shift + outindex->offset;
        copy_run(outarray, dst, array, src, ncont, assign);
        index->do_increment(nmemcont + 1);
        outindex->do_increment(nmemcont + 1);
      }
      if (index->at_end != outindex->at_end)
        termination::error_stop(routine, "Only one iterator finshed", termination::prog_err_id);
    }
    indexing_types::indexer_release(outindex);
  }
  // 9.
  indexing_types::indexer_release(index);
}

}  // namespace vz::ha
