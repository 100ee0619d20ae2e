#include "core/io_errors.hpp"

#include <string>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/seqfile_deps.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

namespace deps = vz::seqfile_deps;

// Allocation statuses of this build's run time that mean "already allocated" and, on
// deallocation, "not allocated"; 0 when the compiler code has none.
std::int32_t already_allocated_status() {
  const std::string c = deps::compiler_code();
  if (c == "IF32" || c == "IF64") return 151;
  if (c == "LF95") return 1001;
  if (c == "LF90") return 165;
  if (c == "GF32" || c == "GF64") return 5014;
  return 0;
}
std::int32_t not_allocated_status() {
  const std::string c = deps::compiler_code();
  if (c == "IF32" || c == "IF64") return 153;
  if (c == "LF95") return 1003;
  if (c == "LF90") return 166;
  if (c == "GF32" || c == "GF64") return 1;
  return 0;
}

m_str::str num(std::int32_t v) { return m_str::str_from_int(v); }

// The longest line the error-return lines are built in.
constexpr std::size_t k_internal_line = 79;

}  // namespace

void vzaerr(std::int32_t astat, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAERR");
  const std::int32_t already = already_allocated_status();
  const bool twice = already != 0 && astat == already;
  vz_output::vz_to_out_1('t', 0,
                         twice ? "\\\\n %% Trying to allocate something already allocated."
                               : "\\\\n %% Unable to allocate sufficient memory.");
  vz_output::vz_to_out('t', 0, " (IOSTAT value is ", num(astat), ".)");
  deps::status_meaning(astat);
  errmes = twice ? "E-Trying to allocate something already allocated" : "E-Insufficient memory";
}

void vzderr(std::int32_t astat, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDERR");
  const std::int32_t never = not_allocated_status();
  const bool unallocated = never != 0 && astat == never;
  vz_output::vz_to_out_1('t', 0,
                         unallocated ? "\\\\n %% Trying to deallocate something not allocated."
                                     : "\\\\n %% Error deallocating memory.");
  vz_output::vz_to_out('t', 0, " (IOSTAT value is ", num(astat), ".)");
  deps::status_meaning(astat);
  if (unallocated) {
    errmes = "E-Trying to deallocate something not allocated";
    termination::error_stop("VZDERR", errmes.view(), termination::prog_err_id);
    return;
  }
  errmes = "E-Deallocation error";
}

void vzrerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRERR");
  vz_output::vz_to_out('t', 0, "\\\\n  **STOP since error during read from unit number ",
                       num(unit), ".\\\\n     (IOSTAT value is ", num(ios), ".)");
  vztun(unit);
  deps::status_meaning(ios);
  errmes = "E-Read error";
}

void vzwerr(std::int32_t unit, std::int32_t ios, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZWERR");
  deps::set_write_error();
  // The question is asked only where the run time does not know the cause itself.
  const bool known = vz::io::is_shortage(ios) || (ios > vz::io::ios_os_error && ios <= vz::io::ios_replaces_log);
  vz_output::vz_to_out('t', 0, "\\\\n  ** ERROR during write to unit number ", num(unit),
                       ".\\\\n     (IOSTAT value is ", num(ios), ".) \\\\n",
                       ios == vz::io::ios_disk_full ? " The disk is full.\\\\n"
                       : known                      ? ""
                                                    : " Is the disk full?\\\\n");
  vztun(unit);
  deps::status_meaning(ios);
  errmes = "E-WRITE ERROR";
}

void vzeofe(std::int32_t unit, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEOFE");
  vz_output::vz_to_out('t', 0,
                       "\\\\n  **STOP since end of file reached during\\\\n    a read statement "
                       "from unit number ",
                       num(unit), ".");
  vztun(unit);
  errmes = "E--END OF FILE DURING READ";
}

void vziefn(std::int32_t outun, std::int32_t filun, std::string_view mes, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZIEFN");
  vz::io::inquiry q;
  const std::int32_t ios = vz::io::inquire_unit(filun, q);
  const std::string name(vz::trim_right(q.name.substr(0, 522)));
  if (ios != 0 || name.empty()) {
    if (vz::is_error(errmes)) return;
    vz_output::vz_to_out_1('t', 0, " ");
    vz_output::vz_to_out('t', 0, "   ** INQUIRE ERROR on unit number ",
                         m_str::str_from_int(filun, "I6"), ".");
    vz_output::vz_to_out('t', 0, "      (IOSTAT value is ", m_str::str_from_int(ios, "I6"),
                         ".)");
    deps::status_meaning(ios);
    errmes = "E-INQUIRE ERROR";
    peretm("VZIEFN", errmes.view());
    return;
  }
  const bool to_unit = outun != 0;
  const std::size_t fits = to_unit ? mes.size() + name.size() + 2 : mes.size() + name.size();
  if (fits <= 71) {
    vz_output::vz_to_out('u', outun, to_unit ? "! (" : "(", mes, " '", name, "'.)");
    return;
  }
  vz_output::vz_to_out('u', outun, to_unit ? "! (" : "(", mes);
  const std::string second = (to_unit ? "! '" : " '") + name + "'.)";
  if (vz::is_error(errmes)) {
    vz_output::vz_to_out_1('u', outun, second);
  } else {
    vz_output::vz_to_out_1(to_unit ? 'f' : 't', outun, " " + std::string(vz::trim_right(second)));
  }
}

void peret(std::string_view subnam) {
  std::string line = "  (ERROR RETURN FROM ROUTINE: " + std::string(subnam) + ")";
  if (line.size() > k_internal_line) line = " **ERROR during internal write in PERET.";
  vz_output::vz_to_out_1('t', 0, line);
}

void peretm(std::string_view subnam, std::string_view errmes) {
  vz_output::vz_to_out_1('t', 0, " ");
  const std::string head = "  (ERROR RETURN FROM ROUTINE: " + std::string(subnam) + ")";
  if (head.size() > k_internal_line) {
    vz_output::vz_to_out_1('t', 0, " **ERROR during internal write in PERETM.");
    return;
  }
  vz_output::vz_to_out_1('t', 0, head);
  std::string_view text = vz::trim_right(errmes);
  if (text.empty()) text = errmes.substr(0, 1);
  const std::string tail = "  (" + std::string(text) + ")";
  if (tail.size() > k_internal_line) {
    vz_output::vz_to_out_1('t', 0, " **ERROR during internal write in PERETM.");
    return;
  }
  vz_output::vz_to_out_1('t', 0, tail);
}
