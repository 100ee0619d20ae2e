#include "statements/condition_scans.hpp"

#include <algorithm>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "statements/operator_precedence.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_reader.hpp"

namespace {

using vz::statements::stop_and_abandon;

// The record of the ECOND code that closes the condition opened at record first (the search ends
// at record last).
std::int32_t matching_econd(const vz::text_array& vesk, std::int32_t first, std::int32_t last, vz::errmes_t& errmes) {
  std::int32_t depth = 0;
  for (std::int32_t k = std::max(first, 1); k <= std::min<std::int64_t>(last, vesk.size()); ++k) {
    const std::string_view rec = vesk(k).substr(0, 4);
    if (rec == lengths::ecoop.view()) {
      if (depth == 1) return k;
      --depth;
    }
    if (rec == lengths::bcoop.view()) ++depth;
  }
  stop_and_abandon("KXRWSC", "E-ECOND not found", termination::prog_err_id, errmes);
}

}  // namespace

void kxrwsc(std::int32_t, const vz::text_array& vesk, std::int32_t tpvesk, std::int32_t lv1, std::int32_t lv2,
            bool& equal, std::int32_t& lif, std::int32_t& bceps1, std::int32_t& ecopos1, std::int32_t& bceps2,
            std::int32_t& ecopos2, vz::errmes_t& errmes) {
  vz::statements::guarded([&] {
    VZ_ROUTINE("KXRWSC");
    equal = false;
    lif = 0;
    bceps1 = tpvesk - lv1 - lv2 + 1;
    ecopos1 = matching_econd(vesk, bceps1, tpvesk - lv2, errmes);
    bceps2 = tpvesk - lv2 + 1;
    ecopos2 = matching_econd(vesk, bceps2, tpvesk, errmes);
    if (ecopos1 - bceps1 != ecopos2 - bceps2) return;
    for (std::int32_t k = bceps1; k <= ecopos1; ++k)
      if (vesk(k).substr(0, 4) != vesk(k + lv1).substr(0, 4)) return;
    equal = true;
    lif = ecopos1 - bceps1 + 1;
  });
}

void kxrwis(std::int32_t mmvesk, const vz::text_array& vesk, std::int32_t bcepos, std::int32_t ecopos, bool& answer,
            vz::errmes_t& errmes) {
  vz::statements::guarded([&] {
    VZ_ROUTINE("KXRWIS");
    if (ecopos < bcepos) stop_and_abandon("KXRWIS", "E-Unexpected BCE,ECO pos", termination::prog_err_id, errmes);
    answer = false;
    std::int32_t stpos = bcepos;
    do {
      std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
      vz::ftext<2> tktp;
      vz::ftext<6> tkop;
      vz::ftext<24> chr;
      kxnxpt(0, mmvesk, vesk, stpos, ecopos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
      if (tktp == "op" && tkop == "IN") {
        answer = true;
        return;
      }
      stpos = nxtpos;
    } while (stpos <= ecopos);
  });
}
