// STAND-IN for the processors of the extra WRITE and DISPLAY statements:
// such a statement is refused as an error at its first token (so that the run stops at the end of
// the extra statements instead of running without it).
#include <string>

#include "statements/extra_processors.hpp"
#include "statements/statement_tokenizer.hpp"

namespace {

void refuse(std::string_view what, const vz::statements::xstatement& st, vz::errmes_t& errmes) {
  vz::statements::xtoken tk;
  kxsnt2(true, tk, st, errmes);
  if (tk.type == 'e') return;
  kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
  vz::statements::reason(" Extra " + std::string(what) + " statements cannot be processed by this program.");
}

}  // namespace

void kvpe3t(std::string_view, std::string_view igtype, const vz::statements::xstatement& st, std::int32_t, bool&,
            vz::errmes_t& errmes) {
  refuse(igtype == "wr" ? "WRITE" : "DISPLAY", st, errmes);
}
