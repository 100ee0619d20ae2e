#include "formulas/division_summary.hpp"

#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

void kxedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view igtype,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KXEDZ ");
  (void)errmes;
  using m_str::str_from_int;
  using m_str::str_from_re;
  // Compared as blank-padded text.
  const bool formula = vz::trim_right(igtype) == "fm";
  if (nzdz > 0) {
    vz_output::vz_to_out('t', 0,
                         formula ? " (Number of ZERO DIVIDED BY ZERO operations was "
                                 : "%%WARNING. Number of ZERO DIVIDED BY ZERO operations was ",
                         str_from_int(nzdz), formula ? ".)" : ".", "\\\\n   ( Default value used was ",
                         str_from_re(zdzval), ". )");
  }
  if (nndz > 0) {
    if (formula) {
      vz_output::vz_to_out('t', 0, "  < Number of NONZERO DIVIDED BY ZERO operations was ", str_from_int(nndz),
                           ". >   < Default value used was ", str_from_re(ndzval), ". >");
    } else {
      vz_output::vz_to_out('t', 0, "%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was ",
                           str_from_int(nndz), ". ", "\\\\n   < Zero value replaced by 0.00001 >");
    }
  }
}
