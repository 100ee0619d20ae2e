#include "headerarray/ha_calls.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "headerarray/create_header_methods.hpp"
#include "core/vzrun.hpp"
#include "headerarray/har_data_write.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_header_methods.hpp"
#include "headerarray/vz_header_interface.hpp"

namespace {

using data_args = data_container_types::data_args;
using vz::ha::hview;
constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;

std::string trimmed(std::string_view s) { return std::string(vz::trim_right(s)); }

char* first_char(const vz::text_array_ref& a) { return a.size() > 0 ? a(1).data() : nullptr; }
std::int32_t len_of(const vz::text_array_ref& a) { return static_cast<std::int32_t>(a.entry_length()); }
std::int32_t len_of(const vz::text_array& a) { return static_cast<std::int32_t>(a.entry_length()); }

bool echo_on() {
  vz::ftext<5> eha;
  vz::errmes_t e;
  vzeha(eha, e);
  return vz::trim_right(eha.view()) != "off";
}

bool is_marker(std::string_view header) {
  return header.size() >= 2 && (header[0] == 'X' || header[0] == 'x') && (header[1] == 'X' || header[1] == 'x');
}

std::string dims_text(const std::vector<std::int32_t>& d) {
  std::string s;
  for (std::size_t k = 0; k < d.size(); ++k) s += (k ? " x " : "") + std::to_string(d[k]);
  return s;
}

// The header is there; otherwise the message line and the stop.
bool header_present(std::int32_t unit, std::string_view header, std::string_view routine, char quote) {
  if (har_files::file_has_header(unit, header)) return true;
  har_files::say_header_missing(unit, header, quote);
  termination::error_stop(routine, "E-HEADER NOT FOUND", user);
  return false;
}

// The message lines and the stop of a header that does not fit the caller's array.
bool mismatch(std::string_view routine, const std::vector<std::int32_t>& room, const std::vector<std::int32_t>& ondims) {
  vz_output::vz_to_out_1('t', 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
  vz_output::vz_to_out_1('t', 0, "   Dimensions on file       : " + dims_text(ondims));
  vz_output::vz_to_out_1('t', 0, "   Dimensions of coefficient: " + dims_text(room) + "\\\\n");
  termination::error_stop(routine, "Mismatch between on file dimensions and coefficient dimensions", user);
  return false;
}

// The header's values must fit the caller's array: count(k) values from first(k) within extent(k).
bool fits(std::string_view routine, const std::vector<std::int32_t>& extent, const std::vector<std::int32_t>& first,
          const std::vector<std::int32_t>& count, const std::vector<std::int32_t>& ondims) {
  for (std::size_t k = 0; k < extent.size(); ++k) {
    if (count[k] > 0 && (first[k] < 1 || static_cast<std::int64_t>(first[k]) + count[k] - 1 > extent[k])) {
      std::vector<std::int32_t> room;
      for (std::size_t j = 0; j < extent.size(); ++j)
        room.push_back(static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{extent[j]} - first[j] + 1, 0)));
      return mismatch(routine, room, ondims);
    }
  }
  return true;
}

// The two counts of a matrix header: its first two dimensions, the others being 1.
bool matrix_counts(std::string_view routine, const std::vector<std::int32_t>& d, std::int32_t& n1, std::int32_t& n2) {
  n1 = d.size() > 0 ? d[0] : 1;
  n2 = d.size() > 1 ? d[1] : 1;
  for (std::size_t k = 2; k < d.size(); ++k)
    if (d[k] != 1) return mismatch(routine, {n1, n2}, d);
  return true;
}

// Reads the header into the target through an indexer over the given extents, starts and counts.
void read_through(std::int32_t unit, std::string_view header, data_args args, const std::vector<std::int32_t>& ext,
                  const std::vector<std::int32_t>& first, const std::vector<std::int32_t>& count) {
  indexing_types::indexer* ix = nullptr;
  indexing_types::indexer_init(ix, ext, first, count);
  const indexing_types::held_indexer holder{ix};
  args.index = ix;
  create_header_methods::register_header_data_obj(unit, header, std::nullopt, args);
  read_header_methods::read_header_data(unit, header);
}

template <class T>
void matrix_reader(std::string_view routine, bool real, std::int32_t unit, std::string_view header, T* array,
                   std::int32_t rdim, std::int32_t cdim, std::int32_t rowst, std::int32_t colst,
                   vz::text_field lname, std::int32_t* nr, std::int32_t* nc) {
  VZ_ROUTINE(routine);
  if (!header_present(unit, header, routine, '\'')) return;
  vz_header_interface::header_facts f;
  if (!vz_header_interface::get_header_info(unit, header, std::nullopt, f)) return;
  lname.assign(f.lname);
  std::int32_t n1 = 0;
  std::int32_t n2 = 0;
  if (!matrix_counts(routine, f.dims, n1, n2)) return;
  if (!fits(routine, {rdim, cdim}, {rowst, colst}, {n1, n2}, f.dims)) return;
  data_args a;
  const hview<T> v{array, static_cast<std::int64_t>(rdim) * cdim, 1};
  if constexpr (std::is_same_v<T, float>) a.rdat = v;
  else a.idat = v;
  read_through(unit, header, a, {rdim, cdim}, {rowst, colst}, {n1, n2});
  if (nr != nullptr) *nr = n1;
  if (nc != nullptr) *nc = n2;
  if (!is_marker(header) && echo_on())
    vz_output::vz_to_out_1('t', 0, std::string(real ? "  (Real" : "  (Integer") + " matrix with " +
                                       std::to_string(n1) + " rows and " + std::to_string(n2) +
                                       " columns read. Header '" + trimmed(header) + "')");
}

void char_reader(std::string_view routine, std::int32_t unit, std::string_view header, char* array, std::int32_t len,
                 std::int32_t dimarr, std::int32_t arrst, vz::text_field lname, std::int32_t& nstr,
                 std::int32_t& clen, bool echo, std::int32_t spchl) {
  VZ_ROUTINE(routine);
  nstr = 0;
  clen = 0;
  if (!header_present(unit, header, "GETCVC", '\'')) return;
  vz_header_interface::header_facts f;
  if (!vz_header_interface::get_header_info(unit, header, std::nullopt, f)) return;
  lname.assign(f.lname);
  std::int64_t n = 1;  // (the index holds no dimension below 0, nor a product past 2^62)
  for (auto x : f.dims) n *= x;
  nstr = static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
  clen = f.c_len;
  if (!fits(routine, {len, dimarr}, {1, arrst}, {clen, nstr}, f.dims)) return;
  data_args a;
  a.cdat = hview<char>{array, static_cast<std::int64_t>(len) * dimarr, 1};
  read_through(unit, header, a, {len, dimarr}, {1, arrst}, {clen, nstr});
  if (echo && !is_marker(header) && echo_on())
    vz_output::vz_to_out_1('t', 0, "  (" + std::to_string(nstr) + " character strings, each of length " +
                                       std::to_string(spchl) + " read. Header \"" + trimmed(header) + "\")");
}

template <class T>
void matrix_writer(char dtype, std::int32_t unit, std::string_view header, const T* arr, std::int32_t rdim,
                   std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
                   std::string_view lname) {
  indexing_types::indexer* ix = nullptr;
  const std::vector<std::int32_t> ext{rdim, cdim};
  const std::vector<std::int32_t> first{rowst, colst};
  const std::vector<std::int32_t> count{nrow, ncol};
  indexing_types::indexer_init(ix, ext, first, count);
  data_args a;
  const hview<T> v{const_cast<T*>(arr), static_cast<std::int64_t>(rdim) * cdim, 1};
  if constexpr (std::is_same_v<T, float>) a.rdat = v;
  else a.idat = v;
  a.index = ix;
  create_header_methods::set_header_data_obj(unit, header, dtype, "DATA", a);
  std::string sub;
  create_header_methods::set_header_lname_via_hname(unit, header, lname, sub);
  create_header_methods::add_header_friend(unit, header, "DATA", sub);
  indexing_types::indexer_release(ix);
  har_data_write::write_header_to_file(unit, header);
  if (!is_marker(header) && echo_on()) {
    const std::string n = trimmed(header);
    vz_output::vz_to_out_1('t', 0, std::string(dtype == 'r' ? "  Real" : "  Integer") + " matrix with " +
                                       std::to_string(nrow) + " rows and " + std::to_string(ncol) +
                                       " columns written. Header " + (dtype == 'r' ? "'" + n + "'" : "\"" + n + "\""));
  }
}

}  // namespace

void getcvc(std::int32_t unit, std::string_view header, vz::text_array_ref array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t, std::int32_t spchl, vz::text_field lname, vz::errmes_t&) {
  std::int32_t n = 0;
  std::int32_t c = 0;
  char_reader("GETCVC", unit, header, first_char(array), len_of(array), std::min<std::int64_t>(dimarr, array.size()), arrst,
              lname, n, c, true, spchl);
}

void getcvn(std::int32_t unit, std::string_view header, vz::text_array_ref array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, vz::text_field lname, vz::errmes_t&) {
  char_reader("GETCVN", unit, header, first_char(array), len_of(array), std::min<std::int64_t>(dimarr, array.size()), arrst,
              lname, nsread, chl, false, 0);
}

void getisc(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t, std::int32_t, vz::text_field lname, vz::errmes_t&) {
  matrix_reader<std::int32_t>("GETISC", false, unit, header, array, rdim, cdim, rowst, colst, lname, nullptr, nullptr);
}

void getimc(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, vz::text_field lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("GETIMC");
  getisc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getivn(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, vz::text_field lname, vz::errmes_t&) {
  matrix_reader<std::int32_t>("GETIVN", false, unit, header, array, dimarr, 1, arrst, 1, lname, &nrread, &ncread);
}

void getrsc(std::int32_t unit, std::string_view header, float* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t, std::int32_t, vz::text_field lname, vz::errmes_t&) {
  matrix_reader<float>("GETRSC", true, unit, header, array, rdim, cdim, rowst, colst, lname, nullptr, nullptr);
}

void getrmc(std::int32_t unit, std::string_view header, float* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, vz::text_field lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("GETRMC");
  getrsc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getrvn(std::int32_t unit, std::string_view header, float* array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, vz::text_field lname, vz::errmes_t&) {
  matrix_reader<float>("GETRVN", true, unit, header, array, dimarr, 1, arrst, 1, lname, &nrread, &ncread);
}

void get1vria(bool usesinglearray, std::int32_t sizesinglearray, const float* singlearray, bool usedoublearray,
              std::int32_t sizedoublearray, const double* doublearray, bool useintarray, std::int32_t sizeintarray,
              const std::int32_t* intarray, std::int32_t sizearrays, const std::int32_t* dimarray,
              const std::int32_t* argposarray, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              vz::errmes_t& errmes) {
  VZ_ROUTINE("GET1VRIA");
  std::int64_t pos = 1;
  if (sizearrays > 0) {
    pos = argposarray[0];
    std::int64_t stride = 1;
    for (std::int32_t k = 1; k < sizearrays; ++k) {
      stride *= dimarray[k - 1];
      pos += static_cast<std::int64_t>(argposarray[k] - 1) * stride;
    }
  }
  if (sizearrays > 15) {
    errmes = "E-SizeArrays problem";
    termination::error_stop("GET1VRIA", errmes.view(), prog);
    return;
  }
  get1vriap(usesinglearray, sizesinglearray, singlearray, usedoublearray, sizedoublearray, doublearray, useintarray,
            sizeintarray, intarray, pos, singlevalue, doublevalue, intvalue, errmes);
}

void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, const float* singlearray, bool usedoublearray,
               std::int64_t sizedoublearray, const double* doublearray, bool useintarray, std::int64_t sizeintarray,
               const std::int32_t* intarray, std::int64_t arrposition, float& singlevalue, double& doublevalue,
               std::int32_t& intvalue, vz::errmes_t& errmes) {
  VZ_ROUTINE("GET1VRIAP");
  singlevalue = 0.0f;
  doublevalue = 0.0;
  intvalue = 0;
  const int n = int{usesinglearray} + int{usedoublearray} + int{useintarray};
  if (n != 1) {
    vz_output::vz_to_out_1('t', 0, "NHERE=" + std::to_string(n));
    errmes = "E-Problem with logicals";
    termination::error_stop("GET1VRIAP", errmes.view(), prog);
    return;
  }
  const std::int64_t size = usesinglearray ? sizesinglearray : (usedoublearray ? sizedoublearray : sizeintarray);
  if (arrposition < 1 || arrposition > size) {
    errmes = "E-ArrPosition error";
    termination::error_stop("GET1VRIAP", errmes.view(), prog);
    return;
  }
  const auto i = static_cast<std::size_t>(arrposition - 1);
  if (usesinglearray) singlevalue = singlearray[i];
  if (usedoublearray) doublevalue = doublearray[i];
  if (useintarray) intvalue = intarray[i];
}

void putis(std::int32_t unitnr, std::string_view header, const std::int32_t* arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, vz::errmes_t&) {
  matrix_writer<std::int32_t>('i', unitnr, header, arr, rdim, cdim, rowst, colst, nrow, ncol, lname);
}

void putim(std::int32_t unit, std::string_view header, const std::int32_t* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes) {
  putis(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putiv(std::int32_t unitnr, std::string_view header, const std::int32_t* arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t&) {
  matrix_writer<std::int32_t>('i', unitnr, header, arr, dimarr, 1, arrst, 1, nrow, ncol, lname);
}

void putrs(std::int32_t unitnr, std::string_view header, const float* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           vz::errmes_t&) {
  matrix_writer<float>('r', unitnr, header, arr, rdim, cdim, rowst, colst, nrow, ncol, lname);
}

void putrm(std::int32_t unit, std::string_view header, const float* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes) {
  putrs(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putrv(std::int32_t unitnr, std::string_view header, const float* arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t&) {
  matrix_writer<float>('r', unitnr, header, arr, dimarr, 1, arrst, 1, nrow, ncol, lname);
}

void putcv(std::int32_t unitnr, std::string_view header, const vz::text_array& text, std::int32_t dimarr_in,
           std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname, vz::errmes_t& errmes) {
  const char* arr = text.size() > 0 ? text(1).data() : "";
  const std::int32_t len = len_of(text);
  const auto dimarr = static_cast<std::int32_t>(std::min<std::int64_t>(dimarr_in, text.size()));
  if (nput > 0 && (chl <= 0 || chl > len)) {
    termination::error_stop("PUTCV", errmes.view(), user);
    return;
  }
  indexing_types::indexer* ix = nullptr;
  const std::vector<std::int32_t> ext{len, dimarr};
  const std::vector<std::int32_t> first{1, arrst};
  const std::vector<std::int32_t> count{nput > 0 ? chl : std::max(chl, 1), nput};
  indexing_types::indexer_init(ix, ext, first, count);
  data_args a;
  a.cdat = hview<char>{const_cast<char*>(arr), static_cast<std::int64_t>(len) * dimarr, 1};
  a.index = ix;
  create_header_methods::set_header_data_obj(unitnr, header, 'c', "DATA", a);
  std::string sub;
  create_header_methods::set_header_lname_via_hname(unitnr, header, lname, sub);
  create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  har_data_write::write_header_to_file(unitnr, header);
  indexing_types::indexer_release(ix);
  if (vzbas1_variables::putcv_write_log_report && echo_on())
    vz_output::vz_to_out_1('t', 0, std::to_string(nput) + " character strings, each of length " + std::to_string(chl) +
                                       " written. Header \"" + trimmed(header) + "\".");
}

void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, vz::errmes_t& errmes) {
  VZ_ROUTINE("PUTCSHA");
  constexpr std::int32_t local_len = 1024;
  constexpr std::int32_t local_num = 10;
  std::int64_t c = static_cast<std::int64_t>(vz::trim_right(thisstring).size());
  std::int64_t p = 1;
  if (c <= 1) {
    c = 1;
  } else {
    p = (c - 1) / maxlen + 1;
    if (p > local_num) {
      termination::error_stop("PUTCSHA", "E-LocalMaxNumStrings is too small", prog);
      return;
    }
    if (c > local_len && maxlen > local_len) {
      termination::error_stop("PUTCSHA", "E-LocalMaxLen is too small", prog);
      return;
    }
  }
  std::vector<char> local(static_cast<std::size_t>(local_len) * local_num, ' ');
  for (std::int64_t i = 1; i <= p; ++i) {
    const std::int64_t from = (i - 1) * maxlen;
    const std::int64_t to = std::min<std::int64_t>(i * maxlen, c);
    const std::int64_t n = std::min<std::int64_t>(std::max<std::int64_t>(to - from, 0), local_len);
    if (from < static_cast<std::int64_t>(thisstring.size()))
      std::memcpy(local.data() + (i - 1) * local_len, thisstring.data() + from,
                  static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(thisstring.size()) - from)));
  }
  putcv(thisunit, header, vz::text_array(local.data(), local_len, local_num), local_num, 1, static_cast<std::int32_t>(p),
        maxlen, longname, errmes);
}

void wrhist(std::int32_t unit, std::int32_t mmhist, const vz::text_array& hist, std::int32_t nhist,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("WRHIST");
  if (hist.entry_length() != 60) {
    errmes = "E-UNEXPECTED LENGTH OF HISTORY RECORDS";
    termination::error_stop("WRHIST", errmes.view(), user);
    return;
  }
  vzbas1_variables::putcv_write_log_report = false;
  putcv(unit, "XXHS", hist, mmhist, 1, nhist, 60, "HISTORY OF THIS HEADER ARRAY FILE", errmes);
  vzbas1_variables::putcv_write_log_report = true;
}
