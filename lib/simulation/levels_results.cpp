#include "simulation/levels_results.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "memory/kvmemwf.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/component_selection.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/header_records.hpp"
#include "run/open_files.hpp"

namespace {

namespace mh = vz::model_headers;

void stop(std::string_view message, vz::errmes_t& errmes, std::int32_t code = termination::prog_err_id) {
  errmes = message;
  termination::error_stop("WRLSL4", errmes.view(), code);
}

// A record of four blanks followed by the given integers.
bool put(std::int32_t unit, const std::string& payload, vz::errmes_t& errmes) {
  const std::int32_t ios = vz::header_records::put_rec(unit, payload);
  if (ios == 0) return true;
  errmes = "E-Error writing levels results";
  termination::error_stop("WRLSL4", errmes.view(), termination::write_err_id, ios, unit);
  return false;
}

bool int_record(std::int32_t unit, std::initializer_list<std::int32_t> values, vz::errmes_t& errmes) {
  std::string payload(vz::header_records::blank_prefix);
  for (std::int32_t v : values) payload.append(reinterpret_cast<const char*>(&v), sizeof v);
  return put(unit, payload, errmes);
}

// A record of four blanks and a 77-character title.
bool title_record(std::int32_t unit, std::string title, vz::errmes_t& errmes) {
  title.resize(77, ' ');
  return put(unit, std::string(vz::header_records::blank_prefix) + title, errmes);
}

void reals_4b(std::int32_t unit, std::string_view name, std::span<const float> values, std::int32_t n,
              std::int32_t mmrlr, vz::errmes_t& errmes) {
  if (!mh::name_record("WRLSL4", unit, name, errmes)) return;
  const float none = 0.0F;
  wr1r1b(unit, std::max(n, 1), n > 0 ? values.data() : &none, 1, n, mmrlr, "    ", errmes);
}

// The levels of the cumulatively-retained components, in three tables.
void retained_levels(std::int32_t unit, std::int32_t numbvc, const vz::text_array& vclvc1, std::int32_t ncol,
                     std::int32_t tlval, std::span<const float> prelev, std::span<const float> pstlev,
                     std::span<const std::int32_t> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp, std::int32_t mmrlr,
                     vz::errmes_t& errmes) {
  std::int32_t cnd = 0;
  vzuni2("new", cnd, "CNDWKU", errmes);
  bool ok = false;
  opflpn(cnd, kvmemwf::cndwkfil.trimmed(), "old", "header", ok, errmes);
  if (!ok) return stop("E-Unable to open CND Work file", errmes, termination::user_err_id);
  std::vector<std::int32_t> counts(static_cast<std::size_t>(std::max(numbvc, 1))),
      list(static_cast<std::size_t>(std::max(mmcomp, 1)));
  std::int32_t total = 0;
  rptrd(cnd, "CMND", true, "ha", numbvc, bvcncp, counts, total, mmcomp, "MMCOMP", list, errmes);
  if (vz::is_error(errmes)) return;
  if (total != tcnlst) return stop("TCNLST problem", errmes);
  clseq(cnd, "keep", errmes);
  vzunit("end", cnd, errmes);
  std::int32_t r = 0;
  for (std::int32_t k = 0; k < numbvc; ++k) r += counts[static_cast<std::size_t>(k)];
  // Which components are retained: every component of every listed variable is in the big list.
  std::vector<std::int32_t> flags(static_cast<std::size_t>(std::max(ncol, 1))), work(flags.size());
  std::int32_t nflags = 0, marked = 0;
  sbset(numbvc, bvcncp, bvcncp, mmcomp, 0, std::span<const std::int32_t>(), counts, tcnlst, list, ncol,
        static_cast<std::int32_t>(work.size()), flags, nflags, marked, work, errmes);
  if (nflags != ncol || marked != r) return stop("E-Check after SBSET failed", errmes);

  const char* titles[] = {"Original (that is, pre-simulation) levels values",
                          "Final (that is, post-simulation) levels values", "Changes in levels values"};
  if (!int_record(unit, {3}, errmes) || !int_record(unit, {r}, errmes)) return;
  std::vector<float> values;
  for (std::int32_t table = 1; table <= 3; ++table) {
    values.clear();
    std::size_t f = 0, j = 0;
    for (std::int32_t v = 0; v < numbvc; ++v) {
      const auto n = static_cast<std::size_t>(std::max(bvcncp[static_cast<std::size_t>(v)], 0));
      const bool levels = vz::trim_right(vclvc1(v + 1)) == "y";
      for (std::size_t c = 0; c < n; ++c) {
        if (f + c >= flags.size() || flags[f + c] != 1) continue;
        if (!levels) {
          values.push_back(1.0E10F);
        } else {
          const float pre = j + c < prelev.size() ? prelev[j + c] : 0.0F;
          const float post = j + c < pstlev.size() ? pstlev[j + c] : 0.0F;
          values.push_back(table == 1 ? pre : table == 2 ? post : post - pre);
        }
      }
      f += n;
      if (levels) j += n;
    }
    if (static_cast<std::int32_t>(values.size()) != r) return stop("E-LevResXSkip problem", errmes);
    if (static_cast<std::int32_t>(f) != ncol) return stop("E-Cmpwk3Skip problem", errmes);
    if (static_cast<std::int32_t>(j) != tlval) return stop("E-LvalSkip problem", errmes);
    if (!int_record(unit, {0, table}, errmes) || !title_record(unit, titles[table - 1], errmes)) return;
    wr1i1b(unit, std::max(numbvc, 1), counts.data(), 1, numbvc, mmrlr, "    ", errmes);
    wr1i1b(unit, std::max(tcnlst, 1), list.data(), 1, tcnlst, mmrlr, "    ", errmes);
    const float none = 0.0F;
    wr1r1b(unit, std::max(r, 1), r > 0 ? values.data() : &none, 1, r, mmrlr, "    ", errmes);
  }
}

}  // namespace

bool levels_pointers(std::int32_t numbvc, const vz::text_array& vclvc1, std::span<const std::int32_t> bvcncp,
                     std::int32_t tlval, std::span<std::int32_t> plev, std::int32_t& skip) {
  skip = 0;
  for (std::int32_t v = 0; v < numbvc; ++v) {
    if (vz::trim_right(vclvc1(v + 1)) == "y") {
      plev[static_cast<std::size_t>(v)] = skip + 1;
      skip += bvcncp[static_cast<std::size_t>(v)];
    } else {
      plev[static_cast<std::size_t>(v)] = 0;
    }
  }
  return skip == tlval;
}

void wrlsl4(std::int32_t slnun, std::string_view writetype, std::string_view whichtowrite, std::int32_t numbvc,
            const vz::text_array& vclvc1, std::int32_t mbncol, std::int32_t ncol, std::span<const float> endsol,
            std::int32_t mmlval, std::int32_t tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRLSL4");
  const std::string_view which = vz::trim_right(whichtowrite);
  if (which != "A" && which != "L" && which != "b" && which != "a" && which != "v")
    return stop("E-Unexpected WhichToWrite:" + std::string(whichtowrite), errmes);
  const std::string_view type = vz::trim_right(writetype);
  if (type != "ha" && type != "4b") return stop("E-Unexpected WriteType:" + std::string(writetype), errmes);
  const bool all = which == "A";
  const float none = 0.0F;
  const float* before = tlval > 0 ? prelev.data() : &none;
  const float* after = tlval > 0 ? pstlev.data() : &none;

  if (type == "ha") {
    if (all || which == "v") {
      std::vector<std::int32_t> plev(static_cast<std::size_t>(std::max(numbvc, 1)));
      std::int32_t skip = 0;
      if (!levels_pointers(numbvc, vclvc1, bvcncp, tlval, plev, skip)) {
        vz_output::vz_to_out('t', 0, "SKIP=", std::to_string(skip), ", TLVAL=", std::to_string(tlval));
        return stop("SKIP/TLVAL problem", errmes);
      }
      if (all) {
        const std::int32_t marker = 0;
        putim(slnun, "LV61", &marker, 1, 1, 1, 1, "No data here. Just a marker on the file.", errmes);
      }
      putcv(slnun, "LVOK", vclvc1, std::max(numbvc, 1), 1, numbvc, 1,
            "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
      putiv(slnun, "PLEV", plev.data(), std::max(numbvc, 1), 1, numbvc, 1,
            "PLEV - pointer into LEVB/LEVA results for vars at header VARS", errmes);
    }
    if (all || which == "b")
      putrv(slnun, "LEVB", before, std::max(mmlval, 1), 1, tlval, 1,
            "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    if (all || which == "a")
      putrv(slnun, "LEVA", after, std::max(mmlval, 1), 1, tlval, 1,
            "Post-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    return;
  }

  std::int32_t mmrlr = 0;
  vzbnf1("mmrlr", mmrlr, errmes);
  const mh::record_limits lim = mh::limits(errmes);
  if (all && !mh::name_record("WRLSL4", slnun, "LV61", errmes)) return;
  if (all || which == "v") {
    if (!mh::name_record("WRLSL4", slnun, "LVOK", errmes)) return;
    mh::char_block(slnun, vclvc1, std::max(numbvc, 1), 1, numbvc, lim, errmes);
  }
  if (all || which == "L") reals_4b(slnun, "LINS", endsol, std::min(ncol, mbncol), mmrlr, errmes);
  if (all || which == "b") reals_4b(slnun, "LEVB", std::span<const float>(before, 1), tlval, mmrlr, errmes);
  if (all || which == "a") reals_4b(slnun, "LEVA", std::span<const float>(after, 1), tlval, mmrlr, errmes);
  if (all) {
    if (!mh::name_record("WRLSL4", slnun, "STLV", errmes)) return;
    retained_levels(slnun, numbvc, vclvc1, ncol, tlval, prelev, pstlev, bvcncp, tcnlst, mmcomp, mmrlr, errmes);
  }
}
