#include "driver/extra_statement_standins.hpp"

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"

namespace kvprog {

void kvpeac(std::int32_t /*exsun*/, bool& exsop, bool& exsuse, bool /*allexs*/, bool /*extras*/, std::int32_t /*el2un*/,
            vz::errmes_t& errmes) {
  exsop = false;
  exsuse = false;
  const extra_counts& x = run.extra;
  if (x.nexfl + x.nexst + x.nexss + x.nexwr + x.nexds + x.nextr > 0) {
    vz_output::vz_to_out('t', 0, "\\\\n %% This program cannot yet read \"extra\" statements on the Command file.");
    stop("E-Extra statements not available in this build", termination::user_err_id, errmes);
  }
}

}  // namespace kvprog
