#include "command/extra_counts.hpp"

#include <string>
#include <string_view>

#include "command/option_statements.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

// The subsets an xset statement adds: 2 for an expression after "=" or a union or intersection,
// 1 for a set difference, none for a list of elements.
std::int32_t xset_subsets(std::int32_t cmdnum, vz::errmes_t& errmes) {
  vz::ftext<128> word;
  std::int32_t nextp = 0;
  for (std::int32_t skip = 1;; ++skip) {
    cmgnwc(cmdnum, 1, skip, word, nextp, errmes);
    if (vz::is_error(errmes)) return 0;
    const std::string_view w = word.trimmed();
    if (w.find('=') != std::string_view::npos) return 2;
    if (w.find('-') != std::string_view::npos) return 1;
    if (option_statements::same_nocase(w, "union") || option_statements::same_nocase(w, "intersect")) return 2;
    if (w == ";") return 0;
  }
}

std::string count_text(std::int32_t n) {
  vz::ftext<20> digits;
  std::int32_t len = 0;
  vz::errmes_t e;
  vzpitc(n, digits, len, e);
  return std::string(digits.view().substr(0, static_cast<std::size_t>(len)));
}

}  // namespace

void kvcexs(bool iscmdf, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss, std::int32_t& nexwr,
            std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr, std::int32_t mmdebg,
            std::span<const std::int32_t> debg, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCEXS");
  nexfl = nexst = nexss = nexwr = nexds = nexig = nextr = 0;
  if (!iscmdf) return;
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    if (vzcm::cmst(i) < 0) continue;
    vz::ftext<128> word;
    std::int32_t nextp = 0;
    cmgnwc(i, 1, 0, word, nextp, errmes);
    if (vz::is_error(errmes)) return;
    const std::string_view w = word.trimmed();
    if (w == "xfile") {
      ++nexfl;
    } else if (w == "xset") {
      ++nexst;
      nexss += xset_subsets(i, errmes);
      if (vz::is_error(errmes)) return;
    } else if (w == "xsubset") {
      ++nexss;
    } else if (w == "xwrite") {
      ++nexwr;
    } else if (w == "xdisplay") {
      ++nexds;
    } else if (w == "xtransfer") {
      ++nextr;
    }
  }
  nexig = nexss + nexst + nexwr + nexfl + nexds + nextr;
  if (mmdebg >= 81 && static_cast<std::int32_t>(debg.size()) >= 81 && debg[80] != 0) {
    vz_output::vz_to_out('t', 0, " NEXFL=", m_str::str_from_int(nexfl), ", NEXIG=", m_str::str_from_int(nexig));
    vz_output::vz_to_out('t', 0, " NEXST=", m_str::str_from_int(nexst), ", NEXSS=", m_str::str_from_int(nexss));
    vz_output::vz_to_out('t', 0, " NEXWR=", m_str::str_from_int(nexwr), ", NEXDS=", m_str::str_from_int(nexds));
    vz_output::vz_to_out('t', 0, " NEXTR=", m_str::str_from_int(nextr));
  }
}

void kxcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KXCDPD");
  auto line = [unit](const std::string& text) {
    vz::ftext<78> buffer(text);
    vz_output::vz_to_out_1('u', unit, m_str::str(buffer.trimmed()));
  };
  bool anyact = false;
  if (skpsmd && neqpg >= 1) {
    line(tnumce == numeq ? "     o can create the Equations file"
                         : "     o can create the Equations file (for the condensed system)");
    anyact = true;
  } else if (!skpsmd && neqpg > 0) {
    errmes = "E-SKPSMD problem";
    termination::error_stop("KXCDPD", errmes.view(), termination::prog_err_id);
    return;
  }
  if (ndspg > 0) {
    line("     o can produce " + count_text(ndspg) + " DISPLAYs");
    anyact = true;
  }
  if (nwrpg > 0) {
    line("     o can carry out " + count_text(nwrpg) + " WRITEs");
    anyact = true;
  }
  if (naspg > 0) {
    line("     o can check " + count_text(naspg) + " ASSERTIONs");
    anyact = true;
  }
  if (ntrpg > 0) {
    line("     o can carry out " + count_text(ntrpg) + " TRANSFERs");
    if (pgdsim) line("     o can carry out multi-step simulations");
    return;
  }
  if (pgdsim) {
    line("     o can carry out multi-step simulations");
    return;
  }
  if (anyact) return;
  line("     o can carry out no actions (as yet)");
  if (nacfat) {
    vz_output::vz_to_out_1('u', unit, "\\\\n %% Stopping because are no actions to carry out.");
    errmes = "E-No actions to carry out";
    termination::error_stop("KXCDPD", errmes.view(), termination::user_err_id);
  }
}
