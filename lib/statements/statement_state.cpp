#include "statements/statement_state.hpp"

#include "command/stmt_access.hpp"
#include "core/kxunits.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "run/output_text.hpp"
#include "statements/statement_stops.hpp"

namespace kxsdec {
void reset() {
  rdcpos = rdlno = rdlen = 0;
  rdlin.clear();
  stlno = stcpos = stlen = 0;
  stlin.clear();
  stok = false;
  vzok = true;
  nsyer = nsmer = 0;
  dfpostsim = "n";
  currentpostsim = "n";
  rqszub = false;
  kxpflags::semchk = true;
  kxpflags::semok = true;
  kxpflags::first_kept = false;
  kxpflags::first_file.clear();
  kxpflags::first_line = 0;
  kxpflags::first_message.clear();
  dxl1::dorvex = false;
  dxl1::kvprog = false;
  nssbfi::nssbefig = 0;
  kxsrwd1::seteltisin.fill(0);
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace kxsdec

namespace vz::statements {

bool xtoken::word(std::string_view w) const { return type == 'n' && vz::equal_ignoring_case(text(), w); }

void reason(std::string_view text) {
  vz_output::vz_to_out_1(kxunits::infun != 0 ? 'b' : 't', kxunits::infun, m_str::str(std::string(text)));
}

std::string lit(std::string_view text) { return vz::output::literal(text); }

}  // namespace vz::statements

using vz::statements::xstatement;
using vz::statements::xtoken;

void kxssrp(vz::errmes_t&) {
  using namespace kxsdec;
  stlno = rdlno;
  stcpos = rdcpos;
  stlin = rdlin;
  stlen = rdlen;
  stok = true;
}

void kxsrrp(vz::errmes_t& errmes) {
  using namespace kxsdec;
  if (!stok) vz::statements::stop_and_abandon("KXSRRP", "E-values not stored", termination::prog_err_id, errmes);
  rdlno = stlno;
  rdcpos = stcpos;
  rdlin = stlin;
  rdlen = stlen;
  stok = false;
}

namespace {

void report(std::int32_t secpos, const xstatement& st, vz::errmes_t& errmes) {
  if (!st.extras) vz::statements::stop_and_abandon("KXSSE2", "E-Expect EXTRAS true", termination::prog_err_id, errmes);
  if (!kxpflags::semok && !kxpflags::first_kept && vz::run_cause::command_line() > 0 &&
      !vz::run_cause::message().empty()) {
    kxpflags::first_kept = true;
    kxpflags::first_file = vz::run_cause::command_file();
    kxpflags::first_line = vz::run_cause::command_line();
    kxpflags::first_message = vz::run_cause::message();
  }
  cmsep("sm", st.cmdnum, secpos, errmes);
  kxpflags::semok = false;
  kxsdec::vzok = false;
}

}  // namespace

void kxsse2(std::int32_t, std::int32_t secpos, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSSE2");
  report(secpos, st, errmes);
  ++kxsdec::nsyer;
}

void kxsme2(std::int32_t, std::int32_t secpos, const xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSME2");
  if (!kxpflags::semchk)
    vz::statements::stop_and_abandon("KXSME2", "E-Cannot be semantic error if SEMCHK is FALSE",
                                     termination::prog_err_id, errmes);
  report(secpos, st, errmes);
  ++kxsdec::nsmer;
}

void kxsxw(const xtoken& tk, std::string_view exword, bool& syer, const xstatement& st, vz::errmes_t& errmes) {
  syer = true;
  if (tk.word(exword)) {
    syer = false;
    return;
  }
  kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
  vz::statements::reason(" Expecting '" + std::string(vz::trim_right(exword)) + "'.");
}
