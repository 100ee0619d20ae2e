#include "headerarray/read_header_methods.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/run_cause.hpp"
#include "core/stop_signals.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_record.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/putheaders_v1.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace har_data_read {

using header_info_types::header_info;
using vz::ha::hview;

namespace {

std::string type_name(char c) {
  std::string s;
  switch (c) {
    case 'c': s = "Character"; break;
    case 'd': s = "8byte Real"; break;
    case 'i': s = "4byte Integer"; break;
    case 'l': s = "Logical"; break;
    case 'q': s = "8byte Integer"; break;
    case 'r': s = "4byte Real"; break;
    case 's': s = "String"; break;
    default:
      termination::error_stop("ichar_to_data_str", "Unknwon data type" + std::string(1, c),
                              termination::user_err_id);
      return "";
  }
  s.resize(16, ' ');
  return s;
}

void mismatch(std::string_view routine, char on_file, char memory, std::int32_t unitnr, std::string header) {
  const std::string f = type_name(on_file);
  const std::string m = type_name(memory);
  const std::string file = har_files::unit_file_name(unitnr);
  vz::run_cause::about_file(file);
  if (vz::trim_right(header).empty()) header = har_files::last_header(unitnr);
  std::string where;
  if (!vz::trim_right(header).empty()) where += "header '" + std::string(vz::trim_right(header)) + "'";
  if (!file.empty()) where += (where.empty() ? "file '" : " of file '") + file + "'";
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out_1('t', 0, " %% Can not read " + std::string(vz::trim_right(f)) + " into array of type " +
                                     std::string(vz::trim_right(m)) + (where.empty() ? "" : ": " + where) + ".\\\\n");
  termination::error_stop(routine, "incompatible data types on file and demanded by user", termination::user_err_id);
}

char v1_letter(const std::string& dtype) {
  if (dtype == "1C") return 'c';
  if (dtype == "2I") return 'i';
  if (dtype == "2R" || dtype == "RE" || dtype == "RL") return 'r';
  termination::error_stop("print_appropriate_error", "Unknwon data type" + dtype, termination::user_err_id);
  return '?';
}

}  // namespace

void read_data_v1(std::int32_t unitnr, header_info* hinfo, std::int64_t max_rec_len, std::string_view header) {
  auto& d = hinfo->in_data;
  const std::string& t = hinfo->onfile_dtype;
  const char m = d.thisdata;
  std::int64_t mrl = max_rec_len;
  if (t == "1C") {
    if (m == 'c') return putheaders_v1::read_header_1c(unitnr, d.c_dat, d.index, mrl);
    if (m == 's') return putheaders_v1::read_header_1c_s(unitnr, d.str_dat, d.index, hinfo->onfile_clen, mrl);
  } else if (t == "2I") {
    if (m == 'i') return putheaders_v1::read_header_2i(unitnr, d.i_dat, d.index, mrl);
  } else if (t == "2R") {
    if (m == 'r') return putheaders_v1::read_header_2r(unitnr, d.r_dat, d.index, mrl);
    if (m == 'd') return putheaders_v1::read_header_2r_d(unitnr, d.d_dat, d.index, mrl);
  } else if (t == "RE" || t == "RL") {
    if (m == 'i') return har_data_write_r_i::read_header_r_i_v1(unitnr, d.i_dat, d.index, hinfo->issparse);
    if (m == 'r') return har_data_write_r_r::read_header_r_r_v1(unitnr, d.r_dat, d.index, hinfo->issparse);
    if (m == 'd') return har_data_write_r_d::read_header_r_d_v1(unitnr, d.d_dat, d.index, hinfo->issparse);
  } else {
    return;
  }
  mismatch("read_data_v1", v1_letter(t), m, unitnr, std::string(header));
}

void read_data_v3(std::int32_t unitnr, header_info* hinfo, std::string_view header) {
  auto& d = hinfo->in_data;
  const char f = hinfo->data_type;
  const char m = d.thisdata;
  const bool sp = hinfo->issparse;
  switch (f) {
    case 'v': return;
    case 'c':
      if (m == 'c') return har_data_write_c_c::read_header_c_c(unitnr, d.c_dat, d.index, sp, hinfo->onfile_clen);
      if (m == 's') return har_data_write_s_c::read_header_c_s(unitnr, d.str_dat, d.index, sp, hinfo->onfile_clen);
      break;
    case 'd':
      if (m == 'i') return har_data_write_d_i::read_header_d_i(unitnr, d.i_dat, d.index, sp);
      if (m == 'r') return har_data_write_d_r::read_header_d_r(unitnr, d.r_dat, d.index, sp);
      if (m == 'd') return har_data_write_d_d::read_header_d_d(unitnr, d.d_dat, d.index, sp);
      break;
    case 'i':
      if (m == 'i') return har_data_write_i_i::read_header_i_i(unitnr, d.i_dat, d.index, sp);
      if (m == 'r') return har_data_write_i_r::read_header_i_r(unitnr, d.r_dat, d.index, sp);
      if (m == 'd') return har_data_write_i_d::read_header_i_d(unitnr, d.d_dat, d.index, sp);
      break;
    case 'r':
      if (m == 'i') return har_data_write_r_i::read_header_r_i(unitnr, d.i_dat, d.index, sp);
      if (m == 'r') return har_data_write_r_r::read_header_r_r(unitnr, d.r_dat, d.index, sp);
      if (m == 'd') return har_data_write_r_d::read_header_r_d(unitnr, d.d_dat, d.index, sp);
      break;
    default: break;
  }
  mismatch("read_data_v3", f, m, unitnr, std::string(header));
}

bool skip_data_block_v3(std::int32_t unitnr) {
  vz::ha::seek_scope sc(unitnr, 0);
  return vz::ha::skip_block_v3(sc.get(), "skip_data_block_v3", unitnr);
}

}  // namespace har_data_read

namespace read_header_methods {

using header_index_types::header_index;
using header_info_types::header_info;
using vz::ha::get_le;
namespace rweh = read_write_error_handler;

namespace {

constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;

// Reads a 4-byte length field; false (after the report) when the read failed.
bool read_len(vz::ha::seek_stream& s, std::int32_t& n, std::string_view caller, std::int32_t unit) {
  unsigned char b[4];
  const int ios = s.read(b, 4);
  if (ios != 0) {
    rweh::check_read(caller, 0, ios, 0, 0, "", unit);
    return false;
  }
  n = get_le<std::int32_t>(b);
  return true;
}

// Where the records of a header end, for the walk to the next header: a version-3 header ends with
// its END record, read before the walk; a version-1 header with the data record whose count of
// records still to come is 1 (in a sparse RE or RL block, after the block's head record, which
// carries no count).
enum class header_end { read, counted, counted_after_head };

// Every record but a header's name record is longer than one.
constexpr std::int32_t shortest_data_record = 8;

// Skips the records from the current position to the next name record (left positioned at it) or
// the end of the file. What follows the end of the header must be the next header's name record
// or the end of the file: other bytes there belong to no header (the file is damaged, as a file
// followed by zero bytes is). A stop signal is seen at every record, however long the walk.
bool skip_to_next(vz::ha::seek_stream& s, header_index* h, bool& at_end, std::int32_t unit, header_end end) {
  bool ended = end == header_end::read;
  bool head = end == header_end::counted_after_head;
  auto damaged = [&] {
    rweh::report_damaged_file("parse_next_header", 0, rweh::msg_not_a_header,
                              "File '" + std::string(vz::trim_right(s.name())) +
                                  "' is damaged: it holds bytes after the end of header '" + h->header_name +
                                  "' that are not a header",
                              unit);
    return false;
  };
  for (;;) {
    if (vz::stop_signals::pending != 0) [[unlikely]]
      vz::stop_signals::act();
    const std::int64_t q = s.position();
    if (s.remaining() <= 0) {
      at_end = true;
      return true;
    }
    // After the end of the header, bytes too few for a whole record (a record has its two length
    // fields) are no header either.
    if (ended && s.remaining() < 8) return damaged();
    std::int32_t n = 0;
    if (!read_len(s, n, "parse_next_header", unit)) return false;
    h->max_rec_len = std::max<std::int64_t>(h->max_rec_len, n);
    if (ended && (n < 0 || static_cast<std::int64_t>(n) + 4 > s.remaining())) return damaged();
    if (n < 0 || static_cast<std::int64_t>(n) + 4 > s.remaining()) {
      rweh::check_read("parse_next_header", 0, -1, n, n, "", unit);
      return false;
    }
    // A data record begins with blanks and its count of records still to come.
    std::int32_t nrec = 0;
    if (n >= shortest_data_record && !ended && !head) {
      unsigned char b[8];
      if (s.read(b, 8) != 0) {
        rweh::check_read("parse_next_header", 0, -1, n, n, "", unit);
        return false;
      }
      nrec = get_le<std::int32_t>(b + 4);
    }
    s.seek(q + 4 + n);
    std::int32_t n1 = 0;
    if (!read_len(s, n1, "parse_next_header", unit)) return false;
    if (n1 != n) {
      rweh::check_read("parse_next_header", 0, 0, n, n1, "", unit);
      return false;
    }
    if (n == 4) {
      s.seek(q);
      at_end = false;
      return true;
    }
    if (ended || n < shortest_data_record) return damaged();
    if (head) {
      head = false;
    } else if (nrec == 1) {
      ended = true;
    }
  }
}

// Reads one element-name list of `count` 12-character names (1C records).
bool read_name_list(vz::ha::seek_stream& s, std::int32_t count, std::vector<std::string>& out,
                    header_index* h, std::int32_t unit) {
  constexpr const char* routine = "read_header_1C_S";
  vz::ha::record_buffer rec;
  std::int64_t got = 0;
  std::int32_t nrec = 0;
  do {
    if (!rec.read(s, 4, routine, 0, unit)) return false;
    const unsigned char* p = rec.in();
    if (rec.length() < 16) {
      rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unit);
      return false;
    }
    const std::int32_t nr = get_le<std::int32_t>(p + 4);
    const std::int64_t c = get_le<std::int32_t>(p + 12);
    if (c < 0 || rec.length() != 16 + 12 * c || (nrec != 0 && nr != nrec - 1) || got + c > count) {
      rweh::report_bad_record(routine, 0, got + c > count ? rweh::msg_value_count : rweh::msg_record_count, unit);
      return false;
    }
    nrec = nr;
    h->max_rec_len = std::max<std::int64_t>(h->max_rec_len, rec.length());
    for (std::int64_t k = 0; k < c; ++k) out.emplace_back(reinterpret_cast<const char*>(p + 16 + 12 * k), 12);
    got += c;
  } while (nrec > 1);
  if (got != count || nrec != 1) {
    rweh::report_bad_record(routine, 0, rweh::msg_value_count, unit);
    return false;
  }
  return true;
}

bool parse_set_el_v1(vz::ha::seek_stream& s, std::int32_t unit, header_index* h, header_info* data,
                     const std::vector<std::int32_t>& dims7, std::vector<std::int32_t>& ondim) {
  constexpr const char* routine = "parse_set_el_v1";
  vz::ha::record_buffer rec;
  if (!rec.read(s, 4, routine, 0, unit)) return false;
  const unsigned char* p = rec.in();
  const std::int32_t len = rec.length();
  if (len < 36) {
    rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unit);
    return false;
  }
  const std::int32_t nunique = get_le<std::int32_t>(p + 4);
  const bool know_dim = get_le<std::int32_t>(p + 8) != 0;
  const std::int32_t ndim = get_le<std::int32_t>(p + 12);
  const std::string sym(reinterpret_cast<const char*>(p + 16), 12);
  const bool know_sets = get_le<std::int32_t>(p + 28) != 0;
  if (ndim < 0 || ndim > 7 || len < 36 + 17 * ndim) {
    rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unit);
    return false;
  }
  const std::int32_t nel = get_le<std::int32_t>(p + 32 + 17 * ndim);
  if (nel < 0 || nel > ndim || len != 36 + 17 * ndim + 12 * nel) {
    rweh::report_bad_record(routine, 0, rweh::msg_length_mismatch, unit);
    return false;
  }
  std::string sub;
  create_header_methods::set_header_sname_via_hindex(h, sym, sub);
  data->friends_list.push_back(sub);
  std::vector<std::string> setnames;
  std::vector<std::string> status;
  std::vector<std::int32_t> elnums;
  std::vector<std::string> elnames;
  for (std::int32_t i = 0; i < ndim; ++i) {
    setnames.emplace_back(reinterpret_cast<const char*>(p + 32 + 12 * i), 12);
    status.emplace_back(1, static_cast<char>(p[32 + 12 * ndim + i]));
    elnums.push_back(get_le<std::int32_t>(p + 32 + 13 * ndim + 4 * i));
  }
  for (std::int32_t i = 0; i < nel; ++i) elnames.emplace_back(reinterpret_cast<const char*>(p + 36 + 17 * ndim + 12 * i), 12);
  if (know_dim) ondim.assign(dims7.begin(), dims7.begin() + ndim);
  if (!know_sets) return true;
  std::vector<std::string> slots;
  std::vector<std::int32_t> addr(static_cast<std::size_t>(ndim), 0);
  std::vector<std::int32_t> adims(static_cast<std::size_t>(ndim), 0);
  std::int32_t nread = 0;
  std::size_t next_el = 0;
  for (std::int32_t i = 0; i < ndim; ++i) {
    const auto si = static_cast<std::size_t>(i);
    adims[si] = dims7[si];
    const char st = status[si][0];
    if (st == 'e') {
      if (next_el >= elnames.size()) {
        rweh::report_bad_record(routine, 0, rweh::msg_value_count, unit);
        return false;
      }
      slots.push_back(elnames[next_el++]);
      addr[si] = static_cast<std::int32_t>(slots.size());
    } else if (st == 'k' || st == 'u') {
      std::int32_t j = -1;
      for (std::int32_t jj = 0; jj < i; ++jj)
        if (status[static_cast<std::size_t>(jj)][0] != 'e' &&
            m_str::equals_str_char(m_str::str(vz::trim_right(setnames[static_cast<std::size_t>(jj)])), vz::trim_right(setnames[si]))) {
          j = jj;
          break;
        }
      if (j >= 0) {
        const auto sj = static_cast<std::size_t>(j);
        if (dims7[sj] != dims7[si]) {
          rweh::report_bad_record(routine, 0, "Two sets with different different number of elements", unit);
          return false;
        }
        if (status[sj] != status[si]) {
          vz_output::vz_to_out_1('t', 0, " Set '" + std::string(vz::trim_right(setnames[si])) +
                                             "' on File was defined multiple times but elements status is inconsistent");
          vz_output::vz_to_out_1('t', 0, " Program will continue but you might want to investigate Header '" +
                                             h->header_name + "'.");
        }
        if (st == 'k') addr[si] = addr[sj];
      } else if (st == 'k') {
        addr[si] = static_cast<std::int32_t>(slots.size()) + 1;
        if (!read_name_list(s, dims7[si], slots, h, unit)) return false;
        ++nread;
      }
    } else {
      termination::error_stop(routine, "Bad ArgStatus", user);
      return false;
    }
  }
  std::string elements;
  for (const auto& e : slots) elements += e;
  std::string structure;
  create_header_methods::set_header_setel_info_via_hindex(h, setnames, status, elements, 12, addr, adims, elnums,
                                                          structure);
  if (!structure.empty()) data->friends_list.push_back(structure);
  if (nread != nunique) {
    rweh::report_bad_record(routine, 0, "nunique /= nread", unit);
    return false;
  }
  return true;
}

}  // namespace

bool check_size_on_file(std::int32_t unitnr, const header_info* h, std::string_view caller) {
  constexpr std::int64_t most = std::int64_t{1} << 62;
  const char t = h->data_type;
  if (t == 'c' && h->onfile_clen < 0) {
    rweh::report_bad_record(caller, 0, rweh::msg_bad_dimension, unitnr);
    return false;
  }
  std::int64_t n = 1;
  bool ok = true;
  for (const auto x : h->onfile_dim) {
    if (x < 0) {
      rweh::report_bad_record(caller, 0, rweh::msg_bad_dimension, unitnr);
      return false;
    }
    if (x == 0) {
      n = 0;
      break;
    }
    if (n > most / x) ok = false;
    if (ok) n *= x;
  }
  if (!ok) rweh::report_bad_record(caller, 0, rweh::msg_beyond_file, unitnr);
  return ok;
}

std::vector<std::string> create_har_file_index(std::int32_t unitnr) {
  std::vector<std::string> names;
  vz::ha::seek_scope sc(unitnr, 0);
  har_files::ensure_har_file_index(unitnr);
  bool at_end = sc.get().remaining() <= 0;
  while (!at_end) {
    header_index* h = new header_index();
    // Given back also when a damaged header stops the parse (a stop that returns to a caller).
    const header_index_types::held_index holder{h};
    const bool ok = parse_next_header(unitnr, h, at_end);
    if (ok) {
      names.push_back(h->header_name);
      har_files::add_header_to_har_file(unitnr, h);
    }
    if (!ok) break;
  }
  return names;
}

bool parse_next_header(std::int32_t unitnr, header_index* hindex, bool& at_end) {
  rweh::set_error_info(unitnr, "To be identified");
  if (hindex == nullptr) {
    termination::error_stop("parse_next_header", "Problem hinfo not associated", prog);
    return false;
  }
  vz::io::inquiry q;
  vz::io::inquire_unit(unitnr, q);
  if (q.access != "STREAM") {
    termination::error_stop("parse_next_header", "Problem access /= STREAM", prog);
    return false;
  }
  vz::ha::seek_scope sc(unitnr, 0);
  auto& s = sc.get();
  const std::int64_t ipos = s.position();
  std::int32_t n = 0;
  if (!read_len(s, n, "parse_next_header", unitnr)) return false;
  if (n != 4) {
    std::string name = q.name.substr(0, std::min<std::size_t>(q.name.size(), 120));
    termination::error_stop("parse_next_header",
                            "Not a header array file or corrupted file " + std::string(vz::trim_right(name)), user);
    return false;
  }
  unsigned char nb[8];
  const int ios = s.read(nb, 8);
  const std::string name(reinterpret_cast<const char*>(nb), 4);
  rweh::set_error_info(unitnr, name);
  const std::int32_t n1 = ios == 0 ? get_le<std::int32_t>(nb + 4) : n;
  if (ios != 0 || n1 != n) {
    rweh::check_read("parse_next_header", 0, ios, n, n1, "", unitnr);
    return false;
  }
  hindex->pos = ipos;
  hindex->header_name = std::string(vz::trim_right(name));
  vz::ha::record_buffer rec;
  if (!rec.read(s, 4, "parse_main_header", 0, unitnr)) return false;
  const unsigned char* p = rec.in();
  const std::int32_t tlen = rec.length();
  const std::int32_t num_dim = tlen >= 84 ? get_le<std::int32_t>(p + 80) : -1;
  if (num_dim < 0 || tlen != 84 + std::int64_t{4} * num_dim) {
    rweh::report_bad_record("parse_main_header", 0, rweh::msg_length_mismatch, unitnr);
    return false;
  }
  const std::string dtype(reinterpret_cast<const char*>(p + 4), 2);
  const std::string store(reinterpret_cast<const char*>(p + 6), 4);
  const std::string label(reinterpret_cast<const char*>(p + 10), 70);
  std::vector<std::int32_t> dims(static_cast<std::size_t>(num_dim));
  for (std::int32_t k = 0; k < num_dim; ++k) dims[static_cast<std::size_t>(k)] = get_le<std::int32_t>(p + 84 + 4 * k);

  if (dtype == "V3" || dtype == "V4") {
    hindex->headerversion = 3;
    if (!parse_header_v3(unitnr, hindex)) return false;
    return skip_to_next(s, hindex, at_end, unitnr, header_end::read);
  }
  if (dtype == "03" || dtype == "DE" || dtype == "DL") {
    rweh::report_bad_record("parse_main_header", 0, "Found previous attempted version " + dtype, unitnr);
    return false;
  }
  if (dtype[0] == 'V' && dtype[1] >= '0' && dtype[1] <= '9') {
    vz_output::vz_to_out_1('t', 0,
                           "A more recent version of this program is required to read files containing version " +
                               std::string(1, dtype[1]) + " Headers.");
    termination::error_stop("parse_main_header", "This program is too old to deal with files header Type " + dtype,
                            user);
    return false;
  }
  if (dtype != "1C" && dtype != "2I" && dtype != "2R" && dtype != "RE" && dtype != "RL") {
    termination::error_stop("parse_main_header", "Unknown Header Type " + dtype, user);
    return false;
  }
  hindex->headerversion = 1;
  const bool matrix = dtype == "1C" || dtype == "2I" || dtype == "2R";
  if (matrix && num_dim != 2) {
    termination::error_stop("check_consistentcy_v1", "Number of dimensions on Header /= 2", user);
    return false;
  }
  if (matrix && store != "FULL") {
    termination::error_stop("check_consistentcy_v1", "Storage Type /= FULL", user);
    return false;
  }
  if (!matrix && num_dim != 7) {
    termination::error_stop("check_consistentcy_v1", "Number of dimensions on Header /= 7", user);
    return false;
  }
  if (!matrix && store != "FULL" && store != "SPSE") {
    termination::error_stop("check_consistentcy_v1", "Storage Type Unknown", user);
    return false;
  }

  if (std::any_of(dims.begin(), dims.end(), [](std::int32_t x) { return x < 0; })) {
    rweh::report_bad_record("parse_main_header", 0, rweh::msg_bad_dimension, unitnr);
    return false;
  }
  std::string lsub;
  create_header_methods::set_header_lname_via_hindex(hindex, label, lsub);
  header_info* data = nullptr;
  header_info_types::header_info_init(data);
  const header_info_types::held_info held{data};
  data->friends_list.push_back(lsub);
  vz::ha::dict_set(hindex->hinfo_dict, "DATA", data);
  data->role = "DATA";
  std::vector<std::int32_t> ondim = dims;
  bool ok = true;
  if (dtype == "RE") ok = parse_set_el_v1(s, unitnr, hindex, data, dims, ondim);
  if (ok) {
    data->onfile_dtype = dtype;
    data->onfile_storage = store;
    data->issparse = store == "SPSE";
    if (dtype == "1C") {
      data->data_type = 'c';
      data->onfile_dim = {dims[0]};
      data->onfile_clen = dims[1];
    } else {
      data->data_type = dtype == "2I" ? 'i' : 'r';
      data->onfile_dim = ondim;
    }
    data->has_onfile_dim = true;
    data->data_pos = s.position();
    ok = check_size_on_file(unitnr, data, "parse_main_header");
  }
  if (!ok) return false;
  const bool sparse_block = !matrix && store == "SPSE";
  return skip_to_next(s, hindex, at_end, unitnr, sparse_block ? header_end::counted_after_head : header_end::counted);
}

bool parse_header_v3(std::int32_t unitnr, header_index* hindex) {
  vz::ha::seek_scope sc(unitnr, 0);
  auto& s = sc.get();
  vz::ha::record_buffer rec;
  for (;;) {
    const std::int64_t ipos = s.position();
    if (!rec.read(s, 4, "parse_header_v3", 0, unitnr)) return false;
    if (rec.length() != 8) {
      rweh::report_bad_record("parse_header_v3", 0, rweh::msg_length_mismatch, unitnr);
      return false;
    }
    const std::string sub(reinterpret_cast<const char*>(rec.in() + 4), 4);
    if (sub == "    ") {
      rweh::report_bad_record("parse_header_v3", 0, "Problem blanks when subhead expected", unitnr);
      return false;
    }
    if (sub == "END ") {
      // Every header holds its values: one that ends without them is damaged, and every later
      // question about its values would have nothing to answer from.
      header_info* d = header_index_types::subheader(hindex, "DATA");
      const bool has_data = d != nullptr;
      header_info_types::header_info_release(d);
      if (!has_data) rweh::report_bad_record("parse_header_v3", 0, "E-Header ends without its DATA subheader", unitnr);
      return has_data;
    }
    if (!create_header_methods::replicate_header_from_file(unitnr, hindex, sub, ipos)) return false;
    if (sub == "DATA") {
      header_info* d = header_index_types::subheader(hindex, "DATA");
      const bool has_data = d != nullptr && d->data_type != 'v';
      header_info_types::header_info_release(d);
      if (!has_data) continue;
      std::int64_t prev = 0;
      for (;;) {
        if (vz::stop_signals::pending != 0) [[unlikely]]
          vz::stop_signals::act();
        if (!rec.read(s, 8, "skip_data_block_v3", 0, unitnr)) return false;
        if (rec.length() < 16) {
          rweh::report_bad_record("skip_data_block_v3", 0, rweh::msg_length_mismatch, unitnr);
          return false;
        }
        const auto nrec = get_le<std::int64_t>(rec.in() + 8);
        hindex->max_rec_len = std::max<std::int64_t>(hindex->max_rec_len, rec.length());
        if ((prev != 0 && nrec != prev - 1) || nrec < 1) {
          rweh::report_bad_record("skip_data_block_v3", 0, "nrec problem", unitnr);
          return false;
        }
        prev = nrec;
        if (nrec == 1) break;
      }
    } else {
      create_header_methods::store_data_from_file(unitnr, hindex, sub);
    }
  }
}

void read_header_data(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader) {
  rweh::set_error_info(unitnr, header);
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, false);
  if (h == nullptr) return;
  header_info* hi = header_index_types::subheader(h, subheader ? vz::trim_right(*subheader) : "DATA");
  // The references are given back also when a damaged record stops the read (a stop that returns
  // to a caller, as in the tests, must not leave the file's index held).
  const header_index_types::held_index index_holder{h};
  const header_info_types::held_info info_holder{hi};
  if (hi == nullptr) {
    termination::error_stop("read_header_data", "Subheader does not exist", prog);
  } else if (hi->data_pos < 0) {
    termination::error_stop("read_header_data", "POS <0", prog);
  } else {
    vz::ha::seek_scope sc(unitnr, hi->data_pos);
    if (h->headerversion == 3) {
      har_data_read::read_data_v3(unitnr, hi);
    } else {
      har_data_read::read_data_v1(unitnr, hi, h->max_rec_len);
    }
  }
}

void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit) {
  constexpr const char* routine = "transfer_header";
  if (!har_files::file_has_header(inunit, header)) {
    termination::error_stop(routine, "Header Not on Infile upon transfer", user);
    return;
  }
  if (har_files::file_has_header(outunit, header)) {
    termination::error_stop(routine, "Header already on Outfile upon transfer", user);
    return;
  }
  header_index* h = nullptr;
  har_files::get_header_index(inunit, header, h, false);
  const std::int64_t outpos = vz::ha::unit_file_size(outunit) + 1;
  std::vector<unsigned char> buf(static_cast<std::size_t>(std::max<std::int64_t>(h->max_rec_len, 33000)) + 8);
  {
    vz::ha::seek_scope sc(inunit, h->pos);
    auto& s = sc.get();
    vz::io::set_pos(outunit, outpos);
    bool first = true;
    while (s.remaining() >= 4) {
      unsigned char lb[4];
      if (s.read(lb, 4) != 0) break;
      const auto n = get_le<std::int32_t>(lb);
      if (first && n != 4) {
        termination::error_stop(routine, "Not at Header ???", prog);
        header_index_types::header_index_release(h);
        return;
      }
      if (!first && n == 4) break;
      first = false;
      const std::size_t total = static_cast<std::size_t>(std::max(n, 0)) + 8;
      if (buf.size() < total) buf.resize(total);
      std::memcpy(buf.data(), lb, 4);
      const std::size_t rest = std::min<std::size_t>(total - 4, static_cast<std::size_t>(std::max<std::int64_t>(s.remaining(), 0)));
      if (rest > 0 && s.read(buf.data() + 4, rest) != 0) break;
      const std::int32_t ios = vz::io::write_bytes(outunit, buf.data(), rest + 4);
      rweh::check_write(routine, 0, ios, outunit);
      if (ios > 0) {
        header_index_types::header_index_release(h);
        return;
      }
    }
  }
  header_index_types::header_index_release(h);
  vz::io::set_pos(outunit, outpos);
  header_index* copy = new header_index();
  bool at_end = false;
  if (parse_next_header(outunit, copy, at_end)) har_files::add_header_to_har_file(outunit, copy);
  header_index_types::header_index_release(copy);
}

}  // namespace read_header_methods
