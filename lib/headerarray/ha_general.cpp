#include "headerarray/ha_general.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/labels.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/dup_headers.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/har_data_write.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_header_methods.hpp"
#include "headerarray/vz_header_interface.hpp"

namespace {

using data_args = data_container_types::data_args;
using vz::ha::hview;
constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;

// The walk over the selection's first n dimensions (with a leading level over the characters of
// each string for character arrays), shifted to the array's start position.
indexing_types::indexer* make_walk(const ha_selection& sel, std::int32_t n, bool chars, std::int32_t lenmem,
                                   std::int32_t lenio, std::int64_t vec_offset) {
  const auto un = static_cast<std::size_t>(n);
  std::vector<std::int64_t> st(sel.stposarray.begin(), sel.stposarray.begin() + n);
  std::vector<std::int64_t> cnt(sel.hmtoarray.begin(), sel.hmtoarray.begin() + n);
  std::vector<indexing_types::mappings> maps;
  std::vector<std::int64_t> offset;
  indexing_types::process_mapping(n, std::span<const std::int32_t>(sel.nssmap.data(), un), sel.ssdecn, sel.ssmp,
                                  sel.ssmpst, sel.ssios, st, cnt, maps, offset);
  std::vector<std::int32_t> dims;
  std::vector<std::int32_t> off;
  std::vector<std::int32_t> count;
  std::vector<indexing_types::mappings> m;
  if (chars) {
    dims.push_back(lenmem);
    off.push_back(1);
    count.push_back(lenio);
    m.emplace_back();
  }
  for (std::size_t k = 0; k < un; ++k) {
    dims.push_back(static_cast<std::int32_t>(sel.dimarray[k]));
    off.push_back(static_cast<std::int32_t>(k < offset.size() ? offset[k] : st[k]));
    count.push_back(static_cast<std::int32_t>(cnt[k]));
    m.push_back(k < maps.size() ? maps[k] : indexing_types::mappings{});
  }
  indexing_types::indexer* ix = nullptr;
  indexing_types::indexer_init(ix, dims, off, count, &m, {}, vec_offset);
  return ix;
}

// Exactly one of the flags, as the letter of the chosen array; '?' otherwise.
char chosen(const ha_arrays& a, std::string& field) {
  field = "    ";
  if (a.use_single) field[0] = 'r';
  if (a.use_double) field[1] = 'd';
  if (a.use_int) field[2] = 'i';
  if (a.use_char) field[3] = 'c';
  std::string letters;
  for (char c : field)
    if (c != ' ') letters += c;
  field = letters + std::string(4 - letters.size(), ' ');
  return letters.size() == 1 ? letters[0] : '?';
}

// The chosen array as a data attachment with its size, and its start position.
data_args attach(const ha_arrays& a, char which, std::int64_t& size, std::int64_t& start) {
  data_args d;
  switch (which) {
    case 'r': d.rdat = hview<float>{a.singlearr, a.sizesinglearray, 1}; size = a.sizesinglearray; start = a.singlearrstpos; break;
    case 'd': d.ddat = hview<double>{a.doublearr, a.sizedoublearray, 1}; size = a.sizedoublearray; start = a.doublearrstpos; break;
    case 'i': d.idat = hview<std::int32_t>{a.intarr, a.sizeintarray, 1}; size = a.sizeintarray; start = a.intarrstpos; break;
    default: d.cdat = hview<char>{a.chararr, a.sizechararray, 1}; size = a.sizechararray; start = a.chararrstpos; break;
  }
  return d;
}

bool echo_off() {
  vz::ftext<5> eha;
  vz::errmes_t e;
  vzeha(eha, e);
  return vz::trim_right(eha.view()) == "off";
}

}  // namespace

void getv3hacessd(std::int32_t readunit, std::string_view header, const ha_selection& sel, ha_arrays& t,
                  bool dumpv3data, bool report, vz::text_field lname, std::int32_t& numdimonfile,
                  tphasetandeltinfo& setel, tphabasicinfo& basic, vz::errmes_t& errmes) {
  VZ_ROUTINE("GetV3HACESSD");
  std::string field;
  const char which = chosen(t, field);
  if (which == '?') {
    termination::error_stop("GetV3HACESSD", "E-Problem with ReadInto logicals", prog);
    return;
  }
  if (dumpv3data) {
    termination::error_stop("GetV3HACESSD", "E-Depracted call with dumpv3", prog);
    return;
  }
  if (!har_files::file_has_header(readunit, header)) {
    har_files::say_header_missing(readunit, header);
    termination::error_stop("GetV3HACESSD", "E-HEADER NOT FOUND", user);
    return;
  }
  vz_header_interface::header_facts f;
  if (!vz_header_interface::get_header_info(readunit, header, std::nullopt, f)) return;
  lname.assign(f.lname);
  numdimonfile = static_cast<std::int32_t>(f.dims.size());
  vz_header_interface::translate_header_info(readunit, header, std::nullopt, &basic, &setel);
  std::int32_t fdim = 0;
  for (std::int32_t k = 15; k >= 1; --k)
    if (sel.dimarray[static_cast<std::size_t>(k - 1)] > 1) {
      fdim = k;
      break;
    }
  const std::int32_t n = std::max(fdim, numdimonfile);
  std::int64_t size = 0;
  std::int64_t start = 1;
  data_args a = attach(t, which, size, start);
  indexing_types::indexer* ix =
      make_walk(sel, n, which == 'c', t.lenstringsinmemory, t.lenstrings, start);
  const indexing_types::held_indexer holder{ix};  // a stop during the read gives it back too
  if (!ix->within(size)) {
    vz_output::vz_to_out_1('t', 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
    termination::error_stop("GetV3HACESSD", "Mismatch between on file dimensions and coefficient dimensions", user);
    return;
  }
  a.index = ix;
  create_header_methods::register_header_data_obj(readunit, header, std::nullopt, a);
  read_header_methods::read_header_data(readunit, header);
  if (report)
    rprwhsv3("r", which == 'i' ? "i" : "r", n, std::span<const std::int64_t>(sel.hmtoarray.data(), 15), t.lenstrings,
             true, header, 78, errmes);
}

void getv3hacess(std::int32_t readunit, std::string_view header, const ha_selection& sel, ha_arrays& target,
                 bool report, vz::text_field lname, std::int32_t& numdimonfile, tphasetandeltinfo& setel,
                 tphabasicinfo& basic, vz::errmes_t& errmes) {
  VZ_ROUTINE("GetV3HACESS");
  getv3hacessd(readunit, header, sel, target, false, report, lname, numdimonfile, setel, basic, errmes);
}

void getv3hace(std::int32_t readunit, std::string_view header, ha_selection sel, ha_arrays& target, bool report,
               vz::text_field lname, std::int32_t& numdimonfile, tphasetandeltinfo& setel, tphabasicinfo& basic,
               vz::errmes_t& errmes) {
  VZ_ROUTINE("GetV3HACE");
  sel.nssmap.fill(0);
  getv3hacess(readunit, header, sel, target, report, lname, numdimonfile, setel, basic, errmes);
}

void getv3dvc(std::int32_t readunit, std::string_view header, const std::array<std::int64_t, 15>& dimarray,
              std::int64_t sizedoublearray, double* doublearr, std::int64_t doublearrstpos,
              const std::array<std::int64_t, 15>& stposarray, const std::array<std::int64_t, 15>& hmtoreadarray,
              bool report, vz::text_field lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("GETV3DVC");
  ha_selection sel;
  sel.dimarray = dimarray;
  sel.stposarray = stposarray;
  sel.hmtoarray = hmtoreadarray;
  ha_arrays t;
  t.use_double = true;
  t.sizedoublearray = sizedoublearray;
  t.doublearr = doublearr;
  t.doublearrstpos = doublearrstpos;
  std::int32_t nd = 0;
  tphasetandeltinfo se;
  tphabasicinfo b;
  getv3hacess(readunit, header, sel, t, report, lname, nd, se, b, errmes);
}

void getv3cvc(std::int32_t readunit, std::string_view header, const std::array<std::int64_t, 15>& dimarray,
              std::int64_t sizechararray, std::int64_t chararrstpos, std::int32_t lenstringsinmemory,
              std::int32_t lenstringstoread, const std::array<std::int64_t, 15>& stposarray,
              const std::array<std::int64_t, 15>& hmtoreadarray, bool report, vz::text_field lname, vz::errmes_t& errmes,
              char* chararr) {
  VZ_ROUTINE("GETV3CVC");
  ha_selection sel;
  sel.dimarray = dimarray;
  sel.stposarray = stposarray;
  sel.hmtoarray = hmtoreadarray;
  ha_arrays t;
  t.use_char = true;
  t.sizechararray = sizechararray * lenstringsinmemory;
  t.chararr = chararr;
  t.chararrstpos = chararrstpos;
  t.lenstringsinmemory = lenstringsinmemory;
  t.lenstrings = lenstringstoread;
  std::int32_t nd = 0;
  tphasetandeltinfo se;
  tphabasicinfo b;
  getv3hacess(readunit, header, sel, t, report, lname, nd, se, b, errmes);
}

void allocstelv3(const tphabasicinfo& basic, tphasetandeltinfo& setel, vz::errmes_t&) {
  const std::int64_t need = static_cast<std::int64_t>(basic.maxlenseteltname) * basic.numseteltherei8;
  if (static_cast<std::int64_t>(setel.stel.size()) >= need) return;
  setel.stel.assign(static_cast<std::size_t>(need), ' ');
  setel.totalsizestel = need;
}

void grdivce(std::int32_t readunit, std::string_view header, ha_arrays& target,
             const std::array<std::int32_t, 15>& expsizearray, bool report, vz::text_field lname,
             tphabasicinfo& basic, tphasetandeltinfo& setel, bool readse, bool& acdmkn, std::int32_t& acdim,
             vz::text_field csname, bool& stknow, vz::text_array_ref rdstnm, std::int32_t* stno, char* rdelst,
             std::int32_t* elno, std::int32_t* rdelad, std::int32_t mmel, std::string_view,
             vz::text_array_ref stel, vz::text_array_ref argeltnamearray, vz::errmes_t& errmes) {
  std::vector<char>().swap(setel.stel);
  if (int{target.use_single} + int{target.use_double} + int{target.use_int} != 1) {
    termination::error_stop("GRDIVCE", "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true", prog);
    return;
  }
  ha_selection sel;
  for (std::size_t k = 0; k < 15; ++k) sel.dimarray[k] = sel.hmtoarray[k] = expsizearray[k];
  try {
    setel.stel.assign(static_cast<std::size_t>(std::max(mmel, 0)), ' ');
  } catch (const std::bad_alloc&) {
    termination::error_stop("GRDIVCE", errmes.view(), termination::alloc_err_id);
    return;
  }
  ha_arrays vectors = target;
  vectors.use_char = false;
  std::int32_t numdimonfile = 0;
  getv3hace(readunit, header, sel, vectors, report, lname, numdimonfile, setel, basic, errmes);
  if (readse)
    convhaseteltinfotooldbits(basic, setel, 15, acdmkn, acdim, csname, stknow, rdstnm, stno, rdelst, elno, rdelad, true,
                              mmel, "MMEL", stel, argeltnamearray, errmes);
}

void grdvc(std::int32_t readunit, std::string_view header, const ha_arrays& target,
           const std::array<std::int32_t, 15>& expsizearray, bool report, vz::text_field lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("GRDVC");
  ha_arrays vectors;
  vectors.use_single = target.use_single;
  vectors.sizesinglearray = target.sizesinglearray;
  vectors.singlearr = target.singlearr;
  vectors.singlearrstpos = target.singlearrstpos;
  vectors.use_double = target.use_double;
  vectors.sizedoublearray = target.sizedoublearray;
  vectors.doublearr = target.doublearr;
  vectors.doublearrstpos = target.doublearrstpos;
  tphabasicinfo basic;
  tphasetandeltinfo setel;
  bool acdmkn = false;
  std::int32_t acdim = 0;
  bool stknow = false;
  vz::ftext<12> csname;
  grdivce(readunit, header, vectors, expsizearray, report, lname, basic, setel, false, acdmkn, acdim, csname, stknow,
          vz::text_array_ref(), nullptr, nullptr, nullptr, nullptr, 0, "", vz::text_array_ref(), vz::text_array_ref(),
          errmes);
}

namespace {

// Copies the selection of the source into the copy target.
void copy_selection_out(const ha_selection& sel, const ha_arrays& src, char from, const ha_copy_target& c, char to) {
  const auto n = static_cast<std::size_t>(std::max(sel.numdims, 0));
  const std::span<const std::int32_t> nss(sel.nssmap.data(), n);
  const std::span<const std::int64_t> cnt(sel.hmtoarray.data(), n);
  const std::span<const std::int64_t> dims(sel.dimarray.data(), n);
  const std::span<const std::int64_t> st(sel.stposarray.data(), n);
  const std::span<const std::int64_t> od(c.outarraydims.data(), n);
  const auto& o = c.out;
  auto cf = [](auto* p, std::int64_t size) { return hview<const std::remove_pointer_t<decltype(p)>>{p, size, 1}; };
  auto tf = [](auto* p, std::int64_t size) { return hview<std::remove_pointer_t<decltype(p)>>{p, size, 1}; };
#define VZ_COPY_ARGS(SRC, OUT, OSIZE, OPOS)                                                                     \
  sel.numdims, c.copystyle, nss, sel.ssdecn, sel.ssmp, sel.ssmpst, sel.ssios, cnt, dims, st, SRC, od, OSIZE, OPOS, \
      OUT
  const auto rs = cf(src.singlearr, src.sizesinglearray);
  const auto ds = cf(src.doublearr, src.sizedoublearray);
  const auto is = cf(src.intarr, src.sizeintarray);
  const auto ro = tf(o.singlearr, o.sizesinglearray);
  const auto dout = tf(o.doublearr, o.sizedoublearray);
  const auto io = tf(o.intarr, o.sizeintarray);
  if (from == 'r' && to == 'r') har_data_write_r_r::copy_header_r_r(VZ_COPY_ARGS(rs, ro, o.sizesinglearray, o.singlearrstpos));
  if (from == 'r' && to == 'd') har_data_write_r_d::copy_header_r_d(VZ_COPY_ARGS(rs, dout, o.sizedoublearray, o.doublearrstpos));
  if (from == 'd' && to == 'r') har_data_write_d_r::copy_header_d_r(VZ_COPY_ARGS(ds, ro, o.sizesinglearray, o.singlearrstpos));
  if (from == 'd' && to == 'd') har_data_write_d_d::copy_header_d_d(VZ_COPY_ARGS(ds, dout, o.sizedoublearray, o.doublearrstpos));
  if (from == 'i' && to == 'r') har_data_write_i_r::copy_header_i_r(VZ_COPY_ARGS(is, ro, o.sizesinglearray, o.singlearrstpos));
  if (from == 'i' && to == 'd') har_data_write_i_d::copy_header_i_d(VZ_COPY_ARGS(is, dout, o.sizedoublearray, o.doublearrstpos));
  if (from == 'i' && to == 'i') har_data_write_i_i::copy_header_i_i(VZ_COPY_ARGS(is, io, o.sizeintarray, o.intarrstpos));
#undef VZ_COPY_ARGS
}

}  // namespace

void putv3haess(std::int32_t unitnr, std::string_view header, const ha_selection& sel, const ha_arrays& source,
                bool writeassingle, bool writse, const tphasetandeltinfo& hsei, std::string_view lname, bool report,
                vz::errmes_t& errmes, const ha_copy_target* copy) {
  VZ_ROUTINE("PUTV3HAESS");
  std::string field;
  const char which = chosen(source, field);
  if (which == '?') {
    termination::error_stop("determine_in_out_types", "Multiple From arguments: " + field, prog);
    return;
  }
  if (copy != nullptr && (copy->out.use_single || copy->out.use_double || copy->out.use_int)) {
    std::string cfield = "    ";
    if (copy->out.use_single) cfield[0] = 'r';
    if (copy->out.use_double) cfield[1] = 'd';
    if (copy->out.use_int) cfield[2] = 'i';
    std::string letters;
    for (char c : cfield)
      if (c != ' ') letters += c;
    if (letters.size() > 1) {
      termination::error_stop("determine_in_out_types",
                              "Multiple Copy arguments: " + letters + std::string(4 - letters.size(), ' '), prog);
      return;
    }
    const char to = letters[0];
    if (which == 'c') {
      termination::error_stop("putheaders", "String copy NYI", prog);
    } else if (to == 'i' && which == 'r') {
      termination::error_stop("PUTV3HAESS", "no real to int or char", prog);
    } else if (to == 'i' && which == 'd') {
      termination::error_stop("PUTV3HAESS", "no double to int or char", prog);
    } else {
      copy_selection_out(sel, source, which, *copy, to);
    }
    return;
  }
  const char type = which == 'd' && (writeassingle || vzbas1_variables::writehav3char == 'n') ? 'r' : which;
  std::int64_t size = 0;
  std::int64_t start = 1;
  data_args a = attach(source, which, size, start);
  indexing_types::indexer* ix = make_walk(sel, sel.numdims, which == 'c', source.lenstringsinmemory,
                                          source.lenstrings, 1);
  a.index = ix;
  create_header_methods::set_header_data_obj(unitnr, header, type, "DATA", a);
  std::string sub;
  create_header_methods::set_header_lname_via_hname(unitnr, header, lname, sub);
  create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  if (writse) {
    create_header_methods::set_header_sname_via_hname(unitnr, header, hsei.csname.view(), sub);
    create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
    const std::int32_t nargs = std::max(0, std::min(hsei.coeffdim, 15));
    std::vector<std::string> sets;
    std::vector<std::string> status;
    std::vector<std::int32_t> addr;
    std::vector<std::int32_t> dims;
    std::vector<std::int32_t> nums;
    for (std::int32_t k = 0; k < nargs; ++k) {
      const auto s = static_cast<std::size_t>(k);
      sets.emplace_back(hsei.setnames[s].view());
      status.emplace_back(1, hsei.argstatus[s]);
      addr.push_back(static_cast<std::int32_t>(hsei.argelad[s]));
      dims.push_back(static_cast<std::int32_t>(sel.hmtoarray[s]));
      nums.push_back(static_cast<std::int32_t>(hsei.argelno[s]));
    }
    const std::string_view els(hsei.stel.data(), static_cast<std::size_t>(std::max<std::int64_t>(
                                                     std::min<std::int64_t>(hsei.totalsizestel, static_cast<std::int64_t>(hsei.stel.size())), 0)));
    create_header_methods::set_header_setel_info_via_hname(unitnr, header, sets, status, els, hsei.lenstringsinstel,
                                                           addr, dims, nums, sub);
    create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  }
  har_data_write::write_header_to_file(unitnr, header);
  if (report)
    rprwhsv3("w", std::string_view(&type, 1), 15, std::span<const std::int64_t>(sel.hmtoarray.data(), 15),
             source.lenstrings, true, header, 78, errmes);
  indexing_types::indexer_release(ix);
}

void putv3haenossnc(std::int32_t outunit, std::string_view header, ha_selection sel, const ha_arrays& source,
                    bool writeassingle, bool, bool writse, const tphasetandeltinfo& hsei, std::string_view lname,
                    bool report, vz::errmes_t& errmes) {
  VZ_ROUTINE("PUTV3HAENOSSNC");
  sel.nssmap.fill(0);
  putv3haess(outunit, header, sel, source, writeassingle, writse, hsei, lname, report, errmes);
}

void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims,
             const std::array<std::int64_t, 15>& dimarray, std::int64_t sizedoublearray, const double* doublearr,
             const std::array<std::int64_t, 15>& stposarray, const std::array<std::int64_t, 15>& hmtowritearray,
             std::string_view lname, bool report, vz::errmes_t& errmes) {
  VZ_ROUTINE("PUTV3DV");
  ha_selection sel;
  sel.numdims = numdims;
  sel.dimarray = dimarray;
  sel.stposarray = stposarray;
  sel.hmtoarray = hmtowritearray;
  ha_arrays s;
  s.use_double = true;
  s.sizedoublearray = sizedoublearray;
  s.doublearr = const_cast<double*>(doublearr);
  tphasetandeltinfo none;
  putv3haenossnc(outunit, header, sel, s, false, false, false, none, lname, report, errmes);
}

namespace {
// Registers the 7-dimensional selection of a real array as the header's DATA; returns its walk.
indexing_types::indexer* register_7r(std::int32_t unitnr, std::string_view header, const float* arr,
                                     const std::array<std::int64_t, 7>& dimarr,
                                     const std::array<std::int64_t, 7>& stposarray,
                                     const std::array<std::int64_t, 7>& hmtowritearray) {
  std::vector<std::int32_t> d;
  std::vector<std::int32_t> o;
  std::vector<std::int32_t> c;
  std::int64_t size = 1;
  for (std::size_t k = 0; k < 7; ++k) {
    d.push_back(static_cast<std::int32_t>(dimarr[k]));
    o.push_back(static_cast<std::int32_t>(stposarray[k]));
    c.push_back(static_cast<std::int32_t>(hmtowritearray[k]));
    size *= dimarr[k];
  }
  indexing_types::indexer* ix = nullptr;
  indexing_types::indexer_init(ix, d, o, c);
  data_args a;
  a.rdat = hview<float>{const_cast<float*>(arr), size, 1};
  a.index = ix;
  create_header_methods::set_header_data_obj(unitnr, header, 'r', "DATA", a);
  return ix;
}
}  // namespace

void put7r(std::int32_t unitnr, std::string_view header, const float* arr, const std::array<std::int64_t, 7>& dimarr,
           const std::array<std::int64_t, 7>& stposarray, const std::array<std::int64_t, 7>& hmtowritearray,
           std::string_view, bool report, vz::errmes_t& errmes) {
  indexing_types::indexer* ix = register_7r(unitnr, header, arr, dimarr, stposarray, hmtowritearray);
  har_data_write::write_header_to_file(unitnr, header);
  indexing_types::indexer_release(ix);
  if (report)
    rprwhsv3("w", "r", 7, std::span<const std::int64_t>(hmtowritearray.data(), 7), 12, true, header, 78, errmes);
}

void put7re(std::int32_t unitnr, std::string_view header, const float* arr, const std::array<std::int64_t, 7>& dimarr,
            const std::array<std::int64_t, 7>& stposarray, const std::array<std::int64_t, 7>& hmtowritearray,
            bool writse, std::int32_t acdim, std::string_view csname, bool stknow, const vz::text_array& stname,
            std::string_view stelst, const std::int32_t* elno, const std::int32_t* elad, const vz::text_array& stel,
            std::string_view lname, bool report, vz::errmes_t& errmes) {
  if (!stknow) return put7r(unitnr, header, arr, dimarr, stposarray, hmtowritearray, lname, report, errmes);
  indexing_types::indexer* ix = register_7r(unitnr, header, arr, dimarr, stposarray, hmtowritearray);
  std::string sub;
  create_header_methods::set_header_sname_via_hname(unitnr, header, csname, sub);
  create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  if (writse) {
    std::string flat;
    for (std::int64_t k = 1; k <= stel.size(); ++k) flat += stel(k);
    std::vector<std::string> sets;
    std::vector<std::string> status;
    std::vector<std::int32_t> dims;
    for (std::int32_t k = 1; k <= acdim && k <= 7; ++k) {
      sets.emplace_back(stname(k));
      status.emplace_back(1, static_cast<std::size_t>(k - 1) < stelst.size() ? stelst[static_cast<std::size_t>(k - 1)] : ' ');
      dims.push_back(static_cast<std::int32_t>(dimarr[static_cast<std::size_t>(k - 1)]));
    }
    const auto n = static_cast<std::size_t>(std::max(std::min(acdim, 7), 0));
    create_header_methods::set_header_setel_info_via_hname(
        unitnr, header, sets, status, flat, static_cast<std::int32_t>(stel.entry_length()),
        std::span<const std::int32_t>(elad, n), dims, std::span<const std::int32_t>(elno, n), sub);
    create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  }
  create_header_methods::set_header_lname_via_hname(unitnr, header, lname, sub);
  create_header_methods::add_header_friend(unitnr, header, "DATA", sub);
  har_data_write::write_header_to_file(unitnr, header);
  indexing_types::indexer_release(ix);
  if (report)
    rprwhsv3("w", "r", 7, std::span<const std::int64_t>(hmtowritearray.data(), 7), 12, true, header, 78, errmes);
}

void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, std::int32_t linwid,
              vz::errmes_t& errmes) {
  VZ_ROUTINE("RPRWHSV3");
  if (echo_off()) return;
  if (act.size() != 1 || type.size() != 1) {
    termination::error_stop("RPRWHSV3", "E-length error", prog);
    return;
  }
  std::string line;
  if (act == "r") line = "(Read ";
  else if (act == "w") line = "(Written ";
  const char t = type[0];
  if (t == 'r') line += "real array, size ";
  else if (t == 's') line += "real (single) array, size ";
  else if (t == 'd') line += "real (double) array, size ";
  else if (t == 'i') line += "integer array, size ";
  else if (t == 'c') line += "array of strings, each of length " + std::to_string(stringlength) + ", size ";
  if ((act != "r" && act != "w") || (t != 'r' && t != 's' && t != 'd' && t != 'i' && t != 'c')) {
    termination::error_stop("RPRWHSV3", "E-ACT or TYPE incorrect", prog);
    return;
  }
  std::array<std::int64_t, 15> s{};
  s.fill(1);
  for (std::int32_t k = 0; k < nsize && k < 15 && static_cast<std::size_t>(k) < size.size(); ++k)
    s[static_cast<std::size_t>(k)] = size[static_cast<std::size_t>(k)];
  std::string text(200, ' ');
  std::int32_t acdim = -1;
  std::int32_t len = 0;
  vzcxsz2i8(acdim, s, vz::text_field(text), len, errmes);
  line += text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  if (rphead) {
    const std::string h(vz::trim_right(header));
    if (static_cast<std::int64_t>(line.size() + std::max<std::size_t>(h.size(), 1)) >= linwid) {
      termination::error_stop("RPRWHSV3", "E-LINWID too small", prog);
      return;
    }
    line += ", header \"" + h + "\"";
  }
  line += ".)";
  if (line.size() > 200) line.resize(200);
  vz_output::vz_to_out_1('t', 0, std::string(vz::trim_right(line)));
}

void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, vz::errmes_t& errmes) {
  VZ_ROUTINE("RPRWHS");
  if (type != "r" && type != "i") {
    termination::error_stop("RPRWHS", "E-Unexpected TYPE: " + std::string(type), prog);
    return;
  }
  std::array<std::int64_t, 15> s{};
  s.fill(1);
  for (std::size_t k = 0; k < size.size() && k < 15; ++k) s[k] = size[k];
  rprwhsv3(act, type, nsize, s, 1, rphead, header, linwid, errmes);
}

void psfils(std::int32_t unit, std::string_view chr, vz::text_field tempch, bool& succes, vz::errmes_t& errmes) {
  succes = false;
  if (chr.size() != tempch.size()) {
    termination::error_stop("PSFILS", "CHAR and TMPCH not the same length", prog);
    return;
  }
  std::string buf(chr.size(), ' ');
  for (int pass = 1; pass <= 2; ++pass) {
    for (;;) {
      std::size_t got = 0;
      std::fill(buf.begin(), buf.end(), ' ');
      const std::int32_t ios = vz::io::read_record(unit, buf.data(), buf.size(), &got);
      if (ios == vz::io::ios_short_record) {
        // A record shorter than the name: compare what it holds.
      } else if (ios < 0) {
        break;
      } else if (ios > 0) {
        std::string line = "Header is: " + std::string(chr);
        line.resize(80, ' ');
        vz_output::vz_to_out_1('t', 0, line);
        termination::error_stop("PSFILS", errmes.view(), termination::read_err_id, ios, unit);
        return;
      }
      tempch.assign(buf);
      if (buf == chr) {
        succes = true;
        return;
      }
    }
    vzrew(unit, errmes);
  }
}

void vzhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            const std::int32_t* ssz, bool& stelav, char* stelst, std::int32_t& sizestel, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZHMEL");
  vz::ftext<4> tmp;
  if (thisreadtype == "4b") {
    psfils(rduni, "STEL", tmp, stelav, errmes);
  } else {
    stelav = har_files::file_has_header(rduni, "STEL");
  }
  if (stelav) {
    if (har_files::unit_headers(rduni) != nullptr) {
      hahmd1(rduni, "STEL", sizestel, errmes);
      return;
    }
    // A file of "4b" records read sequentially: the header's own description follows its name.
    vz::header_records::ha_description d;
    const std::int32_t ios = vz::header_records::get_description(rduni, d);
    if (ios != 0) {
      termination::error_stop("VZHMEL", errmes.view(), ios < 0 ? termination::end_in_read_err_id : termination::read_err_id,
                              ios < 0 ? std::nullopt : std::optional<std::int32_t>(ios), rduni);
      return;
    }
    if (d.type != "1C" || d.ndim < 2) {
      termination::error_stop("VZHMEL", "E-STEL is not a header of strings", user);
      return;
    }
    sizestel = d.dims[0];
    return;
  }
  psfils(rduni, "ELST", tmp, stelav, errmes);
  sizestel = 0;
  if (!stelav) return;
  std::int32_t nread = 0;
  r1c1bd(rduni, mmnst, "MMNST", stelst, 1, 1, nread, "    ", vzbas1_variables::tfilpb, errmes);
  if (nread != numst) {
    termination::error_stop("VZHMEL", "E-NUMST problem", prog);
    return;
  }
  for (std::int32_t k = 0; k < numst; ++k)
    if (ssz[k] >= 0 && stelst[k] == 'k') sizestel += ssz[k];
}

void posfil(std::int32_t unit, std::string_view chr, vz::text_field tempch, vz::errmes_t& errmes) {
  VZ_ROUTINE("POSFIL");
  bool found = false;
  psfils(unit, chr, tempch, found, errmes);
  if (found) return;
  vz_output::vz_to_out_1('t', 0, " %% While searching unit number " + std::to_string(unit) +
                                     ",\\\\n  unable to find header '" + std::string(vz::trim_right(chr)) + "'.");
  termination::error_stop("POSFIL", "E-Header \"" + std::string(chr) + "\" not found", user);
}
