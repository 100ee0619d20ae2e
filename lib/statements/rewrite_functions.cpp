#include "statements/rewrite_functions.hpp"

#include <algorithm>
#include <string>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxdxsim.hpp"
#include "model/kxstack.hpp"
#include "statements/rewrite_support.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_writers.hpp"

namespace {

using namespace vz::statements;
constexpr std::int32_t prog = termination::prog_err_id;

// Writes a token on top of vesk; returns its number of records.
std::int32_t token_on_vesk(std::string_view kind, std::string_view text, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  kxttk(0, kxstack::mmvesk, "MMVESK", kxstack::vesk, kxstack::tpvesk + 1, kind, 0, text, n, errmes);
  kxstack::tpvesk += n;
  return n;
}

void push_function(std::string_view name, vz::errmes_t& errmes) {
  using namespace kxdxsim;
  if (tpfskkxrwof + 1 > mmfskkxrwof) {
    kxafskkxrwof("d", 3 * mmfskkxrwof + 3, 3 * mmfskkxrwof + 3, errmes);
    if (tpfskkxrwof + 1 > mmfskkxrwof) abandon();
  }
  ++tpfskkxrwof;
  fnskkxrwof(tpfskkxrwof) = name;
  fnvtskkxrwof(tpfskkxrwof) = " ";
  fnnaskkxrwof(tpfskkxrwof) = 0;
}

}  // namespace

void kxrwof(std::int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view chr, std::int32_t lchar,
            vz::errmes_t& errmes) {
  guarded([&] {
    VZ_ROUTINE("KXRWOF");
    using kxstack::tpvtsk;
    using kxstack::velsk;
    const bool is_op = vz::text_equal(tktp, "op");
    if (state == 1) {
      if (!vz::text_equal(tktp, "fn")) stop_and_abandon("KXRWOF", "E-Expected function", prog, errmes);
      const std::string_view name = chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(
                                                      lchar, 0, static_cast<std::int32_t>(chr.size()))));
      const std::int32_t n = token_on_vesk("fn", name, errmes);
      push_value("f", n, " ", errmes);
      push_function(name, errmes);
      state = 6;
      return;
    }
    if (state != 6 && state != 7 && state != 8) stop_and_abandon("KXRWOF", "E-Unexpected state", prog, errmes);
    if (!is_op) {
      vz_output::vz_to_out('t', 0, "STATE=", m_str::str_from_int(state), ", TKTP=", quoted(tktp));
      stop_and_abandon("KXRWOF", "E-Expected operator", prog, errmes);
    }
    const vz::ftext<6> op(tkop);
    if (state == 6 && op == "(") {
      if (tpvtsk < 1) stop_and_abandon("KXRWOF", "E-Expected TPVTSK at least 1", prog, errmes);
      velsk(tpvtsk) += token_on_vesk("op", "(", errmes);
      state = 7;
      return;
    }
    if (state == 7 && op == "BFARG") {
      push_operator("BFARG", errmes);
      std::int32_t n = 0;
      kxttk(0, kxstack::mmoesk, "MMOESK", kxstack::oesk, kxstack::tpoesk + 1, "op", 0, "BFARG", n, errmes);
      kxstack::tpoesk += n;
      kxstack::oelsk(kxstack::tpopsk) = n;
      state = 1;
      return;
    }
    if (state == 8 && (op == "," || op == ")")) {
      if (tpvtsk < 2) stop_and_abandon("KXRWOF", "E-Expected TPVTSK at least 2", prog, errmes);
      const std::int32_t n = token_on_vesk("op", op.trimmed(), errmes);
      velsk(tpvtsk - 1) += velsk(tpvtsk) + n;
      --tpvtsk;
      if (op == ",") {
        state = 7;
        return;
      }
      kxstack::vtsk(tpvtsk) = "r";
      kxstack::ecsk(tpvtsk) = "t";
      if (kxdxsim::tpfskkxrwof < 1) {
        vz_output::vz_to_out('t', 0, "\\\\n  tpfskKXRWOF=", m_str::str_from_int(kxdxsim::tpfskkxrwof));
        stop_and_abandon("KXRWOF", "E-Expect tpfskKXRWOF>0 at end of a function", prog, errmes);
      }
      --kxdxsim::tpfskkxrwof;
      state = 2;
      return;
    }
    vz_output::vz_to_out('t', 0, "STATE=", m_str::str_from_int(state), ", TKOP=", quoted(op.trimmed()));
    stop_and_abandon("KXRWOF", "E-Unexpected operator for this state", prog, errmes);
  });
}
