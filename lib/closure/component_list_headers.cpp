#include "closure/component_list_headers.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "headerarray/header_records.hpp"
#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/platform_constants.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/termination.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

constexpr auto& two = vz::header_records::two_char_type;

}  // namespace

void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, std::span<const std::int32_t> numcom, std::int32_t totlis,
           std::int32_t mmlist, std::span<const std::int32_t> list, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRPTR");
  const std::string wt = two(writetype);
  const bool ha = wt == "ha";
  if (!ha && wt != "4b") return termination::stop("WRPTR", "E-Unexpected WriteType:" + std::string(writetype), prog, errmes);
  // The Header Array form needs a Header Array file: written in the other form, the list would
  // not be where its reader looks for it.
  if (ha && !vz::header_records::stream_unit(unit)) {
    vziefn(0, unit, "Header Array form asked for header " + std::string(vz::trim_right(header)) + " on the file", errmes);
    return termination::stop("WRPTR", "E-Header Array form on a file that is not a Header Array file", prog, errmes);
  }
  if (mmlist < totlis) return termination::stop("WRPTR", "MMLIST is less than TOTLIS", prog, errmes);
  if (nvar < 1) return termination::stop("WRPTR", "NVAR is less than 1", prog, errmes);
  if (mmcomp < nvar) return termination::stop("WRPTR", "MMCOMP is less than NVAR", prog, errmes);
  if (!ha) {
    std::int32_t mmrli = 0;
    vzbnf1("mmrli", mmrli, errmes);
    if (vz::is_error(errmes)) {
      termination::error_stop("WRPTR", errmes.view(), termination::user_err_id);
      return;
    }
    std::string name(header.substr(0, std::min<std::size_t>(4, header.size())));
    name.resize(4, ' ');
    const std::int32_t ios = vz::header_records::put_name_record(unit, name);
    if (ios != 0) {
      termination::error_stop("WRPTR", errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
    wr1i1b(unit, mmcomp, numcom.data(), 1, nvar, mmrli, vz::header_records::blank_prefix, errmes);
    wr1i1b(unit, mmlist, list.data(), 1, totlis, mmrli, vz::header_records::blank_prefix, errmes);
    return;
  }
  putiv(unit, header, numcom.data(), mmcomp, 1, nvar, 1, complname, errmes);
  std::string lhead(header.substr(0, std::min<std::size_t>(3, header.size())));
  lhead.resize(3, ' ');
  lhead += 'L';
  if (vz::text_equal(lhead, header)) return termination::stop("WRPTR", "E-Headers must not agree", prog, errmes);
  std::string lname = "LIST for " + std::string(complname);
  lname.resize(70, ' ');
  putiv(unit, lhead, list.data(), std::max(mmlist, 1), 1, totlis, 1, lname, errmes);
}

void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<std::int32_t> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, std::span<std::int32_t> list,
           vz::errmes_t& errmes, std::int32_t fault) {
  VZ_ROUTINE("RPTRD");
  const char* me = "RPTRD";
  if (nvar < 1) return termination::stop(me, "NVAR is less than 1", prog, errmes);
  const bool stream = vz::header_records::stream_unit(unit);
  vz::ftext<2> rt;
  if (knowreadtype) {
    rt = two(readtype);
  } else {
    vzflwt("rd", unit, rt, errmes);
  }
  vz::ftext<4> tmp;
  if (!stream) posfil(unit, header, tmp, errmes);
  const std::int32_t room = std::min<std::int32_t>(mmlist, static_cast<std::int32_t>(list.size()));
  if (rt == "4b" || !stream) {
    std::int32_t nread = 0;
    rd1i1b(unit, std::min<std::int32_t>(nvar, static_cast<std::int32_t>(numcom.size())), numcom.data(), 1, nread,
           vz::header_records::blank_prefix, vzbas1_variables::tfilpb, errmes);
    if (nread != nvar) return termination::stop(me, "NVAR1 is not NVAR", fault, errmes);
    r1i1bd(unit, room, name2, list.data(), 1, totlis, vz::header_records::blank_prefix, vzbas1_variables::tfilpb,
           errmes);
    if (!vzbas1_variables::tfilpb.blank()) return termination::stop(me, "E-FILPB/TFILPB problem", fault, errmes);
  } else {
    if (rt != "ha") return termination::stop(me, "E-Unexpected ReadType:" + std::string(rt.view()), prog, errmes);
    vz::ftext<70> lname;
    if (har_files::file_has_header(unit, header)) {
      std::int32_t ndata = -1;
      hahmd0(unit, header, ndata, errmes);
      if (ndata != nvar)
        return termination::stop(me, "E-Expected NVAR counts at header " + std::string(vz::trim_right(header)), fault,
                                 errmes);
    }
    getimc(unit, header, numcom.data(), nvar, 1, nvar, 1, lname, errmes);
    std::string lhead(header.substr(0, std::min<std::size_t>(3, header.size())));
    lhead.resize(3, ' ');
    lhead += 'L';
    std::int32_t nrread = 0, ncread = 0;
    getivn(unit, lhead, list.data(), room, 1, nrread, ncread, lname, errmes);
    if (nrread > 0 && ncread != 1) return termination::stop(me, "E-Expect NCREAD=1", fault, errmes);
    totlis = nrread;
  }
  if (mmlist < totlis) return termination::stop(me, "MMLIST is less than TOTLIS", fault, errmes);
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t c = numcom[static_cast<std::size_t>(i - 1)];
    if (c < 0) return termination::stop(me, " NUMCOM(I) < 0", fault, errmes);
    if (vectle[static_cast<std::size_t>(i - 1)] < c)
      return termination::stop(me, "  VECTLE(I) < NUMCOM(I)", fault, errmes);
  }
  std::int32_t p = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t c = numcom[static_cast<std::size_t>(i - 1)];
    const std::int32_t n = vectle[static_cast<std::size_t>(i - 1)];
    if (c == 0 || c == n) continue;
    if (std::int64_t{p} + c > totlis) return termination::stop(me, " TOTLIS /= NLISTU", fault, errmes);
    bool increasing = true;
    for (std::int32_t j = 1; j <= c; ++j) {
      const std::int32_t e = list[static_cast<std::size_t>(p + j - 1)];
      if (e < 1) return termination::stop(me, " N3 < 1", fault, errmes);
      if (e > n) return termination::stop(me, " N1 < N3", fault, errmes);
      if (j < c && e >= list[static_cast<std::size_t>(p + j)]) {
        vz_output::vz_to_out('t', 0, "\\\\n %%WARNING IN RPTRD\\\\n Components in list for variable number  ",
                             std::to_string(i), "\\\\n are not in strictly increasing order.\\\\n When J= ",
                             std::to_string(j), "\\\\n N3= ", std::to_string(e), " and N4= ",
                             std::to_string(list[static_cast<std::size_t>(p + j)]), "\\\\n");
        termination::vzwrn("in", 1);
        errmes = "W-Components not in increasing order";
        increasing = false;
      }
    }
    // Out of order is only warned of; a component listed twice would be counted twice by every
    // user of the list (the closure's totals no longer those of its components).
    if (!increasing) {
      std::vector<std::int32_t> sorted(list.begin() + p, list.begin() + p + c);
      std::sort(sorted.begin(), sorted.end());
      const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
      if (twice != sorted.end()) {
        vz_output::vz_to_out('t', 0, "\\\\n Component ", std::to_string(*twice), " of variable number  ",
                             std::to_string(i), "\\\\n is listed twice.\\\\n");
        return termination::stop(me, "E-Component listed twice", fault, errmes);
      }
    }
    p += c;
  }
  if (p != totlis) return termination::stop(me, " TOTLIS /= NLISTU", fault, errmes);
}
