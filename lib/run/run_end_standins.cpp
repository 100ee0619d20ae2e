// STAND-INS, see run_end_standins.hpp.
#include "run/run_end_standins.hpp"

#include <cstdio>
#include <string>

#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"

namespace vz::run_end_standin {
void reset() {
  kxunits::infun = 0;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
// A servant's fatal error writes the Master Stop file through this hook of the run end.
const bool master_stop_registered = (termination::servant_hooks::master_stop = &kvcmsf, true);
}
}  // namespace vz::run_end_standin

void kvcmsf(std::string_view stop_reason, std::string_view message) {
  std::int32_t unit = 0;
  vz::errmes_t e;
  vzuni2("new", unit, "MASTSF", e);
  vz::io::open_spec how;
  how.file = mslave::thisslavemasterstopfile.trimmed();
  how.status = vz::io::status_t::replace;
  if (vz::io::open(unit, how) != 0) return;
  if (stop_reason == "fatal") {
    vz::io::write_line(unit, vz::trim_right(message));
  } else if (stop_reason == "outrange") {
    vz::io::write_line(unit, "outrange");
  } else {
    termination::error_stop("KVCMSF", "E-Unexpected StopReason: " + std::string(stop_reason),
                            termination::prog_err_id);
  }
  clseq(unit, "keep", e);
}

