#include "output/mapping_writer.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/mapping_text.hpp"
#include "model/storage_hooks.hpp"
#include "output/subset_steps.hpp"
#include "output/text_headings.hpp"
#include "output/text_arrays.hpp"
#include "output/block_copy.hpp"

void kvwmap(std::int32_t flno, std::string_view thisheader, char wrmapc, std::int32_t csno, std::int32_t writearg,
            const std::array<std::int32_t, 15>& fullargsetno, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool fndlnm, std::string_view longname, std::int32_t actun,
            bool, std::string_view, std::int32_t numsstouse, bool ignorepostsimss, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWMAP");
  using namespace kxkvcom1;
  auto fail = [&](std::string_view m, std::int32_t code = termination::prog_err_id) {
    errmes = m;
    termination::error_stop("KVWMAP", errmes.view(), code);
  };
  const bool ha = flno > 0 && flfm(flno) == "h";
  const std::int32_t count = writearg > 0 ? ssz(writearg) : 1;
  if (csnind(csno) != 1) return fail("E-Expect NIND=1 when writing set mapping");
  // The subset chain of the statement's set.
  subset_steps steps;
  const bool element = argeltno[0] > 0;
  if (!element && argsetno[0] != fullargsetno[0]) {
    std::array<std::int32_t, 15> none{};
    parse_subsets(1, steps, ignorepostsimss, numsstouse, none, argsetno, fullargsetno, errmes);
  }
  const bool chain = steps.nssmap[0] != 0;
  // The values.
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvctp(csno, rp, dp, ip, cp, errmes);
  vz::fview<float> rv;
  vz::fview<double> dv;
  vz::fview<std::int32_t> iv;
  array_utils::flatten_ptr_array(rp, dp, ip, rv, dv, iv, 1);
  const std::int32_t full = ssz(fullargsetno[0]);
  const std::int32_t dom = csmpdm(csno), cod = csmpcd(csno);
  const std::int32_t ncod = ssz(cod);
  const std::int32_t start = element ? argeltno[0] : 1;
  if (iv.size() < full) return fail("E-Mapping values not all there");
  // The values written, gathered through the chain when there is one.
  std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(count, 1)), 0);
  if (chain) {
    text_array_values small, big;
    small.useint = big.useint = true;
    small.ints = values.data();
    small.sizeint = static_cast<std::int64_t>(values.size());
    big.ints = iv.data();
    big.sizeint = full;
    std::array<std::int64_t, 15> smallext{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<std::int64_t, 15> bigext = smallext, bigstart = smallext;
    smallext[0] = count;
    bigext[0] = full;
    kvtricss('f', 1, small, smallext, big, bigext, bigstart, steps, model_subset_maps(), errmes);
  } else {
    for (std::int32_t i = 1; i <= count; ++i) {
      if (start + i - 1 > full) return fail("E-Mapping values not all there");
      values[static_cast<std::size_t>(i - 1)] = iv(start + i - 1);
    }
  }
  // A value outside the codomain would name no element.
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t v = values[static_cast<std::size_t>(i - 1)];
    if (v < 1 || v > ncod) {
      vz_output::vz_to_out('t', 0, " Mapping ", csnam(csno).trimmed(), ": value ", std::to_string(v),
                           " is outside 1 to ", std::to_string(ncod), ".");
      return fail("E-Mapping value out of range", termination::user_err_id);
    }
  }
  std::string lname(longname.substr(0, std::min<std::size_t>(longname.size(), 70)));
  if (ha && fndlnm) {
    lname = "Mapping " + std::string(csnam(csno).trimmed()) + " from " + std::string(stnam(dom).trimmed()) + "(" +
            std::to_string(ssz(dom)) + ") to " + std::string(stnam(cod).trimmed()) + "(" + std::to_string(ncod) + ")";
    if (lname.size() > 70) lname.resize(70);
  }
  if (!ha) {
    // The heading of the one argument; no label.
    std::array<std::int32_t, 7> st{}, num{}, stn{}, eln{};
    st[0] = start;
    num[0] = count;
    stn[0] = argsetno[0];
    eln[0] = argeltno[0];
    kvhwct(actun, csnam(csno).view(), 1, st, num, ",", "", stn, eln, model_heading_sets(), errmes);
  }
  std::vector<vz::ftext<12>> names;
  if (wrmapc == 'c') {
    for (std::int32_t i = 1; i <= count; ++i)
      names.emplace_back(dxinc3::stel(stadd(cod) + values[static_cast<std::size_t>(i - 1)] - 1));
  }
  const bool whole = !chain && writearg == fullargsetno[0];
  if (!ha) {
    if (whole) {
      wrmptx(wrmapc, actun, csnam(csno).view(), full, std::span<const std::int32_t>(iv.data(), static_cast<std::size_t>(full)),
             0, dom, cod, mmnst, std::span<const std::int32_t>(ssz.data(), static_cast<std::size_t>(ssz.size())), stnam,
             std::span<const std::int32_t>(stadd.data(), static_cast<std::size_t>(stadd.size())), dxinc3::mmel,
             dxinc3::stel, errmes);
    } else if (wrmapc == 'c') {
      vz_output::vz_to_out('u', actun, std::to_string(count), " strings length 12 ;");
      for (const auto& n : names) vz_output::vz_to_out_1('u', actun, n.trimmed());
    } else {
      vz_output::vz_to_out('u', actun, std::to_string(count), " integer ;");
      for (std::int32_t i = 0; i < count; ++i)
        vz_output::vz_to_out_1('u', actun, std::to_string(values[static_cast<std::size_t>(i)]));
    }
  } else if (wrmapc == 'c') {
    putcv(actun, thisheader, vz::text_array(names), count, 1, count, 12, lname, errmes);
  } else if (chain) {
    putim(actun, thisheader, values.data(), std::max(count, 1), 1, count, 1, lname, errmes);
  } else {
    putis(actun, thisheader, iv.data(), full, 1, start, 1, count, 1, lname, errmes);
  }
}
