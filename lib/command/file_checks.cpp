#include "command/file_checks.hpp"

#include <string>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_meta.hpp"

namespace {

std::string num(std::int32_t v) { return std::to_string(v); }

}  // namespace

void kvcfn(std::int32_t mmnfl, const vz::farray<vz::ftext<512>>& afn, std::int32_t arg1, std::int32_t arg2,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCFN");
  auto stop = [&](const char* message) {
    errmes = message;
    termination::error_stop("KVCFN", errmes.view(), termination::prog_err_id);
  };
  if (arg1 < 1 || arg1 > mmnfl) {
    vz_output::vz_to_out('t', 0, "KVFCN. ARG1=", num(arg1), ", ARG2=", num(arg2));
    return stop("E-ARG1 problem");
  }
  if (arg2 < 1 || arg2 > 9) {
    vz_output::vz_to_out('t', 0, "KVFCN. ARG1=", num(arg1), ", ARG2=", num(arg2));
    return stop("E-ARG2 problem");
  }
  if (afn(arg1, arg2).blank()) {
    vz_output::vz_to_out('t', 0, "\\\\n [AFN(", num(arg1), ",", num(arg2), ") is blank.]");
    return stop("E-AFN problem");
  }
}

void kvntds(std::int32_t mmnfl, std::int32_t numfl, const vz::farray<vz::ftext<512>>& afn,
            const vz::farray<vz::ftext<20>>& fllnam, const vz::farray<vz::ftext<3>>& fltyp, bool dspop,
            std::string_view dspfil, std::int32_t ldspf, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNTDS");
  if (!dspop) return;
  std::int32_t csen = 1;
  vzbnf1("case-sensitive file names", csen, errmes);
  for (std::int32_t lfno = 1; lfno <= mmnfl; ++lfno) {
    for (std::int32_t fsno = 1; fsno <= 9; ++fsno) {
      const vz::ftext<512>& name = afn(lfno, fsno);
      if (name.blank()) continue;
      const std::int32_t flen = nlfnam(name.view(), 512);
      if (ldspf < 1) {
        errmes = "E-FLEN/LDSPF problem";
        termination::error_stop("KVNTDS", errmes.view(), termination::prog_err_id);
        return;
      }
      // The two names compared over the longer of the two lengths, the shorter blank-padded.
      const std::size_t n = static_cast<std::size_t>(std::max(flen, ldspf));
      std::string a(name.view().substr(0, static_cast<std::size_t>(flen)));
      std::string b(dspfil.substr(0, std::min(dspfil.size(), static_cast<std::size_t>(ldspf))));
      a.resize(n, ' ');
      b.resize(n, ' ');
      bool same = a == b;
      if (csen == 0) iccheq(a, b, same, errmes);
      if (!same) continue;
      std::string desc;
      if (lfno <= numfl) {
        if (fsno == 1) desc = fltyp(lfno) == "new" ? "output" : "original";
        else if (fsno == 2) desc = "updated";
        else desc = "intermediate";
        vz_output::vz_to_out('t', 0, "\\\\n %% The name of the ", desc, " file with logical name '",
                             fllnam(lfno).trimmed(), "'");
      } else if (lfno <= numfl + 2) {
        if (fsno == 1) {
          errmes = "E-Unexpected FSNO";
          termination::error_stop("KVNTDS", errmes.view(), termination::prog_err_id);
          return;
        }
        desc = fsno == 2 ? "updated terminal or formula initial" : "intermediate extra";
        vz_output::vz_to_out('t', 0, "\\\\n %% The name of the ", desc, " file");
      } else {
        errmes = "E-Unexpected LFNO";
        termination::error_stop("KVNTDS", errmes.view(), termination::prog_err_id);
        return;
      }
      vz_output::vz_to_out('t', 0, "  must be different from the name \\\\b'", vz::trim_right(dspfil),
                           "'\\\\b of the Display file.");
      vz_output::vz_to_out('t', 0, " You must change one of these names and rerun this.");
      errmes = "E-Display file is same as for another file";
      termination::error_stop("KVNTDS", errmes.view(), termination::user_err_id);
      return;
    }
  }
}

void kvntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNTB1");
  hahmd1(bcvun, "SSZ ", numstf, errmes);
  hahmd1(bcvun, "SSMP", nssmpf, errmes);
  hahmd1(bcvun, "SSIO", numssf, errmes);
  // The counts size the set tables.
  const struct {
    std::int32_t n;
    const char* what;
  } counts[] = {{numstf, "sets"}, {nssmpf, "subset mappings"}, {numssf, "subsets"}};
  for (const auto& c : counts) {
    if (count_fits_file(c.n, bcvun)) continue;
    vz_output::vz_to_out('t', 0, "\\\\n %% The BCV file gives ", num(c.n), " ", c.what,
                         ", more than it can hold. Is the file damaged?");
    vz_output::vz_to_out('t', 0, "\\\\n Rerun this, creating the Equations and BCV files from scratch.");
    errmes = "E-Incompatible BCV file";
    termination::error_stop("KVNTB1", errmes.view(), termination::user_err_id);
    return;
  }
  if (numstf >= numst && numssf >= numss) return;
  vz_output::vz_to_out('t', 0, "\\\\n The BCV file you are reading is not compatible the model Auxiliary files.");
  if (numstf < numst)
    vz_output::vz_to_out('t', 0, " The BCV file has ", num(numstf), " sets but the model has ", num(numst), ".");
  if (numssf < numss)
    vz_output::vz_to_out('t', 0, " The BCV file has ", num(numssf), " subsets but the model has ", num(numss), ".");
  vz_output::vz_to_out('t', 0, "\\\\n Rerun this, creating the Equations and BCV files from scratch.");
  errmes = "E-Incompatible BCV file";
  termination::error_stop("KVNTB1", errmes.view(), termination::user_err_id);
}

std::int64_t unit_file_bytes(std::int32_t unit) {
  vz::io::inquiry q;
  if (unit == 0 || vz::io::inquire_unit(unit, q) != 0 || !q.opened) return -1;
  return q.size;
}

bool count_fits_file(std::int64_t n, std::int32_t unit) {
  const std::int64_t bytes = unit_file_bytes(unit);
  return n >= 0 && (bytes < 0 || n <= bytes);
}
