#include "output/set_element_info.hpp"

#include <algorithm>
#include <string>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace {

}  // namespace

void kvhasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
              const std::array<std::int32_t, 15>& argeltno, tphasetandeltinfo& info, vz::errmes_t& errmes,
              bool element_names) {
  VZ_ROUTINE("KVHASECV");
  using namespace kxkvcom1;
  info.stel.clear();
  vzbas1_procedures::inithasetandeltinfo(info, errmes);
  info.coeffdimknown = true;
  info.setinfoknown = true;
  const std::string_view kind = vz::trim_right(csvctp);
  std::int32_t nind = 0;
  std::array<std::int32_t, 15> declared{};
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > numcs)
      return termination::stop("KVHASECV", "E - csno out of range", termination::prog_err_id, errmes);
    info.csname = csnam(csvcno).view();
    nind = csnind(csvcno);
    for (std::int32_t i = 1; i <= nind && i <= 15; ++i) declared[static_cast<std::size_t>(i - 1)] = csstn(csstnp(csvcno) + i - 1);
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > numvc)
      return termination::stop("KVHASECV", "E - vcno out of range", termination::prog_err_id, errmes);
    const std::string_view st = vcstat(csvcno).view();
    if (st != "b" && st != "c" && st != "B") {
      vz_output::vz_to_out('t', 0, " Variable ", vcnam(csvcno).trimmed(), " number ", std::to_string(csvcno),
                           " has been subbed out or omitted", "\\\\n", "    so cannot write its values.");
      return termination::stop("KVHASECV", "E-Variable not in condensed model", termination::prog_err_id, errmes);
    }
    info.csname = vcnam(csvcno).view();
    nind = vcnind(csvcno);
    for (std::int32_t i = 1; i <= nind && i <= 15; ++i) declared[static_cast<std::size_t>(i - 1)] = vcstn(vcstnp(csvcno) + i - 1);
  } else {
    return termination::stop("KVHASECV", "E-bad csvctp (cs/vc): " + std::string(csvctp), termination::prog_err_id,
                             errmes);
  }
  if (nind < 0 || nind > 15)
    return termination::stop("KVHASECV", "E-Unexpected number of arguments", termination::prog_err_id, errmes);
  info.coeffdim = nind;

  // Status of each argument: 'k' whole set with known names, 'e' one element, 'u' not known.
  std::array<std::int32_t, 15> set{};
  bool allknown = true;
  std::int32_t numk = 0;
  std::int64_t nstrings = 0;
  std::size_t longest = 1;
  auto name_of = [&](std::int32_t s, std::int64_t e) { return dxinc3::stel(stadd(s) + e - 1).trimmed(); };
  for (std::int32_t i = 1; i <= 15; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    info.argstatus[k] = 'u';
    info.setnames[k].clear();
    if (i > nind) continue;
    const std::int32_t s = usearginfo ? argsetno[k] : declared[k];
    if (s < 1 || s > numst)
      return termination::stop("KVHASECV", "E-Set number out of range", termination::prog_err_id, errmes);
    set[k] = s;
    info.setnames[k] = stnam(s).view();
    if (stelst(s) != "k") {
      allknown = false;
    } else if (usearginfo && argeltno[k] >= 1) {
      if (argeltno[k] > ssz(s))
        return termination::stop("KVHASECV", "E-Element number out of range", termination::prog_err_id, errmes);
      info.argstatus[k] = 'e';
      info.argelno[k] = argeltno[k];
      ++nstrings;
      if (element_names) longest = std::max(longest, name_of(s, argeltno[k]).size());
    } else {
      info.argstatus[k] = 'k';
      ++numk;
      const std::int32_t n = std::max(ssz(s), 0);
      nstrings += n;
      if (element_names)
        for (std::int32_t e = 1; e <= n; ++e) longest = std::max(longest, name_of(s, e).size());
    }
  }
  info.numsetargwitheltshere = numk;
  info.numstringsinstel = nstrings;
  if (!element_names) {
    // The statuses and their consistency only, as the names' pass below checks it.
    std::int32_t nume = 0;
    for (std::int32_t i = 1; i <= nind; ++i)
      if (info.argstatus[static_cast<std::size_t>(i - 1)] == 'e') ++nume;
    info.numargwhichareelements = nume;
    if (allknown && nume + numk != nind) {
      vz_output::vz_to_out('t', 0, "NumArgWhichAreElements=", std::to_string(nume),
                           ", NumSetArgWithEltsHere=", std::to_string(numk));
      return termination::stop("KVHASECV", "E-NumArgElt/NumSetWithElt problem", termination::prog_err_id, errmes);
    }
    return;
  }
  info.lenstringsinstel = nind == 0 ? 1 : static_cast<std::int32_t>(longest);
  const std::int64_t len = info.lenstringsinstel;
  info.totalsizestel = nstrings > 0 ? nstrings * len : 1;
  try {
    info.stel.assign(static_cast<std::size_t>(info.totalsizestel), ' ');
  } catch (const std::bad_alloc&) {
    errmes = "E-Unable to allocate the element names of a header";
    termination::error_stop("KVHASECV", errmes.view(), termination::alloc_err_id, 5020);
    return;
  }

  // The names, argument after argument, from a running index.
  std::int64_t next = 1;
  std::int32_t nume = 0;
  auto store = [&](std::string_view name) {
    std::copy(name.begin(), name.end(), info.stel.begin() + static_cast<std::ptrdiff_t>((next - 1) * len));
    ++next;
  };
  for (std::int32_t i = 1; i <= nind; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (info.argstatus[k] == 'e') {
      ++nume;
      info.argeltnames[static_cast<std::size_t>(nume - 1)] = name_of(set[k], info.argelno[k]);
      info.argelad[k] = next;
      store(name_of(set[k], info.argelno[k]));
    } else if (info.argstatus[k] == 'k') {
      info.argelad[k] = next;
      for (std::int32_t e = 1; e <= ssz(set[k]); ++e) store(name_of(set[k], e));
    } else {
      info.argelad[k] = 0;
    }
  }
  info.numargwhichareelements = nume;
  if (allknown && nume + numk != nind) {
    vz_output::vz_to_out('t', 0, "NumArgWhichAreElements=", std::to_string(nume),
                         ", NumSetArgWithEltsHere=", std::to_string(numk));
    return termination::stop("KVHASECV", "E-NumArgElt/NumSetWithElt problem", termination::prog_err_id, errmes);
  }
  vzbas1_procedures::workoutcoeffplusargsasstring(info, info.coeffplusargsasstring, errmes);
}

void kvords(std::int32_t, std::int32_t numst, const vz::farray<vz::ftext<1>>& stpostsim,
            vz::farray<std::int32_t>& ordsetno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVORDS");
  std::int32_t counter = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    if (stpostsim(s) == "y") {
      ordsetno(s) = 0;
    } else if (stpostsim(s) == "n") {
      ordsetno(s) = ++counter;
    } else {
      return termination::stop("KVORDS", "E-Unexpected STPOSTSIM: " + std::string(stpostsim(s).view()),
                               termination::prog_err_id, errmes);
    }
  }
}
