// STAND-IN for subsystem 24 (multi-step solution and servant runs), see accuracy_summary_standin.hpp.
#include "lu/accuracy_summary_standin.hpp"

#include <string>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/extrapolation_codes.hpp"

namespace {

using i32 = std::int32_t;

void judged_accurate(char actch, i32 actun, i32 machf, std::span<const i32> counts) {
  for (i32 k = 0; k <= machf; ++k)
    if (counts[static_cast<std::size_t>(k)] > 0)
      vz_output::vz_to_out(actch, actun, "  ", m_str::str_from_int(counts[static_cast<std::size_t>(k)]),
                           " results are judged accurate to ", m_str::str_from_int(k), " figures.");
}

}  // namespace

void kvwexs(char actch, i32 actun, i32 machf, bool wrcm, bool wrsum, i32 mmres, std::span<const i32> sum,
            std::span<const i32> minf, std::array<std::string_view, 18>& code, i32 mmfig, std::span<const i32> npfig,
            bool writelevelsvaraccsum, std::span<const i32> lnpfig, bool /*formaccsumstrings*/,
            std::string_view /*formaccsumtype*/, vz::errmes_t& errmes) {
  if (mmres != 18 || mmfig < machf) {
    errmes = "E-Dim error";
    termination::error_stop("KVWEXS", errmes.view(), termination::prog_err_id);
    return;
  }
  code = extrapolation_codes::code;
  if (wrcm) {
    const std::string lines[] = {"", " CODE      MEANING", " -----------------", " "};
    for (const auto& l : lines) vz::io::write_line(actun, l);
    for (i32 i = 3; i <= 18; ++i)
      vz::io::write_line(actun, "   " + std::string(code[static_cast<std::size_t>(i - 1)]) + "      " +
                                    std::string(extrapolation_codes::meaning[static_cast<std::size_t>(i - 1)]));
  }
  if (wrsum) {
    vz_output::vz_to_out(actch, actun, "\\\\n      ", " SUMMARY OF CONVERGENCE RESULTS", std::string(17, ' '),
                         " Number   Min Figs Agree");
    vz_output::vz_to_out(actch, actun, "      ", " ------------------------------", std::string(17, ' '),
                         " ------   --------------");
    for (i32 i = 1; i <= 18; ++i) {
      const i32 n = sum[static_cast<std::size_t>(i - 1)];
      if (n <= 0) continue;
      std::string row = "  " + std::string(code[static_cast<std::size_t>(i - 1)]) + "  " +
                        std::string(extrapolation_codes::meaning[static_cast<std::size_t>(i - 1)]) +
                        vz::fmt::edit_int(n, "I7");
      if (i != 5 && i != 6) row += "       " + vz::fmt::edit_int(minf[static_cast<std::size_t>(i - 1)], "I3");
      vz_output::vz_to_out_1(actch, actun, m_str::str(vz::trim_right(row)));
    }
    vz_output::vz_to_out_1(actch, actun, " ");
    judged_accurate(actch, actun, machf, npfig);
  }
  vz_output::vz_to_out_1(actch, actun, " ");
  if (writelevelsvaraccsum) {
    vz_output::vz_to_out_1(actch, actun,
                           " Above is for linearised variables.\\\\n Below are for levels values of percent-change and "
                           "change results.");
    judged_accurate(actch, actun, machf, lnpfig);
  }
}
