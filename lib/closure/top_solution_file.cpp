#include "closure/top_solution_file.hpp"

#include <algorithm>

#include "closure/component_list_headers.hpp"
#include "closure/shock_work_file.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/header_records.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"

namespace vz::servants {
namespace {

template <class T>
std::vector<T> first_of(const vz::farray<T>& a, std::int64_t n) {
  const std::int64_t k = a.allocated() ? std::clamp<std::int64_t>(n, 0, a.size()) : 0;
  return std::vector<T>(a.data(), a.data() + k);
}

std::vector<float> shock_values(std::int32_t swkun, std::string_view header, std::int32_t mmshk, vz::errmes_t& errmes) {
  std::vector<float> v(static_cast<std::size_t>(std::max(mmshk, 1)), 0.0F);
  const std::int32_t n = vz::read_shock_values(swkun, header, std::max(mmshk, 1), v, errmes);
  v.resize(static_cast<std::size_t>(std::max(n, 0)));
  return v;
}

void name_record(std::int32_t unit, std::string_view name, vz::errmes_t& errmes) {
  if (const std::int32_t ios = vz::header_records::put_name_record(unit, name); ios != 0)
    termination::error_stop("KVWFSL", errmes.view(), termination::write_err_id, ios, unit);
}

void values(std::int32_t unit, std::string_view name, const std::vector<float>& v, vz::errmes_t& errmes) {
  std::int32_t mmr = 0;
  vzbnf1("mmrlr", mmr, errmes);
  name_record(unit, name, errmes);
  const float none = 0.0F;
  wr1r1b(unit, std::max<std::int32_t>(static_cast<std::int32_t>(v.size()), 1), v.empty() ? &none : v.data(), 1,
         static_cast<std::int32_t>(v.size()), mmr, vz::header_records::blank_prefix, errmes);
}

void list(std::int32_t unit, std::string_view header, std::string_view text, const std::vector<std::int32_t>& counts,
          const std::vector<std::int32_t>& l, vz::errmes_t& errmes) {
  const auto nvar = static_cast<std::int32_t>(counts.size());
  const auto n = static_cast<std::int32_t>(l.size());
  const std::int32_t none = 0;
  wrptr(unit, header, "4b", text, nvar, nvar, counts, n, std::max(n, 1),
        l.empty() ? std::span<const std::int32_t>(&none, 1) : std::span<const std::int32_t>(l), errmes);
}

}  // namespace

top_solution run_top_solution(std::int32_t swkun, bool cpdoac, float uma28, vz::errmes_t& errmes) {
  top_solution t;
  const std::int32_t nvar = dxinc1::numcvc;
  t.excmp = first_of(dxinc1::excmp, nvar);
  t.endcmp = first_of(dxinc1::endcmp, nvar);
  t.shcomp = first_of(dxinc1::shcomp, nvar);
  t.exlst = first_of(dxinc5::exlst, dxinc5::texlst);
  t.endlst = first_of(dxinc5::endlst, dxinc5::tndlst);
  t.shlst = first_of(dxinc5::shlst, dxinc5::tshlst);
  t.shoc = shock_values(swkun, cpdoac ? "SHCI" : "SHOC", dxinc5::mmshk, errmes);
  if (static_cast<std::int32_t>(t.shoc.size()) != dxinc5::tshock) {
    errmes = "E-N1/TSHOCK problem";
    termination::error_stop("KVWFSL", errmes.view(), termination::prog_err_id);
  }
  t.has_shci = cpdoac;
  if (cpdoac) t.shci = t.shoc;
  t.uma28 = uma28;
  return t;
}

void write_top_solution(std::int32_t unit, const top_solution& t, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFSL");
  list(unit, "OREX", "Exogenous components (condensed only)", t.excmp, t.exlst, errmes);
  list(unit, "ORND", "Endogenous components (condensed only)", t.endcmp, t.endlst, errmes);
  list(unit, "SHCK", "Shocked components (condensed only)", t.shcomp, t.shlst, errmes);
  values(unit, "SHOC", t.shoc, errmes);
  if (t.has_shci) values(unit, "SHCI", t.shci, errmes);
  values(unit, "UVAL", {t.uma28}, errmes);
}

top_solution read_top_solution(std::int32_t unit, std::span<const std::int32_t> sizes, std::int32_t mmshk,
                               vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRESL");
  top_solution t;
  const auto nvar = static_cast<std::int32_t>(sizes.size());
  std::int32_t room = 1;
  for (const std::int32_t s : sizes) room += std::max(s, 0);
  auto one_list = [&](std::string_view header, std::vector<std::int32_t>& counts, std::vector<std::int32_t>& l) {
    counts.assign(sizes.size(), 0);
    l.assign(static_cast<std::size_t>(room), 0);
    std::int32_t total = 0;
    rptrd(unit, header, true, "4b", nvar, sizes, counts, total, room, "MMLIST", l, errmes);
    l.resize(static_cast<std::size_t>(std::max(total, 0)));
  };
  vzrew(unit, errmes);
  one_list("OREX", t.excmp, t.exlst);
  one_list("ORND", t.endcmp, t.endlst);
  one_list("SHCK", t.shcomp, t.shlst);
  t.shoc = shock_values(unit, "SHOC", mmshk, errmes);
  vz::ftext<4> work;
  vzrew(unit, errmes);
  psfils(unit, "SHCI", work, t.has_shci, errmes);
  if (t.has_shci) t.shci = shock_values(unit, "SHCI", mmshk, errmes);
  const std::vector<float> u = shock_values(unit, "UVAL", 1, errmes);
  t.uma28 = u.empty() ? 0.0F : u.front();
  return t;
}

std::string top_solution_difference(const top_solution& a, const top_solution& b) {
  if (a.excmp != b.excmp || a.exlst != b.exlst) return "OREX";
  if (a.endcmp != b.endcmp || a.endlst != b.endlst) return "ORND";
  if (a.shcomp != b.shcomp || a.shlst != b.shlst) return "SHCK";
  if (a.shoc != b.shoc) return "SHOC";
  if (a.has_shci != b.has_shci || a.shci != b.shci) return "SHCI";
  if (a.uma28 != b.uma28) return "UVAL";
  return "";
}

}  // namespace vz::servants
