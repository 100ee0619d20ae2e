#include "output/value_copy.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/arith_checks.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "output/value_writer.hpp"
#include "sets/value_hooks.hpp"

namespace {

void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

// The sets at run time (ranked sets) read coefficient and variable values through this copy.
const bool hook_registered = (set_value_hooks::current_values = &kvcuvtv, true);

}  // namespace

void kvcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int32_t dimoutrealarray, float* outrealarray, std::int32_t outrealarraystartpos, bool copytodouble,
               std::int32_t dimoutdoublearray, double* outdoublearray, std::int32_t outdoublearraystartpos,
               std::int32_t dimoutintarray, std::int32_t* outintarray, std::int32_t outintarraystartpos,
               vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const std::string_view kind = vz::trim_right(csvctp);
  const std::string_view who = vz::trim_right(caller);
  bool intcopy = false;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > numcs) return stop("KVCUVTVSD", "E - csno out of range", errmes);
    if (who != "kv" && who != "dx") return stop("KVCUVTVSD", "E - caller should be kv or dx", errmes);
    intcopy = cstp(csvcno) == "i";
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > numvc) return stop("KVCUVTVSD", "E - vcno out of range", errmes);
    const std::string_view st = vcstat(csvcno).view();
    if (st != "b" && st != "c" && st != "B") {
      vz_output::vz_to_out('t', 0, " Variable \"", vcnam(csvcno).trimmed(), "\" number ", std::to_string(csvcno),
                           " is not in condensed model");
      return stop("KVCUVTVSD", "E-Variable not in condensed model", errmes);
    }
    if (who != "kv" && who != "dx") return stop("KVCUVTVSD", "E - caller should be kv or dx", errmes);
  } else {
    return stop("KVCUVTVSD", "E - bad csvctp (cs/vc)", errmes);
  }
  if (copyupdatedvalues) {
    if (kind != "cs") return stop("KVCUVTVSD", "E-Expect CS when are copying updated values", errmes);
    if (cspostsim(csvcno) != "n" || csiufm(csvcno) != "y" || cstp(csvcno) != "r") {
      vz_output::vz_to_out('t', 0, "Coefficient is \"", csnam(csvcno).trimmed(), "\" - not updated");
      return stop("KVCUVTVSD", "E-Invalid CSNO", errmes);
    }
  }
  copy_targets t;
  t.dimoutarray = dimoutrealarray;
  t.outarray = outrealarray;
  t.outarraystartpos = outrealarraystartpos;
  t.copytooutarraydbl = copytodouble;
  t.dimoutarraydbl = dimoutdoublearray;
  t.outarraydbl = outdoublearray;
  t.outarraydblstartpos = outdoublearraystartpos;
  t.copytooutintarray = intcopy;
  t.dimoutintarray = dimoutintarray;
  t.outintarray = outintarray;
  t.outintarraystartpos = outintarraystartpos;
  const std::array<std::int32_t, 15> none{};
  kvwcvva(kind, csvcno, copyupdatedvalues, "arr-gaps", 0, " ", " ", false, " ", ' ', false, t, false, none, none, true,
          numss, errmes);
}

void kvcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int32_t dimoutrealarray, float* outrealarray, std::int32_t outrealarraystartpos,
             std::int32_t dimoutintarray, std::int32_t* outintarray, std::int32_t outintarraystartpos,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCUVTV");
  double unused[1] = {0.0};
  kvcuvtvsd(caller, csvctp, csvcno, copyupdatedvalues, dimoutrealarray, outrealarray, outrealarraystartpos, false, 1,
            unused, 1, dimoutintarray, outintarray, outintarraystartpos, errmes);
}

void kvccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, float* outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, double* outarraydbl, std::int64_t outarraydblstartpos,
             bool copytooutintarray, std::int64_t dimoutintarray, std::int32_t* outintarray,
             std::int64_t outintarraystartpos, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCCUVV");
  const std::string_view to = vz::trim_right(writeto);
  if (to != "arr-gaps" && to != "arr-nogaps") return stop("KVCCUVV", "E-Unexpected WriteTo: " + std::string(writeto), errmes);
  std::int32_t nargs = 0;
  std::array<std::int32_t, 15> sets{};
  dxinc5::getfullargsetno(csvctp, csvcno, nargs, sets, errmes);
  const std::array<std::int32_t, 15> elements{};
  copy_targets t;
  t.dimoutarray = dimoutarray;
  t.outarray = outarray;
  t.outarraystartpos = outarraystartpos;
  t.copytooutarraydbl = copytooutarraydbl;
  t.dimoutarraydbl = dimoutarraydbl;
  t.outarraydbl = outarraydbl;
  t.outarraydblstartpos = outarraydblstartpos;
  t.copytooutintarray = copytooutintarray;
  t.dimoutintarray = dimoutintarray;
  t.outintarray = outintarray;
  t.outintarraystartpos = outintarraystartpos;
  kvwcvva(csvctp, csvcno, writeupdatedvalues, to, 0, " ", " ", false, " ", ' ', writereal, t, true, sets, elements,
          false, 0, errmes);
}

void kv1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, std::int32_t diminrealarray,
              const float* inrealarray, std::int32_t inrealarraystartpos, std::int32_t, const std::int32_t*,
              std::int32_t, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (vz::trim_right(caller) != "kv") return stop("KV1DATCV", "E-Unexpected CALLER: " + std::string(caller), errmes);
  const std::string_view kind = vz::trim_right(csvctp);
  if (kind == "cs") return stop("KV1DATCV", "E-Do not expect Coeff here", errmes);
  if (kind != "vc") return stop("KV1DATCV", "E-Unexpected CSVCTP:" + std::string(csvctp), errmes);
  if (csvcno < 1 || csvcno > numvc) return stop("KV1DATCV", "E - vcno out of range", errmes);
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvvtp(csvcno, rp, dp, ip, cp, errmes);
  if (vz::is_error(errmes)) return;
  const std::int32_t nind = vcnind(csvcno);
  if (kvbas1::usedoublev) return stop("KV1DATCV", "E-Expect UseDoubleV to be false here", errmes);
  if (nind > 7) return stop("KV1DATCV", "E-Not implemented NIND>7 here", errmes);
  const vz::fview<float>& view = rp.member(std::max(nind, 1));
  std::array<std::int32_t, 7> ext{1, 1, 1, 1, 1, 1, 1};
  std::int64_t varsize = 1;
  for (std::int32_t i = 1; i <= nind; ++i) {
    const std::int64_t e = std::max<std::int64_t>(view.extent(i), 0);
    varsize *= e;
    ext[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(std::max<std::int64_t>(e, 1));
  }
  if (inrealarraystartpos < 1 || diminrealarray < varsize + inrealarraystartpos - 1)
    return stop("KV1DATCV", "E-Not enough values in InRealArray", errmes);
  if (varsize < 1) return;
  if (view.size() < varsize) return stop("KV1DATCV", "E-Variable storage smaller than its sets", errmes);
  vzeqr7(ext[0], ext[1], ext[2], ext[3], ext[4], ext[5], ext[6], inrealarray + (inrealarraystartpos - 1), view.data(),
         errmes);
}
