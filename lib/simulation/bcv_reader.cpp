#include "simulation/bcv_reader.hpp"

#include <limits>
#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "closure/variable_list_headers.hpp"
#include "equations/set_headers.hpp"

namespace {

// Stops on a BCV file whose tables do not agree with each other or with its counts: the user's file,
// not a fault of the program.
void damaged_file(std::int32_t unit, std::string_view what, vz::errmes_t& errmes) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  vz_output::vz_to_out_1('t', 0, "\\\\n %% The BCV file '" + q.name + "' cannot be used:\\\\n   " + std::string(what) +
                                     "\\\\n Rerun this, creating the Equations and BCV files from scratch.");
  termination::stop("KVRTB1", "E-Incompatible BCV file", termination::user_err_id, errmes);
}

// Reads an integer header of at most rows entries into a (one column) and gives the count read.
std::int32_t read_ints(std::int32_t unit, std::string_view header, std::int32_t* a, std::int32_t rows,
                       vz::errmes_t& errmes) {
  vz::ftext<70> lname;
  std::int32_t nr = 0, nc = 0;
  getivn(unit, header, a, rows < 1 ? 1 : rows, 1, nr, nc, lname, errmes);
  return nr * nc;
}

}  // namespace

void kvrtb1(std::int32_t bcvun, std::int32_t numstf, vz::farray<std::int32_t>& tempszub, bool echo1,
            std::int32_t& neltf, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVRTB1");
  vzseha("off", errmes);
  const auto restore = [&] { vzseha(echo1 ? "on" : "off", errmes); };
  neltf = 0;

  // The release of the file's layout.
  std::int32_t release = 0;
  if (har_files::file_has_header(bcvun, "VRNO")) {
    std::int32_t n = 0;
    hahmd1(bcvun, "VRNO", n, errmes);
    if (n == 1) read_ints(bcvun, "VRNO", &release, 1, errmes);
  }
  if (release != 6) {
    vz_output::vz_to_out('t', 0,
                         "\\\\n %% This BCV file cannot be used. It must have been\\\\n  written by a different release "
                         "of ORVANTE.");
    vz_output::vz_to_out('t', 0, " Rerun this program and create new Equations/BCV files.\\\\n");
    return termination::stop("KVRTB1", "E-Not current BCV file", termination::user_err_id, errmes);
  }

  std::int32_t nmstf = 0, numssf = 0;
  hahmd1(bcvun, "SSZ ", nmstf, errmes);
  hahmd1(bcvun, "SSIO", numssf, errmes);
  // The caller's counts come from these same headers.
  if (nmstf != numstf || numssf != numss) return termination::stop("KVRTB1", "E-NMSTF/NUMSSF problem", termination::prog_err_id, errmes);
  // The tables must hold what the file has (the caller enlarges them beforehand).
  if (numstf > mmnst || numstf > tempszub.size() || numss > mmnss || dxinc6::nssmp > dxinc6::dssmp)
    return termination::stop("KVRTB1", "E-NMSTF/NUMSSF problem", termination::prog_err_id, errmes);

  if (numstf > 0) {
    read_ints(bcvun, "SZUB", tempszub.data(), static_cast<std::int32_t>(tempszub.size()), errmes);
    read_ints(bcvun, "SSZ ", ssz.data(), mmnst, errmes);
    // Each set's upper bound holds at least its size.
    for (std::int32_t s = 1; s <= numstf; ++s)
      if (tempszub(s) < ssz(s))
        return damaged_file(bcvun,
                            "set " + std::to_string(s) + " has " + std::to_string(ssz(s)) +
                                " elements but an upper bound of " + std::to_string(tempszub(s)) + ".",
                            errmes);
    read_ints(bcvun, "SIST", stist.data(), mmnst, errmes);
    vz::ftext<70> lname;
    getcvc(bcvun, "STNM", stnam, mmnst, 1, numstf, 12, lname, errmes);
    getcvc(bcvun, "STTP", sttp, mmnst, 1, numstf, 1, lname, errmes);
  }

  // The subset tables, held on the file as 4-byte integers.
  const std::int32_t nssmp = static_cast<std::int32_t>(dxinc6::nssmp);
  vz::farray<std::int32_t> map4{vz::fdim(nssmp < 1 ? 1 : nssmp)};
  vz::farray<std::int32_t> start4{vz::fdim(mmnss + 1)};
  vz::farray<std::int32_t> offset4{vz::fdim(mmnss < 1 ? 1 : mmnss)};
  const std::int32_t nmap = read_ints(bcvun, "SSMP", map4.data(), nssmp, errmes);
  dxinc6::nssmp = nmap;
  for (std::int32_t k = 1; k <= nmap; ++k) dxinc6::ssmp(k) = map4(k);
  read_ints(bcvun, "SSIO", offset4.data(), mmnss, errmes);
  for (std::int32_t k = 1; k <= numss; ++k) ssios(k) = offset4(k);
  read_ints(bcvun, "SSMS", start4.data(), mmnss + 1, errmes);
  for (std::int32_t k = 1; k <= numss + 1; ++k) ssmpst(k) = start4(k);
  read_ints(bcvun, "SSLS", ssltsn.data(), mmnss, errmes);
  read_ints(bcvun, "SSBS", ssbgsn.data(), mmnss, errmes);
  // The tables are kept in 8 bytes and given back in 4 with the sign's range on both sides: the
  // one 4-byte value outside it is no number that the writer puts there.
  const auto outside = [](const vz::farray<std::int32_t>& a, std::int32_t n) {
    for (std::int32_t k = 1; k <= n; ++k)
      if (a(k) == std::numeric_limits<std::int32_t>::min()) return true;
    return false;
  };
  if (outside(map4, nmap) || outside(offset4, numss) || outside(start4, numss + 1))
    return damaged_file(bcvun, "its subset tables hold a number out of range.", errmes);
  // Each subset's sets, and its mapping where it has one (a start of 1 or more): one position in
  // the big set for each element of the small one, all within the mapping table. The run reads the
  // big set's elements through them.
  for (std::int32_t k = 1; k <= numss; ++k) {
    const std::int32_t small = ssltsn(k), big = ssbgsn(k);
    if (small < 1 || small > numstf || big < 1 || big > numstf)
      return damaged_file(bcvun, "subset " + std::to_string(k) + " names a set that the file does not have.", errmes);
    const std::int64_t n = ssz(small), start = ssmpst(k);
    if (n <= 0 || start < 1) continue;
    if (start + n - 1 > nmap)
      return damaged_file(bcvun, "the mapping of subset " + std::to_string(k) + " lies outside its table.", errmes);
    for (std::int64_t q = start; q < start + n; ++q)
      if (dxinc6::ssmp(q) < 1 || dxinc6::ssmp(q) > ssz(big))
        return damaged_file(bcvun,
                            "the mapping of subset " + std::to_string(k) + " names an element that set " +
                                std::to_string(big) + " does not have.",
                            errmes);
  }

  std::int32_t n1 = 0;
  rhmd1h(bcvun, "ELST", n1, errmes);
  if (n1 != numstf) return damaged_file(bcvun, "its table of stored element names does not cover every set.", errmes);
  vz::ftext<70> lname;
  std::int32_t nread = 0, clen = 0;
  getcvn(bcvun, "ELST", stelst, mmnst, 1, nread, clen, lname, errmes);
  if (nread != numstf) return damaged_file(bcvun, "its table of stored element names does not cover every set.", errmes);

  std::int64_t total = 0;
  for (std::int32_t s = 1; s <= numstf; ++s) {
    if (ssz(s) < 0) return damaged_file(bcvun, "a set has a negative size.", errmes);
    if (stelst(s) == "k") total += ssz(s);
  }
  if (total > std::numeric_limits<std::int32_t>::max())
    return damaged_file(bcvun, "its sets hold more elements than a model can.", errmes);
  neltf = static_cast<std::int32_t>(total);
  restore();
}

void kvrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t numst, const vz::farray<std::int32_t>& ssz,
            vz::farray<std::int32_t>& elad, vz::farray<vz::ftext<1>>& stelst, std::int32_t mmel,
            vz::farray<vz::ftext<12>>& stel, bool echo1, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRTB2");
  vzseha("off", errmes);
  std::int32_t nsets = numst;
  bool eladfound = false, avail = false;
  std::int32_t sizestel = 0;
  rdste2(bcvun, false, " ", mmnst, "MMNST", nsets, std::span<const std::int32_t>(ssz.data(), ssz.size()),
         std::span<std::int32_t>(elad.data(), elad.size()), eladfound, avail, stelst, mmel, "MMEL", stel, sizestel,
         errmes);
  if (!vz::is_error(errmes) && !avail) errmes = "E-RDSTE2:Elements not on BCV file";
  if (vz::is_error(errmes)) {
    termination::error_stop("KVRTB2", errmes.view(), termination::user_err_id);
    return;
  }
  vzseha(echo1 ? "on" : "off", errmes);
}
