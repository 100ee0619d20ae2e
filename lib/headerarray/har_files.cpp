#include "headerarray/har_files.hpp"

#include <algorithm>
#include <map>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"

namespace header_info_types {

void header_info_init(header_info*& hinfo) {
  header_info_release(hinfo);
  hinfo = new header_info();
}

void header_info_retain(header_info*& target, header_info* source) {
  if (target == source) return;
  header_info_release(target);
  target = source;
  if (source != nullptr) ++source->ref_count;
}

void header_info_release(header_info*& hinfo) { vz::ha::ref_traits<header_info>::release(hinfo); }

void header_info_copy(const header_info* in, header_info*& out) {
  header_info_init(out);
  out->data_type = in->data_type;
  out->issparse = in->issparse;
  out->onfile_storage = in->onfile_storage;
  out->onfile_dtype = in->onfile_dtype;
  out->role = in->role;
  out->friends_list = in->friends_list;
  data_container_types::copy_data_if_possible(in->in_data, out->in_data);
}

void set_header_info(header_info*& hinfo, std::optional<std::string_view> data_type,
                     std::optional<std::string_view> role, std::optional<std::string_view> transfer,
                     const std::vector<std::int32_t>* onfile_dim,
                     std::optional<std::int32_t> onfile_clen) {
  if (hinfo == nullptr) hinfo = new header_info();
  if (data_type) hinfo->data_type = data_type->empty() ? ' ' : (*data_type)[0];
  if (transfer) hinfo->transfer_type = transfer->empty() ? ' ' : (*transfer)[0];
  if (role) hinfo->role = std::string(vz::trim_right(*role));
  if (onfile_clen) hinfo->onfile_clen = *onfile_clen;
  if (onfile_dim != nullptr && !hinfo->has_onfile_dim) {
    hinfo->onfile_dim = *onfile_dim;
    hinfo->has_onfile_dim = true;
  }
}

namespace {

// Equal products and, without the entries 1, equal entries as far as the shorter list goes.
bool dims_match(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  std::int64_t pa = 1;
  std::int64_t pb = 1;
  for (auto x : a) pa *= x;
  for (auto x : b) pb *= x;
  if (pa != pb) return false;
  std::vector<std::int32_t> ra;
  std::vector<std::int32_t> rb;
  for (auto x : a)
    if (x != 1) ra.push_back(x);
  for (auto x : b)
    if (x != 1) rb.push_back(x);
  const std::size_t n = std::min(ra.size(), rb.size());
  for (std::size_t k = 0; k < n; ++k)
    if (ra[k] != rb[k]) return false;
  return true;
}

std::string dims_text(const std::vector<std::int32_t>& d) {
  std::string s;
  for (std::size_t k = 0; k < d.size(); ++k) {
    if (k > 0) s += " x ";
    s += std::to_string(d[k]);
  }
  return s;
}

}  // namespace

void set_header_data(header_info* hinfo, bool has_data, const data_container_types::data_args& args) {
  data_container_types::set_data(hinfo->in_data, args);
  if (hinfo->has_onfile_dim) {
    if (!dims_match(hinfo->onfile_dim, hinfo->in_data.data_dim)) {
      vz_output::vz_to_out_1('t', 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
      vz_output::vz_to_out_1('t', 0, "   Dimensions on file       : " + dims_text(hinfo->onfile_dim));
      vz_output::vz_to_out_1('t', 0, "   Dimensions of coefficient: " + dims_text(hinfo->in_data.data_dim) + "\\\\n");
      termination::error_stop("set_header_data",
                              "Mismatch between on file dimensions and coefficient dimensions",
                              termination::user_err_id);
    }
  } else {
    hinfo->onfile_dim = hinfo->in_data.data_dim;
    hinfo->has_onfile_dim = true;
  }
  if (has_data) {
    data_container_types::compute_data_sparsity(hinfo->in_data);
    hinfo->issparse = vzbas1_variables::writesparseha &&
                      hinfo->in_data.sparsity > vzbas1_variables::sparsehamaxfraction;
  }
}

namespace {

// The number of items the data's dimensions hold.
std::int64_t items(const data_container_types::data_container& d) {
  std::int64_t n = 1;
  for (auto x : d.data_dim) n *= x;
  return n;
}

// The strings of string data ('s'), as views of the data's own.
void views_of_strings(const data_container_types::data_container& d, std::vector<std::string_view>& out) {
  const std::int64_t n = items(d);
  for (std::int64_t k = 1; k <= n && k <= d.str_dat.n; ++k) out.push_back(d.str_dat(k).view());
}

}  // namespace

std::vector<std::string> all_strings(const header_info* hinfo) {
  std::vector<std::string> out;
  if (hinfo == nullptr) return out;
  const auto& d = hinfo->in_data;
  const std::int64_t n = items(d);
  if (d.thisdata == 's') {
    std::vector<std::string_view> v;
    views_of_strings(d, v);
    out.assign(v.begin(), v.end());
  } else if (d.thisdata == 'c' && d.c_len > 0) {
    for (std::int64_t k = 0; k < n && (k + 1) * d.c_len <= d.c_dat.n; ++k) {
      std::string s(static_cast<std::size_t>(d.c_len), ' ');
      for (std::int32_t j = 0; j < d.c_len; ++j) s[static_cast<std::size_t>(j)] = d.c_dat(k * d.c_len + j + 1);
      out.push_back(std::move(s));
    }
  }
  return out;
}

void string_views(const header_info* hinfo, std::vector<std::string>& owned, std::vector<std::string_view>& out) {
  out.clear();
  owned.clear();
  if (hinfo != nullptr && hinfo->in_data.thisdata == 's') {
    views_of_strings(hinfo->in_data, out);
    return;
  }
  owned = all_strings(hinfo);
  for (const auto& s : owned) out.emplace_back(s);
}

std::string first_string(const header_info* hinfo) {
  auto v = all_strings(hinfo);
  return v.empty() ? std::string() : v.front();
}

}  // namespace header_info_types

namespace header_index_types {

using header_info_types::header_info;

header_index::header_index() { vz::ha::dict_init(hinfo_dict, 14, "HinfoDict", false); }
header_index::~header_index() { vz::ha::dict_release(hinfo_dict); }

void header_index_init(header_index*& hindex) {
  header_index_release(hindex);
  hindex = new header_index();
}

void header_index_retain(header_index*& target, header_index* source) {
  if (target == source) return;
  header_index_release(target);
  target = source;
  if (source != nullptr) ++source->ref_count;
}

void header_index_release(header_index*& hindex) { vz::ha::ref_traits<header_index>::release(hindex); }

void header_index_copy(const header_index* in, header_index*& out) {
  header_index_init(out);
  out->headerversion = in->headerversion;
  out->header_name = in->header_name;
  out->nsubhead = in->nsubhead;
  out->sestructs = in->sestructs;
  for (const auto& key : vz::ha::dict_keys(in->hinfo_dict)) {
    header_info* src = nullptr;
    vz::ha::dict_get(in->hinfo_dict, key.view(), src);
    header_info* cp = nullptr;
    header_info_types::header_info_copy(src, cp);
    vz::ha::dict_set(out->hinfo_dict, key.view(), cp);
    header_info_types::header_info_release(cp);
    header_info_types::header_info_release(src);
  }
}

void add_generic_subheader(header_index* hindex, header_info*& hinfo, std::string& subhead) {
  header_info_types::header_info_init(hinfo);
  ++hindex->nsubhead;
  subhead = std::string(m_str::str_from_int(hindex->nsubhead, "I4.4").view());
  vz::ha::dict_set(hindex->hinfo_dict, subhead, hinfo);
}

header_info* subheader(header_index* hindex, std::string_view name) {
  header_info* h = nullptr;
  if (hindex != nullptr) vz::ha::dict_get(hindex->hinfo_dict, name, h);
  return h;
}

void get_header_friend_by_role(header_index* hindex, const std::vector<std::string>& friends,
                               std::string_view role, header_info*& friend_out,
                               std::string& shead_name) {
  friend_out = nullptr;
  shead_name.clear();
  for (const auto& f : friends) {
    header_info* h = subheader(hindex, f);
    if (h == nullptr) continue;
    if (m_str::equals_str_char(m_str::str(h->role), role)) {
      friend_out = h;
      shead_name = f;
      return;
    }
    header_info_types::header_info_release(h);
  }
}

}  // namespace header_index_types

namespace har_files {

using header_index_types::header_index;

namespace {
std::string unit_key(std::int32_t unitnr) { return std::to_string(unitnr); }
}  // namespace

header_dict_t* unit_headers(std::int32_t unitnr) {
  if (index == nullptr) return nullptr;
  header_dict_t* d = nullptr;
  vz::ha::dict_get(index, unit_key(unitnr), d);
  if (d != nullptr) --d->ref_count;  // the index keeps holding it; no count for the caller
  return d;
}

void ensure_har_file_index(std::int32_t unitnr) {
  if (index == nullptr) vz::ha::dict_init(index, 25, "UNKNOWN", false);
  const std::string key = unit_key(unitnr);
  vz::ha::dict_del(index, key);
  header_dict_t* d = nullptr;
  vz::ha::dict_init(d, 20, "HINDEX", true);
  vz::ha::dict_set(index, key, d);
  vz::ha::dict_release(d);
}

void remove_har_file_index(std::int32_t unitnr) {
  if (index == nullptr) return;
  vz::ha::dict_del(index, unit_key(unitnr));
  if (vz::ha::dict_size(index) == 0) vz::ha::dict_release(index);
}

namespace {
// Closing a unit (clseq) forgets its index through this hook.
const bool forget_index_registered =
    (vz::seq_hooks::forget_header_index = &remove_har_file_index, true);
}  // namespace

void add_header_to_har_file(std::int32_t unitnr, header_index* hindex) {
  if (hindex == nullptr) {
    termination::error_stop("add_header_to_HAR_file", "Problem hindex not associated",
                            termination::prog_err_id);
    return;
  }
  header_dict_t* d = unit_headers(unitnr);
  if (d == nullptr) {
    termination::error_stop("add_header_to_HAR_file", "Unit not in Index", termination::prog_err_id);
    return;
  }
  vz::ha::dict_set(d, hindex->header_name, hindex);
}

namespace {
// The header each unit was last asked for, for the messages of its reading.
std::map<std::int32_t, std::string>& last_headers() {
  static std::map<std::int32_t, std::string> m;
  return m;
}
void forget_last_headers() { last_headers().clear(); }
const bool last_headers_reset = vz::state::register_reset(&forget_last_headers);
}  // namespace

std::string last_header(std::int32_t unitnr) {
  const auto it = last_headers().find(unitnr);
  return it == last_headers().end() ? std::string() : it->second;
}

std::string unit_file_name(std::int32_t unitnr) {
  vz::io::inquiry q;
  if (vz::io::inquire_unit(unitnr, q) != 0) return {};
  return q.name;
}

void say_header_missing(std::int32_t unitnr, std::string_view header, char quote) {
  const std::string file = unit_file_name(unitnr);
  vz::run_cause::about_file(file);
  const std::string h = std::string(1, quote) + std::string(vz::trim_right(header)) + std::string(1, quote);
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out_1('t', 0, file.empty() ? " %% There is no header " + h + " on the file."
                                              : " %% There is no header " + h + " on file '" + file + "'.");
}

void get_header_index(std::int32_t unitnr, std::string_view header, header_index*& hindex,
                      bool should_generate) {
  hindex = nullptr;
  header_dict_t* d = unit_headers(unitnr);
  if (d == nullptr) {
    termination::error_stop("get_header_index", "Unit not in Index", termination::prog_err_id);
    return;
  }
  const std::string key(vz::trim_right(header));
  last_headers()[unitnr] = key;
  vz::ha::dict_get(d, key, hindex);
  if (hindex != nullptr) return;
  if (!should_generate) {
    say_header_missing(unitnr, key);
    termination::error_stop("get_header_index", "Header " + key + " not on file",
                            termination::user_err_id);
    return;
  }
  hindex = new header_index();
  if (key.size() <= 4) {
    hindex->header_name = key;
  } else {
    const std::int32_t n = vz::ha::dict_size(d);
    std::string made = "X";
    made += static_cast<char>(128 + (n / 10000) % 100);
    made += static_cast<char>(128 + (n / 100) % 100);
    made += static_cast<char>(128 + n % 100);
    hindex->header_name = made;
  }
  vz::ha::dict_set(d, key, hindex);
}

void get_subheader_info(std::int32_t unitnr, std::string_view header,
                        std::optional<std::string_view> subheader,
                        header_info_types::header_info*& hinfo) {
  hinfo = nullptr;
  header_index* h = nullptr;
  get_header_index(unitnr, header, h, false);
  if (h == nullptr) return;
  const std::string_view sub = subheader ? *subheader : std::string_view("DATA");
  vz::ha::dict_get(h->hinfo_dict, sub, hinfo);
  header_index_types::header_index_release(h);
  if (hinfo == nullptr)
    termination::error_stop("get_subheader_info", "Subheader does not exist", termination::prog_err_id);
}

bool file_has_header(std::int32_t unitnr, std::string_view header,
                     std::optional<std::string_view> subheader, std::int64_t* headerpos) {
  header_dict_t* d = unit_headers(unitnr);
  if (d == nullptr) {
    termination::error_stop("file_has_header", "File not in index", termination::prog_err_id);
    return false;
  }
  if (headerpos != nullptr) *headerpos = 0;
  header_index* h = nullptr;
  vz::ha::dict_get(d, vz::trim_right(header), h);
  if (h == nullptr) return false;
  bool found = true;
  if (subheader) {
    header_info_types::header_info* hi = nullptr;
    vz::ha::dict_get(h->hinfo_dict, vz::trim_right(*subheader), hi);
    found = hi != nullptr;
    if (found && headerpos != nullptr) *headerpos = hi->pos;
    header_info_types::header_info_release(hi);
  } else if (headerpos != nullptr) {
    *headerpos = h->pos;
  }
  header_index_types::header_index_release(h);
  return found;
}

std::vector<std::string> get_headers_on_file(std::int32_t unitnr) {
  header_dict_t* d = unit_headers(unitnr);
  if (d == nullptr) {
    termination::error_stop("get_headers_on_file", "File not in index", termination::prog_err_id);
    return {};
  }
  std::vector<std::string> out;
  for (const auto& k : vz::ha::dict_keys(d)) out.emplace_back(k.view());
  return out;
}

void reset() { vz::ha::dict_release(index); }

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace har_files
