#include "headerarray/header_checks.hpp"

#include <string>
#include <vector>

#include "core/m_str.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Sizes joined by "x"; "1" for none.
template <class T>
std::string size_text(const std::vector<T>& v) {
  if (v.empty()) return "1";
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += 'x';
    s += std::to_string(v[i]);
  }
  return s;
}

template <class T>
void compare_sizes(std::span<const T> rqsz, std::int32_t fldim, std::span<const T> flsz,
                   std::string_view what, bool& szok, bool& perfm) {
  perfm = true;
  for (std::int32_t i = 0; i < 15 && perfm; ++i)
    perfm = i < fldim ? rqsz[static_cast<std::size_t>(i)] == flsz[static_cast<std::size_t>(i)]
                      : rqsz[static_cast<std::size_t>(i)] == 1;
  if (perfm) {
    szok = true;
    return;
  }
  std::vector<T> e;
  std::vector<T> f;
  std::vector<T> all;
  for (std::int32_t i = 0; i < 15; ++i)
    if (rqsz[static_cast<std::size_t>(i)] > 1) e.push_back(rqsz[static_cast<std::size_t>(i)]);
  for (std::int32_t i = 0; i < fldim; ++i) {
    all.push_back(flsz[static_cast<std::size_t>(i)]);
    if (flsz[static_cast<std::size_t>(i)] > 1) f.push_back(flsz[static_cast<std::size_t>(i)]);
  }
  szok = e == f;
  if (szok) return;
  const std::string name(trim(what));
  vz_output::vz_to_out_1('t', 0, m_str::str("\\\\n Expecting " + name + " of size " + size_text(e) + " but found"));
  vz_output::vz_to_out_1('t', 0, m_str::str("     " + name + " of size " + size_text(all) + " on the file."));
}

const char* type_name(char c) {
  switch (c) {
    case 'r': return "real";
    case 'd': return "double precision";
    case 'i': return "integer";
    case 'c': return "character";
    default: return nullptr;
  }
}

char first(std::string_view s) { return s.empty() ? ' ' : s.front(); }

}  // namespace

void vzchmd2(std::span<const std::int32_t> rqsz, std::int32_t fldim,
             std::span<const std::int32_t> flsz, std::string_view dataslicestring, bool& szok,
             bool& perfm, vz::errmes_t&) {
  VZ_ROUTINE("VZCHMD2");
  compare_sizes(rqsz, fldim, flsz, dataslicestring, szok, perfm);
}

void vzchmd(std::span<const std::int32_t> rqsz, std::int32_t fldim,
            std::span<const std::int32_t> flsz, bool& szok, bool& perfm, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCHMD");
  vzchmd2(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void vzchmd2i8(std::span<const std::int64_t> rqsz, std::int32_t fldim, std::span<std::int64_t> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, vz::errmes_t&) {
  VZ_ROUTINE("VZCHMD2");
  for (std::int32_t i = std::max(fldim, 0); i < 15 && i < static_cast<std::int32_t>(flsz.size()); ++i)
    flsz[static_cast<std::size_t>(i)] = 1;
  compare_sizes<std::int64_t>(rqsz, fldim, flsz, dataslicestring, szok, perfm);
}

void vzchmdi8(std::span<const std::int64_t> rqsz, std::int32_t fldim, std::span<std::int64_t> flsz,
              bool& szok, bool& perfm, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCHMDI8");
  vzchmd2i8(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void vzcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCDT2");
  const char e = first(extp);
  const char n = first(newtp);
  if (type_name(e) == nullptr) {
    errmes = "E-Unexpected EXTP: " + std::string(extp);
    termination::error_stop("VZCDT2", errmes.view(), termination::prog_err_id);
    return;
  }
  dtok = false;
  if (trim(extp) == trim(newtp)) {
    dtok = true;
    return;
  }
  if (!needexact && (e == 'r' || e == 'd') && (n == 'r' || n == 'd') && trim(newtp).size() == 1) {
    dtok = true;
    return;
  }
  if (type_name(n) == nullptr || trim(newtp).size() != 1) {
    errmes = "E-Unexpected NEWTP: " + std::string(newtp);
    termination::error_stop("VZCDT2", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string said = std::string("Expected ") + type_name(e) + " data but found " + type_name(n) +
                           " data on the file.";
  vz_output::vz_to_out_1('t', 0, m_str::str(" \\\\n %% " + said));
  // The reason of the stop that follows when the caller cannot take the data.
  vz::run_cause::set(said);
}

void vzcdt(std::string_view extp, std::string_view newtp, bool& dtok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCDT ");
  const char e = first(extp);
  if (e != 'r' && e != 'i' && e != 'c') {
    errmes = "E-Unexpected EXTP: " + std::string(extp);
    termination::error_stop("VZCDT ", errmes.view(), termination::prog_err_id);
    return;
  }
  vzcdt2(true, extp, newtp, dtok, errmes);
}
