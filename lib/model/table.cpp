#include "model/table.hpp"

#include <string>

#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace table {
namespace {
const bool registered = vz::state::register_reset(&reset);

std::string name_or_blank(const vz::ftext<12>& n) { return n.blank() ? std::string(1, ' ') : std::string(n.trimmed()); }
}  // namespace

void reset() {
  innam.deallocate();
  mmnin = numin = 0;
}

void kxfindsyssetname(std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<12>>& stnam,
                      vz::text_field newsetname, vz::errmes_t& errmes) {
  newsetname.clear();
  for (std::int32_t n = 1; n <= 999999999; ++n) {
    const vz::ftext<12> candidate("SYS" + std::to_string(n));
    bool found = false;
    std::int32_t pos = 0;
    gicfd(candidate.view(), mmnst, stnam, 1, numst, found, pos, errmes);
    if (!found) {
      newsetname.assign(candidate.view());
      return;
    }
  }
  errmes = "E-Did not find new set name";
  termination::error_stop("KXFindSYSSetName", errmes.view(), termination::prog_err_id);
}

void kxfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  found = false;
  setnofound = 0;
  const std::int32_t c = kvbas1::kvsetopasint('i', errmes);
  const std::int32_t last = std::min(numst, kvbas1::dimntermssetexp);
  std::int64_t t = 0;  // terms of the sets before j
  for (std::int32_t j = 1; j <= last; t += kvbas1::ntermssetexp(j), ++j) {
    if (!(stelst(j) == "E") || kvbas1::ntermssetexp(j) != 3 || t + 3 > kvbas1::dimsetexparray) continue;
    const auto k = static_cast<std::int32_t>(t);
    if (kvbas1::setexparray(k + 1) == setno1 && kvbas1::setexparray(k + 2) == c &&
        kvbas1::setexparray(k + 3) == setno2) {
      found = true;
      setnofound = j;
      return;
    }
  }
}

void kxaddsetint(std::int32_t setno1, std::int32_t setno2, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (numst >= mmnst) {
    // The set family grows, and with it every array indexed by a set number: the program part
    // (sizes kept) and the term and singleton counts of the set expressions.
    kxalst("d", 2 * mmnst + 1, mmnst + 1, errmes);
    if (ssz.allocated()) allst("d", mmnst, errmes);
    if (kvbas1::ntermssetexp.allocated() && kvbas1::numsetsingleton.allocated() &&
        kvbas1::dimntermssetexp < mmnst)
      kvbas1::kvrantermnsing(mmnst, errmes);
  }
  const std::int32_t s = ++numst;
  sttp(s) = "n";

  const std::string p = std::to_string(setno1), q = std::to_string(setno2);
  const vz::ftext<12> name("S" + p + "INTS" + q);
  bool taken = false;
  std::int32_t pos = 0;
  gicfd(name.view(), mmnst, stnam, 1, s - 1, taken, pos, errmes);
  if (!taken) {
    stnam(s) = name;
  } else {
    vz::ftext<12> fresh;
    kxfindsyssetname(mmnst, s, stnam, fresh, errmes);
    stnam(s) = fresh;
  }
  stnamedby(s) = "s";
  stlb(s) = "Intersection of set " + p + " \"" + name_or_blank(stnam(setno1)) + "\" and set " + q + " \"" +
            name_or_blank(stnam(setno2)) + "\"";

  if (s > kvbas1::dimntermssetexp || s > kvbas1::dimnumsetsingleton) {
    vz_output::vz_to_out_1('t', 0,
                           "NUMST=" + std::to_string(s) + ", DimNTermsSetExp=" + std::to_string(kvbas1::dimntermssetexp));
    errmes = "E-DimNTermsSetExp is too small";
    termination::error_stop("KXADDSetINT", errmes.view(), termination::prog_err_id);
    return;
  }
  kvbas1::ntermssetexp(s) = 3;
  std::int64_t t = 0;
  for (std::int32_t j = 1; j < s; ++j) t += kvbas1::ntermssetexp(j);
  if (t + 3 > kvbas1::dimsetexparray) kvbas1::kvrasetexparray(static_cast<std::int32_t>(2 * (t + 3)), errmes);
  const auto k = static_cast<std::int32_t>(t);
  kvbas1::setexparray(k + 1) = setno1;
  kvbas1::setexparray(k + 2) = kvbas1::kvsetopasint('i', errmes);
  kvbas1::setexparray(k + 3) = setno2;
  kvbas1::numsetsingleton(s) = 0;
  stszst(s) = "e";
  stelst(s) = "E";
  stiscn(s) = -150;
  stiecn(s) = -150;
  stszcn(s) = 0;

  if (numss + 1 >= mmnss) {
    const std::int32_t old = mmnss;
    kxalss("d", 2 * mmnss + 1, mmnss + 1, errmes);
    if (ssios.allocated()) vz::tables::grow_subset_program_part(old, errmes);
  }
  for (const std::int32_t big : {setno1, setno2}) {
    const std::int32_t r = ++numss;
    sstp(r) = "e";
    ssltsn(r) = s;
    ssbgsn(r) = big;
    ssenhd(r) = "    ";
    ssenfn(r) = 0;
  }
}

void kxaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (!vz::text_equal(neededfor, "t") && !vz::text_equal(neededfor, "g")) {
    errmes = "E-Unexpected NeededFor: " + std::string(neededfor);
    termination::error_stop("KXADDMF", errmes.view(), termination::prog_err_id);
  }
  bool found = false;
  std::int32_t mfno = 0;
  findmfnumber(domsetno, codomsetno, neededfor, found, mfno, errmes);
  if (found) return;
  if (nummf >= mmnmf) kxalmf("d", 2 * mmnmf + 1, mmnmf + 1, errmes);
  const std::int32_t m = ++nummf;
  mfdomain(m) = domsetno;
  mfcodomain(m) = codomsetno;
  mfneededforkvordx(m) = neededfor.empty() ? std::string_view(" ") : neededfor.substr(0, 1);
}

}  // namespace table

namespace kxcddec {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  modnam.clear();
  lmodnm = 0;
}
}  // namespace kxcddec
