// The processor of an extra SET statement: the statement parsed, the coefficients it depends on
// checked for values, the set's entries completed and attached to the statement's instruction
// group, and the records that tell the run about the new set and its implied subsets.
#include <string>

#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/extra_processors.hpp"
#include "statements/set_statement.hpp"
#include "statements/statement_stops.hpp"

void kvpest(const vz::statements::xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEST");
  using namespace kxkvcom1;
  const std::int32_t g0 = numig, s0 = numss;
  bool eof = false;
  vz::statements::set_result r;
  kxsst(eof, dxinc1::tpstel, r, st, errmes);
  if (eof) vz::statements::stop_and_abandon("KVPEST", "E-EOF error", termination::prog_err_id, errmes);
  if (!kxsdec::vzok) return;
  for (const std::int32_t c : {r.szcn, r.iscn, r.iecn}) {
    if (c <= 0) continue;
    const std::string_view as = csas(c).view();
    if (as == "a") continue;
    if (as != "n" && as != "s")
      vz::statements::stop_and_abandon("KVPEST", "E-Unexpected CSAS", termination::prog_err_id, errmes);
    vz_output::vz_to_out('t', 0, "\\\\n Coefficient '", csnam(c).trimmed(), "' used in \"extra\" statement to define set '",
                         stnam(numst).trimmed(), "'.");
    if (as == "n") {
      vz_output::vz_to_out('t', 0, "%% Semantic problem. No values have been assigned to this coefficient.");
      kxsdec::vzok = false;
      kxpflags::semok = false;
    } else {
      vz_output::vz_to_out('t', 0, "%%WARNING Only some values have been assigned to this coefficient.");
      termination::vzwrn("in", 1, "general");
      errmes = "W-Only some values assigned to coefficient in \"extra\" set statement";
    }
  }
  if (!kxsdec::vzok) return;
  const std::int32_t s = numst;
  stiscn(s) = r.iscn;
  stiecn(s) = r.iecn;
  stisin(s) = r.isin;
  stiein(s) = r.iein;
  stistm(s) = r.istm;
  stelhd(s) = r.elhd;
  stelfn(s) = r.elfn;
  stszst(s) = std::string(1, r.szst);
  stszcn(s) = r.szcn;
  stelstorig(s) = stelst(s);
  for (std::int32_t k = g0; k <= numig; ++k) ncsrig(k) = 0;
  std::int32_t appended = 0;
  const auto append = [&](std::int32_t c) {
    incpar(tcsrig + 1, dcsrig, "DCSRIG", errmes);
    csrig(++tcsrig) = c;
    ++appended;
  };
  if (sttp(s) == "n") {
    if (r.szcn > 0) append(r.szcn);
  } else if (sttp(s) == "i") {
    if (r.iscn > 0) append(r.iscn);
    if (r.iecn > 0) append(r.iecn);
  } else {
    vz::statements::stop_and_abandon("KVPEST", "E-Unexpected STTP", termination::prog_err_id, errmes);
  }
  ncsrig(g0) = appended;
  for (std::int32_t k = g0; k <= numig; ++k) igpostsim(k) = kxsdec::dfpostsim;
  if (igtp(g0) != "st") vz::statements::stop_and_abandon("KVPEST", "E-Expect Set", termination::prog_err_id, errmes);
  put_exs_record(exsun, "st", g0, exsuse, errmes);
  igtbn(g0) = s;
  for (std::int32_t k = g0 + 1, j = 1; k <= numig; ++k, ++j) {
    if (igtp(k) != "ss") vz::statements::stop_and_abandon("KVPEST", "E-Expect ss", termination::prog_err_id, errmes);
    put_exs_record(exsun, "ss", k, exsuse, errmes);
    igtbn(k) = s0 + j;
    sstp(s0 + j) = std::string(1, r.stp);
    ssenhd(s0 + j) = r.enhd;
    ssenfn(s0 + j) = r.enfn;
  }
}
