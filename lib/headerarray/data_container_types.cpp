#include "headerarray/data_container_types.hpp"

#include <algorithm>

#include "core/termination.hpp"
#include "headerarray/har_data_char.hpp"
#include "headerarray/har_data_numeric.hpp"

namespace data_container_types {

namespace {

constexpr const char* routine = "set_header_data";

std::vector<std::int32_t> ones(std::size_t n) { return std::vector<std::int32_t>(n, 1); }

// A new indexer walking the whole of an array of the given extents.
indexing_types::indexer* whole_walk(const std::vector<std::int32_t>& dims) {
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init(d, dims, ones(dims.size()), dims);
  return d;
}

std::int64_t product(const std::vector<std::int32_t>& v) {
  std::int64_t p = 1;
  for (const auto x : v) p *= x;
  return p;
}

template <class T>
hview<const T> as_const(const hview<T>& v) {
  return hview<const T>{v.p, v.n, v.stride};
}

// An owned copy of the first `count` elements of a view.
template <class T>
std::shared_ptr<std::vector<T>> copy_of(const hview<T>& v, std::int64_t count) {
  auto out = std::make_shared<std::vector<T>>(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  for (std::int64_t k = 1; k <= count && k <= v.n; ++k) (*out)[static_cast<std::size_t>(k - 1)] = v(k);
  return out;
}

template <class T>
hview<T> view_of(std::vector<T>& v) {
  return hview<T>{v.data(), static_cast<std::int64_t>(v.size()), 1};
}

}  // namespace

data_container::~data_container() { data_container_destroy(*this); }

// The caller's array as attached: an array without memory (as an empty std::vector gives) holds no
// element, so only a walk of no positions fits it.
template <class T>
hview<T> attached(const hview<T>& v) {
  return v.p == nullptr ? hview<T>{nullptr, 0, v.stride} : v;
}

// The type of the data is that of the array given, whatever its size: a zero-size array whose
// pointer is null is still an array of its type.
void set_data(data_container& in_data, const data_args& a) {
  const bool has_cdat = a.cdat.has_value();
  const bool has_dim = a.data_dim.has_value();
  if (has_cdat && has_dim && !a.c_len) {
    termination::error_stop(routine, "Character data needs character length as additional input",
                            termination::prog_err_id);
    return;
  }
  if (in_data.index != nullptr || in_data.has_data_dim) data_container_destroy(in_data);
  in_data.nnon_finite = -1;
  if (a.should_release) in_data.should_release = *a.should_release;
  if (a.index != nullptr) {
    if (has_dim) {
      termination::error_stop(routine, "index and data_dim mutally exclusive",
                              termination::prog_err_id);
      return;
    }
    indexing_types::indexer_retain(in_data.index, a.index);
    const std::int32_t first = has_cdat ? 2 : 1;
    in_data.data_dim.clear();
    for (std::int32_t k = first; k <= a.index->ndim; ++k)
      in_data.data_dim.push_back(static_cast<std::int32_t>(a.index->level(k).dim_size));
    in_data.has_data_dim = true;
    if (has_cdat && a.index->ndim >= 1)
      in_data.c_len = static_cast<std::int32_t>(a.index->level(1).dim_size);
  } else if (has_dim) {
    in_data.data_dim = *a.data_dim;
    in_data.has_data_dim = true;
    if (has_cdat) {
      std::vector<std::int32_t> ext{*a.c_len};
      ext.insert(ext.end(), a.data_dim->begin(), a.data_dim->end());
      in_data.index = whole_walk(ext);
      in_data.c_len = *a.c_len;
    } else {
      in_data.index = whole_walk(*a.data_dim);
    }
  } else {
    termination::error_stop(routine, "Need either index or data_dim", termination::prog_err_id);
    return;
  }
  if (in_data.thisdata != ' ') {
    termination::error_stop(routine, "Multiple Data not allowed", termination::prog_err_id);
    return;
  }
  in_data.owned = a.owner;
  if (a.rdat) {
    in_data.r_dat = attached(*a.rdat);
    in_data.thisdata = 'r';
  } else if (a.ddat) {
    in_data.d_dat = attached(*a.ddat);
    in_data.thisdata = 'd';
  } else if (a.idat) {
    in_data.i_dat = attached(*a.idat);
    in_data.thisdata = 'i';
  } else if (a.qdat) {
    in_data.q_dat = attached(*a.qdat);
    in_data.thisdata = 'q';
  } else if (a.ldat) {
    in_data.l_dat = attached(*a.ldat);
    in_data.thisdata = 'l';
  } else if (has_cdat) {
    in_data.c_dat = attached(*a.cdat);
    in_data.thisdata = 'c';
  } else if (a.strdat) {
    in_data.str_dat = attached(*a.strdat);
    in_data.thisdata = 's';
  } else {
    in_data.thisdata = 'v';
  }
}

void data_container_destroy(data_container& dat) {
  if (dat.should_release) dat.owned.reset();
  dat.owned.reset();  // a borrowed array is never freed: only the keep-alive is dropped
  dat.r_dat = {};
  dat.d_dat = {};
  dat.i_dat = {};
  dat.q_dat = {};
  dat.l_dat = {};
  dat.c_dat = {};
  dat.str_dat = {};
  indexing_types::indexer_release(dat.index);
  dat.data_dim.clear();
  dat.has_data_dim = false;
  dat.thisdata = ' ';
  dat.nnon_finite = -1;
}

void compute_data_sparsity(data_container& d) {
  using namespace vz::ha;
  switch (d.thisdata) {
    case 'r': d.nnon_zero = count_nonzero<'r'>(as_const(d.r_dat), d.index, d.nnon_finite); break;
    case 'd': d.nnon_zero = count_nonzero<'d'>(as_const(d.d_dat), d.index, d.nnon_finite); break;
    case 'i': d.nnon_zero = count_nonzero<'i'>(as_const(d.i_dat), d.index); break;
    case 'q': d.nnon_zero = count_nonzero<'q'>(as_const(d.q_dat), d.index); break;
    case 'l': d.nnon_zero = count_nonzero<'l'>(as_const(d.l_dat), d.index); break;
    case 'c':
      d.nnon_zero = count_chars(as_const(d.c_dat), d.index);
      if (d.index != nullptr && d.index->ndim >= 1)
        d.c_len = static_cast<std::int32_t>(d.index->level(1).dim_size);
      break;
    case 's': {
      std::int32_t longest = 0;
      d.nnon_zero = count_strs(as_const(d.str_dat), d.index, longest);
      d.c_len = longest;
      break;
    }
    default: break;
  }
  const std::int64_t total = product(d.data_dim);
  d.sparsity = total == 0 ? 0.0f
                          : 1.0f - static_cast<float>(d.nnon_zero) / static_cast<float>(total);
}

void copy_data_if_possible(const data_container& in, data_container& out) {
  const std::int64_t count = product(in.data_dim);
  data_args a;
  a.data_dim = in.data_dim;
  a.should_release = true;
  switch (in.thisdata) {
    case 'r': { auto v = copy_of(in.r_dat, count); a.rdat = view_of(*v); a.owner = v; break; }
    case 'd': { auto v = copy_of(in.d_dat, count); a.ddat = view_of(*v); a.owner = v; break; }
    case 'i': { auto v = copy_of(in.i_dat, count); a.idat = view_of(*v); a.owner = v; break; }
    case 'q': { auto v = copy_of(in.q_dat, count); a.qdat = view_of(*v); a.owner = v; break; }
    case 'l': { auto v = copy_of(in.l_dat, count); a.ldat = view_of(*v); a.owner = v; break; }
    case 'c': {
      auto v = copy_of(in.c_dat, count * in.c_len);
      a.cdat = view_of(*v);
      a.c_len = in.c_len;
      a.owner = v;
      break;
    }
    case 's': { auto v = copy_of(in.str_dat, count); a.strdat = view_of(*v); a.owner = v; break; }
    default: return;
  }
  set_data(out, a);
  compute_data_sparsity(out);
  if (in.thisdata == 'c' || in.thisdata == 's') out.c_len = in.c_len;
}

}  // namespace data_container_types
