#include "run/gams_text.hpp"

#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/state.hpp"
#include "run/output_text.hpp"

namespace {

std::map<std::int32_t, vz::output::gams_file>& gams_files() {
  static std::map<std::int32_t, vz::output::gams_file> files;
  return files;
}
void reset_gams_files() { gams_files().clear(); }
const bool reset_registered = vz::state::register_reset(&reset_gams_files);

}  // namespace

namespace vz::output {
gams_file& gams_file_on(std::int32_t unit) { return gams_files()[unit]; }
void forget_gams_names(std::int32_t unit) { gams_files().erase(unit); }
}  // namespace vz::output

void txtbgf(std::string_view action, std::int32_t outun, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXTBGF");
  if (action != "top") {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("TXTBGF", errmes.view(), termination::prog_err_id);
    return;
  }
  static constexpr std::string_view lines[] = {"*",
                                               "* In what follows, any part of a line beginning with !",
                                               "* is treated as a comment.",
                                               "* [This is the ORVANTE comment style.]",
                                               "*",
                                               " ",
                                               "$offeolcom",
                                               "$eolcom !",
                                               " "};
  for (std::string_view l : lines) {
    const std::int32_t ios = vz::io::write_line(outun, l);
    if (ios != 0) {
      errmes = "E-Write error";
      termination::error_stop("TXTBGF", errmes.view(), termination::write_err_id, ios, outun);
      return;
    }
  }
  // A new GAMS file: no parameter has been written to it yet.
  vz::output::forget_gams_names(outun);
}

void txwcar(std::int32_t unit, const vz::text_array& arr, std::int32_t dimarr, std::int32_t arrst, std::int32_t nput,
            std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXWCAR");
  const struct {
    std::int64_t n1, n2;
    const char* code;
  } checks[] = {{1, chl, "E 1 110"},
                {chl, static_cast<std::int64_t>(arr.entry_length()), "E 1 120"},
                {chl, 2048, "E 1 130"},
                {1, arrst, "E 1 140"},
                {0, nput, "E 1 150"},
                {static_cast<std::int64_t>(arrst) + nput - 1, dimarr, "E 1 160"}};
  for (const auto& c : checks) {
    if (c.n1 <= c.n2) continue;
    errmes = c.code;
    termination::error_stop("TXWCAR", errmes.view(), termination::user_err_id);
    return;
  }
  const std::string counts = " " + std::to_string(nput) + " strings length " + std::to_string(chl);
  if (wrhdln) {
    vz_output::vz_to_out('u', unit, counts, " header \"", vz::trim_right(header), "\"  longname");
    vz_output::vz_to_out('u', unit, "  \"", vz::trim_right(lname), "\" ;");
  } else {
    vz_output::vz_to_out('u', unit, counts, " ;");
  }
  for (std::int32_t k = arrst; k < arrst + nput; ++k) {
    const std::string_view s = arr(k).substr(0, static_cast<std::size_t>(chl));
    std::string shown;
    for (char c : vz::trim_right(s)) {
      shown += c;
      if (c == '!') shown += '!';
    }
    vz_output::vz_to_out_1('u', unit, vz::output::literal(shown));
  }
}
