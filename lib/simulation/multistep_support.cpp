#include "simulation/multistep_support.hpp"

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "closure/component_list_headers.hpp"
#include "core/arith_checks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_4b.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace multistep {

naming result_naming() {
  naming n;
  n.mmnbvc = dxinc1::mmnbvc;
  n.numbvc = dxinc1::numbvc;
  n.bvcnam = vz::text_array(dxinc1::bvcnam);
  n.bvctp = vz::text_array(dxinc1::bvctp);
  n.bvcnin = all(dxinc1::bvcnin);
  n.bvcncp = all(dxinc1::bvcncp);
  n.dbvcsn = dxinc1::dbvcsn;
  n.bvcstn = all(dxinc1::bvcstn);
  n.mmnst = kxkvcom1::mmnst;
  n.stelst = vz::text_array(kxkvcom1::stelst);
  n.ssz = all(kxkvcom1::ssz);
  n.elad = all(kxkvcom1::stadd);
  n.mmel = dxinc3::mmel;
  n.stel = vz::text_array(dxinc3::stel);
  return n;
}

char change_type(std::int32_t b) {
  const std::string_view t = dxinc1::bvctp(b).view();
  return t.empty() ? ' ' : t[0];
}

std::int32_t result_components() {
  std::int32_t n = 0;
  for (std::int32_t b = 1; b <= dxinc1::numbvc; ++b) n += dxinc1::bvcncp(b);
  return n;
}

bool component_check(std::int32_t b, std::int32_t cmpno, std::string_view line1, std::string_view line2,
                     vz::errmes_t& errmes) {
  // The usual path, taken for every component: no problem flag is raised, so there is nothing to
  // report (the check below would find nothing).
  if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == 0) return false;
  const naming n = result_naming();
  bool fatal = false;
  vzapsc(false, b, cmpno, line1, line2, n.mmnbvc, n.numbvc, n.bvcnam, n.bvcnin, n.dbvcsn, n.bvcstn, n.mmnst, n.stelst,
         n.ssz, n.elad, n.mmel, n.stel, {}, ",", true, fatal, errmes);
  return fatal;
}

std::string component_name(std::int32_t b, std::int32_t cmpno, vz::errmes_t& errmes) {
  const naming n = result_naming();
  vz::ftext<128> name;
  std::int32_t len = 0;
  vzcta2(b, cmpno, n.mmnbvc, n.numbvc, n.bvcnam, n.bvcnin, n.dbvcsn, n.bvcstn, n.mmnst, n.stelst, n.ssz, n.elad, n.mmel,
         n.stel, ",", false, name, len, errmes);
  return std::string(name.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 128))));
}

std::string real_text(double v) { return std::string(m_str::str_from_re(static_cast<float>(v)).view()); }
std::string int_text(std::int32_t v) { return std::string(m_str::str_from_int(v).view()); }

bool read_cnd_list(const char* routine, std::string_view header, std::string_view dimname, std::int32_t capacity,
                   component_list& out, vz::errmes_t& errmes) {
  const std::int32_t numbvc = dxinc1::numbvc;
  out.counts.assign(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
  out.list.assign(static_cast<std::size_t>(std::max(capacity, 1)), 0);
  out.total = 0;
  std::int32_t unit = 0;
  vzuni2("new", unit, "CNDWKU", errmes);
  bool ok = false;
  opflpn(unit, kvmemwf::cndwkfil.trimmed(), "old", "header", ok, errmes);
  if (!ok) {
    vzunit("end", unit, errmes);
    termination::stop(routine, "E-Unable to open CND Work file", termination::user_err_id, errmes);
    return false;
  }
  rptrd(unit, header, true, "ha", numbvc, all(dxinc1::bvcncp), out.counts, out.total,
        static_cast<std::int32_t>(out.list.size()), dimname, out.list, errmes);
  const bool read_ok = !vz::is_error(errmes);
  clseq(unit, "keep", errmes);
  vzunit("end", unit, errmes);
  return read_ok;
}

bool put_ints(const char* routine, std::int32_t unit, std::initializer_list<std::int32_t> values,
              vz::errmes_t& errmes) {
  std::string record("    ");
  for (const std::int32_t v : values) record.append(reinterpret_cast<const char*>(&v), sizeof v);
  if (const std::int32_t ios = vz::io::write_record(unit, record.data(), record.size()); ios != 0) {
    errmes = "E-Error writing a work file of the multi-step solution";
    termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

bool get_ints(const char* routine, std::int32_t unit, std::span<std::int32_t> values, vz::errmes_t& errmes) {
  const std::size_t want = 4 + 4 * values.size();
  std::string record(want, ' ');
  std::size_t got = 0;
  const std::int32_t ios = vz::io::read_record(unit, record.data(), record.size(), &got);
  if (ios == vz::io::ios_end_of_file) {
    errmes = "E-End of file on a work file of the multi-step solution";
    termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
    return false;
  }
  if (ios != 0 || got < want) {
    errmes = "E-Error reading a work file of the multi-step solution";
    termination::error_stop(routine, errmes.view(), termination::read_err_id, ios != 0 ? ios : vz::io::ios_short_record,
                            unit);
    return false;
  }
  std::memcpy(values.data(), record.data() + 4, 4 * values.size());
  return true;
}

void put_reals(std::int32_t unit, const float* values, std::int32_t n, vz::errmes_t& errmes) {
  std::int32_t mmr = 0;
  vzbnf1("mmrlr", mmr, errmes);
  const float none = 0.0F;
  wr1r1b(unit, std::max(n, 1), n > 0 ? values : &none, 1, n, mmr, "    ", errmes);
}

void get_reals(std::int32_t unit, float* values, std::int32_t dim, std::string_view dimname, std::int32_t& n,
               vz::errmes_t& errmes) {
  vz::ftext<4> prefix;
  r1r1bd(unit, dim, dimname, values, 1, n, "    ", prefix, errmes);
}

float* mstsol_column(std::int32_t s, std::int32_t c) { return &dxinc5::mstsol(1, s, c); }

}  // namespace multistep
