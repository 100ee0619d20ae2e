#include "lu/ma28_reuse.hpp"

#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "lu/pivot_records.hpp"

void kvsim4(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, std::int32_t pwkun, std::int32_t lhscst,
            bool& nd28a, std::array<std::int32_t, 2>& idisp, std::int32_t& n2, std::string_view pivath,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM4");
  if ((kstepa == 1 && kmstsl == 1) || !rupiv || !canupv) {
    nd28a = true;
    return;
  }
  vz::ftext<4> thead, prefix;
  vzrew(pwkun, errmes);
  posfil(pwkun, pivath, thead, errmes);
  if (!pivot_records::read(pwkun, "KVSIM4", thead, {}, errmes)) return;
  tsteqc(thead.view(), "MA28", "E 1 928", errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("KVSIM4", errmes.view(), termination::user_err_id);
    return;
  }
  if (!pivot_records::read(pwkun, "KVSIM4", prefix, {&idisp[0]}, errmes)) return;
  rhmd1(pwkun, true, idisp[1], errmes);
  n2 = idisp[1];
  nd28a = idisp[1] >= lhscst;
}
