#include "command/kinds_of_work.hpp"

#include "core/termination.hpp"
#include "core/vz_output.hpp"

void kvpop(bool& pgdoeq, bool& pgdods, bool& pgdowr, bool& pgdsim, bool& pgdoud, bool& pgdoas, bool pgdocp,
           bool tneq, bool tnds, bool tnwr, bool tnsm, bool tnud, char ceaa, bool& doud, bool& echall, bool& svef,
           bool tnas, std::int32_t numds, std::int32_t numdso, std::int32_t& ndspg, std::int32_t numwr,
           std::int32_t numwro, std::int32_t& nwrpg, std::int32_t numas, std::int32_t numaso, std::int32_t& naspg,
           std::int32_t numtr, vz::errmes_t& errmes) {
  if (tnds) {
    ndspg = 0;
    pgdods = false;
  } else {
    ndspg = ndspg + numds - numdso;
    pgdods = ndspg > 0;
  }
  if (tnwr) {
    nwrpg = 0;
    pgdowr = false;
  } else {
    nwrpg = nwrpg + numwr - numwro;
    pgdowr = nwrpg > 0 || numtr > 0;
  }
  if (tnas) {
    naspg = 0;
    pgdoas = false;
  } else {
    naspg = naspg + numas - numaso;
    pgdoas = naspg > 0;
  }
  if (!pgdoeq || tneq) {
    pgdoeq = pgdsim = pgdoud = doud = false;
  } else {
    pgdsim = pgdsim && !tnsm;
    if (pgdoud && !tnsm) {
      doud = !tnud;
    } else {
      pgdoud = doud = false;
    }
  }
  if (pgdsim) {
    echall = ceaa == 'y';
    if (pgdocp && !doud) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% You must do final updates for models containing Complementarity "
                             "statements.\\\\n   [Remove \"nud = yes ;\" from your Command file if it is there.]");
      errmes = "E-Must do final updates when are complementarities";
      termination::error_stop("KVPOP", errmes.view(), termination::user_err_id);
    }
  } else {
    echall = ceaa != 'n';
    if (pgdoeq) svef = true;
  }
}
