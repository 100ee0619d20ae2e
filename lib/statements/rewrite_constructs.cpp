#include "statements/rewrite_constructs.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxstack.hpp"
#include "statements/rewrite_support.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_reader.hpp"

namespace {

using namespace vz::statements;
using kxstack::ecsk;
using kxstack::oelsk;
using kxstack::opsk;
using kxstack::tpoesk;
using kxstack::tpopsk;
using kxstack::tpvesk;
using kxstack::tpvtsk;
using kxstack::velsk;
using kxstack::vtsk;

constexpr std::int32_t prog = termination::prog_err_id;

struct construct {
  std::string_view opening;
  std::string_view closing;
};
constexpr construct accepted[] = {{"BEQ", "EEQ"},     {"BUD", "EUD"},     {"BFM", "EFM"},   {"BBS", "EBS"},
                                  {"RSUM", "ESUM"},   {"VSUM", "ESUM"},   {"ALL", "EALL"},  {"BCOND", "ECOND"},
                                  {"(", ")"},         {"BFARG", "EFARG"}, {"BCE", "ECE"},   {"BCE", "ESUM"},
                                  {"RPROD", "EPROD"}, {"MAXS", "EMAXS"},  {"MINS", "EMINS"}};

// The value types an opening operator accepts for its operand ("*": any).
std::string_view accepted_types(std::string_view opening) {
  if (vz::text_equal(opening, "BEQ")) return "rvz";
  if (vz::text_equal(opening, "VSUM")) return "vz";
  if (vz::text_equal(opening, "BUD") || vz::text_equal(opening, "BFM")) return "r0";
  if (vz::text_equal(opening, "RSUM") || vz::text_equal(opening, "BFARG")) return "01r";
  if (vz::text_equal(opening, "BCE")) return "01rvz";
  if (vz::text_equal(opening, "BCOND")) return "l";
  if (vz::text_equal(opening, "(")) return "01lrvz";
  if (vz::text_equal(opening, "ALL")) return "01rvz";
  if (vz::text_equal(opening, "RPROD") || vz::text_equal(opening, "MAXS") || vz::text_equal(opening, "MINS"))
    return "r";
  return "*";
}

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (vz::text_equal(op, c)) return true;
  return false;
}

}  // namespace

void kxrwoe(std::string_view topop, std::string_view tkop, std::int32_t oeunit, const vz::text_array& oearr,
            std::int32_t stpos, std::int32_t nxtpos, std::int32_t& anxst, vz::errmes_t& errmes) {
  guarded([&] {
    bool pair_ok = false;
    for (const construct& c : accepted)
      if (vz::text_equal(topop, c.opening) && vz::text_equal(tkop, c.closing)) pair_ok = true;
    if (!pair_ok) stop_and_abandon("KXRWOE", "E-UNEXPECTED OPERATIONS", prog, errmes);
    if (tpvtsk < 1 || tpopsk < 1) stop_and_abandon("KXRWOE", "E-TOO FEW VALUES", prog, errmes);

    const char vt = vtsk(tpvtsk).at(1);
    const std::string_view types = accepted_types(topop);
    if (types != "*" && types.find(vt) == std::string_view::npos) {
      vz_output::vz_to_out('t', 0, "KXRWOE. VT=", quoted(std::string(1, vt)));
      vz_output::vz_to_out('t', 0, "KXRWOE. TOPOP=", quoted(vz::trim_right(topop)), ", TKOP=",
                           quoted(vz::trim_right(tkop)));
      stop_and_abandon("KXRWOE", "E-UNEXPECTED VALUE TYPE: " + std::string(1, vt), prog, errmes);
    }
    const bool bce_by_esum = vz::text_equal(topop, "BCE") && vz::text_equal(tkop, "ESUM");
    const std::int32_t lo1 = oelsk(tpopsk);
    const std::int32_t lo2 = bce_by_esum ? 1 : nxtpos - stpos;
    const std::int32_t lv1 = velsk(tpvtsk);
    const char ec = ecsk(tpvtsk).at(1);
    if (ec != 's' && ec != 't' && ec != 'w')
      stop_and_abandon("KXRWOE", "E-Unexpected expression complexity", prog, errmes);
    if ((vt == 'z' || vt == '0') && lv1 != 0) stop_and_abandon("KXRWOE", "E-length mismatch", prog, errmes);
    if (lv1 < 0 || lo1 < 0 || lo2 < 0 || lv1 > tpvesk || lo1 > tpoesk)
      stop_and_abandon("KXRWOE", "E-length mismatch", prog, errmes);

    // The closing token's records as the statement holds them.
    records closing;
    for (std::int32_t k = stpos; k < nxtpos; ++k) closing.push_back(token_record(oeunit, oearr, k, "KXRWOE", errmes));

    if (vz::text_equal(tkop, "ECOND")) {
      if (tpopsk < 2 ||
          !is_one_of(opsk(tpopsk - 1).view(), {"ALL", "VSUM", "RSUM", "RPROD", "MAXS", "MINS", "BCE"}))
        stop_and_abandon("KXRWOE", "E-Unexp OPSK at ECOND", prog, errmes);
      room_on_oesk(tpoesk + lv1 + lo2, errmes);
      const records condition = vesk_records(tpvesk - lv1 + 1, lv1);
      for (std::int32_t k = 0; k < lv1; ++k) kxstack::oesk(tpoesk + 1 + k) = condition[static_cast<std::size_t>(k)];
      for (std::int32_t k = 0; k < lo2; ++k) kxstack::oesk(tpoesk + lv1 + 1 + k) = closing[static_cast<std::size_t>(k)];
      tpvesk -= lv1;
      tpoesk += lv1 + lo2;
      --tpopsk;
      oelsk(tpopsk) += lo1 + lv1 + lo2;
      --tpvtsk;
      return;
    }

    const bool closes_bracket = vz::text_equal(tkop, ")");
    if ((vt == 'z' || vt == '0') && (closes_bracket || vz::text_equal(tkop, "ESUM") || vz::text_equal(tkop, "ECE"))) {
      ecsk(tpvtsk) = "t";
      tpoesk -= lo1;
      --tpopsk;
      return;
    }
    if (closes_bracket && vt != 'l') {
      tpoesk -= lo1;
      --tpopsk;
      return;
    }

    // The fold: opening records, the operand (or the constant it stands for), closing records.
    records folded = oesk_records(tpoesk - lo1 + 1, lo1);
    const records operand = vesk_records(tpvesk - lv1 + 1, lv1);
    folded.insert(folded.end(), operand.begin(), operand.end());
    std::int32_t lc = 0;
    if (lv1 == 0 && (vt == '0' || vt == '1')) {
      const records constant = token_records_of("rc", vt == '0' ? "0" : "1", errmes);
      lc = static_cast<std::int32_t>(constant.size());
      folded.insert(folded.end(), constant.begin(), constant.end());
    }
    if (bce_by_esum) {
      const records ece = token_records_of("op", "ECE", errmes);
      if (static_cast<std::int32_t>(ece.size()) != lo2)
        stop_and_abandon("KXRWOE", "LO2 /= N1", termination::user_err_id, errmes);
      folded.insert(folded.end(), ece.begin(), ece.end());
    } else {
      folded.insert(folded.end(), closing.begin(), closing.end());
    }
    put_on_vesk(tpvesk - lv1 + 1, folded, errmes);
    tpvesk += lo1 + lc + lo2;
    velsk(tpvtsk) = lo1 + lv1 + lc + lo2;
    if (vt == '0' || vt == '1') vtsk(tpvtsk) = "r";
    ecsk(tpvtsk) = "t";
    if ((vz::text_equal(tkop, "EEQ") || vz::text_equal(tkop, "EALL")) && vt == 'z') vtsk(tpvtsk) = "v";
    if (is_one_of(tkop, {"EEQ", "EUD", "EALL"})) anxst += lo1;
    tpoesk -= lo1;
    --tpopsk;
  });
}
