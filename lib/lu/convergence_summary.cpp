#include "lu/convergence_summary.hpp"

#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/extrapolation_codes.hpp"
#include "memory/small_work_arrays.hpp"

namespace {

using i32 = std::int32_t;

// The summary's lines: written as they come, and kept when asked.
struct summary_lines {
  char actch;
  i32 actun;
  bool keep;
  std::vector<std::string> kept;
  void line(const std::string& text) {
    vz_output::vz_to_out_1(actch, actun, m_str::str(text));
    if (keep) kept.push_back(text);
  }
  // A line that starts with a line break on output; it is kept without it.
  void after_break(const std::string& text) {
    vz_output::vz_to_out_1(actch, actun, m_str::str("\\\\n" + text));
    if (keep) kept.push_back(text);
  }
  void judged_accurate(i32 machf, std::span<const i32> counts) {
    for (i32 k = 0; k <= machf; ++k)
      if (counts[static_cast<std::size_t>(k)] > 0)
        line("  " + std::to_string(counts[static_cast<std::size_t>(k)]) + " results are judged accurate to " +
             std::to_string(k) + " figures.");
  }
};

void store(vz::farray<vz::ftext<132>>& target, const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k) target(static_cast<std::int64_t>(k + 1)) = lines[k];
}

}  // namespace

void kvwexs(char actch, i32 actun, i32 machf, bool wrcm, bool wrsum, i32 mmres, std::span<const i32> sum,
            std::span<const i32> minf, std::array<std::string_view, 18>& code, i32 mmfig, std::span<const i32> npfig,
            bool writelevelsvaraccsum, std::span<const i32> lnpfig, bool formaccsumstrings,
            std::string_view formaccsumtype, vz::errmes_t& errmes) {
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
  summary_lines out{actch, actun, formaccsumstrings, {}};
  if (wrsum) {
    out.after_break("      " + std::string(" SUMMARY OF CONVERGENCE RESULTS") + std::string(17, ' ') +
                    " Number   Min Figs Agree");
    out.line("      " + std::string(" ------------------------------") + std::string(17, ' ') +
             " ------   --------------");
    for (i32 i = 1; i <= 18; ++i) {
      const i32 n = sum[static_cast<std::size_t>(i - 1)];
      if (n <= 0) continue;
      std::string row = "  " + std::string(code[static_cast<std::size_t>(i - 1)]) + "  " +
                        std::string(extrapolation_codes::meaning[static_cast<std::size_t>(i - 1)]) +
                        vz::fmt::edit_int(n, "I7");
      if (i != 5 && i != 6) row += "       " + vz::fmt::edit_int(minf[static_cast<std::size_t>(i - 1)], "I3");
      out.line(std::string(vz::trim_right(row)));
    }
    out.line(" ");
    out.judged_accurate(machf, npfig);
  }
  out.line(" ");
  if (writelevelsvaraccsum) {
    vz_output::vz_to_out_1(actch, actun,
                           " Above is for linearised variables.\\\\n Below are for levels values of percent-change and "
                           "change results.");
    if (formaccsumstrings) {
      out.kept.emplace_back(" Above is for linearised variables.");
      out.kept.emplace_back(" Below are for levels values of percent-change and change results.");
    }
    out.judged_accurate(machf, lnpfig);
  }
  if (!formaccsumstrings) return;
  const std::string_view kind = vz::trim_right(formaccsumtype);
  const bool overall = kind == "ov" || kind == "od";
  const auto n = static_cast<i32>(out.kept.size());
  if (kind == "v" || kind == "ov") {
    vzaccsum::kvacsall("v", n, errmes);
    store(vzaccsum::varaccsumstrings, out.kept);
    vzaccsum::numvarsumstrings = n;
    vzaccsum::varaccsumtype = overall ? 'o' : '1';
    if (overall) {
      vzaccsum::dataaccsumtype = ' ';
      vzaccsum::numdatasumstrings = 0;
      vzaccsum::dataaccsumstrings.deallocate();
    }
  } else if (kind == "d" || kind == "od") {
    vzaccsum::kvacsall("d", n, errmes);
    store(vzaccsum::dataaccsumstrings, out.kept);
    vzaccsum::numdatasumstrings = n;
    vzaccsum::dataaccsumtype = overall ? 'o' : '1';
  } else {
    errmes = "E-Unexpected FormAccSumType:" + std::string(formaccsumtype);
    termination::error_stop("KVWEXS", errmes.view(), termination::prog_err_id);
  }
}
