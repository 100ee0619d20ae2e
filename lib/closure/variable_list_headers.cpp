#include "closure/variable_list_headers.hpp"

#include <algorithm>
#include <string>

#include "headerarray/header_records.hpp"
#include "core/ftext.hpp"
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

void wrvars(std::int32_t unit, std::string_view writetype, std::string_view whichvar, std::int32_t mmnvar,
            std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> vectle,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("WRVARS");
  const std::string wt = two(writetype);
  const std::string_view which = vz::trim_right(whichvar.substr(0, std::min<std::size_t>(1, whichvar.size())));
  std::string desc;
  if (which == "c") {
    desc = "(condensed only)";
  } else if (which == "b") {
    desc = "(condensed+backsolved)";
  } else if (!(which == "?")) {
    return termination::stop("WRVARS", "E-Unexpected WhichVar:" + std::string(whichvar), prog, errmes);
  }
  if (wt == "4b") {
    std::int32_t mmrli = 0, mmrlch = 0;
    vzbnf1("mmrli", mmrli, errmes);
    vzbnf1("mmrlch", mmrlch, errmes);
    const std::int32_t ios = vz::header_records::put_name_record(unit, "VARS");
    if (ios != 0) {
      termination::error_stop("WRVARS", errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
    wr1c1b(unit, mmnvar, var.size() > 0 ? var(1).data() : nullptr, static_cast<std::int32_t>(var.entry_length()), 1,
           nvar, mmrlch, vz::header_records::blank_prefix, errmes);
    wr1i1b(unit, mmnvar, vectle.data(), 1, nvar, mmrli, vz::header_records::blank_prefix, errmes);
    return;
  }
  if (wt != "ha") return termination::stop("WRVARS", "E-Unexpected WriteType:" + std::string(writetype), prog, errmes);
  desc.resize(32, ' ');
  // The names as 15-character strings, whatever the caller's length.
  std::string names(static_cast<std::size_t>(std::max(nvar, 0)) * 15, ' ');
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::string_view n = var(i);
    names.replace(static_cast<std::size_t>(i - 1) * 15, std::min<std::size_t>(15, n.size()),
                  n.substr(0, std::min<std::size_t>(15, n.size())));
  }
  putcv(unit, "VARS", vz::text_array(names.data(), 15, nvar), std::max(nvar, 1), 1, nvar, 15,
        "Names of the variables " + desc, errmes);
  putiv(unit, "VNCP", vectle.data(), std::max(nvar, 1), 1, nvar, 1, "Number of components of variables at header VARS",
        errmes);
}

void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme,
            std::string_view name1, std::int32_t& mmaxle, std::int32_t& nvar, vz::text_array_ref var,
            std::span<std::int32_t> vectle, vz::errmes_t& errmes, std::int32_t fault) {
  VZ_ROUTINE("RDVARS");
  vz::ftext<2> rt;
  if (knowreadtype) {
    rt = two(readtype);
  } else {
    vzflwt("rd", unit, rt, errmes);
  }
  const std::int32_t room = std::min<std::int32_t>(mmvnme, static_cast<std::int32_t>(
                                                               std::min<std::size_t>(vectle.size(), var.size())));
  if (rt == "4b") {
    vz::ftext<4> tmp;
    posfil(unit, "VARS", tmp, errmes);
    std::int32_t ncount = 0;
    r1c1bd(unit, room, name1, var.size() > 0 ? var(1).data() : nullptr, static_cast<std::int32_t>(var.entry_length()),
           1, nvar, vz::header_records::blank_prefix, vzbas1_variables::tfilpb, errmes);
    r1i1bd(unit, room, name1, vectle.data(), 1, ncount, vz::header_records::blank_prefix, vzbas1_variables::tfilpb,
           errmes);
    if (ncount != nvar) return termination::stop("RDVARS", "E-VARS names and counts differ in number", fault, errmes);
  } else if (rt == "ha") {
    std::int32_t chl = 0;
    vz::ftext<70> lname;
    getcvn(unit, "VARS", var, room, 1, nvar, chl, lname, errmes);
    if (nvar > 0 && chl != 15) return termination::stop("RDVARS", "E-NCRead/LLVC problem", fault, errmes);
    if (nvar > 0) getimc(unit, "VNCP", vectle.data(), nvar, 1, nvar, 1, lname, errmes);
  } else {
    return termination::stop("RDVARS", "E-Unexpected ReadType:" + std::string(rt.view()), prog, errmes);
  }
  mmaxle = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) mmaxle = std::max(mmaxle, vectle[static_cast<std::size_t>(i - 1)]);
}

void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, vz::errmes_t& errmes, std::int32_t fault) {
  VZ_ROUTINE("RHMDV2");
  const std::string rs = two(readstyle);
  found = false;
  if (rs == "ha") {
    found = har_files::file_has_header(thisunit, header);
    if (found) {
      hahmd0(thisunit, header, ndata, errmes);
      return;
    }
  } else if (rs == "4b") {
    vz::ftext<4> tmp;
    psfils(thisunit, header, tmp, found, errmes);
    if (found) {
      rhmd1(thisunit, true, ndata, errmes);
      return;
    }
  } else {
    return termination::stop("RHMDV2", "E-Unexpected ReadStyle:" + std::string(readstyle), prog, errmes);
  }
  ndata = -1;
  if (!headermustexist) return;
  vz_output::vz_to_out_1('t', 0, "Header \"" + std::string(vz::trim_right(header)) + "\" not found.");
  termination::stop("RHMDV2", "E-Header not found", fault, errmes);
}

void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, vz::errmes_t& errmes) {
  VZ_ROUTINE("RHMD1H");
  vz::ftext<2> style;
  vzflwt("rd", unit, style, errmes);
  bool found = false;
  rhmdv2(unit, style.view(), header, true, found, ndata, errmes, termination::user_err_id);
}
