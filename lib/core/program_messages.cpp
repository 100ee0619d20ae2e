#include "core/program_messages.hpp"

#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/m_str.hpp"
#include "core/dup_headers.hpp"
#include "core/kxunits.hpp"
#include "core/vzjobs.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"

void vzpger(std::int32_t unit, vz::errmes_t&) {
  VZ_ROUTINE("VZPGER");
  const std::string percent = "  " + std::string(56, '%');
  const char* const lines[] = {
      " ",
      percent.c_str(),
      "  A fatal error has occurred while running this program.",
      " This is probably the result of an internal program error.",
      " Please tell the suppliers of this program about it,",
      " so that the error can be found and corrected.",
      " To do this, please send email to",
      "   support@vz-suite.example",
      " Please keep a copy of all relevant files EXACTLY as they",
      "  are now in case they are needed to reproduce the error.",
      "  (Ideally ZIP them into a single ZIP file now",
      "   and attach that ZIP file to your email.)",
      percent.c_str(),
      "  ",
  };
  for (const char* l : lines) vz_output::vz_to_out_1('u', unit, l);
  vzbas1_variables::vzinternalerroroccurred = true;
}

void vziwer(std::int32_t iostatus, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZIWER");
  vz_output::vz_to_out('t', 0, "\\\\n  ** ERROR during internal write.\\\\n     (IOSTAT value is ",
                       m_str::str_from_int(iostatus), ".)");
  vztios(iostatus);
  errmes = "E-Internal write error";
}

void vzrpwe(vz::errmes_t&) {
  VZ_ROUTINE("VZRPWE");
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out_1('t', 0, " ** There has been a write error. Is the disk full?? **");
  vz_output::vz_to_out_1('t', 0, " ");
}

void vzncal(std::string_view rname, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "\\\\n Subroutine '", vz::trim_right(rname),
                       "' should not be called in this setting.");
  errmes = "E-Routine should not be called";
  peretm("VZNCAL", errmes.view());
}
