#include "headerarray/ha_meta.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_checks.hpp"

namespace vz_header_interface {

using header_index_types::header_index;
using header_info_types::header_info;

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

bool role_is(const header_info* h, std::string_view role) {
  return h != nullptr && m_str::equals_str_char(m_str::str(h->role), role);
}

std::string first_of(header_info* h) { return header_info_types::first_string(h); }

// A header whose description of its arguments does not fit its own array: the file is damaged, the
// user's to replace; the header and the file are named, and the run stops with `message`.
void damaged_sets(std::int32_t unit, std::string_view header, std::string_view what, std::string_view message) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  vz_output::vz_to_out_1('t', 0,
                         "\\\\n %% Header '" + std::string(header) + "' on file '" + q.name + "' is damaged: " +
                             std::string(what) + ".");
  termination::error_stop("compile_SE_info", message, termination::user_err_id);
}

// The set information of a "SetElStruc" subheader of header `header` on unit `unit`.
bool compile_se_info(std::int32_t unit, std::string_view header, header_index* hx, header_info* st,
                     har_meta_type& m) {
  const auto s = header_info_types::all_strings(st);
  const std::size_t n = s.size() / 2;
  m.has_sets = true;
  m.setnames.assign(n, "");
  m.argstatus.assign(n, ' ');
  m.argpos.assign(n, 0);
  m.startinstel.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    m.setnames[k] = s[2 * k];
    m.maxsetlen = std::max(m.maxsetlen, static_cast<std::int32_t>(m.setnames[k].size()));
    bool shared = false;
    for (std::size_t j = 0; j < k && !shared; ++j) {
      if (m.setnames[j].size() == m.setnames[k].size() && m_str::equals_str_char(m_str::str(m.setnames[j]), m.setnames[k])) {
        m.argstatus[k] = m.argstatus[j];
        m.argpos[k] = m.argpos[j];
        m.startinstel[k] = m.startinstel[j];
        shared = true;
      }
    }
    if (shared) continue;
    header_info* d = header_index_types::subheader(hx, s[2 * k + 1]);
    const header_info_types::held_info hold_d{d};
    const std::int64_t dimk = k < m.dims.size() ? m.dims[k] : 1;
    if (role_is(d, "ElementSet")) {
      m.argpos[k] = 0;
      m.startinstel[k] = static_cast<std::int32_t>(m.stel.size()) + 1;
      m.argstatus[k] = 'k';
      const auto els = header_info_types::all_strings(d);
      if (static_cast<std::int64_t>(els.size()) != dimk) {
        damaged_sets(unit, header, "an argument has another number of elements than its set",
                     "Dim does not match set size");
        return false;
      }
      for (const auto& e : els) {
        m.stel.push_back(e);
        m.maxellen = std::max(m.maxellen, static_cast<std::int32_t>(e.size()));
      }
    } else if (role_is(d, "IntegerSet")) {
      m.argpos[k] = 0;
      m.argstatus[k] = 'u';
      m.startinstel[k] = 0;
    } else if (role_is(d, "ElementInd")) {
      m.startinstel[k] = static_cast<std::int32_t>(m.stel.size()) + 1;
      m.argstatus[k] = 'e';
      if (dimk != 1) {
        damaged_sets(unit, header, "an argument at one element has more than one", "Element Index with dim /= 1");
        return false;
      }
      const std::string e = first_of(d);
      m.stel.push_back(e);
      m.maxellen = std::max(m.maxellen, static_cast<std::int32_t>(e.size()));
      header_info* ad = nullptr;
      const header_info_types::held_info hold_ad{ad};
      std::string adn;
      header_index_types::get_header_friend_by_role(hx, d->friends_list, "ElAddress", ad, adn);
      if (ad == nullptr || ad->in_data.thisdata != 'i' || ad->in_data.i_dat.n < 1) {
        damaged_sets(unit, header, "an argument at one element does not say which", "Element without address");
        return false;
      }
      m.argpos[k] = ad->in_data.i_dat(1);
    } else {
      damaged_sets(unit, header, "an argument is described by neither a set nor an element",
                   "E-Unexpected ArgStatus: ");
      return false;
    }
  }
  return true;
}

}  // namespace

void compile_har_meta_data(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& m) {
  header_index* hx = nullptr;
  const header_index_types::held_index hold_hx{hx};
  har_files::get_header_index(unitnr, header, hx, false);
  if (hx == nullptr) return;
  header_info* hi = header_index_types::subheader(hx, subheader);
  const header_info_types::held_info hold_hi{hi};
  if (hi == nullptr) {
    termination::error_stop("compile_meta", "Subheader does not exist", prog);
    return;
  }
  destroy_meta(m);
  m.filled = true;
  m.headerversion = hx->headerversion;
  m.headername = std::string(header);
  m.data_type = hi->data_type;
  m.dtype = hi->onfile_dtype;
  m.storage = hi->onfile_storage;
  m.max_str_len_data = hi->onfile_clen;
  m.dims.assign(hi->onfile_dim.begin(), hi->onfile_dim.end());
  m.longname.clear();
  m.symname.clear();
  for (const auto& f : hi->friends_list) {
    header_info* fr = header_index_types::subheader(hx, f);
    const header_info_types::held_info hold_fr{fr};
    if (role_is(fr, "LongName")) m.longname = first_of(fr);
    if (role_is(fr, "SymName")) m.symname = first_of(fr);
    if (role_is(fr, "SetElStruc") && !compile_se_info(unitnr, header, hx, fr, m)) break;
  }
}

void meta_to_basic(const har_meta_type& m, tphabasicinfo& b) {
  b.header = m.headername;
  b.stmeth = m.storage;
  if (m.headerversion == 1) {
    b.datatype = m.dtype;
  } else {
    b.datatype = std::string(1, m.data_type) + (m.has_sets ? "e" : "l");
  }
  b.sizearrayi8.fill(1);
  for (std::size_t k = 0; k < m.dims.size() && k < 15; ++k) b.sizearrayi8[k] = m.dims[k];
  b.numdims = static_cast<std::int32_t>(m.has_sets ? m.setnames.size() : m.dims.size());
  b.totalarraysizei8 = 1;
  for (auto x : b.sizearrayi8) b.totalarraysizei8 *= x;
  b.longname = m.longname;
  b.stringlength = m.max_str_len_data;
  b.haversioninteger = m.headerversion;
  b.knownumsetandelt = m.has_sets;
  b.maxlenseteltname = m.maxellen;
  b.numseteltherei8 = static_cast<std::int64_t>(m.stel.size());
}

void meta_to_setelinfo(const har_meta_type& m, tphasetandeltinfo& s) {
  vz::errmes_t e;
  vzbas1_procedures::inithasetandeltinfo(s, e);
  if (!m.symname.empty()) s.csname = m.symname;
  if (m.has_sets) {
    s.coeffdimknown = true;
    s.setinfoknown = true;
    s.coeffdim = static_cast<std::int32_t>(m.setnames.size());
    for (std::size_t i = 0; i < m.setnames.size() && i < 15; ++i) {
      s.setnames[i] = m.setnames[i];
      s.argstatus[i] = m.argstatus[i];
      s.argelno[i] = m.argpos[i];
      s.argelad[i] = m.startinstel[i];
    }
    s.numstringsinstel = static_cast<std::int64_t>(m.stel.size());
    s.lenstringsinstel = m.maxellen;
    s.totalsizestel = s.numstringsinstel * s.lenstringsinstel;
    s.stel.assign(static_cast<std::size_t>(s.totalsizestel), ' ');
    for (std::size_t i = 0; i < m.stel.size(); ++i)
      std::memcpy(s.stel.data() + i * static_cast<std::size_t>(m.maxellen), m.stel[i].data(), m.stel[i].size());
  }
  vzbas1_procedures::workoutcoeffplusargsasstring(s, s.coeffplusargsasstring, e);
}

void translate_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                           tphabasicinfo* basicinfo, tphasetandeltinfo* setelinfo) {
  har_meta_type m;
  compile_har_meta_data(unitnr, header, subheader ? *subheader : "DATA", m);
  if (!m.filled) return;
  if (basicinfo != nullptr) meta_to_basic(m, *basicinfo);
  if (setelinfo != nullptr) meta_to_setelinfo(m, *setelinfo);
  destroy_meta(m);
}

void destroy_meta(har_meta_type& m) {
  m.dims.clear();
  m.setnames.clear();
  m.argstatus.clear();
  m.argpos.clear();
  m.startinstel.clear();
  m.stel.clear();
  m.has_sets = false;
  m.maxsetlen = 0;
  m.maxellen = 0;
  m.filled = false;
}

void copy_header_structure(std::string_view header, std::int32_t inunit, std::int32_t outunit) {
  header_index* hx = nullptr;
  har_files::get_header_index(inunit, header, hx, false);
  if (hx == nullptr) return;
  if (har_files::file_has_header(outunit, header)) {
    header_index_types::header_index_release(hx);
    termination::error_stop("copy_header", "Header already on out file", prog);
    return;
  }
  header_index* cp = nullptr;
  header_index_types::header_index_copy(hx, cp);
  har_files::add_header_to_har_file(outunit, cp);
  header_index_types::header_index_release(cp);
  header_index_types::header_index_release(hx);
}

void read_unread_data(std::int32_t unitnr, std::string_view header) {
  header_index* hx = nullptr;
  har_files::get_header_index(unitnr, header, hx, false);
  if (hx == nullptr) return;
  for (const auto& key : vz::ha::dict_keys(hx->hinfo_dict)) {
    header_info* h = header_index_types::subheader(hx, key.view());
    const bool unread = !h->in_data.has_data_dim;
    header_info_types::header_info_release(h);
    if (unread) create_header_methods::store_data_from_file(unitnr, hx, key.view());
  }
  header_index_types::header_index_release(hx);
}

void convert_to_v3(std::int32_t unitnr, std::string_view header) {
  header_index* hx = nullptr;
  har_files::get_header_index(unitnr, header, hx, false);
  if (hx == nullptr) return;
  hx->headerversion = 3;
  header_index_types::header_index_release(hx);
}

}  // namespace vz_header_interface

namespace vzbas1_procedures {

void inithasetandeltinfo(tphasetandeltinfo& s, vz::errmes_t&) {
  s.coeffdimknown = false;
  s.setinfoknown = false;
  s.coeffdim = -1;
  s.numsetargwitheltshere = -1;
  s.numargwhichareelements = -1;
  s.numstringsinstel = -1;
  s.lenstringsinstel = -1;
  s.csname.clear();
  for (auto& x : s.setnames) x.clear();
  for (auto& x : s.argeltnames) x.clear();
  s.argstatus.fill(' ');
  s.coeffplusargsasstring.clear();
  s.argelad.fill(0);
  s.argelno.fill(0);
  s.totalsizestel = static_cast<std::int64_t>(s.stel.size());
}

void copyhasetandeltinfo(const tphasetandeltinfo& o, bool copystel, tphasetandeltinfo& n, vz::errmes_t&) {
  std::vector<char> keep = std::move(n.stel);
  n = tphasetandeltinfo{};
  n.coeffdimknown = o.coeffdimknown;
  n.coeffdim = o.coeffdim;
  n.csname = o.csname;
  n.setinfoknown = o.setinfoknown;
  n.setnames = o.setnames;
  n.argstatus = o.argstatus;
  n.argelad = o.argelad;
  n.numsetargwitheltshere = o.numsetargwitheltshere;
  n.argelno = o.argelno;
  n.numargwhichareelements = o.numargwhichareelements;
  n.argeltnames = o.argeltnames;
  n.numstringsinstel = o.numstringsinstel;
  n.lenstringsinstel = o.lenstringsinstel;
  n.coeffplusargsasstring = o.coeffplusargsasstring;
  if (copystel) {
    const auto t = static_cast<std::size_t>(std::max<std::int64_t>(o.totalsizestel, 0));
    n.stel.assign(std::max<std::size_t>(t, 1), ' ');
    std::copy_n(o.stel.begin(), std::min(t, o.stel.size()), n.stel.begin());
    n.totalsizestel = o.totalsizestel;
  } else {
    n.stel = std::move(keep);
    n.totalsizestel = static_cast<std::int64_t>(n.stel.size());
  }
}

void workoutcoeffplusargsasstring(const tphasetandeltinfo& s, vz::text_field out, vz::errmes_t& errmes) {
  out.clear();
  if (!s.coeffdimknown || !s.setinfoknown) return;
  const std::size_t w = out.size();
  std::string t(w, ' ');
  auto put = [&](std::size_t at, std::string_view v) {
    for (std::size_t k = 0; k < v.size() && at + k < w; ++k) t[at + k] = v[k];
  };
  put(0, s.csname.view());
  std::size_t p = std::max<std::size_t>(vz::trim_right(s.csname.view()).size(), 1);
  auto finish = [&] { out.assign(t); };
  if (s.coeffdim < 1) return finish();
  if (p < w) t[p] = '(';
  ++p;
  if (p >= w) return finish();
  std::int32_t e = 0;
  for (std::int32_t i = 0; i < s.coeffdim && i < 15; ++i) {
    const auto si = static_cast<std::size_t>(i);
    std::string piece;
    const char st = s.argstatus[si];
    if (st == 'k' || st == 'u') {
      piece = s.setnames[si].str();
    } else if (st == 'e') {
      const auto& nm = s.argeltnames[static_cast<std::size_t>(std::min(e, 14))];
      ++e;
      const std::size_t m = std::max<std::size_t>(vz::trim_right(nm.view()).size(), 1);
      piece = "\"" + std::string(nm.view().substr(0, m)) + "\":" + s.setnames[si].str();
    } else {
      errmes = "E-Unexpected ArgStatus: " + std::string(1, st);
      termination::error_stop("WorkOutCoeffPlusArgsAsString", errmes.view(), termination::prog_err_id);
      return finish();
    }
    if (piece.size() > 128) piece.resize(128);
    put(p, piece);
    p += std::max<std::size_t>(vz::trim_right(piece).size(), 1);
    if (p >= w) return finish();
    if (p < w) t[p] = i + 1 == s.coeffdim ? ')' : ',';
    ++p;
    if (p >= w) return finish();
  }
  finish();
}

bool hasizebiggerthani4(const tphabasicinfo& b, vz::errmes_t&) {
  constexpr std::int64_t mx = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t k = 0; k < b.numdims && k < 15; ++k)
    if (b.sizearrayi8[static_cast<std::size_t>(k)] > mx) return true;
  return b.totalarraysizei8 > mx;
}

bool haeltsizebiggerthani4(const tphasetandeltinfo& s, vz::errmes_t&) {
  return s.totalsizestel > std::numeric_limits<std::int32_t>::max();
}

}  // namespace vzbas1_procedures

void hahmdv3(std::int32_t thisunit, std::string_view header, bool, bool, bool knowtp, char exdatatp1,
             char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz, std::int64_t& totalhere,
             tphabasicinfo& basic, std::int32_t& lenstrings, vz::errmes_t& errmes) {
  VZ_ROUTINE("HAHMDV3");
  vz_header_interface::har_meta_type m;
  vz_header_interface::compile_har_meta_data(thisunit, header, "DATA", m);
  if (!m.filled) return;
  vz_header_interface::meta_to_basic(m, basic);
  founddatatp1 = m.data_type;
  lenstrings = m.max_str_len_data;
  numdim = static_cast<std::int32_t>(m.dims.size());
  dimsz.fill(1);
  totalhere = 1;
  for (std::size_t k = 0; k < m.dims.size(); ++k) {
    if (k < 15) dimsz[k] = m.dims[k];
    totalhere *= m.dims[k];
  }
  vz_header_interface::destroy_meta(m);
  if (knowtp) {
    bool ok = false;
    vzcdt2(false, std::string_view(&exdatatp1, 1), std::string_view(&founddatatp1, 1), ok, errmes);
    if (!ok) termination::error_stop("HAHMDV3", "E-Unexpected data type", termination::user_err_id);
  }
}

void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            std::int32_t& totalhere, vz::errmes_t& errmes) {
  VZ_ROUTINE("HAHMD7");
  std::array<std::int64_t, 15> d8{};
  std::int64_t t8 = 0;
  tphabasicinfo b;
  std::int32_t ls = 0;
  hahmdv3(thisunit, header, findheaderfirst, backspaceatend, knowtp, exdatatp1, founddatatp1, numdim, d8, t8, b, ls,
          errmes);
  for (std::size_t k = 0; k < 15; ++k) dimsz[k] = static_cast<std::int32_t>(d8[k]);
  totalhere = static_cast<std::int32_t>(t8);
  if (founddatatp1 == 'd') founddatatp1 = 'r';
}

void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, vz::errmes_t& errmes) {
  VZ_ROUTINE("HAHMD1");
  char t = ' ';
  std::int32_t nd = 0;
  std::array<std::int32_t, 15> d{};
  hahmd7(unit, header, true, true, false, '?', t, nd, d, ndata, errmes);
}

void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata, vz::errmes_t& errmes) {
  VZ_ROUTINE("HAHMD0");
  char t = ' ';
  std::int32_t nd = 0;
  std::array<std::int32_t, 15> d{};
  hahmd7(thisunit, thisheader, false, true, false, '?', t, nd, d, ndata, errmes);
}

void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, vz::errmes_t& errmes) {
  VZ_ROUTINE("RHMD1V2");
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  const std::size_t P = isblnk ? 4 : 0;
  std::int32_t nrec = 0;
  auto fail = [&](std::int32_t ios) {
    if (ios < 0) termination::error_stop("RHMD1V2", errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
    else termination::error_stop("RHMD1V2", errmes.view(), termination::read_err_id, ios, unit);
  };
  if (q.access != "STREAM") {
    std::vector<char> b(P + 8);
    std::size_t got = 0;
    const std::int32_t ios = vz::io::read_record(unit, b.data(), b.size(), &got);
    if (ios != 0) return fail(ios);
    std::memcpy(&nrec, b.data() + P, 4);
    std::memcpy(&ndata, b.data() + P + 4, 4);
    if (noskip) {
      vz::io::backspace(unit);
      return;
    }
  } else {
    std::int64_t p0 = 0;
    vz::io::get_pos(unit, p0);
    std::vector<char> b(4 + P + 8);
    const std::int32_t ios = vz::io::read_bytes(unit, b.data(), b.size());
    if (ios != 0) return fail(ios);
    std::int32_t n = 0;
    std::memcpy(&n, b.data(), 4);
    std::memcpy(&nrec, b.data() + 4 + P, 4);
    std::memcpy(&ndata, b.data() + 8 + P, 4);
    std::int32_t closing = 0;
    const std::int32_t ios2 = noskip ? vz::io::set_pos(unit, p0)
                                     : vz::io::read_bytes_at(unit, p0 + 4 + n, &closing, 4);
    if (ios2 != 0) return fail(ios2);
    if (noskip) return;
  }
  if (nrec > 1) {
    if (!isblnk) {
      termination::error_stop("RHMD1V2", "Deprecated feature HAR without blank", termination::user_err_id);
      return;
    }
    // The rest of the array: its records after this one.
    vz::ftext<4> t;
    for (std::int32_t k = 1; k < nrec; ++k) {
      std::int32_t ios = 0;
      if (q.access != "STREAM") {
        ios = vz::io::skip_record(unit);
      } else {
        std::int32_t n = 0;
        std::int64_t p = 0;
        vz::io::get_pos(unit, p);
        ios = vz::io::read_bytes(unit, &n, 4);
        if (ios == 0) ios = vz::io::set_pos(unit, p + 8 + n);
      }
      if (ios != 0) return fail(ios);
    }
  }
}

void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, vz::errmes_t& errmes) {
  VZ_ROUTINE("RHMD1");
  rhmd1v2(unit, isblnk, false, ndata, errmes);
}

void convhaseteltinfotooldbits(const tphabasicinfo& basic, const tphasetandeltinfo& info, std::int32_t mmargold,
                               bool& acdmkn, std::int32_t& acdim, vz::text_field csname, bool& stknow,
                               vz::text_array_ref rdstnm, std::int32_t* stno, char* rdelst, std::int32_t* elno,
                               std::int32_t* rdelad, bool convertstel, std::int32_t mmel, std::string_view,
                               vz::text_array_ref stel, vz::text_array_ref argeltnamearray, vz::errmes_t& errmes) {
  VZ_ROUTINE("ConvHASetEltInfoToOldBits");
  constexpr std::int32_t prog = termination::prog_err_id;
  if (vzbas1_procedures::hasizebiggerthani4(basic, errmes)) {
    termination::error_stop("ConvHASetEltInfoToOldBits", "E-HA size larger than MaxIntI4", prog);
    return;
  }
  if (vzbas1_procedures::haeltsizebiggerthani4(info, errmes)) {
    termination::error_stop("ConvHASetEltInfoToOldBits", "E-HA STEL size larger than MaxIntI4", prog);
    return;
  }
  acdmkn = info.coeffdimknown;
  acdim = info.coeffdim;
  csname.assign(info.csname.view());
  stknow = info.setinfoknown;
  for (std::int32_t i = 1; i <= mmargold && i <= 15; ++i) {
    const auto s = static_cast<std::size_t>(i - 1);
    rdstnm(i).assign(info.setnames[s].view());
    rdelst[s] = info.argstatus[s] == '\0' ? ' ' : info.argstatus[s];
    elno[s] = static_cast<std::int32_t>(info.argelno[s]);
    rdelad[s] = static_cast<std::int32_t>(info.argelad[s]);
    stno[s] = i;
  }
  const auto nel = static_cast<std::int32_t>(std::max<std::int64_t>(info.numstringsinstel, 0));
  const std::int32_t m = std::max(info.lenstringsinstel, 0);
  if (convertstel) {
    for (std::int32_t k = 1; k <= nel; ++k) {
      if (k > mmel || k > stel.size()) {
        termination::error_stop("ConvToOld", "BadSizeConvToOld", prog);
        return;
      }
      std::string name(static_cast<std::size_t>(std::min(m, 40)), ' ');
      const auto from = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(m);
      for (std::size_t j = 0; j < name.size() && from + j < info.stel.size(); ++j) name[j] = info.stel[from + j];
      stel(k).assign(name);
    }
  }
  for (std::int32_t i = 1; i <= mmargold && i <= 15 && i <= argeltnamearray.size(); ++i)
    argeltnamearray(i).assign(info.argeltnames[static_cast<std::size_t>(i - 1)].view());
}
