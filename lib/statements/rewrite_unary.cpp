#include "statements/rewrite_unary.hpp"

#include <string>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxstack.hpp"
#include "statements/rewrite_support.hpp"
#include "statements/statement_stops.hpp"

void kxrwou(std::string_view opin, vz::errmes_t& errmes) {
  using namespace vz::statements;
  using kxstack::tpvesk;
  using kxstack::tpvtsk;
  constexpr std::int32_t prog = termination::prog_err_id;
  guarded([&] {
    VZ_ROUTINE("KXRWOU");
    const vz::ftext<6> op(opin);
    if (op != "RP" && op != "RN" && op != "VP" && op != "VN" && op != "NOT")
      stop_and_abandon("KXRWOU", "E-UNEXPECTED OPERATION [2]:" + op.str(), prog, errmes);
    if (tpvtsk < 1 || kxstack::tpopsk < 1) stop_and_abandon("KXRWOU", "E-TOO FEW VALUES ON STACK", prog, errmes);
    const char vt = kxstack::vtsk(tpvtsk).at(1);
    const std::string vts(1, vt);
    if (op == "RP" || op == "RN") {
      if (vt != 'r' && vt != '0' && vt != '1') {
        vz_output::vz_to_out('t', 0, "AreFixing is ", m_str::str_from_bool(false));
        vz_output::vz_to_out('t', 0, "VT=", quoted(vts), ", OP=", quoted(op.trimmed()));
        stop_and_abandon("KXRWOU", "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:" + vts, prog, errmes);
      }
    } else if (op == "VP" || op == "VN") {
      if (vt != 'v' && vt != 'z')
        stop_and_abandon("KXRWOU", "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:" + vts, prog, errmes);
    } else if (vt != 'l') {
      stop_and_abandon("KXRWOU", "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:" + vts, prog, errmes);
    }
    const std::int32_t lo1 = kxstack::oelsk(kxstack::tpopsk);
    const std::int32_t lv = kxstack::velsk(tpvtsk);
    const char ec = kxstack::ecsk(tpvtsk).at(1);
    if (ec != 't' && ec != 's' && ec != 'w')
      stop_and_abandon("KXRWOU", "E-Unexpected expression complexity", prog, errmes);
    if ((vt == 'z' || vt == '0') && lv != 0) stop_and_abandon("KXRWOU", "E-length error", prog, errmes);
    if (lv < 0 || lv > tpvesk || lo1 < 0 || lo1 > kxstack::tpoesk)
      stop_and_abandon("KXRWOU", "E-length error", prog, errmes);

    if (!(vt == 'z' || op == "RP" || op == "VP" || (op == "RN" && vt == '0'))) {
      const std::int32_t first = tpvesk - lv + 1;
      const records operand = vesk_records(first, lv);
      records result;
      const bool bracket = ec == 'w' && op != "NOT";
      if (op == "VN" && ec == 's') {
        result = token_records_of("op", "RN", errmes);
        result.insert(result.end(), operand.begin(), operand.end());
      } else {
        result = oesk_records(kxstack::tpoesk - lo1 + 1, lo1);
        if (bracket) {
          const records lb = token_records_of("op", "(", errmes);
          const records rb = token_records_of("op", ")", errmes);
          result.insert(result.end(), lb.begin(), lb.end());
          result.insert(result.end(), operand.begin(), operand.end());
          result.insert(result.end(), rb.begin(), rb.end());
        } else {
          result.insert(result.end(), operand.begin(), operand.end());
        }
      }
      put_on_vesk(first, result, errmes);
      const auto size = static_cast<std::int32_t>(result.size());
      tpvesk = first + size - 1;
      kxstack::velsk(tpvtsk) = size;
      if (bracket) kxstack::ecsk(tpvtsk) = "t";
      if (op == "NOT" && ec != 't') stop_and_abandon("KXRWOU", "E-NOT only applies to t", prog, errmes);
      kxstack::vtsk(tpvtsk) = op == "RN" ? "r" : op == "VN" ? "v" : "l";
    }
    kxstack::tpoesk -= lo1;
    --kxstack::tpopsk;
  });
}
