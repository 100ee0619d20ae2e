#include "statements/postsim_statement.hpp"

#include "core/vz_callinfo.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::reason;
using vz::statements::xtoken;

void kxsps(bool& eof, const vz::statements::xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSPS");
  static constexpr const char* reasons[] = {"", " Expected '('.", " Expected \"BEGIN\" or \"END\".", " Expected ')'.",
                                            " Expected ';'."};
  eof = false;
  xtoken tk;
  for (int state = 1; state <= 4; ++state) {
    kxsnt2(true, tk, st, errmes);
    if (tk.type == 'e') return reason(reasons[state]);
    if (tk.type == 'f') eof = true;
    bool ok = false;
    switch (state) {
      case 1:
        ok = tk.op("(");
        break;
      case 2:
        if (tk.word("BEGIN")) {
          ok = true;
          if (kxsdec::dfpostsim == "n") kxsdec::dfpostsim = "y";
        } else if (tk.word("END")) {
          ok = true;
          if (kxsdec::dfpostsim == "y") kxsdec::dfpostsim = "n";
        }
        break;
      case 3:
        ok = tk.op(")");
        break;
      default:
        ok = tk.op(";");
        break;
    }
    if (!ok) {
      kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
      return reason(reasons[state]);
    }
  }
}
