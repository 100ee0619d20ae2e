#include "headerarray/create_header_methods.hpp"

#include <memory>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/read_header_methods.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace create_header_methods {

using header_info_types::header_info;
using vz::ha::get_le;
using vz::ha::hview;

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

bool is_role(const header_info* h, std::string_view role) {
  return h != nullptr && m_str::equals_str_char(m_str::str(h->role), vz::trim_right(role));
}

template <class T>
data_args owned_args(std::shared_ptr<std::vector<T>> v, std::vector<std::int32_t> dims) {
  data_args a;
  hview<T> view{v->data(), static_cast<std::int64_t>(v->size()), 1};
  if constexpr (std::is_same_v<T, m_str::str>) a.strdat = view;
  if constexpr (std::is_same_v<T, float>) a.rdat = view;
  if constexpr (std::is_same_v<T, double>) a.ddat = view;
  if constexpr (std::is_same_v<T, std::int32_t>) a.idat = view;
  if constexpr (std::is_same_v<T, std::int64_t>) a.qdat = view;
  a.should_release = true;
  a.owner = v;
  a.data_dim = std::move(dims);
  return a;
}

// A new numbered subheader holding owned strings.
std::string string_subheader(header_index* hindex, std::string_view role, char dtype,
                             std::vector<std::string> strings, std::vector<std::int32_t> dims) {
  header_info* h = nullptr;
  std::string name;
  header_index_types::add_generic_subheader(hindex, h, name);
  header_info_types::set_header_info(h, std::string_view(&dtype, 1), role);
  set_owned_strings(h, strings, std::move(dims));
  header_info_types::header_info_release(h);
  return name;
}

void set_name_subheader(header_index* hindex, std::string_view text, std::string& subhead,
                        std::string_view routine, std::string_view role, std::size_t limit) {
  subhead.clear();
  if (hindex == nullptr) {
    termination::error_stop(routine, "hindex not associated", prog);
    return;
  }
  std::string s = vzbas1_variables::writehav3char == 'a' ? std::string(vz::trim_right(text))
                                                         : std::string(text.substr(0, std::min(limit, text.size())));
  if (s.size() > limit) hindex->headerversion = 3;
  subhead = string_subheader(hindex, role, 'c', {std::move(s)}, {1});
}

// The names of len characters laid end to end in elements, as views of it.
std::vector<std::string_view> cut_names(std::string_view elements, std::int32_t len) {
  const std::size_t l = static_cast<std::size_t>(std::max(len, 1));
  std::vector<std::string_view> out;
  out.reserve(elements.size() / l);
  for (std::size_t k = 0; k + l <= elements.size(); k += l) out.emplace_back(elements.substr(k, l));
  return out;
}

}  // namespace

void set_owned_strings(header_info* hinfo, const std::vector<std::string>& strings, std::vector<std::int32_t> dims) {
  auto v = std::make_shared<std::vector<m_str::str>>();
  v->reserve(strings.size());
  for (auto& s : strings) v->emplace_back(s);
  header_info_types::set_header_data(hinfo, true, owned_args(v, std::move(dims)));
}

void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_args& data) {
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, true);
  if (h == nullptr) return;
  if (vzbas1_variables::writehav3char == 'a') h->headerversion = 3;
  if (data_type == 'd' || data_type == 'l' || data_type == 'q') h->headerversion = 3;
  if (!vz::ha::dict_haskey(h->hinfo_dict, "HNAM")) {
    const std::string name(vz::trim_right(header));
    if (name.size() > 4) h->headerversion = 3;
    header_info* hn = nullptr;
    header_info_types::set_header_info(hn, "c", "HeaderName");
    set_owned_strings(hn, {name}, {1});
    vz::ha::dict_set(h->hinfo_dict, "HNAM", hn);
    header_info_types::header_info_release(hn);
  }
  if (vz::ha::dict_haskey(h->hinfo_dict, "DATA")) {
    termination::error_stop("set_header_data",
                            " DATA already present at Header \"" + std::string(vz::trim_right(header)) + "\"",
                            prog);
    header_index_types::header_index_release(h);
    return;
  }
  header_info* hd = nullptr;
  const std::string r = role ? std::string(vz::trim_right(role->substr(0, std::min<std::size_t>(10, role->size()))))
                             : std::string("DATA");
  header_info_types::set_header_info(hd, std::string_view(&data_type, 1), r);
  header_info_types::set_header_data(hd, true, data);
  vz::ha::dict_set(h->hinfo_dict, "DATA", hd);
  const std::size_t n = hd->in_data.data_dim.size();
  if (((data_type == 'c' || data_type == 's') && n >= 2) || (data_type == 'i' && n >= 3) ||
      (data_type == 'r' && n >= 8))
    h->headerversion = 3;
  header_info_types::header_info_release(hd);
  header_index_types::header_index_release(h);
}

void set_header_lname_via_hindex(header_index* hindex, std::string_view lname, std::string& subhead) {
  set_name_subheader(hindex, lname, subhead, "set_header_lname_via_hindex", "LongName", 70);
}

void set_header_sname_via_hindex(header_index* hindex, std::string_view sname, std::string& subhead) {
  set_name_subheader(hindex, sname, subhead, "set_header_sname_via_hindex", "SymName", 12);
}

namespace {
// The header's index entry (which must exist) handed to f for the length of the call.
template <class F>
void with_header(std::int32_t unitnr, std::string_view header, F&& f) {
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, false);
  f(h);
  header_index_types::header_index_release(h);
}
}  // namespace

void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                std::string& subhead) {
  with_header(unitnr, header, [&](header_index* h) { set_header_lname_via_hindex(h, lname, subhead); });
}

void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                std::string& subhead) {
  with_header(unitnr, header, [&](header_index* h) { set_header_sname_via_hindex(h, sname, subhead); });
}

void add_header_friend(std::int32_t unitnr, std::string_view header, std::string_view parent,
                       std::string_view friend_name) {
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, false);
  if (h == nullptr) return;
  header_info* p = header_index_types::subheader(h, parent);
  if (p == nullptr) {
    termination::error_stop("add_header_friend",
                            "Parent " + std::string(parent) + " not in header " + std::string(header), prog);
  } else if (!vz::ha::dict_haskey(h->hinfo_dict, friend_name)) {
    termination::error_stop("add_header_friend",
                            "Friend " + std::string(friend_name) + " not in header " + std::string(header), prog);
  } else {
    p->friends_list.emplace_back(friend_name);
  }
  header_info_types::header_info_release(p);
  header_index_types::header_index_release(h);
}

void register_header_data_obj(std::int32_t unitnr, std::string_view header,
                              std::optional<std::string_view> subheader, const data_args& data) {
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, false);
  if (h == nullptr) return;
  const header_index_types::held_index index_holder{h};
  header_info* hi = header_index_types::subheader(h, subheader ? vz::trim_right(*subheader) : "DATA");
  const header_info_types::held_info info_holder{hi};
  if (hi == nullptr) {
    termination::error_stop("get_subheader_info", "Subheader does not exist", prog);
  } else {
    header_info_types::set_header_data(hi, false, data);
  }
}

bool replicate_header_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead,
                                std::int64_t ipos) {
  constexpr const char* routine = "replicate_header_from_file";
  vz::ha::seek_scope sc(unitnr, 0);
  vz::ha::record_buffer rec;
  if (!rec.read(sc.get(), 8, routine, 67, unitnr)) return false;
  const unsigned char* p = rec.in();
  const std::int32_t len = rec.length();
  if (len < 28 || get_le<std::int32_t>(p + 24) < 0 || len != 28 + std::int64_t{4} * get_le<std::int32_t>(p + 24)) {
    read_write_error_handler::report_bad_record(routine, 70, read_write_error_handler::msg_length_mismatch, unitnr);
    return false;
  }
  const char dtype = static_cast<char>(p[8]);
  const char transfer = static_cast<char>(p[9]);
  const std::string storage(reinterpret_cast<const char*>(p + 10), 4);
  const std::string role(reinterpret_cast<const char*>(p + 14), 10);
  const std::int32_t ndim = get_le<std::int32_t>(p + 24);
  std::vector<std::int32_t> dims(static_cast<std::size_t>(ndim));
  for (std::int32_t k = 0; k < ndim; ++k) dims[static_cast<std::size_t>(k)] = get_le<std::int32_t>(p + 28 + 4 * k);
  if (!rec.read(sc.get(), 8, routine, 74, unitnr)) return false;
  p = rec.in();
  const std::int32_t flen = rec.length();
  if (flen < 12 || get_le<std::int32_t>(p + 8) < 0 || flen != 12 + std::int64_t{4} * get_le<std::int32_t>(p + 8)) {
    read_write_error_handler::report_bad_record(routine, 77, read_write_error_handler::msg_length_mismatch, unitnr);
    return false;
  }
  const std::int32_t nf = get_le<std::int32_t>(p + 8);
  header_info* h = nullptr;
  header_info_types::header_info_init(h);
  const header_info_types::held_info holder{h};
  h->issparse = storage == "SPSE";
  h->onfile_storage = storage;
  std::vector<std::int32_t> ondim = dims;
  if (dtype == 'c') {
    h->onfile_clen = dims.empty() ? 0 : dims.front();
    if (!ondim.empty()) ondim.erase(ondim.begin());
  }
  h->onfile_dim = ondim;
  h->has_onfile_dim = true;
  h->data_type = dtype;
  h->transfer_type = transfer;
  h->role = std::string(vz::trim_right(role));
  h->pos = ipos;
  h->onfile_dtype = "03";
  for (std::int32_t k = 0; k < nf; ++k)
    h->friends_list.emplace_back(reinterpret_cast<const char*>(p + 12 + 4 * k), 4);
  h->data_pos = sc.get().position();
  if (!read_header_methods::check_size_on_file(unitnr, h, routine)) return false;
  vz::ha::dict_set(hindex->hinfo_dict, subhead, h);
  return true;
}

void store_data_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead) {
  header_info* h = header_index_types::subheader(hindex, subhead);
  if (h == nullptr) return;
  const header_info_types::held_info holder{h};
  // The values are read into an array made for them: no more of them than the rest of the file
  // can hold (in full storage each takes its width on file; in sparse storage at least a byte).
  const std::int64_t held =
      std::max<std::int64_t>(vz::ha::unit_file_size(unitnr) - std::max<std::int64_t>(h->data_pos, 1) + 1, 0);
  const std::int64_t width = h->issparse ? 1
                             : h->data_type == 'c' ? std::max(h->onfile_clen, 1)
                             : (h->data_type == 'd' || h->data_type == 'q') ? 8
                                                                             : 4;
  std::int64_t n = 1;
  for (auto x : h->onfile_dim) {
    n *= std::max(x, 0);
    if (n > held / width && h->data_type != 'v') {
      read_write_error_handler::report_bad_record("store_data_from_file", 0,
                                                  read_write_error_handler::msg_beyond_file, unitnr);
      return;
    }
  }
  const std::vector<std::int32_t> dims = h->onfile_dim.empty() ? std::vector<std::int32_t>{1} : h->onfile_dim;
  if (h->onfile_dim.empty()) n = 1;
  bool any = true;
  switch (h->data_type) {
    case 'c': {
      auto v = std::make_shared<std::vector<m_str::str>>(static_cast<std::size_t>(n));
      header_info_types::set_header_data(h, false, owned_args(v, dims));
      h->in_data.c_len = h->onfile_clen;
      break;
    }
    case 'd': header_info_types::set_header_data(h, false, owned_args(std::make_shared<std::vector<double>>(static_cast<std::size_t>(n)), dims)); break;
    case 'i': header_info_types::set_header_data(h, false, owned_args(std::make_shared<std::vector<std::int32_t>>(static_cast<std::size_t>(n)), dims)); break;
    case 'q': header_info_types::set_header_data(h, false, owned_args(std::make_shared<std::vector<std::int64_t>>(static_cast<std::size_t>(n)), dims)); break;
    case 'r': header_info_types::set_header_data(h, false, owned_args(std::make_shared<std::vector<float>>(static_cast<std::size_t>(n)), dims)); break;
    case 'l': {
      auto v = std::make_shared<std::vector<vz::ha::logical4>>(static_cast<std::size_t>(n));
      data_args a;
      a.ldat = hview<vz::ha::logical4>{v->data(), n, 1};
      a.should_release = true;
      a.owner = v;
      a.data_dim = dims;
      header_info_types::set_header_data(h, false, a);
      break;
    }
    default: any = false; break;
  }
  if (any) {
    vz::ha::seek_scope sc(unitnr, h->data_pos > 0 ? h->data_pos : 0);
    if (hindex->headerversion == 3) {
      har_data_read::read_data_v3(unitnr, h, hindex->header_name);
    } else {
      har_data_read::read_data_v1(unitnr, h, hindex->max_rec_len, hindex->header_name);
    }
    if (m_str::equals_str_char(m_str::str(subhead), "HNAM"))
      hindex->header_name = header_info_types::first_string(h);
  }
}

// ---- Set and element information ---------------------------------------------------------------

void generate_set_match(header_index* hindex, std::string_view set_name,
                        const std::vector<std::string>& selements, std::string_view my_role,
                        std::string& subhead, bool& found_old) {
  subhead = " ";
  found_old = true;
  const std::string role(vz::trim_right(my_role));
  // Every structure's strings are read where they are; the index keeps the structures.
  std::vector<std::string> owned;
  std::vector<std::string_view> strs;
  for (const auto& sname : hindex->sestructs) {
    header_info* st = header_index_types::subheader(hindex, sname);
    header_info_types::string_views(st, owned, strs);
    header_info_types::header_info_release(st);
    for (std::size_t k = 0; k + 1 < strs.size(); k += 2) {
      if (!m_str::equals_str_char(m_str::str(strs[k]), set_name)) continue;
      if (strs[k + 1] == "NONE") break;
      header_info* m = header_index_types::subheader(hindex, strs[k + 1]);
      if (m == nullptr || is_role(m, "ElementInd")) {
        header_info_types::header_info_release(m);
        continue;
      }
      if (!is_role(m, role)) {
        vz_output::vz_to_out_1('t', 0, " Set '" + std::string(vz::trim_right(set_name)) +
                                           "' on File was defined multiple times but elements status is inconsistent");
        vz_output::vz_to_out_1('t', 0, " Program will continue but you might want to investigate Header '" +
                                           hindex->header_name + "'.");
      }
      if (role == "ElementSet" && m->in_data.thisdata != ' ' && m->in_data.thisdata != 'v') {
        if (header_info_types::all_strings(m) != selements) {
          header_info_types::header_info_release(m);
          termination::error_stop("generate_set_match", "Elements in set do not match", prog);
          return;
        }
      }
      header_info_types::header_info_release(m);
      subhead = strs[k + 1];
      return;
    }
  }
  subhead.clear();
  header_info* h = nullptr;
  header_index_types::add_generic_subheader(hindex, h, subhead);
  if (role == "ElementSet") {
    header_info_types::set_header_info(h, "c", role);
    set_owned_strings(h, selements, {static_cast<std::int32_t>(selements.size())});
  } else {
    header_info_types::set_header_info(h, "v", role);
    const std::vector<std::int32_t> zero{0};
    header_info_types::set_header_info(h, std::nullopt, std::nullopt, std::nullopt, &zero);
  }
  header_info_types::header_info_release(h);
  found_old = false;
}

void set_header_setel_info_via_hindex(header_index* hindex, const std::vector<std::string>& setnames,
                                      const std::vector<std::string>& argstatus, std::string_view elements,
                                      std::int32_t lenelements, std::span<const std::int32_t> elemaddr,
                                      std::span<const std::int32_t> arraydims,
                                      std::span<const std::int32_t> elementnums, std::string& subhead) {
  subhead.clear();
  if (hindex == nullptr) {
    termination::error_stop("set_header_setel_info", "hindex not associated", prog);
    return;
  }
  const auto names = cut_names(elements, lenelements);
  const std::size_t nargs = setnames.size();
  std::vector<std::string> strs(2 * nargs);
  for (std::size_t k = 0; k < nargs; ++k) {
    strs[2 * k] = std::string(vz::trim_right(setnames[k]));
    if (strs[2 * k].size() > 12) hindex->headerversion = 3;
    strs[2 * k + 1] = "NONE";
  }
  header_info* st = nullptr;
  header_index_types::add_generic_subheader(hindex, st, subhead);
  header_info_types::set_header_info(st, "c", "SetElStruc");
  set_owned_strings(st, strs, {2, static_cast<std::int32_t>(nargs)});
  hindex->sestructs.push_back(subhead);
  auto* mine = st->in_data.str_dat.p;  // the structure's strings, filled in below
  for (std::size_t k = 0; k < nargs; ++k) {
    const char status = argstatus[k].empty() ? ' ' : argstatus[k][0];
    const std::string& set = strs[2 * k];
    if (status == 'k') {
      const std::int32_t a = elemaddr[k];
      if (a == 0 || static_cast<std::int64_t>(names.size()) < static_cast<std::int64_t>(arraydims[k]) + a - 1 || a < 0) {
        termination::error_stop("set_header_setel_info", "Bad Dim for elements", prog);
        header_info_types::header_info_release(st);
        return;
      }
      std::vector<std::string> el;
      for (std::int32_t j = 0; j < arraydims[k]; ++j) {
        el.emplace_back(vz::trim_right(names[static_cast<std::size_t>(a - 1 + j)]));
        if (el.back().size() > 12) hindex->headerversion = 3;
      }
      std::string name;
      bool old = false;
      generate_set_match(hindex, set, el, "ElementSet", name, old);
      mine[2 * k + 1] = m_str::str(name);
    } else if (status == 'u') {
      std::string name;
      bool old = false;
      generate_set_match(hindex, set, {}, "IntegerSet", name, old);
      mine[2 * k + 1] = m_str::str(name);
    } else if (status == 'e') {
      const std::int32_t a = elemaddr[k];
      if (a < 1 || a > static_cast<std::int32_t>(names.size())) {
        termination::error_stop("set_header_setel_info", "Bad Dim for elements", prog);
        header_info_types::header_info_release(st);
        return;
      }
      const std::string el(vz::trim_right(names[static_cast<std::size_t>(a - 1)]));
      std::vector<std::string> owned;
      std::vector<std::string_view> os;
      for (const auto& sname : hindex->sestructs) {
        header_info* other = header_index_types::subheader(hindex, sname);
        header_info_types::string_views(other, owned, os);
        header_info_types::header_info_release(other);
        for (std::size_t j = 0; j + 1 < os.size(); j += 2) {
          if (os[j + 1] == "NONE") break;
          if (!m_str::equals_str_char(m_str::str(os[j]), set)) continue;
          header_info* m = header_index_types::subheader(hindex, os[j + 1]);
          const bool integer_set = is_role(m, "IntegerSet");
          header_info_types::header_info_release(m);
          if (integer_set) {
            termination::error_stop("generate_set_match", "Can not have element of IntegerSet", prog);
            header_info_types::header_info_release(st);
            return;
          }
        }
      }
      header_info* ad = nullptr;
      std::string adname;
      header_index_types::add_generic_subheader(hindex, ad, adname);
      header_info_types::set_header_info(ad, "i", "ElAddress");
      auto v = std::make_shared<std::vector<std::int32_t>>(1, elementnums[k]);
      header_info_types::set_header_data(ad, true, owned_args(v, {1}));
      header_info_types::header_info_release(ad);
      const std::string indname = string_subheader(hindex, "ElementInd", 'c', {el}, {1});
      header_info* ind = header_index_types::subheader(hindex, indname);
      ind->friends_list.push_back(adname);
      header_info_types::header_info_release(ind);
      mine[2 * k + 1] = m_str::str(indname);
    } else {
      termination::error_stop("set_header_setel_info", "Unknown Argument status " + std::string(1, status), prog);
      header_info_types::header_info_release(st);
      return;
    }
  }
  // An identical structure already held replaces the new one.
  std::vector<std::string> now_owned, other_owned;
  std::vector<std::string_view> now, others;
  header_info_types::string_views(st, now_owned, now);
  for (const auto& sname : hindex->sestructs) {
    if (sname == subhead) continue;
    header_info* other = header_index_types::subheader(hindex, sname);
    header_info_types::string_views(other, other_owned, others);
    const bool same = others == now && other->in_data.data_dim == st->in_data.data_dim;
    header_info_types::header_info_release(other);
    if (same) {
      vz::ha::dict_del(hindex->hinfo_dict, subhead);
      hindex->sestructs.pop_back();
      subhead = sname;
      break;
    }
  }
  header_info_types::header_info_release(st);
}

void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header,
                                     const std::vector<std::string>& setnames,
                                     const std::vector<std::string>& argstatus, std::string_view elements,
                                     std::int32_t lenelements, std::span<const std::int32_t> elemaddr,
                                     std::span<const std::int32_t> arraydims,
                                     std::span<const std::int32_t> elementnums, std::string& subhead) {
  with_header(unitnr, header, [&](header_index* h) {
    if (h != nullptr)
      set_header_setel_info_via_hindex(h, setnames, argstatus, elements, lenelements, elemaddr, arraydims,
                                       elementnums, subhead);
  });
}

}  // namespace create_header_methods
