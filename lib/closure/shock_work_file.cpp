#include "closure/shock_work_file.hpp"

#include <algorithm>
#include <span>

#include "closure/component_list_headers.hpp"
#include "headerarray/header_records.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"

namespace {

template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), static_cast<std::size_t>(a.size()));
}

// The echo of Header Array reads and writes switched off for the lifetime of the object.
struct echo_off {
  explicit echo_off(vz::errmes_t& e) : errmes(e) {
    vzeha(saved, errmes);
    vzseha("off", errmes);
  }
  ~echo_off() { vzseha(saved.view(), errmes); }
  vz::ftext<5> saved;
  vz::errmes_t& errmes;
};

void name_record(std::int32_t unit, std::string_view name, vz::errmes_t& errmes) {
  if (const std::int32_t ios = vz::header_records::put_name_record(unit, name); ios != 0)
    termination::error_stop("KVSHK", errmes.view(), termination::write_err_id, ios, unit);
}

void shock_block(std::int32_t unit, std::string_view name, std::int32_t mmr, vz::errmes_t& errmes) {
  name_record(unit, name, errmes);
  wr1r1b(unit, std::max(dxinc5::mmshk, 1), dxinc5::shock.data(), 1, dxinc5::tshock, mmr,
         vz::header_records::blank_prefix, errmes);
}

}  // namespace

namespace vz {

void write_shock_work_file(std::int32_t swkun, vz::errmes_t& errmes) {
  std::int32_t mmr = 0;
  vzbnf1("mmrlr", mmr, errmes);
  const std::int32_t nvar = dxinc1::numcvc;
  const std::int32_t dim = std::max<std::int32_t>(static_cast<std::int32_t>(dxinc1::excmp.size()), nvar);
  shock_block(swkun, "SHOC", mmr, errmes);
  {
    echo_off off(errmes);
    wrptr(swkun, "OREX", "4b", " ", nvar, dim, all(dxinc1::excmp), dxinc5::texlst, dxinc5::mmlist,
          all(dxinc5::exlst), errmes);
    wrptr(swkun, "ORND", "4b", " ", nvar, dim, all(dxinc1::endcmp), dxinc5::tndlst, dxinc5::mmlist,
          all(dxinc5::endlst), errmes);
    wrptr(swkun, "SHCK", "4b", " ", nvar, dim, all(dxinc1::shcomp), dxinc5::tshlst, dxinc5::mmlist,
          all(dxinc5::shlst), errmes);
  }
  shock_block(swkun, "SHCI", mmr, errmes);
}

std::int32_t read_shock_values(std::int32_t swkun, std::string_view header, std::int32_t mmshk, std::span<float> shock,
                               vz::errmes_t& errmes) {
  vz::ftext<4> work;
  vzrew(swkun, errmes);
  posfil(swkun, header, work, errmes);
  std::int32_t n = 0;
  vz::ftext<4> prefix;
  float one = 0.0F;
  const std::int32_t room = std::min<std::int32_t>(mmshk, static_cast<std::int32_t>(shock.size()));
  r1r1bd(swkun, std::max(room, 1), "MMSHK", room > 0 ? shock.data() : &one, 1, n, vz::header_records::blank_prefix,
         prefix, errmes);
  return n;
}

}  // namespace vz

void kvresl(std::int32_t swkun, float& uma28, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRESL");
  vz_output::vz_to_out_1('t', 0, " [Reading closure and shock information.]");
  const std::int32_t nvar = dxinc1::numcvc;
  const std::span<const std::int32_t> sizes(dxinc1::cvcncp.data(), static_cast<std::size_t>(nvar));
  {
    echo_off off(errmes);
    rptrd(swkun, "OREX", true, "4b", nvar, sizes, all(dxinc1::excmp), dxinc5::texlst, dxinc5::mmlist, "MMLIST",
          all(dxinc5::exlst), errmes);
    rptrd(swkun, "ORND", true, "4b", nvar, sizes, all(dxinc1::endcmp), dxinc5::tndlst, dxinc5::mmlist, "MMLIST",
          all(dxinc5::endlst), errmes);
    rptrd(swkun, "SHCK", true, "4b", nvar, sizes, all(dxinc1::shcomp), dxinc5::tshlst, dxinc5::mmlist, "MMLIST",
          all(dxinc5::shlst), errmes);
    std::int32_t total = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) total += dxinc1::shcomp(v);
    dxinc5::tshock = total;
    const std::int32_t n1 = vz::read_shock_values(swkun, "SHOC", dxinc5::mmshk, all(dxinc5::shock), errmes);
    if (n1 != dxinc5::tshock) {
      errmes = "E-N1/TSHOCK problem";
      termination::error_stop("KVRESL", errmes.view(), termination::prog_err_id);
      return;
    }
    vz::ftext<4> work;
    posfil(swkun, "UVAL", work, errmes);
    std::int32_t n = 0;
    vz::ftext<4> prefix;
    float u[1] = {0.0F};
    r1r1bd(swkun, 1, "UMA28", u, 1, n, vz::header_records::blank_prefix, prefix, errmes);
    uma28 = u[0];
  }
}
