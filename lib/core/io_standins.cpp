// STAND-INS, see io_standins.hpp.
#include "core/io_standins.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz::unit_io_standin {
namespace {

struct open_file {
  std::FILE* f = nullptr;
  std::string path;
};

std::map<std::int32_t, open_file>& units() {
  static std::map<std::int32_t, open_file> u;
  return u;
}
std::set<std::int32_t>& temp_copies() {
  static std::set<std::int32_t> t;
  return t;
}

void close_unit(std::int32_t unit, bool del) {
  auto it = units().find(unit);
  if (it == units().end()) return;
  std::fclose(it->second.f);
  if (del) {
    std::error_code ec;
    std::filesystem::remove(it->second.path, ec);
  }
  units().erase(it);
  temp_copies().erase(unit);
}

void reset() {
  for (auto& [u, of] : units()) std::fclose(of.f);
  units().clear();
  temp_copies().clear();
}
const bool registered = vz::state::register_reset(&reset);

}  // namespace

bool open_text(std::int32_t unit, const std::string& path, bool append) {
  close_unit(unit, false);
  std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!f) return false;
  units()[unit] = open_file{f, path};
  return true;
}

bool write_line(std::int32_t unit, std::string_view line, std::int32_t& iostat) {
  auto it = units().find(unit);
  if (it == units().end()) {
    iostat = 5001;
    return false;
  }
  std::FILE* f = it->second.f;
  if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fputc('\n', f) == EOF) {
    iostat = 5002;
    return false;
  }
  iostat = 0;
  return true;
}

bool connected(std::int32_t unit) { return units().count(unit) != 0; }

std::string file_name(std::int32_t unit) {
  auto it = units().find(unit);
  return it == units().end() ? std::string() : it->second.path;
}

std::vector<std::int32_t> temp_copy_units() {
  return std::vector<std::int32_t>(temp_copies().begin(), temp_copies().end());
}

void mark_temp_copy(std::int32_t unit, bool on) {
  if (on) {
    temp_copies().insert(unit);
  } else {
    temp_copies().erase(unit);
  }
}

void close_with_status(std::int32_t unit, std::string_view status) {
  close_unit(unit, status == "delete" || temp_copies().count(unit) != 0);
  termination_types::delete_file_handle(unit);
}

}  // namespace vz::unit_io_standin

namespace {
void report(std::string_view head, std::int32_t n, std::string_view tail) {
  vz_output::vz_to_out('t', 0, head, m_str::str_from_int(n), tail);
}
}  // namespace

void vzeofe(std::int32_t unit, vz::errmes_t& errmes) {
  report("\\\\n  **STOP since end of file reached during\\\\n    a read statement from unit number ",
         unit, ".");
  errmes = "E--END OF FILE DURING READ";
}
void vzwerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes) {
  vz::errmes_t e;
  vzswer(true, e);
  report("\\\\n  ** ERROR during write to unit number ", unit, ".");
  report("     (IOSTAT value is ", ios, ".)");
  errmes = "E-WRITE ERROR";
}
void vzrerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes) {
  report("\\\\n  **STOP since error during read from unit number ", unit, ".");
  report("     (IOSTAT value is ", ios, ".)");
  errmes = "E-Read error";
}
void vzaerr(std::int32_t astat, vz::errmes_t& errmes) {
  report(" (IOSTAT value is ", astat, ".)");
  errmes = astat == 5014 ? "E-Trying to allocate something already allocated" : "E-Insufficient memory";
}
void vzderr(std::int32_t astat, vz::errmes_t& errmes) {
  report(" (IOSTAT value is ", astat, ".)");
  errmes = "E-Deallocation error";
}
void vziefn(std::int32_t outun, std::int32_t filun, std::string_view mes, vz::errmes_t&) {
  vz_output::vz_to_out('u', outun, outun ? "! (" : "(", mes, " '",
                       vz::unit_io_standin::file_name(filun), "'.)");
}
void peretm(std::string_view subnam, std::string_view errmes) {
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out('t', 0, "  (ERROR RETURN FROM ROUTINE: ", subnam, ")");
  vz_output::vz_to_out('t', 0, "  (", vz::trim_right(errmes), ")");
}

void clseq(std::int32_t unit, std::string_view status, vz::errmes_t&) {
  vz::unit_io_standin::close_with_status(unit, status);
}
void clfile(std::int32_t unit, std::string_view status, vz::errmes_t&) {
  vz::unit_io_standin::close_with_status(unit, status);
}

void vzuni2(std::string_view action, std::int32_t& lunit, std::string_view, vz::errmes_t&) {
  static std::int32_t next = 51;
  if (action == "new") lunit = next++;
}
void vzunit(std::string_view action, std::int32_t& lunit, vz::errmes_t& errmes) {
  vzuni2(action, lunit, "      ", errmes);
}
