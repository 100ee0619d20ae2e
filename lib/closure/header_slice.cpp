#include "closure/header_slice.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_header_methods.hpp"

void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::int32_t arrst,
            std::span<std::int32_t> nels, std::int32_t maxdim, vz::text_field lname, bool& sliceok,
            bool& okbutnotroomtoread, vz::text_field mes, vz::errmes_t& errmes) {
  VZ_ROUTINE("GTRSLC");
  (void)errmes;
  sliceok = false;
  okbutnotroomtoread = false;
  mes.clear();
  const std::string head(vz::trim_right(header));
  const std::string elt(vz::trim_right(element));
  if (!har_files::file_has_header(unit, head)) {
    mes.assign(" Slice element not found in header \"" + head + "\".");
    return;
  }
  vz_header_interface::har_meta_type meta;
  vz_header_interface::compile_har_meta_data(unit, head, "DATA", meta);
  lname.assign(meta.longname);
  struct release_meta {
    vz_header_interface::har_meta_type& m;
    ~release_meta() { vz_header_interface::destroy_meta(m); }
  } guard{meta};
  if (!meta.filled || (meta.data_type != 'r' && meta.data_type != 'd') || !meta.has_sets) {
    mes.assign(" Header must be numeric and contain full set and element labelling");
    return;
  }
  const auto ndim = static_cast<std::int32_t>(meta.setnames.size());
  // The labelled dimensions must be the header's own, and must fit the caller's extents.
  if (ndim < 1 || static_cast<std::size_t>(ndim) < meta.dims.size() || ndim > 15) {
    mes.assign(" Header's set labelling does not match its dimensions");
    return;
  }
  if (ndim > maxdim || static_cast<std::int64_t>(nels.size()) < maxdim) {
    mes.assign(" Header has " + std::to_string(ndim) + " dimensions, more than the " + std::to_string(maxdim) +
               " a slice may have");
    return;
  }
  std::vector<std::int64_t> dims(static_cast<std::size_t>(ndim), 1);
  for (std::size_t d = 0; d < meta.dims.size(); ++d) dims[d] = meta.dims[d];
  const std::int32_t first = knowslicedim ? slicedim : 1;
  const std::int32_t last = knowslicedim ? slicedim : ndim;
  if (first < 1 || last > ndim) {
    mes.assign(" Slice dimension " + std::to_string(slicedim) + " is not one of the header's " +
               std::to_string(ndim) + " dimensions");
    return;
  }
  // The search, from the labels alone.
  std::int32_t found_dim = 0;
  std::int64_t eltnoslice = 0;
  for (std::int32_t d = first; d <= last; ++d) {
    const auto du = static_cast<std::size_t>(d - 1);
    if (meta.argstatus[du] == 'u') {
      mes.assign(" All sets must have known elements but set " + meta.setnames[du] + " does not");
      return;
    }
    const std::int64_t start = meta.startinstel[du];
    if (start < 1 || start - 1 + dims[du] > static_cast<std::int64_t>(meta.stel.size())) {
      mes.assign(" Element labels of set " + meta.setnames[du] + " are missing from the header");
      return;
    }
    for (std::int64_t l = 1; l <= dims[du]; ++l) {
      const std::string_view label = vz::trim_right(meta.stel[static_cast<std::size_t>(start + l - 2)]);
      if (!vz::equal_ignoring_case(label, elt)) continue;
      if (found_dim != 0) {
        mes.assign(" Found two slice elements in header.");
        return;
      }
      found_dim = d;
      eltnoslice = l;
    }
  }
  if (found_dim == 0) {
    mes.assign(" Slice element not found in header \"" + head + "\".");
    return;
  }
  slicedim = found_dim;
  // Extents of the slice, and room for it.
  std::vector<std::int64_t> slice = dims;
  slice[static_cast<std::size_t>(slicedim - 1)] = 1;
  std::int64_t size = 1, full = 1;
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t d = 0; d < ndim; ++d) {
    const auto du = static_cast<std::size_t>(d);
    if (dims[du] > most || (dims[du] > 0 && full > most / dims[du])) {
      termination::error_stop("GTRSLC", "Integer overflow when calculating the amount of memory to allocate",
                              termination::alloc_err_id);
      return;
    }
    full *= dims[du];
    size *= slice[du];
  }
  auto extents = [&] {
    std::fill_n(nels.begin(), maxdim, 1);
    for (std::int32_t d = 0; d < ndim; ++d)
      nels[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(slice[static_cast<std::size_t>(d)]);
  };
  if (arrst < 1 || dimarr > static_cast<std::int64_t>(array.size()) ||
      static_cast<std::int64_t>(dimarr) < std::int64_t{arrst} + size - 1) {
    // The caller is told how large the slice is.
    okbutnotroomtoread = true;
    extents();
    return;
  }
  // The whole header, then the slice picked out of it.
  std::vector<float> work;
  try {
    work.assign(static_cast<std::size_t>(std::max<std::int64_t>(full, 1)), 0.0F);
  } catch (const std::bad_alloc&) {
    termination::error_stop("GTRSLC", "Allocation would exceed memory limit", termination::alloc_err_id);
    return;
  }
  std::vector<std::int32_t> ext(static_cast<std::size_t>(ndim)), ones(static_cast<std::size_t>(ndim), 1),
      start(static_cast<std::size_t>(ndim), 1), count(static_cast<std::size_t>(ndim));
  for (std::size_t d = 0; d < ext.size(); ++d) {
    ext[d] = static_cast<std::int32_t>(dims[d]);
    count[d] = static_cast<std::int32_t>(slice[d]);
  }
  start[static_cast<std::size_t>(slicedim - 1)] = static_cast<std::int32_t>(eltnoslice);
  if (full > 0) {
    indexing_types::indexer* all = nullptr;
    indexing_types::indexer_init(all, ext, ones, ext);
    const indexing_types::held_indexer holder{all};  // a stop during the read gives it back too
    data_container_types::data_args a;
    a.rdat = vz::ha::hview<float>{work.data(), full, 1};
    a.index = all;
    create_header_methods::register_header_data_obj(unit, head, std::nullopt, a);
    read_header_methods::read_header_data(unit, head);
    indexing_types::indexer_release(all);
    indexing_types::indexer* part = nullptr;
    indexing_types::indexer_init(part, ext, start, count);
    std::int64_t out = arrst;
    indexing_types::for_each_run(*part, [&](std::int64_t pos, std::int64_t len) {
      std::copy_n(work.begin() + (pos - 1), len, array.begin() + (out - 1));
      out += len;
      return true;
    });
    indexing_types::indexer_release(part);
  }
  sliceok = true;
  extents();
}
