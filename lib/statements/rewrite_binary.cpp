#include "statements/rewrite_binary.hpp"

#include <algorithm>
#include <string>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxstack.hpp"
#include "statements/rewrite_support.hpp"
#include "statements/statement_stops.hpp"

namespace {

using namespace vz::statements;
using kxstack::ecsk;
using kxstack::tpvesk;
using kxstack::tpvtsk;
using kxstack::velsk;
using kxstack::vtsk;

constexpr std::int32_t prog = termination::prog_err_id;

bool in(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Whether the operand types suit the operator (the model programs' rules: no integer types).
bool types_accepted(const vz::ftext<6>& op, char vt1, char vt2) {
  constexpr std::string_view real = "01r";
  for (std::string_view o : {"*", "/", "R+", "R-", "LT", "LE", "GT", "GE", "NE", "EQ", "^"})
    if (op == o) return in(vt1, real) && in(vt2, real);
  if (op == "V+" || op == "V-") return in(vt1, "vz") && in(vt2, "vz");
  if (op == "SM") return in(vt2, "vz") && vt1 == 'r';
  if (op == ":=") {
    if (vt1 == 'r') return in(vt2, real);
    if (vt1 == 'v') return in(vt2, "rvz");
    return true;
  }
  return vt1 == 'l' && vt2 == 'l';  // AND, OR
}

void report_types(const vz::ftext<6>& op, char vt1, char vt2, std::int32_t lv1, std::int32_t lv2) {
  using m_str::str_from_int;
  vz_output::vz_to_out('t', 0, "LV1=", str_from_int(lv1), ", LV2=", str_from_int(lv2));
  for (std::int32_t n = std::max(1, tpvesk - lv1 - lv2 + 1); n <= tpvesk; ++n)
    vz_output::vz_to_out('t', 0, "VESK(", str_from_int(n), ")=", quoted(kxstack::vesk(n).trimmed()));
  vz_output::vz_to_out('t', 0, " KXRWOB. OP=", quoted(op.trimmed()));
  vz_output::vz_to_out('t', 0, " KXRWOB. VT1=", quoted(std::string(1, vt1)), ", VT2=", quoted(std::string(1, vt2)));
}

// The left operand (entry tpvtsk - 1) becomes the result.
void set_result(char vt, std::int32_t lv, char ec) {
  vtsk(tpvtsk - 1) = std::string(1, vt);
  velsk(tpvtsk - 1) = lv;
  ecsk(tpvtsk - 1) = std::string(1, ec);
}

void append(records& to, const records& r) { to.insert(to.end(), r.begin(), r.end()); }

}  // namespace

void kxrwob(std::string_view opin, bool dzfat, bool& isdvbz, vz::errmes_t& errmes) {
  guarded([&] {
    isdvbz = false;
    const vz::ftext<6> op(opin);
    bool known = false;
    for (std::string_view o : {"*", "/", "SM", "R+", "LT", "LE", "GT", "GE", "NE", "EQ", "OR", "AND", "V+", "R-", "V-",
                               "^", ":="})
      if (op == o) known = true;
    if (!known) stop_and_abandon("KXRWOB", "E-UNEXPECTED OPERATION [2]:" + op.str(), prog, errmes);
    if (tpvtsk < 2 || kxstack::tpopsk < 1) stop_and_abandon("KXRWOB", "E-TOO FEW VALUES ON STACK", prog, errmes);

    const char vt1 = vtsk(tpvtsk - 1).at(1), vt2 = vtsk(tpvtsk).at(1);
    const std::int32_t lv1 = velsk(tpvtsk - 1), lv2 = velsk(tpvtsk);
    if (!types_accepted(op, vt1, vt2)) {
      report_types(op, vt1, vt2, lv1, lv2);
      stop_and_abandon("KXRWOB", "E-Unexpected value types", prog, errmes);
    }
    const std::int32_t lo1 = kxstack::oelsk(kxstack::tpopsk);
    const char ec1 = ecsk(tpvtsk - 1).at(1), ec2 = ecsk(tpvtsk).at(1);
    if (!in(ec1, "tsw") || !in(ec2, "tsw"))
      stop_and_abandon("KXRWOB", "E-unexpected expression complexity", prog, errmes);
    if (op == "AND" && (ec1 == 'w' || ec2 == 'w')) stop_and_abandon("KXRWOB", "E-Unexpected EC for AND", prog, errmes);
    if ((in(vt1, "z0") && lv1 != 0) || (in(vt2, "z0") && lv2 != 0))
      stop_and_abandon("KXRWOB", "E-length error", prog, errmes);
    if (lv1 < 0 || lv2 < 0 || lv1 + lv2 > tpvesk || lo1 < 0 || lo1 > kxstack::tpoesk)
      stop_and_abandon("KXRWOB", "E-LV error", prog, errmes);

    const std::int32_t first = tpvesk - lv1 - lv2 + 1;  // the left operand's first record
    bool folded = true;
    if ((op == "SM" && vt2 == 'z') || (op == "*" && vt2 == '0')) {
      tpvesk -= lv1;
      set_result(vt2, 0, 't');
    } else if (op == "/" && vt2 == '0') {
      isdvbz = true;
      if (dzfat) stop_and_abandon("KXRWOB", "E-Division by zero", prog, errmes);
      return;
    } else if (op == "^" && vt2 == '0') {
      if (vt1 == '0')
        stop_and_abandon("KXRWOB", "E-Zero raised to the power zero is undefined", termination::user_err_id, errmes);
      const records one = token_records_of("rc", "1.0", errmes);
      put_on_vesk(first, one, errmes);
      tpvesk = first + static_cast<std::int32_t>(one.size()) - 1;
      set_result('1', static_cast<std::int32_t>(one.size()), 't');
    } else if (vt1 == '0' && (op == "*" || op == "/")) {
      tpvesk -= lv2;
      set_result('0', 0, 't');
    } else if ((vt2 == '0' && (op == "R+" || op == "R-")) || (vt2 == '1' && (op == "*" || op == "/" || op == "^")) ||
               (vt2 == 'z' && (op == "V+" || op == "V-")) || (op == "^" && vt1 == '1')) {
      tpvesk -= lv2;
    } else if ((vt1 == '0' && op == "R+") || (vt1 == '1' && op == "*") || (vt1 == 'z' && op == "V+")) {
      if (vt1 == '1') {
        put_on_vesk(first, vesk_records(first + lv1, lv2), errmes);
        tpvesk -= lv1;
      }
      set_result(vt2, lv2, ec2);
    } else if (op == ":=" && (vt2 == '0' || vt2 == 'z')) {
      records tail = oesk_records(kxstack::tpoesk - lo1 + 1, lo1);
      const records zero = token_records_of("rc", "0.0", errmes);
      append(tail, zero);
      put_on_vesk(tpvesk + 1, tail, errmes);
      tpvesk += static_cast<std::int32_t>(tail.size());
      velsk(tpvtsk - 1) = lv1 + static_cast<std::int32_t>(tail.size());
    } else {
      folded = false;
    }

    if (!folded) {
      // Brackets round the left (b1) and the right (b2) operand.
      bool b1 = false, b2 = false;
      if (op == "*" || op == "SM") {
        b1 = ec1 == 'w';
        b2 = ec2 == 'w';
      } else if (op == "/") {
        b1 = ec1 == 'w';
        b2 = ec2 == 's' || ec2 == 'w';
      } else if (op == "^") {
        b1 = b2 = true;
      } else if (op == "R-" || op == "V-") {
        b2 = ec2 == 'w';
      }
      const bool negation = (op == "V-" && vt1 == 'z') || (op == "R-" && vt1 == '0');
      const records lb = token_records_of("op", "(", errmes);
      const records rb = token_records_of("op", ")", errmes);
      records result;
      if (b1) append(result, lb);
      if (vt1 == '0') {
        if (op != "R-") append(result, token_records_of("rc", "0", errmes));
      } else {
        append(result, vesk_records(first, lv1));
      }
      if (b1) append(result, rb);
      if (op == "SM" && ec2 == 's')
        append(result, token_records_of("op", "*", errmes));
      else if (op == "V-" && vt1 == 'z')
        append(result, token_records_of("op", ec2 == 's' ? "RN" : "VN", errmes));
      else if (op == "R-" && vt1 == '0')
        append(result, token_records_of("op", "RN", errmes));
      else
        append(result, oesk_records(kxstack::tpoesk - lo1 + 1, lo1));
      if (b2) append(result, lb);
      if (vt2 == '0')
        append(result, token_records_of("rc", "0", errmes));
      else
        append(result, vesk_records(first + lv1, lv2));
      if (b2) append(result, rb);
      put_on_vesk(first, result, errmes);
      const auto size = static_cast<std::int32_t>(result.size());
      tpvesk = first + size - 1;
      velsk(tpvtsk - 1) = size;

      if (op == "SM" || op == "V-")
        vtsk(tpvtsk - 1) = "v";
      else if (op == "*" || op == "/" || op == "^" || op == "R+" || op == "R-")
        vtsk(tpvtsk - 1) = "r";
      else if (op == "LT" || op == "LE" || op == "GT" || op == "GE" || op == "NE" || op == "EQ")
        vtsk(tpvtsk - 1) = "l";
      char mark = 'w';
      if (op == "*" || op == "SM" || op == "AND") {
        mark = 's';
      } else if (op == "/") {
        mark = kxstack::divisionecskchar.at(1);
        if (mark != 's' && mark != 'w')
          stop_and_abandon("KXRWOB", "E-Unexpected value for DivisionECSKChar:" + std::string(1, mark), prog, errmes);
      } else if (negation) {
        mark = ec2 == 's' ? 's' : 't';
      } else if (op == "OR") {
        mark = 'w';
      } else if (op == "LT" || op == "LE" || op == "GT" || op == "GE" || op == "NE" || op == "EQ") {
        mark = 't';
      }
      ecsk(tpvtsk - 1) = std::string(1, mark);
    }
    --tpvtsk;
    kxstack::tpoesk -= lo1;
    --kxstack::tpopsk;
    if (velsk(tpvtsk) < 0) stop_and_abandon("KXRWOB", "E-New LV error", prog, errmes);
  });
}
