#include "simulation/cumulative_results.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "closure/component_lists.hpp"
#include "closure/subtotal_setup.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "equations/component_selection.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/header_records.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/memory_work_files.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using multistep::all;

using i32 = std::int32_t;
namespace d5 = dxinc5;
namespace d1 = dxinc1;
constexpr i32 prog = termination::prog_err_id;
constexpr std::string_view nl = "\\\\n";
constexpr std::size_t desc_len = 77;

std::string long_name(std::string text) {
  text.resize(70, ' ');
  return text;
}

// The part of the long names that says which reported solutions a group holds.
std::string group_part(i32 first, i32 last) {
  return first == last ? "for subtotal number " + std::to_string(first)
                       : "for subtotal numbers " + std::to_string(first) + " to " + std::to_string(last);
}

std::string three_digits(i32 g) {
  std::string s = std::to_string(g);
  return std::string(3 - std::min<std::size_t>(s.size(), 3), '0') + s;
}

// One reported solution as it is assembled before it is written.
struct reported {
  std::vector<float> selected;       // values at the flagged components
  vz::ftext<desc_len> description;
  std::vector<i32> counts;           // numbvc widened counts
  i32 total = 0;                     // tsubli
};

// The "4b" records of the results part.
struct writer_4b {
  i32 unit;
  i32 mmrlr;
  vz::errmes_t& errmes;
  bool record(std::string payload) {
    if (const i32 ios = vz::header_records::put_rec(unit, payload); ios != 0) {
      errmes = "E-Error writing the Solution file";
      termination::error_stop("KVCMST", errmes.view(), termination::write_err_id, ios, unit);
      return false;
    }
    return true;
  }
  bool ints(std::initializer_list<i32> values) {
    std::string p("    ");
    for (const i32 v : values) p.append(reinterpret_cast<const char*>(&v), sizeof v);
    return record(p);
  }
  void int_array(const std::vector<i32>& v, i32 n) {
    const i32 none = 0;
    wr1i1b(unit, std::max(n, 1), n > 0 ? v.data() : &none, 1, n, mmrlr, "    ", errmes);
  }
  void real_array(const std::vector<float>& v, i32 n) {
    const float none = 0.0F;
    wr1r1b(unit, std::max(n, 1), n > 0 ? v.data() : &none, 1, n, mmrlr, "    ", errmes);
  }
};

}  // namespace

void kvcmst(i32 slnun, char ssl, i32& totcumendogretained, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCMST");
  const i32 nsubto = d5::nsubto, nmstsl = d5::nmstsl, numbvc = d1::numbvc, numcvc = d1::numcvc, kxcol = d5::kxcol;
  i32 mmrlr = 0;
  vzbnf1("mmrlr", mmrlr, errmes);
  i32 numtodohere = 0;
  switch (ssl) {
    case 'a':
      numtodohere = nsubto + nmstsl;
      break;
    case 'l':
      numtodohere = nsubto + 1;
      break;
    case 'n':
      numtodohere = nsubto;
      break;
    default:
      termination::stop("KVCMST", std::string("E-Unexpected SSL: ") + ssl, prog, errmes);
      return;
  }
  if (nsubto > 0) {
    if (!kvlg1::ensop) return termination::stop("KVCMST", "E-Expect ENSOP to be true", prog, errmes);
    vzrew(kvun1::ensun, errmes);
  }
  const bool ha = vzbas1_variables::programslfilewritetype.view() != "4b";
  i32 groupsize = (numtodohere - 1) / 999 + 1;
  if (kvdebg::debg(172) != 0 && groupsize == 1) groupsize = 2;

  // The cumulatively-retained list and the flags of the components it selects.
  multistep::component_list cnd;
  if (!multistep::read_cnd_list("KVCMST", "CMND", "DCNDLST", std::max(d5::tcnlst, 1), cnd, errmes)) return;
  if (cnd.total != d5::tcnlst) return termination::stop("KVCMST", "TCNLST problem", prog, errmes);
  const std::span<const i32> bvcncp = all(d1::bvcncp);
  // The selected components as runs of consecutive solution positions (first, length), worked
  // out variable by variable as the selection of sbset marks them (every component of every
  // result variable has a position; those in the cumulatively-retained list are selected), with
  // its checks: no flag or work array over all positions is needed.
  std::vector<std::pair<i32, i32>> runs;
  {
    const std::int64_t room = std::max(kxcol, 1);
    const std::int64_t listed = std::min<std::int64_t>({d5::tcnlst, std::max(static_cast<i32>(cnd.list.size()), 1),
                                                        static_cast<std::int64_t>(cnd.list.size())});
    const auto add = [&](i32 first, i32 length) {
      if (length <= 0) return;
      if (!runs.empty() && runs.back().first + runs.back().second == first)
        runs.back().second += length;
      else
        runs.emplace_back(first, length);
    };
    const auto failed = [&] {
      if (!vz::is_error(errmes)) return false;
      termination::error_stop("SBSET", errmes.view(), termination::user_err_id);
      return true;
    };
    std::int64_t nflags = 0, at = 0;
    i32 selected = 0;
    std::vector<i32> part;
    for (i32 k = 1; k <= numbvc; ++k) {
      const i32 n = bvcncp[static_cast<std::size_t>(k - 1)];
      if (n == 0) continue;
      tstlei(n, static_cast<i32>(room), "E 3 110", errmes);
      if (failed()) return;
      const i32 c = cnd.counts[static_cast<std::size_t>(k - 1)];
      if (n < 0) {  // no components to mark; the list moves on as for a partly listed variable
        if (c < n) at += c;
        continue;
      }
      if (nflags + n > room) {
        tstlei(static_cast<i32>(room + 1), static_cast<i32>(room), "E 3 120", errmes);
        if (failed()) return;
      }
      const i32 base = static_cast<i32>(nflags);
      if (c == n) {
        add(base + 1, n);
        selected += n;
      } else if (c < n) {
        if (c >= 1) {
          part.clear();
          for (std::int64_t j = at + 1; j <= at + c; ++j) {
            if (j < 1 || j > listed) continue;
            const i32 comp = cnd.list[static_cast<std::size_t>(j - 1)];
            if (comp >= 1 && comp <= n) part.push_back(comp);
          }
          std::sort(part.begin(), part.end());
          part.erase(std::unique(part.begin(), part.end()), part.end());
          for (const i32 comp : part) add(base + comp, 1);
          selected += static_cast<i32>(part.size());
        }
        at += c;
      }
      nflags += n;
    }
    totcumendogretained = selected;
  }
  const i32 tcer = totcumendogretained;

  auto select = [&](const float* values) {
    std::int64_t total = 0;
    for (const auto& [first, length] : runs) total += length;
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(total));
    for (const auto& [first, length] : runs) out.insert(out.end(), values + (first - 1), values + (first - 1 + length));
    tsteqi(static_cast<i32>(out.size()), tcer, "E 1 110", errmes);
    return out;
  };
  // The counts of the condensed variables widened to the result-variable list.
  auto widen = [&](std::vector<i32>& counts) {
    if (numcvc >= numbvc) return;
    std::vector<i32> shifted(counts.begin(), counts.begin() + numcvc);
    i32 next = 0, b = 0;
    for (i32 v = 1; v <= kxkvcom1::numvc && b < numbvc; ++v) {
      const std::string_view st = kxkvcom1::vcstat(v).view();
      if (st == "c") counts[static_cast<std::size_t>(b++)] = shifted[static_cast<std::size_t>(next++)];
      else if (st == "b") counts[static_cast<std::size_t>(b++)] = 0;
    }
  };

  // The solution read back (untouched zero pages where it is not needed: a multi-step solution
  // held in memory is selected from where it is).
  vz::farray<float> values_store({vz::fdim(std::max(d5::mbncol, 1))});
  const std::span<float> values(values_store.data(), static_cast<std::size_t>(values_store.size()));
  auto take = [&](i32 n, reported& r) -> bool {
    r.counts.assign(static_cast<std::size_t>(std::max({numbvc, numcvc, 1})), 0);
    if (n <= nsubto) {
      i32 head = 0;
      if (!multistep::get_ints("KVCMST", kvun1::ensun, std::span<i32>(&head, 1), errmes)) return false;
      if (head != n) {
        termination::stop("KVCMST", "E-Unexepcted SubtNoRead (ENSUN)", prog, errmes);
        return false;
      }
      i32 got = 0;
      multistep::get_reals(kvun1::ensun, values.data(), static_cast<i32>(values.size()), "MBNCOL", got, errmes);
      if (vz::is_error(errmes)) return false;
      if (got != kxcol) {
        termination::stop("KVCMST", "E-KXCOL problem after R1R1BD", prog, errmes);
        return false;
      }
      r.selected = select(values.data());
      if (!kvlg1::sbtop) {
        termination::stop("KVCMST", "E - Subtotal unit not open", prog, errmes);
        return false;
      }
      if (n == 1) vzrew(kvun1::sbtun, errmes);
      vz::read_subtotal(kvun1::sbtun, n, numcvc, r.counts, d5::mmlist,
                        std::span<i32>(d5::sblist.data(), d5::sblist.size()), d5::tsubli, r.description, errmes,
                        "E 2 450", "KVCMST");
    } else {
      const i32 c = ssl == 'a' ? n - nsubto : nmstsl;
      if (!kvmemwf::usemstsolwk && c >= 1 && c <= d5::dmstsl && d5::dim1_mstsol >= kxcol && d5::mstsol.allocated()) {
        r.selected = select(&d5::mstsol(1, 1, c));
      } else {
        d5::readpartmstsol(1, c, static_cast<i32>(values.size()), values, errmes);
        r.selected = select(values.data());
      }
      r.description = "Results from the " + std::to_string(d5::mstsl[static_cast<std::size_t>(c)]) + "-step solution";
      eqptr(numcvc, all(d1::shcomp), d5::mmlist, d5::tshlst, all(d5::shlst), r.counts, d5::tsubli,
            std::span<i32>(d5::sblist.data(), d5::sblist.size()), errmes);
    }
    if (vz::is_error(errmes)) return false;
    r.total = d5::tsubli;
    widen(r.counts);
    r.counts.resize(static_cast<std::size_t>(std::max(numbvc, 1)));
    return true;
  };
  auto announce = [&](i32 n) {
    vz_output::vz_to_out('t', 0, nl, " Subtotal ", std::to_string(n), " written to Solution file.");
  };
  auto list_of = [&](const reported& r) {
    return std::vector<i32>(d5::sblist.data(), d5::sblist.data() + std::max(r.total, 0));
  };

  if (ha) {
    std::vector<vz::ftext<desc_len>> descriptions(static_cast<std::size_t>(std::max(numtodohere, 1)));
    std::vector<i32> in_list(static_cast<std::size_t>(std::max(numtodohere, 1)), 0);
    for (i32 first = 1; first <= numtodohere; first += groupsize) {
      const i32 last = std::min(first + groupsize - 1, numtodohere), m = last - first + 1;
      std::vector<float> solval;
      std::vector<i32> comp, list;
      for (i32 n = first; n <= last; ++n) {
        reported r;
        if (!take(n, r)) return;
        if (solval.empty())
          solval.swap(r.selected);
        else
          solval.insert(solval.end(), r.selected.begin(), r.selected.end());
        comp.insert(comp.end(), r.counts.begin(), r.counts.begin() + numbvc);
        const std::vector<i32> l = list_of(r);
        list.insert(list.end(), l.begin(), l.end());
        descriptions[static_cast<std::size_t>(n - 1)] = r.description;
        in_list[static_cast<std::size_t>(n - 1)] = r.total;
        if (n != last) announce(n);
      }
      if (first == 1) {
        putim(slnun, "NS1A", &groupsize, 1, 1, 1, 1,
              long_name("Number of subtotals in all dddS arrays (may be fewer in the last one)"), errmes);
        const i32 stls[2] = {numtodohere, tcer};
        putim(slnun, "STLS", stls, 2, 1, 2, 1,
              long_name("Number of subtotals and total number of cum-retained endog components"), errmes);
      }
      const std::string ggg = three_digits((first - 1) / groupsize + 1), part = group_part(first, last);
      const i32 none = 0;
      const float nonef = 0.0F;
      putim(slnun, ggg + "C", comp.empty() ? &none : comp.data(), std::max(numbvc, 1), m, numbvc, m,
            long_name("COMP arrays " + part), errmes);
      const i32 t = static_cast<i32>(list.size());
      putim(slnun, ggg + "L", list.empty() ? &none : list.data(), std::max(t, 1), 1, t, 1,
            long_name("LIST arrays " + part), errmes);
      putrm(slnun, ggg + "S", solval.empty() ? &nonef : solval.data(), std::max(tcer, 1), m, tcer, m,
            long_name("Results " + part + " (cum-retained endog comps only)"), errmes);
      if (vz::is_error(errmes)) return;
      announce(last);
    }
    const std::vector<float> cums = select(d5::endsol.data());
    const float nonef = 0.0F;
    putrm(slnun, "CUMS", cums.empty() ? &nonef : cums.data(), std::max(tcer, 1), 1, tcer, 1,
          long_name("Cumulative solution (cum-retained endogenous components only)"), errmes);
    if (numtodohere >= 1)
      putcv(slnun, "STDS", vz::text_array(descriptions), numtodohere, 1, numtodohere, static_cast<i32>(desc_len),
            long_name("Subtotal Descriptions"), errmes);
    if (numtodohere >= 2)
      putim(slnun, "STNL", in_list.data(), numtodohere, 1, numtodohere, 1,
            long_name("Number in LIST arrays for all subtotals"), errmes);
  } else {
    writer_4b w{slnun, mmrlr, errmes};
    if (numtodohere >= 1) {
      if (!w.record("STLS") || !w.ints({numtodohere}) || !w.ints({tcer})) return;
    }
    for (i32 n = 1; n <= numtodohere; ++n) {
      reported r;
      if (!take(n, r)) return;
      if (!w.ints({0, n}) || !w.record("    " + std::string(r.description.view()))) return;
      w.int_array(r.counts, numbvc);
      w.int_array(list_of(r), r.total);
      w.real_array(r.selected, tcer);
      if (vz::is_error(errmes)) return;
      announce(n);
    }
    if (!w.record("CUMS") || !w.ints({tcer}) || !w.ints({0, 0})) return;
    w.real_array(select(d5::endsol.data()), tcer);
  }
  if (vz::is_error(errmes)) return;
  vz_output::vz_to_out('t', 0, nl, " (Final cumulative solution written to Solution file.)");
  if (numtodohere > 0) d5::sblist.deallocate();
}
