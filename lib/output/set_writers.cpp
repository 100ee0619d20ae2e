#include "output/set_writers.hpp"

#include <string>

#include "core/fortran_format.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "run/gams_text.hpp"
#include "run/output_text.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

bool status_known(std::string_view routine, const set_tables& t, std::int32_t setno, vz::errmes_t& errmes) {
  const std::string_view st = t.stelst(setno);
  if (!st.empty() && st[0] == 'k') return true;
  termination::stop(routine, "E-Unexpected STELST " + std::string(st.substr(0, 1)), termination::prog_err_id, errmes);
  return false;
}

}  // namespace

set_tables model_set_tables() {
  set_tables t;
  t.mmnst = kxkvcom1::mmnst;
  t.numst = kxkvcom1::numst;
  t.stnam = kxkvcom1::stnam;
  t.ssz = std::span<const std::int32_t>(kxkvcom1::ssz.data(), static_cast<std::size_t>(kxkvcom1::ssz.size()));
  t.stelst = kxkvcom1::stelst;
  t.stadd = std::span<const std::int32_t>(kxkvcom1::stadd.data(), static_cast<std::size_t>(kxkvcom1::stadd.size()));
  t.stlb = kxkvcom1::stlb;
  t.stelhd = kxkvcom1::stelhd;
  t.stpostsim = kxkvcom1::stpostsim;
  t.mmel = dxinc3::mmel;
  t.stel = dxinc3::stel;
  return t;
}

void kvwse(char flform, std::int32_t actun, std::int32_t setno, const set_tables& t, std::string_view header,
           std::string_view lname, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWSE");
  if (!status_known("KVWSE", t, setno, errmes)) return;
  const std::int32_t first = t.stadd[static_cast<std::size_t>(setno - 1)];
  const std::int32_t size = t.ssz[static_cast<std::size_t>(setno - 1)];
  switch (flform) {
    case 'h': putcv(actun, header, t.stel, t.mmel, first, size, 12, lname, errmes); break;
    case 't': txwcar(actun, t.stel, t.mmel, first, size, 12, false, "", "", errmes); break;
    case 'g': kvwseg(actun, setno, t, errmes); break;
    default:
      termination::stop("KVWSE", "E-Unexpected FLFORM: " + std::string(1, flform), termination::prog_err_id, errmes);
  }
}

void kvwseg(std::int32_t actun, std::int32_t setno, const set_tables& t, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWSEG");
  if (!status_known("KVWSEG", t, setno, errmes)) return;
  std::string_view name = vz::trim_right(t.stnam(setno));
  if (name.empty()) name = " ";
  std::string line = "SET " + std::string(name) + " /";
  if (line.size() > 200) line.resize(200);
  vz_output::vz_to_out('u', actun, nl, vz::trim_right(line), nl);
  const std::int32_t first = t.stadd[static_cast<std::size_t>(setno - 1)];
  const std::int32_t size = t.ssz[static_cast<std::size_t>(setno - 1)];
  for (std::int32_t k = 0; k < size; ++k) {
    std::string_view e = vz::trim_right(t.stel(first + k));
    if (e.empty()) e = " ";
    vz_output::vz_to_out_1('u', actun, vz::output::literal(e));
  }
  vz_output::vz_to_out('u', actun, nl, "/;");
}

void kvwase(char flform, std::int32_t actun, bool fstpas, bool postsimpass3, const set_tables& t,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWASE");
  if (!fstpas && !postsimpass3)
    return termination::stop("KVWASE", "E-Expect FSTPAS or PostsimPass3 to be true here", termination::prog_err_id,
                             errmes);
  vz_output::vz_to_out('t', 0, nl, " (Writing all sets with known elements.)");
  if (flform != 'h') return termination::stop("KVWASE", "E-Unexpected FLFORM", termination::prog_err_id, errmes);
  auto four_digits = [&](std::int32_t counter, std::string& out) {
    if (counter > 9999) {
      termination::stop("KVWASE", "E-Set counter above 9999 for a header name", termination::prog_err_id, errmes);
      return false;
    }
    out = vz::fmt::edit_int(counter, "I4.4");
    return true;
  };
  for (std::int32_t s = 1; s <= t.numst; ++s) {
    const std::string_view st = t.stelst(s);
    if (st.empty() || st[0] != 'k') continue;
    const char post = t.stpostsim(s).empty() ? ' ' : t.stpostsim(s)[0];
    if (fstpas ? post != 'n' : post != 'y') continue;
    std::int32_t counter = s;
    std::int32_t leftout = 0;
    std::string candidate;
    if (!vz::trim_right(t.stelhd(s)).empty()) {
      candidate = std::string(t.stelhd(s).substr(0, 4));
      leftout = s;
    } else if (!four_digits(counter, candidate)) {
      return;
    }
    for (std::int32_t j = 1; j <= t.numst; ++j) {
      if (j == leftout) continue;
      bool same = false;
      iccheq(candidate, t.stelhd(j).substr(0, 4), same, errmes);
      if (!same) continue;
      counter += t.numst;
      if (!four_digits(counter, candidate)) return;
      leftout = 0;
      j = 0;  // the test again from the first set
    }
    std::string lname = "Set " + std::string(t.stnam(s).substr(0, 12)) + " " + std::string(t.stlb(s).substr(0, 80));
    lname.resize(70, ' ');
    vz_output::vz_to_out('t', 0, " (Set '", vz::trim_right(t.stnam(s)), "')");
    putcv(actun, candidate, t.stel, t.mmel, t.stadd[static_cast<std::size_t>(s - 1)],
          t.ssz[static_cast<std::size_t>(s - 1)], 12, lname, errmes);
  }
}
