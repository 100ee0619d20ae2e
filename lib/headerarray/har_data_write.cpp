#include "headerarray/har_data_write.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/nonfinite_writes.hpp"
#include "core/termination.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/har_data_char.hpp"
#include "headerarray/har_data_numeric.hpp"
#include "headerarray/putheaders_v1.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace har_data_write {

using header_index_types::header_index;
using header_info_types::header_info;
using vz::ha::hview;
using vz::ha::put_le;

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

std::string fixed(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  out.resize(n, ' ');
  return out;
}

template <class T>
hview<const T> cv(const hview<T>& v) {
  return hview<const T>{v.p, v.n, v.stride};
}

bool role_is(const header_info* h, std::string_view role) {
  return h != nullptr && m_str::equals_str_char(m_str::str(h->role), role);
}

// Writes one record (payload given) at the unit's current position and checks the write.
void put_record(std::int32_t unit, const std::string& payload, std::string_view routine, std::int32_t line) {
  auto io = vz::ha::write_stream(unit, routine);
  if (io.get() == nullptr) return;
  vz::ha::record_buffer rec;
  std::memcpy(rec.payload(payload.size()), payload.data(), payload.size());
  rec.write(*io.get(), payload.size(), routine, line, unit);
}

void append_i4(std::string& s, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}

std::vector<std::int32_t> data_dims(const header_info* h) {
  return h->in_data.has_data_dim ? h->in_data.data_dim : h->onfile_dim;
}

// Elements of the caller's array that the attached view reaches.
std::int64_t attached_elements(const data_container_types::data_container& d) {
  switch (d.thisdata) {
    case 'r': return d.r_dat.n;
    case 'd': return d.d_dat.n;
    case 'i': return d.i_dat.n;
    case 'q': return d.q_dat.n;
    case 'l': return d.l_dat.n;
    case 'c': return d.c_dat.n;
    case 's': return d.str_dat.n;
    default: return 0;
  }
}

// The subheader's walk lies inside the caller's array (characters: with the level of the
// characters of one string); stops otherwise.
bool walk_in_array(const header_info* h) {
  const auto& d = h->in_data;
  const bool chars = d.thisdata == 'c' && (d.index == nullptr || d.index->ndim < 1);
  return vz::ha::walk_fits(chars ? nullptr : d.index, attached_elements(d), "write_header_to_file");
}

bool bad_combination(std::string_view routine, std::string_view file_type, char m) {
  termination::error_stop(routine, "Bad combination '" + std::string(file_type) + "' '" + std::string(1, m) + "'",
                          prog);
  return false;
}

// What a version-1 header writes, worked out before its first record.
struct v1_plan {
  std::string lname = std::string(70, ' ');
  std::string sname = std::string(12, ' ');
  std::vector<std::string> structure;
  bool have_structure = false;
  bool setinfo = false;
  std::string type;
  std::string storage = "FULL";
  std::vector<std::int32_t> dims;
  // The set/element record: distinct known sets (set name, element-list subheader) in the order
  // first met, and the record's fields.
  std::vector<std::pair<std::string, std::string>> known;
  std::string sets;
  std::string stats;
  std::string nums;
  std::vector<std::string> elnames;
};

// Works out the records of a version-1 header and checks that its data can be written as the
// type chosen; false after the stop when they cannot.
bool plan_v1(header_index* hx, header_info* data, v1_plan& p) {
  for (const auto& f : data->friends_list) {
    header_info* fr = header_index_types::subheader(hx, f);
    if (role_is(fr, "LongName")) p.lname = fixed(header_info_types::first_string(fr), 70);
    if (role_is(fr, "SymName")) p.sname = fixed(header_info_types::first_string(fr), 12);
    if (role_is(fr, "SetElStruc")) {
      p.structure = header_info_types::all_strings(fr);
      p.have_structure = true;
    }
    header_info_types::header_info_release(fr);
  }
  const char dt = data->data_type;
  const auto dd = data_dims(data);
  std::vector<std::int32_t> d7(7, 1);
  for (std::size_t k = 0; k < dd.size() && k < 7; ++k) d7[k] = dd[k];
  p.setinfo = dt == 'r' && (vz::trim_right(p.sname).size() > 0 || p.have_structure);
  std::size_t held = 2;  // dimensions of the data that the type record holds
  if (dt == 'c' || dt == 's') {
    p.type = "1C";
    p.dims = {dd.empty() ? 1 : dd[0], data->in_data.c_len};
    held = 1;
  } else if (dt == 'i') {
    p.type = "2I";
    p.dims = {d7[0], d7[1]};
  } else if (dt == 'r' && (dd.size() > 2 || p.setinfo)) {
    p.type = p.setinfo ? "RE" : "RL";
    if (data->issparse) p.storage = "SPSE";
    p.dims = d7;
    held = 7;
  } else {
    p.type = "2R";
    p.dims = {d7[0], d7[1]};
  }
  const char m = data->in_data.thisdata;
  if (p.type == "1C" && m != 'c' && m != 's') return bad_combination("write_data_v1", "1C", m);
  if (p.type == "2I" && m != 'i') return bad_combination("write_data_v1", "2I", m);
  if (p.type != "1C" && p.type != "2I" && m != 'i' && m != 'r' && m != 'd')
    return bad_combination("write_data_v1", "r", m);
  for (std::size_t k = held; k < dd.size(); ++k) {
    if (dd[k] != 1) {
      termination::error_stop("write_header_to_file", "More dimensions than a version 1 header holds", prog);
      return false;
    }
  }
  std::int64_t nstrings = 1;
  for (const auto x : dd) nstrings *= x;
  if (p.type == "1C" && nstrings > 0 && (data->in_data.c_len < 1 || data->in_data.c_len > 29996)) {
    termination::error_stop("write_header_to_file", "E-String length of a 1C header outside 1 to 29996", prog);
    return false;
  }
  if (!walk_in_array(data)) return false;
  if (!p.setinfo) return true;
  const std::size_t nargs = p.structure.size() / 2;
  for (std::size_t k = 0; k < nargs; ++k) {
    const std::string& set = p.structure[2 * k];
    const std::string& sub = p.structure[2 * k + 1];
    p.sets += fixed(set, 12);
    header_info* sh = header_index_types::subheader(hx, sub);
    char st = ' ';
    std::int32_t elno = 0;
    if (role_is(sh, "ElementSet")) {
      st = 'k';
      bool seen = false;
      for (const auto& [ks, kn] : p.known) {
        if (!m_str::equals_str_char(m_str::str(ks), set)) continue;
        if (kn != sub) {
          header_info_types::header_info_release(sh);
          termination::error_stop("write_SE_records_v1", "%%WARNING same set name uses different links", prog);
          return false;
        }
        seen = true;
      }
      if (!seen) p.known.emplace_back(set, sub);
    } else if (role_is(sh, "IntegerSet")) {
      st = 'u';
    } else if (role_is(sh, "ElementInd")) {
      st = 'e';
      p.elnames.push_back(fixed(header_info_types::first_string(sh), 12));
      header_info* ad = nullptr;
      std::string adn;
      header_index_types::get_header_friend_by_role(hx, sh->friends_list, "ElAddress", ad, adn);
      if (ad != nullptr && ad->in_data.thisdata == 'i' && ad->in_data.i_dat.n > 0) elno = ad->in_data.i_dat(1);
      header_info_types::header_info_release(ad);
    }
    header_info_types::header_info_release(sh);
    p.stats += st;
    append_i4(p.nums, elno);
  }
  return true;
}

void write_v1(std::int32_t unit, header_index* hx, header_info* data, const v1_plan& p) {
  std::string rec = "    " + p.type + p.storage + p.lname;
  append_i4(rec, static_cast<std::int32_t>(p.dims.size()));
  for (auto x : p.dims) append_i4(rec, x);
  put_record(unit, rec, "write_meta_record_v1", 277);
  data->onfile_storage = p.storage;
  data->onfile_dtype = p.type;
  if (p.setinfo) {
    std::string se = "    ";
    append_i4(se, static_cast<std::int32_t>(p.known.size()));
    append_i4(se, p.have_structure ? 1 : 0);
    append_i4(se, static_cast<std::int32_t>(p.structure.size() / 2));
    se += p.sname;
    append_i4(se, p.have_structure ? 1 : 0);
    se += p.sets + p.stats + p.nums;
    append_i4(se, static_cast<std::int32_t>(p.elnames.size()));
    for (const auto& e : p.elnames) se += e;
    put_record(unit, se, "write_SE_record_v1", 340);
    for (const auto& [ks, kn] : p.known) {
      header_info* es = header_index_types::subheader(hx, kn);
      putheaders_v1::write_strings_1c(unit, header_info_types::all_strings(es), 12);
      header_info_types::header_info_release(es);
    }
  }
  set_hinfo_data_onfile(unit, data);
  auto& d = data->in_data;
  const char m = d.thisdata;
  if (p.type == "1C") {
    if (m == 'c') return putheaders_v1::write_header_1c(unit, data);
    return putheaders_v1::write_header_1c_s(unit, data, d.c_len);
  }
  if (p.type == "2I") return putheaders_v1::write_header_2i(unit, data, hx->max_rec_len);
  if (p.type == "2R") return putheaders_v1::write_header_2r(unit, data, hx->max_rec_len);
  if (m == 'i') return har_data_write_i_r::write_header_i_r_v1(unit, cv(d.i_dat), d.index, d.nnon_zero, data->issparse);
  if (m == 'r') return har_data_write_r_r::write_header_r_r_v1(unit, cv(d.r_dat), d.index, d.nnon_zero, data->issparse);
  har_data_write_d_r::write_header_d_r_v1(unit, cv(d.d_dat), d.index, d.nnon_zero, data->issparse);
}

// Whether a data block writer takes data of file type f from memory type m; stops otherwise.
bool v3_pair_known(char f, char m) {
  constexpr const char* routine = "write_subheader_data_v3";
  switch (f) {
    case 'v': return true;
    case 'c':
      if (m == 'c' || m == 's') return true;
      break;
    case 'd':
    case 'r':
      if (m == 'i' || m == 'r' || m == 'd') return true;
      break;
    case 'i':
      if (m == 'i') return true;
      break;
    default:
      termination::error_stop(routine, "Bad combination '" + std::string(1, f) + "\" \"" + std::string(1, m) + "'",
                              prog);
      return false;
  }
  return bad_combination(routine, std::string_view(&f, 1), m);
}

// Every subheader of a version-3 header can be written; false after the stop otherwise.
bool check_v3(header_index* hx) {
  for (const auto& key : vz::ha::dict_keys(hx->hinfo_dict)) {
    header_info* h = header_index_types::subheader(hx, key.view());
    const auto& d = h->in_data;
    bool ok = v3_pair_known(h->data_type, d.thisdata);
    if (ok && h->data_type != 'v') ok = walk_in_array(h);
    if (ok && h->data_type == 'c' && d.thisdata == 's')
      ok = vz::ha::strings_fit(cv(d.str_dat), d.index, h->issparse, d.c_len);
    header_info_types::header_info_release(h);
    if (!ok) return false;
  }
  return true;
}

// Writes the data block of a subheader whose types check_v3 accepted.
void write_subheader_data_v3(std::int32_t unit, header_info* h) {
  auto& d = h->in_data;
  const char m = d.thisdata;
  const bool sp = h->issparse;
  switch (h->data_type) {
    case 'c':
      if (m == 'c') return har_data_write_c_c::write_header_c_c(unit, cv(d.c_dat), d.index, d.nnon_zero, sp);
      return har_data_write_s_c::write_header_s_c(unit, cv(d.str_dat), d.index, d.nnon_zero, sp, d.c_len);
    case 'd':
      if (m == 'i') return har_data_write_i_d::write_header_i_d(unit, cv(d.i_dat), d.index, d.nnon_zero, sp);
      if (m == 'r') return har_data_write_r_d::write_header_r_d(unit, cv(d.r_dat), d.index, d.nnon_zero, sp);
      return har_data_write_d_d::write_header_d_d(unit, cv(d.d_dat), d.index, d.nnon_zero, sp);
    case 'i': return har_data_write_i_i::write_header_i_i(unit, cv(d.i_dat), d.index, d.nnon_zero, sp);
    case 'r':
      if (m == 'i') return har_data_write_i_r::write_header_i_r(unit, cv(d.i_dat), d.index, d.nnon_zero, sp);
      if (m == 'r') return har_data_write_r_r::write_header_r_r(unit, cv(d.r_dat), d.index, d.nnon_zero, sp);
      return har_data_write_d_r::write_header_d_r(unit, cv(d.d_dat), d.index, d.nnon_zero, sp);
    default: return;
  }
}

void write_v3(std::int32_t unit, header_index* hx) {
  std::string tr = "    V4Ver4" + fixed("This record only distinguishes V1 and V3 headers", 70);
  append_i4(tr, 0);
  put_record(unit, tr, "write_header_v3", 133);
  for (const auto& key : vz::ha::dict_keys(hx->hinfo_dict)) {
    header_info* h = header_index_types::subheader(hx, key.view());
    std::int64_t pos = 0;
    vz::io::get_pos(unit, pos);
    h->pos = pos;
    put_record(unit, "    " + fixed(key.view(), 4), "write_header_v3", 140);
    const auto dims = data_dims(h);
    std::string info(8, ' ');
    info += h->data_type;
    info += h->transfer_type;
    info += h->issparse ? "SPSE" : "FULL";
    info += fixed(h->role, 10);
    if (h->data_type == 'c') {
      append_i4(info, static_cast<std::int32_t>(dims.size()) + 1);
      append_i4(info, h->in_data.c_len);
    } else {
      append_i4(info, static_cast<std::int32_t>(dims.size()));
    }
    for (auto x : dims) append_i4(info, x);
    put_record(unit, info, "write_subheader_v3", h->data_type == 'c' ? 173 : 178);
    std::string fr(8, ' ');
    append_i4(fr, static_cast<std::int32_t>(h->friends_list.size()));
    for (const auto& f : h->friends_list) fr += fixed(f, 4);
    put_record(unit, fr, "write_subheader_v3", 190);
    set_hinfo_data_onfile(unit, h);
    write_subheader_data_v3(unit, h);
    header_info_types::header_info_release(h);
  }
  put_record(unit, "    END ", "write_header_v3", 145);
}

}  // namespace

void set_hinfo_data_onfile(std::int32_t unitnr, header_info* hdata) {
  std::int64_t pos = 0;
  vz::io::get_pos(unitnr, pos);
  hdata->data_pos = pos;
  auto& d = hdata->in_data;
  hdata->onfile_clen = d.c_len;
  if (d.index == nullptr) return;
  std::vector<std::int32_t> dims;
  for (std::int32_t k = d.thisdata == 'c' ? 2 : 1; k <= d.index->ndim; ++k)
    dims.push_back(static_cast<std::int32_t>(d.index->level(k).dim_size));
  hdata->onfile_dim = dims;
  hdata->has_onfile_dim = true;
}

void write_header_to_file(std::int32_t unitnr, std::string_view header, std::optional<std::int32_t> forced) {
  header_index* hx = nullptr;
  har_files::get_header_index(unitnr, header, hx, false);
  if (hx == nullptr) return;
  if (forced) hx->headerversion = *forced;
  const std::string name4 = fixed(hx->header_name, 4);
  read_write_error_handler::set_error_info(unitnr, name4);
  header_info* data = header_index_types::subheader(hx, "DATA");
  if (data != nullptr && data->in_data.thisdata == 'i') {
    const auto n = data->in_data.data_dim.size();
    if (n >= 3 && n <= 7) {
      hx->headerversion = 1;
      data->data_type = 'r';
    }
  }
  // Whatever refuses the header does so before its first record: the file never holds a part of
  // a header.
  v1_plan plan;
  bool ok = false;
  if (hx->headerversion == 1 && data != nullptr) {
    ok = plan_v1(hx, data, plan);
  } else if (hx->headerversion == 3) {
    ok = check_v3(hx);
  } else {
    termination::error_stop("write_header_to_file", "Bad Header version", prog);
  }
  if (ok) {
    const std::int64_t start = vz::ha::unit_file_size(unitnr) + 1;
    vz::io::set_pos(unitnr, start);
    hx->pos = start;
    {
      auto io = vz::ha::write_stream(unitnr, "write_header_to_file");
      if (io.get() != nullptr) {
        vz::ha::record_buffer rec;
        std::memcpy(rec.payload(4), name4.data(), 4);
        rec.write(*io.get(), 4, "write_header_to_file", 0, unitnr);
      }
    }
    if (hx->headerversion == 1) {
      write_v1(unitnr, hx, data, plan);
    } else {
      write_v3(unitnr, hx);
    }
    // Real values that are not finite numbers are written as they are, and counted.
    if (data != nullptr) {
      auto& d = data->in_data;
      std::int64_t bad = 0;
      if (d.nnon_finite >= 0 && (d.thisdata == 'r' || d.thisdata == 'd')) {
        bad = d.nnon_finite;  // counted with the nonzero values when the data were set
      } else {
        if (d.thisdata == 'r') bad = vz::ha::count_nonfinite<'r'>(cv(d.r_dat), d.index);
        if (d.thisdata == 'd') bad = vz::ha::count_nonfinite<'d'>(cv(d.d_dat), d.index);
      }
      if (bad > 0) {
        vz::io::inquiry file;
        vz::io::inquire_unit(unitnr, file);
        vz::nonfinite_writes::note(file.name, vz::trim_right(name4), bad);
      }
    }
  } else if (har_files::header_dict_t* d = har_files::unit_headers(unitnr); d != nullptr) {
    // A refused header leaves no entry that the file does not hold.
    vz::ha::dict_del(d, vz::trim_right(header));
  }
  // The caller's array may go away once the header is written: keep only the description.
  for (const auto& key : vz::ha::dict_keys(hx->hinfo_dict)) {
    header_info* h = header_index_types::subheader(hx, key.view());
    if (!h->in_data.should_release && h->in_data.thisdata != ' ') data_container_types::data_container_destroy(h->in_data);
    header_info_types::header_info_release(h);
  }
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(hx);
}

}  // namespace har_data_write
