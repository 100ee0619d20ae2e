// STAND-INS, see io_standins.hpp.
#include "core/io_standins.hpp"

#include <set>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz::unit_pool_standin {
namespace {

std::set<std::int32_t>& temp_copies() {
  static std::set<std::int32_t> t;
  return t;
}
void reset() { temp_copies().clear(); }
const bool registered = vz::state::register_reset(&reset);

}  // namespace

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

// Closes the unit (deleting the file for "delete" or a temporary copy) and deregisters it.
void close_with_status(std::int32_t unit, std::string_view status) {
  const bool del = status == "delete" || temp_copies().count(unit) != 0;
  vz::io::close(unit, del ? vz::io::close_t::remove : vz::io::close_t::keep);
  temp_copies().erase(unit);
  termination_types::delete_file_handle(unit);
}

}  // namespace vz::unit_pool_standin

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
  vz::io::inquiry q;
  vz::io::inquire_unit(filun, q);
  vz_output::vz_to_out('u', outun, outun ? "! (" : "(", mes, " '", q.name, "'.)");
}
void peretm(std::string_view subnam, std::string_view errmes) {
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out('t', 0, "  (ERROR RETURN FROM ROUTINE: ", subnam, ")");
  vz_output::vz_to_out('t', 0, "  (", vz::trim_right(errmes), ")");
}

void clseq(std::int32_t unit, std::string_view status, vz::errmes_t&) {
  vz::unit_pool_standin::close_with_status(unit, status);
}
void clfile(std::int32_t unit, std::string_view status, vz::errmes_t&) {
  vz::unit_pool_standin::close_with_status(unit, status);
}

void vzuni2(std::string_view action, std::int32_t& lunit, std::string_view, vz::errmes_t&) {
  static std::int32_t next = 51;
  if (action == "new") lunit = next++;
}
void vzunit(std::string_view action, std::int32_t& lunit, vz::errmes_t& errmes) {
  vzuni2(action, lunit, "      ", errmes);
}
